#include "core/utils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QCoreApplication>

#include <cmath>
#include <limits>

#include "support/recording_job_context.h"
#include "support/row_name.h"

namespace roz {

namespace {

void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write("x");
}

QSet<QString> FilesIn(const QString& folder) {
  const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
  return QSet<QString>(names.begin(), names.end());
}

class DelFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    folder = tmp.path() + QStringLiteral("/frames");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    for (const QString& name : kAll) Touch(folder + "/" + name);
    Touch(folder + QStringLiteral("/sub/inner.NAL"));
    Touch(folder + QStringLiteral("/sub/inner.BMP"));
  }
  void SubFolderUntouched() {
    EXPECT_EQ(FilesIn(folder + QStringLiteral("/sub")),
              (QSet<QString>{QStringLiteral("inner.NAL"), QStringLiteral("inner.BMP")}));
  }

  const QStringList kAll = {"A.BMP", "b.bmp", "c.NAL", "D.nal", "noext", "x.NALX", "y.nal.bak", "a[1].NAL", ".h.NAL"};
  QTemporaryDir tmp;
  QString folder;
  test::RecordingJobContext context;
};

struct Wildcard {
  const char* name;
  QString pattern;
  QStringList left;
};

class DelFilesPatternTest : public DelFilesTest, public testing::WithParamInterface<Wildcard> {};

TEST_P(DelFilesPatternTest, PatternMatchesLikeWindowsWildcards) {
  const Wildcard& c = GetParam();
  for (const QString& name : kAll) Touch(folder + "/" + name);
  EXPECT_EQ(deleteFiles(folder, c.pattern, context), 0);
  EXPECT_EQ(FilesIn(folder), QSet<QString>(c.left.begin(), c.left.end()));
  SubFolderUntouched();
  EXPECT_TRUE(QDir(folder + QStringLiteral("/sub")).exists());
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, DelFilesPatternTest,
    testing::Values(
        Wildcard{"Empty", "", {}}, Wildcard{"Star", "*", {}}, Wildcard{"StarDotStar", "*.*", {}},
        Wildcard{"AnyNal", "*.NAL", {"A.BMP", "b.bmp", "noext", "x.NALX", "y.nal.bak"}},
        Wildcard{"OneCharacterBmp", "?.bmp", {"c.NAL", "D.nal", "noext", "x.NALX", "y.nal.bak", "a[1].NAL", ".h.NAL"}},
        Wildcard{"BracketsAreLiteral",
                 "a[1].*",
                 {"A.BMP", "b.bmp", "c.NAL", "D.nal", "noext", "x.NALX", "y.nal.bak", ".h.NAL"}},
        Wildcard{"NoExtension",
                 "noext.*",
                 {"A.BMP", "b.bmp", "c.NAL", "D.nal", "x.NALX", "y.nal.bak", "a[1].NAL", ".h.NAL"}},
        Wildcard{"NoMatch",
                 "EXPEND*.gmax",
                 {"A.BMP", "b.bmp", "c.NAL", "D.nal", "noext", "x.NALX", "y.nal.bak", "a[1].NAL", ".h.NAL"}}),
    test::RowName());

TEST_F(DelFilesTest, ShowsTextAndYieldsOnce) {
  EXPECT_EQ(deleteFiles(folder, QString(), context, QStringLiteral("Saving BMP-Files --- Erasing old files")), 0);
  EXPECT_EQ(context.log, (QStringList{QStringLiteral("Status 3 Saving BMP-Files --- Erasing old files")}));
  EXPECT_EQ(context.yields, 1);
  EXPECT_TRUE(FilesIn(folder).isEmpty());

  EXPECT_EQ(deleteFiles(folder, QString(), context), 0);  // empty folder, no text
  EXPECT_EQ(context.caption, QStringLiteral("Saving BMP-Files --- Erasing old files"));
  EXPECT_EQ(context.log.size(), 1);
  EXPECT_EQ(context.yields, 2);
}

TEST_F(DelFilesTest, EmptyFolderTextDoesNothingAtAll) {
  // "" must not be read as the current folder.
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder));
  const int32_t left = deleteFiles(QString(), QString(), context, QStringLiteral("text"));
  QDir::setCurrent(before);
  EXPECT_EQ(left, 0);
  EXPECT_TRUE(context.log.isEmpty());
  EXPECT_EQ(context.yields, 0);
  EXPECT_EQ(FilesIn(folder).size(), kAll.size());
}

TEST_F(DelFilesTest, MissingFolderOrFileAsFolderDeletesNothing) {
  EXPECT_EQ(deleteFiles(tmp.path() + QStringLiteral("/missing"), QString(), context), 0);
  EXPECT_EQ(deleteFiles(folder + QStringLiteral("/A.BMP"), QString(), context), 0);
  EXPECT_EQ(FilesIn(folder).size(), kAll.size());
}

TEST_F(DelFilesTest, UndeletableFilesAreSkippedAndCounted) {
  int attempts = 0;
  auto remover = [&](const QString& path) {
    ++attempts;
    if (path.endsWith(QStringLiteral("NAL"), Qt::CaseInsensitive)) return false;  // locked
    return QFile::remove(path);
  };
  EXPECT_EQ(deleteFiles(folder, QString(), context, QString(), remover), 4);
  EXPECT_EQ(attempts, kAll.size());
  EXPECT_EQ(FilesIn(folder), (QSet<QString>{"c.NAL", "D.nal", "a[1].NAL", ".h.NAL"}));
  SubFolderUntouched();
}

TEST_F(DelFilesTest, ReadOnlyFilesGoToo) {
  const QString path = folder + QStringLiteral("/A.BMP");
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser));
  EXPECT_EQ(deleteFiles(folder, QStringLiteral("a.bmp"), context), 0);
  EXPECT_FALSE(QFile::exists(path));
}

TEST(NumAfterKeyTest, ReadsTheNumberAfterTheFirstOccurrence) {
  struct Case {
    QByteArray Buffer;
    int32_t Count;  // -2: the whole buffer
    QString key;
    double Value;
  };
  const QByteArray model = QByteArrayLiteral("<Model Width=\"12.5\" Height=\"3\" Depth=\"0.25\" Width=\"99\"/>");
  const Case cases[] = {
      {model, -2, "Width=\"", 12.5},  // ends at the closing quote; first occurrence wins
      {model, -2, "Height=\"", 3.0},
      {model, -2, "Depth=\"", 0.25},
      {model, -2, "Length=\"", 0.0},  // key absent
      {model, -2, "width=\"", 0.0},   // letter case counts
      {QByteArrayLiteral("abc Width=\""), -2, "Width=\"", 0.0},  // key at the buffer's end
      {QByteArrayLiteral("Width=\"12.5\""), 9, "Width=\"", 12.0},  // collection stops at count
      {QByteArrayLiteral("Width=\"12.5\""), 6, "Width=\"", 0.0},   // key cut by count
      {QByteArrayLiteral("Width=\"12.5\""), 0, "Width=\"", 0.0},
      {QByteArrayLiteral("Width=\"12.5\""), -5, "Width=\"", 0.0},
      {QByteArrayLiteral("Width=\"12.5\""), 1000, "Width=\"", 12.5},  // count past the end
      {QByteArrayLiteral("aaab7"), -2, "aab", 7.0},  // overlapping prefix
      {QByteArrayLiteral("xx=1.2.3"), -2, "=", 1.2},  // the leading number only
      {QByteArrayLiteral("x=.5;"), -2, "=", 0.5},
      {QByteArrayLiteral("x=.;"), -2, "=", 0.0},
      {QByteArrayLiteral("x=-4"), -2, "=", 0.0},  // only digits and "." are collected
      {QByteArray("k\0=42", 5), -2, "=", 42.0},  // binary bytes before the key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Buffer.toStdString() + " / " + c.key.toStdString());
    const int32_t count = c.Count == -2 ? static_cast<int32_t>(c.Buffer.size()) : c.Count;
    EXPECT_DOUBLE_EQ(numberAfterKey(c.Buffer, count, c.key), c.Value);
  }
}

TEST(DecimalTest, FmtDecimalUsesDotAndAlwaysADecimalPart) {
  const std::pair<QString, QString> cases[] = {
      {"12", "12.0"}, {"1,5", "1.5"}, {"3.25", "3.25"}, {"-4", "-4.0"}, {"", ".0"}, {"1,2.3", "1.2.3"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(formatDecimal(in), out) << in.toStdString();
}

TEST(DecimalTest, ValDecimalReadsCommaOrDotToSixDecimals) {
  const std::pair<QString, double> cases[] = {
      {"2,25", 2.25},      {"2.25", 2.25},       {"3.1234567", 3.123456}, {"", 0.0},
      {"-2,5", -2.5},      {"-0.5", -0.5},       {"12", 12.0},            {" 7,5", 7.5},
      {"1.2.3", 1.23},     {"0.9999999", 0.999999}, {"1,0000005", 1.0},   {"abc", 0.0},
      {"4x.5", 4.5},       {"128.000000", 128.0}, {",75", 0.75},          {"-3", -3.0},
  };
  for (const auto& [in, out] : cases) EXPECT_DOUBLE_EQ(parseDecimal(in), out) << in.toStdString();
}

TEST(IdTest, AddIdKeepsTheTopBit) {
  struct Case {
    uint32_t Id;
    int32_t N;
    uint32_t Result;
  };
  const Case cases[] = {
      {0x80010000u, 0x1000, 0x80011000u},
      {0x12340000u, 0x3000, 0x12343000u},
      {0xFFFF0000u, 0x9000 + 0x1000, 0xFFFFA000u},
      {0x7FFFFFFFu, 1, 0x00000000u},  // never reaches the top bit
      {0xFFFFFFFFu, 1, 0x80000000u},  // never loses it
  };
  for (const Case& c : cases) {
    const uint32_t r = static_cast<uint32_t>(offsetInstanceId(static_cast<int32_t>(c.Id), c.N));
    EXPECT_EQ(r, c.Result) << std::hex << c.Id;
    EXPECT_EQ(r & 0x80000000u, c.Id & 0x80000000u);
  }
}

TEST(WaitTimeTest, BlocksAboutTheTenthsWithoutProcessingEvents) {
  bool fired = false;
  QTimer::singleShot(0, [&] { fired = true; });
  QElapsedTimer clock;
  clock.start();
  waitTenths(1.5);
  EXPECT_GE(clock.elapsed(), 150);
  EXPECT_FALSE(fired);  // the window's events wait until the caller yields
  QCoreApplication::processEvents();
  EXPECT_TRUE(fired);
}

TEST(WaitTimeTest, ZeroNegativeAndNonFiniteReturnWithoutCalibrating) {
  QElapsedTimer clock;
  clock.start();
  waitTenths(0);
  waitTenths(-1);
  waitTenths(std::nan(""));
  waitTenths(-std::numeric_limits<double>::infinity());
  // A calibration would take seconds; these must not wait at all.
  EXPECT_LT(clock.elapsed(), 1000);
}

}  // namespace

}  // namespace roz
