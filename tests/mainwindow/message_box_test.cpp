/*
 * Checks the message box dialog against what its tests expect: which buttons, kind letter, caption
 * and banner each style shows, where every part sits, how the text is broken and centred, what
 * answer each button writes, and how the banner scrolls. Each test builds a MsgRec with Rec,
 * constructs a MessageBox over it and finds the parts by object name through test::child, so these
 * names must match the ones the dialog gives its children. The PresentTest fixture drives
 * presentMessageBox, which does not return until the box closes, by queuing the button press
 * beforehand with OnModalBox.
 */
#include "mainwindow/dialogs/message_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "mainwindow/dialogs/modal_runner.h"
#include "window_controls.h"

namespace roz {

namespace {

// Twips of the layout tables at 15 twips per pixel.
constexpr int Px(int twips) { return twips / 15; }

// Builds the record a box is constructed over; every test that checks the title relies on the
// default "[ROZ]:T".
MsgRec Rec(int32_t style, const QString& text = QStringLiteral("Hello"),
           const QString& title = QStringLiteral("[ROZ]:T")) {
  MsgRec rec;
  rec.title = title;
  rec.text = text;
  rec.style = style;
  // 99 is the answer a box must leave untouched when it is closed without a button, so any other
  // value after a test comes from a button.
  rec.answer = 99;
  return rec;
}

// The three buttons: 0 right, 1 middle, 2 left.
QPushButton* button(MessageBox& box, int index) {
  // The index order is fixed by the tests' tables: captions and expected answers are given right
  // to left.
  const char* const names[3] = {"rightButton", "middleButton", "leftButton"};
  return test::child<QPushButton>(box, QLatin1String(names[index]));
}
// The banner labels: even coloured, odd their shadows.
QLabel* bannerLabel(MessageBox& box, int index) {
  // Names run bannerLabel0 to bannerLabel7, four coloured labels at even indices each followed by
  // its shadow.
  return test::child<QLabel>(box, QStringLiteral("bannerLabel%1").arg(index));
}

// Pure primaries and black so that a kind colour compares exactly against the label's palette.
constexpr QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kBlack(0, 0, 0);
QColor TextColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

// For each style the test checks which buttons are visible and their captions, that all three keep
// one fixed geometry even when hidden, and the kind letter, caption and banner. A style with the
// banner hides the caption, and the banner timer runs only then.
TEST(MessageBoxTest, LaysOutButtonsAndKindByStyle) {
  struct Case {
    int32_t style;
    const char* right;   // Button(0); nullptr hidden
    const char* Middle;  // Button(1)
    const char* left;    // Button(2)
    const char* Letter;
    QColor LetterColour;
    const char* Kind;
    QColor KindColour;
    bool Banner;
  };
  // In the last two rows a style outside the known sets gets no kind; in the very last no button
  // is shown at all.
  const Case cases[] = {
      {16, nullptr, "OK", nullptr, "X", kRed, "Error", kRed, false},
      {33, "Cancel", "OK", nullptr, "?", kGreen, "Confirming", kGreen, false},
      {36, "No", "Yes", nullptr, "?", kGreen, "Confirming", kGreen, false},
      {48, nullptr, "OK", nullptr, "!", kBlue, "Caution", kBlue, false},
      {64, nullptr, "OK", nullptr, "I", kBlue, "Information", kGreen, false},
      {68, "No", "Yes", nullptr, "I", kBlue, "Information", kGreen, false},
      {65600, nullptr, "OK", nullptr, "I", kBlue, "Information", kGreen, true},
      {0, nullptr, "OK", nullptr, "", kBlack, "", kBlack, false},
      {3 + 32, "Cancel", "No", "Yes", "?", kGreen, "Confirming", kGreen, false},
      {2 + 80, nullptr, nullptr, nullptr, "", kBlack, "", kBlack, false},  // no button set, no kind
  };
  // Left edges in twips; Px turns them into 284, 160 and 34 pixels.
  const int lefts[3] = {4260, 2400, 510};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    MsgRec rec = Rec(c.style);
    MessageBox box(rec);
    const char* captions[3] = {c.right, c.Middle, c.left};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(!button(box, i)->isHidden(), captions[i] != nullptr);
      if (captions[i]) {
        EXPECT_EQ(button(box, i)->text(), QString::fromLatin1(captions[i]));
      }
      // All three buttons share top 194, width 81 and height 25 pixels (2910, 1215 and 375 twips
      // divided by 15, truncated).
      EXPECT_EQ(button(box, i)->geometry(), QRect(Px(lefts[i]), Px(2910), Px(1215), Px(375)));
    }
    EXPECT_EQ(test::child<QLabel>(box, "kindLetter")->text(), QString::fromLatin1(c.Letter));
    EXPECT_EQ(TextColour(test::child<QLabel>(box, "kindLetter")), c.LetterColour);
    EXPECT_EQ(test::child<QLabel>(box, "kindCaption")->text(), QString::fromLatin1(c.Kind));
    EXPECT_EQ(TextColour(test::child<QLabel>(box, "kindCaption")), c.KindColour);
    EXPECT_EQ(!test::child<QWidget>(box, "banner")->isHidden(), c.Banner);
    EXPECT_EQ(test::child<QLabel>(box, "kindCaption")->isHidden(), c.Banner);
    EXPECT_EQ(test::child<QTimer>(box, "bannerTimer")->isActive(), c.Banner);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("[ROZ]:T"));
  }
}

// Checks the fixed geometry in pixels: 6060 by 3405 twips gives a 404 by 227 box, and equal
// minimum and maximum sizes keep it from being resized. The title bar has only a close button, the
// box is modal and the banner timer ticks every 200 ms.
TEST(MessageBoxTest, FixedPartsSitWhereTheLayoutPutsThem) {
  MsgRec rec = Rec(16);
  MessageBox box(rec);
  EXPECT_EQ(box.size(), QSize(Px(6060), Px(3405)));
  EXPECT_EQ(box.minimumSize(), box.maximumSize());
  EXPECT_EQ(test::child<QLabel>(box, "kindBackground")->geometry(), QRect(Px(180), Px(210), Px(645), Px(615)));
  EXPECT_EQ(test::child<QLabel>(box, "kindLetter")->geometry(), QRect(Px(360), Px(210), Px(315), Px(555)));
  EXPECT_EQ(test::child<QLabel>(box, "kindCaption")->geometry(), QRect(Px(960), Px(360), Px(2385), Px(405)));
  EXPECT_EQ(test::child<QWidget>(box, "banner")->geometry(), QRect(Px(930), Px(210), Px(4860), Px(615)));
  EXPECT_EQ(test::child<QFrame>(box, "textFrame")->geometry(), QRect(Px(180), Px(930), Px(5625), Px(1845)));
  EXPECT_TRUE(box.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(box.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(box.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(box.isModal());
  EXPECT_EQ(test::child<QTimer>(box, "bannerTimer")->interval(), 200);
}

// For short, multi-line and overlong text, the label drops each carriage return, keeps one newline
// per CR LF pair, takes its size hint as its size and is centred on the text area with integer
// halving. Thirty lines are taller than the area, so the centred label extends past both edges.
TEST(MessageBoxTest, TextLabelIsCentredOnTheTextArea) {
  const QRect area(Px(180), Px(930), Px(5625), Px(1845));
  QString tall;
  // Thirty CR LF terminated lines, enough to overflow the 123 pixel high area.
  for (int i = 0; i < 30; ++i) tall += QStringLiteral("line %1\r\n").arg(i);
  const QString texts[] = {QStringLiteral("Hi"), QStringLiteral("One\r\n\r\nThree lines, the middle empty"), tall};
  for (const QString& text : texts) {
    MsgRec rec = Rec(33, text);
    MessageBox box(rec);
    const QRect g = test::child<QLabel>(box, "text")->geometry();
    EXPECT_FALSE(test::child<QLabel>(box, "text")->text().contains(QLatin1Char('\r')));
    EXPECT_EQ(test::child<QLabel>(box, "text")->text().count(QLatin1Char('\n')), text.count(QStringLiteral("\r\n")));
    EXPECT_EQ(g.size(), test::child<QLabel>(box, "text")->sizeHint());
    EXPECT_EQ(g.left(), area.left() + (area.width() - g.width()) / 2);
    EXPECT_EQ(g.top(), area.top() + (area.height() - g.height()) / 2);
  }
  // More lines than the area holds: the label reaches above and below it.
  MsgRec rec = Rec(33, tall);
  MessageBox box(rec);
  EXPECT_LT(test::child<QLabel>(box, "text")->y(), area.top());
  EXPECT_GT(test::child<QLabel>(box, "text")->geometry().bottom(), area.bottom());
}

TEST(MessageBoxTest, ALineWiderThanTheTextAreaIsBrokenInsteadOfCutOff) {
  const QRect area(Px(180), Px(930), Px(5625), Px(1845));
  // A single path with no blank, long enough to exceed the text area width on one line.
  const QString path = QStringLiteral("/home/user/Documents/SimCity 4/Plugins/") + QString(60, QLatin1Char('x')) +
                       QStringLiteral("-0x5AC4F00D-0x3A5F0000.Dat.part");
  const QString texts[] = {
      QStringLiteral("The package \"%1\" cannot be written: Read-only file system").arg(path),
      QString(400, QLatin1Char('w')),  // no place to break: broken where it no longer fits
      QStringLiteral("Short first line\r\n") + QStringLiteral("word ").repeated(80),
  };
  for (const QString& text : texts) {
    MsgRec rec = Rec(33, text);
    MessageBox box(rec);
    const QLabel* label = test::child<QLabel>(box, "text");
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    // Wrapping must add lines: more lines than the CR LF pairs alone give.
    EXPECT_GT(lines.size(), text.count(QStringLiteral("\r\n")) + 1);
    // No wrapped line may be wider than the text area, measured with the label's own font.
    for (const QString& line : lines) EXPECT_LE(label->fontMetrics().horizontalAdvance(line), area.width());
    QString unbroken = text;
    unbroken.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    // Wrapping only inserts newlines: with them removed, the label text equals the input with its
    // CRs and LFs removed, so nothing is cut off.
    EXPECT_EQ(QString(label->text()).remove(QLatin1Char('\n')), unbroken);
    EXPECT_GE(label->x(), area.left());
    EXPECT_LE(label->geometry().right(), area.right());
  }
  // A blank or a path separator is where a line breaks.
  const QFontMetrics metrics(QFont{});
  // The width fits "aaaa bbbb/c" but not the whole text, so the break goes after the slash, the
  // last break point that fits, and the slash stays on the first line.
  const QString wrapped = wrapMessageText(QStringLiteral("aaaa bbbb/cccc"), metrics,
                                          metrics.horizontalAdvance(QStringLiteral("aaaa bbbb/c")));
  EXPECT_EQ(wrapped, QStringLiteral("aaaa bbbb/\ncccc"));
}

// Each case clicks one button on a shown box and expects its answer code in the record and the box
// hidden. The same button index gives different answers under different styles, e.g. index 1
// writes 1 under style 33 but 6 under style 36.
TEST(MessageBoxTest, ButtonsWriteTheirAnswerAndClose) {
  struct Case {
    int32_t style;
    int index;
    int32_t answer;
  };
  const Case cases[] = {
      {16, 1, 1}, {33, 1, 1}, {33, 0, 2}, {36, 1, 6}, {36, 0, 7}, {35, 2, 6}, {35, 1, 7}, {35, 0, 2}, {0, 1, 1},
  };
  for (const Case& c : cases) {
    // Style times ten plus index gives each case a distinct trace value, e.g. 336 for style 33,
    // index 0.
    SCOPED_TRACE(c.style * 10 + c.index);
    MsgRec rec = Rec(c.style);
    MessageBox box(rec);
    box.show();
    button(box, c.index)->click();
    EXPECT_EQ(rec.answer, c.answer);
    EXPECT_FALSE(box.isVisible());
  }
}

// Both closing the window and rejecting the dialog, which covers Escape, must leave the sentinel
// 99; the banner style is used so the timer check has a running timer to stop.
TEST(MessageBoxTest, CloseBoxAndEscapeLeave99) {
  const std::function<void(MessageBox&)> closers[] = {
      [](MessageBox& box) { box.close(); },
      [](MessageBox& box) { box.reject(); },
  };
  for (const auto& closeIt : closers) {
    MsgRec rec = Rec(65600);
    MessageBox box(rec);
    box.show();
    closeIt(box);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(rec.answer, 99);
    EXPECT_FALSE(test::child<QTimer>(box, "bannerTimer")->isActive());  // the banner stops with the box
  }
}

// Banner labels start 114 pixels apart at y -4, each shadow 4 right and 2 down; each label is 83
// wide and reads "ROZ". A tick moves every label 8 pixels left; a label that would go left of -114
// is moved right by 456, four spacings, so the four keep their 114 spacing in a loop.
TEST(MessageBoxTest, BannerTickScrollsLabelsAndWraps) {
  MsgRec rec = Rec(65600);
  MessageBox box(rec);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(bannerLabel(box, 2 * k)->pos(), QPoint(114 * k, -4));
    EXPECT_EQ(bannerLabel(box, 2 * k + 1)->pos(), QPoint(114 * k + 4, -2));
    EXPECT_EQ(bannerLabel(box, 2 * k)->width(), 83);
    EXPECT_EQ(bannerLabel(box, 2 * k)->text(), QStringLiteral("ROZ"));
  }
  const QColor colours[4] = {QColor(255, 255, 0), QColor(255, 128, 0), QColor(0, 255, 255), QColor(128, 255, 128)};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(TextColour(bannerLabel(box, 2 * k)), colours[k]);
    EXPECT_EQ(TextColour(bannerLabel(box, 2 * k + 1)), box.palette().color(QPalette::Shadow));
  }

  // Calls the tick slot directly so the test does not depend on the 200 ms timer.
  box.scrollBanner();
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(bannerLabel(box, 2 * k)->pos(), QPoint(114 * k - 8, -4));
    EXPECT_EQ(bannerLabel(box, 2 * k + 1)->pos(), QPoint(114 * k - 8 + 4, -2));
  }
  EXPECT_FALSE(test::child<QWidget>(box, "banner")->isHidden());

  // Label 0 reaches -112 after 14 ticks (not yet below -114), wraps on the 15th.
  for (int t = 2; t <= 14; ++t) box.scrollBanner();
  EXPECT_EQ(bannerLabel(box, 0)->x(), -112);
  box.scrollBanner();
  // Tick 15 would put label 0 at -120, below -114, so it jumps to -120 + 456 = 336, and its shadow
  // follows it.
  EXPECT_EQ(bannerLabel(box, 0)->x(), -120 + 456);
  EXPECT_EQ(bannerLabel(box, 1)->pos(), QPoint(-120 + 456 + 4, -2));
  // Label 6 started at 342, so after 15 ticks it is at 222, 114 left of the wrapped label 0.
  EXPECT_EQ(bannerLabel(box, 6)->x(), 342 - 120);
  // The spacing stays 114 all round.
  EXPECT_EQ(bannerLabel(box, 0)->x() - bannerLabel(box, 6)->x(), 114);
}

// Style 64 has no banner, so a tick leaves label 0 at its start position (0, -4).
TEST(MessageBoxTest, TickDoesNothingWhileTheBannerIsHidden) {
  MsgRec rec = Rec(64);
  MessageBox box(rec);
  box.scrollBanner();
  EXPECT_EQ(bannerLabel(box, 0)->pos(), QPoint(0, -4));
  EXPECT_TRUE(test::child<QWidget>(box, "banner")->isHidden());
}

// The box is centred on the frame with truncating halving: (800 - 404) / 2 = 198 and (600 - 227) /
// 2 = 186. A frame smaller than the box gives negative offsets, (300 - 404) / 2 = -52 and (200 -
// 227) / 2 = -13.
TEST(MessageBoxTest, CentredPosition) {
  EXPECT_EQ(centredMessageBoxPos(QRect(100, 50, 800, 600), QSize(404, 227)), QPoint(100 + 198, 50 + 186));
  EXPECT_EQ(centredMessageBoxPos(QRect(0, 0, 300, 200), QSize(404, 227)), QPoint(-52, -13));
}

// Runs fn on the modal box once it is open; closes any box left open so
// that a failing test never hangs in exec().
void OnModalBox(std::function<void(MessageBox*)> fn) {
  // Created without a parent and freed with deleteLater once done, since it is deleted from inside
  // its own timeout slot.
  auto* poll = new QTimer;
  poll->setInterval(10);
  // A shared counter, because the connected lambda is not mutable and cannot change a captured
  // int; 500 tries at 10 ms give up after about five seconds.
  auto tries = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, [poll, tries, fn] {
    auto* box = qobject_cast<MessageBox*>(QApplication::activeModalWidget());
    if (box) {
      // Stopped before fn runs, so the timer does not fire again while fn clicks or closes the
      // box.
      poll->stop();
      poll->deleteLater();
      fn(box);
    } else if (++*tries > 500) {
      poll->stop();
      poll->deleteLater();
      ADD_FAILURE() << "no modal message box opened";
    }
  });
  poll->start();
}

// Each test queues its action with OnModalBox before calling present, since presentMessageBox does
// not return until the box is closed.
class PresentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.setGeometry(200, 150, 800, 600);
    window.show();
  }
  // A message of the table shown as the window shows it; the answer pressed.
  int present(const QString& key, const QString& param) {
    MsgRec rec = buildMessage(key, param);
    // The parent pointer may be reset to null by a test before this call.
    presentMessageBox(rec, parent, runner);
    return rec.answer;
  }
  QWidget window;
  QWidget* parent = &window;
  ModalRunner runner;
};

// Checks that the box opens over the main window at the spot centredMessageBoxPos gives for the
// window frame and the box's 404 by 227 size, with the message's title, and that the pressed
// button's answer is returned.
TEST_F(PresentTest, ShowsModallyCentredOverTheMainWindowAndReturnsTheButton) {
  QPoint pos;
  QString title;
  OnModalBox([&](MessageBox* box) {
    pos = box->frameGeometry().topLeft();
    title = box->windowTitle();
    button(*box, 1)->click();  // "Yes"
  });
  // Button 1 here is the "Yes" button, and 6 is the answer it writes.
  EXPECT_EQ(present(QStringLiteral("ConfRunBAT"), QString()), 6);
  EXPECT_EQ(title, QStringLiteral("[ROZ]:RUN BAT"));
  const QRect w = window.frameGeometry();
  EXPECT_EQ(pos, centredMessageBoxPos(w, QSize(Px(6060), Px(3405))));
}

// A box closed without a button still returns the untouched sentinel.
TEST_F(PresentTest, ClosingTheBoxReturns99) {
  OnModalBox([](MessageBox* box) { box->close(); });
  EXPECT_EQ(present(QStringLiteral("StopWork"), QString()), 99);
}

TEST_F(PresentTest, NoParentStillShowsTheBox) {
  // With no parent the box must still open and return the pressed button's answer, here 2 for
  // "Cancel".
  parent = nullptr;
  OnModalBox([](MessageBox* box) { button(*box, 0)->click(); });  // "Cancel"
  EXPECT_EQ(present(QStringLiteral("Frm_RST"), QString()), 2);
}

}  // namespace

}  // namespace roz
