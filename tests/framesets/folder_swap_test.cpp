// The frame folder swap: the new set is flushed before it takes the name,
// a step that fails puts everything back as it was (no marker left in the
// user's folder), a failure names the file and the system's words; the old
// folder is removed before the swap returns, or left aside for the caller,
// who lets it go on a thread of its own.
#include "framesets/folders/folder_swap.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>

#include "frame_set_fixture.h"
#include "platform/file_ops.h"
#include "platform/owned_folder.h"
#include "support/recording_job_context.h"
#include "support/row_name.h"
#include "support/wait.h"

namespace roz {

namespace {

using frame_set_fixture::Snapshot;

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A frame folder with a picture and a sub-folder, and a staged new set,
// under a temporary root of its own.
class SwapFolders {
 public:
  SwapFolders() {
    ok_ = root_.isValid() && QDir().mkpath(QDir(Target()).filePath(QStringLiteral("keep"))) &&
          WriteFile(QDir(Target()).filePath(QStringLiteral("old.bmp")), "old") &&
          WriteFile(QDir(Target()).filePath(QStringLiteral("keep/note.txt")), "note") && QDir().mkpath(Staging()) &&
          WriteFile(QDir(Staging()).filePath(QStringLiteral("new.bmp")), "new");
  }
  bool ok() const { return ok_; }
  QString Root() const { return root_.path(); }
  QString Target() const { return QDir(root_.path()).filePath(QStringLiteral("ROZ/Tower")); }
  QString Staging() const { return QDir(root_.path()).filePath(QStringLiteral("temp/Tower")); }
  QString Aside() const { return Target() + QLatin1String(kAsideSuffix); }

 private:
  QTemporaryDir root_;
  bool ok_ = false;
};

QByteArray Digest(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1); }

// Either way the new set is in place with the old folder's sub-folders;
// the old folder is gone, or left aside whole (without its sub-folders) and
// named.
struct OldFolderCase {
  const char* name;
  OldFolder oldFolder;
  bool leftAside;
};

const OldFolderCase kOldFolderCases[] = {
    {"Removed", OldFolder::Remove, false},
    {"LeftAside", OldFolder::Leave, true},
};

class OldFolderTest : public testing::TestWithParam<OldFolderCase> {};

TEST_P(OldFolderTest, TheOldFolderGoesOrIsLeftAside) {
  const OldFolderCase& c = GetParam();
  SwapFolders f;
  ASSERT_TRUE(f.ok());

  const FolderSwap swap = swapInFolder(f.Staging(), f.Target(), false, {}, {}, c.oldFolder);

  ASSERT_TRUE(swap.ok());
  EXPECT_EQ(Snapshot(f.Target()),
            (QMap<QString, QByteArray>{{"keep/", {}}, {"keep/note.txt", Digest("note")}, {"new.bmp", Digest("new")}}));
  EXPECT_EQ(swap.leftAside, c.leftAside ? f.Aside() : QString());
  // Left aside, it carries the program's marker: it is the program's to remove.
  const QMap<QString, QByteArray> aside =
      c.leftAside ? QMap<QString, QByteArray>{{"old.bmp", Digest("old")},
                                              {kOwnedMarkerName, Digest(QByteArray(kOwnedMarkerLine) + '\n')}}
                  : QMap<QString, QByteArray>();
  EXPECT_EQ(Snapshot(f.Aside()), aside);
  EXPECT_EQ(QDir(f.Aside()).exists(), c.leftAside);
}

INSTANTIATE_TEST_SUITE_P(Ways, OldFolderTest, testing::ValuesIn(kOldFolderCases), test::RowName());

// A frame folder swap asked for the old folder names it; the new pictures
// are in place.
TEST(FolderSwapTest, AFrameFolderSwapNamesTheFolderLeftAside) {
  SwapFolders f;
  ASSERT_TRUE(f.ok());
  test::RecordingJobContext context;
  QString why, leftAside = QStringLiteral("stale");
  bool oldInPlace = false;

  ASSERT_TRUE(swapInFrameFolder(f.Staging(), f.Target(), {}, context, &why, &oldInPlace, &leftAside))
      << why.toStdString();

  EXPECT_TRUE(oldInPlace);
  EXPECT_EQ(leftAside, f.Aside());
  EXPECT_TRUE(QFile::exists(QDir(f.Target()).filePath(QStringLiteral("new.bmp"))));
  EXPECT_TRUE(QFile::exists(QDir(f.Aside()).filePath(QStringLiteral("old.bmp"))));
}

// Whatever step fails, the old folder and the staged set are back as they
// were, neither with the program's marker, and nothing is left beside the
// frame folder; a new set that cannot be flushed to the disk never takes
// the name, and the failure names the file and the system's words.
struct FailedSwapStep {
  const char* name;
  std::function<void(const SwapFolders&)> arrange;
  std::function<void(const SwapFolders&)> beforePlace;
  SwapStep failedStep;
  bool notFlushed;
  QString error;  // how the failure starts
};

const FailedSwapStep kFailedSwapSteps[] = {
    {"a picture of the new set cannot be synced",
     [](const SwapFolders& f) { injectFileFault(FileOp::Sync, QDir(f.Staging()).filePath(QStringLiteral("new.bmp"))); },
     {},
     SwapStep::Place,
     true,
     QStringLiteral("cannot sync \"%1/new.bmp\" (Input/output error)")},
    {"the new set's folder cannot be synced",
     [](const SwapFolders& f) { injectFileFault(FileOp::Sync, f.Staging()); },
     {},
     SwapStep::Place,
     true,
     QStringLiteral("cannot sync \"%1\" (Input/output error)")},
    {"the copy from another volume fails",
     [](const SwapFolders& f) {
       injectFileFault(FileOp::Rename, f.Staging());
       injectFileFault(FileOp::Copy, QDir(f.Staging()).filePath(QStringLiteral("new.bmp")), ENOSPC);
     },
     {},
     SwapStep::Place,
     false,
     QStringLiteral("Can't copy \"%1/new.bmp\"")},
    {"the old folder cannot step aside",
     [](const SwapFolders& f) { injectFileFault(FileOp::Rename, f.Target()); },
     {},
     SwapStep::Aside,
     false,
     QStringLiteral("Can't rename")},
    {"the new set cannot take the name",
     {},
     [](const SwapFolders& f) { injectFileFault(FileOp::Rename, f.Target()); },
     SwapStep::Place,
     false,
     QStringLiteral("Can't rename")},
    {"the set copied from another volume cannot take the name",
     [](const SwapFolders& f) { injectFileFault(FileOp::Rename, f.Staging()); },
     [](const SwapFolders& f) { injectFileFault(FileOp::Rename, f.Target()); }, SwapStep::Place, false,
     QStringLiteral("Can't rename")},
};

class FailedSwapStepTest : public testing::TestWithParam<FailedSwapStep> {};

TEST_P(FailedSwapStepTest, AFailedStepPutsEverythingBack) {
  const FailedSwapStep& c = GetParam();
  SwapFolders f;
  ASSERT_TRUE(f.ok());
  const auto target = Snapshot(f.Target());
  const auto staging = Snapshot(f.Staging());
  if (c.arrange) c.arrange(f);

  const FolderSwap swap = swapInFolder(f.Staging(), f.Target(), false, {}, [&] {
    if (c.beforePlace) c.beforePlace(f);
  });
  clearFileFaults();

  EXPECT_EQ(swap.failedStep, c.failedStep);
  EXPECT_EQ(swap.notFlushed, c.notFlushed);
  EXPECT_TRUE(swap.oldInPlace);
  const QString error =
      c.error.contains(QStringLiteral("%1")) ? c.error.arg(QDir::toNativeSeparators(f.Staging())) : c.error;
  EXPECT_TRUE(swap.error.startsWith(error)) << swap.error.toStdString();
  EXPECT_EQ(Snapshot(f.Target()), target);
  EXPECT_EQ(Snapshot(f.Staging()), staging);
  EXPECT_EQ(QDir(f.Root() + QStringLiteral("/ROZ")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{QStringLiteral("Tower")});
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedSwapStepTest, testing::ValuesIn(kFailedSwapSteps), test::RowName());

// The largest file size a process may write, for the time of a test: a
// write past it fails (EFBIG) as a write to a full disk does, short first.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
};

// A copy from another volume that the disk cannot take whole says why in
// the system's words and names the file; the old set stays in place.
TEST(FolderSwapTest, ACopyTheDiskCannotHoldSaysWhy) {
  SwapFolders f;
  ASSERT_TRUE(f.ok());
  ASSERT_TRUE(WriteFile(QDir(f.Staging()).filePath(QStringLiteral("big.bmp")), QByteArray(200000, 'x')));
  const auto target = Snapshot(f.Target());
  injectFileFault(FileOp::Rename, f.Staging());
  FolderSwap swap;
  {
    const FileSizeLimit limit(100000);
    swap = swapInFolder(f.Staging(), f.Target(), false);
  }
  clearFileFaults();

  EXPECT_EQ(swap.failedStep, SwapStep::Place);
  EXPECT_TRUE(swap.error.contains(QStringLiteral("big.bmp"))) << swap.error.toStdString();
  EXPECT_TRUE(swap.error.endsWith(QString::fromLocal8Bit(std::strerror(EFBIG)))) << swap.error.toStdString();
  EXPECT_EQ(Snapshot(f.Target()), target);
  EXPECT_EQ(QDir(f.Root() + QStringLiteral("/ROZ")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{QStringLiteral("Tower")});
}

// Carried over from another volume, a link of the user's (a dangling one
// too) arrives as the same link; what it points to is not copied.
TEST(FolderSwapTest, ACopyFromAnotherVolumeKeepsLinksAsLinks) {
  SwapFolders f;
  ASSERT_TRUE(f.ok());
  ASSERT_TRUE(WriteFile(QDir(f.Root()).filePath(QStringLiteral("outside.txt")), "outside"));
  ASSERT_TRUE(QFile::link(QDir(f.Root()).filePath(QStringLiteral("outside.txt")),
                          QDir(f.Staging()).filePath(QStringLiteral("to-outside"))));
  ASSERT_TRUE(QFile::link(QDir(f.Root()).filePath(QStringLiteral("nowhere")),
                          QDir(f.Staging()).filePath(QStringLiteral("dangling"))));
  injectFileFault(FileOp::Rename, f.Staging());
  const FolderSwap swap = swapInFolder(f.Staging(), f.Target(), false);
  clearFileFaults();

  ASSERT_TRUE(swap.ok()) << swap.error.toStdString();
  for (const char* name : {"to-outside", "dangling"}) {
    const QFileInfo link(QDir(f.Target()).filePath(QLatin1String(name)));
    EXPECT_TRUE(link.isSymLink()) << name;
  }
  EXPECT_EQ(QFileInfo(QDir(f.Target()).filePath(QStringLiteral("to-outside"))).symLinkTarget(),
            QDir(f.Root()).filePath(QStringLiteral("outside.txt")));
}

// The folder left aside goes on its own thread, read-only files and
// sub-folders included; a link in it goes without what it points to.
TEST(FolderSwapTest, RemoveInBackgroundRemovesTheWholeFolder) {
  SwapFolders f;
  ASSERT_TRUE(f.ok());
  const QString gone = QDir(f.Root()).filePath(QStringLiteral("gone.ROZ_OLD"));
  ASSERT_TRUE(QDir().mkpath(QDir(gone).filePath(QStringLiteral("a/b"))));
  ASSERT_TRUE(WriteFile(QDir(gone).filePath(QStringLiteral("a/b/deep.bmp")), "deep"));
  const QString readOnly = QDir(gone).filePath(QStringLiteral("ro.bmp"));
  ASSERT_TRUE(WriteFile(readOnly, "ro"));
  ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));
  ASSERT_TRUE(QFile::link(f.Target(), QDir(gone).filePath(QStringLiteral("link"))));
  const auto target = Snapshot(f.Target());

  removeInBackground(gone);
  removeInBackground(QString());

  EXPECT_TRUE(test::waitUntil([&] { return !QFileInfo::exists(gone); }));
  EXPECT_EQ(Snapshot(f.Target()), target);
}

}  // namespace

}  // namespace roz
