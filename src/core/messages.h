#pragma once
// Every message the program shows goes through ShowMsg: a key into the fixed
// message table, one parameter, the program's own modal message box.
#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>

namespace roz {

struct MsgRec {
  QString Title;
  QString Text;
  int32_t Style = 0;
  int32_t Answer = 99;
};

// The record the message box lays itself out from and writes its answer to.
extern MsgRec MsgData;

struct MsgRow {
  const char* Key;
  const char* Title;
  QString Text;  // as stored, with "~NM" and "~CR"
  int32_t Style;
};

// The 34 rows in lookup order. "CheckUp" and "ECC" get the parameter appended
// to their text as it is (never scanned for codes); the two overflow rows
// already end with their limit.
const QVector<MsgRow>& MsgTable();

// The text with its codes replaced: "~NM" by param, "~CR" by CR LF; any
// other "~" drops itself and the two characters after it. param is not scanned.
QString Replace_MsgCodes(const QString& text, const QString& param);

// Title, text and style for a key and parameter, without showing anything.
MsgRec Build_Msg(const QString& key, const QString& param);

// Shows the message modally; returns 1 OK, 2 Cancel, 6 Yes, 7 No, 99 closed.
int16_t ShowMsg(const QString& key, const QString& param);

// Whatever shows MsgData modally and fills in MsgData.Answer. The main window
// installs its message box; tests install a function that answers.
using MsgPresenter = std::function<void(MsgRec&)>;
void SetMsgPresenter(MsgPresenter presenter);

}  // namespace roz
