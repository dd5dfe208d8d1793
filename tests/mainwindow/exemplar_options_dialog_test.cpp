/*
 * Tests the Exemplar Options dialog against a document holding one model's frame set: the defaults
 * taken from the set, the night-picture and night-time-only switches, the conditions for OK, and
 * the way each text box accepts or refuses what was typed. They also cover the options and
 * per-slot exemplar records stored at OK, Cancel and the close box, reopening, the name-rule line,
 * the frame counter, the layout of the time settings, the window position and the modal run. Every
 * dialog but the modal one is made by Open, which commits the dialog's answer into the document
 * when it finishes, as the main window does. Confirmed then reads back what OK stored, and
 * exemplar properties are compared as encoded bytes against one-line exemplar texts.
 */
#include "mainwindow/dialogs/exemplar_options_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <utility>
#include <vector>

#include "mainwindow/dialogs/modal_runner.h"
#include "package/exm_options.h"
#include "package/slot_exemplars.h"
#include "typing.h"
#include "window_controls.h"

namespace roz {

namespace {

// The bytes of one property, and of the property a line of the exemplar text
// form describes.
QByteArray PropBytes(const ExmProp& p) {
  // The property is wrapped in a record of its own and encoded; a failed encode fails the test but
  // still returns whatever was written.
  QByteArray out;
  EXPECT_TRUE(encodeExemplarRecord(exmRecord({p}), &out));
  return out;
}
QByteArray LineBytes(const QString& line) {
  // One line of exemplar text encoded on its own; the tests expect exactly the same bytes as the
  // matching property from PropBytes.
  QByteArray out;
  EXPECT_TRUE(encodeExemplar({line}, &out));
  return out;
}

class ExemplarOptionsDialogTest : public ::testing::Test {
 protected:
  // The IDs are hexadecimal text without a prefix; the dialog parses them when it opens.
  void SetUp() override {
    document.editSet().modelName = QStringLiteral("Fountain");
    document.editSet().groupIdText = QStringLiteral("6A3F1B2C");
    document.editSet().instanceIdText = QStringLiteral("5D2E0000");
    document.editSet().modelSize = {16.0, 8.5, 12.25};
    document.editSet().frameCount = 10;
    // Five zoom levels, one for each zoom check box.
    document.editSet().zooms.resize(5);
    for (ZoomLevel& z : document.editSet().zooms) {
      // Every view's box spans 0 to 99, that is 100 pixels each way.
      for (View& v : z.views) v.boundingBox = PixelBox{0, 0, 99, 99};
    }
  }

  // The window on the document; where it closes and what its OK confirmed
  // go into the document as the main window commits them.
  std::unique_ptr<ExemplarOptionsDialog> Open() {
    // The commit runs on finished, which OK, Cancel, reject and the close box all emit. The Cancel
    // tests show it leaves earlier options in place when the answer is a rejection.
    auto dialog = std::make_unique<ExemplarOptionsDialog>(document);
    QObject::connect(dialog.get(), &QDialog::finished, dialog.get(),
                     [this, d = dialog.get()] { commitOptionsAnswer(document, *d); });
    return dialog;
  }
  // The options the document holds confirmed.
  const ExmOptions& Confirmed() const { return document.confirmedOptions()->options; }

  // The document the window is opened on, as the main window's.
  Document document;
};

QCheckBox* zoomCheck(QObject& w, int z) { return test::child<QCheckBox>(w, QStringLiteral("zoomCheck%1").arg(z)); }
QCheckBox* sceneCheck(QObject& w, int s) {
  // Scene index 0 is Day, 1 Night, 2 Self-illuminated and 3 Night-time only; the tests use these
  // numbers.
  const char* names[4] = {"dayCheck", "nightCheck", "selfIlluminatedCheck", "nightTimeOnlyCheck"};
  return test::child<QCheckBox>(w, QLatin1String(names[s]));
}
QCheckBox* propertyCheck(QObject& w, int i) {
  return test::child<QCheckBox>(w, QStringLiteral("propertyCheck%1").arg(i));
}
// Box 0 is the exemplar name, 1-8 the value boxes.
QLineEdit* textBox(QObject& w, int i) {
  // Box 0 goes by its own object name; boxes 1 to 8 follow the valueBox pattern.
  return test::child<QLineEdit>(w, i == 0 ? QStringLiteral("exemplarNameBox") : QStringLiteral("valueBox%1").arg(i));
}

// The size label is formatted in the current locale, so the expected text swaps its points for the
// locale's decimal point.
QString Dec(const char* text) {
  QString s = QLatin1String(text);
  s.replace(QLatin1Char('.'), QLocale().decimalPoint());
  return s;
}

using test::key;
using test::Leave;
using test::Type;

// The three ways an edit can end: the Return key, the Escape key, or the focus leaving the box.
enum class End { Enter, Esc, Leave };

void Finish(QLineEdit* box, End end) {
  if (end == End::Enter) key(box, Qt::Key_Return);
  if (end == End::Esc) key(box, Qt::Key_Escape);
  if (end == End::Leave) Leave(box);
}

// The default exemplar name is ANP_, the model name and the first four hex digits of the instance:
// 5D2E0000 gives ANP_Fountain_5D2E. Zoom levels 1 and 2 start unchecked and disabled, and only the
// first property is checked.
TEST_F(ExemplarOptionsDialogTest, DefaultsWithoutNightPictures) {
  auto f = Open();
  EXPECT_EQ(f->windowTitle(), QStringLiteral("SC4ROZ - Exemplar Options"));
  EXPECT_EQ(test::child<QLabel>(*f, QStringLiteral("fileNameLabel"))->text(),
            QStringLiteral("Fountain-0x6A3F1B2C-0x5D2E0000.Dat"));
  EXPECT_EQ(test::child<QLabel>(*f, QStringLiteral("sizeLabel"))->text(), Dec("w16 x h8.5 x d12.25"));
  EXPECT_EQ(textBox(*f, 0)->text(), QStringLiteral("ANP_Fountain_5D2E"));
  const bool zoomChecked[5] = {false, false, true, true, true};
  const bool zoomEnabled[5] = {false, false, true, true, true};
  for (int z = 0; z < 5; ++z) {
    EXPECT_EQ(zoomCheck(*f, z)->text(), QString::number(z + 1));
    EXPECT_EQ(zoomCheck(*f, z)->isChecked(), zoomChecked[z]) << z;
    EXPECT_EQ(zoomCheck(*f, z)->isEnabled(), zoomEnabled[z]) << z;
  }
  EXPECT_TRUE(sceneCheck(*f, 0)->isChecked());
  EXPECT_FALSE(sceneCheck(*f, 1)->isChecked());
  EXPECT_FALSE(sceneCheck(*f, 1)->isEnabled());
  EXPECT_TRUE(sceneCheck(*f, 2)->isEnabled());
  EXPECT_TRUE(sceneCheck(*f, 3)->isEnabled());
  EXPECT_EQ(sceneCheck(*f, 3)->text(), QStringLiteral("Night-time only "));
  EXPECT_TRUE(test::child<QFrame>(*f, QStringLiteral("nightPartPanel"))->isHidden());
  EXPECT_TRUE(test::child<QLabel>(*f, QStringLiteral("nightPropLabel"))->isHidden());
  EXPECT_TRUE(f->timeSettingsShown());
  // The settings panel has its full height while the time settings are shown.
  EXPECT_EQ(test::child<QFrame>(*f, QStringLiteral("settingsPanel"))->height(), kSettingsPanelFull);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(propertyCheck(*f, i)->isChecked(), i == 0) << i;
  EXPECT_EQ(propertyCheck(*f, 1)->text(), QStringLiteral("Prop Time of Day  - - - - - - -"));
  EXPECT_EQ(test::child<QLabel>(*f, QStringLiteral("valueUnit1"))->text(), QStringLiteral("to"));
  EXPECT_EQ(test::child<QLabel>(*f, QStringLiteral("valueUnit2"))->text(), QStringLiteral("o'clock"));
  // Each value box's default together with its tooltip, which gives the range that box accepts.
  const char* texts[9] = {"ANP_Fountain_5D2E", "0", "24", "1", "1", "0", "365", "100", "1"};
  const char* tips[9] = {"",
                         "Hour(0-24)",
                         "Hour(0-24)",
                         "Month(1-12)",
                         "Day(1-31)",
                         "Days(0-365)",
                         "Days(0-365)",
                         "%(0-100)",
                         "1:Looped,  2:PingPong,  3:OneShot "};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(textBox(*f, i)->text(), QLatin1String(texts[i])) << i;
    EXPECT_EQ(textBox(*f, i)->toolTip(), QLatin1String(tips[i])) << i;
  }
  EXPECT_EQ(test::child<QPushButton>(*f, QStringLiteral("okButton"))->text(), QStringLiteral("OK"));
  EXPECT_EQ(test::child<QPushButton>(*f, QStringLiteral("cancelButton"))->text(), QStringLiteral("Cancel"));
  EXPECT_TRUE(test::child<QPushButton>(*f, QStringLiteral("okButton"))->isEnabled());
  EXPECT_EQ(test::child<QLabel>(*f, QStringLiteral("propCountLabel"))->text(), QStringLiteral("1"));
  EXPECT_EQ(test::child<QLabel>(*f, QStringLiteral("frameCountLabel"))->text(), QStringLiteral("10"));
  // Ten frames fit the default choice, so the frame counter starts unmarked.
  EXPECT_FALSE(f->framesMarked());
  // The numeric IDs are taken at the opening.
  EXPECT_EQ(f->modelIds(), (ModelIds{0x6A3F1B2Cu, 0x5D2E0000u}));
}

// With night pictures, Night starts checked and enabled, which hides the time settings and
// disables both day-only scene options.
TEST_F(ExemplarOptionsDialogTest, FirstOpeningWithNightPictures) {
  document.editSet().nightPresent = true;
  // An ID with the top bit set must still parse as an unsigned 32-bit value.
  document.editSet().groupIdText = QStringLiteral("8A3F1B2C");  // top bit set
  auto f = Open();
  EXPECT_TRUE(sceneCheck(*f, 0)->isChecked());
  EXPECT_TRUE(sceneCheck(*f, 1)->isChecked());
  EXPECT_TRUE(sceneCheck(*f, 1)->isEnabled());
  EXPECT_FALSE(test::child<QFrame>(*f, QStringLiteral("nightPartPanel"))->isHidden());
  EXPECT_FALSE(test::child<QLabel>(*f, QStringLiteral("nightPropLabel"))->isHidden());
  EXPECT_FALSE(sceneCheck(*f, 2)->isEnabled());
  EXPECT_FALSE(sceneCheck(*f, 3)->isEnabled());
  EXPECT_FALSE(f->timeSettingsShown());
  // With the time settings hidden the panel shrinks to its short height.
  EXPECT_EQ(test::child<QFrame>(*f, QStringLiteral("settingsPanel"))->height(), kSettingsPanelShort);
  EXPECT_EQ(test::child<QLabel>(*f, QStringLiteral("propCountLabel"))->text(), QStringLiteral("2"));
  EXPECT_EQ(f->modelIds().group, 0x8A3F1B2Cu);

  // Unchecking Night shows the time settings and the day options again.
  sceneCheck(*f, 1)->setChecked(false);
  // Unchecking Night undoes all of it: the time settings come back, the night panel hides,
  // Night-time only is enabled again and the count drops from 2 to 1.
  EXPECT_TRUE(f->timeSettingsShown());
  EXPECT_TRUE(test::child<QFrame>(*f, QStringLiteral("nightPartPanel"))->isHidden());
  EXPECT_TRUE(sceneCheck(*f, 3)->isEnabled());
  EXPECT_EQ(test::child<QLabel>(*f, QStringLiteral("propCountLabel"))->text(), QStringLiteral("1"));
}

// Night-time only hides the time settings as Night does, and unchecking it shows them again.
TEST_F(ExemplarOptionsDialogTest, NightTimeOnlyHidesTheTimeSettings) {
  auto f = Open();
  sceneCheck(*f, 3)->setChecked(true);
  EXPECT_FALSE(f->timeSettingsShown());
  sceneCheck(*f, 3)->setChecked(false);
  EXPECT_TRUE(f->timeSettingsShown());
}

// OK needs at least one checked zoom level and at least one of Day and Night. With levels 3 to 5
// unchecked, toggling Day alone does not enable it; checking level 4 does, and either scene keeps
// it enabled.
TEST_F(ExemplarOptionsDialogTest, OkNeedsAZoomLevelAndAScene) {
  document.editSet().nightPresent = true;
  auto f = Open();
  for (int z = 2; z < 5; ++z) zoomCheck(*f, z)->setChecked(false);
  EXPECT_FALSE(test::child<QPushButton>(*f, QStringLiteral("okButton"))->isEnabled());
  sceneCheck(*f, 0)->setChecked(false);
  sceneCheck(*f, 0)->setChecked(true);
  EXPECT_FALSE(test::child<QPushButton>(*f, QStringLiteral("okButton"))->isEnabled());
  zoomCheck(*f, 3)->setChecked(true);
  EXPECT_TRUE(test::child<QPushButton>(*f, QStringLiteral("okButton"))->isEnabled());
  sceneCheck(*f, 0)->setChecked(false);
  EXPECT_TRUE(test::child<QPushButton>(*f, QStringLiteral("okButton"))->isEnabled());  // Night still checked
  sceneCheck(*f, 1)->setChecked(false);
  EXPECT_FALSE(test::child<QPushButton>(*f, QStringLiteral("okButton"))->isEnabled());
  // With neither Day nor Night checked the count shows 0.
  EXPECT_EQ(test::child<QLabel>(*f, QStringLiteral("propCountLabel"))->text(), QStringLiteral("0"));
  // A disabled OK stores nothing.
  f->confirm();
  EXPECT_FALSE(document.confirmedOptions().has_value());
  EXPECT_FALSE(f->confirmedOptions().has_value());
}

// Each case opens a new dialog, so a refused entry falls back to that box's default. The rows show
// the rules: out of range, empty or non-numeric input is refused; 3.6 shows as 4, while 2.5 shows
// as 2 and 3.5 as 4, each half going to the even neighbour. "12x" shows as 12, "1e2" as 100, and "
// 42" as 42. Escape restores the text from before the edit. The name box refuses a comma, blanks
// only, '?' and non-Latin-1 text, but keeps é.
TEST_F(ExemplarOptionsDialogTest, EditProtocolPerBox) {
  struct Case {
    int box;
    const char* typed;
    End end;
    const char* shown;
  };
  const Case cases[] = {
      {1, "25", End::Enter, "0"},
      {1, "24", End::Enter, "24"},
      {2, "25", End::Leave, "24"},
      {2, "20", End::Leave, "20"},
      {1, "3.6", End::Enter, "4"},
      {1, "007", End::Enter, "7"},
      {1, "2.5", End::Enter, "2"},
      {1, "3.5", End::Enter, "4"},
      {1, "abc", End::Enter, "0"},
      {1, "", End::Enter, "0"},
      {1, "12", End::Esc, "0"},
      {2, "-1", End::Enter, "24"},
      {3, "12", End::Enter, "12"},
      {3, "13", End::Enter, "1"},
      {3, "0", End::Enter, "1"},
      {3, "abc", End::Enter, "1"},
      {4, "13", End::Enter, "13"},
      {4, "31", End::Enter, "31"},
      {4, "32", End::Enter, "1"},
      {4, "0", End::Leave, "1"},
      {5, "365", End::Enter, "365"},
      {5, "366", End::Enter, "0"},
      {6, "0", End::Enter, "0"},
      {6, "12x", End::Enter, "12"},
      {7, "101", End::Enter, "100"},
      {7, "0", End::Enter, "0"},
      {8, "0", End::Enter, "0"},
      {8, "3", End::Enter, "3"},
      {8, "4", End::Enter, "1"},
      {7, "99999999999", End::Enter, "100"},
      {6, "1e2", End::Enter, "100"},
      {6, " 42", End::Enter, "42"},
      {5, "7", End::Esc, "0"},
      {0, "My_Prop_01", End::Enter, "My_Prop_01"},
      {0, "a,b", End::Enter, "ANP_Fountain_5D2E"},
      {0, "   ", End::Leave, "ANP_Fountain_5D2E"},
      {0, "Caf\u00E9", End::Enter, "Caf\u00E9"},
      {0, "\u65E5\u672C", End::Enter, "ANP_Fountain_5D2E"},
      {0, "Bad?", End::Leave, "ANP_Fountain_5D2E"},
      {0, "New", End::Esc, "ANP_Fountain_5D2E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.box) + " \"" + c.typed + "\"");
    auto f = Open();
    QLineEdit* box = textBox(*f, c.box);
    Type(box, QString::fromUtf8(c.typed));
    // Typing opens the edit; ending it closes the edit and clears the text saved when it opened.
    EXPECT_TRUE(f->editOpen());
    Finish(box, c.end);
    EXPECT_EQ(box->text(), QString::fromUtf8(c.shown));
    EXPECT_FALSE(f->editOpen());
    EXPECT_TRUE(f->savedEditText().isEmpty());
  }
}

// A name of exactly kExmNameMax characters is kept; one character more is refused and the default
// comes back.
TEST_F(ExemplarOptionsDialogTest, NameLengthLimit) {
  struct Case {
    int length;
    bool kept;
  } cases[] = {{kExmNameMax, true}, {kExmNameMax + 1, false}};
  for (const Case& c : cases) {
    auto f = Open();
    const QString name(c.length, QLatin1Char('n'));
    Type(textBox(*f, 0), name);
    key(textBox(*f, 0), Qt::Key_Return);
    EXPECT_EQ(textBox(*f, 0)->text(), c.kept ? name : QStringLiteral("ANP_Fountain_5D2E")) << c.length;
  }
}

// Return and Escape are used up by the box's edit, so neither reaches the dialog to accept or
// reject it. Escape after typing 6 brings back the 5 that Return had confirmed.
TEST_F(ExemplarOptionsDialogTest, KeysOfTheProtocolAreSwallowed) {
  auto f = Open();
  bool accepted = false, rejected = false;
  QObject::connect(f.get(), &QDialog::accepted, [&] { accepted = true; });
  QObject::connect(f.get(), &QDialog::rejected, [&] { rejected = true; });
  Type(textBox(*f, 1), QStringLiteral("5"));
  key(textBox(*f, 1), Qt::Key_Return);
  Type(textBox(*f, 1), QStringLiteral("6"));
  key(textBox(*f, 1), Qt::Key_Escape);
  EXPECT_FALSE(accepted);
  EXPECT_FALSE(rejected);
  EXPECT_EQ(textBox(*f, 1)->text(), QStringLiteral("5"));
}

// Leaving an untouched box does nothing. A focus loss to another window leaves the edit open with
// 44, and only the later leave refuses it and restores 1.
TEST_F(ExemplarOptionsDialogTest, LeavingABoxWithoutTypingChangesNothing) {
  auto f = Open();
  Leave(textBox(*f, 3));
  EXPECT_EQ(textBox(*f, 3)->text(), QStringLiteral("1"));
  EXPECT_FALSE(f->editOpen());
  // Another window taking the focus leaves the edit open.
  Type(textBox(*f, 3), QStringLiteral("44"));
  QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(textBox(*f, 3), &away);
  EXPECT_TRUE(f->editOpen());
  EXPECT_EQ(textBox(*f, 3)->text(), QStringLiteral("44"));
  Leave(textBox(*f, 3));
  EXPECT_EQ(textBox(*f, 3)->text(), QStringLiteral("1"));
}

// A change without a key (the mouse's paste) is validated as a typed one.
TEST_F(ExemplarOptionsDialogTest, PastedTextIsValidatedToo) {
  // insert changes the text without a key event, as a mouse paste does; it still opens an edit,
  // and the leave refuses 99 as a month.
  auto f = Open();
  textBox(*f, 3)->selectAll();
  textBox(*f, 3)->insert(QStringLiteral("99"));
  EXPECT_TRUE(f->editOpen());
  Leave(textBox(*f, 3));
  EXPECT_EQ(textBox(*f, 3)->text(), QStringLiteral("1"));

  textBox(*f, 0)->selectAll();
  textBox(*f, 0)->insert(QStringLiteral("a,b"));
  Leave(textBox(*f, 0));
  EXPECT_EQ(textBox(*f, 0)->text(), QStringLiteral("ANP_Fountain_5D2E"));
}

// Box 2 is still being edited when OK is clicked, so OK validates that edit first and refuses 30
// as an hour, which keeps 24. The stored options carry the zoom, scene and property checks, the
// box texts, and the model name and IDs that optionsMadeFor compares with the set.
TEST_F(ExemplarOptionsDialogTest, OkStoresTheRecordAndTheLines) {
  auto f = Open();
  zoomCheck(*f, 4)->setChecked(false);
  propertyCheck(*f, 7)->setChecked(true);
  propertyCheck(*f, 1)->setChecked(true);
  Type(textBox(*f, 1), QStringLiteral("6"));
  key(textBox(*f, 1), Qt::Key_Return);
  Type(textBox(*f, 0), QStringLiteral("MyProp"));
  key(textBox(*f, 0), Qt::Key_Return);
  Type(textBox(*f, 2), QStringLiteral("30"));  // an edit still open at OK
  test::child<QPushButton>(*f, QStringLiteral("okButton"))->click();

  EXPECT_EQ(f->result(), QDialog::Accepted);
  EXPECT_TRUE(document.confirmedOptions().has_value());
  EXPECT_EQ(Confirmed().datName, QStringLiteral("Fountain-0x6A3F1B2C-0x5D2E0000.Dat"));
  EXPECT_EQ(Confirmed().sizeText, Dec("w16 x h8.5 x d12.25"));
  EXPECT_EQ(Confirmed().dxtFlags, 0xB0u);
  EXPECT_EQ(Confirmed().showZoom, (std::array<bool, 5>{0, 0, 1, 1, 0}));
  EXPECT_EQ(Confirmed().scene, (std::array<bool, 4>{1, 0, 0, 0}));
  EXPECT_EQ(Confirmed().propertyChecks, (std::array<bool, 10>{1, 1, 0, 0, 0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(Confirmed().propertyTexts[0], QStringLiteral("MyProp"));
  EXPECT_EQ(Confirmed().propertyTexts[1], QStringLiteral("6"));
  EXPECT_EQ(Confirmed().propertyTexts[2], QStringLiteral("24"));  // 30 was refused at OK
  EXPECT_EQ(Confirmed().modelName, QStringLiteral("Fountain"));
  EXPECT_EQ(Confirmed().groupIdText, QStringLiteral("6A3F1B2C"));
  EXPECT_EQ(Confirmed().instanceIdText, QStringLiteral("5D2E0000"));
  EXPECT_TRUE(optionsMadeFor(Confirmed(), document.set()));

  // The typed name is the one in the exemplars of every slot.
  for (int k = 0; k < 4; ++k) {
    const SlotExemplars& s = Confirmed().slotExemplars[k];
    const QString letter(QChar(u'A' + k));
    EXPECT_EQ(s.letter, letter);
    EXPECT_EQ(PropBytes(s.day.props[1]),
              LineBytes(QStringLiteral("0x00000020:{Exemplar Name}=String:0:{MyProp_Day_") + letter + "}"));
    EXPECT_EQ(PropBytes(s.night.props[1]),
              LineBytes(QStringLiteral("0x00000020:{Exemplar Name}=String:0:{MyProp_Night_") + letter + "}"));
  }
  const SlotExemplars& a = Confirmed().slotExemplars[0];
  // Slot A's day record here has 11 properties, the key being the last one.
  ASSERT_EQ(a.day.props.size(), 11);  // 7, rotation, time of day, slope, key
  EXPECT_EQ(PropBytes(a.day.props[2]), LineBytes(QStringLiteral("0x0abfc024:{AppearanceZoomsFlag}=Uint32:0:{&HC}")));
  EXPECT_EQ(PropBytes(a.day.props[8]), LineBytes(QStringLiteral("0x4A149631:{Prop Time of Day}=Float32:2:{6.0,24.0}")));
  // The day key: group, the slot's instance, one record.
  EXPECT_EQ(a.day.props[10].Uint32.mid(6, 3), (QVector<uint32_t>{0x6A3F1B2C, 0x5D2E0000, 1}));
  // The night key of slot D ends with the group and its night instance.
  const ExmProp& nightKeyD = Confirmed().slotExemplars[3].night.props[10];
  // Slot D's night key ends with the group and an instance that differs from the model's own.
  EXPECT_EQ(nightKeyD.Uint32.mid(14), (QVector<uint32_t>{0x6A3F1B2C, 0x5D2EA000}));
}

// Cancel and the close box both leave the document's earlier options untouched, even options made
// for another model, and the dialog itself holds none.
TEST_F(ExemplarOptionsDialogTest, CancelAndCloseBoxLeaveEverythingAsItWas) {
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way == 0 ? "Cancel" : "close box");
    // Options confirmed before (here made for another model) stay as they
    // were.
    ConfirmedOptions old;
    old.options.datName = QStringLiteral("Old.Dat");
    old.options.propertyTexts[0] = QStringLiteral("Old");
    old.options.slotExemplars[1].day = exmRecord({exmText(0x20, QStringLiteral("old"))});
    old.ids = {1, 2};
    document.confirm(old);

    auto f = Open();
    zoomCheck(*f, 2)->setChecked(false);
    Type(textBox(*f, 0), QStringLiteral("New"));
    key(textBox(*f, 0), Qt::Key_Return);
    if (way == 0) {
      test::child<QPushButton>(*f, QStringLiteral("cancelButton"))->click();
    } else {
      // The dialog is shown first, so the close goes through a visible window's close path.
      f->show();
      f->close();
    }
    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_FALSE(f->confirmedOptions().has_value());
    ASSERT_TRUE(document.confirmedOptions().has_value());
    EXPECT_EQ(document.confirmedOptions()->ids, (ModelIds{1, 2}));
    EXPECT_EQ(Confirmed().datName, QStringLiteral("Old.Dat"));
    EXPECT_EQ(Confirmed().propertyTexts[0], QStringLiteral("Old"));
    EXPECT_EQ(Confirmed().showZoom, (std::array<bool, 5>{}));
    ASSERT_EQ(Confirmed().slotExemplars[1].day.props.size(), 1);
    EXPECT_EQ(Confirmed().slotExemplars[1].day.props[0].Str, QByteArray("old"));
  }
}

// The first dialog is confirmed and destroyed at the end of the block; the second must bring back
// every check and text it stored.
TEST_F(ExemplarOptionsDialogTest, ReopeningRestoresTheControls) {
  document.editSet().nightPresent = true;
  {
    auto f = Open();
    sceneCheck(*f, 1)->setChecked(false);
    sceneCheck(*f, 2)->setChecked(true);
    zoomCheck(*f, 2)->setChecked(false);
    propertyCheck(*f, 0)->setChecked(false);
    propertyCheck(*f, 5)->setChecked(true);
    propertyCheck(*f, 9)->setChecked(true);
    Type(textBox(*f, 7), QStringLiteral("40"));
    key(textBox(*f, 7), Qt::Key_Return);
    Type(textBox(*f, 0), QStringLiteral("Typed_Name"));
    Leave(textBox(*f, 0));
    f->confirm();
  }
  ASSERT_TRUE(document.confirmedOptions().has_value());
  auto g = Open();
  EXPECT_EQ(test::child<QLabel>(*g, QStringLiteral("fileNameLabel"))->text(),
            QStringLiteral("Fountain-0x6A3F1B2C-0x5D2E0000.Dat"));
  EXPECT_EQ(test::child<QLabel>(*g, QStringLiteral("sizeLabel"))->text(), Confirmed().sizeText);
  const bool zoom[5] = {false, false, false, true, true};
  for (int z = 0; z < 5; ++z) EXPECT_EQ(zoomCheck(*g, z)->isChecked(), zoom[z]) << z;
  const bool scene[4] = {true, false, true, false};
  for (int s = 0; s < 4; ++s) EXPECT_EQ(sceneCheck(*g, s)->isChecked(), scene[s]) << s;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(propertyCheck(*g, i)->isChecked(), i == 5 || i == 9) << i;
  EXPECT_EQ(textBox(*g, 0)->text(), QStringLiteral("Typed_Name"));
  EXPECT_EQ(textBox(*g, 7)->text(), QStringLiteral("40"));
  // The handlers ran for the restored boxes.
  EXPECT_TRUE(g->timeSettingsShown());
  EXPECT_TRUE(test::child<QFrame>(*g, QStringLiteral("nightPartPanel"))->isHidden());
  EXPECT_TRUE(sceneCheck(*g, 2)->isEnabled());
  EXPECT_EQ(test::child<QLabel>(*g, QStringLiteral("propCountLabel"))->text(), QStringLiteral("1"));
}

// The stored options have Night checked, but the set has no night pictures, so Night opens
// unchecked and disabled and the time settings show.
TEST_F(ExemplarOptionsDialogTest, WithoutNightPicturesTheStoredNightBoxIsCleared) {
  ExmOptions exemplarOptions;
  exemplarOptions.scene = {1, 1, 0, 0};
  exemplarOptions.showZoom = {0, 0, 1, 0, 0};
  exemplarOptions.propertyTexts = {QStringLiteral("N"),   QStringLiteral("0"),   QStringLiteral("24"),
                                   QStringLiteral("1"),   QStringLiteral("1"),   QStringLiteral("0"),
                                   QStringLiteral("365"), QStringLiteral("100"), QStringLiteral("1")};
  exemplarOptions.datName = QStringLiteral("Fountain-0x6A3F1B2C-0x5D2E0000.Dat");
  exemplarOptions.modelName = document.set().modelName;
  exemplarOptions.groupIdText = document.set().groupIdText;
  exemplarOptions.instanceIdText = document.set().instanceIdText;
  document.confirm(ConfirmedOptions{exemplarOptions, ModelIds{0x6A3F1B2Cu, 0x5D2E0000u}});
  auto f = Open();
  EXPECT_FALSE(sceneCheck(*f, 1)->isChecked());
  EXPECT_FALSE(sceneCheck(*f, 1)->isEnabled());
  EXPECT_TRUE(f->timeSettingsShown());
  EXPECT_TRUE(test::child<QFrame>(*f, QStringLiteral("nightPartPanel"))->isHidden());
}

// The exemplars were made with one name and IDs; a change of any of them brings
// new file and exemplar names at the next opening and keeps the rest.
TEST_F(ExemplarOptionsDialogTest, ModelNameOrIdChangeIsDetectedAndTakenAnew) {
  {
    auto f = Open();
    propertyCheck(*f, 8)->setChecked(true);
    Type(textBox(*f, 0), QStringLiteral("Typed"));
    key(textBox(*f, 0), Qt::Key_Return);
    f->confirm();
  }
  // optionsMadeFor compares the stored model name and ID texts with the set. Each field changed on
  // its own breaks the match, and restoring it brings the match back.
  EXPECT_TRUE(optionsMadeFor(Confirmed(), document.set()));
  struct Change {
    QString roz::FrameSet::*field;
    const char* value;
  } changes[] = {{&roz::FrameSet::modelName, "Other"},
                 {&roz::FrameSet::groupIdText, "11111111"},
                 {&roz::FrameSet::instanceIdText, "22220000"}};
  for (const Change& c : changes) {
    const QString before = document.set().*c.field;
    document.editSet().*c.field = QLatin1String(c.value);
    EXPECT_FALSE(optionsMadeFor(Confirmed(), document.set())) << c.value;
    document.editSet().*c.field = before;
    EXPECT_TRUE(optionsMadeFor(Confirmed(), document.set()));
  }

  // With a new model name and instance, the file name and the default exemplar name are made anew,
  // ANP_Fountain2_7777 from the instance 77770000, while the typed name gives way and property 8
  // stays checked.
  document.editSet().modelName = QStringLiteral("Fountain2");
  document.editSet().instanceIdText = QStringLiteral("77770000");
  auto g = Open();
  EXPECT_EQ(g->modelIds().instance, 0x77770000u);
  EXPECT_EQ(test::child<QLabel>(*g, QStringLiteral("fileNameLabel"))->text(),
            QStringLiteral("Fountain2-0x6A3F1B2C-0x77770000.Dat"));
  EXPECT_EQ(textBox(*g, 0)->text(), QStringLiteral("ANP_Fountain2_7777"));
  EXPECT_TRUE(propertyCheck(*g, 8)->isChecked());  // the other options are kept
  g->confirm();
  EXPECT_TRUE(optionsMadeFor(Confirmed(), document.set()));
  EXPECT_EQ(Confirmed().datName, QStringLiteral("Fountain2-0x6A3F1B2C-0x77770000.Dat"));
  EXPECT_EQ(Confirmed().propertyChecks[8], true);
  const ExmRec& day = Confirmed().slotExemplars[0].day;
  EXPECT_EQ(PropBytes(day.props[1]),
            LineBytes(QStringLiteral("0x00000020:{Exemplar Name}=String:0:{ANP_Fountain2_7777_Day_A}")));
  // The key, the last property, names the new instance (not as its last value).
  EXPECT_TRUE(day.props.last().Uint32.first(15).contains(0x77770000u));
}

// A default name the exemplar cannot hold must be replaced before OK.
TEST_F(ExemplarOptionsDialogTest, UnwritableDefaultNameHoldsOkUntilReplaced) {
  // The en dash makes the default name one the exemplar cannot hold, so OK stays disabled until a
  // writable name is entered.
  document.editSet().modelName = QStringLiteral("Fontaine\u2013X");  // an en dash: not Latin-1
  auto f = Open();
  EXPECT_FALSE(test::child<QPushButton>(*f, QStringLiteral("okButton"))->isEnabled());
  Type(textBox(*f, 0), QStringLiteral("Fontaine_X"));
  key(textBox(*f, 0), Qt::Key_Return);
  EXPECT_TRUE(test::child<QPushButton>(*f, QStringLiteral("okButton"))->isEnabled());
}

TEST_F(ExemplarOptionsDialogTest, ALineSaysWhichRuleTheNameBreaksWhileOkWaitsForIt) {
  const struct {
    QString modelName;
    QString line;  // "" when OK does not wait for a name
  } cases[] = {
      {QStringLiteral("Fountain"), QString()},
      {QStringLiteral("Fontaine\u2013X"),
       QStringLiteral("Exemplar Name: The name holds a character the exemplar cannot hold.")},
      {QStringLiteral("Mill, North"), QStringLiteral("Exemplar Name: The name holds a character it may not hold.")},
      {QString(kExmNameMax, QLatin1Char('n')), QStringLiteral("Exemplar Name: The name is too long.")},
      {QStringLiteral("Mill|North"),
       QStringLiteral("File Name: The model name \"Mill|North\" holds a character a file name cannot hold.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.modelName.toStdString());
    document.editSet().modelName = c.modelName;
    auto f = Open();
    const QLabel* line = test::child<QLabel>(*f, QStringLiteral("nameRuleLabel"));
    EXPECT_EQ(line->text(), c.line);
    // The rule line is visible exactly when it has text, and OK is enabled exactly when it has
    // none.
    EXPECT_EQ(line->isVisibleTo(f.get()), !c.line.isEmpty());
    EXPECT_EQ(test::child<QPushButton>(*f, QStringLiteral("okButton"))->isEnabled(), c.line.isEmpty());
  }
  // A name that keeps the rules takes the line away with the wait.
  document.editSet().modelName = QStringLiteral("Fontaine\u2013X");
  auto f = Open();
  Type(textBox(*f, 0), QStringLiteral("Fontaine_X"));
  key(textBox(*f, 0), Qt::Key_Return);
  // Entering a writable name hides the line and ends the wait.
  EXPECT_FALSE(test::child<QLabel>(*f, QStringLiteral("nameRuleLabel"))->isVisibleTo(f.get()));
}

TEST_F(ExemplarOptionsDialogTest, FrameCounterMarksTooManyFramesAndFollowsTheChoice) {
  // Boxes of 124 pixels each way; the frame limit depends on how many zoom levels are checked.
  for (ZoomLevel& z : document.editSet().zooms) {
    for (View& v : z.views) v.boundingBox = PixelBox{0, 0, 123, 123};
  }
  document.editSet().frameCount = 100;  // three zoom levels take 85 frames, one takes 255
  auto f = Open();
  EXPECT_EQ(test::child<QLabel>(*f, QStringLiteral("maxFramesLabel"))->text(), QStringLiteral("85"));
  EXPECT_TRUE(f->framesMarked());
  EXPECT_EQ(test::child<QLabel>(*f, QStringLiteral("frameCountLabel"))->palette().color(QPalette::Window),
            QColor(255, 0, 0));
  zoomCheck(*f, 3)->setChecked(false);
  zoomCheck(*f, 4)->setChecked(false);
  EXPECT_EQ(test::child<QLabel>(*f, QStringLiteral("maxFramesLabel"))->text(), QStringLiteral("255"));
  // The frames fit now, but the mark stays while the window is open.
  EXPECT_TRUE(f->framesMarked());
  EXPECT_EQ(test::child<QLabel>(*f, QStringLiteral("frameCountLabel"))->palette().color(QPalette::Window),
            QColor(255, 0, 0));
  f.reset();

  // A new opening for a choice that fits starts unmarked.
  document.editSet().frameCount = 85;
  auto fitting = Open();
  EXPECT_EQ(test::child<QLabel>(*fitting, QStringLiteral("maxFramesLabel"))->text(), QStringLiteral("85"));
  EXPECT_FALSE(fitting->framesMarked());
  EXPECT_NE(test::child<QLabel>(*fitting, QStringLiteral("frameCountLabel"))->palette().color(QPalette::Window),
            QColor(255, 0, 0));
  fitting.reset();

  document.editSet().frameCount = 999991;
  auto g = Open();
  // With every zoom level unchecked, the maximum shows 1000000, which 999991 frames do not exceed,
  // yet the mark set at opening stays.
  for (int z = 2; z < 5; ++z) zoomCheck(*g, z)->setChecked(false);
  EXPECT_EQ(test::child<QLabel>(*g, QStringLiteral("maxFramesLabel"))->text(), QStringLiteral("1000000"));
  EXPECT_TRUE(g->framesMarked());
}

// The time settings read as a sentence at the font shown: each property's
// box, its value boxes and the words after them ("to", "o'clock", the day
// units, "%") side by side, none under another and all inside the panel.
TEST_F(ExemplarOptionsDialogTest, TimeSettingWordsAreReadableBesideTheirBoxes) {
  auto f = Open();
  sceneCheck(*f, 1)->setChecked(false);
  const QWidget* panel = test::child<QFrame>(*f, QStringLiteral("settingsPanel"));
  struct Row {
    int property;
    std::vector<std::pair<int, const char*>> boxes;  // value box, the word after it
  } rows[] = {
      {1, {{1, "to"}, {2, "o'clock"}}},
      {2, {{3, ","}, {4, "m,d"}}},
      {3, {{6, "days"}}},
      {4, {{5, "days"}}},
      {5, {{7, "%"}}},
      {6, {{8, nullptr}}},
  };
  // A widget fits when its geometry lies inside the panel's width.
  const auto fits = [&](const QWidget* w) {
    return w->geometry().left() >= 0 && w->geometry().right() < panel->width();
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.property);
    const QCheckBox* check = propertyCheck(*f, row.property);
    ASSERT_TRUE(fits(check));
    // The box's own caption is not cut off.
    EXPECT_GE(check->width(), check->sizeHint().width());
    // Each box and word must start right of the previous widget's right edge, and every box must
    // share the check box's top.
    int right = check->geometry().right();
    for (const auto& [box, word] : row.boxes) {
      const QLineEdit* edit = textBox(*f, box);
      EXPECT_GT(edit->geometry().left(), right);
      EXPECT_EQ(edit->geometry().top(), check->geometry().top());
      EXPECT_TRUE(fits(edit));
      right = edit->geometry().right();
      if (!word) continue;
      const QLabel* unit = test::child<QLabel>(*f, QStringLiteral("valueUnit%1").arg(box));
      EXPECT_EQ(unit->text(), QLatin1String(word));
      EXPECT_GT(unit->geometry().left(), right);
      // The word's label is at least as wide as its text in its own font, so the word is never cut
      // off.
      EXPECT_GE(unit->width(), unit->fontMetrics().horizontalAdvance(unit->text()));
      EXPECT_TRUE(fits(unit));
      right = unit->geometry().right();
    }
  }
  // The panel itself has to end inside the dialog.
  EXPECT_LT(panel->geometry().right(), f->width());
}

TEST_F(ExemplarOptionsDialogTest, WindowPositionIsRestoredAndStored) {
  // The position stored in the document is applied when the dialog opens; closing through reject
  // writes the moved position back.
  document.setWindowPos(WindowName::ExemplarOptions, QPoint(200, 100));
  auto f = Open();
  EXPECT_EQ(f->pos(), QPoint(200, 100));
  f->move(40, 60);
  f->reject();
  EXPECT_EQ(document.windowPos(WindowName::ExemplarOptions), QPoint(40, 60));
}

// The window as the main window shows it: modal, ended by its OK.
TEST_F(ExemplarOptionsDialogTest, ModalShowEndsWithOk) {
  // The zero-time timer fires inside the modal loop that exec starts, finds the visible dialog
  // among the top-level widgets and clicks its OK; without it exec would never return.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* f = qobject_cast<ExemplarOptionsDialog*>(w); f && f->isVisible())
        test::child<QPushButton>(*f, QStringLiteral("okButton"))->click();
    }
  });
  // This dialog is not made through Open, so nothing commits it into the document; the test reads
  // the dialog's own confirmed options instead.
  ExemplarOptionsDialog dialog(document);
  ModalRunner().exec(dialog);
  ASSERT_TRUE(dialog.confirmedOptions().has_value());
  EXPECT_EQ(dialog.confirmedOptions()->options.dxtFlags, 0xB0u);
}

}  // namespace

}  // namespace roz
