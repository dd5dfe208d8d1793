// The frame folder swap's old folder: removed before the swap returns, or
// left aside for the caller, who lets it go on a thread of its own.
#include "framesets/folder_swap.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "frame_set_fixture.h"
#include "support/recording_job_context.h"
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
TEST(FolderSwapTest, TheOldFolderGoesOrIsLeftAside) {
  const struct {
    OldFolder oldFolder;
    bool leftAside;
  } cases[] = {{OldFolder::Remove, false}, {OldFolder::Leave, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.oldFolder));
    SwapFolders f;
    ASSERT_TRUE(f.ok());

    const FolderSwap swap = swapInFolder(f.Staging(), f.Target(), false, {}, {}, c.oldFolder);

    ASSERT_TRUE(swap.ok());
    EXPECT_EQ(Snapshot(f.Target()), (QMap<QString, QByteArray>{{"keep/", {}},
                                                               {"keep/note.txt", Digest("note")},
                                                               {"new.bmp", Digest("new")}}));
    EXPECT_EQ(swap.leftAside, c.leftAside ? f.Aside() : QString());
    const QMap<QString, QByteArray> aside =
        c.leftAside ? QMap<QString, QByteArray>{{"old.bmp", Digest("old")}} : QMap<QString, QByteArray>();
    EXPECT_EQ(Snapshot(f.Aside()), aside);
    EXPECT_EQ(QDir(f.Aside()).exists(), c.leftAside);
  }
}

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
