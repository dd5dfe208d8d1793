// The package writer compresses its entries on a pool of threads: the bytes
// are those of a run on one thread, the status texts and stop checks come
// entry by entry as before, and a stop writes nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "formats/dbpf.h"
#include "package/dbpf_writer.h"
#include "support/recording_job_context.h"
#include "texture_bytes.h"

namespace roz {

namespace {

QByteArray texture(qsizetype n, uint32_t seed) { return test::textureBytes(n, seed); }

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
    plugins_ = tmp_.filePath("Plugins");
    ASSERT_TRUE(QDir().mkpath(plugins_));
    // The registration order of a build: texture files first, then
    // exemplars, view records and animation records; large and small,
    // compressible and not.
    entries_ = {
        {"MillDayA", ".FSH", kTypeFsh, texture(3 * 1024 * 1024 + 17, 1)},
        {"MillDayB", ".FSH", kTypeFsh, texture(700 * 1024, 2)},
        {"MillNightA", ".FSH", kTypeFsh, texture(1024 * 1024, 3)},
        {"DayA", ".EXM", kTypeExemplar, texture(900, 4)},
        {"DayA2A", ".AVP", kTypeAvp, texture(168, 5)},
        {"DayAA", ".ATC", kTypeAtc, texture(64, 6)},
        {"DayB", ".EXM", kTypeExemplar, QByteArray("EQZB1###")},  // too short to compress
        {"DayB2B", ".AVP", kTypeAvp, texture(168, 7)},
        {"DayBB", ".ATC", kTypeAtc, texture(64, 8)},
        {"NightA", ".EXM", kTypeExemplar, texture(1200, 9)},
    };
  }
  // The entries in the order a build makes them.
  QVector<PackageEntry> makeEntries() const {
    QVector<PackageEntry> out;
    uint32_t instance = 0x45670000;
    for (const Entry& e : entries_) {
      out.push_back({Tgi{e.type, 0xA1B2C3D4, instance++}, QLatin1String(e.name) + QLatin1String(e.ext), e.bytes, {}});
    }
    return out;
  }
  // Writes the entries with the threads given; the status line is written
  // down at every yield (once while it stays the same), and a stop is asked
  // for at a yield under stopAt.
  DbpfWriteResult write(const QString& name, unsigned threads, bool early = false) {
    test::RecordingJobContext context;
    context.onYield = [&](int) {
      const QString c = context.caption;
      if (captions_.isEmpty() || captions_.last() != c) captions_ << c;
      if (!stopAt_.isEmpty() && c == stopAt_) context.stop = true;
    };
    QVector<PackageEntry> entries = makeEntries();
    if (early) {
      for (PackageEntry& e : entries)
        if (e.name.endsWith(QLatin1String(".FSH"))) startCompression(e);
    }
    return writePackage(entries, plugins_, name, context, threads);
  }
  QByteArray packageBytes(const QString& name) const {
    QFile f(plugins_ + "/" + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir tmp_;
  QString plugins_;
  QStringList captions_;
  QString stopAt_;
  std::vector<Entry> entries_;
};

TEST_F(DbpfParallelTest, AnyNumberOfThreadsWritesTheBytesOfOne) {
  ASSERT_TRUE(write("One.Dat", 1).ok());
  const QByteArray one = packageBytes("One.Dat");
  const QStringList oneCaptions = captions_;
  DbpfPackage pkg;
  ASSERT_TRUE(parseDbpf(one, pkg));
  EXPECT_EQ(pkg.dirCount, 5u);  // three textures and two exemplars compress

  for (unsigned threads : {0u, 2u, 3u, 8u, 64u}) {
    SCOPED_TRACE(threads);
    captions_.clear();
    ASSERT_TRUE(write("Many.Dat", threads).ok());
    EXPECT_TRUE(packageBytes("Many.Dat") == one);
    EXPECT_EQ(captions_, oneCaptions);
  }
  // Texture files compressed ahead, as the build does, give the same bytes.
  for (unsigned threads : {1u, 8u}) {
    SCOPED_TRACE(threads);
    captions_.clear();
    ASSERT_TRUE(write("Early.Dat", threads, true).ok());
    EXPECT_TRUE(packageBytes("Early.Dat") == one);
    EXPECT_EQ(captions_, oneCaptions);
  }
  ASSERT_EQ(oneCaptions.size(), 11);
  EXPECT_EQ(oneCaptions[0], "Making DAT --- DBPF Compression : 1/10");
  EXPECT_EQ(oneCaptions[9], "Making DAT --- DBPF Compression : 10/10");
  EXPECT_EQ(oneCaptions[10], "Making DAT --- Writing DBPF");
}

TEST_F(DbpfParallelTest, AStopWritesNothing) {
  for (unsigned threads : {1u, 8u}) {
    SCOPED_TRACE(threads);
    captions_.clear();
    // Regrouped, the exemplars come first and the texture files last.
    stopAt_ = QStringLiteral("Making DAT --- DBPF Compression : 8/10");

    const DbpfWriteResult r = write("Stop.Dat", threads, threads == 8);
    EXPECT_EQ(r.status, DbpfWriteStatus::Canceled);
    EXPECT_EQ(captions_.last(), stopAt_);
    EXPECT_TRUE(packageBytes("Stop.Dat").isEmpty());
    EXPECT_TRUE(QDir(plugins_).entryList(QDir::Files).isEmpty());
  }
}

}  // namespace

}  // namespace roz
