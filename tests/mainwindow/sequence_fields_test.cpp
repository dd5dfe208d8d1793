// The main window's name, ID and sequence-number fields, typed into by key
// events on the offscreen window: what each accepts, stores and shows, Esc,
// leaving the field, pasting, and a refresh that never overwrites an edit.
#include "mainwindow/widgets/sequence_fields.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <memory>

#include "core/name_check.h"
#include "loaded_window_fixture.h"
#include "typing.h"

namespace roz {
namespace {

using test::key;
using test::Leave;
using test::Type;

enum class EditEnd { Enter, Esc, Leave };

class SequenceFieldsTest : public test::LoadedWindowTest {
 protected:
  QLineEdit* Field(SequenceField f) const {
    const int i = int(f);
    return i < 3 ? ui.idFields[size_t(i)] : ui.sequenceNumbers[size_t(i - 3)];
  }
  void Finish(QLineEdit* f, EditEnd end) {
    if (end == EditEnd::Enter) key(f, Qt::Key_Return);
    if (end == EditEnd::Esc) key(f, Qt::Key_Escape);
    if (end == EditEnd::Leave) Leave(f);
  }
  const FrameSet& Set() const { return form->document().set(); }
};

TEST_F(SequenceFieldsTest, FieldsStartFilledFromTheSetAndWithOne) {
  EXPECT_EQ(ui.idFields[0]->text(), QStringLiteral("Tower"));
  EXPECT_EQ(ui.idFields[1]->text(), QStringLiteral("0xAB12CD34"));
  EXPECT_EQ(ui.idFields[2]->text(), QStringLiteral("0x56780000"));
  for (QLineEdit* f : ui.sequenceNumbers) EXPECT_EQ(f->text(), QStringLiteral("1"));
}

// What each field shows and stores after text typed and the edit ended.
TEST_F(SequenceFieldsTest, TypedTextsAcceptedStoredOrRefused) {
  const QString longest(kNameMax, QLatin1Char('n'));
  const struct {
    const char* name;
    SequenceField field;
    QString typed;
    EditEnd end;
    QString shown;
    QString stored;  // the set's name or ID text afterwards
  } cases[] = {
      {"name by Enter", SequenceField::ModelName, "Wheel", EditEnd::Enter, "Wheel", "Wheel"},
      {"name on leaving", SequenceField::ModelName, "Wheel", EditEnd::Leave, "Wheel", "Wheel"},
      {"name with blanks around", SequenceField::ModelName, "  Big Wheel ", EditEnd::Enter, "  Big Wheel ",
       "Big Wheel"},
      {"name with a colon", SequenceField::ModelName, "Tow:er", EditEnd::Enter, "Tower", "Tower"},
      {"name with a comma", SequenceField::ModelName, "a,b", EditEnd::Leave, "Tower", "Tower"},
      {"empty name", SequenceField::ModelName, "", EditEnd::Enter, "Tower", "Tower"},
      {"blank name", SequenceField::ModelName, "   ", EditEnd::Enter, "Tower", "Tower"},
      {"Latin-1 name", SequenceField::ModelName, QStringLiteral("Caf\u00e9"), EditEnd::Enter,
       QStringLiteral("Caf\u00e9"), QStringLiteral("Caf\u00e9")},
      {"name beyond one byte", SequenceField::ModelName, QStringLiteral("\u20acuro"), EditEnd::Enter, "Tower", "Tower"},
      {"longest name", SequenceField::ModelName, longest, EditEnd::Enter, longest, longest},
      {"too long a name", SequenceField::ModelName, longest + QLatin1Char('n'), EditEnd::Enter, "Tower", "Tower"},
      {"name, Esc", SequenceField::ModelName, "Wheel", EditEnd::Esc, "Tower", "Tower"},
      {"group with prefix", SequenceField::GroupId, "0xabcdef12", EditEnd::Enter, "0xABCDEF12", "ABCDEF12"},
      {"group without prefix", SequenceField::GroupId, "abcdef12", EditEnd::Leave, "0xABCDEF12", "ABCDEF12"},
      {"group of 9 characters", SequenceField::GroupId, "123456789", EditEnd::Enter, "0xAB12CD34", "AB12CD34"},
      {"group read to a non-digit", SequenceField::GroupId, "12G45678", EditEnd::Enter, "0x00000012", "00000012"},
      {"group 0", SequenceField::GroupId, "00000000", EditEnd::Enter, "0xAB12CD34", "AB12CD34"},
      {"group, Esc", SequenceField::GroupId, "0xabcdef12", EditEnd::Esc, "0xAB12CD34", "AB12CD34"},
      {"instance low digits", SequenceField::InstanceId, "0x5d2e1234", EditEnd::Enter, "0x5D2E0000", "5D2E0000"},
      {"instance all zeros after", SequenceField::InstanceId, "00001234", EditEnd::Enter, "0x56780000", "56780000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    QLineEdit* f = Field(c.field);
    Type(f, c.typed);
    Finish(f, c.end);
    EXPECT_EQ(f->text(), c.shown);
    const QString stored = c.field == SequenceField::ModelName ? Set().modelName
                           : c.field == SequenceField::GroupId ? Set().groupIdText
                                                               : Set().instanceIdText;
    EXPECT_EQ(stored, c.stored);
    TearDown();
  }
}

// The numbers of the sequence edits, with 10 frames loaded: each rounded
// to an integer (halves to even) and checked by its field's own rule.
TEST_F(SequenceFieldsTest, SequenceNumbersRoundedOrRefused) {
  const struct {
    SequenceField field;
    const char* typed;
    const char* shown;
  } cases[] = {
      {SequenceField::Frames, "2", "2"},       {SequenceField::Frames, "989", "989"},
      {SequenceField::Frames, "990", "1"},  // the fields' own limit
      {SequenceField::Frames, "2.5", "2"},     {SequenceField::Frames, "3.5", "4"},
      {SequenceField::Frames, " 12abc", "12"}, {SequenceField::Frames, "abc", "1"},
      {SequenceField::Frames, "", "1"},        {SequenceField::Frames, "0", "1"},
      {SequenceField::Frames, "-3", "1"},      {SequenceField::Frames, "4294967296", "1"},  // beyond 32 bits
      {SequenceField::Frames, "1e3", "1"},     {SequenceField::Divisor, "0", "1"},
      {SequenceField::Divisor, "10", "10"},    {SequenceField::Divisor, "11", "1"},  // above the frame count
      {SequenceField::Factor, "98", "98"},     {SequenceField::Factor, "99", "1"},   // 10 x 99 reaches 990
      {SequenceField::Factor, "0", "1"},       {SequenceField::Factor, "2147483647", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.field) << " " << c.typed);
    SetUp();
    QLineEdit* f = Field(c.field);
    Type(f, QString::fromLatin1(c.typed));
    key(f, Qt::Key_Return);
    EXPECT_EQ(f->text(), QLatin1String(c.shown));
    EXPECT_EQ(Set().frameCount, 10);
    TearDown();
  }
}

TEST_F(SequenceFieldsTest, LeavingAFieldWithoutAKeyChangesNothing) {
  Leave(ui.idFields[0]);
  Leave(ui.sequenceNumbers[0]);
  EXPECT_EQ(ui.idFields[0]->text(), QStringLiteral("Tower"));
  EXPECT_EQ(Set().modelName, QStringLiteral("Tower"));
  EXPECT_EQ(ui.sequenceNumbers[0]->text(), QStringLiteral("1"));
}

// A refresh of the command state refills the name and ID fields: an open
// edit is settled first, a valid name stored, an invalid one given back.
TEST_F(SequenceFieldsTest, ARefreshNeverOverwritesAnOpenEdit) {
  Type(ui.idFields[0], QStringLiteral("Wheel"));
  form->setCommandState(CommandState::Idle);
  EXPECT_EQ(Set().modelName, QStringLiteral("Wheel"));
  EXPECT_EQ(ui.idFields[0]->text(), QStringLiteral("Wheel"));
  form->setCommandState(CommandState::Idle);
  EXPECT_EQ(ui.idFields[0]->text(), QStringLiteral("Wheel"));

  Type(ui.idFields[1], QStringLiteral("0x11112222"));
  // A menu entry keeps the focus in the field; the redraw it starts refreshes.
  ui.zoomActions[2]->trigger();
  EXPECT_EQ(Set().groupIdText, QStringLiteral("11112222"));
  EXPECT_EQ(ui.idFields[1]->text(), QStringLiteral("0x11112222"));

  Type(ui.idFields[0], QStringLiteral("Tow:er"));
  form->setCommandState(CommandState::Idle);
  EXPECT_EQ(Set().modelName, QStringLiteral("Wheel"));
  EXPECT_EQ(ui.idFields[0]->text(), QStringLiteral("Wheel"));
}

// A text set by a refresh is what the next edit starts from: Esc after a
// paste without a key (the mouse's) brings it back.
TEST_F(SequenceFieldsTest, PastingIsAnEditLikeTyping) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  form->document().editSet().modelName = QStringLiteral("Mill");
  form->setCommandState(CommandState::Idle);
  ASSERT_EQ(ui.idFields[0]->text(), QStringLiteral("Mill"));

  clipboard->setText(QStringLiteral("Wheel"));
  ui.idFields[0]->selectAll();
  ui.idFields[0]->paste();
  EXPECT_EQ(ui.idFields[0]->text(), QStringLiteral("Wheel"));
  key(ui.idFields[0], Qt::Key_Escape);
  EXPECT_EQ(ui.idFields[0]->text(), QStringLiteral("Mill"));
  EXPECT_EQ(Set().modelName, QStringLiteral("Mill"));

  // Ctrl+V, then leaving the field.
  ui.idFields[0]->selectAll();
  QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
  QApplication::sendEvent(ui.idFields[0], &paste);
  EXPECT_EQ(ui.idFields[0]->text(), QStringLiteral("Wheel"));
  Leave(ui.idFields[0]);
  EXPECT_EQ(Set().modelName, QStringLiteral("Wheel"));

  // A pasted text with line breaks never becomes the name or a number.
  clipboard->setText(QStringLiteral("Big\nWheel"));
  ui.idFields[0]->selectAll();
  ui.idFields[0]->paste();
  key(ui.idFields[0], Qt::Key_Return);
  EXPECT_EQ(Set().modelName, QStringLiteral("Wheel"));
  EXPECT_EQ(ui.idFields[0]->text(), QStringLiteral("Wheel"));
  // A number is read up to the line break.
  clipboard->setText(QStringLiteral("3\n5"));
  ui.sequenceNumbers[0]->selectAll();
  ui.sequenceNumbers[0]->paste();
  key(ui.sequenceNumbers[0], Qt::Key_Return);
  EXPECT_EQ(ui.sequenceNumbers[0]->text(), QStringLiteral("3"));
}

// A name or ID changed in the fields makes the next Make DAT open the
// Exemplar Options window again; the same text again does not.
TEST_F(SequenceFieldsTest, AChangedNameOrIdUnconfirmsTheOptions) {
  const struct {
    SequenceField field;
    const char* typed;
    bool confirmed;
  } cases[] = {
      {SequenceField::ModelName, "Tower", true},
      {SequenceField::ModelName, " Tower ", true},
      {SequenceField::ModelName, "Wheel", false},
      {SequenceField::ModelName, "Tow:er", true},
      {SequenceField::GroupId, "0xab12cd34", true},
      {SequenceField::GroupId, "0x11112222", false},
      {SequenceField::InstanceId, "56781234", true},
      {SequenceField::InstanceId, "12340000", false},
      {SequenceField::Frames, "5", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    SetUp();
    form->document().confirm(ConfirmedOptions{});
    Type(Field(c.field), QString::fromLatin1(c.typed));
    key(Field(c.field), Qt::Key_Return);
    EXPECT_EQ(form->document().confirmedOptions().has_value(), c.confirmed);
    TearDown();
  }
}

}  // namespace
}  // namespace roz
