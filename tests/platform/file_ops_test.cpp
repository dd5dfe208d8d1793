#include "platform/file_ops.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "file_folder_fixture.h"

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
  EXPECT_FALSE(Rename_File(P("a"), P("b"), ReplaceMode::NoReplace, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(ReadFile(P("a")), "AAA");
  EXPECT_EQ(ReadFile(P("b")), "BBB");

  EXPECT_TRUE(Rename_File(P("a"), P("c"), ReplaceMode::NoReplace, &error)) << error.toStdString();
  EXPECT_FALSE(File_Exists(P("a")));
  EXPECT_EQ(ReadFile(P("c")), "AAA");

  EXPECT_TRUE(Rename_File(P("c"), P("b"), ReplaceMode::Replace, &error)) << error.toStdString();
  EXPECT_EQ(Listing(dir_.path()), QStringList{"b"});
  EXPECT_EQ(ReadFile(P("b")), "AAA");

  EXPECT_FALSE(Rename_File(P("missing"), P("d"), ReplaceMode::NoReplace, &error));
  EXPECT_FALSE(Rename_File(P("missing"), P("d"), ReplaceMode::Replace, &error));
}

TEST_F(FileOpsTest, LinkFallbackAlsoNeverReplaces) {
  Force_LinkRenameFallback(true);
  WriteFile(P("a"), "AAA");
  WriteFile(P("b"), "BBB");
  QString error;
  EXPECT_FALSE(Rename_File(P("a"), P("b"), ReplaceMode::NoReplace, &error));
  EXPECT_EQ(ReadFile(P("a")), "AAA");
  EXPECT_EQ(ReadFile(P("b")), "BBB");
  EXPECT_TRUE(Rename_File(P("a"), P("c"), ReplaceMode::NoReplace, &error)) << error.toStdString();
  EXPECT_EQ(Listing(dir_.path()), (QStringList{"b", "c"}));
  EXPECT_EQ(ReadFile(P("c")), "AAA");
  EXPECT_TRUE(Copy_File(P("c"), P("d"), ReplaceMode::NoReplace, &error)) << error.toStdString();
  EXPECT_FALSE(Copy_File(P("c"), P("b"), ReplaceMode::NoReplace, &error));
  EXPECT_EQ(Listing(dir_.path()), (QStringList{"b", "c", "d"}));
}

TEST_F(FileOpsTest, CopyIsWholeOrNothingAndLeavesNoTemporaryFile) {
  const QByteArray bytes = QByteArray(200000, 'x') + "end";
  WriteFile(P("src"), bytes);
  WriteFile(P("old"), "OLD");
  QString error;

  EXPECT_TRUE(Copy_File(P("src"), P("new"), ReplaceMode::NoReplace, &error)) << error.toStdString();
  EXPECT_EQ(ReadFile(P("new")), bytes);

  EXPECT_FALSE(Copy_File(P("src"), P("old"), ReplaceMode::NoReplace, &error));
  EXPECT_EQ(ReadFile(P("old")), "OLD");

  EXPECT_TRUE(Copy_File(P("src"), P("old"), ReplaceMode::Replace, &error)) << error.toStdString();
  EXPECT_EQ(ReadFile(P("old")), bytes);

  EXPECT_FALSE(Copy_File(P("missing"), P("x"), ReplaceMode::Replace, &error));
  EXPECT_FALSE(Copy_File(P("src"), P("nofolder/x"), ReplaceMode::Replace, &error));
  // A folder where a file is expected is no source.
  ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
  EXPECT_FALSE(Copy_File(P("sub"), P("y"), ReplaceMode::Replace, &error));

  EXPECT_EQ(Listing(dir_.path()), (QStringList{"new", "old", "src", "sub"}));
}

TEST_F(FileOpsTest, FirstLine) {
  struct Case {
    QByteArray content;
    QByteArray line;
  };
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
    QByteArray line = "stale";
    QString error;
    EXPECT_TRUE(Read_FirstLine(P("f"), &line, &error)) << c.content.toStdString();
    EXPECT_EQ(line, c.line) << c.content.toStdString();
  }
  // A first line longer than the limit comes back cut, never read whole.
  WriteFile(P("long"), QByteArray(100000, 'a'));
  QByteArray line;
  QString error;
  ASSERT_TRUE(Read_FirstLine(P("long"), &line, &error, 16));
  EXPECT_EQ(line, QByteArray(16, 'a'));

  EXPECT_FALSE(Read_FirstLine(P("missing"), &line, &error));
  EXPECT_FALSE(error.isEmpty());
  ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
  EXPECT_FALSE(Read_FirstLine(P("sub"), &line, &error));
}

TEST_F(FileOpsTest, DeleteAndMakeFolder) {
  WriteFile(P("f"), "x");
  QString error;
  EXPECT_TRUE(Delete_File(P("f"), &error));
  EXPECT_FALSE(File_Exists(P("f")));
  EXPECT_FALSE(Delete_File(P("f"), &error));

  EXPECT_TRUE(Make_Folder(P("d"), &error));
  EXPECT_TRUE(Folder_Exists(P("d")));
  EXPECT_TRUE(Make_Folder(P("d"), &error));  // already there
  WriteFile(P("file"), "x");
  EXPECT_FALSE(Make_Folder(P("file"), &error));      // a file is in the way
  EXPECT_FALSE(Make_Folder(P("file/d"), &error));    // parent is a file
  EXPECT_FALSE(Folder_Exists(P("file")));
  EXPECT_TRUE(File_Exists(P("file")));
  EXPECT_FALSE(File_Exists(""));
  EXPECT_FALSE(Folder_Exists(""));
}

TEST_F(FileOpsTest, InjectedFaultFailsTheNextMatchingOperationOnce) {
  WriteFile(P("a"), "A");
  QString error;

  Inject_FileFault(FileOp::Rename, P("b"));  // matches the target too
  EXPECT_FALSE(Rename_File(P("a"), P("b"), ReplaceMode::NoReplace, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(File_Exists(P("a")));
  EXPECT_TRUE(Rename_File(P("a"), P("b"), ReplaceMode::NoReplace, &error));

  Inject_FileFault(FileOp::Copy, P("c"));
  EXPECT_FALSE(Copy_File(P("b"), P("c"), ReplaceMode::NoReplace, &error));
  EXPECT_FALSE(File_Exists(P("c")));
  EXPECT_EQ(Listing(dir_.path()), QStringList{"b"});
  EXPECT_TRUE(Copy_File(P("b"), P("c"), ReplaceMode::NoReplace, &error));

  // A fault for another kind of operation or another path does not fire.
  Inject_FileFault(FileOp::Delete, P("b"));
  QByteArray line;
  EXPECT_TRUE(Read_FirstLine(P("b"), &line, &error));
  EXPECT_TRUE(Delete_File(P("c"), &error));
  EXPECT_FALSE(Delete_File(P("b"), &error));
  EXPECT_TRUE(File_Exists(P("b")));

  Inject_FileFault(FileOp::Read, P("b"));
  EXPECT_FALSE(Read_FirstLine(P("b"), &line, &error));

  Inject_FileFault(FileOp::MakeFolder, P("d"));
  Clear_FileFaults();
  EXPECT_TRUE(Make_Folder(P("d"), &error));
}

}  // namespace

}  // namespace roz
