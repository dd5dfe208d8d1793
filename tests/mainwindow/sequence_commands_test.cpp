// The sequence-edit buttons: the question each asks for the number in its
// field (keys and parameters exactly), the limits under which it asks none,
// and on the offscreen window what OK, Cancel, a refusal and playback do;
// Copy ID and Paste ID through the clipboard.
#include "mainwindow/jobs/sequence_commands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <memory>
#include <new>
#include <vector>

#include "loaded_window_fixture.h"
#include "mainwindow/jobs/make_dat_job.h"
#include "mainwindow/widgets/sequence_fields.h"
#include "mainwindow/widgets/status_label.h"
#include "typing.h"

namespace roz {
namespace {

// Each case feeds sequenceQuestion the three field texts, the shorten choice, the frame count and
// the current frame index; a null key means no question at all. Traced from the table: with 10
// frames, Repeat 999980 at frame 0 asks (10 + 999980 = 999990 frames), while 999981 does not, and
// neither does 2 on 999989 frames. Frame texts round halves to even, so 2.5 gives 2 and 3.5 gives
// 4. Delete must keep more than one frame and stay within the set: 7 from index 3 asks, 8 from
// there does not.
TEST(SequenceQuestion, LimitsKeysAndParameters) {
  const struct {
    const char* name;
    SequenceButton button;
    // The texts of the three sequence-number fields, in the order the window's sequenceNumbers
    // holds them.
    std::array<const char*, 3> numbers;  // frames, divisor, factor
    bool shorten;
    // frames is the set's frame count, cur the zero-based current frame, shown one-based in the
    // question text (3 becomes "frame #4").
    int32_t frames, cur;
    // Shorten needs a divisor from 2 up to the frame count, stretch a factor above 1; Reset
    // ignores the numbers and asks with an empty parameter.
    const char* key;  // nullptr: refused without a question
    const char* param;
  } cases[] = {
      {"repeat", SequenceButton::Repeat, {"2", "1", "1"}, false, 10, 3, "Frm_INS", "After frame #4, Repeat 2 Frames"},
      {"repeat 0", SequenceButton::Repeat, {"0", "1", "1"}, false, 10, 3, nullptr, nullptr},
      {"repeat 2.5",
       SequenceButton::Repeat,
       {"2.5", "1", "1"},
       false,
       10,
       3,
       "Frm_INS",
       "After frame #4, Repeat 2 Frames"},
      {"repeat 3.5",
       SequenceButton::Repeat,
       {"3.5", "1", "1"},
       false,
       10,
       3,
       "Frm_INS",
       "After frame #4, Repeat 4 Frames"},
      {"repeat no digits", SequenceButton::Repeat, {"abc", "1", "1"}, false, 10, 3, nullptr, nullptr},
      {"repeat empty", SequenceButton::Repeat, {"", "1", "1"}, false, 10, 3, nullptr, nullptr},
      {"repeat beyond 32 bits", SequenceButton::Repeat, {"4294967296", "1", "1"}, false, 10, 3, nullptr, nullptr},
      // The buttons' own limit, far above the fields' 990.
      {"repeat to the limit",
       SequenceButton::Repeat,
       {"999980", "1", "1"},
       false,
       10,
       0,
       "Frm_INS",
       "After frame #1, Repeat 999980 Frames"},
      {"repeat past the limit", SequenceButton::Repeat, {"999981", "1", "1"}, false, 10, 0, nullptr, nullptr},
      {"repeat past the frame limit", SequenceButton::Repeat, {"2", "1", "1"}, false, 999989, 0, nullptr, nullptr},
      {"delete", SequenceButton::Delete, {"7", "1", "1"}, false, 10, 3, "Frm_DEL", "From frame #4, Delete 7 Frames"},
      {"delete all but one", SequenceButton::Delete, {"9", "1", "1"}, false, 10, 0, nullptr, nullptr},
      {"delete past the last", SequenceButton::Delete, {"8", "1", "1"}, false, 10, 3, nullptr, nullptr},
      {"shorten", SequenceButton::SequenceTime, {"1", "3", "7"}, true, 10, 3, "Frm_CMP", "x 1 / 3"},
      {"shorten to one frame", SequenceButton::SequenceTime, {"1", "10", "7"}, true, 10, 3, "Frm_CMP", "x 1 / 10"},
      {"shorten 1", SequenceButton::SequenceTime, {"5", "1", "7"}, true, 10, 3, nullptr, nullptr},
      {"shorten 0", SequenceButton::SequenceTime, {"5", "0", "7"}, true, 10, 3, nullptr, nullptr},
      {"shorten past the count", SequenceButton::SequenceTime, {"5", "11", "7"}, true, 10, 3, nullptr, nullptr},
      {"stretch", SequenceButton::SequenceTime, {"5", "3", "2"}, false, 10, 3, "Frm_STR", "x 2"},
      {"stretch 1", SequenceButton::SequenceTime, {"5", "3", "1"}, false, 10, 3, nullptr, nullptr},
      {"stretch just below", SequenceButton::SequenceTime, {"5", "3", "99998"}, false, 10, 3, "Frm_STR", "x 99998"},
      {"stretch to the limit", SequenceButton::SequenceTime, {"5", "3", "99999"}, false, 10, 3, nullptr, nullptr},
      {"stretch beyond 32 bits",
       SequenceButton::SequenceTime,
       {"5", "3", "2147483647"},
       false,
       2147483647,
       3,
       nullptr,
       nullptr},
      {"reset", SequenceButton::Reset, {"abc", "0", "0"}, false, 10, 3, "Frm_RST", ""},
      {"insert",
       SequenceButton::InsertBlanks,
       {"2", "1", "1"},
       false,
       10,
       3,
       "Frm_BINS",
       "Before frame #4, Insert 2 Blank Frames"},
      {"insert past the frame limit",
       SequenceButton::InsertBlanks,
       {"11", "1", "1"},
       false,
       999980,
       3,
       nullptr,
       nullptr},
      {"insert 0", SequenceButton::InsertBlanks, {"0.4", "1", "1"}, false, 10, 3, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // sequenceQuestion takes QStrings, so the Latin-1 literals are converted first, just as the
    // fields would hand them over.
    const std::array<QString, 3> numbers = {QString::fromLatin1(c.numbers[0]), QString::fromLatin1(c.numbers[1]),
                                            QString::fromLatin1(c.numbers[2])};
    const std::optional<SequenceQuestion> q = sequenceQuestion(c.button, numbers, c.shorten, c.frames, c.cur);
    if (!c.key) {
      EXPECT_FALSE(q.has_value());
      continue;
    }
    ASSERT_TRUE(q.has_value());
    // Only the message key is compared, not the full text, so the table stays independent of the
    // wording.
    EXPECT_EQ(messageKey(q->message), QLatin1String(c.key));
    EXPECT_EQ(q->param, QLatin1String(c.param));
  }
}

// The window with its loaded set at frame 3.
class SequenceCommandsTest : public test::LoadedWindowTest {
 protected:
  // redraws is emptied before the base SetUp because EveryButtonEditsOnOk calls SetUp again for
  // each case. The connections are made afterwards, so they reach the window that this SetUp has
  // just built.
  void SetUp() override {
    redraws.clear();
    LoadedWindowTest::SetUp();
    // Index 3 is the fourth frame, which is why the counter is expected to show "004" and the
    // questions to name frame #4.
    Doc().setCurFrame(3);
    QObject::connect(&form->preview(), &PreviewPanel::zoomAndViewShown,
                     [this] { redraws << QStringLiteral("ZoomAndView"); });
    // Only the Redraw step is recorded; other frame steps on the same signal would otherwise make
    // the list differ from kRedrawn.
    QObject::connect(&form->preview(), &PreviewPanel::stepPressed, [this](FrameStep s) {
      if (s == FrameStep::Redraw) redraws << QStringLiteral("Redraw");
    });
  }
  // The buttons are indexed by the enum's value, so the enum order must match the order of
  // ui.sequenceButtons.
  void Click(SequenceButton b) { ui.sequenceButtons[size_t(b)]->click(); }
  QString Status() const { return ui.statusLine->caption(); }

  // Records, in order, the redraw signals sent by the preview after a click.
  QStringList redraws;
};

// Every handled click is expected to show the zoom and view first and then request one Redraw
// step, in that order.
const QStringList kRedrawn = {QStringLiteral("ZoomAndView"), QStringLiteral("Redraw")};

// Repeat 2 at frame index 3 on 10 frames gives 12 frames. The current index stays 3, the range
// reads "1-012" and the counter "004", both padded to three digits.
TEST_F(SequenceCommandsTest, RepeatAsksAndOnOkEditsMarksAndRedraws) {
  ui.sequenceNumbers[0]->setText(QStringLiteral("2"));
  Click(SequenceButton::Repeat);
  // modal records the title of each question asked. A single entry shows the click asked exactly
  // once before editing.
  EXPECT_EQ(modal->asked, std::vector<QString>{QStringLiteral("[ROZ]:Frame")});
  EXPECT_EQ(Doc().set().frameCount, 12);
  EXPECT_EQ(Doc().curFrame(), 3);
  EXPECT_TRUE(Doc().sequenceChanged());
  EXPECT_EQ(redraws, kRedrawn);
  EXPECT_EQ(ui.frameRange->text(), QStringLiteral("1-012"));
  EXPECT_EQ(ui.frameCounter->text(), QStringLiteral("004"));
  // A changed sequence keeps the trimming size.
  EXPECT_FALSE(ui.trimSizeOptions[0]->isEnabled());
  EXPECT_FALSE(ui.trimSizeOptions[1]->isEnabled());
}

// Expected counts from 10 frames: Repeat 2 gives 12, Delete 2 gives 8, Insert 2 blanks gives 12,
// shorten by 3 gives 4 and stretch by 2 gives 20.
TEST_F(SequenceCommandsTest, EveryButtonEditsOnOk) {
  const struct {
    SequenceButton button;
    const char* frames;
    bool shorten;
    const char* divisor;
    const char* factor;
    int frameCount;
    const char* title;
  } cases[] = {
      {SequenceButton::Repeat, "2", false, "1", "1", 12, "[ROZ]:Frame"},
      {SequenceButton::Delete, "2", false, "1", "1", 8, "[ROZ]:Frame"},
      {SequenceButton::SequenceTime, "1", true, "3", "1", 4, "[ROZ]:Sequence"},
      {SequenceButton::SequenceTime, "1", false, "1", "2", 20, "[ROZ]:Sequence"},
      {SequenceButton::InsertBlanks, "2", false, "1", "1", 12, "[ROZ]:Frame"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.button));
    // Each case runs on a new window, so one edit never starts from the result of the one before.
    // The fixture's own SetUp and TearDown still run around the whole test.
    SetUp();
    ui.sequenceNumbers[0]->setText(QLatin1String(c.frames));
    ui.sequenceNumbers[1]->setText(QLatin1String(c.divisor));
    ui.sequenceNumbers[2]->setText(QLatin1String(c.factor));
    // Option 0 picks shortening and option 1 stretching; sequenceQuestion reads this choice as its
    // shorten flag.
    ui.sequenceScaleOptions[c.shorten ? 0 : 1]->setChecked(true);
    Click(c.button);
    EXPECT_EQ(modal->asked, std::vector<QString>{QLatin1String(c.title)});
    EXPECT_EQ(Doc().set().frameCount, c.frameCount);
    EXPECT_TRUE(Doc().sequenceChanged());
    EXPECT_EQ(redraws, kRedrawn);
    TearDown();
  }
}

TEST_F(SequenceCommandsTest, CancelClosingOrARefusedNumberOnlyRedraws) {
  const FrameSet before = Doc().set();
  // Cancel and closing the question both leave the set and its changed flag alone, yet the preview
  // is still redrawn.
  for (const Answer answer : {Answer::Cancel, Answer::Closed}) {
    modal->answer = answer;
    redraws.clear();
    Click(SequenceButton::Delete);
    EXPECT_TRUE(Doc().set() == before);
    EXPECT_FALSE(Doc().sequenceChanged());
    EXPECT_EQ(redraws, kRedrawn);
  }
  // Two questions were asked, one for each answer.
  EXPECT_EQ(modal->asked.size(), 2u);

  // Delete with n = frame count - 1, refused without a question.
  modal->asked.clear();
  redraws.clear();
  modal->answer = Answer::Ok;
  ui.sequenceNumbers[0]->setText(QStringLiteral("9"));
  // Deleting 9 of 10 frames from index 0 would leave a single frame, so the click is refused
  // before any question.
  Doc().setCurFrame(0);
  Click(SequenceButton::Delete);
  EXPECT_TRUE(modal->asked.empty());
  EXPECT_TRUE(Doc().set() == before);
  EXPECT_EQ(redraws, kRedrawn);
  // A refusal made without a question leaves a status that starts with READY.
  EXPECT_TRUE(Status().startsWith(QLatin1String("READY"))) << Status().toStdString();
}

// Unlike a refusal through the buttons, this sends no redraw at all.
TEST_F(SequenceCommandsTest, DuringPlaybackAClickDoesNothingAtAll) {
  const FrameSet before = Doc().set();
  ui.sequenceNumbers[0]->setText(QStringLiteral("2"));
  // clickSequenceButton is called directly with the flag that the playback sets, so the disabled
  // buttons are not in the way.
  EXPECT_EQ(clickSequenceButton(SequenceButton::Repeat, *form, form->jobContext(), form->sequenceFields(), true, false),
            EditOutcome::Refused);
  EXPECT_TRUE(modal->asked.empty());
  EXPECT_TRUE(redraws.isEmpty());
  EXPECT_TRUE(Doc().set() == before);
  // The playback switches the buttons off as well.
  form->preview().setPlaying(true);
  for (QPushButton* b : ui.sequenceButtons) EXPECT_FALSE(b->isEnabled());
  form->preview().setPlaying(false);
}

// The field refuses 995 (its limit is 990) and falls back to 1. The click settles this open edit
// first, so Repeat inserts 1 frame and 10 becomes 11.
TEST_F(SequenceCommandsTest, AnOpenEditIsSettledBeforeTheButtonReadsItsField) {
  test::Type(ui.sequenceNumbers[0], QStringLiteral("995"));  // refused by the field
  Click(SequenceButton::Repeat);
  EXPECT_EQ(ui.sequenceNumbers[0]->text(), QStringLiteral("1"));
  EXPECT_EQ(Doc().set().frameCount, 11);
}

// The state before Reset is two edits (10 + 2 repeated + 2 blanks = 14 frames), a new name and
// group ID entered, confirmed options and a divisor of 5.
TEST_F(SequenceCommandsTest, ResetRestoresTheLoadAndItsFields) {
  ui.sequenceNumbers[0]->setText(QStringLiteral("2"));
  Click(SequenceButton::Repeat);
  Click(SequenceButton::InsertBlanks);
  test::Type(ui.idFields[0], QStringLiteral("Wheel"));
  test::key(ui.idFields[0], Qt::Key_Return);
  test::Type(ui.idFields[1], QStringLiteral("0x11112222"));
  test::key(ui.idFields[1], Qt::Key_Return);
  Doc().confirm(ConfirmedOptions{});
  ui.sequenceNumbers[1]->setText(QStringLiteral("5"));
  ASSERT_EQ(Doc().set().frameCount, 14);

  modal->asked.clear();
  redraws.clear();
  Click(SequenceButton::Reset);
  // Reset also asks, under the Sequence title.
  EXPECT_EQ(modal->asked, std::vector<QString>{QStringLiteral("[ROZ]:Sequence")});
  EXPECT_EQ(Doc().set().frameCount, 10);
  // Reset copies back what the last load gave: frames, zooms, name and IDs. It also returns to the
  // first frame and drops the changed flag and the confirmed options.
  EXPECT_TRUE(Doc().set().zooms == Doc().lastLoaded()->zooms);
  EXPECT_EQ(Doc().set().modelName, QStringLiteral("Tower"));
  EXPECT_EQ(Doc().set().groupIdText, QStringLiteral("AB12CD34"));
  EXPECT_EQ(Doc().curFrame(), 0);
  EXPECT_FALSE(Doc().sequenceChanged());
  EXPECT_FALSE(Doc().confirmedOptions().has_value());
  EXPECT_EQ(ui.idFields[0]->text(), QStringLiteral("Tower"));
  EXPECT_EQ(ui.idFields[1]->text(), QStringLiteral("0xAB12CD34"));
  EXPECT_EQ(ui.idFields[2]->text(), QStringLiteral("0x56780000"));
  // All three number fields return to 1, including the divisor typed as 5.
  for (QLineEdit* f : ui.sequenceNumbers) EXPECT_EQ(f->text(), QStringLiteral("1"));
  EXPECT_EQ(redraws, kRedrawn);
  // Trim sizes are enabled again once the sequence no longer counts as changed.
  EXPECT_TRUE(ui.trimSizeOptions[0]->isEnabled());
}

// After loadStarts there is no load to go back to, so Reset leaves everything as it was: set,
// fields and changed flag.
TEST_F(SequenceCommandsTest, ResetWithoutASavedLoadDoesNothing) {
  Doc().loadStarts();
  const FrameSet before = Doc().set();
  ui.sequenceNumbers[1]->setText(QStringLiteral("5"));
  Doc().setSequenceChanged(true);
  Click(SequenceButton::Reset);
  EXPECT_TRUE(Doc().set() == before);
  EXPECT_EQ(ui.sequenceNumbers[1]->text(), QStringLiteral("5"));
  EXPECT_TRUE(Doc().sequenceChanged());
}

// Blanks that cannot get a size, or an edit without memory: an error status
// saying nothing changed, and nothing changed.
TEST_F(SequenceCommandsTest, AnEditThatCannotBeMadeSaysSoAndChangesNothing) {
  // With both pictures of every frame in zoom 1, view 2 emptied, inserted blanks have no picture
  // to take their size from.
  for (FrameEntry& e : Doc().editSet().zooms[1].views[2].frames) e.alphaPicture = e.dayPicture = QImage();
  const FrameSet before = Doc().set();
  ui.sequenceNumbers[0]->setText(QStringLiteral("2"));
  Click(SequenceButton::InsertBlanks);
  EXPECT_TRUE(Doc().set() == before);
  EXPECT_FALSE(Doc().sequenceChanged());
  EXPECT_EQ(Status(), QLatin1String(kSequenceNoBlankSizeText));

  // The memory hook fails on reserve, so the edit is abandoned before any frame list is written.
  // The set and its changed flag therefore stay as they were.
  class NoMemory : public FrameListMemory {
    void reserve(QVector<FrameEntry>&, qsizetype) const override { throw std::bad_alloc(); }
  };
  // The last argument replaces the frame-list memory, which is how the out-of-memory path is
  // reached.
  EXPECT_EQ(clickSequenceButton(SequenceButton::Repeat, *form, form->jobContext(), form->sequenceFields(), false, false,
                                NoMemory()),
            EditOutcome::OutOfMemory);
  EXPECT_TRUE(Doc().set() == before);
  EXPECT_FALSE(Doc().sequenceChanged());
  EXPECT_EQ(Status(), QLatin1String(kSequenceNoMemoryText));
}

// With an empty clipboard, Paste ID only refills the fields from the set. The text typed into the
// group field is lost, and the confirmed options remain because no ID changed.
TEST_F(SequenceCommandsTest, PasteIdBeforeAnyCopyOnlyRewritesTheFields) {
  QGuiApplication::clipboard()->clear();
  ui.idFields[1]->setText(QStringLiteral("typed"));
  Doc().confirm(ConfirmedOptions{});
  ui.pasteIdAction->trigger();
  EXPECT_EQ(Doc().set().groupIdText, QStringLiteral("AB12CD34"));
  EXPECT_EQ(ui.idFields[1]->text(), QStringLiteral("0xAB12CD34"));
  EXPECT_EQ(ui.idFields[2]->text(), QStringLiteral("0x56780000"));
  EXPECT_TRUE(Doc().confirmedOptions().has_value());
}

// Copy ID places both IDs with their 0x prefix, separated by a space.
TEST_F(SequenceCommandsTest, CopyIdAndPasteIdCarryBothIds) {
  ui.copyIdAction->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("0xAB12CD34 0x56780000"));
  Doc().editSet().groupIdText = QStringLiteral("11112222");
  Doc().editSet().instanceIdText = QStringLiteral("33330000");
  Doc().confirm(ConfirmedOptions{});
  // Pasting brings back IDs that differ from the set's current ones, which drops the confirmed
  // options.
  ui.pasteIdAction->trigger();
  EXPECT_EQ(Doc().set().groupIdText, QStringLiteral("AB12CD34"));
  EXPECT_EQ(Doc().set().instanceIdText, QStringLiteral("56780000"));
  EXPECT_EQ(ui.idFields[1]->text(), QStringLiteral("0xAB12CD34"));
  EXPECT_FALSE(Doc().confirmedOptions().has_value());
  // The name field is not touched.
  EXPECT_EQ(ui.idFields[0]->text(), QStringLiteral("Tower"));

  // An ID typed and not yet entered is what Copy ID takes.
  test::Type(ui.idFields[1], QStringLiteral("0x44445555"));
  ui.copyIdAction->trigger();
  // Copy ID first stores the typed group ID in the set, then copies it together with the stored
  // instance ID.
  EXPECT_EQ(Doc().set().groupIdText, QStringLiteral("44445555"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("0x44445555 0x56780000"));

  // Without IDs there is nothing to copy: the clipboard keeps what it held.
  Doc().editSet().instanceIdText.clear();
  // An empty instance ID means nothing is copied, so the clipboard keeps the previous pair.
  ui.copyIdAction->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("0x44445555 0x56780000"));
}

// Each content here is refused: a non-hex digit, a single ID, a trailing line break, lowercase
// digits, a zero instance ID, a CRLF break, and an empty text. The group ID set just before must
// survive each one.
TEST_F(SequenceCommandsTest, PasteIdTakesOnlyTwoValidIds) {
  const char* const contents[] = {
      "ZZ12CD34\n56780000",   "AB12CD34", "AB12CD34\n56780000\n", "ab12cd34\n56780000", "AB12CD34\n00000000",
      "AB12CD34\r\n56780000", ""};
  for (const char* content : contents) {
    SCOPED_TRACE(content);
    // QClipboard takes ownership of the mime data, so it is not deleted here.
    auto* data = new QMimeData;
    data->setData(QLatin1String(kIdsMimeType), QByteArray(content));
    QGuiApplication::clipboard()->setMimeData(data);
    Doc().editSet().groupIdText = QStringLiteral("11112222");
    ui.pasteIdAction->trigger();
    EXPECT_EQ(Doc().set().groupIdText, QStringLiteral("11112222"));
    EXPECT_EQ(Doc().set().instanceIdText, QStringLiteral("56780000"));
  }
  // Plain text is not taken either.
  QGuiApplication::clipboard()->setText(QStringLiteral("AB12CD34\n56780000"));
  // Only the ID mime type is read; the same pair offered as plain text is ignored.
  ui.pasteIdAction->trigger();
  EXPECT_EQ(Doc().set().groupIdText, QStringLiteral("11112222"));
}

// A name changed in the field makes the next Make DAT open the options
// window, even when the options stood confirmed for the name before.
TEST_F(SequenceCommandsTest, MakeDatOpensTheOptionsAgainAfterARename) {
  Doc().editSet().trimmed = true;
  form->setCommandState(CommandState::Idle);
  std::vector<QString> opened;
  // Each dialog opened records its title and is rejected, so Make DAT never goes on to build.
  modal->onDialog = [&opened](QDialog& dialog) {
    opened.push_back(dialog.windowTitle());
    dialog.reject();
  };
  // Options confirmed for this very name and these IDs: Make DAT would ask
  // to build at once.
  ConfirmedOptions confirmed;
  confirmed.options.modelName = QStringLiteral("Tower");
  confirmed.options.groupIdText = QStringLiteral("AB12CD34");
  confirmed.options.instanceIdText = QStringLiteral("56780000");
  confirmed.ids = {0xAB12CD34u, 0x56780000u};
  Doc().confirm(confirmed);
  // The confirmed name and IDs match the set, so without the rename Make DAT would skip the
  // options window.
  ASSERT_TRUE(optionsReadyForBuild(Doc()));
  // Renaming and then returning to the confirmed name still unconfirms the options, so the window
  // opens.
  test::Type(ui.idFields[0], QStringLiteral("Wheel"));
  test::key(ui.idFields[0], Qt::Key_Return);
  test::Type(ui.idFields[0], QStringLiteral("Tower"));
  test::key(ui.idFields[0], Qt::Key_Return);
  ui.makeDatAction->trigger();
  EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("SC4ROZ - Exemplar Options")});

  // A name still being typed is stored before the window opens on it.
  test::Type(ui.idFields[0], QStringLiteral("Wheel"));
  ui.optionsAction->trigger();
  EXPECT_EQ(Doc().set().modelName, QStringLiteral("Wheel"));
  EXPECT_EQ(opened.size(), 2u);
}

}  // namespace
}  // namespace roz
