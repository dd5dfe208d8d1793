// The package writer compresses its entries on a pool of threads: the bytes
// are those of a run on one thread, the status texts and stop checks come
// entry by entry as before, and a stop leaves the entries not yet reached
// untouched.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/app_state.h"
#include "core/host.h"
#include "formats/dbpf.h"
#include "package/dbpf_writer.h"

namespace roz {

namespace {

class Label : public StatusLabelSink {
 public:
  void SetCaption(const QString& text) override { caption = text; }
  QString Caption() const override { return caption; }
  void SetBackColor(uint32_t) override {}
  void Refresh() override {}
  QString caption;
};

class StatusHost : public Host {
 public:
  void ProcessEvents() override {
    const QString c = App.StatusLabel->Caption();
    if (captions.isEmpty() || captions.last() != c) captions << c;
    if (!stopAt.isEmpty() && c == stopAt) App.AbortFlag = true;
  }
  QStringList captions;
  QString stopAt;
};

// Texture-like bytes: runs and repeats with noise, n bytes.
QByteArray Texture(qsizetype n, uint32_t seed) {
  QByteArray b(n, '\0');
  uint32_t s = seed * 2654435761u + 11;
  for (qsizetype i = 0; i < n; ++i) {
    s = s * 1664525u + 1013904223u;
    b[i] = static_cast<char>((i / 64) % 5 == 0 ? (s >> 24) : (i / 256 + seed) & 0x3F);
  }
  return b;
}

struct Entry {
  const char* name;
  const char* ext;
  uint32_t type;
  QByteArray bytes;
};

class DbpfParallelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    Reset_ProgramState();
    App.folders.temp = tmp_.filePath("temp");
    App.folders.plugins = tmp_.filePath("Plugins");
    ASSERT_TRUE(QDir().mkpath(App.folders.temp));
    ASSERT_TRUE(QDir().mkpath(App.folders.plugins));
    App.StatusLabel = &label_;
    SetHost(&host_);
    Clear_PackList();
    // The registration order of a build: texture files first, then
    // exemplars, view records and animation records; large and small,
    // compressible and not.
    entries_ = {
        {"MillDayA", ".FSH", kTypeFsh, Texture(3 * 1024 * 1024 + 17, 1)},
        {"MillDayB", ".FSH", kTypeFsh, Texture(700 * 1024, 2)},
        {"MillNightA", ".FSH", kTypeFsh, Texture(1024 * 1024, 3)},
        {"DayA", ".EXM", kTypeExemplar, Texture(900, 4)},
        {"DayA2A", ".AVP", kTypeAvp, Texture(168, 5)},
        {"DayAA", ".ATC", kTypeAtc, Texture(64, 6)},
        {"DayB", ".EXM", kTypeExemplar, QByteArray("EQZB1###")},  // too short to compress
        {"DayB2B", ".AVP", kTypeAvp, Texture(168, 7)},
        {"DayBB", ".ATC", kTypeAtc, Texture(64, 8)},
        {"NightA", ".EXM", kTypeExemplar, Texture(1200, 9)},
    };
  }
  void TearDown() override {
    Set_DbpfCompressionThreads(0);
    SetHost(nullptr);
    Clear_PackList();
    Reset_ProgramState();
  }
  void Register() {
    uint32_t instance = 0x45670000;
    for (const Entry& e : entries_) {
      NextTgi = {e.type, 0xA1B2C3D4, instance++};
      QFile f(Add_PackEntry(e.name, e.ext));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_EQ(f.write(e.bytes), e.bytes.size());
    }
  }
  QByteArray PackageBytes(const QString& name) const {
    QFile f(App.folders.plugins + "/" + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir tmp_;
  Label label_;
  StatusHost host_;
  std::vector<Entry> entries_;
};

TEST_F(DbpfParallelTest, AnyNumberOfThreadsWritesTheBytesOfOne) {
  Set_DbpfCompressionThreads(1);
  Register();
  ASSERT_TRUE(Write_DBPF("One.Dat").Ok());
  const QByteArray one = PackageBytes("One.Dat");
  const QStringList oneCaptions = host_.captions;
  DbpfPackage pkg;
  ASSERT_TRUE(parseDbpf(one, pkg));
  EXPECT_EQ(pkg.dirCount, 5u);  // three textures and two exemplars compress

  for (unsigned threads : {0u, 2u, 3u, 8u, 64u}) {
    SCOPED_TRACE(threads);
    Set_DbpfCompressionThreads(threads);
    host_.captions.clear();
    Register();
    ASSERT_TRUE(Write_DBPF("Many.Dat").Ok());
    EXPECT_TRUE(PackageBytes("Many.Dat") == one);
    EXPECT_EQ(host_.captions, oneCaptions);
  }
  ASSERT_EQ(oneCaptions.size(), 11);
  EXPECT_EQ(oneCaptions[0], "Making DAT --- DBPF Compression : 1/10");
  EXPECT_EQ(oneCaptions[9], "Making DAT --- DBPF Compression : 10/10");
  EXPECT_EQ(oneCaptions[10], "Making DAT --- Writing DBPF");
}

TEST_F(DbpfParallelTest, AStopLeavesTheEntriesNotReachedAsTheyWere) {
  for (unsigned threads : {1u, 8u}) {
    SCOPED_TRACE(threads);
    Set_DbpfCompressionThreads(threads);
    App.AbortFlag = false;
    host_.captions.clear();
    Register();
    // Regrouped, the exemplars come first and the texture files last.
    host_.stopAt = QStringLiteral("Making DAT --- DBPF Compression : 8/10");

    const DbpfWriteResult r = Write_DBPF("Stop.Dat");
    EXPECT_EQ(r.Status, DbpfWriteStatus::Canceled);
    EXPECT_EQ(host_.captions.last(), host_.stopAt);
    EXPECT_TRUE(PackageBytes("Stop.Dat").isEmpty());
    EXPECT_TRUE(QDir(App.folders.plugins).entryList(QDir::Files).isEmpty());
    // Entry 8 of 10 and the ones after it (texture files) were not rewritten.
    for (const Entry& e : entries_) {
      if (QLatin1String(e.ext) != QLatin1String(".FSH")) continue;
      QFile f(App.folders.temp + "/" + e.name + e.ext);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_TRUE(f.readAll() == e.bytes) << e.name;
    }
    EXPECT_TRUE(Package.index.isEmpty());
  }
}

}  // namespace

}  // namespace roz
