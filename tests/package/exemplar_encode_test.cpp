// The exemplar entries of the package list: their file names, identities and
// the files written for them (the exemplar bytes are pinned in
// tests/formats/exemplar_test).
#include "package/exemplar_encode.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "formats/dbpf.h"
#include "formats/exemplar.h"
#include "formats/exemplar_fixture.h"
#include "package/dbpf_writer.h"

namespace roz {

namespace {

using exm_test::kDayLines;

// The exemplar of the shared day lines, read as the text form reads them.
ExmRec dayExemplar() {
  ExmRec exm;
  EXPECT_TRUE(initExemplar(exm, static_cast<int32_t>(kDayLines.size())));
  for (int i = 0; i < kDayLines.size(); ++i) EXPECT_TRUE(parseExmLine(exm, kDayLines[i], i));
  return exm;
}

TEST(ExemplarEncode, FileNamesAndIdentities) {
  EXPECT_EQ(exemplarFileName('A', true), "DayA");
  EXPECT_EQ(exemplarFileName('C', false), "NightC");
  EXPECT_EQ(exemplarTgi(0x0C5B3A10, 0x5A2B2000, true), (Tgi{0x6534284A, 0x0C5B3A10, 0x5A2B2000}));
  EXPECT_EQ(exemplarTgi(0x0C5B3A10, 0x5A2B2000, false), (Tgi{0x6534284A, 0x0C5B3A10, 0x5A2B3000}));
  EXPECT_EQ(exemplarTgi(1, 0xDA2B6000, false).Instance, 0xDA2B7000u);
}

TEST(ExemplarEntry, EncodedUnderItsIdentity) {
  const Tgi tgi = exemplarTgi(0x0C5B3A10, 0x5A2B2000, false);
  QString error;
  PackageEntry entry;
  ASSERT_TRUE(exemplarEntry(dayExemplar(), tgi, exemplarFileName('B', false), &entry, &error)) << error.toStdString();

  QByteArray expected;
  ASSERT_TRUE(encodeExemplar(kDayLines, &expected));
  EXPECT_EQ(entry.bytes, expected);
  EXPECT_EQ(entry.tgi, (Tgi{0x6534284A, 0x0C5B3A10, 0x5A2B3000}));
  EXPECT_EQ(entry.name, QStringLiteral("NightB.EXM"));
}

TEST(ExemplarEntry, NoEntryForAnExemplarThatCannotBeEncoded) {
  ExmRec exm = dayExemplar();
  exm.props[3].Float32.removeLast();  // Occupant Size of two values counted three
  QString error;
  PackageEntry entry;
  EXPECT_FALSE(exemplarEntry(exm, exemplarTgi(1, 0x10000, true), "DayA", &entry, &error));
  EXPECT_TRUE(error.startsWith("Exemplar property 4 (ID 0x27812810)")) << error.toStdString();
  EXPECT_TRUE(entry.name.isEmpty());

  for (const char* name : {"", "../DayA", "sub\\DayA"}) {
    EXPECT_FALSE(exemplarEntry(dayExemplar(), exemplarTgi(1, 0x10000, true), name, &entry, &error)) << name;
    EXPECT_TRUE(entry.name.isEmpty());
  }
}

}  // namespace

}  // namespace roz
