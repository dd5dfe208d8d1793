/*
 * Tests the owned-folder helpers, which treat a folder as owned only when it holds a regular file
 * .sc4roz-owned whose bytes are kOwnedMarkerLine plus a newline, and removeTree, which deletes a
 * tree without following links out of it. OwnedFolderTest adds an outside/ folder next to the test
 * paths, and links point into it, so each removal can be checked against it staying intact. Faults
 * injected through file_ops make a write or delete fail with a chosen errno, or throw
 * FileOpKilled, to check the reason given and what is left behind.
 */
#include "platform/owned_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "file_folder_fixture.h"
#include "platform/file_ops.h"

namespace roz {

namespace {

using filefix::Listing;
using filefix::ReadFile;
using filefix::WriteFile;

class OwnedFolderTest : public filefix::FileFolderTest {
 protected:
  // outside/ holds a file that no removal of ours may reach.
  void SetUp() override {
    // The base setup runs first, so its folder exists before outside/ is made under it.
    FileFolderTest::SetUp();
    ASSERT_TRUE(QDir().mkpath(P("outside/deep")));
    WriteFile(P("outside/keep.txt"), "user's");
    WriteFile(P("outside/deep/keep2.txt"), "user's too");
  }
  void ExpectOutsideWhole() {
    EXPECT_EQ(ReadFile(P("outside/keep.txt")), QByteArray("user's"));
    EXPECT_EQ(ReadFile(P("outside/deep/keep2.txt")), QByteArray("user's too"));
  }
};

TEST_F(OwnedFolderTest, OnlyAFolderWithTheMarkerIsOwned) {
  ASSERT_TRUE(QDir().mkpath(P("mine")));
  ASSERT_TRUE(QDir().mkpath(P("named.ROZ_OLD")));
  EXPECT_FALSE(isOwnedFolder(P("mine")));
  EXPECT_FALSE(isOwnedFolder(P("named.ROZ_OLD")));  // the name alone proves nothing

  QString why;
  ASSERT_TRUE(markFolderAsOwned(P("mine"), &why)) << why.toStdString();
  EXPECT_TRUE(isOwnedFolder(P("mine")));
  // The marker holds exactly kOwnedMarkerLine and one newline, nothing more.
  EXPECT_EQ(ReadFile(P("mine/.sc4roz-owned")), QByteArray(kOwnedMarkerLine) + '\n');

  // A link to an owned folder is not owned itself; a marker of other bytes
  // or one that is a folder does not count.
  ASSERT_TRUE(QFile::link(P("mine"), P("link")));
  EXPECT_FALSE(isOwnedFolder(P("link")));
  ASSERT_TRUE(QDir().mkpath(P("other")));
  WriteFile(P("other/.sc4roz-owned"), "something else\n");
  EXPECT_FALSE(isOwnedFolder(P("other")));
  ASSERT_TRUE(QDir().mkpath(P("dirmarker/.sc4roz-owned")));
  EXPECT_FALSE(isOwnedFolder(P("dirmarker")));

  ASSERT_TRUE(removeOwnedMarker(P("mine"), &why)) << why.toStdString();
  EXPECT_FALSE(isOwnedFolder(P("mine")));
  EXPECT_TRUE(removeOwnedMarker(P("mine"), &why));  // nothing there is fine
  // A regular file cannot be marked as an owned folder.
  EXPECT_FALSE(markFolderAsOwned(P("outside/keep.txt"), &why));

  // A marker that cannot be written says why and leaves no other file.
  injectFileFault(FileOp::Write, P("mine/.sc4roz-owned"), ENOSPC);
  EXPECT_FALSE(markFolderAsOwned(P("mine"), &why));
  // The reason ends with the system's text for ENOSPC.
  EXPECT_TRUE(why.endsWith(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << why.toStdString();
  // mine/ is left empty, with no marker and no partly written file beside it.
  EXPECT_EQ(Listing(P("mine")), QStringList{});
}

TEST_F(OwnedFolderTest, RemovesLinksAsLinksAtTheTopAndBelow) {
  ASSERT_TRUE(QDir().mkpath(P("tree/sub")));
  WriteFile(P("tree/a.bmp"), "a");
  WriteFile(P("tree/sub/b.bmp"), "b");
  ASSERT_TRUE(QFile::link(P("outside"), P("tree/dirlink")));
  ASSERT_TRUE(QFile::link(P("outside/keep.txt"), P("tree/sub/filelink")));
  ASSERT_TRUE(QFile::link(P("nowhere"), P("tree/broken")));
  // toplink, a link at the top level to outside/, must go as a link, leaving outside/ untouched.
  ASSERT_TRUE(QFile::link(P("outside"), P("toplink")));

  QString why;
  ASSERT_TRUE(removeTree(P("toplink"), &why)) << why.toStdString();
  ASSERT_TRUE(removeTree(P("tree"), &why)) << why.toStdString();
  // Only outside/ is left, and ExpectOutsideWhole shows that neither dirlink nor filelink was
  // followed into it.
  EXPECT_EQ(Listing(dir_.path()), QStringList{"outside"});
  ExpectOutsideWhole();
  // Removing a tree that is already gone still succeeds.
  EXPECT_TRUE(removeTree(P("tree"), &why));  // already gone
}

TEST_F(OwnedFolderTest, AFailureNamesTheEntryAndKeepsTheRest) {
  ASSERT_TRUE(QDir().mkpath(P("tree")));
  WriteFile(P("tree/a.bmp"), "a");
  WriteFile(P("tree/b.bmp"), "b");
  // Only b.bmp's delete is made to fail, with EIO.
  injectFileFault(FileOp::Delete, P("tree/b.bmp"), EIO);
  QString why;
  EXPECT_FALSE(removeTree(P("tree"), &why));
  EXPECT_TRUE(why.contains(QStringLiteral("b.bmp"))) << why.toStdString();
  EXPECT_TRUE(why.contains(QString::fromLocal8Bit(std::strerror(EIO)))) << why.toStdString();
  // The entry that could not be deleted is still in the tree.
  EXPECT_TRUE(Listing(P("tree")).contains(QStringLiteral("b.bmp")));

  injectFileKill(FileOp::Delete, P("tree/b.bmp"));
  // A killed delete is not turned into a false result: FileOpKilled reaches the caller.
  EXPECT_THROW(removeTree(P("tree"), &why), FileOpKilled);
  // b.bmp keeps its contents after the kill.
  EXPECT_EQ(ReadFile(P("tree/b.bmp")), QByteArray("b"));
}

}  // namespace

}  // namespace roz
