// The exemplar entries of the package list: their file names, identities and
// the files written for them (the exemplar bytes are pinned in
// tests/formats/exemplar_test).
#include "package/exemplar_encode.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/app_state.h"
#include "formats/dbpf.h"
#include "formats/exemplar.h"
#include "formats/exemplar_fixture.h"
#include "package/dbpf_writer.h"

namespace roz {

namespace {

using exm_test::kDayLines;

TEST(ExemplarEncode, FileNamesAndIdentities) {
  EXPECT_EQ(Exm_FileName('A', true), "DayA");
  EXPECT_EQ(Exm_FileName('C', false), "NightC");
  EXPECT_EQ(Exm_Tgi(0x0C5B3A10, 0x5A2B2000, true), (Tgi{0x6534284A, 0x0C5B3A10, 0x5A2B2000}));
  EXPECT_EQ(Exm_Tgi(0x0C5B3A10, 0x5A2B2000, false), (Tgi{0x6534284A, 0x0C5B3A10, 0x5A2B3000}));
  EXPECT_EQ(Exm_Tgi(1, 0xDA2B6000, false).Instance, 0xDA2B7000u);
}

class ExemplarFile : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset_ProgramState();
    Clear_PackList();
    ASSERT_TRUE(dir_.isValid());
    App.folders.temp = dir_.path();
  }
  void TearDown() override {
    Clear_PackList();
    Reset_ProgramState();
  }
  QTemporaryDir dir_;
};

TEST_F(ExemplarFile, WrittenAndRegisteredUnderItsIdentity) {
  const Tgi tgi = Exm_Tgi(0x0C5B3A10, 0x5A2B2000, false);
  QString error;
  ASSERT_TRUE(Write_Exemplar(kDayLines, tgi, Exm_FileName('B', false), &error)) << error.toStdString();

  QByteArray expected;
  ASSERT_TRUE(encodeExemplar(kDayLines, &expected));
  QFile file(dir_.filePath("NightB.EXM"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), expected);
  ASSERT_EQ(Package.index.size(), 1);
  EXPECT_EQ(Package.index[0], (IndexEntry{0x6534284A, 0x0C5B3A10, 0x5A2B3000, 0, 0}));
  EXPECT_EQ(Package.fileName, QStringList{"NightB.EXM"});
  EXPECT_EQ(Package.header.IndexCount, 1u);
}

TEST_F(ExemplarFile, NothingRegisteredForLinesThatCannotBeEncoded) {
  QStringList lines = kDayLines;
  lines[3] = "0x27812810:{Occupant Size}=Float32:3:{16.0,8.5}";
  QString error;
  EXPECT_FALSE(Write_Exemplar(lines, Exm_Tgi(1, 0x10000, true), "DayA", &error));
  EXPECT_TRUE(error.startsWith("Line 4: ")) << error.toStdString();
  EXPECT_TRUE(Package.index.isEmpty());
  EXPECT_FALSE(QFile::exists(dir_.filePath("DayA.EXM")));

  for (const char* name : {"", "../DayA", "sub\\DayA"}) {
    EXPECT_FALSE(Write_Exemplar(kDayLines, Exm_Tgi(1, 0x10000, true), name, &error)) << name;
    EXPECT_TRUE(Package.index.isEmpty());
  }
}

TEST_F(ExemplarFile, UnwritableTempFolderIsReported) {
  // A temp folder whose "parent" is a regular file cannot take a file.
  QFile blocker(dir_.filePath("plain"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  App.folders.temp = dir_.filePath("plain/temp");
  QString error;
  EXPECT_FALSE(Write_Exemplar(kDayLines, Exm_Tgi(1, 0x10000, true), "DayA", &error));
  EXPECT_TRUE(error.contains("DayA.EXM")) << error.toStdString();
}

}  // namespace

}  // namespace roz
