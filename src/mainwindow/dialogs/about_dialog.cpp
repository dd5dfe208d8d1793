/*
 * Builds the about box at a fixed size and fills in one of its two faces. buildControls creates
 * every control, including the how-to panel, which lies hidden over the whole box. The constructor
 * then centres the box over its parent and shows one face: the about face (title, version and
 * history list) or the how-to face, by raising that panel over everything else. The history comes
 * from a fixed table that aboutHistoryLines also hands out; showEvent scrolls the list to its last
 * line again once it is laid out.
 */
#include "mainwindow/dialogs/about_dialog.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <utility>

#include "mainwindow/dialogs/message_box.h"
#include "startup/program_info.h"

namespace roz {

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 340;

// Listed in table order, which the header calls oldest first; the about face scrolls to the last
// entry.
const char* const kHistory[] = {
    "30/04/08 1-0-274 BF Occupant Size Error: W,H,D to D,H,W",
    "15/09/08 1-0-300 RV Day and night setting",
    "19/04/09 1-0-302 RV Def.size 248x248 to 124x124",
    "26/04/09 1-0-302 RV Add Message - Close LotEditor!",
    "26/04/09 1-0-306 RV Add Frame Counter",
    "27/04/09 1-1-001 RV Took off 990 limt",
    "29/04/09 1-1-004 BF ROZ's Position on Screen",
    "29/04/09 1-1-005 BF Prop Counting Error",
    "29/04/09 1-1-006 RV Some Messages",
    "09/05/09 1-1-008 BF F-counter",
    "09/05/09 1-1-020 BF Maxscript: Crush by no-name",
    "28/05/09 1-1-028 RV Enable to intake Alpha from BAT",
    "29/05/09 1-1-030 BF Sequence time: cannot delete last 1",
    "29/05/09 1-1-030 BF Animation counter: 0 to 1",
    "30/05/09 1-1-032 BF Trimming error after F.N. changed",
    "03/06/09 1-1-032 BF Max. Frame-number mis-count",
    "06/06/09 1-1-043 RV Anim-window Alpha-view",
    "07/06/09 1-1-057 RV Parameters for Shadow Merging",
    "13/06/09 1-1-062 BF TextBox for Renaming",
    "13/06/09 1-1-074 RV Add Blank Frames",
    "18/06/09 1-1-086 BF OccupantSize DHW to WHD",
    "20/06/09 1-1-090 BF Rotation - WSEN to SENW",
};

// Entry 0 is the heading, drawn bold; the other four are plain lines.
const char* const kHowToLines[5] = {
    " Manual",
    "1. Enjoy  gmax Animation",
    "2. Enjoy ROZ Animation",
    "3. Enjoy  LotEditor Animation",
    "4. Enjoy SimCity4 Animation",
};

// The label is a child of parent, so Qt deletes it with the parent; the object name lets the label
// be found by name.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setGeometry(geometry);
  return label;
}

void setPointSize(QWidget* widget, int points, bool bold) {
  QFont font = widget->font();
  font.setPointSize(points);
  font.setBold(bold);
  widget->setFont(font);
}

}  // namespace

// Each table entry becomes one list line, in table order.
QStringList aboutHistoryLines() {
  QStringList lines;
  for (const char* line : kHistory) lines << QLatin1String(line);
  return lines;
}

AboutDialog::AboutDialog(AboutFace face, std::function<void()> openManual, QWidget* parent)
    : QDialog(parent), openManual_(std::move(openManual)) {
  // Built first: setFixedSize gives the box the size that the centring below uses.
  buildControls();
  if (parent) move(centredMessageBoxPos(parent->frameGeometry(), frameGeometry().size()));
  // The how-to face never fills the history list; the about face leaves the how-to panel hidden.
  if (face == AboutFace::About)
    showAboutFace();
  else
    showHowToFace();
}

AboutDialog::~AboutDialog() = default;

void AboutDialog::buildControls() {
  setFixedSize(kWidth, kHeight);

  for (int i = 0; i < 2; ++i) {
    // Logo i sits at 16 + 2i, so the second lies two pixels right of and below the first.
    logoLabels_[size_t(i)] = makeLabel(this, i == 0 ? "logoLabel0" : "logoLabel1", QStringLiteral("ROZ"),
                                       QRect(16 + i * 2, 16 + i * 2, 96, 48));
    setPointSize(logoLabels_[size_t(i)], 26, true);
  }
  // The second logo is the first's shadow, offset behind it.
  logoLabels_[1]->setStyleSheet(QStringLiteral("color: gray;"));
  // Siblings created later stack above earlier ones; raising the first puts it back above its
  // shadow.
  logoLabels_[0]->raise();
  titleLabel_ = makeLabel(this, "titleLabel", QString(), QRect(128, 16, 276, 28));
  setPointSize(titleLabel_, 16, true);
  versionLabel_ = makeLabel(this, "versionLabel", QString(), QRect(128, 46, 276, 20));
  historyHeading_ = makeLabel(this, "historyHeading", QStringLiteral("History    BF: bug fixed   RV: revised   "),
                              QRect(16, 80, 388, 20));
  historyList_ = new QListWidget(this);
  historyList_->setObjectName(QStringLiteral("historyList"));
  historyList_->setGeometry(16, 102, 388, 180);
  okButton_ = new QPushButton(QStringLiteral("O K"), this);
  okButton_->setObjectName(QStringLiteral("okButton"));
  // Right-aligned with a 16-pixel margin: 420 - 16 - 96 = 308.
  okButton_->setGeometry(kWidth - 16 - 96, 294, 96, 30);
  okButton_->setDefault(true);
  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);

  // The how-to panel lies over the whole box, hidden until its face is chosen.
  howToPanel_ = new QFrame(this);
  howToPanel_->setObjectName(QStringLiteral("howToPanel"));
  howToPanel_->setGeometry(0, 0, kWidth, kHeight);
  // A filled background keeps the about controls beneath from showing through once the panel is
  // raised.
  howToPanel_->setAutoFillBackground(true);
  // Lines sit 40 pixels apart from y 24, so the last is at 184, above the manual button at 240.
  for (int i = 0; i < 5; ++i) {
    const QByteArray name = "howToLine" + QByteArray::number(i);
    howToLines_[size_t(i)] =
        makeLabel(howToPanel_, name.constData(), QLatin1String(kHowToLines[i]), QRect(40, 24 + i * 40, 340, 28));
    setPointSize(howToLines_[size_t(i)], 12, i == 0);
  }
  manualButton_ = new QPushButton(QStringLiteral("Test Run Manual"), howToPanel_);
  manualButton_->setObjectName(QStringLiteral("manualButton"));
  manualButton_->setGeometry(40, 240, 180, 34);
  // An empty openManual_ makes the button do nothing.
  connect(manualButton_, &QPushButton::clicked, this, [this] {
    if (openManual_) openManual_();
  });
  howToPanel_->hide();
}

void AboutDialog::showAboutFace() {
  const QString title = QLatin1String(kProgramTitle);
  setWindowTitle(QStringLiteral("About ") + title);
  versionLabel_->setText(versionLine(programVersion()));
  titleLabel_->setText(title);
  fillHistory();
}

void AboutDialog::showHowToFace() {
  setWindowTitle(QStringLiteral("How to use ") + QLatin1String(kProgramTitle));
  // Raised as well as shown, so it covers the OK button and labels beneath it.
  howToPanel_->show();
  howToPanel_->raise();
}

void AboutDialog::fillHistory() {
  // Cleared first, so filling again never doubles the lines.
  historyList_->clear();
  historyList_->addItems(aboutHistoryLines());
  historyList_->scrollToBottom();
}

void AboutDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The list lays its lines out only once shown; the last line is brought
  // into view again then.
  if (historyList_->count() > 0) historyList_->scrollToBottom();
}

}  // namespace roz
