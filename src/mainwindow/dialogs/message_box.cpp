/*
 * Builds the program's message box from a MsgRec and fills it in layOut: style & 15 picks the
 * button captions, style & 0xF0 the kind letter and caption, and bit 0x10000 swaps the kind
 * caption for a banner that a timer scrolls. A button click maps its caption to an answer code in
 * the record and accepts; done stops the banner timer however the box closes. wrapMessageText
 * breaks text lines too wide for the text area, and presentMessageBox centres the box over its
 * parent and runs it through the ModalRunner.
 */
#include "mainwindow/dialogs/message_box.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTimer>

#include "mainwindow/dialogs/modal_runner.h"

namespace roz {

namespace {

// The box's layout, in pixels.
const QRect kClientArea = QRect(0, 0, 404, 227);
const QRect kKindBackground = QRect(12, 14, 43, 41);
const QRect kIconLetter = QRect(24, 14, 21, 37);
const QRect kKindCaption = QRect(64, 24, 159, 27);
const QRect kBanner = QRect(62, 14, 324, 41);
const QRect kTextArea = QRect(12, 62, 375, 123);
constexpr int kButtonTop = 194;
constexpr int kButtonWidth = 81;
constexpr int kButtonHeight = 25;
// kButtonLeft, kButtonNames and each ButtonSet's captions share one order: index 0 is the right
// button.
constexpr int kButtonLeft[3] = {284, 160, 34};  // right, middle, left
const char* const kButtonNames[3] = {"rightButton", "middleButton", "leftButton"};

// Banner labels, in the banner's own pixels.
constexpr int kBannerLabelWidth = 83;
constexpr int kBannerLabelHeight = 48;
constexpr int kBannerLabelTop = -4;
constexpr int kBannerSpacing = 114;
constexpr int kShadowDx = 4;
constexpr int kShadowDy = 2;
// Each 200 ms tick moves every banner label 8 pixels to the left.
constexpr int kBannerStep = 8;
constexpr int kBannerTickMs = 200;
constexpr QColor kBannerColours[4] = {QColor(255, 255, 0), QColor(255, 128, 0), QColor(0, 255, 255),
                                      QColor(128, 255, 128)};

void setTextColour(QLabel* label, const QColor& colour) {
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, colour);
  label->setPalette(pal);
}

struct KindLook {
  int kind;  // style AND &HF0
  const char* letter;
  QColor letterColour;
  const char* caption;
  QColor captionColour;
};

constexpr QColor kRed(255, 0, 0);
constexpr QColor kGreen(0, 255, 0);
constexpr QColor kBlue(0, 0, 255);
// Matched exactly against style & 0xF0; a kind not listed leaves the letter and caption empty and
// black.
constexpr KindLook kKinds[] = {
    {16, "X", kRed, "Error", kRed},
    {32, "?", kGreen, "Confirming", kGreen},
    {48, "!", kBlue, "Caution", kBlue},
    {64, "I", kBlue, "Information", kGreen},
};

struct ButtonSet {
  int buttons;              // style AND 15
  const char* captions[3];  // right, middle, left button; nullptr hidden
};

// Only style & 15 values 0, 1, 3 and 4 are listed; any other, such as 2, finds no set and hides
// all three buttons.
constexpr ButtonSet kButtonSets[] = {
    {0, {nullptr, "OK", nullptr}},
    {1, {"Cancel", "OK", nullptr}},
    {3, {"Cancel", "No", "Yes"}},
    {4, {"No", "Yes", nullptr}},
};

constexpr int32_t kBannerBit = 0x10000;

}  // namespace

MessageBox::MessageBox(MsgRec& rec, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      rec_(rec) {
  setObjectName(QStringLiteral("messageBox"));
  setModal(true);
  setFixedSize(kClientArea.size());

  kindBackground_ = new QLabel(this);
  kindBackground_->setObjectName(QStringLiteral("kindBackground"));
  kindBackground_->setGeometry(kKindBackground);
  kindBackground_->setAutoFillBackground(true);
  {
    QPalette pal = kindBackground_->palette();
    pal.setColor(QPalette::Window, Qt::white);
    kindBackground_->setPalette(pal);
  }

  kindLetter_ = new QLabel(this);
  kindLetter_->setObjectName(QStringLiteral("kindLetter"));
  kindLetter_->setGeometry(kIconLetter);
  kindLetter_->setAlignment(Qt::AlignCenter);
  QFont letterFont = kindLetter_->font();
  letterFont.setPixelSize(32);
  letterFont.setBold(true);
  kindLetter_->setFont(letterFont);

  kindCaption_ = new QLabel(this);
  kindCaption_->setObjectName(QStringLiteral("kindCaption"));
  kindCaption_->setGeometry(kKindCaption);
  kindCaption_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QFont kindFont = kindCaption_->font();
  kindFont.setPixelSize(18);
  kindFont.setBold(true);
  kindCaption_->setFont(kindFont);

  banner_ = new QWidget(this);
  banner_->setObjectName(QStringLiteral("banner"));
  banner_->setGeometry(kBanner);
  QFont bannerFont = banner_->font();
  bannerFont.setPixelSize(36);
  bannerFont.setBold(true);
  // The shadow colour is the dialog palette's Shadow role.
  const QColor shadow = palette().color(QPalette::Shadow);
  // Shadows first, so that each coloured label is drawn over its shadow.
  for (int i = 0; i < 8; ++i) {
    bannerLabels_[i] = new QLabel(QStringLiteral("ROZ"));
    bannerLabels_[i]->setObjectName(QStringLiteral("bannerLabel%1").arg(i));
    bannerLabels_[i]->setFont(bannerFont);
    bannerLabels_[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  for (int k = 0; k < 4; ++k) {
    QLabel* coloured = bannerLabels_[2 * k];
    QLabel* shade = bannerLabels_[2 * k + 1];
    shade->setParent(banner_);
    coloured->setParent(banner_);
    // Coloured label k starts at x = k × 114 (0, 114, 228, 342), its shadow 4 pixels right and 2
    // down.
    coloured->setGeometry(k * kBannerSpacing, kBannerLabelTop, kBannerLabelWidth, kBannerLabelHeight);
    shade->setGeometry(coloured->x() + kShadowDx, kBannerLabelTop + kShadowDy, kBannerLabelWidth, kBannerLabelHeight);
    setTextColour(coloured, kBannerColours[k]);
    setTextColour(shade, shadow);
  }
  banner_->hide();

  textFrame_ = new QFrame(this);
  textFrame_->setObjectName(QStringLiteral("textFrame"));
  textFrame_->setGeometry(kTextArea);
  textFrame_->setFrameShape(QFrame::Box);

  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("text"));
  text_->setTextFormat(Qt::PlainText);
  text_->setWordWrap(false);
  // Lines start at the label's left edge: some texts indent lines with blanks.
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  for (int i = 0; i < 3; ++i) {
    buttons_[i] = new QPushButton(this);
    buttons_[i]->setObjectName(QLatin1String(kButtonNames[i]));
    buttons_[i]->setGeometry(QRect(kButtonLeft[i], kButtonTop, kButtonWidth, kButtonHeight));
    // Each button passes itself, and answerWith reads the answer from its caption, not its
    // position.
    connect(buttons_[i], &QPushButton::clicked, this, [this, i] { answerWith(buttons_[i]); });
  }

  bannerTimer_ = new QTimer(this);
  bannerTimer_->setObjectName(QStringLiteral("bannerTimer"));
  bannerTimer_->setInterval(kBannerTickMs);
  connect(bannerTimer_, &QTimer::timeout, this, &MessageBox::scrollBanner);

  layOut();
}

void MessageBox::layOut() {
  // Buttons by style AND 15; a value without a set shows none (only the
  // close box ends the box then).
  const int buttons = rec_.style & 15;
  // The tables hold no duplicate values, so at most one entry matches.
  const ButtonSet* set = nullptr;
  for (const ButtonSet& s : kButtonSets) {
    if (s.buttons == buttons) set = &s;
  }
  for (int i = 0; i < 3; ++i) {
    const char* caption = set ? set->captions[i] : nullptr;
    buttons_[i]->setText(caption ? QString::fromLatin1(caption) : QString());
    buttons_[i]->setVisible(caption != nullptr);
  }
  // The middle button answers Enter.
  if (buttons_[1]->isVisibleTo(this)) {
    // isVisibleTo is needed because the box itself is not shown yet when the constructor runs
    // layOut.
    buttons_[1]->setDefault(true);
    buttons_[1]->setFocus();
  }

  // Kind by style AND &HF0.
  const int kind = rec_.style & 0xF0;
  const KindLook* look = nullptr;
  for (const KindLook& k : kKinds) {
    if (k.kind == kind) look = &k;
  }
  kindLetter_->setText(look ? QString::fromLatin1(look->letter) : QString());
  setTextColour(kindLetter_, look ? look->letterColour : QColor(Qt::black));
  kindCaption_->setText(look ? QString::fromLatin1(look->caption) : QString());
  setTextColour(kindCaption_, look ? look->captionColour : QColor(Qt::black));

  setWindowTitle(rec_.title);
  // The record keeps the line breaks as CR LF; the label breaks on LF alone.
  QString text = rec_.text;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // A long line (a path, the system's reason) is broken rather than cut off
  // at both sides of the text area.
  text_->setText(wrapMessageText(text, text_->fontMetrics(), kTextArea.width()));
  // adjustSize fits the label to the wrapped text, so the centring below uses its real size.
  text_->adjustSize();
  // Centred on the text area, even when it is larger than the area.
  text_->move(kTextArea.left() + (kTextArea.width() - text_->width()) / 2,
              kTextArea.top() + (kTextArea.height() - text_->height()) / 2);

  // The timer runs only while the banner shows.
  if (rec_.style & kBannerBit) {
    kindCaption_->hide();
    banner_->show();
    bannerTimer_->start();
  } else {
    kindCaption_->show();
    banner_->hide();
    bannerTimer_->stop();
  }
}

void MessageBox::answerWith(QPushButton* button) {
  const QString caption = button->text();
  if (caption == QLatin1String("OK")) {
    // Codes: OK 1, Cancel 2, Yes 6, No 7; any other caption leaves the answer as it was but still
    // accepts.
    rec_.answer = 1;
  } else if (caption == QLatin1String("Cancel")) {
    rec_.answer = 2;
  } else if (caption == QLatin1String("Yes")) {
    rec_.answer = 6;
  } else if (caption == QLatin1String("No")) {
    rec_.answer = 7;
  }
  accept();
}

void MessageBox::scrollBanner() {
  // A tick while the banner is hidden moves nothing.
  if (banner_->isHidden()) return;
  // Hidden while the labels move, so that the moves are not drawn one by one.
  banner_->hide();
  for (int k = 0; k < 4; ++k) {
    QLabel* coloured = bannerLabels_[2 * k];
    QLabel* shade = bannerLabels_[2 * k + 1];
    coloured->move(coloured->x() - kBannerStep, coloured->y());
    // The shadow is placed from the coloured label's new x, keeping its 4 pixel offset.
    shade->move(coloured->x() + kShadowDx, shade->y());
    // A label more than 114 pixels past the left edge jumps 456 pixels right, behind the others:
    // after 15 ticks label 0 is at -120 and goes to 336, 114 right of label 3 at 222.
    if (coloured->x() < -kBannerSpacing) {
      coloured->move(coloured->x() + 4 * kBannerSpacing, coloured->y());
      shade->move(coloured->x() + kShadowDx, shade->y());
    }
  }
  banner_->show();
}

void MessageBox::done(int result) {
  // Stops the timer for accept, reject and the close box alike.
  bannerTimer_->stop();
  QDialog::done(result);
}

QString wrapMessageText(const QString& text, const QFontMetrics& metrics, int width) {
  QStringList out;
  for (QString line : text.split(QLatin1Char('\n'))) {
    // A line too wide is split again and again; a single character that is still too wide stays as
    // it is, so the loop ends.
    while (metrics.horizontalAdvance(line) > width && line.size() > 1) {
      // The longest head of the line that fits (at least one character).
      qsizetype fits = 1;
      while (fits < line.size() && metrics.horizontalAdvance(line.left(fits + 1)) <= width) ++fits;
      qsizetype cut = fits;
      // Searching back through the part that fits, the cut lands just after the last blank, slash
      // or backslash, which stays at the end of the line: if "abc d" fits but "abc def" does not,
      // the lines are "abc " and "def". Without one, the cut comes after the last character that
      // fits.
      for (qsizetype i = fits; i > 0; --i) {
        const QChar c = line.at(i - 1);
        if (c == QLatin1Char(' ') || c == QLatin1Char('/') || c == QLatin1Char('\\')) {
          cut = i;
          break;
        }
      }
      out << line.left(cut);
      line = line.mid(cut);
    }
    out << line;
  }
  return out.join(QLatin1Char('\n'));
}

QPoint centredMessageBoxPos(const QRect& window, const QSize& box) {
  // A 600×400 window at (100,100) and a 404×227 box give (198,186); the integer halves round down.
  return QPoint(window.left() + (window.width() - box.width()) / 2,
                window.top() + (window.height() - box.height()) / 2);
}

void presentMessageBox(MsgRec& rec, QWidget* parent, ModalRunner& runner) {
  MessageBox box(rec, parent);
  // Without a parent the box keeps its default position.
  if (parent) box.move(centredMessageBoxPos(parent->frameGeometry(), box.frameGeometry().size()));
  runner.exec(box);
}

}  // namespace roz
