#pragma once
// Writing a file the user keeps: the bytes go to a temporary file beside it,
// which replaces the old file only when it is complete.
#include <QByteArray>
#include <QString>

namespace roz {

// Writes bytes to path through a temporary file in the same folder, renamed
// over the old file once every byte is written. On failure path holds what it
// held before (or still does not exist), no temporary file is left, and error
// (when given) says why. Tests make it fail through the file_ops fault seam:
// FileOp::Write refuses the write before anything is written, FileOp::Rename
// refuses the final rename after the temporary file is complete.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace roz
