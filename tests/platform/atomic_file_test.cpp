/*
 * Tests writeFileAtomically on the shared file-folder fixture. Each write must replace the file's
 * contents whole. An injected refusal or system error in the write or rename step must leave the
 * former file untouched, as must a target that cannot take a file at all. Every failure returns
 * false with a reason that begins "Can't write" and names the native path. Listing counts hidden
 * entries, so a temporary file left behind would break the single-entry checks.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <cerrno>

#include "file_folder_fixture.h"
#include "platform/file_ops.h"

namespace roz {

namespace {

using filefix::Listing;
using filefix::ReadFile;

class AtomicFileTest : public filefix::FileFolderTest {};

TEST_F(AtomicFileTest, WritesANewFileAndReplacesAnOldOne) {
  QString error;
  // The cases are a short file, one of 300000 bytes plus a tail, an empty file and a last
  // replacement; after each write the folder must hold f.bin alone.
  const struct { QByteArray bytes; } cases[] = {{"first"}, {QByteArray(300000, 'x') + "end"}, {""}, {"last"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(writeFileAtomically(P("f.bin"), c.bytes, &error)) << error.toStdString();
    EXPECT_EQ(ReadFile(P("f.bin")), c.bytes);
    EXPECT_EQ(Listing(dir_.path()), QStringList{"f.bin"});
  }
}

TEST_F(AtomicFileTest, ARefusedWriteOrRenameKeepsTheFormerFileAndLeavesNoTemporaryFile) {
  // Both steps are faulted in turn on the target path; with no error number given, either one
  // yields the same "the operation was refused" reason.
  for (FileOp op : {FileOp::Write, FileOp::Rename}) {
    ASSERT_TRUE(writeFileAtomically(P("f.bin"), "OLD"));
    injectFileFault(op, P("f.bin"));
    QString error;
    EXPECT_FALSE(writeFileAtomically(P("f.bin"), "NEW", &error));
    EXPECT_EQ(error,
              QStringLiteral("Can't write %1: the operation was refused").arg(QDir::toNativeSeparators(P("f.bin"))));
    EXPECT_EQ(ReadFile(P("f.bin")), "OLD");
    EXPECT_EQ(Listing(dir_.path()), QStringList{"f.bin"});
    // The fault is used up: the next write goes through.
    EXPECT_TRUE(writeFileAtomically(P("f.bin"), "NEW", &error)) << error.toStdString();
    EXPECT_EQ(ReadFile(P("f.bin")), "NEW");
  }
  // A refused first write leaves no file at all.
  injectFileFault(FileOp::Rename, P("g.bin"));
  EXPECT_FALSE(writeFileAtomically(P("g.bin"), "G"));
  EXPECT_EQ(Listing(dir_.path()), QStringList{"f.bin"});
}

TEST_F(AtomicFileTest, ASystemErrorOfTheWriteOrTheRenameIsNamedInTheReason) {
  const struct {
    FileOp op;
    int errorNumber;
    const char* text;
  } cases[] = {{FileOp::Write, ENOSPC, "No space left on device"},
               {FileOp::Write, EROFS, "Read-only file system"},
               {FileOp::Rename, EACCES, "Permission denied"},
               {FileOp::Write, ENOENT, "No such file or directory"}};
  ASSERT_TRUE(writeFileAtomically(P("f.bin"), "OLD"));
  for (const auto& c : cases) {
    // With an error number, the reason carries the system's text for that number instead of the
    // refusal wording.
    injectFileFault(c.op, P("f.bin"), c.errorNumber);
    QString error;
    EXPECT_FALSE(writeFileAtomically(P("f.bin"), "NEW", &error));
    EXPECT_EQ(error,
              QStringLiteral("Can't write %1: %2").arg(QDir::toNativeSeparators(P("f.bin")), QLatin1String(c.text)));
    EXPECT_EQ(ReadFile(P("f.bin")), "OLD");
    EXPECT_EQ(Listing(dir_.path()), QStringList{"f.bin"});
  }
}

TEST_F(AtomicFileTest, PlacesThatCannotTakeTheFileFailWithAReason) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath("folder/inside"));
  ASSERT_TRUE(writeFileAtomically(P("plain"), "x"));
  // The three targets are a path under a missing folder, an existing folder, and a path under a
  // regular file.
  const QString targets[] = {P("missing/f.bin"), P("folder"), P("plain/f.bin")};
  for (const QString& target : targets) {
    QString error;
    EXPECT_FALSE(writeFileAtomically(target, "bytes", &error)) << target.toStdString();
    EXPECT_TRUE(error.startsWith(QStringLiteral("Can't write "))) << error.toStdString();
  }
  // The failed attempts must disturb neither the folder that was in the way nor the plain file.
  EXPECT_TRUE(QFileInfo(P("folder/inside")).isDir());
  EXPECT_EQ(ReadFile(P("plain")), "x");
  EXPECT_EQ(Listing(dir_.path()), (QStringList{"folder", "plain"}));
}

}  // namespace

}  // namespace roz
