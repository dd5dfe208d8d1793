// The staging folder of an intake: named after the model, empty, and the
// IDs of an earlier set of that folder kept.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "intake_run_fixture.h"

namespace roz {

namespace {

using namespace intakefix;

// ---- The staging folder ----------------------------------------------------

TEST_F(IntakeTest, PropFolderForANewModelIsAnEmptyStagingFolder) {
  const struct {
    QString model;
    const char* modelName;
    const char* folder;
  } cases[] = {
      {"Fountain", "Fountain", "Fountain"},
      {"Big.Wheel.2", "Big.Wheel.2", "Big"},
  };
  for (const auto& c : cases) {
    NewFolders();
    // Whatever an earlier run left in the staging area goes.
    ASSERT_TRUE(QDir(folders_.temp).mkpath("ROZ_INTAKE/Stale/sub"));
    WriteTemp("ROZ_INTAKE/Stale/sub/x.BMP", "x");
    ASSERT_TRUE(prepareStagingFolder(PackageName(c.model), folders_, set_));
    EXPECT_EQ(set_.modelName, c.modelName);
    EXPECT_EQ(QDir::cleanPath(set_.folder), QDir::cleanPath(StagingRoot() + "/" + c.folder));
    EXPECT_TRUE(QFileInfo(set_.folder).isDir());
    EXPECT_TRUE(QDir(set_.folder).isEmpty());
    EXPECT_EQ(QDir(StagingRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{c.folder});
    EXPECT_EQ(QDir::cleanPath(intakeFinalFolder(set_, folders_)), QDir::cleanPath(Roz(c.folder)));
    EXPECT_TRUE(WorkFolderEntries().isEmpty());
  }
}

TEST_F(IntakeTest, PropFolderWithoutADashGivesNoName) {
  ASSERT_TRUE(prepareStagingFolder("ABCD_Fountain_5ad0e817_0x12345.SC4Model", folders_, set_));
  EXPECT_EQ(set_.modelName, "NoName");
  EXPECT_EQ(QFileInfo(set_.folder).fileName(), "NoName");
}

TEST_F(IntakeTest, PropFolderReadsTheOldHeadAndLeavesTheOldSetAlone) {
  const struct {
    const char* what;
    QByteArray inf;  // empty: no Anim.inf at all
    const char* modelName;
    const char* group;
    const char* instance;
  } cases[] = {
      {"whole head", "Fountain.old\r\n 0 \r\n 0 \r\n0\r\n0\r\nABCDEF01\r\n12340000\r\n", "Fountain.old", "ABCDEF01",
       "12340000"},
      // The stored name is taken as soon as it is read, the IDs only with the
      // whole head.
      {"head cut short", "Fountain.old\r\n 0 \r\n 0 \r\n", "Fountain.old", "5AD0E817", "88000000"},
      {"no Anim.inf", "", "Fountain", "5AD0E817", "88000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolders();
    ASSERT_TRUE(QDir(folders_.roz).mkpath("Fountain/keep"));
    if (!c.inf.isEmpty()) {
      ASSERT_TRUE(WriteFile(Roz("Fountain/Anim.inf"), c.inf));
    }
    ASSERT_TRUE(WriteFile(Roz("Fountain/Fountain_000000_Z1S_DT01.BMP"), "old"));
    const QMap<QString, QByteArray> before = Snapshot(folders_.roz);
    set_.groupIdText = "5AD0E817";
    set_.instanceIdText = "88000000";
    ASSERT_TRUE(prepareStagingFolder(PackageName("Fountain"), folders_, set_));
    EXPECT_EQ(set_.modelName, c.modelName);
    EXPECT_EQ(set_.groupIdText, c.group);
    EXPECT_EQ(set_.instanceIdText, c.instance);
    EXPECT_EQ(Snapshot(folders_.roz), before);
    EXPECT_TRUE(QDir(set_.folder).isEmpty());
  }
}

TEST_F(IntakeTest, PropFolderRefusesWhatItCannotUse) {
  // The work folder's entry of that name is a file: it stays untouched.
  ASSERT_TRUE(WriteFile(Roz("Fountain"), "a file"));
  set_.folder = "";
  EXPECT_FALSE(prepareStagingFolder(PackageName("Fountain"), folders_, set_));
  EXPECT_FALSE(QFileInfo::exists(StagingRoot()));
  QFile f(Roz("Fountain"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "a file");

  // Names that cannot make a folder, and a name with a path separator.
  for (const QString& file : {PackageName("."), PackageName(".."), PackageName("a\\b"),
                              QStringLiteral("ABCDEFG-XYZ5ad0e817X0x12345.SC4Model")}) {
    EXPECT_FALSE(prepareStagingFolder(file, folders_, set_)) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(StagingRoot())) << file.toStdString();
    EXPECT_EQ(set_.folder, "");
  }

  // No work folder set at all.
  folders_.roz.clear();
  EXPECT_FALSE(prepareStagingFolder(PackageName("Fountain"), folders_, set_));
}

}  // namespace

}  // namespace roz
