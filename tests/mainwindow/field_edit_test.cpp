/*
 * Tests FieldEditProtocol, which treats a keyed or pasted change in one of its line edits as an
 * open edit. The text from before the edit is saved. Enter or leaving the field runs the validator
 * and shows either its returned text or the saved one, while Esc restores the saved text without
 * validating. SetUp builds the fields and protocol afresh and is called again for each table case;
 * it also records every text the validator saw and every field whose edit ended.
 */
#include "mainwindow/widgets/field_edit.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWidget>
#include <memory>
#include <vector>

#include "typing.h"

namespace roz {
namespace {

using test::key;
using test::Leave;
using test::Type;

// Two fields under one protocol: field 0 takes words without a digit, field
// 1 numbers below 100 (shown with a leading "#"). What the validator saw and
// which edits ended are recorded.
class FieldEditTest : public ::testing::Test {
 protected:
  // The records are cleared because SetUp runs again for each case; reassigning parent frees the
  // old parent and the Qt children it owned.
  void SetUp() override {
    validated.clear();
    ended.clear();
    parent = std::make_unique<QWidget>();
    for (auto& f : fields) f = new QLineEdit(parent.get());
    fields[0]->setText(QStringLiteral("Tower"));
    fields[1]->setText(QStringLiteral("#1"));
    // The validator returns the text to show, or nullopt to refuse. Field 0 refuses any digit, so
    // "Wheel2" is refused. Field 1 refuses a failed parse or 100 and above and rewrites the rest
    // with "#", so "42" becomes "#42" and "420" is refused.
    protocol = new FieldEditProtocol(parent.get(), [this](int field, const QString& text) -> std::optional<QString> {
      validated.push_back(text);
      if (field == 0) {
        for (QChar c : text)
          if (c.isDigit()) return std::nullopt;
        return text;
      }
      bool ok = false;
      const int n = text.toInt(&ok);
      if (!ok || n >= 100) return std::nullopt;
      return QStringLiteral("#%1").arg(n);
    });
    // The fields are added in array order, which matches the index that editedField and
    // onEditEnded report.
    for (QLineEdit* f : fields) protocol->addField(f);
    protocol->onEditEnded = [this](int field) { ended.push_back(field); };
  }

  std::unique_ptr<QWidget> parent;
  QLineEdit* fields[2] = {};
  FieldEditProtocol* protocol = nullptr;
  std::vector<QString> validated;
  std::vector<int> ended;
};

TEST_F(FieldEditTest, EnterAndLeavingValidateEscRestores) {
  enum class End { Enter, Esc, Leave };
  const struct {
    const char* name;
    int field;
    const char* typed;
    End end;
    const char* shown;
    bool validated;
  } cases[] = {
      {"accepted by Enter", 0, "Wheel", End::Enter, "Wheel", true},
      {"accepted on leaving", 0, "Wheel", End::Leave, "Wheel", true},
      {"refused by Enter", 0, "Wheel2", End::Enter, "Tower", true},
      {"refused on leaving", 0, "Wheel2", End::Leave, "Tower", true},
      {"Esc", 0, "Wheel", End::Esc, "Tower", false},
      {"rewritten when accepted", 1, "42", End::Enter, "#42", true},
      {"number refused", 1, "420", End::Enter, "#1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fixture per case, so each case starts from "Tower" and "#1" with empty records.
    SetUp();
    QLineEdit* f = fields[c.field];
    Type(f, QString::fromLatin1(c.typed));
    EXPECT_TRUE(protocol->editOpen());
    EXPECT_EQ(protocol->editedField(), c.field);
    if (c.end == End::Enter) key(f, Qt::Key_Return);
    if (c.end == End::Esc) key(f, Qt::Key_Escape);
    if (c.end == End::Leave) Leave(f);
    EXPECT_EQ(f->text(), QString::fromLatin1(c.shown));
    // Typing alone never reaches the validator: it runs once for Enter or leaving and not at all
    // for Esc, yet every way of ending still reports one ended edit.
    EXPECT_EQ(validated.size(), c.validated ? 1u : 0u);
    EXPECT_EQ(ended, std::vector<int>{c.field});
    EXPECT_FALSE(protocol->editOpen());
    EXPECT_TRUE(protocol->savedText().isEmpty());
  }
}

TEST_F(FieldEditTest, LeavingWithoutAKeyChangesNothing) {
  Leave(fields[0]);
  EXPECT_TRUE(validated.empty());
  EXPECT_TRUE(ended.empty());
  EXPECT_EQ(fields[0]->text(), "Tower");
}

TEST_F(FieldEditTest, AFocusTakenByAnotherWindowKeepsTheEditOpen) {
  Type(fields[0], QStringLiteral("Wheel"));
  // ActiveWindowFocusReason means focus went to another window, so the edit stays open with
  // "Tower" still saved.
  QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(fields[0], &away);
  EXPECT_TRUE(protocol->editOpen());
  EXPECT_EQ(protocol->savedText(), "Tower");
}

TEST_F(FieldEditTest, TextRememberedWhileEmptyIsRememberedAgainAtTheNextKey) {
  fields[0]->clear();
  protocol->setText(0, QString());
  Type(fields[0], QStringLiteral("W"));  // remembers "" and types W
  // An empty saved text counts as none, so the next key saves "W", and Esc restores "W" rather
  // than the empty text.
  EXPECT_TRUE(protocol->savedText().isEmpty());
  Type(fields[0], QStringLiteral("Wh"));  // remembers "W" now
  EXPECT_EQ(protocol->savedText(), "W");
  key(fields[0], Qt::Key_Escape);
  EXPECT_EQ(fields[0]->text(), "W");
}

TEST_F(FieldEditTest, APasteOpensAnEditAndAKeyInAnotherFieldSettlesIt) {
  // A change without a key (the mouse's paste): validated like a typed one.
  fields[0]->setText(QStringLiteral("Wheel9"));
  // textEdited is emitted by hand because QLineEdit::setText does not emit it.
  emit fields[0]->textEdited(fields[0]->text());
  EXPECT_TRUE(protocol->editOpen());
  EXPECT_EQ(protocol->savedText(), "Tower");
  // A key in the other field first settles the open edit: refused here.
  Type(fields[1], QStringLiteral("7"));
  // "Wheel9" holds a digit, so settling it restores "Tower", and the edit now open is field 1's.
  EXPECT_EQ(fields[0]->text(), "Tower");
  EXPECT_EQ(protocol->editedField(), 1);
  // finish ends the open edit as Enter would, so "7" becomes "#7" and both ends are recorded in
  // order.
  protocol->finish();
  EXPECT_EQ(fields[1]->text(), "#7");
  EXPECT_EQ(ended, (std::vector<int>{0, 1}));
}

TEST_F(FieldEditTest, SetTextIsNoEdit) {
  // setText neither opens an edit nor validates, yet it becomes the saved text, so the refused
  // "500" falls back to "#5" and not "#1".
  protocol->setText(1, QStringLiteral("#5"));
  EXPECT_FALSE(protocol->editOpen());
  EXPECT_EQ(fields[1]->text(), "#5");
  // An edit after it remembers the text set.
  Type(fields[1], QStringLiteral("500"));
  key(fields[1], Qt::Key_Return);
  EXPECT_EQ(fields[1]->text(), "#5");
}

// A text the owner wrote into the field itself, once taken, is what the
// next edit starts from.
TEST_F(FieldEditTest, TextsWrittenIntoTheFieldsAreTakenAsTheirShownTexts) {
  fields[0]->setText(QStringLiteral("Mill"));
  // After takeFieldTexts, "Mill" is the saved text, so the refused "Wheel9" falls back to "Mill"
  // and not "Tower".
  protocol->takeFieldTexts();
  fields[0]->setText(QStringLiteral("Wheel9"));
  emit fields[0]->textEdited(fields[0]->text());
  EXPECT_EQ(protocol->savedText(), "Mill");
  key(fields[0], Qt::Key_Return);
  EXPECT_EQ(fields[0]->text(), "Mill");
}

}  // namespace
}  // namespace roz
