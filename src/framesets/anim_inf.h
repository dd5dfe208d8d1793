#pragma once
// Anim.inf: the text file beside a frame folder's pictures that describes the
// set (model name, counts, flags, IDs, model size, trimmed size) and every
// picture record with its targets' content boxes and file names.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace roz {

// Results of the readers.
constexpr int32_t kAnimInfOk = 1;
constexpr int32_t kAnimInfFail = 9;

// Limits a readable file keeps to: frames per view, targets per record.
constexpr int32_t kMaxAnimFrameCount = 999990;
constexpr int32_t kMaxAnimTargetCount = 100;
// Lines before the first picture record.
constexpr int32_t kAnimInfHeadLines = 26;

// What Read_AnimInf_Head gives its caller: head lines 6 and 7.
struct AnimInfHead {
  QString groupId;
  QString instanceId;
};

// A name read from the file must name a file inside the frame folder: not
// empty, not "." or "..", no "/", "\" or NUL.
bool Is_PlainFileName(const QString& name);

// The file's bytes from the program-wide state and the first PicCount
// records of Pics. A record whose Frame is negative (the extra entry as the
// intake leaves it) is written, and set in Pics, with FrameCount.
QByteArray Write_AnimInfText();

// Writes ActiveFolder/Anim.inf whole: to a temporary file beside it, renamed
// over the old file when complete. False when it could not be written (the
// old file, if any, is then untouched) or when ActiveFolder is "".
bool Save_AnimInf();

// 9 when ActiveFolder holds no Anim.inf, else what Read_AnimInf returns.
int32_t Load_AnimInf();

// Reads ActiveFolder/Anim.inf whole into the program-wide state and Pics
// (PicCount + 1 records, the last one empty). 1 when every line was read and
// every picture it names is in the folder under exactly that name, else 9;
// what was read before a failure stays in place.
int32_t Read_AnimInf();

// Reads the first seven lines of folder/Anim.inf: the model name into the
// program-wide ModelName, the group and instance IDs into head. 1 when all
// seven were read, else 9 (head keeps what was read).
int32_t Read_AnimInf_Head(const QString& folder, AnimInfHead& head);

}  // namespace roz
