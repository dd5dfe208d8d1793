/*
 * Shows a modal message box for a MsgRec and writes the pressed button's answer back into it. The
 * record's style selects the buttons (its low four bits), the kind letter and caption (bits 4 to
 * 7), and, through kBannerBit, a scrolling banner that replaces the caption; a timer moves the
 * banner. MsgDialog_Present takes its parent from the getter set by SetMsgDialogParent, centres
 * the box on that parent and runs it with exec. The layout is given in twips and converted to
 * pixels.
 */
#include "mainwindow/msg_dialog.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace roz {

namespace {

// Layouts are given in twips; the box is drawn at 15 twips per pixel.
constexpr int kTwipsPerPixel = 15;
// Integer division truncates: for example, the 6060 x 3405 client area becomes 404 x 227 pixels.
constexpr int Px(int twips) { return twips / kTwipsPerPixel; }
QRect PxRect(int left, int top, int width, int height) {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

const QRect kClientArea = PxRect(0, 0, 6060, 3405);
const QRect kKindBackground = PxRect(180, 210, 645, 615);
const QRect kIconLetter = PxRect(360, 210, 315, 555);
const QRect kKindCaption = PxRect(960, 360, 2385, 405);
const QRect kBanner = PxRect(930, 210, 4860, 615);
const QRect kTextArea = PxRect(180, 930, 5625, 1845);
constexpr int kButtonTop = 2910;
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;
// Index 0 is the rightmost button: 4260 / 15 = 284 pixels from the left.
constexpr int kButtonLeft[3] = {4260, 2400, 510};  // right, middle, left

// Banner labels, in the banner's own pixels.
constexpr int kBannerLabelWidth = 83;
constexpr int kBannerLabelHeight = 48;
constexpr int kBannerLabelTop = -4;
constexpr int kBannerSpacing = 114;
constexpr int kShadowDx = 4;
constexpr int kShadowDy = 2;
constexpr int kBannerStep = 8;
constexpr int kBannerTickMs = 200;
constexpr uint32_t kBannerColours[4] = {0x0000FFFFu, 0x000080FFu, 0x00FFFF00u, 0x0080FF80u};

// The toolkit's colour value: red in bits 0-7, green 8-15, blue 16-23.
QColor VbColor(uint32_t v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

void SetTextColor(QLabel* label, const QColor& colour) {
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, colour);
  label->setPalette(pal);
}

// One kind's look: the letter, its colour, and the caption with its colour.
struct KindLook {
  int Kind;  // style AND &HF0
  const char* Letter;
  uint32_t LetterColor;
  const char* Caption;
  uint32_t CaptionColor;
};

// The kind is matched on style & 0xF0. For example, style 0x21 gives kind 32 (the "?" look) and
// button set 1.
constexpr KindLook kKinds[] = {
    {16, "X", 0x000000FFu, "Error", 0x000000FFu},
    {32, "?", 0x0000FF00u, "Confirming", 0x0000FF00u},
    {48, "!", 0x00FF0000u, "Caution", 0x00FF0000u},
    {64, "I", 0x00FF0000u, "Information", 0x0000FF00u},
};

struct ButtonSet {
  int Buttons;  // style AND 15
  const char* Caption[3];  // Button(0) right, Button(1) middle, Button(2) left; nullptr hidden
};

// Button sets 2 and anything above 4 have no entry, so they show no buttons.
constexpr ButtonSet kButtonSets[] = {
    {0, {nullptr, "OK", nullptr}},
    {1, {"Cancel", "OK", nullptr}},
    {3, {"Cancel", "No", "Yes"}},
    {4, {"No", "Yes", nullptr}},
};

constexpr int32_t kBannerBit = 0x10000;

// A single getter for the whole program; it stays empty until SetMsgDialogParent is called.
std::function<QWidget*()>& ParentGetter() {
  static std::function<QWidget*()> getter;
  return getter;
}

}  // namespace

// The box has a fixed size, the client area, and the hints leave only the title and the close box.
MsgDialog::MsgDialog(MsgRec& rec, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      rec_(rec) {
  setObjectName(QStringLiteral("MsgDialog"));
  setModal(true);
  setFixedSize(kClientArea.size());

  Label1 = new QLabel(this);
  Label1->setGeometry(kKindBackground);
  Label1->setAutoFillBackground(true);
  {
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::Window, Qt::white);
    Label1->setPalette(pal);
  }

  Label2 = new QLabel(this);
  Label2->setGeometry(kIconLetter);
  Label2->setAlignment(Qt::AlignCenter);
  QFont letterFont = Label2->font();
  letterFont.setPixelSize(32);
  letterFont.setBold(true);
  Label2->setFont(letterFont);

  Label3 = new QLabel(this);
  Label3->setGeometry(kKindCaption);
  Label3->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QFont kindFont = Label3->font();
  kindFont.setPixelSize(18);
  kindFont.setBold(true);
  Label3->setFont(kindFont);

  Picture1 = new QWidget(this);
  Picture1->setGeometry(kBanner);
  QFont bannerFont = Picture1->font();
  bannerFont.setPixelSize(36);
  bannerFont.setBold(true);
  const QColor shadow = palette().color(QPalette::Shadow);
  // Shadows first, so that each coloured label is drawn over its shadow.
  for (int i = 0; i < 8; ++i) {
    Label6[i] = new QLabel(QStringLiteral("ROZ"));
    Label6[i]->setFont(bannerFont);
    Label6[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  // Even indexes hold the coloured labels and odd ones their shadows. The labels start 114 pixels
  // apart (x = 0, 114, 228, 342), each shadow 4 pixels right and 2 down. The shadow is parented
  // first, and later siblings stack on top, so the coloured label covers it.
  for (int k = 0; k < 4; ++k) {
    QLabel* coloured = Label6[2 * k];
    QLabel* shade = Label6[2 * k + 1];
    shade->setParent(Picture1);
    coloured->setParent(Picture1);
    coloured->setGeometry(k * kBannerSpacing, kBannerLabelTop, kBannerLabelWidth, kBannerLabelHeight);
    shade->setGeometry(coloured->x() + kShadowDx, kBannerLabelTop + kShadowDy, kBannerLabelWidth,
                       kBannerLabelHeight);
    SetTextColor(coloured, VbColor(kBannerColours[k]));
    SetTextColor(shade, shadow);
  }
  // The banner stays hidden until InitMsg finds the banner bit.
  Picture1->hide();

  Shape1 = new QFrame(this);
  Shape1->setGeometry(kTextArea);
  Shape1->setFrameShape(QFrame::Box);

  Label4 = new QLabel(this);
  Label4->setTextFormat(Qt::PlainText);
  // Without word wrap, adjustSize below makes the label as wide as its longest line.
  Label4->setWordWrap(false);
  // Lines start at the label's left edge: some texts indent lines with blanks.
  Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  for (int i = 0; i < 3; ++i) {
    Button[i] = new QPushButton(this);
    Button[i]->setGeometry(PxRect(kButtonLeft[i], kButtonTop, kButtonWidth, kButtonHeight));
    connect(Button[i], &QPushButton::clicked, this, [this, i] { Button_Click(i); });
  }

  Timer1 = new QTimer(this);
  Timer1->setInterval(kBannerTickMs);
  connect(Timer1, &QTimer::timeout, this, &MsgDialog::Timer1_Timer);

  // rec_ is a reference, so the record must outlive the dialog; the answer is written into it.
  InitMsg();
}

void MsgDialog::InitMsg() {
  // Buttons by style AND 15; a value without a set shows none (only the
  // close box ends the box then).
  const int buttons = rec_.style & 15;
  const ButtonSet* set = nullptr;
  for (const ButtonSet& s : kButtonSets) {
    // The last matching entry wins; the table has no duplicate values.
    if (s.Buttons == buttons) set = &s;
  }
  for (int i = 0; i < 3; ++i) {
    const char* caption = set ? set->Caption[i] : nullptr;
    Button[i]->setText(caption ? QString::fromLatin1(caption) : QString());
    Button[i]->setVisible(caption != nullptr);
  }
  // The middle button answers Enter.
  if (Button[1]->isVisibleTo(this)) {
    Button[1]->setDefault(true);
    Button[1]->setFocus();
  }

  // Kind by style AND &HF0.
  const int kind = rec_.style & 0xF0;
  const KindLook* look = nullptr;
  for (const KindLook& k : kKinds) {
    if (k.Kind == kind) look = &k;
  }
  Label2->setText(look ? QString::fromLatin1(look->Letter) : QString());
  // With no matching kind, the letter and the caption are empty and their colour is VbColor(0),
  // which is black.
  SetTextColor(Label2, VbColor(look ? look->LetterColor : 0));
  Label3->setText(look ? QString::fromLatin1(look->Caption) : QString());
  SetTextColor(Label3, VbColor(look ? look->CaptionColor : 0));

  setWindowTitle(rec_.title);
  // The record keeps the line breaks as CR LF; the label breaks on LF alone.
  QString text = rec_.text;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  Label4->setText(text);
  Label4->adjustSize();
  // Centred on the text area, even when it is larger than the area.
  Label4->move(kTextArea.left() + (kTextArea.width() - Label4->width()) / 2,
               kTextArea.top() + (kTextArea.height() - Label4->height()) / 2);

  // The banner and the kind caption are exclusive; the timer runs only while the banner shows.
  if (rec_.style & kBannerBit) {
    Label3->hide();
    Picture1->show();
    Timer1->start();
  } else {
    Label3->show();
    Picture1->hide();
    Timer1->stop();
  }
}

void MsgDialog::Button_Click(int index) {
  // Any index outside 0 to 2 is ignored.
  if (index < 0 || index > 2) return;
  const QString caption = Button[index]->text();
  // The answer depends on the caption text, so editing the captions in kButtonSets changes the
  // answers. A caption that matches none of these leaves rec_.answer unchanged.
  if (caption == QLatin1String("OK")) {
    rec_.answer = 1;
  } else if (caption == QLatin1String("Cancel")) {
    rec_.answer = 2;
  } else if (caption == QLatin1String("Yes")) {
    rec_.answer = 6;
  } else if (caption == QLatin1String("No")) {
    rec_.answer = 7;
  }
  // Every button accepts. The close box closes the box without setting an answer.
  accept();
}

// Each tick moves every label 8 pixels left. Once a label passes -114, it jumps right by 4 * 114 =
// 456; for example, -112 becomes -120 and then 336. The shadow is moved after its label, so it
// stays 4 pixels to the right.
void MsgDialog::Timer1_Timer() {
  if (Picture1->isHidden()) return;
  // Hidden while the labels move, so that the moves are not drawn one by one.
  Picture1->hide();
  for (int k = 0; k < 4; ++k) {
    QLabel* coloured = Label6[2 * k];
    QLabel* shade = Label6[2 * k + 1];
    coloured->move(coloured->x() - kBannerStep, coloured->y());
    shade->move(coloured->x() + kShadowDx, shade->y());
    if (coloured->x() < -kBannerSpacing) {
      coloured->move(coloured->x() + 4 * kBannerSpacing, coloured->y());
      shade->move(coloured->x() + kShadowDx, shade->y());
    }
  }
  Picture1->show();
}

// Overriding done stops the timer on every ending, the close box included.
void MsgDialog::done(int result) {
  Timer1->stop();
  QDialog::done(result);
}

// Integer centring; the result can lie above or left of the window when the box is larger than it.
QPoint MsgDialog_CentredPos(const QRect& window, const QSize& box) {
  return QPoint(window.left() + (window.width() - box.width()) / 2,
                window.top() + (window.height() - box.height()) / 2);
}

void SetMsgDialogParent(std::function<QWidget*()> parentGetter) {
  ParentGetter() = std::move(parentGetter);
}

void MsgDialog_Present(MsgRec& rec) {
  // Without a getter, or when the getter returns null, the box has no parent and is not moved.
  QWidget* parent = ParentGetter() ? ParentGetter()() : nullptr;
  MsgDialog box(rec, parent);
  if (parent) box.move(MsgDialog_CentredPos(parent->frameGeometry(), box.frameGeometry().size()));
  // exec blocks until the box ends; the box lives on this stack frame.
  box.exec();
}

}  // namespace roz
