#include "mainwindow/dialogs/exemplar_options_dialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QPushButton>
#include <cmath>
#include <limits>

#include "core/name_check.h"
#include "core/typed_number.h"
#include "package/exm_options.h"
#include "package/frame_capacity.h"
#include "package/slot_exemplars.h"

namespace roz {

namespace {

// The design state of the value boxes 1-8: text, tool tip, accepted range.
struct ValueBox {
  const char* text;
  const char* tip;
  int32_t min;
  int32_t max;
};
const ValueBox kValueBoxes[9] = {
    {"", "", 0, 0},  // the name box, validated by name
    {"0", "Hour(0-24)", 0, 24},
    {"24", "Hour(0-24)", 0, 24},
    {"1", "Month(1-12)", 1, 12},
    {"1", "Day(1-31)", 1, 31},  // a start after the 12th is a real date
    {"0", "Days(0-365)", 0, 365},
    {"365", "Days(0-365)", 0, 365},
    {"100", "%(0-100)", 0, 100},
    {"1", "1:Looped,  2:PingPong,  3:OneShot ", 0, 3},
};

const char* const kPropertyCaptions[10] = {
    "kSC4BuildingModelRotationProperty",
    "Prop Time of Day  - - - - - - -",
    "Simulator Date Start  - - - - - - -",
    "Simulator Date Duration - - - -",
    "Simulator Date Interval  - - - - - -",
    "Prop Random Chance  - - -",
    "Animated Prop Play Mode - - - ",
    "Orient To Slope",
    "Requires Power to Appear",
    "Requires power to animate",
};

// A number of the model's size as the size label shows it: general format
// with the user's decimal separator.
QString sizeNumber(double value) {
  QString text = formatGeneral(value);
  text.replace(QLatin1Char('.'), QLocale().decimalPoint());
  return text;
}

QLabel* makeLabel(QWidget* parent, const QString& text, int x, int y, int w, int h = 20) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(x, y, w, h);
  return label;
}

QCheckBox* makeCheck(QWidget* parent, const QString& text, int x, int y, int w) {
  auto* box = new QCheckBox(text, parent);
  box->setGeometry(x, y, w, 22);
  return box;
}

}  // namespace

void commitOptionsAnswer(Document& document, const ExemplarOptionsDialog& dialog) {
  document.setWindowPos(WindowName::ExemplarOptions, dialog.pos());
  if (dialog.confirmedOptions()) document.confirm(*dialog.confirmedOptions());
}

bool valueBoxAccepts(int index, int32_t number) {
  if (index < 1 || index > 8) return false;
  return number >= kValueBoxes[index].min && number <= kValueBoxes[index].max;
}

ExemplarOptionsDialog::ExemplarOptionsDialog(const Document& document, QWidget* parent)
    : QDialog(parent), document_(document) {
  buildControls();
  move(document.windowPos(WindowName::ExemplarOptions));
  initialise();
}

ExemplarOptionsDialog::~ExemplarOptionsDialog() = default;

void ExemplarOptionsDialog::buildControls() {
  setWindowTitle(QStringLiteral("SC4ROZ - Exemplar Options"));
  setModal(true);
  setFixedSize(660, 480);

  // ---- File name (across the window) ----
  makeLabel(this, QStringLiteral("File Name :"), 10, 8, 80);
  fileNameLabel_ = makeLabel(this, QString(), 90, 8, 560);

  // ---- Main settings (left) ----
  makeLabel(this, QStringLiteral("Main Settings :"), 10, 34, 200);
  makeLabel(this, QStringLiteral("Show in Zoom :"), 10, 58, 100);
  for (int z = 0; z < 5; ++z) {
    zoomChecks_[z] = makeCheck(this, QString::number(z + 1), 115 + z * 40, 56, 38);
  }
  zoomChecks_[0]->setEnabled(false);  // zoom levels 1 and 2 are never offered
  zoomChecks_[1]->setEnabled(false);
  zoomChecks_[2]->setChecked(true);
  zoomChecks_[3]->setChecked(true);
  zoomChecks_[4]->setChecked(true);

  makeLabel(this, QStringLiteral("Day and Night :"), 10, 84, 110);
  sceneChecks_[0] = makeCheck(this, QStringLiteral("Day"), 125, 82, 60);
  sceneChecks_[1] = makeCheck(this, QStringLiteral("Night"), 190, 82, 70);
  makeLabel(this, QStringLiteral("Day part at night :"), 10, 108, 150);
  sceneChecks_[2] = makeCheck(this, QStringLiteral("Self illuminated"), 30, 128, 130);
  sceneChecks_[3] = makeCheck(this, QStringLiteral("Night-time only "), 165, 128, 150);

  nightPartPanel_ = new QFrame(this);
  nightPartPanel_->setGeometry(10, 154, 310, 24);
  makeLabel(nightPartPanel_, QStringLiteral("Night part (Lighted side) :"), 0, 2, 170);
  makeLabel(nightPartPanel_, QStringLiteral("Self illuminated"), 175, 2, 130);

  makeLabel(this, QStringLiteral("Prop 1 --- Day Scene"), 10, 182, 150);
  nightPropLabel_ = makeLabel(this, QStringLiteral("Prop 2 --- Night Scene"), 165, 182, 155);

  makeLabel(this, QStringLiteral("Exemplar Type :  Prop"), 10, 206, 300);
  makeLabel(this, QStringLiteral("Exemplar Name :"), 10, 230, 110);
  boxes_[0] = new QLineEdit(this);
  boxes_[0]->setGeometry(120, 228, 200, 22);
  makeLabel(this, QStringLiteral("Occupant Size :"), 10, 254, 110);
  sizeLabel_ = makeLabel(this, QString(), 120, 254, 200);
  makeLabel(this, QStringLiteral("Requester Satisfaction : Wealth"), 10, 276, 300);
  makeLabel(this, QStringLiteral("kSC4BMCP :  0xAA123BF9"), 10, 298, 300);
  makeLabel(this, QStringLiteral("Prop occupant class ID: 0x2977AA47"), 10, 320, 300);

  // ---- Counter panel ----
  auto* counter = new QFrame(this);
  counter->setGeometry(10, 348, 310, 80);
  counter->setFrameShape(QFrame::Box);
  // The heading's doubled ampersand of the original caption shows as one.
  makeLabel(counter, QStringLiteral("Prop & Frame counter :"), 6, 4, 200);
  makeLabel(counter, QStringLiteral("Props :"), 6, 28, 50);
  propCountLabel_ = makeLabel(counter, QString(), 56, 28, 40);
  makeLabel(counter, QStringLiteral("Frames :"), 100, 28, 56);
  frameCountLabel_ = makeLabel(counter, QString(), 156, 28, 64);
  frameCountLabel_->setAutoFillBackground(true);
  makeLabel(counter, QStringLiteral("Max. :"), 100, 52, 56);
  maxFramesLabel_ = makeLabel(counter, QString(), 156, 52, 70);
  makeLabel(counter, QStringLiteral("ROZ"), 250, 28, 50);

  // ---- Sub settings (right) ----
  makeLabel(this, QStringLiteral("Sub Settings :"), 330, 34, 200);
  settingsPanel_ = new QFrame(this);
  settingsPanel_->setGeometry(330, 56, 320, kSettingsPanelFull);
  settingsPanel_->setFrameShape(QFrame::Box);
  const int rowsAbove[4] = {0, 7, 8, 9};
  for (int r = 0; r < 4; ++r) {
    const int i = rowsAbove[r];
    propertyChecks_[i] = makeCheck(settingsPanel_, QString::fromLatin1(kPropertyCaptions[i]), 8, 8 + r * 24, 300);
  }
  propertyChecks_[0]->setChecked(true);
  makeLabel(settingsPanel_, QStringLiteral("ROZ"), 8, 200, 50);
  // The time settings lie below the short height, so the short panel cuts
  // them off. Each row is its property's box, then its value boxes, each
  // followed by the word that reads after it ("to", "o'clock", the day
  // units, "%"); every part is placed by the width its text takes in the
  // font shown, so no word lies under a box or beyond the panel.
  struct TimeRow {
    int property;
    std::array<int, 2> boxes;          // value boxes of the row; 0 for none
    std::array<const char*, 2> after;  // the word after each box
  };
  const TimeRow rows[6] = {
      {1, {1, 2}, {"to", "o'clock"}}, {2, {3, 4}, {",", "m,d"}}, {3, {6, 0}, {"days", ""}},
      {4, {5, 0}, {"days", ""}},      {5, {7, 0}, {"%", ""}},    {6, {8, 0}, {"", ""}},
  };
  constexpr int kGap = 4;
  constexpr int kBoxWidth = 36;
  int boxesFrom = 0;
  for (const TimeRow& row : rows) {
    const int y = kSettingsPanelShort + 4 + (row.property - 1) * 22;
    QCheckBox* check = makeCheck(settingsPanel_, QString::fromLatin1(kPropertyCaptions[row.property]), 8, y, 0);
    propertyChecks_[row.property] = check;
    boxesFrom = std::max(boxesFrom, 8 + check->sizeHint().width() + kGap);
  }
  int panelWidth = 320;
  for (const TimeRow& row : rows) {
    QCheckBox* check = propertyChecks_[row.property];
    check->resize(boxesFrom - 8 - kGap, check->height());
    const int y = check->y();
    int x = boxesFrom;
    for (int b = 0; b < 2; ++b) {
      const int box = row.boxes[b];
      if (box == 0) break;
      boxes_[box] = new QLineEdit(QString::fromLatin1(kValueBoxes[box].text), settingsPanel_);
      boxes_[box]->setGeometry(x, y, kBoxWidth, 20);
      boxes_[box]->setToolTip(QString::fromLatin1(kValueBoxes[box].tip));
      x += kBoxWidth + kGap;
      const QString word = QString::fromLatin1(row.after[b]);
      if (word.isEmpty()) continue;
      const int w = fontMetrics().horizontalAdvance(word) + kGap;
      QLabel* label = makeLabel(settingsPanel_, word, x, y, w);
      label->setObjectName(QStringLiteral("valueUnit%1").arg(box));
      x += w + kGap;
    }
    panelWidth = std::max(panelWidth, x + 8);
  }
  settingsPanel_->resize(panelWidth, settingsPanel_->height());
  const int width = std::max(660, 330 + panelWidth + 10);
  setFixedSize(width, 480);

  // Beside the buttons: why OK waits, when it waits for a name.
  nameRuleLabel_ = makeLabel(this, QString(), 10, 436, width - 240, 40);
  nameRuleLabel_->setWordWrap(true);
  QPalette rulePalette = nameRuleLabel_->palette();
  rulePalette.setColor(QPalette::WindowText, QColor(192, 0, 0));
  nameRuleLabel_->setPalette(rulePalette);
  nameRuleLabel_->hide();

  okButton_ = new QPushButton(QStringLiteral("OK"), this);
  okButton_->setGeometry(width - 220, 440, 96, 30);
  cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancelButton_->setGeometry(width - 112, 440, 96, 30);
  for (QPushButton* b : {okButton_, cancelButton_}) {
    b->setAutoDefault(false);  // Enter belongs to the text boxes' protocol
    b->setDefault(false);
  }

  edits_ = new FieldEditProtocol(this, [this](int index, const QString& text) { return validateBox(index, text); });
  for (QLineEdit* box : boxes_) edits_->addField(box);
  // The name decides whether OK can be pressed.
  edits_->onEditEnded = [this](int index) {
    if (index == 0) updateOk();
  };
  for (int z = 0; z < 5; ++z) connect(zoomChecks_[z], &QCheckBox::toggled, this, [this] { zoomChecked(); });
  for (int s = 0; s < 4; ++s) connect(sceneChecks_[s], &QCheckBox::toggled, this, [this] { sceneChecked(); });
  connect(okButton_, &QPushButton::clicked, this, [this] { confirm(); });
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
  nameControls();
}

void ExemplarOptionsDialog::nameControls() {
  auto name = [](QObject* o, const QString& n) { o->setObjectName(n); };
  name(fileNameLabel_, QStringLiteral("fileNameLabel"));
  name(sizeLabel_, QStringLiteral("sizeLabel"));
  for (int z = 0; z < 5; ++z) name(zoomChecks_[z], QStringLiteral("zoomCheck%1").arg(z));
  const char* scenes[4] = {"dayCheck", "nightCheck", "selfIlluminatedCheck", "nightTimeOnlyCheck"};
  for (int s = 0; s < 4; ++s) name(sceneChecks_[s], QLatin1String(scenes[s]));
  for (int i = 0; i < 10; ++i) name(propertyChecks_[i], QStringLiteral("propertyCheck%1").arg(i));
  name(boxes_[0], QStringLiteral("exemplarNameBox"));
  for (int i = 1; i < 9; ++i) name(boxes_[i], QStringLiteral("valueBox%1").arg(i));
  name(nightPartPanel_, QStringLiteral("nightPartPanel"));
  name(settingsPanel_, QStringLiteral("settingsPanel"));
  name(nightPropLabel_, QStringLiteral("nightPropLabel"));
  name(propCountLabel_, QStringLiteral("propCountLabel"));
  name(frameCountLabel_, QStringLiteral("frameCountLabel"));
  name(maxFramesLabel_, QStringLiteral("maxFramesLabel"));
  name(nameRuleLabel_, QStringLiteral("nameRuleLabel"));
  name(okButton_, QStringLiteral("okButton"));
  name(cancelButton_, QStringLiteral("cancelButton"));
}

void ExemplarOptionsDialog::showDefaults() {
  // No package name when the model's name and IDs make none.
  QString datName;
  if (!makeDatName(document_.set().modelName, document_.set().groupIdText, document_.set().instanceIdText, &datName))
    datName.clear();
  fileNameLabel_->setText(datName);
  setBoxText(0, QStringLiteral("ANP_") + document_.set().modelName + QLatin1Char('_') +
                    document_.set().instanceIdText.left(4));
}

void ExemplarOptionsDialog::initialise() {
  // The only places where the numeric IDs are taken from their texts.
  ids_.instance = idFromText(document_.set().instanceIdText);
  ids_.group = idFromText(document_.set().groupIdText);
  edits_->reset();

  const std::optional<ConfirmedOptions>& confirmed = document_.confirmedOptions();
  if (!confirmed) {
    showDefaults();
    const ModelSize& d = document_.set().modelSize;
    sizeLabel_->setText(QStringLiteral("w") + sizeNumber(d.width) + QStringLiteral(" x h") + sizeNumber(d.height) +
                        QStringLiteral(" x d") + sizeNumber(d.depth));
    sceneChecks_[0]->setChecked(true);
    if (document_.set().nightPresent) sceneChecks_[1]->setChecked(true);
  } else {
    const ExmOptions& options = confirmed->options;
    fileNameLabel_->setText(options.datName);
    sizeLabel_->setText(options.sizeText);
    for (int z = 0; z < 5; ++z) zoomChecks_[z]->setChecked(options.showZoom[z]);
    for (int s = 0; s < 4; ++s) sceneChecks_[s]->setChecked(options.scene[s]);
    for (int i = 0; i < 10; ++i) propertyChecks_[i]->setChecked(options.propertyChecks[i]);
    for (int i = 0; i < 9; ++i) setBoxText(i, options.propertyTexts[i]);
    // The exemplars were made for a name and IDs that have changed since: the
    // file name and the exemplar name follow the model, the rest is kept.
    if (!optionsMadeFor(options, document_.set())) showDefaults();
  }
  if (!document_.set().nightPresent) {
    sceneChecks_[1]->setChecked(false);
    sceneChecks_[1]->setEnabled(false);
  }
  // The boxes may already stand as set, so their handlers need not have run.
  sceneChecked();
}

std::array<bool, 4> ExemplarOptionsDialog::sceneState() const {
  std::array<bool, 4> scene{};
  for (int s = 0; s < 4; ++s) scene[s] = sceneChecks_[s]->isChecked();
  return scene;
}

bool ExemplarOptionsDialog::timeSettingsShown() const { return settingsPanel_->height() > kSettingsPanelShort; }

void ExemplarOptionsDialog::applyPanelHeight() {
  const int h = showsTimeSettings(sceneState()) ? kSettingsPanelFull : kSettingsPanelShort;
  settingsPanel_->resize(settingsPanel_->width(), h);
}

void ExemplarOptionsDialog::updateOk() {
  bool anyZoom = false;
  for (QCheckBox* box : zoomChecks_) anyZoom = anyZoom || box->isChecked();
  const bool anyScene = sceneChecks_[0]->isChecked() || sceneChecks_[1]->isChecked();
  // A name the exemplar cannot hold, or no package name, cannot be built;
  // the window says which rule stands in the way.
  QString rule;
  if (const NameProblem broken = exemplarNameProblem(boxes_[0]->text()); broken != NameProblem::None) {
    rule = QStringLiteral("Exemplar Name: ") + exemplarNameProblemText(broken);
  } else if (fileNameLabel_->text().isEmpty()) {
    QString datName;
    const FrameSet& set = document_.set();
    // The label is empty because no name could be made: only the reason is wanted.
    static_cast<void>(makeDatName(set.modelName, set.groupIdText, set.instanceIdText, &datName, &rule));
    rule = QStringLiteral("File Name: ") + rule;
  }
  nameRuleLabel_->setText(rule);
  nameRuleLabel_->setVisible(!rule.isEmpty());
  okButton_->setEnabled(anyZoom && anyScene && rule.isEmpty());
}

void ExemplarOptionsDialog::zoomChecked() {
  updateOk();
  countFrames();
}

void ExemplarOptionsDialog::sceneChecked() {
  const bool night = sceneChecks_[1]->isChecked();
  nightPartPanel_->setVisible(night);
  nightPropLabel_->setVisible(night);
  // A night prop makes its own lighted side; the day options keep their
  // check marks for when Night is unchecked again.
  sceneChecks_[2]->setEnabled(!night);
  sceneChecks_[3]->setEnabled(!night);
  applyPanelHeight();
  updateOk();
  countFrames();
}

void ExemplarOptionsDialog::countFrames() {
  FrameCapacityInput in;
  for (int z = 0; z < 5; ++z) in.showZoom[z] = zoomChecks_[z]->isChecked();
  in.day = sceneChecks_[0]->isChecked();
  in.night = sceneChecks_[1]->isChecked();
  in.nightPresent = document_.set().nightPresent;
  in.propMaxSize = document_.propMaxSize();
  in.frameCount = document_.set().frameCount;
  in.sizes = viewSizes(document_.set().zooms);
  const FrameCapacity cap = calculateFrameCapacity(in);
  propCountLabel_->setText(cap.propsText);
  frameCountLabel_->setText(cap.framesText);
  maxFramesLabel_->setText(cap.maxFramesText);
  // Once the frame count was too large for a choice, it stays marked until
  // the window closes: the user has seen that the animation needs cutting,
  // and a later choice that happens to fit does not take the warning back.
  // Each opening starts unmarked.
  if (!cap.tooMany) return;
  framesMarked_ = true;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(255, 0, 0));
  frameCountLabel_->setPalette(pal);
}

ExmOptions ExemplarOptionsDialog::chosenOptions() const {
  ExmOptions opt;
  opt.datName = fileNameLabel_->text();
  opt.sizeText = sizeLabel_->text();
  for (int z = 0; z < 5; ++z) opt.showZoom[z] = zoomChecks_[z]->isChecked();
  opt.scene = sceneState();
  for (int i = 0; i < 10; ++i) opt.propertyChecks[i] = propertyChecks_[i]->isChecked();
  for (int i = 0; i < 9; ++i) opt.propertyTexts[i] = boxes_[i]->text();
  return confirmOptions(opt, document_.set(), ids_.group, ids_.instance);
}

void ExemplarOptionsDialog::confirm() {
  // An edit still open is settled first, as leaving the box would.
  edits_->finish();
  if (!okButton_->isEnabled()) return;
  confirmed_ = ConfirmedOptions{chosenOptions(), ids_};
  accept();
}

// ---- Text boxes ---------------------------------------------------------------

void ExemplarOptionsDialog::setBoxText(int index, const QString& text) { edits_->setText(index, text); }

std::optional<QString> ExemplarOptionsDialog::validateBox(int index, const QString& text) {
  if (index == 0) return isValidExemplarName(text) ? std::optional<QString>(text) : std::nullopt;
  const std::optional<int32_t> number = readTypedNumber(text);
  if (number && valueBoxAccepts(index, *number)) return QString::number(*number);
  return std::nullopt;
}

}  // namespace roz
