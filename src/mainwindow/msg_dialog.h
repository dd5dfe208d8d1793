#pragma once
// MsgDialog: the program's own modal message box. It lays itself out from a
// message record (buttons and kind from the style, the title, the text),
// writes the pressed button into the record's Answer and closes; the close
// box leaves the Answer as it was (99).
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>
#include <functional>

#include "core/messages.h"

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QWidget;

namespace roz {

class MsgDialog : public QDialog {
  Q_OBJECT

 public:
  // Lays itself out from rec at once; rec must outlive the dialog.
  explicit MsgDialog(MsgRec& rec, QWidget* parent = nullptr);

  // The layout from the record: buttons, kind, caption, text, banner.
  void InitMsg();
  // Writes the answer that the button's caption stands for and closes.
  void Button_Click(int index);
  // One step of the scrolling banner.
  void Timer1_Timer();

  void done(int result) override;

  // The controls, by the names the layout tables use.
  QLabel* Label1 = nullptr;  // kind background
  QLabel* Label2 = nullptr;  // icon letter
  QLabel* Label3 = nullptr;  // kind caption
  QWidget* Picture1 = nullptr;  // banner
  std::array<QLabel*, 8> Label6{};  // banner labels: even coloured, odd their shadows
  QFrame* Shape1 = nullptr;  // frame of the text area
  QLabel* Label4 = nullptr;  // message text
  std::array<QPushButton*, 3> Button{};  // 0 right, 1 middle, 2 left
  QTimer* Timer1 = nullptr;  // banner timer

 private:
  MsgRec& rec_;
};

// Top-left corner that centres a box of the given size over a window.
QPoint MsgDialog_CentredPos(const QRect& window, const QSize& box);

// The window the message box centres itself over (the main window); may
// return nullptr, then the box goes where the window system puts it.
void SetMsgDialogParent(std::function<QWidget*()> parentGetter);

// Shows rec in a MsgDialog centred over the parent window and waits until it
// closes. Usable as the MsgPresenter: SetMsgPresenter(MsgDialog_Present).
void MsgDialog_Present(MsgRec& rec);

}  // namespace roz
