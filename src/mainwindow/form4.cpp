/*
 * Runs the modal dialog that gathers the exemplar options for a Make DAT run. BuildControls lays
 * out the zoom, scene and property check boxes, the nine text boxes, the counter panel and
 * OK/Cancel, then connects their handlers; Form_Load positions the dialog and Fm4Init fills it
 * either from defaults or from the stored ExmOpt. Changes to the check boxes rerun Update_OK, the
 * panel height and CalcFrame. The text boxes follow an edit protocol (EditSavedText, EditActive,
 * editBox_, shownText_) that validates an edit on Enter or on leaving the box and restores the
 * earlier text on Escape or on invalid input. OK settles any open edit, stores everything through
 * Store_ExmOptions and sets OptionsConfirmed.
 */
#include "mainwindow/form4.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QPushButton>

#include <cmath>
#include <limits>

#include "core/app_state.h"
#include "package/exm_lines.h"
#include "package/exm_options.h"
#include "package/frame_capacity.h"

namespace roz {

// Shared by every Form4; Show_Defaults rebuilds both from the model name and IDs each time it
// runs.
QString Form4::DefaultDatName;
QString Form4::DefaultExmName;

namespace {

// App.Form4Pos is kept in twips; at 15 per pixel, 1500 twips is 100 pixels.
constexpr int kTwipsPerPixel = 15;

// The design state of the value boxes 1-8: text, tool tip, accepted range.
struct ValueBox {
  const char* text;
  const char* tip;
  int32_t min;
  int32_t max;
};
// Indexed like Text1; entry 0's range is never read because Form4_InRange rejects index 0.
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

// Check3[i] gets caption i; indices 1-6 are the time settings that get value boxes beside them.
const char* const kCheck3Captions[10] = {
    "kSC4BuildingModelRotationProperty",
    "Prop Time of Day  - - - - - - -            to            o'clock",
    "Simulator Date Start  - - - - - - -       ,               m,d",
    "Simulator Date Duration - - - -        days",
    "Simulator Date Interval  - - - - - -     days",
    "Prop Random Chance  - - -             %",
    "Animated Prop Play Mode - - - ",
    "Orient To Slope",
    "Requires Power to Appear",
    "Requires power to animate",
};

// A number of the model's size as the size label shows it: general format
// with the user's decimal separator.
QString Size_Number(double value) {
  // A point in the formatted text becomes the locale's separator, so "1.5" shows as "1,5" where
  // the decimal point is a comma.
  QString text = Fmt_General(value);
  text.replace(QLatin1Char('.'), QLocale().decimalPoint());
  return text;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y, int w, int h = 20) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(x, y, w, h);
  return label;
}

QCheckBox* MakeCheck(QWidget* parent, const QString& text, int x, int y, int w) {
  auto* box = new QCheckBox(text, parent);
  box->setGeometry(x, y, w, 22);
  return box;
}

}  // namespace

// Reads the leading number of the text and ignores anything after it: blanks, an optional sign,
// digits, an optional fraction and an optional exponent. For " 12abc" it writes 12; text with no
// digits writes 0 and returns true. It returns false only for a non-finite value or one outside
// int32_t.
bool Form4_BoxNumber(const QString& text, int32_t* number) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  auto isDigit = [&](qsizetype k) { return k < n && text.at(k) >= u'0' && text.at(k) <= u'9'; };
  while (i < n && (text.at(i) == u' ' || text.at(i) == u'\t')) ++i;
  QString part;
  if (i < n && (text.at(i) == u'-' || text.at(i) == u'+')) part += text.at(i++);
  bool anyDigit = false;
  while (isDigit(i)) {
    part += text.at(i++);
    anyDigit = true;
  }
  if (i < n && text.at(i) == u'.') {
    part += text.at(i++);
    while (isDigit(i)) {
      part += text.at(i++);
      anyDigit = true;
    }
  }
  // An exponent counts only after at least one digit and only when digits follow its optional
  // sign; "3e" reads as 3 and "3e+2" as 300.
  if (anyDigit && i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
    qsizetype k = i + 1;
    if (k < n && (text.at(k) == u'-' || text.at(k) == u'+')) ++k;
    if (isDigit(k)) {
      part += QLatin1Char('e');
      part += text.mid(i + 1, k - i - 1);
      while (isDigit(k)) part += text.at(k++);
    }
  }
  double value = 0.0;
  if (anyDigit) {
    bool ok = false;
    value = part.toDouble(&ok);
    // A failed conversion becomes 0, unless the result came back infinite, which the next check
    // then rejects.
    if (!ok && !std::isinf(value)) value = 0.0;
  }
  if (!std::isfinite(value)) return false;
  // 2.5 gives 2 and 3.5 gives 4; 7.4 gives 7.
  const double rounded = std::nearbyint(value);  // halves to even
  if (rounded < std::numeric_limits<int32_t>::min() ||
      rounded > std::numeric_limits<int32_t>::max()) {
    return false;
  }
  *number = static_cast<int32_t>(rounded);
  return true;
}

bool Form4_InRange(int index, int32_t number) {
  // Only the eight value boxes have ranges; the name box (0) and any other index fail.
  if (index < 1 || index > 8) return false;
  return number >= kValueBoxes[index].min && number <= kValueBoxes[index].max;
}

// Form_Load runs Fm4Init, which uses the controls, so they must be built first.
Form4::Form4(QWidget* parent) : QDialog(parent) {
  BuildControls();
  Form_Load();
}

Form4::~Form4() = default;

void Form4::BuildControls() {
  setWindowTitle(QStringLiteral("SC4ROZ - Exemplar Options"));
  setModal(true);
  setFixedSize(660, 480);

  // ---- File name (across the window) ----
  MakeLabel(this, QStringLiteral("File Name :"), 10, 8, 80);
  Label4[0] = MakeLabel(this, QString(), 90, 8, 560);

  // ---- Main settings (left) ----
  MakeLabel(this, QStringLiteral("Main Settings :"), 10, 34, 200);
  MakeLabel(this, QStringLiteral("Show in Zoom :"), 10, 58, 100);
  for (int z = 0; z < 5; ++z) {
    Check1[z] = MakeCheck(this, QString::number(z + 1), 115 + z * 40, 56, 38);
  }
  Check1[0]->setEnabled(false);  // zoom levels 1 and 2 are never offered
  Check1[1]->setEnabled(false);
  // These are set before the handlers are connected at the end, so no handler runs here.
  Check1[2]->setChecked(true);
  Check1[3]->setChecked(true);
  Check1[4]->setChecked(true);

  MakeLabel(this, QStringLiteral("Day and Night :"), 10, 84, 110);
  Check2[0] = MakeCheck(this, QStringLiteral("Day"), 125, 82, 60);
  Check2[1] = MakeCheck(this, QStringLiteral("Night"), 190, 82, 70);
  MakeLabel(this, QStringLiteral("Day part at night :"), 10, 108, 150);
  Check2[2] = MakeCheck(this, QStringLiteral("Self illuminated"), 30, 128, 130);
  Check2[3] = MakeCheck(this, QStringLiteral("Night-time only "), 165, 128, 150);

  Panel[4] = new QFrame(this);
  Panel[4]->setGeometry(10, 154, 310, 24);
  MakeLabel(Panel[4], QStringLiteral("Night part (Lighted side) :"), 0, 2, 170);
  MakeLabel(Panel[4], QStringLiteral("Self illuminated"), 175, 2, 130);

  Label2[2] = MakeLabel(this, QStringLiteral("Prop 1 --- Day Scene"), 10, 182, 150);
  Label2[3] = MakeLabel(this, QStringLiteral("Prop 2 --- Night Scene"), 165, 182, 155);

  MakeLabel(this, QStringLiteral("Exemplar Type :  Prop"), 10, 206, 300);
  MakeLabel(this, QStringLiteral("Exemplar Name :"), 10, 230, 110);
  Text1[0] = new QLineEdit(this);
  Text1[0]->setGeometry(120, 228, 200, 22);
  MakeLabel(this, QStringLiteral("Occupant Size :"), 10, 254, 110);
  Label4[1] = MakeLabel(this, QString(), 120, 254, 200);
  MakeLabel(this, QStringLiteral("Requester Satisfaction : Wealth"), 10, 276, 300);
  MakeLabel(this, QStringLiteral("kSC4BMCP :  0xAA123BF9"), 10, 298, 300);
  MakeLabel(this, QStringLiteral("Prop occupant class ID: 0x2977AA47"), 10, 320, 300);

  // ---- Counter panel ----
  Panel[2] = new QFrame(this);
  Panel[2]->setGeometry(10, 348, 310, 80);
  Panel[2]->setFrameShape(QFrame::Box);
  // The heading's doubled ampersand of the original caption shows as one.
  MakeLabel(Panel[2], QStringLiteral("Prop & Frame counter :"), 6, 4, 200);
  Label3[5] = MakeLabel(Panel[2], QStringLiteral("Props :"), 6, 28, 50);
  Label3[6] = MakeLabel(Panel[2], QString(), 56, 28, 40);
  Label3[7] = MakeLabel(Panel[2], QStringLiteral("Frames :"), 100, 28, 56);
  Label3[8] = MakeLabel(Panel[2], QString(), 156, 28, 64);
  // Without a filled background, the red Window colour that CalcFrame sets would not show.
  Label3[8]->setAutoFillBackground(true);
  Label3[1] = MakeLabel(Panel[2], QStringLiteral("Max. :"), 100, 52, 56);
  Label3[9] = MakeLabel(Panel[2], QString(), 156, 52, 70);
  Label3[0] = MakeLabel(Panel[2], QStringLiteral("ROZ"), 250, 28, 50);

  // ---- Sub settings (right) ----
  MakeLabel(this, QStringLiteral("Sub Settings :"), 330, 34, 200);
  Panel[5] = new QFrame(this);
  // Built at the full height; Apply_PanelHeight, called from Check2_Click in Fm4Init, shrinks it
  // when the time settings do not apply.
  Panel[5]->setGeometry(330, 56, 320, kSettingsPanelFull);
  Panel[5]->setFrameShape(QFrame::Box);
  // Properties 0, 7, 8 and 9 sit in the top rows at y 8, 32, 56 and 80, visible at either panel
  // height.
  const int rowsAbove[4] = {0, 7, 8, 9};
  for (int r = 0; r < 4; ++r) {
    const int i = rowsAbove[r];
    Check3[i] = MakeCheck(Panel[5], QString::fromLatin1(kCheck3Captions[i]), 8, 8 + r * 24, 300);
  }
  Check3[0]->setChecked(true);
  MakeLabel(Panel[5], QStringLiteral("ROZ"), 8, 200, 50);
  // The time settings lie below the short height, so the short panel cuts
  // them off.
  for (int i = 1; i <= 6; ++i) {
    // Row i starts at kSettingsPanelShort + 4 + (i - 1) * 22, so property 1 sits just below the
    // short height.
    Check3[i] = MakeCheck(Panel[5], QString::fromLatin1(kCheck3Captions[i]), 8,
                          kSettingsPanelShort + 4 + (i - 1) * 22, 304);
  }
  // Each value box stands beside the property it belongs to.
  struct Place {
    int box, row, x;
  } places[8] = {{1, 1, 222}, {2, 1, 272}, {3, 2, 222}, {4, 2, 272},
                 {6, 3, 222}, {5, 4, 222}, {7, 5, 222}, {8, 6, 222}};
  for (const Place& p : places) {
    Text1[p.box] = new QLineEdit(QString::fromLatin1(kValueBoxes[p.box].text), Panel[5]);
    Text1[p.box]->setGeometry(p.x, kSettingsPanelShort + 4 + (p.row - 1) * 22, 36, 20);
    Text1[p.box]->setToolTip(QString::fromLatin1(kValueBoxes[p.box].tip));
  }

  Command1[0] = new QPushButton(QStringLiteral("OK"), this);
  Command1[0]->setGeometry(440, 440, 96, 30);
  Command1[1] = new QPushButton(QStringLiteral("Cancel"), this);
  Command1[1]->setGeometry(548, 440, 96, 30);
  for (QPushButton* b : Command1) {
    b->setAutoDefault(false);  // Enter belongs to the text boxes' protocol
    b->setDefault(false);
  }

  // shownText_ starts as each box's design text; Text1_Edited restores from it when an edit begins
  // without a key.
  for (int i = 0; i < 9; ++i) {
    QLineEdit* box = Text1[i];
    shownText_[i] = box->text();
    box->installEventFilter(this);
    box->setAcceptDrops(false);  // a drop would change a box no edit has opened
    connect(box, &QLineEdit::textEdited, this, [this, i](const QString& t) { Text1_Edited(i, t); });
  }
  // Connected after all the initial states are set, so building the controls triggers no handler.
  for (int z = 0; z < 5; ++z) connect(Check1[z], &QCheckBox::toggled, this, [this, z] { Check1_Click(z); });
  for (int s = 0; s < 4; ++s) connect(Check2[s], &QCheckBox::toggled, this, [this, s] { Check2_Click(s); });
  connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
  connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(1); });
}

void Form4::Form_Load() {
  // A stored position of (3000, 1500) twips places the dialog at (200, 100) pixels.
  move(qRound(double(App.Form4Pos.x) / kTwipsPerPixel), qRound(double(App.Form4Pos.y) / kTwipsPerPixel));
  Fm4Init();
}

void Form4::Form_Unload() {
  // The reverse of Form_Load: 200 pixels are stored as 3000 twips.
  App.Form4Pos.y = pos().y() * kTwipsPerPixel;
  App.Form4Pos.x = pos().x() * kTwipsPerPixel;
}

void Form4::done(int result) {
  // Accept and reject both end here, and the flag keeps the position from being saved twice.
  if (!unloaded_) {
    unloaded_ = true;
    Form_Unload();
  }
  QDialog::done(result);
}

void Form4::Show_Defaults() {
  DefaultDatName.clear();
  QString datName;
  // When Make_DatName fails, the name stays empty, so Update_OK disables OK until a valid name
  // exists.
  if (Make_DatName(App.set.modelName, App.set.groupIdText, App.set.instanceIdText, &datName)) {
    DefaultDatName = datName;
  }
  // A model "Tree" with instance text "1234ABCD" gives "ANP_Tree_1234"; shorter instance text is
  // used whole.
  DefaultExmName = QStringLiteral("ANP_") + App.set.modelName + QLatin1Char('_') + App.set.instanceIdText.left(4);
  Label4[0]->setText(DefaultDatName);
  Set_BoxText(0, DefaultExmName);
}

void Form4::Fm4Init() {
  // The only places where the numeric IDs are taken from their texts.
  App.instanceId = IdText_Value(App.set.instanceIdText);
  App.groupId = IdText_Value(App.set.groupIdText);
  EditSavedText.clear();
  EditActive = false;
  editBox_ = -1;

  // Without confirmed options the dialog starts from the defaults: Day on, plus Night when the
  // model has a night part.
  if (!App.AnimState.OptionsConfirmed) {
    Show_Defaults();
    const ModelSize& d = App.set.modelSize;
    Label4[1]->setText(QStringLiteral("w") + Size_Number(d.width) + QStringLiteral(" x h") +
                       Size_Number(d.height) + QStringLiteral(" x d") + Size_Number(d.depth));
    Check2[0]->setChecked(true);
    if (App.set.nightPresent) Check2[1]->setChecked(true);
  } else {
    Label4[0]->setText(ExmOpt.DatName);
    Label4[1]->setText(ExmOpt.SizeText);
    for (int z = 0; z < 5; ++z) Check1[z]->setChecked(ExmOpt.ShowZoom[z] != 0);
    for (int s = 0; s < 4; ++s) Check2[s]->setChecked(ExmOpt.Scene[s] != 0);
    for (int i = 0; i < 10; ++i) Check3[i]->setChecked(ExmOpt.PropCheck[i] != 0);
    for (int i = 0; i < 9; ++i) Set_BoxText(i, ExmOpt.PropText[i]);
    // The lines were made for a name and IDs that have changed since: the
    // file name and the exemplar name follow the model, the rest is kept.
    if (!ExmOpt_MatchesModel()) Show_Defaults();
  }
  // Applied after either branch, so a stored Night choice cannot stay on for a model with no night
  // part.
  if (!App.set.nightPresent) {
    Check2[1]->setChecked(false);
    Check2[1]->setEnabled(false);
  }
  // The boxes may already stand as set, so their handlers need not have run.
  Check2_Click(1);
}

std::array<int32_t, 4> Form4::SceneState() const {
  std::array<int32_t, 4> scene{};
  for (int s = 0; s < 4; ++s) scene[s] = Check2[s]->isChecked() ? 1 : 0;
  return scene;
}

// The shown state is read back from the panel height that Apply_PanelHeight set.
bool Form4::TimeSettingsShown() const { return Panel[5]->height() > kSettingsPanelShort; }

void Form4::Apply_PanelHeight() {
  const int h = Exm_TimeSettingsShown(SceneState()) ? kSettingsPanelFull : kSettingsPanelShort;
  Panel[5]->resize(Panel[5]->width(), h);
}

void Form4::Update_OK() {
  bool anyZoom = false;
  for (QCheckBox* box : Check1) anyZoom = anyZoom || box->isChecked();
  const bool anyScene = Check2[0]->isChecked() || Check2[1]->isChecked();
  // A name the exemplar cannot hold, or no package name, cannot be built.
  const bool namesOk = Exm_NameValid(Text1[0]->text()) && !Label4[0]->text().isEmpty();
  // OK needs at least one zoom, Day or Night, a valid exemplar name and a non-empty file name.
  Command1[0]->setEnabled(anyZoom && anyScene && namesOk);
}

void Form4::Check1_Click(int) {
  Update_OK();
  CalcFrame();
}

void Form4::Check2_Click(int) {
  const bool night = Check2[1]->isChecked();
  Panel[4]->setVisible(night);
  Label2[3]->setVisible(night);
  // A night prop makes its own lighted side; the day options keep their
  // check marks for when Night is unchecked again.
  Check2[2]->setEnabled(!night);
  Check2[3]->setEnabled(!night);
  // The height depends on all four scene boxes, so it is recomputed on every scene change.
  Apply_PanelHeight();
  Update_OK();
  CalcFrame();
}

void Form4::CalcFrame() {
  FrameCapacityInput in;
  for (int z = 0; z < 5; ++z) in.ShowZoom[z] = Check1[z]->isChecked();
  in.Day = Check2[0]->isChecked();
  in.Night = Check2[1]->isChecked();
  in.NightPresent = App.set.nightPresent;
  in.PropMaxSize = App.PropMaxSize;
  in.frameCount = App.set.frameCount;
  in.Sizes = View_Sizes(App.set.zooms);
  const FrameCapacity cap = Calc_FrameCapacity(in);
  Label3[6]->setText(cap.PropsText);
  Label3[8]->setText(cap.FramesText);
  Label3[9]->setText(cap.MaxFramesText);
  // The mark follows the numbers shown: a choice that makes the frames fit
  // again takes it away.
  framesMarked_ = cap.TooMany;
  // Starting from the dialog's own palette means a count that fits again loses the red background.
  QPalette pal = palette();
  if (cap.TooMany) pal.setColor(QPalette::Window, QColor(255, 0, 0));
  Label3[8]->setPalette(pal);
}

void Form4::Set_Exempler() {
  ExmOptions opt;
  opt.DatName = Label4[0]->text();
  opt.SizeText = Label4[1]->text();
  for (int z = 0; z < 5; ++z) opt.ShowZoom[z] = Check1[z]->isChecked() ? 1 : 0;
  opt.Scene = SceneState();
  for (int i = 0; i < 10; ++i) opt.PropCheck[i] = Check3[i]->isChecked() ? 1 : 0;
  // The raw box texts are stored; Command1_Click has already settled any open edit, so each text
  // has passed Validate_Box or been restored.
  for (int i = 0; i < 9; ++i) opt.PropText[i] = Text1[i]->text();
  Store_ExmOptions(opt);
}

void Form4::Command1_Click(int index) {
  if (index == 0) {
    // An edit still open is settled first, as leaving the box would.
    Finish_Edit();
    // Finish_Edit can restore an invalid name and rerun Update_OK, so the enabled state is read
    // only after it.
    if (!Command1[0]->isEnabled()) return;
    Set_Exempler();
    App.AnimState.OptionsConfirmed = true;
    // accept() goes through done(), which saves the position.
    accept();
  } else {
    reject();
  }
}

// ---- Text-box edit protocol -------------------------------------------------

void Form4::Set_BoxText(int index, const QString& text) {
  Text1[index]->setText(text);
  shownText_[index] = text;
}

void Form4::Text1_KeyDown(int index) {
  // While an edit is open with a non-empty saved text, further keys record nothing; otherwise an
  // edit open in another box is settled first, and this box's current text becomes the text to
  // restore.
  if (!EditSavedText.isEmpty()) return;
  if (EditActive && editBox_ != index && editBox_ >= 0) Text1_LostFocus(editBox_);
  EditSavedText = Text1[index]->text();
  EditActive = true;
  editBox_ = index;
}

bool Form4::Text1_KeyPress(int index, int keyAscii) {
  Text1_KeyDown(index);
  // Enter validates the box at once and is consumed, so neither the line edit nor the dialog acts
  // on it.
  if (keyAscii == 13) {
    Text1_LostFocus(index);
    return true;
  }
  if (keyAscii == 27) {
    Set_BoxText(index, EditSavedText);
    EditSavedText.clear();
    EditActive = false;
    editBox_ = -1;
    // Only the name affects the OK state; the value boxes do not.
    if (index == 0) Update_OK();
    return true;
  }
  // Other keys reach the line edit; the edit has been opened before the key changes the text.
  return false;
}

void Form4::Text1_LostFocus(int index) {
  // Only the box holding the open edit is settled; a focus loss from any other box does nothing.
  if (!EditActive || index != editBox_) return;
  Validate_Box(index);
  EditSavedText.clear();
  EditActive = false;
  editBox_ = -1;
}

void Form4::Validate_Box(int index) {
  const QString text = Text1[index]->text();
  if (index == 0) {
    if (Exm_NameValid(text)) {
      shownText_[0] = text;
    } else {
      // An invalid name goes back to the text from before the edit.
      Set_BoxText(0, EditSavedText);
    }
    Update_OK();
    return;
  }
  int32_t number = 0;
  // " 7.5" in box 3 becomes "8"; "13" in the month box fails the range and the earlier text
  // returns.
  if (Form4_BoxNumber(text, &number) && Form4_InRange(index, number)) {
    Set_BoxText(index, QString::number(number));
  } else {
    Set_BoxText(index, EditSavedText);
  }
}

// A change made without a key (the mouse's paste or undo) opens an edit too,
// remembering the text from before it, so it is validated like a typed one.
void Form4::Text1_Edited(int index, const QString& text) {
  // A typed key has already opened the edit in the event filter, so this branch runs only for
  // changes that came without a key.
  if (!EditActive || editBox_ != index) {
    if (EditActive && editBox_ >= 0) Text1_LostFocus(editBox_);
    EditSavedText = shownText_[index];
    EditActive = true;
    editBox_ = index;
  }
  // Tracks the latest text so a later edit started without a key can restore it.
  shownText_[index] = text;
}

void Form4::Finish_Edit() {
  if (EditActive && editBox_ >= 0) Text1_LostFocus(editBox_);
}

bool Form4::eventFilter(QObject* watched, QEvent* event) {
  int index = -1;
  for (int i = 0; i < 9; ++i) {
    if (watched == Text1[i]) index = i;
  }
  // Events of widgets other than the nine boxes pass on untouched.
  if (index < 0) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    int ascii = 0;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) ascii = 13;
    if (key->key() == Qt::Key_Escape) ascii = 27;
    // Enter maps to 13, Escape to 27 and every other key to 0, which only opens the edit.
    return Text1_KeyPress(index, ascii);
  }
  if (event->type() == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Another window or a pop-up menu taking the focus does not leave the box.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      // Focus moving to another control inside the dialog settles the edit as if the box were
      // left.
      Text1_LostFocus(index);
    }
  }
  return QDialog::eventFilter(watched, event);
}

void Show_Form4(QWidget* parent) {
  // The dialog lives on the stack; exec() returns once it is closed, after done() has saved its
  // position.
  Form4 form(parent);
  form.exec();
}

}  // namespace roz
