// The DBPF writer: regrouping, compression, the exact bytes written, progress
// and stop, and failures that leave Plugins alone.
#include "package/dbpf_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cerrno>
#include <functional>

#include "formats/dbpf.h"
#include "formats/qfs/qfs.h"
#include "framesets/model/model_package.h"
#include "platform/file_ops.h"
#include "startup/recovery.h"
#include "support/recording_job_context.h"

namespace roz {

namespace {

// Encodes v as four little-endian bytes, the form every header word and index word takes in the
// expected packages below.
QByteArray le32(uint32_t v) {
  QByteArray b(4, 0);
  qToLittleEndian<uint32_t>(v, b.data());
  return b;
}

// A file that cannot be opened reads as "<missing>", so a missing package never compares equal to
// expected bytes, not even to an empty array.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// True only when the file opened and every byte went out, so a short write fails the ASSERT around
// it.
bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// 117 bytes without any repeated sequence: QFS cannot make them shorter.
QByteArray incompressible() {
  // Bytes 0 to 116 in rising order, each once.
  QByteArray b;
  for (int i = 0; i < 117; ++i) b += char(i);
  return b;
}

// Group and instance shared by most entries, so their index records differ only in type, offset
// and size.
constexpr uint32_t kGroup = 0xA1B2C3D4;
constexpr uint32_t kInst = 0x45670000;

class DbpfWriterTest : public ::testing::Test {
 public:
  // Clears the entries and the stop and yield hooks, so each test starts with no stop asked and no
  // extra work at a yield.
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    plugins_ = tmp_.filePath("Plugins");
    ASSERT_TRUE(QDir().mkpath(plugins_));
    entries_.clear();
    calls = 0;
    abortAt = -1;
    captions.clear();
    onYield = nullptr;
  }

  // Adds an entry as the stages do.
  void addEntry(const QString& name, const QString& ext, uint32_t type, uint32_t instance, const QByteArray& bytes) {
    // The last member is left empty.
    entries_.push_back({Tgi{type, kGroup, instance}, name + ext, bytes, {}});
  }
  // Writes the entries added so far (and forgets them); the status line is
  // written down at every yield, and a stop asked for or a fault run at a
  // given yield (1-based).
  DbpfWriteResult write(const QString& name) {
    test::RecordingJobContext context;
    // calls counts every yield, so a test can check that none came after a stop; the caption is
    // recorded before the stop is set, so the stopping yield's caption is the last one kept.
    context.onYield = [&](int n) {
      ++calls;
      captions << context.caption;
      if (n == abortAt) context.stop = true;
      if (onYield) onYield(n);
    };
    // std::exchange hands the entries over and leaves entries_ empty, so a second write in one
    // test carries none of the first write's entries.
    return writePackage(std::exchange(entries_, {}), plugins_, name, context);
  }

  QString plugin(const QString& name) const { return plugins_ + "/" + name; }
  QStringList pluginFiles() const {
    return QDir(plugins_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }

  QTemporaryDir tmp_;
  QString plugins_;
  QVector<PackageEntry> entries_;
  int calls = 0;
  int abortAt = -1;
  QStringList captions;
  std::function<void(int)> onYield;
};

// The registration order of the stages: every FSH file (day files of all
// slotCount, then night files), then per scene and slot its exemplar, its AVP
// entries in zoom order and its ATC entry. Names follow the stages' scheme.
QStringList registration(int slotCount, const QStringList& scenes, const QVector<int>& zooms) {
  QStringList names;
  for (const QString& s : scenes)
    for (int k = 0; k < slotCount; ++k) names << "Model" + s + QChar('A' + k) + ".FSH";
  for (const QString& s : scenes) {
    for (int k = 0; k < slotCount; ++k) {
      const QChar x('A' + k);
      names << s + x + ".EXM";
      // One AVP per shown zoom, named scene, slot letter, zoom, slot letter: zoom 2 of day slot A
      // is "DayA2A.AVP".
      for (int z : zooms) names << s + x + QString::number(z) + x + ".AVP";
      // Night ATC names carry a 1 between the letters ("NightA1A.ATC"); day ones do not
      // ("DayAA.ATC").
      names << s + x + (s == "Night" ? QString("1") : QString()) + x + ".ATC";
    }
  }
  return names;
}

// Regroups names whose index entries carry their registration number, and
// checks that every entry kept its name.
QStringList regrouped(const QStringList& names) {
  QVector<PackageEntry> entries;
  // The instance holds the registration index, so the check below can find each entry's original
  // name; type, group and bytes are empty, so only the names differ.
  for (int i = 0; i < names.size(); ++i) entries.push_back({Tgi{0, 0, static_cast<uint32_t>(i)}, names[i], {}, {}});
  // Reorders the vector in place.
  regroupEntries(entries);
  QStringList out;
  for (const PackageEntry& e : entries) {
    out << e.name;
    EXPECT_EQ(e.name, names[e.tgi.Instance]);
  }
  return out;
}

int rank(const QString& name) {
  // Kinds in regrouped order; a name whose last three characters are none of these ranks -1.
  static const QStringList order = {"EXM", "ATC", "AVP", "FSH"};
  return order.indexOf(name.right(3));
}

}  // namespace

TEST(DbpfRegroup, TwoSlotDayAndNightExample) {
  // Registration order for two slots and two scenes: four FSH files, then per scene and slot an
  // EXM, AVPs for zooms 2 to 4 and an ATC, 24 names in all.
  QStringList names = {"FSH dA", "FSH dB", "FSH nA", "FSH nB"};
  for (const char* p : {"dA", "dB", "nA", "nB"}) {
    const QString s = QString::fromLatin1(p);
    names << "EXM " + s << "AVP " + s + "2"
          << "AVP " + s + "3"
          << "AVP " + s + "4"
          << "ATC " + s;
  }
  // Only the last three characters count, so put the kind there.
  QStringList keyed;
  // "FSH dA" becomes "dA.FSH", putting the kind in the last three characters; after regrouping
  // each name is turned back into the kind-first form.
  for (const QString& n : names) keyed << n.mid(4) + "." + n.left(3);
  QStringList out;
  for (const QString& n : regrouped(keyed)) out << n.right(3) + " " + n.left(n.size() - 4);
  // Kinds come out grouped, but within the AVP and FSH groups the order differs from registration
  // order; this exact sequence is pinned.
  const QStringList expected = {"EXM dA",  "EXM dB",  "EXM nA",  "EXM nB",  "ATC dA",  "ATC dB",  "ATC nA",  "ATC nB",
                                "AVP dB2", "AVP dB3", "AVP dB4", "AVP dA2", "AVP nA2", "AVP nA3", "AVP nA4", "AVP dA3",
                                "AVP nB2", "AVP nB3", "AVP nB4", "AVP dA4", "FSH dB",  "FSH nA",  "FSH dA",  "FSH nB"};
  EXPECT_EQ(out, expected);
}

TEST(DbpfRegroup, OneSlotDayOnly) {
  // Registered as FSH, EXM, three AVPs, ATC; the ATC moves ahead of the AVPs and the FSH file to
  // the end.
  const QStringList out = regrouped(registration(1, {"Day"}, {2, 3, 4}));
  EXPECT_EQ(out, (QStringList{"DayA.EXM", "DayAA.ATC", "DayA2A.AVP", "DayA3A.AVP", "DayA4A.AVP", "ModelDayA.FSH"}));
}

TEST(DbpfRegroup, EveryBuildComesOutGrouped) {
  const QVector<QStringList> sceneSets = {{"Day"}, {"Night"}, {"Day", "Night"}};
  // Four slot counts, three scene sets and 31 zoom masks give 372 builds, each checked for kinds
  // in non-decreasing rank.
  for (int slotCount = 1; slotCount <= 4; ++slotCount) {
    for (const QStringList& scenes : sceneSets) {
      for (int mask = 1; mask < 32; ++mask) {  // every non-empty set of shown zoom levels
        QVector<int> zooms;
        for (int z = 0; z < 5; ++z)
          if (mask & (1 << z)) zooms << z;
        const QStringList names = registration(slotCount, scenes, zooms);
        const QStringList out = regrouped(names);
        ASSERT_EQ(out.size(), names.size());
        // Only the order of kinds is checked here, not the order within a kind.
        for (int i = 1; i < out.size(); ++i)
          ASSERT_LE(rank(out[i - 1]), rank(out[i])) << slotCount << " slotCount, " << scenes.join('+').toStdString()
                                                    << ", zoom mask " << mask << ": " << out.join(' ').toStdString();
      }
    }
  }
}

TEST(DbpfRegroup, ShortAndEmptyListsStay) {
  // Empty and one-entry lists come back unchanged; with two entries the EXM still moves ahead of
  // the FSH.
  EXPECT_TRUE(regrouped({}).isEmpty());
  EXPECT_EQ(regrouped({"A.FSH"}), QStringList{"A.FSH"});
  EXPECT_EQ(regrouped({"A.FSH", "A.EXM"}), (QStringList{"A.EXM", "A.FSH"}));
}

TEST_F(DbpfWriterTest, NothingCompressesSoThereIsNoDirectory) {
  const QByteArray fsh = incompressible();
  const QByteArray exm("EQZB1###ab");  // 10 bytes: too short to compress
  const QByteArray avp(12, '\0');      // AVP and ATC are never compressed
  const QByteArray atc(8, '\0');
  addEntry("ModelDayA", ".FSH", kTypeFsh, kInst, fsh);
  addEntry("DayA", ".EXM", kTypeExemplar, kInst, exm);
  addEntry("DayA2A", ".AVP", kTypeAvp, kInst, avp);
  addEntry("DayAA", ".ATC", kTypeAtc, kInst, atc);

  const DbpfWriteResult r = write("Model-0xA1B2C3D4-0x45670000.Dat");
  ASSERT_TRUE(r.ok()) << r.error.toStdString();

  // Data in the regrouped order EXM, ATC, AVP, FSH from 96; the index right
  // after the last entry's data.
  QByteArray expected("DBPF");
  // The magic and eight words, then index count 4, index offset and index size 80 (four records of
  // 20 bytes), zero-padded to 96 bytes.
  expected += le32(1) + le32(0) + le32(0) + le32(0) + le32(0) + le32(0) + le32(0) + le32(7);
  // Index offset 96+10+8+12+117 = 243, just past the last data byte.
  expected += le32(4) + le32(96 + 10 + 8 + 12 + 117) + le32(80);
  expected += QByteArray(96 - 48, '\0');
  expected += exm + atc + avp + fsh;
  // Each index record is type, group, instance, offset and size; offsets run 96, 106, 114, 126 as
  // each size is added.
  expected += le32(kTypeExemplar) + le32(kGroup) + le32(kInst) + le32(96) + le32(10);
  expected += le32(kTypeAtc) + le32(kGroup) + le32(kInst) + le32(106) + le32(8);
  expected += le32(kTypeAvp) + le32(kGroup) + le32(kInst) + le32(114) + le32(12);
  expected += le32(kTypeFsh) + le32(kGroup) + le32(kInst) + le32(126) + le32(117);
  EXPECT_EQ(readAll(plugin("Model-0xA1B2C3D4-0x45670000.Dat")).toHex(), expected.toHex());
  // A good write leaves only the package in Plugins, no part file.
  EXPECT_EQ(pluginFiles(), QStringList{"Model-0xA1B2C3D4-0x45670000.Dat"});
}

TEST_F(DbpfWriterTest, CompressedEntryCarriesItsQfsHeaderAndDirectoryRecord) {
  const QByteArray atc(48, '\0');  // would compress, but ATC entries never are
  const QByteArray fsh = incompressible();
  addEntry("ModelDayA", ".FSH", kTypeFsh, kInst, fsh);
  addEntry("DayA", ".EXM", kTypeExemplar, kInst, QByteArray(1000, '\0'));
  addEntry("DayAA", ".ATC", kTypeAtc, kInst, atc);

  const DbpfWriteResult r = write("P.Dat");
  ASSERT_TRUE(r.ok()) << r.error.toStdString();

  // The 15 bytes stored for the exemplar's 1000 zero bytes; its index record below gives size 15.
  const QByteArray stored = QByteArray::fromHex(
      "0f000000"
      "10fb"
      "0003e8"
      "cd0000e200fc");
  QByteArray expected("DBPF");
  expected += le32(1) + le32(0) + le32(0) + le32(0) + le32(0) + le32(0) + le32(0) + le32(7);
  // Four records: three entries and the directory; the index starts at 96+15+48+117+16 = 292, the
  // 16 being the directory.
  expected += le32(4) + le32(96 + 15 + 48 + 117 + 16) + le32(80);
  expected += QByteArray(96 - 48, '\0');
  expected += stored + atc + fsh;
  // A directory record has no offset: type, group, instance and the size before compression, 1000.
  expected += le32(kTypeExemplar) + le32(kGroup) + le32(kInst) + le32(1000);  // the directory
  expected += le32(kTypeExemplar) + le32(kGroup) + le32(kInst) + le32(96) + le32(15);
  // ATC at 96+15 = 111, FSH at 111+48 = 159, both stored as given.
  expected += le32(kTypeAtc) + le32(kGroup) + le32(kInst) + le32(111) + le32(48);
  expected += le32(kTypeFsh) + le32(kGroup) + le32(kInst) + le32(159) + le32(117);
  // The last index record points at the 16-byte directory at 159+117 = 276.
  expected += le32(0xE86B1EEF) + le32(0xE86B1EEF) + le32(0x286B1F03) + le32(276) + le32(16);
  EXPECT_EQ(readAll(plugin("P.Dat")).toHex(), expected.toHex());
}

TEST_F(DbpfWriterTest, OneSlotBuildWithCompressedExemplarAndTexture) {
  QByteArray fsh(3000, '\0');
  // 3000 zero bytes with a marker every 100 bytes, values 1 to 30, so the data compresses yet is
  // not uniform.
  for (int i = 0; i < fsh.size(); i += 100) fsh[i] = char(i / 100 + 1);
  QByteArray exm = QByteArray("EQZB1###") + QByteArray(400, 'e');
  addEntry("ModelDayA", ".FSH", kTypeFsh, kInst, fsh);
  addEntry("DayA", ".EXM", kTypeExemplar, kInst, exm);
  for (int z = 2; z <= 4; ++z) {
    // Instances kInst, kInst|1 and kInst|2 for zooms 2 to 4, so the index shows whether the AVPs
    // kept zoom order.
    addEntry(QString("DayA%1A").arg(z), ".AVP", kTypeAvp, kInst | (z - 2), QByteArray(68, char(z)));
  }
  addEntry("DayAA", ".ATC", kTypeAtc, kInst, QByteArray(48, 'a'));

  ASSERT_TRUE(write("One.Dat").ok());
  const QByteArray file = readAll(plugin("One.Dat"));
  DbpfPackage pkg;
  QString error;
  ASSERT_TRUE(parseDbpf(file, pkg, &error)) << error.toStdString();
  EXPECT_EQ(QByteArray(pkg.header.Magic, 4), QByteArray("DBPF"));
  EXPECT_EQ(pkg.header.IndexCount, 7u);
  // 140 is seven 20-byte records: six entries and the directory.
  EXPECT_EQ(pkg.header.IndexSize, 140u);
  ASSERT_EQ(pkg.index.size(), 7);
  const uint32_t types[] = {kTypeExemplar, kTypeAtc, kTypeAvp, kTypeAvp, kTypeAvp, kTypeFsh, kTypeDir};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(pkg.index[i].Type, types[i]) << i;
  EXPECT_EQ(pkg.index[2].Instance, kInst);
  EXPECT_EQ(pkg.index[4].Instance, kInst | 2);
  // The directory is the last index record and its data lies right before the index: two 16-byte
  // records, 32 bytes.
  EXPECT_EQ(pkg.index[6], (IndexEntry{kTypeDir, kGroupDir, kInstanceDir, pkg.header.IndexOffset - 32, 32}));
  ASSERT_EQ(pkg.dir.size(), 2);
  // Directory records follow index order, the exemplar before the texture file, each with its size
  // before compression.
  EXPECT_EQ(pkg.dir[0], (DirEntry{kTypeExemplar, kGroup, kInst, static_cast<uint32_t>(exm.size())}));
  EXPECT_EQ(pkg.dir[1], (DirEntry{kTypeFsh, kGroup, kInst, static_cast<uint32_t>(fsh.size())}));
  // Nothing follows the index.
  EXPECT_EQ(file.size(), pkg.header.IndexOffset + 140);

  // Entries lie back to back from 96; the compressed ones decode to the
  // original bytes and their Size is the code stream plus 9.
  uint32_t pos = 96;
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(pkg.index[i].Offset, pos) << i;
    pos += pkg.index[i].Size;
  }
  for (int i : {0, 5}) {
    QByteArray bytes;
    ASSERT_TRUE(dbpfEntryBytes(file, pkg.index[i], bytes));
    // A compressed entry's first four bytes, little-endian, repeat its stored Size.
    EXPECT_EQ(qFromLittleEndian<uint32_t>(bytes.constData()), pkg.index[i].Size);
    const QByteArray original = i == 0 ? exm : fsh;
    // Decoding is given the original length, the same number the directory record holds.
    const std::optional<QByteArray> decoded = decodeQfs(bytes, original.size());
    ASSERT_TRUE(decoded) << i;
    EXPECT_EQ(*decoded, original) << i;
  }
}

TEST_F(DbpfWriterTest, StatusTextCountsTheEntries) {
  for (int i = 0; i < 7; ++i) addEntry(QString("E%1").arg(i), ".AVP", kTypeAvp, i, "avp");
  ASSERT_TRUE(write("S.Dat").ok());
  // One yield per entry plus one for writing gives 8; the count is 1-based, so the third caption
  // reads 3/7.
  ASSERT_EQ(captions.size(), 8);
  EXPECT_EQ(captions[2], "Making DAT --- DBPF Compression : 3/7");
  EXPECT_EQ(captions[6], "Making DAT --- DBPF Compression : 7/7");
  EXPECT_EQ(captions[7], "Making DAT --- Writing DBPF");
}

TEST_F(DbpfWriterTest, StopDuringCompressionLeavesPluginsUntouched) {
  ASSERT_TRUE(writeFile(plugin("S.Dat"), "older package"));
  for (int i = 0; i < 5; ++i) addEntry(QString("DayA%1").arg(i), ".EXM", kTypeExemplar, i, QByteArray(500, 'z'));
  // The stop is asked at the yield whose caption counts 3 of 5.
  abortAt = 3;

  const DbpfWriteResult r = write("S.Dat");
  EXPECT_EQ(r.status, DbpfWriteStatus::Canceled);
  // No yield comes after the stop.
  EXPECT_EQ(calls, 3);
  // The older package keeps its bytes and no part file is left beside it.
  EXPECT_EQ(pluginFiles(), QStringList{"S.Dat"});
  EXPECT_EQ(readAll(plugin("S.Dat")), QByteArray("older package"));

  // The next build writes its own entries only.
  abortAt = -1;
  addEntry("Next", ".ATC", kTypeAtc, 1, "next");
  ASSERT_TRUE(write("S.Dat").ok());
  DbpfPackage pkg;
  ASSERT_TRUE(parseDbpf(readAll(plugin("S.Dat")), pkg));
  // One index record only: nothing of the stopped run's five exemplars carries over, and an ATC
  // never compresses, so there is no directory.
  EXPECT_EQ(pkg.index.size(), 1);
}

TEST_F(DbpfWriterTest, ReplacesALongerOlderPackageAndAStaleTemporaryOne) {
  ASSERT_TRUE(writeFile(plugin("L.Dat"), QByteArray(5000, 'X')));
  // A part file as a crash would leave it, under the name packagePartName gives.
  ASSERT_TRUE(writeFile(plugin(packagePartName("L.Dat")), QByteArray("DBPF left by a crash")));
  addEntry("DayAA", ".ATC", kTypeAtc, kInst, QByteArray(48, 'a'));
  ASSERT_TRUE(write("L.Dat").ok());

  const QByteArray file = readAll(plugin("L.Dat"));
  // 96-byte header, 48 ATC bytes and one 20-byte index record: the file has the new length, not
  // the older 5000.
  EXPECT_EQ(file.size(), 96 + 48 + 20);
  EXPECT_EQ(file.right(20), le32(kTypeAtc) + le32(kGroup) + le32(kInst) + le32(96) + le32(48));
  // The stale part file is gone too.
  EXPECT_EQ(pluginFiles(), QStringList{"L.Dat"});
}

TEST_F(DbpfWriterTest, FailuresWriteNothingAndKeepTheOlderPackage) {
  struct Case {
    const char* what;
    QString datName;
    std::function<void(DbpfWriterTest&)> fault;
  };
  // The first three names are refused outright; the last two put a non-empty folder where the
  // package or its part file must go.
  const Case cases[] = {
      {"name with a separator", "sub/F.Dat", nullptr},
      {"name with a backslash", "..\\F.Dat", nullptr},
      {"empty name", "", nullptr},
      {"package name taken by a folder", "Folder.Dat",
       [](DbpfWriterTest& t) { QDir().mkpath(t.plugin("Folder.Dat") + "/inside"); }},
      {"temporary name taken by a folder", "F.Dat",
       [](DbpfWriterTest& t) { QDir().mkpath(t.plugin(packagePartName("F.Dat")) + "/inside"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Plugins is rebuilt for each case so a folder made by one case cannot affect the next.
    QDir(plugins_).removeRecursively();
    QDir().mkpath(plugins_);
    ASSERT_TRUE(writeFile(plugin("F.Dat"), "older package"));
    onYield = nullptr;
    calls = 0;
    addEntry("DayA", ".EXM", kTypeExemplar, kInst, QByteArray(1000, '\0'));
    addEntry("DayAA", ".ATC", kTypeAtc, kInst, QByteArray(48, 'a'));
    if (c.fault) c.fault(*this);
    // Taken after the fault, so its folder counts as already there.
    const QStringList before = pluginFiles();

    const DbpfWriteResult r = write(c.datName);
    EXPECT_EQ(r.status, DbpfWriteStatus::Failed);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(readAll(plugin("F.Dat")), QByteArray("older package"));
    // Plugins holds just what it held before the write: no part file, no new package.
    EXPECT_EQ(pluginFiles(), before);
    entries_.clear();
  }
}

TEST_F(DbpfWriterTest, ASystemErrorIsToldInTheSystemsWordsAndKeepsTheOlderPackage) {
  const struct {
    FileOp op;
    int errorNumber;
    const char* expected;  // %1 the package part, %2 the package, %3 the system's text
  } cases[] = {
      {FileOp::Write, ENOSPC, "The package \"%1\" cannot be written: %3"},
      {FileOp::Write, EROFS, "The package \"%1\" cannot be written: %3"},
      {FileOp::Write, EACCES, "The package \"%1\" cannot be written: %3"},
      {FileOp::Rename, ENOENT, "The package \"%2\" cannot replace the older one: %3"},
  };
  ASSERT_TRUE(writeFile(plugin("F.Dat"), "older package"));
  for (const auto& c : cases) {
    // Traced by the system's own text, so a failing case shows which error it was.
    SCOPED_TRACE(systemErrorText(c.errorNumber).toStdString());
    addEntry("DayAA", ".ATC", kTypeAtc, kInst, QByteArray(48, 'a'));
    // The fault is set on the F.Dat path; a write fault's message names the part file, a rename
    // fault's names the package.
    injectFileFault(c.op, plugin("F.Dat"), c.errorNumber);
    const DbpfWriteResult r = write("F.Dat");
    // Cleared straight after the write so each case runs with only its own fault.
    clearFileFaults();
    EXPECT_EQ(r.status, DbpfWriteStatus::Failed);
    // Each placeholder becomes a full path or the system text, so the error must match the
    // writer's wording exactly.
    const QString expected = QString::fromLatin1(c.expected)
                                 .replace(QStringLiteral("%1"), plugin(packagePartName("F.Dat")))
                                 .replace(QStringLiteral("%2"), plugin("F.Dat"))
                                 .replace(QStringLiteral("%3"), systemErrorText(c.errorNumber));
    EXPECT_EQ(r.error, expected) << r.error.toStdString();
    EXPECT_EQ(readAll(plugin("F.Dat")), QByteArray("older package"));
    EXPECT_EQ(pluginFiles(), QStringList{"F.Dat"});
  }
}

TEST_F(DbpfWriterTest, AKillBeforeThePackageIsRenamedInLeavesAPartTheStartRemoves) {
  ASSERT_TRUE(writeFile(plugin("F.Dat"), "older package"));
  addEntry("DayAA", ".ATC", kTypeAtc, kInst, QByteArray(48, 'a'));
  // The rename onto F.Dat throws FileOpKilled, so write never returns and leaves no clean-up of
  // its own.
  injectFileKill(FileOp::Rename, plugin("F.Dat"));
  EXPECT_THROW(write("F.Dat"), FileOpKilled);
  clearFileFaults();
  // The written part file is left beside the untouched older package.
  EXPECT_EQ(pluginFiles(), (QStringList{".F.Dat.sc4roz-part", "F.Dat"}));
  // The start-up clean-up removes the one part file and reports it.
  EXPECT_EQ(removeStalePackageParts(plugins_).size(), 1);
  EXPECT_EQ(pluginFiles(), QStringList{"F.Dat"});
  EXPECT_EQ(readAll(plugin("F.Dat")), QByteArray("older package"));
}

TEST_F(DbpfWriterTest, PluginsFolderThatIsNoFolderFails) {
  const QString file = tmp_.filePath("PluginsFile");
  ASSERT_TRUE(writeFile(file, "a file"));
  // A plain file and a path that does not exist both fail as the Plugins folder.
  for (const QString& plugins : {file, tmp_.filePath("Missing")}) {
    plugins_ = plugins;
    addEntry("DayAA", ".ATC", kTypeAtc, kInst, QByteArray(48, 'a'));
    const DbpfWriteResult r = write("F.Dat");
    EXPECT_EQ(r.status, DbpfWriteStatus::Failed) << plugins.toStdString();
    EXPECT_FALSE(r.error.isEmpty());
  }
  EXPECT_EQ(readAll(file), QByteArray("a file"));
  // A missing Plugins folder is not created.
  EXPECT_FALSE(QFileInfo::exists(tmp_.filePath("Missing")));
}

TEST_F(DbpfWriterTest, ModelReaderReadsWhatTheWriterWrites) {
  const QByteArray text =
      QByteArray("<model Width=\"12.3456789\" Height=\"2.0000004\" Depth=\"5.25\" />") + QByteArray(300, ' ');
  addEntry("DayA", ".EXM", kTypeExemplar, kInst, QByteArray(200, 'x'));
  addEntry("Model", ".SC4", kTypeModel, kInst, text);
  ASSERT_TRUE(write("Model.SC4Model").ok());

  DbpfPackage pkg;
  ASSERT_TRUE(parseDbpf(readAll(plugin("Model.SC4Model")), pkg));
  ASSERT_EQ(pkg.dir.size(), 2);  // the model entry went in compressed
  // The model's directory record holds the text's length before compression.
  EXPECT_EQ(pkg.dir[1], (DirEntry{kTypeModel, kGroup, kInst, static_cast<uint32_t>(text.size())}));

  QString error;
  // Reads the package back from folder and name, so the compressed model entry has to be decoded.
  const std::optional<ModelSize> size = readModelSize(plugins_, "Model.SC4Model", &error);
  ASSERT_TRUE(size) << error.toStdString();
  // Width and Height are expected as 12.345679 and 2, not as written in the text; Depth as
  // written.
  EXPECT_EQ(*size, (ModelSize{12.345679, 2, 5.25}));
}

}  // namespace roz
