#include "mainwindow/dialogs/bitmap_loader_dialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <memory>

#include "core/name_check.h"
#include "document_edits.h"
#include "platform/file_ops.h"
#include "platform/owned_folder.h"
#include "typing.h"
#include "window_controls.h"
#include "window_frame_set_fixture.h"

namespace roz {

namespace {

using namespace frame_set_fixture;
using test::child;

const char* const kButtonNames[8] = {"loadButton", "mergeButton",  "shadowButton", "connectButton",
                                     "copyButton", "renameButton", "deleteButton", "cancelButton"};
enum ButtonIndex { Load, Merge, Shadow, Connect, Copy, Rename, Delete, Cancel };

// The loader over a fake window whose work folder holds the folders a test
// makes; the set shown is Tower (root/ROZ/Tower), loaded.
class BitmapLoaderTest : public WindowFrameSetTest {
 protected:
  void SetUp() override {
    loader_.reset();  // cases of a table set up again: the old window goes first
    WindowFrameSetTest::SetUp();
    test::setWorkFolder(window().document(), &WorkFolders::roz, Roz());
    window().document().setAnimLoaded(true);
  }
  void TearDown() override {
    loader_.reset();
    clearFileFaults();
    WindowFrameSetTest::TearDown();
  }

  QString Roz() const { return QDir(root_.path()).filePath(QStringLiteral("ROZ")); }
  QString InRoz(const QString& name) const { return QDir(Roz()).filePath(name); }
  void MakeFolders(const QStringList& names) {
    for (const QString& n : names) ASSERT_TRUE(QDir().mkpath(InRoz(n)));
  }

  BitmapLoaderDialog& Open() {
    loader_.reset();
    window().log.clear();
    asked_.clear();
    loader_ = std::make_unique<BitmapLoaderDialog>(window(), window());
    return *loader_;
  }
  // The document as the window commits the loader's answer to it.
  Document Committed() const {
    Document committed = window().document();
    commitLoaderAnswer(committed, *loader_);
    return committed;
  }
  QPushButton* button(int i) { return child<QPushButton>(*loader_, QLatin1String(kButtonNames[i])); }
  QListWidget* list() { return child<QListWidget>(*loader_, QStringLiteral("folderList")); }
  QLineEdit* box() { return child<QLineEdit>(*loader_, QStringLiteral("renameBox")); }
  QScrollBar* slider(int i) {
    return child<QScrollBar>(*loader_, i == 0 ? QStringLiteral("transparencySlider") : QStringLiteral("slopeSlider"));
  }
  QLabel* sliderLabel(int i) {
    return child<QLabel>(*loader_, i == 0 ? QStringLiteral("transparencyLabel") : QStringLiteral("slopeLabel"));
  }
  QStringList Rows() {
    QStringList rows;
    for (int r = 0; r < list()->count(); ++r) rows << list()->item(r)->text();
    return rows;
  }
  void Select(const QString& name) {
    const QList<QListWidgetItem*> found = list()->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    list()->setCurrentItem(found[0]);
  }
  QList<bool> Enabled() {
    QList<bool> on;
    for (int i = 0; i < 8; ++i) on << button(i)->isEnabled();
    return on;
  }
  // Opens the rename box over name and types text into it.
  void StartRename(const QString& name, const QString& text) {
    Select(name);
    button(Rename)->click();
    ASSERT_TRUE(box()->isVisible() || !loader_->isVisible());
    test::Type(box(), text);
  }

  std::unique_ptr<BitmapLoaderDialog> loader_;
};

TEST_F(BitmapLoaderTest, ControlsCaptionsAndTips) {
  BitmapLoaderDialog& d = Open();
  d.show();
  EXPECT_EQ(d.windowTitle(), QStringLiteral("SC4ROZ - Bitmap Loader"));
  const char* captions[8] = {"Load",    "Merge",     "Merge as Shadow", "Connect",
                             "Copy F.", "Rename F.", "Delete F.",       "Cancel"};
  const char* tips[8] = {"Load animation",
                         "Merge another animation",
                         "Merge another animation as shadow",
                         "Connect another animation",
                         "Copy selected folder",
                         "Rename selected folder",
                         "Delete selected folder",
                         ""};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(button(i)->text(), QLatin1String(captions[i]));
    EXPECT_EQ(button(i)->toolTip(), QLatin1String(tips[i]));
    EXPECT_GE(button(i)->width(), button(i)->sizeHint().width());  // the caption fits
  }
  QGroupBox* frame = child<QGroupBox>(d, QStringLiteral("folderFrame"));
  EXPECT_EQ(frame->title(), QStringLiteral(" Folder "));
  for (int i : {Copy, Rename, Delete}) EXPECT_EQ(button(i)->parentWidget(), frame);
  QStringList texts;
  for (QLabel* l : d.findChildren<QLabel*>()) texts << l->text();
  for (const char* t : {"Active Folder : ", "Shadow Settings", "Transparency :          %  to  50%",
                        "Brightness Slope  :        1   to"})
    EXPECT_TRUE(texts.contains(QLatin1String(t))) << t;
  EXPECT_FALSE(box()->isVisible());
  EXPECT_TRUE(box()->isHidden());
  const int maxima[2] = {50, 253};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(slider(i)->minimum(), 0);
    EXPECT_EQ(slider(i)->maximum(), maxima[i]);
    EXPECT_EQ(slider(i)->pageStep(), 5);
  }
  // 21 rows fill the list.
  const int rowHeight = list()->sizeHintForRow(0);
  EXPECT_EQ(list()->viewport()->height() / rowHeight, BitmapLoaderDialog::kVisibleRows);
}

// The shadow settings read at the window's font, their widest values
// shown: every text fits its label; no two of their labels and sliders
// overlap, but for a value shown in the blank gap its own caption leaves for
// it, which keeps a blank's width from the caption's words on both sides;
// and the slope's value follows its caption ("1   to  253", not
// "Slope :253 1   to").
TEST_F(BitmapLoaderTest, ShadowSettingsTextsHaveTheirRoom) {
  BitmapLoaderDialog& d = Open();
  d.show();
  slider(0)->setValue(50);
  slider(1)->setValue(253);
  QLabel* transparencyCaption = child<QLabel>(d, QStringLiteral("transparencyCaption"));
  QLabel* slopeCaption = child<QLabel>(d, QStringLiteral("slopeCaption"));
  const QList<QLabel*> labels = {child<QLabel>(d, QStringLiteral("shadowSettingsCaption")), transparencyCaption,
                                 sliderLabel(0), slopeCaption, sliderLabel(1)};
  const QList<QWidget*> parts = {labels[0], labels[1], labels[2], labels[3], labels[4], slider(0), slider(1)};
  auto captionOf = [&](const QWidget* value) -> QLabel* {
    return value == sliderLabel(0) ? transparencyCaption : value == sliderLabel(1) ? slopeCaption : nullptr;
  };
  for (QLabel* l : labels)
    EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << l->objectName().toStdString();

  for (int a = 0; a < parts.size(); ++a)
    for (int b = a + 1; b < parts.size(); ++b) {
      if (!parts[a]->geometry().intersects(parts[b]->geometry())) continue;
      SCOPED_TRACE(parts[a]->objectName().toStdString() + " over " + parts[b]->objectName().toStdString());
      const QWidget* value = captionOf(parts[a]) == parts[b]   ? parts[a]
                             : captionOf(parts[b]) == parts[a] ? parts[b]
                                                               : nullptr;
      ASSERT_NE(value, nullptr);
      // The caption's words, each widened by a blank, keep clear of the value.
      const QLabel* caption = captionOf(value);
      const QFontMetrics metrics = caption->fontMetrics();
      const int blank = metrics.horizontalAdvance(QLatin1Char(' '));
      const QString text = caption->text();
      for (qsizetype start = 0; start < text.size();) {
        if (text.at(start) == QLatin1Char(' ')) {
          ++start;
          continue;
        }
        qsizetype end = start;
        while (end < text.size() && text.at(end) != QLatin1Char(' ')) ++end;
        const int left = caption->x() + metrics.horizontalAdvance(text.left(start)) - blank;
        const int right = caption->x() + metrics.horizontalAdvance(text.left(end)) + blank;
        EXPECT_TRUE(value->x() >= right || value->x() + value->width() <= left)
            << text.mid(start, end - start).toStdString();
        start = end;
      }
    }
  EXPECT_GE(sliderLabel(1)->x(),
            slopeCaption->x() + slopeCaption->fontMetrics().horizontalAdvance(slopeCaption->text()));
}

// The list holds the frame folders sorted without regard to case; the
// active folder's row is selected and named; the sliders show the
// document's shadow values. Without a loaded set, Merge, Merge as Shadow and
// Connect are off.
TEST_F(BitmapLoaderTest, OpensOnTheActiveFolder) {
  MakeFolders({QStringLiteral("alpha"), QStringLiteral("Zed"), QStringLiteral("Beta.ROZ_OLD7"),
               QStringLiteral("Tower.ROZ_OLD")});
  // Only a folder the program marked as its own stays off the list.
  QString why;
  ASSERT_TRUE(markFolderAsOwned(InRoz(QStringLiteral("Tower.ROZ_OLD")), &why)) << why.toStdString();
  window().document().setShadow(ShadowSettings{25, 100});
  BitmapLoaderDialog& d = Open();
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta.ROZ_OLD7"), QStringLiteral("Tower"),
                                 QStringLiteral("Zed")}));
  EXPECT_EQ(list()->currentRow(), 2);
  EXPECT_EQ(child<QLabel>(d, QStringLiteral("activeFolderLabel"))->text(), QStringLiteral("Tower"));
  EXPECT_EQ(Enabled(), (QList<bool>{true, true, true, true, true, true, true, true}));
  EXPECT_EQ(slider(0)->value(), 25);
  EXPECT_EQ(slider(1)->value(), 100);
  EXPECT_EQ(sliderLabel(0)->text(), QStringLiteral("25"));
  EXPECT_EQ(sliderLabel(1)->text(), QStringLiteral("100"));
  slider(1)->setValue(7);
  EXPECT_EQ(sliderLabel(1)->text(), QStringLiteral("7"));
  EXPECT_TRUE(asked_.isEmpty());

  for (int variant = 0; variant < 2; ++variant) {
    SCOPED_TRACE(variant);
    window().document().setAnimLoaded(variant == 1);
    if (variant == 1) window().document().editSet().folder.clear();
    Open();
    EXPECT_EQ(Enabled(), (QList<bool>{true, false, false, false, true, true, true, true}));
    EXPECT_EQ(list()->currentRow(), variant == 0 ? 2 : 0);
  }
}

// An empty work folder: "Missing Folder" with the work folder named on a
// line of its own below the text, nothing loaded, no active folder, only
// Cancel usable, whether a set was loaded or not.
TEST_F(BitmapLoaderTest, EmptyWorkFolder) {
  ASSERT_TRUE(QDir(FramePath()).removeRecursively());
  for (bool loaded : {true, false}) {
    SCOPED_TRACE(loaded);
    window().document().setAnimLoaded(loaded);
    window().document().editSet().folder = FramePath();
    window().askedParams.clear();
    Open();
    EXPECT_EQ(asked_, QStringList{QStringLiteral("[ROZ]:Missing Folder")});
    ASSERT_EQ(window().askedParams, QStringList{Roz()});
    EXPECT_EQ(buildMessage(QStringLiteral("MissingROZ"), window().askedParams[0]).text,
              QStringLiteral("Can't find ROZ folders.\r\n") + Roz());
    EXPECT_FALSE(Committed().animLoaded());
    EXPECT_TRUE(Committed().set().folder.isEmpty());
    EXPECT_EQ(Enabled(), (QList<bool>{false, false, false, false, false, false, false, true}));
    button(Load)->click();
    EXPECT_FALSE(loader_->request().has_value());
  }
}

// Each request records itself and closes; a declined question or a folder
// gone meanwhile keeps the window open and changes nothing. Only Merge as
// Shadow takes the sliders.
TEST_F(BitmapLoaderTest, RequestsRecordWhatWasAsked) {
  struct Case {
    int button;
    Answer answer;
    bool gone;
    std::optional<LoadKind> request;
    const char* asked;  // the question's title, "" for none
  };
  const Case cases[] = {
      {Load, Answer::Ok, false, LoadKind::Load, ""},
      {Load, Answer::Ok, true, std::nullopt, ""},
      {Merge, Answer::Ok, false, LoadKind::Merge, "[ROZ]:Merge Files"},
      {Merge, Answer::Cancel, false, std::nullopt, "[ROZ]:Merge Files"},
      {Merge, Answer::Ok, true, std::nullopt, "[ROZ]:Merge Files"},
      {Shadow, Answer::Ok, false, LoadKind::MergeShadow, "[ROZ]:Merge Files"},
      {Shadow, Answer::Closed, false, std::nullopt, "[ROZ]:Merge Files"},
      {Connect, Answer::Ok, false, LoadKind::Connect, "[ROZ]:Connect Files"},
      {Connect, Answer::Cancel, false, std::nullopt, "[ROZ]:Connect Files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.button).arg(int(c.answer)).arg(c.gone).toStdString());
    SetUp();
    test::setWorkFolder(window().document(), &WorkFolders::roz, Roz());
    window().document().setAnimLoaded(true);
    MakeFolders({QStringLiteral("Other")});
    BitmapLoaderDialog& d = Open();
    d.show();
    answer_ = int(c.answer);
    slider(0)->setValue(25);
    slider(1)->setValue(100);
    Select(QStringLiteral("Other"));
    if (c.gone) {
      ASSERT_TRUE(QDir(InRoz(QStringLiteral("Other"))).removeRecursively());
    }
    button(c.button)->click();

    const Document doc = Committed();
    const bool other = c.request && *c.request != LoadKind::Load;
    std::optional<LoadRequest> expected;
    if (c.request) expected = LoadRequest{*c.request, other ? InRoz(QStringLiteral("Other")) : QString()};
    EXPECT_EQ(d.request(), expected);
    EXPECT_EQ(d.isVisible(), !c.request);
    EXPECT_EQ(asked_, *c.asked ? QStringList{QLatin1String(c.asked)} : QStringList());
    EXPECT_EQ(doc.set().folder, c.request == LoadKind::Load ? InRoz(QStringLiteral("Other")) : FramePath());
    EXPECT_EQ(doc.animLoaded(), c.request != LoadKind::Load);
    EXPECT_EQ(doc.shadow().transparency, c.request == LoadKind::MergeShadow ? 25 : 10);
    EXPECT_EQ(doc.shadow().slope, c.request == LoadKind::MergeShadow ? 100 : 30);
    EXPECT_EQ(window().log, c.request == LoadKind::Load
                                ? QStringList{QStringLiteral("Caption SC4ROZ --- Active Folder : Other")}
                                : QStringList());
  }
}

TEST_F(BitmapLoaderTest, CancelAndTheCloseBoxRequestNothingAndKeepThePosition) {
  window().document().setWindowPos(WindowName::BitmapLoader, QPoint(200, 100));
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox);
    BitmapLoaderDialog& d = Open();
    EXPECT_EQ(d.pos(), QPoint(200, 100));
    d.show();
    d.move(210, 120);
    if (closeBox)
      d.close();
    else
      button(Cancel)->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.request().has_value());
    EXPECT_EQ(Committed().windowPos(WindowName::BitmapLoader), QPoint(210, 120));
    window().document().setWindowPos(WindowName::BitmapLoader, QPoint(200, 100));
  }
}

// Copy F. copies under the next free name of the base, with the busy
// pointer while it works, and lists the copy; a copy that fails says why and
// lists nothing new.
TEST_F(BitmapLoaderTest, CopyListsTheNewCopy) {
  WriteSet(1, false);
  MakeFolders({QStringLiteral("Tower_Copy(1)"), QStringLiteral("tower_copy(2)")});
  {
    QFile f(InRoz(QStringLiteral("Tower_Copy(1)/Anim.inf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write("frames"), 6);
  }
  Open();
  Select(QStringLiteral("Tower_Copy(1)"));
  button(Copy)->click();
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Tower"), QStringLiteral("Tower_Copy(1)"),
                                 QStringLiteral("Tower_Copy(2)"), QStringLiteral("tower_copy(2)")}));
  EXPECT_EQ(Snapshot(InRoz(QStringLiteral("Tower_Copy(2)"))), Snapshot(InRoz(QStringLiteral("Tower_Copy(1)"))));
  EXPECT_EQ(Snapshot(InRoz(QStringLiteral("Tower_Copy(2)"))).size(), 1);
  EXPECT_EQ(window().log, (QStringList{QStringLiteral("Pointer ArrowHourglass"), QStringLiteral("Pointer Default")}));
  EXPECT_TRUE(asked_.isEmpty());

  injectFileFault(FileOp::Copy, Path(QStringLiteral("Anim.inf")));
  Select(QStringLiteral("Tower"));
  button(Copy)->click();
  EXPECT_EQ(asked_, QStringList{QStringLiteral("[ROZ]:Error")});
  EXPECT_EQ(Rows().size(), 4);
  EXPECT_FALSE(QFileInfo::exists(InRoz(QStringLiteral("Tower_Copy(3)"))));
}

// Delete F. asks first; the active folder's delete clears the active folder
// and the caption; deleting the last folder ends in "Missing Folder" with
// only Cancel usable. A delete refused before the folder leaves its name
// says why and keeps the active folder.
TEST_F(BitmapLoaderTest, DeleteAsksAndForgetsTheActiveFolder) {
  WriteSet(1, false);
  MakeFolders({QStringLiteral("Other")});
  Open();
  Select(QStringLiteral("Other"));
  answer_ = int(Answer::Cancel);
  button(Delete)->click();
  EXPECT_EQ(asked_, QStringList{QStringLiteral("[ROZ]:Delete Folder")});
  EXPECT_TRUE(QFileInfo(InRoz(QStringLiteral("Other"))).isDir());

  answer_ = int(Answer::Ok);
  button(Delete)->click();
  EXPECT_FALSE(QFileInfo::exists(InRoz(QStringLiteral("Other"))));
  EXPECT_EQ(Rows(), QStringList{QStringLiteral("Tower")});
  EXPECT_EQ(Committed().set().folder, FramePath());

  injectFileFault(FileOp::Rename, FramePath());
  asked_.clear();
  window().log.clear();
  button(Delete)->click();
  EXPECT_EQ(asked_, (QStringList{QStringLiteral("[ROZ]:Delete Folder"), QStringLiteral("[ROZ]:Error")}));
  EXPECT_EQ(Committed().set().folder, FramePath());
  EXPECT_EQ(Rows(), QStringList{QStringLiteral("Tower")});

  asked_.clear();
  window().log.clear();
  button(Delete)->click();
  EXPECT_FALSE(QFileInfo::exists(FramePath()));
  EXPECT_TRUE(Committed().set().folder.isEmpty());
  EXPECT_FALSE(Committed().animLoaded());
  EXPECT_EQ(asked_, (QStringList{QStringLiteral("[ROZ]:Delete Folder"), QStringLiteral("[ROZ]:Missing Folder")}));
  EXPECT_EQ(window().log, (QStringList{QStringLiteral("Pointer ArrowHourglass"),
                                       QStringLiteral("Caption SC4ROZ - Velmora"), QStringLiteral("Pointer Default")}));
  EXPECT_EQ(Enabled(), (QList<bool>{false, false, false, false, false, false, false, true}));
}

// A removal refused once the folder has left its name says why; the set is
// no longer listed (what is left is the program's, for the start-up recovery
// to remove) and the window forgets it as the active folder.
TEST_F(BitmapLoaderTest, RemovalRefusedAfterTheFolderLeftItsName) {
  WriteSet(1, false);
  MakeFolders({QStringLiteral("Other")});
  Open();
  Select(QStringLiteral("Tower"));
  answer_ = int(Answer::Ok);
  injectFileFault(FileOp::Delete, InRoz(QStringLiteral("Tower.ROZ_DEL/Anim.inf")));
  button(Delete)->click();
  EXPECT_EQ(asked_, (QStringList{QStringLiteral("[ROZ]:Delete Folder"), QStringLiteral("[ROZ]:Error")}));
  EXPECT_EQ(Rows(), QStringList{QStringLiteral("Other")});
  EXPECT_TRUE(Committed().set().folder.isEmpty());
  EXPECT_EQ(window().log, (QStringList{QStringLiteral("Pointer ArrowHourglass"),
                                       QStringLiteral("Caption SC4ROZ - Velmora"), QStringLiteral("Pointer Default")}));
  EXPECT_TRUE(isOwnedFolder(InRoz(QStringLiteral("Tower.ROZ_DEL"))));
}

// While a copy or delete runs the window answers: its buttons and the rename
// box are off and Cancel reads ABORT, the close box and Esc leave it open, and the status
// line counts the files. ABORT asks the main window's question; Yes stops
// the work where it leaves the folders as they were (the copy removed, the
// set whole), No lets it go on. Afterwards the buttons, Cancel and the
// status line are as before.
TEST_F(BitmapLoaderTest, CopyAndDeleteRunWithAbort) {
  WriteSet(1, false);
  const int files = int(QDir(FramePath()).entryList(QDir::Files).size());
  struct Case {
    int button;
    Answer abortAnswer;
    const char* progress;
    bool changed;  // the work ran to its end
  };
  const Case cases[] = {
      {Copy, Answer::Yes, "Copying \"Tower\": 0 of %1 files", false},
      {Delete, Answer::Yes, "Deleting \"Tower\": 0 of %1 files", false},
      {Copy, Answer::No, "Copying \"Tower\": 0 of %1 files", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kButtonNames[c.button]);
    const auto before = Snapshot(root_.path());
    BitmapLoaderDialog& d = Open();
    d.show();
    Select(QStringLiteral("Tower"));
    label_.setCaption(QStringLiteral("READY"));
    const QList<bool> enabled = Enabled();
    answer_ = int(Answer::Ok);
    QString cancelCaption, status;
    QList<bool> enabledWhileRunning;
    bool stayedOpen = false;
    window().yields = 0;
    window().onYield = [&](int n) {
      if (n != 1) return;
      cancelCaption = button(Cancel)->text();
      enabledWhileRunning = Enabled() << box()->isEnabled();
      status = label_.caption;
      d.reject();
      stayedOpen = d.isVisible();
      answer_ = int(c.abortAnswer);
      button(Cancel)->click();
    };
    button(c.button)->click();
    window().onYield = nullptr;

    EXPECT_EQ(cancelCaption, QStringLiteral("ABORT"));
    EXPECT_EQ(enabledWhileRunning, (QList<bool>{false, false, false, false, false, false, false, true, false}));
    EXPECT_EQ(status, QString::fromLatin1(c.progress).arg(files));
    EXPECT_TRUE(stayedOpen);
    const QStringList question = {QStringLiteral("[ROZ]:STOP")};
    EXPECT_EQ(asked_, c.button == Delete ? QStringList{QStringLiteral("[ROZ]:Delete Folder")} + question : question);
    EXPECT_EQ(Snapshot(root_.path()) != before, c.changed);
    EXPECT_EQ(Rows().size(), c.changed ? 2 : 1);
    EXPECT_EQ(Committed().set().folder, FramePath());
    EXPECT_FALSE(window().stop);
    EXPECT_EQ(button(Cancel)->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(Enabled(), enabled);
    EXPECT_TRUE(box()->isEnabled());
    EXPECT_EQ(label_.caption, QStringLiteral("READY"));
    EXPECT_TRUE(d.isVisible());
    button(Cancel)->click();
    EXPECT_FALSE(d.isVisible());
  }
}

enum class End { Enter, Leave };

// " Tower2 " renames the active folder with its blanks; the model name is
// Tower2 and the caption the name as typed. The box closes, the list is
// usable again and shows the new name selected.
TEST_F(BitmapLoaderTest, RenameOfTheActiveFolderKeepsTheBlanks) {
  for (End end : {End::Enter, End::Leave}) {
    SCOPED_TRACE(int(end));
    SetUp();
    test::setWorkFolder(window().document(), &WorkFolders::roz, Roz());
    window().document().setAnimLoaded(true);
    BitmapLoaderDialog& d = Open();
    d.show();
    StartRename(QStringLiteral("Tower"), QStringLiteral(" Tower2 "));
    EXPECT_TRUE(d.editOpen());
    EXPECT_EQ(d.savedEditText(), QStringLiteral("Tower"));
    EXPECT_FALSE(list()->isEnabled());
    if (end == End::Enter)
      test::key(box(), Qt::Key_Return);
    else
      test::Leave(box());
    EXPECT_FALSE(d.editOpen());
    EXPECT_TRUE(QFileInfo(InRoz(QStringLiteral(" Tower2 "))).isDir());
    EXPECT_FALSE(QFileInfo::exists(FramePath()));
    EXPECT_EQ(Committed().set().folder, InRoz(QStringLiteral(" Tower2 ")));
    EXPECT_EQ(Committed().set().modelName, QStringLiteral("Tower2"));
    EXPECT_EQ(window().log, QStringList{QStringLiteral("Caption SC4ROZ --- Active Folder :  Tower2 ")});
    EXPECT_FALSE(box()->isVisible());
    EXPECT_TRUE(list()->isEnabled());
    EXPECT_EQ(Rows(), QStringList{QStringLiteral(" Tower2 ")});
    EXPECT_EQ(child<QLabel>(d, QStringLiteral("activeFolderLabel"))->text(), QStringLiteral(" Tower2 "));
  }
}

// Renaming another folder leaves the active folder, the model name and the
// caption as they were.
TEST_F(BitmapLoaderTest, RenameOfAnotherFolderLeavesTheActiveOne) {
  MakeFolders({QStringLiteral("Other")});
  Open().show();
  StartRename(QStringLiteral("Other"), QStringLiteral("Renamed"));
  test::key(box(), Qt::Key_Return);
  EXPECT_TRUE(QFileInfo(InRoz(QStringLiteral("Renamed"))).isDir());
  EXPECT_EQ(Committed().set().folder, FramePath());
  EXPECT_EQ(Committed().set().modelName, QStringLiteral("Tower"));
  EXPECT_TRUE(window().log.isEmpty());
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Renamed"), QStringLiteral("Tower")}));
  EXPECT_EQ(list()->currentRow(), 1);  // the active folder's row
}

// A refused name (the checker's, or one that is taken, even by an empty
// folder or a file) says why, changes nothing and leaves the box open with
// the text from before the edit; the unchanged name changes nothing
// silently. Esc closes the box; leaving it without a key changes nothing.
TEST_F(BitmapLoaderTest, RefusedNamesKeepTheBoxOpen) {
  MakeFolders({QStringLiteral("Other"), QStringLiteral("Empty")});
  {
    QFile f(InRoz(QStringLiteral("file.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const auto before = Snapshot(root_.path());
  BitmapLoaderDialog& d = Open();
  d.show();
  struct Case {
    const char* typed;
    bool errorShown;
  };
  const Case cases[] = {{"Tower,2", true},
                        {"To\\wer", true},
                        {"   ", true},
                        {"", true},
                        {"..", true},
                        {"Other", true},
                        {"Empty", true},
                        {"file.txt", true},
                        {"Keep.ROZ_COPY", true},
                        {"Other.ROZ_OLD", true},
                        {"Beta.ROZ_OLD7", true},
                        {"Tower", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    asked_.clear();
    StartRename(QStringLiteral("Tower"), QLatin1String(c.typed));
    test::key(box(), Qt::Key_Return);
    EXPECT_EQ(asked_, c.errorShown ? QStringList{QStringLiteral("[ROZ]:Error")} : QStringList());
    EXPECT_TRUE(box()->isVisible());
    EXPECT_EQ(box()->text(), QStringLiteral("Tower"));
    EXPECT_FALSE(list()->isEnabled());
    EXPECT_FALSE(d.editOpen());
    EXPECT_EQ(Snapshot(root_.path()), before);
    EXPECT_EQ(Committed().set().modelName, QStringLiteral("Tower"));
    EXPECT_TRUE(window().log.isEmpty());
  }
  // Leaving the box without a key changes nothing; Esc closes it.
  test::Leave(box());
  EXPECT_TRUE(box()->isVisible());
  test::Type(box(), QStringLiteral("Half"));
  test::key(box(), Qt::Key_Escape);
  EXPECT_FALSE(box()->isVisible());
  EXPECT_TRUE(list()->isEnabled());
  EXPECT_FALSE(d.editOpen());
  EXPECT_TRUE(d.isVisible());  // Esc in the box does not close the window
  EXPECT_EQ(Snapshot(root_.path()), before);
}

// With the 31st row selected and the list at its top, Rename F. scrolls the
// row to the top (as far as the list scrolls) and puts the box over it.
TEST_F(BitmapLoaderTest, RenameScrollsTheRowIntoViewAndCoversIt) {
  for (int count : {60, 40}) {
    SCOPED_TRACE(count);
    SetUp();
    test::setWorkFolder(window().document(), &WorkFolders::roz, Roz());
    QStringList names;
    for (int i = 0; i < count - 1; ++i) names << QStringLiteral("Folder%1").arg(i, 2, 10, QLatin1Char('0'));
    MakeFolders(names);  // and Tower, last
    BitmapLoaderDialog& d = Open();
    d.show();
    list()->setCurrentRow(30);
    list()->verticalScrollBar()->setValue(0);
    button(Rename)->click();
    const int top = list()->verticalScrollBar()->value();
    EXPECT_EQ(top, std::min(30, count - BitmapLoaderDialog::kVisibleRows));
    const QRect row = list()->visualItemRect(list()->item(30));
    EXPECT_TRUE(list()->viewport()->rect().contains(row));
    EXPECT_EQ(box()->y(), list()->y() + list()->frameWidth() + row.top());
    EXPECT_EQ(box()->text(), QStringLiteral("Folder30"));
    EXPECT_EQ(box()->selectedText(), QStringLiteral("Folder30"));  // typing replaces it
    EXPECT_TRUE(box()->hasFocus() || !d.isActiveWindow());
  }
}

}  // namespace

}  // namespace roz
