#pragma once
// Anim.inf: the text file beside a frame folder's pictures that describes the
// set (model name, counts, flags, IDs, model size, trimmed size) and every
// picture record with its targets' content boxes and file names. Bytes in, a
// value or the reason it cannot be read out; no file is opened here.
#include <QByteArray>
#include <QString>
#include <QVector>
#include <cstdint>
#include <optional>

#include "core/frame_set.h"

namespace roz {

// Limits a readable file keeps to: frames per view, targets per record.
constexpr int32_t kMaxAnimFrameCount = 999990;
constexpr int32_t kMaxAnimTargetCount = 100;
// Lines before the first picture record.
constexpr int32_t kAnimInfHeadLines = 26;

// Why a file could not be read.
enum class AnimInfError {
  None,
  NoFile,          // no readable file (the file-level reader only)
  Head,            // a head line missing or not of its kind
  HeadRules,       // the head's model name or an ID breaks its rules
  Records,         // a record line missing, malformed or out of range
  MissingPicture,  // a record names a picture the folder does not hold (the
                   // reader of the frame folder only)
};

// A whole file: the set (folder left empty) and the trimmed size it states.
struct AnimInf {
  FrameSet set;
  int32_t trimSize = 0;  // head line 11 as written
};

// A picture a record names, and the line (from 1) that names it.
struct NamedPicture {
  QString name;
  int32_t line = 0;
  bool operator==(const NamedPicture&) const = default;
};

struct AnimInfParse {
  AnimInf value;  // empty unless error is None
  AnimInfError error = AnimInfError::None;
  // What is wrong, as one line for the user: for HeadRules the rule broken;
  // for Head, Records and MissingPicture what the line holds or lacks.
  QString problem;
  // Head, Records and MissingPicture: the line (from 1) found wrong; one
  // past the last line when the file ends too early.
  int32_t line = 0;
  // The pictures the records name, in the order the folder's reader checks
  // them: a target's day and alpha names once both lines are read, then its
  // night name. After a failure, those read before it; the reader checks
  // them first, so that a picture missing before the damage is what the
  // user is told about.
  QVector<NamedPicture> pictures;
  [[nodiscard]] bool ok() const { return error == AnimInfError::None; }
};

// Head line 1, and lines 6 and 7 when the file has them. A re-export takes
// the stored model name even from a head cut short, the IDs only with all
// seven lines.
struct AnimInfHead {
  QString modelName;
  bool idsRead = false;
  QString groupId;
  QString instanceId;
};

// Which rule a head's model name, group ID or instance ID breaks, as one
// line for the user naming the field; "" when they keep them all. The name
// keeps storedNameProblem's rules, each ID is 8 upper-case hexadecimal digits
// as isStoredId takes them (an instance ID ending in "0000") or empty, not
// given yet.
[[nodiscard]] QString animInfHeadProblem(const QString& modelName, const QString& groupId, const QString& instanceId);

// A name read from the file must name a file inside the frame folder: not
// empty, not "." or "..", no "/", "\" or NUL.
[[nodiscard]] bool isPlainFileName(const QString& name);

// The file's bytes for the first picCount records of the set (never more than
// it holds) and the trimmed size line. A record whose frame is negative (the
// extra entry as the intake leaves it) is written with the frame count.
[[nodiscard]] QByteArray formatAnimInf(const FrameSet& set, int32_t trimSize);

// Reads a whole file. The head's name and IDs must keep their rules
// (animInfHeadProblem); whether the pictures the records name are there is
// for the reader of the folder to check (pictures). On success the set holds
// picCount + 1 records (the last one empty); on failure nothing is returned
// but the reason and the pictures named before it.
[[nodiscard]] AnimInfParse parseAnimInf(const QByteArray& bytes);

// The first seven lines: nothing when the first line is missing or no plain
// file name; the IDs only when all seven are there.
[[nodiscard]] std::optional<AnimInfHead> parseAnimInfHead(const QByteArray& bytes);

// The trimming size a window keeps after reading a file: 248 for a set not
// yet trimmed, the file's size when it is 124 or 248, else the current one.
[[nodiscard]] int32_t trimSizeAfterReading(const AnimInf& file, int32_t current);

}  // namespace roz
