/*
 * Tests the file operations on the shared fixture, which clears injected faults before and after
 * each test. Renames and copies must replace a target only in Replace mode, including under the
 * forced link fallback. Copies must land whole or not at all. First-line reads are checked with a
 * length cap. The tests also cover deleting, making and removing folders, copying links, and the
 * fault seam, which fails the next matching operation once and gives the system's words for an
 * injected error number. A parameterised suite checks that only regular files are read. Listing
 * counts hidden names, so a leftover temporary file fails the listing checks.
 */
#include "platform/file_ops.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>

#include "file_folder_fixture.h"
#include "support/named_pipe.h"
#include "support/row_name.h"

namespace roz {

namespace {

using filefix::Listing;
using filefix::ReadFile;
using filefix::WriteFile;

class FileOpsTest : public filefix::FileFolderTest {};

TEST_F(FileOpsTest, RenameNeverReplacesUnlessAsked) {
  WriteFile(P("a"), "AAA");
  WriteFile(P("b"), "BBB");
  QString error;
  // NoReplace must refuse an existing target with a reason, leaving both files as they were; a
  // missing source fails in either mode.
  EXPECT_FALSE(renameFile(P("a"), P("b"), ReplaceMode::NoReplace, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(ReadFile(P("a")), "AAA");
  EXPECT_EQ(ReadFile(P("b")), "BBB");

  EXPECT_TRUE(renameFile(P("a"), P("c"), ReplaceMode::NoReplace, &error)) << error.toStdString();
  EXPECT_FALSE(fileExists(P("a")));
  EXPECT_EQ(ReadFile(P("c")), "AAA");

  EXPECT_TRUE(renameFile(P("c"), P("b"), ReplaceMode::Replace, &error)) << error.toStdString();
  // After a Replace rename only b remains, holding the source's bytes, and the source name is
  // gone.
  EXPECT_EQ(Listing(dir_.path()), QStringList{"b"});
  EXPECT_EQ(ReadFile(P("b")), "AAA");

  EXPECT_FALSE(renameFile(P("missing"), P("d"), ReplaceMode::NoReplace, &error));
  EXPECT_FALSE(renameFile(P("missing"), P("d"), ReplaceMode::Replace, &error));
}

TEST_F(FileOpsTest, LinkFallbackAlsoNeverReplaces) {
  // With the fallback forced, the no-replace guarantee must still hold for renames, and copyFile's
  // no-replace is checked under the same setting.
  forceLinkRenameFallback(true);
  WriteFile(P("a"), "AAA");
  WriteFile(P("b"), "BBB");
  QString error;
  EXPECT_FALSE(renameFile(P("a"), P("b"), ReplaceMode::NoReplace, &error));
  EXPECT_EQ(ReadFile(P("a")), "AAA");
  EXPECT_EQ(ReadFile(P("b")), "BBB");
  EXPECT_TRUE(renameFile(P("a"), P("c"), ReplaceMode::NoReplace, &error)) << error.toStdString();
  EXPECT_EQ(Listing(dir_.path()), (QStringList{"b", "c"}));
  EXPECT_EQ(ReadFile(P("c")), "AAA");
  EXPECT_TRUE(copyFile(P("c"), P("d"), ReplaceMode::NoReplace, &error)) << error.toStdString();
  EXPECT_FALSE(copyFile(P("c"), P("b"), ReplaceMode::NoReplace, &error));
  EXPECT_EQ(Listing(dir_.path()), (QStringList{"b", "c", "d"}));
}

TEST_F(FileOpsTest, CopyIsWholeOrNothingAndLeavesNoTemporaryFile) {
  // The large body with a tail would show a copy that was cut short.
  const QByteArray bytes = QByteArray(200000, 'x') + "end";
  WriteFile(P("src"), bytes);
  WriteFile(P("old"), "OLD");
  QString error;

  EXPECT_TRUE(copyFile(P("src"), P("new"), ReplaceMode::NoReplace, &error)) << error.toStdString();
  EXPECT_EQ(ReadFile(P("new")), bytes);

  EXPECT_FALSE(copyFile(P("src"), P("old"), ReplaceMode::NoReplace, &error));
  EXPECT_EQ(ReadFile(P("old")), "OLD");

  EXPECT_TRUE(copyFile(P("src"), P("old"), ReplaceMode::Replace, &error)) << error.toStdString();
  EXPECT_EQ(ReadFile(P("old")), bytes);

  EXPECT_FALSE(copyFile(P("missing"), P("x"), ReplaceMode::Replace, &error));
  // A target in a missing folder must fail without creating anything; the final listing shows no
  // temporary file was left.
  EXPECT_FALSE(copyFile(P("src"), P("nofolder/x"), ReplaceMode::Replace, &error));
  // A folder where a file is expected is no source.
  ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
  EXPECT_FALSE(copyFile(P("sub"), P("y"), ReplaceMode::Replace, &error));

  EXPECT_EQ(Listing(dir_.path()), (QStringList{"new", "old", "src", "sub"}));
}

TEST_F(FileOpsTest, FirstLine) {
  struct Case {
    QByteArray content;
    QByteArray line;
  };
  // A CRLF or LF ends the line and is not returned. A file with no line end comes back whole, and
  // an empty file gives an empty line and still succeeds. An embedded NUL is kept, so the line has
  // 7 bytes.
  const Case cases[] = {
      {"--SC4ROZ script\r\nsecond\r\n", "--SC4ROZ script"},
      {"unix line\nsecond", "unix line"},
      {"no line end", "no line end"},
      {"", ""},
      {"\r\nafter an empty line", ""},
      {QByteArray("bin\0ary\nx", 9), QByteArray("bin\0ary", 7)},
  };
  for (const Case& c : cases) {
    WriteFile(P("f"), c.content);
    // Starting from "stale" makes a line left unwritten visible.
    QByteArray line = "stale";
    QString error;
    EXPECT_TRUE(readFirstLine(P("f"), &line, &error)) << c.content.toStdString();
    EXPECT_EQ(line, c.line) << c.content.toStdString();
  }
  // A first line longer than the limit comes back cut, never read whole.
  WriteFile(P("long"), QByteArray(100000, 'a'));
  QByteArray line;
  QString error;
  // The fourth argument caps the line at 16 bytes, so a 100000-byte line comes back as its first
  // 16.
  ASSERT_TRUE(readFirstLine(P("long"), &line, &error, 16));
  EXPECT_EQ(line, QByteArray(16, 'a'));

  EXPECT_FALSE(readFirstLine(P("missing"), &line, &error));
  EXPECT_FALSE(error.isEmpty());
  ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
  EXPECT_FALSE(readFirstLine(P("sub"), &line, &error));
}

TEST_F(FileOpsTest, DeleteAndMakeFolder) {
  WriteFile(P("f"), "x");
  QString error;
  EXPECT_TRUE(deleteFile(P("f"), &error));
  EXPECT_FALSE(fileExists(P("f")));
  // A second delete fails because the file is already gone.
  EXPECT_FALSE(deleteFile(P("f"), &error));

  EXPECT_TRUE(makeFolder(P("d"), &error));
  EXPECT_TRUE(folderExists(P("d")));
  // makeFolder accepts a folder that already exists but fails when a file holds the name or the
  // parent is a file.
  EXPECT_TRUE(makeFolder(P("d"), &error));  // already there
  WriteFile(P("file"), "x");
  EXPECT_FALSE(makeFolder(P("file"), &error));    // a file is in the way
  EXPECT_FALSE(makeFolder(P("file/d"), &error));  // parent is a file
  EXPECT_FALSE(folderExists(P("file")));
  EXPECT_TRUE(fileExists(P("file")));
  // An empty path is neither a file nor a folder.
  EXPECT_FALSE(fileExists(""));
  EXPECT_FALSE(folderExists(""));
}

// A folder is removed only when empty; a link to a folder as a link, what it
// points to left alone. A link is copied as a link with the same target.
TEST_F(FileOpsTest, RemoveFolderAndCopyLink) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath("full/inner"));
  ASSERT_TRUE(QDir(dir_.path()).mkdir("empty"));
  ASSERT_TRUE(QFile::link(P("full"), P("link")));
  QString error;
  // A folder with contents is refused with a reason, and its contents stay.
  EXPECT_FALSE(removeFolder(P("full"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(folderExists(P("full/inner")));
  EXPECT_TRUE(removeFolder(P("empty"), &error)) << error.toStdString();
  EXPECT_FALSE(fileExists(P("empty")));

  EXPECT_TRUE(copyLink(P("link"), P("link2"), &error)) << error.toStdString();
  EXPECT_EQ(QFileInfo(P("link2")).symLinkTarget(), QFileInfo(P("link")).symLinkTarget());
  // copyLink refuses a target name that is taken and a source that is not a link.
  EXPECT_FALSE(copyLink(P("link"), P("link2"), &error));  // the name is taken
  EXPECT_FALSE(copyLink(P("full"), P("link3"), &error));  // not a link

  // removeFolder on a link to a folder removes only the link; full/inner is left in place.
  EXPECT_TRUE(removeFolder(P("link"), &error)) << error.toStdString();
  EXPECT_TRUE(removeFolder(P("link2"), &error)) << error.toStdString();
  EXPECT_FALSE(QFileInfo(P("link")).isSymLink());
  EXPECT_TRUE(folderExists(P("full/inner")));

  // A Delete fault also stops removeFolder, so folder removal is matched as a Delete operation.
  injectFileFault(FileOp::Delete, P("full/inner"));
  EXPECT_FALSE(removeFolder(P("full/inner"), &error));
  EXPECT_TRUE(folderExists(P("full/inner")));
}

// Without a no-replace rename in the system, a folder is renamed through an
// empty folder of the new name: never over anything, even an empty folder.
TEST_F(FileOpsTest, LinkFallbackRenamesFoldersWithoutReplacing) {
  forceLinkRenameFallback(true);
  ASSERT_TRUE(QDir(dir_.path()).mkpath("a/inner"));
  ASSERT_TRUE(QDir(dir_.path()).mkdir("empty"));
  WriteFile(P("file"), "F");
  QString error;
  // Even an empty folder of the new name is not replaced.
  EXPECT_FALSE(renameFile(P("a"), P("empty"), ReplaceMode::NoReplace, &error));
  EXPECT_FALSE(renameFile(P("a"), P("file"), ReplaceMode::NoReplace, &error));
  EXPECT_TRUE(folderExists(P("a/inner")));
  EXPECT_EQ(ReadFile(P("file")), "F");
  EXPECT_TRUE(renameFile(P("a"), P("b"), ReplaceMode::NoReplace, &error)) << error.toStdString();
  EXPECT_TRUE(folderExists(P("b/inner")));
  EXPECT_FALSE(fileExists(P("a")));
}

TEST_F(FileOpsTest, InjectedFaultFailsTheNextMatchingOperationOnce) {
  WriteFile(P("a"), "A");
  QString error;

  injectFileFault(FileOp::Rename, P("b"));  // matches the target too
  EXPECT_FALSE(renameFile(P("a"), P("b"), ReplaceMode::NoReplace, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(fileExists(P("a")));
  EXPECT_TRUE(renameFile(P("a"), P("b"), ReplaceMode::NoReplace, &error));

  injectFileFault(FileOp::Copy, P("c"));
  // A copy refused by the seam leaves neither c nor a temporary file behind.
  EXPECT_FALSE(copyFile(P("b"), P("c"), ReplaceMode::NoReplace, &error));
  EXPECT_FALSE(fileExists(P("c")));
  EXPECT_EQ(Listing(dir_.path()), QStringList{"b"});
  EXPECT_TRUE(copyFile(P("b"), P("c"), ReplaceMode::NoReplace, &error));

  // A fault for another kind of operation or another path does not fire.
  injectFileFault(FileOp::Delete, P("b"));
  QByteArray line;
  EXPECT_TRUE(readFirstLine(P("b"), &line, &error));
  EXPECT_TRUE(deleteFile(P("c"), &error));
  EXPECT_FALSE(deleteFile(P("b"), &error));
  EXPECT_TRUE(fileExists(P("b")));

  injectFileFault(FileOp::Read, P("b"));
  EXPECT_FALSE(readFirstLine(P("b"), &line, &error));

  injectFileFault(FileOp::MakeFolder, P("d"));
  // Clearing drops a fault that has not fired yet.
  clearFileFaults();
  EXPECT_TRUE(makeFolder(P("d"), &error));
}

TEST_F(FileOpsTest, AnInjectedSystemErrorReadsAsTheSystemWordsIt) {
  WriteFile(P("a"), "A");
  const QString a = QDir::toNativeSeparators(P("a"));
  const QString b = QDir::toNativeSeparators(P("b"));
  const struct {
    FileOp op;
    int errorNumber;
    std::function<bool(QString*)> run;
    QString expected;
  } cases[] = {
      {FileOp::Copy, ENOSPC, [&](QString* e) { return copyFile(P("a"), P("b"), ReplaceMode::NoReplace, e); },
       QStringLiteral("Can't copy \"%1\" to \"%2\": No space left on device").arg(a, b)},
      {FileOp::Rename, EROFS, [&](QString* e) { return renameFile(P("a"), P("b"), ReplaceMode::NoReplace, e); },
       QStringLiteral("Can't rename \"%1\" to \"%2\": Read-only file system").arg(a, b)},
      {FileOp::Delete, EACCES, [&](QString* e) { return deleteFile(P("a"), e); },
       QStringLiteral("Can't delete \"%1\": Permission denied").arg(a)},
      {FileOp::Read, ENOENT,
       [&](QString* e) {
         QByteArray line;
         return readFirstLine(P("a"), &line, e);
       },
       QStringLiteral("Can't read \"%1\": No such file or directory").arg(a)},
      {FileOp::MakeFolder, ENOSPC, [&](QString* e) { return makeFolder(P("b"), e); },
       QStringLiteral("Can't create the folder \"%1\": No space left on device").arg(b)},
      // The disk fills while the copy's bytes are written.
      {FileOp::Write, ENOSPC, [&](QString* e) { return copyFile(P("a"), P("b"), ReplaceMode::NoReplace, e); },
       QStringLiteral("Can't copy \"%1\" to \"%2\": No space left on device").arg(a, b)},
  };
  for (const auto& c : cases) {
    // MakeFolder and Write faults are keyed to b, the folder being made or the file the copy
    // writes; the others to the source a. After each failure only a may remain.
    injectFileFault(c.op, c.op == FileOp::MakeFolder || c.op == FileOp::Write ? P("b") : P("a"), c.errorNumber);
    QString error;
    EXPECT_FALSE(c.run(&error));
    EXPECT_EQ(error, c.expected);
    EXPECT_EQ(Listing(dir_.path()), QStringList{"a"});
  }
  // writeFailureText prefers the text for errno and falls back to the given Qt text only when
  // errno is 0.
  EXPECT_EQ(systemErrorText(ENOSPC), QStringLiteral("No space left on device"));
  // A short write leaves its reason in errno; Qt's own text is the fallback.
  EXPECT_EQ(writeFailureText(ENOSPC, QStringLiteral("Unknown error")), QStringLiteral("No space left on device"));
  EXPECT_EQ(writeFailureText(0, QStringLiteral("Disk full")), QStringLiteral("Disk full"));
}

// Only a regular file is read: a named pipe, a device or a folder of that
// name is refused at once, saying what it is, and never waited on.
struct Readable {
  const char* name;
  const char* path;  // in the test's folder, or absolute
  const char* why;   // empty: read
};

// Deriving from FileOpsTest gives each parameter the fixture's fresh folder and cleared faults.
class RegularFileTest : public FileOpsTest, public testing::WithParamInterface<Readable> {};

TEST_P(RegularFileTest, OnlyARegularFileIsRead) {
  WriteFile(P("plain"), "bytes");
  ASSERT_TRUE(test::makeNamedPipe(P("pipe")));
  ASSERT_TRUE(QDir().mkpath(P("folder")));
  const Readable& c = GetParam();
  // A path beginning with '/' is used as it is, as with /dev/null; any other path is taken inside
  // the test folder.
  const QString path = c.path[0] == '/' ? QString::fromLatin1(c.path) : P(QString::fromLatin1(c.path));
  QByteArray bytes;
  QString why;
  const bool read = readRegularFile(path, &bytes, &why);
  // An empty why marks the one case that must be read.
  EXPECT_EQ(read, *c.why == 0);
  EXPECT_EQ(why, QString::fromLatin1(c.why));
  // A refused read must leave bytes empty.
  EXPECT_EQ(bytes, read ? QByteArray("bytes") : QByteArray());
  QFile file;
  // openRegularFile must agree with readRegularFile and leave the file open only on success.
  EXPECT_EQ(openRegularFile(file, path, &why), read);
  EXPECT_EQ(file.isOpen(), read);
}

INSTANTIATE_TEST_SUITE_P(Entries, RegularFileTest,
                         testing::Values(Readable{"PlainFile", "plain", ""},
                                         Readable{"NamedPipe", "pipe", "it is a named pipe, not a regular file"},
                                         Readable{"Folder", "folder", "it is a folder, not a file"},
                                         Readable{"Device", "/dev/null", "it is a device, not a regular file"},
                                         Readable{"Missing", "missing", "No such file or directory"}),
                         test::RowName());

// The read seam refuses a regular file in the system's words.
TEST_F(FileOpsTest, AReadRefusedByTheSeamGivesTheSystemsWords) {
  WriteFile(P("plain"), "bytes");
  // With EIO injected, even a plain regular file is refused, and the reason is the system text
  // alone.
  injectFileFault(FileOp::Read, P("plain"), EIO);
  QByteArray bytes;
  QString why;
  EXPECT_FALSE(readRegularFile(P("plain"), &bytes, &why));
  EXPECT_EQ(why, QStringLiteral("Input/output error"));
}

// A folder is made with every folder above it that is missing; a refusal is
// the system's words alone.
TEST_F(FileOpsTest, MakesAFolderPathOrSaysWhyNot) {
  QString why;
  EXPECT_TRUE(makeFolderPath(P("a/b/c"), &why)) << why.toStdString();
  EXPECT_TRUE(folderExists(P("a/b/c")));
  EXPECT_TRUE(makeFolderPath(P("a/b/c"), &why));  // already there

  // The fault sits on the middle folder x/y, so making x/y/z stops there; the reason is the bare
  // system text, and x/y is not created.
  injectFileFault(FileOp::MakeFolder, P("x/y"), EROFS);
  EXPECT_FALSE(makeFolderPath(P("x/y/z"), &why));
  EXPECT_EQ(why, QStringLiteral("Read-only file system"));
  EXPECT_FALSE(fileExists(P("x/y")));

  WriteFile(P("file"), "f");
  // A path through a regular file fails with ENOTDIR's text, and the file is left unchanged.
  EXPECT_FALSE(makeFolderPath(P("file/sub"), &why));
  EXPECT_EQ(why, QStringLiteral("Not a directory"));
  EXPECT_EQ(ReadFile(P("file")), "f");
}

}  // namespace

}  // namespace roz
