#pragma once
// Reading the size of the model that the BAT exported into the temp folder.
// The package's bytes and the model names in its file name are read by
// formats/model_package.h.
#include <QString>
#include <optional>

#include "core/model_types.h"

namespace roz {

// Reads tempFolder/modelFile (a file name without folder) with
// parseModelSize. Nothing, with error (when given) saying why, when the file
// cannot be read or is not a sound package.
std::optional<ModelSize> readModelSize(const QString& tempFolder, const QString& modelFile, QString* error = nullptr);

}  // namespace roz
