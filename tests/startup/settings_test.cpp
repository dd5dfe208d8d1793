/*
 * Checks how the eight window-position values are written to and read back from the settings file.
 * The fixture converts between WindowPositions and a flat list of eight values in file order, so
 * each expectation is plain numbers. The tests cover the exact CRLF bytes, a save-then-load round
 * trip, readable variants, a table of bad files that must load as all zeros with the read flag
 * cleared, and failing writes that must report an error and leave the former file as it was.
 */
#include "startup/settings.h"

#include "platform/file_ops.h"
#include "startup_test_support.h"
#include "support/row_name.h"

namespace roz {

namespace {

using namespace startup_test;

class SettingsTest : public BatWorld {
 public:
  // The positions from eight values in the file's order (y, x of each window).
  static WindowPositions positions(const SettingsValues& v) {
    WindowPositions p;
    // The array's order fixes the file's order: value 2w is window w's y and 2w+1 its x, so {1200,
    // 2400, …} gives main.y = 1200 and main.x = 2400.
    TwipsPoint* boxes[] = {&p.main, &p.bitmapLoader, &p.matrixSorter, &p.exemplarOptions};
    for (int w = 0; w < 4; ++w) {
      boxes[w]->y = v[2 * w];
      boxes[w]->x = v[2 * w + 1];
    }
    return p;
  }
  // The inverse of positions(), so values(positions(v)) == v and tests can compare plain lists.
  static SettingsValues values(const WindowPositions& p) {
    return {p.main.y,         p.main.x,         p.bitmapLoader.y,    p.bitmapLoader.x,
            p.matrixSorter.y, p.matrixSorter.x, p.exemplarOptions.y, p.exemplarOptions.x};
  }
  QString settingsFile() const { return settingsPath(folders.app); }
};

TEST_F(SettingsTest, FileBytesAreEightCrLfLinesWithABlankBeforeNonNegativeValues) {
  // -2147483647 - 1 spells INT32_MIN because the literal 2147483648 does not fit an int. Negative
  // values such as "-15" get no leading blank.
  EXPECT_EQ(formatSettings({1200, 0, -15, 7, 2147483647, -2147483647 - 1, 300, 45}),
            QByteArray(" 1200\r\n 0\r\n-15\r\n 7\r\n 2147483647\r\n-2147483648\r\n 300\r\n 45\r\n"));
}

TEST_F(SettingsTest, SaveThenLoadGivesThePositionsBackWithNegativesAtZero) {
  QString error;
  ASSERT_TRUE(saveSettings(settingsFile(), positions({1200, 2400, 15, 30, -90, 60, 7, -1}), &error))
      << error.toStdString();
  EXPECT_EQ(readFile(folders.app + "/SC4roz.cdt"),
            QByteArray(" 1200\r\n 2400\r\n 15\r\n 30\r\n-90\r\n 60\r\n 7\r\n-1\r\n"));

  bool read = false;
  // The file kept -90 and -1, but loading turns the values at index 4 and 7 into 0.
  EXPECT_EQ(values(loadSettings(settingsFile(), &read)), (SettingsValues{1200, 2400, 15, 30, 0, 60, 7, 0}));
  EXPECT_TRUE(read);
  // Only the settings file was added to the program's folder (no temporary file left).
  EXPECT_EQ(QDir(folders.app).entryList(QDir::Files | QDir::Hidden), QStringList{"SC4roz.cdt"});
}

TEST_F(SettingsTest, ReadableForms) {
  struct Case {
    const char* what;
    QByteArray bytes;
    SettingsValues expected;
  };
  // Extra values after the eighth are ignored, a leading '+' is accepted, and INT32_MIN is read
  // and then clamped to 0.
  const Case cases[] = {
      {"as written", " 1\r\n 2\r\n 3\r\n 4\r\n 5\r\n 6\r\n 7\r\n 8\r\n", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"negative top", "-300\r\n 2\r\n 3\r\n 4\r\n 5\r\n 6\r\n 7\r\n 8\r\n", {0, 2, 3, 4, 5, 6, 7, 8}},
      {"line feeds only", "1\n2\n3\n4\n5\n6\n7\n8", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"blanks and tabs between", "1 2\t3  4\r\n5 6 7 8\r\n", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"more than eight values", "1 2 3 4 5 6 7 8 9 10", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"signs and range ends", "+5 -2147483648 2147483647 0 0 0 0 0", {5, 0, 2147483647, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    writeFile(folders.app + "/SC4roz.cdt", c.bytes);
    bool read = false;
    EXPECT_EQ(values(loadSettings(settingsFile(), &read)), c.expected) << c.what;
    EXPECT_TRUE(read) << c.what;
  }
}

struct BadSettingsFile {
  const char* name;
  QByteArray bytes;  // "<none>": no file at all
};

const BadSettingsFile kBadSettingsFiles[] = {
    {"no file", "<none>"},
    {"empty", ""},
    {"seven lines", " 1\r\n 2\r\n 3\r\n 4\r\n 5\r\n 6\r\n 7\r\n"},
    {"a line that is not a number", " 1\r\n 2\r\n abc\r\n 4\r\n 5\r\n 6\r\n 7\r\n 8\r\n"},
    {"a number with a tail", " 1\r\n 2x\r\n 3\r\n 4\r\n 5\r\n 6\r\n 7\r\n 8\r\n"},
    {"a decimal", " 1.5\r\n 2\r\n 3\r\n 4\r\n 5\r\n 6\r\n 7\r\n 8\r\n"},
    {"a lone sign", " 1\r\n -\r\n 3\r\n 4\r\n 5\r\n 6\r\n 7\r\n 8\r\n"},
    {"too large for 32 bits", " 1\r\n 2147483648\r\n 3\r\n 4\r\n 5\r\n 6\r\n 7\r\n 8\r\n"},
    {"huge number", " 1\r\n 99999999999999999999999999\r\n 3\r\n 4\r\n 5\r\n 6\r\n 7\r\n 8\r\n"},
    {"binary junk", QByteArray("\x00\xff\x13\x37\x00 1 2 3 4 5 6 7 8", 21)},
    {"huge file", QByteArray(" 1\r\n 2\r\n 3\r\n 4\r\n 5\r\n 6\r\n 7\r\n 8\r\n") + QByteArray(1 << 20, ' ')},
    {"a folder of that name", "<folder>"},
};

class BadSettingsFileTest : public SettingsTest, public testing::WithParamInterface<BadSettingsFile> {};

TEST_P(BadSettingsFileTest, BadFileIsNotReadAndPutsEveryWindowAtZero) {
  const BadSettingsFile& c = GetParam();
  const QString path = folders.app + "/SC4roz.cdt";
  if (c.bytes == "<folder>")
    ASSERT_TRUE(QDir().mkpath(path));
  else if (c.bytes != "<none>")
    writeFile(path, c.bytes);
  // Starts true so that the test shows loadSettings clearing it.
  bool read = true;
  EXPECT_EQ(values(loadSettings(settingsFile(), &read)), (SettingsValues{0, 0, 0, 0, 0, 0, 0, 0})) << c.name;
  EXPECT_FALSE(read) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Files, BadSettingsFileTest, testing::ValuesIn(kBadSettingsFiles), test::RowName());

TEST_F(SettingsTest, FailedWriteIsReportedAndKeepsTheFormerFile) {
  // The settings file's name is taken by a folder: nothing can be written there.
  const QString path = folders.app + "/SC4roz.cdt";
  // A child inside the folder lets the check below prove the save left the folder in place.
  ASSERT_TRUE(QDir().mkpath(path + "/inside"));
  QString error;
  EXPECT_FALSE(saveSettings(settingsFile(), WindowPositions(), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(QFileInfo(path + "/inside").isDir());

  // A program folder that is not a folder at all.
  writeFile(root("plainfile"), "x");
  // The program folder is a plain file, so its settings path cannot exist, and the file's bytes
  // must stay "x".
  EXPECT_FALSE(saveSettings(settingsPath(root("plainfile")), WindowPositions(), &error));
  EXPECT_EQ(readFile(root("plainfile")), "x");
}

TEST_F(SettingsTest, AWriteRefusedBeforeTheRenameKeepsTheFormerFile) {
  ASSERT_TRUE(saveSettings(settingsFile(), positions({1, 2, 3, 4, 5, 6, 7, 8})));
  const QString path = settingsFile();
  const QByteArray before = readFile(path);
  // A fault before the rename and one at the rename must each give the "Can't write <path>: "
  // error and keep the earlier bytes.
  for (FileOp op : {FileOp::Write, FileOp::Rename}) {
    injectFileFault(op, path);
    QString error;
    EXPECT_FALSE(saveSettings(path, positions({9, 9, 9, 9, 9, 9, 9, 9}), &error));
    EXPECT_TRUE(error.startsWith("Can't write " + path + ": ")) << error.toStdString();
    EXPECT_EQ(readFile(path), before);
  }
  clearFileFaults();
}

}  // namespace

}  // namespace roz
