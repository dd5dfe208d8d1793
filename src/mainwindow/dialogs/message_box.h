#pragma once
// MessageBox: the program's own modal message box. It lays itself out from a
// message record (buttons and kind from the style, the title, the text),
// writes the pressed button into the record's answer and closes; the close
// box leaves the answer as it was (99). Its parts carry object names:
// kindBackground, kindLetter, kindCaption, banner, bannerLabel0-7 (even
// coloured, odd their shadows), textFrame, text, rightButton, middleButton,
// leftButton, bannerTimer.
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>

#include "core/messages.h"

class QFontMetrics;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QWidget;

namespace roz {

class ModalRunner;

class MessageBox : public QDialog {
  Q_OBJECT

 public:
  // Lays itself out from rec at once; rec must outlive the box.
  explicit MessageBox(MsgRec& rec, QWidget* parent = nullptr);

  // One step of the scrolling banner.
  void scrollBanner();

  void done(int result) override;

 private:
  void layOut();
  // Writes the answer that the button's caption stands for and closes.
  void answerWith(QPushButton* button);

  MsgRec& rec_;
  QLabel* kindBackground_ = nullptr;
  QLabel* kindLetter_ = nullptr;
  QLabel* kindCaption_ = nullptr;
  QWidget* banner_ = nullptr;
  std::array<QLabel*, 8> bannerLabels_{};  // even coloured, odd their shadows
  QFrame* textFrame_ = nullptr;
  QLabel* text_ = nullptr;
  std::array<QPushButton*, 3> buttons_{};  // right, middle, left
  QTimer* bannerTimer_ = nullptr;
};

// The text with every line wider than width (in the metrics' font) broken
// into lines that fit: after the last blank or path separator that fits,
// else after the last character that does. Lines that fit stay as they are,
// and taking the added line breaks out again gives the text back.
QString wrapMessageText(const QString& text, const QFontMetrics& metrics, int width);

// Top-left corner that centres a box of the given size over a window.
QPoint centredMessageBoxPos(const QRect& window, const QSize& box);

// Shows rec in a MessageBox centred over parent (when there is one) through
// the modal runner and leaves the answer in rec.
void presentMessageBox(MsgRec& rec, QWidget* parent, ModalRunner& runner);

}  // namespace roz
