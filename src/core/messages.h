#pragma once
// Every message the program shows comes from the fixed message table: a
// message (or its key text), one parameter, the program's own modal message box.
#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>

namespace roz {

// The buttons a user can answer a message with (Closed: the window was
// closed without a button).
enum class Answer : int32_t { Ok = 1, Cancel = 2, Yes = 6, No = 7, Closed = 99 };

// The messages of the table, in its order; messageKey gives each one's key
// text ("MergeErr", "Build_END", ...).
enum class Message : int32_t {
  Error,
  StopWork,
  CheckUp,
  MissingGmax,
  MissingBat,
  MissingRoz,
  MissingPlugins,
  MissingBatScript,
  MissingBatScriptBackup,
  TgaOverflow,
  TgaSetError,
  BmpSetError,
  BmpOverflow,
  MergeError,
  ConnectError,
  ConfirmRunBat,
  ConfirmLoadBmp,
  RepeatFrames,
  InsertBlankFrames,
  DeleteFrames,
  ShortenSequence,
  StretchSequence,
  ResetSequence,
  DeleteFolder,
  MergeFolder,
  MergeShadow,
  ConnectFolder,
  TrimAndSave,
  TooManyPlanes,
  MakeDat,
  BuildEnd,
  BuildEndMany,
  DiscardChanges,
  CheckPoint,
};
inline constexpr int32_t kMessageCount = 34;

// The key text of a message in the table.
QString messageKey(Message message);
// The message of a key text; false for a key the table does not hold.
bool messageForKey(const QString& key, Message* message);

// One message as the box shows it: the box lays itself out from it and
// writes the button pressed into answer.
struct MsgRec {
  QString title;
  QString text;
  int32_t style = 0;
  int32_t answer = 99;
};

// How code that is not a window asks the user: the caller decides who shows
// the message (the program's message box, a test's recorder).
using AskFunction = std::function<Answer(Message message, const QString& param)>;

struct MessageRow {
  const char* key;
  const char* title;
  QString text;  // as stored, with "~NM" and "~CR"
  int32_t style;
};

// The 34 rows in lookup order. "CheckUp" and "ECC" get the parameter appended
// to their text as it is (never scanned for codes); "MissingBAT", "MissingROZ"
// and "MissingSC4" get a parameter that is not empty (the folder looked for)
// on a line of its own below their text; the two overflow rows already end
// with their limit.
const QVector<MessageRow>& messageTable();

// The text with its codes replaced: "~NM" by param, "~CR" by CR LF; any
// other "~" drops itself and the two characters after it. param is not scanned.
QString replaceMessageCodes(const QString& text, const QString& param);

// Title, text and style for a key and parameter, without showing anything;
// the answer preset to 99 (Closed), what a box closed without a button leaves.
MsgRec buildMessage(const QString& key, const QString& param);

}  // namespace roz
