// The removal of a staging area: a link in it, or the area itself as a link,
// goes as a link; the folder it points to keeps every file.
#include "framesets/folders/staging_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/file_folder_fixture.h"

namespace roz {

namespace {

using filefix::ReadFile;
using filefix::WriteFile;

class StagingFilesTest : public filefix::FileFolderTest {};

TEST_F(StagingFilesTest, RemovePathTakesALinkAsALink) {
  ASSERT_TRUE(QDir().mkpath(P("outside/deep")));
  WriteFile(P("outside/deep/mine.txt"), "mine");
  const struct {
    const char* what;
    QString link;     // made as a link to outside
    QString removed;  // what is removed
  } cases[] = {
      {"a link in the staging area", P("ROZ_TRIM/Tower"), P("ROZ_TRIM")},
      {"the staging area as a link", P("ROZ_MERGE"), P("ROZ_MERGE")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(c.link).path()));
    ASSERT_TRUE(QFile::link(P("outside"), c.link));

    EXPECT_TRUE(removePath(c.removed));

    EXPECT_FALSE(QFileInfo(c.removed).exists() || QFileInfo(c.removed).isSymLink());
    EXPECT_EQ(ReadFile(P("outside/deep/mine.txt")), QByteArray("mine"));
  }
}

// The four areas lie in the temp folder under the names the start-up
// recovery looks in; without a temp folder there is none.
TEST(StagingAreaTest, EachAreaHasItsOwnFolderInTheTempFolder) {
  WorkFolders folders;
  folders.temp = QStringLiteral("/srv/bat/temp");
  EXPECT_EQ(stagingAreaPath(StagingArea::Intake, folders), QStringLiteral("/srv/bat/temp/ROZ_INTAKE"));
  EXPECT_EQ(stagingAreaPath(StagingArea::Trim, folders), QStringLiteral("/srv/bat/temp/ROZ_TRIM"));
  EXPECT_EQ(stagingAreaPath(StagingArea::Merge, folders), QStringLiteral("/srv/bat/temp/ROZ_MERGE"));
  EXPECT_EQ(stagingAreaPath(StagingArea::Copy, folders), QStringLiteral("/srv/bat/temp/ROZ_COPY"));
  EXPECT_EQ(kStagingAreas.size(), 4u);
  folders.temp.clear();
  for (const StagingArea area : kStagingAreas) EXPECT_TRUE(stagingAreaPath(area, folders).isEmpty());
}

}  // namespace

}  // namespace roz
