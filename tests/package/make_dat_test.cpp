#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "core/app_state.h"
#include "core/host.h"
#include "core/messages.h"
#include "formats/qfs.h"
#include "package/dbpf_writer.h"
#include "package/exm_lines.h"
#include "package/exm_options.h"
#include "package/make_dat.h"
#include "package/package_check.h"
#include "package/plane_packing.h"
#include "package/prop_slots.h"

namespace roz {

// Readable failure output for texts.
static inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

constexpr uint32_t kGroup = 0x0C5B3A10;
constexpr uint32_t kBase = 0x5A2B0000;

class RecordingLabel : public StatusLabelSink {
 public:
  void SetCaption(const QString& text) override {
    caption = text;
    captions << text;
  }
  QString Caption() const override { return caption; }
  void SetBackColor(uint32_t c) override { color = c; }
  void Refresh() override {}
  QString caption;
  QStringList captions;
  uint32_t color = 0;
};

// Records what the build asks of the window; raises the stop flag at the
// first yield after a status text that starts with abortAfter.
class RecordingHost : public Host {
 public:
  void ProcessEvents() override {
    ++yields;
    if (!abortAfter.isEmpty() && App.StatusLabel && App.StatusLabel->Caption().startsWith(abortAfter))
      App.AbortFlag = true;
    if (pumpEvents) QCoreApplication::processEvents();
  }
  void CmdStt(int32_t mode) override { calls << QStringLiteral("CmdStt %1").arg(mode); }
  void SetMousePointer(MousePointer p) override { calls << QStringLiteral("Pointer %1").arg(int(p)); }
  void CurSw(const QString& code) override { calls << QStringLiteral("CurSw ") + code; }
  void Pic1Reset(int32_t mode) override { calls << QStringLiteral("Pic1Reset %1").arg(mode); }
  void Set_Zoom() override { calls << QStringLiteral("Set_Zoom"); }
  void Command3_Click(int32_t i) override { calls << QStringLiteral("Command3_Click %1").arg(i); }
  void SetOverlayBorders(bool c) override { calls << QStringLiteral("Borders %1").arg(c); }

  int yields = 0;
  QString abortAfter;
  bool pumpEvents = false;
  QStringList calls;
};

QImage Solid(int w, int h, QRgb c) {
  QImage i(w, h, QImage::Format_RGB32);
  i.fill(c);
  return i;
}

class MakeDatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    Reset_ProgramState();
    Reset_ExmOpt();
    Reset_PropSlots();
    Reset_SlotExmLines();
    Clear_PackList();
    ShowOptionsWindow = nullptr;
    // Each set-up of a case gets folders of its own.
    const QString root = dir_.path() + QStringLiteral("/run%1").arg(++runs_);
    App.folders.temp = root + "/temp";
    App.folders.plugins = root + "/Plugins";
    ASSERT_TRUE(QDir().mkpath(App.folders.temp));
    ASSERT_TRUE(QDir().mkpath(App.folders.plugins));
    label_ = RecordingLabel{};
    host_.calls.clear();
    host_.abortAfter.clear();
    host_.pumpEvents = false;
    shown_.clear();
    App.StatusLabel = &label_;
    SetHost(&host_);
    SetMsgPresenter([this](MsgRec& m) {
      shown_ << m.title + QLatin1Char('|') + m.text;
      m.answer = 1;
    });
  }
  void TearDown() override {
    SetMsgPresenter(nullptr);
    SetHost(nullptr);
    ShowOptionsWindow = nullptr;
    Reset_PropSlots();
    Reset_SlotExmLines();
    Reset_ExmOpt();
    Reset_ProgramState();
  }

  // A loaded set: every view of zoom index z is sizes[z] square-ish pictures
  // (w x h at zoom 5, halved per zoom level below), frames 0 to frames.
  void Model(int32_t w, int32_t h, int32_t frames, bool night) {
    App.set.frameCount = frames;
    App.set.nightPresent = night;
    App.MaxTrimSize = 124;
    App.set.modelSize = ModelSize{16.0, 8.5, 12.25};
    App.set.zooms.resize(5);
    for (int32_t z = 0; z < 5; ++z) {
      const int32_t zw = std::max(8, w >> (4 - z)), zh = std::max(8, h >> (4 - z));
      for (int32_t v = 0; v < 4; ++v) {
        View& view = App.set.zooms[z].views[v];
        view.present = true;
        view.boundingBox = Box{0, 0, zh, zw, 0, 0, zw - 1, zh - 1, 0};
        view.centreBox = Box{};
        view.centreBox.left = view.centreBox.right = zw / 2;
        view.centreBox.top = view.centreBox.bottom = zh / 2;
        view.frames.clear();
        // Frames share their pictures (as copied frames do), so long
        // sequences stay small.
        FrameEntry r;
        r.dayPicture = Solid(zw, zh, qRgb(200, 10 * v, 40 * z));
        r.alphaPicture = Solid(zw, zh, qRgb(255, 255, 255));
        r.nightPicture = Solid(zw, zh, qRgb(20, 10 * v, 40 * z));
        for (int32_t f = 0; f <= frames; ++f) view.frames.push_back(r);
      }
    }
  }

  // The options as the window's OK leaves them, for the model as it stands.
  void Confirm(bool day = true, bool night = true, std::array<int32_t, 5> zooms = {0, 0, 1, 1, 1}) {
    if (App.set.modelName.isEmpty()) App.set.modelName = QStringLiteral("Mill");
    if (App.set.groupIdText.isEmpty()) App.set.groupIdText = QStringLiteral("0C5B3A10");
    if (App.set.instanceIdText.isEmpty()) App.set.instanceIdText = QStringLiteral("5A2B0000");
    App.groupId = App.set.groupIdText.toUInt(nullptr, 16);
    App.instanceId = App.set.instanceIdText.toUInt(nullptr, 16);
    ExmOptions o;
    ASSERT_TRUE(Make_DatName(App.set.modelName, App.set.groupIdText, App.set.instanceIdText, &o.DatName));
    o.ShowZoom = zooms;
    o.Scene = {day ? 1 : 0, night ? 1 : 0, 0, 0};
    o.PropCheck = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    o.PropText = {QStringLiteral("ANP_Mill_5A2B"), QStringLiteral("0"), QStringLiteral("24"),
                  QStringLiteral("1"),             QStringLiteral("1"), QStringLiteral("0"),
                  QStringLiteral("365"),           QStringLiteral("100"), QStringLiteral("1")};
    Store_ExmOptions(o);
    App.AnimState.OptionsConfirmed = true;
  }

  QString PackagePath() const { return App.folders.plugins + "/" + ExmOpt.DatName; }
  // File names joined by "|", so that a failure prints them readably.
  QString TempFiles() const { return QDir(App.folders.temp).entryList(QDir::Files).join('|'); }
  QString PluginFiles() const {
    return QDir(App.folders.plugins).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).join('|');
  }
  QString Msg(const QString& key, const QString& param) const {
    const MsgRec m = Build_Msg(key, param);
    return m.title + QLatin1Char('|') + m.text;
  }
  // The package read back and checked against the props given.
  void Expect_Package(const QVector<pkgcheck::PropWant>& props) {
    const QByteArray file = pkgcheck::ReadFile(PackagePath());
    ASSERT_FALSE(file.isEmpty()) << "no package " << PackagePath().toStdString();
    pkgcheck::ReadPackage read;
    ASSERT_EQ(pkgcheck::Read_Package(file, &read), QString());
    EXPECT_EQ(pkgcheck::Check_Props(read, props, App.groupId, ExmOpt.ShowZoom, App.set.frameCount), QString());
    // The texture files and exemplars were worth compressing.
    EXPECT_GE(read.Compressed, props.size());
  }

  QTemporaryDir dir_;
  int runs_ = 0;
  RecordingLabel label_;
  RecordingHost host_;
  QStringList shown_;
};

TEST_F(MakeDatTest, OneSlotDayOnlyBuildsDayPropsAndReportsBuildEnd) {
  Model(60, 50, 3, false);
  Confirm(true, true);  // Night is ignored without night pictures

  EXPECT_EQ(MakeAprop(), MakeDatResult::Built);
  EXPECT_TRUE(MakeDay);
  EXPECT_FALSE(MakeNight);
  EXPECT_EQ(Enabled_SlotCount(), 1);
  EXPECT_EQ(label_.caption, "Making DAT  ===  COMPLETE  ===");
  EXPECT_EQ(shown_, QStringList{Msg("Build_END", ExmOpt.DatName)});
  EXPECT_EQ(TempFiles(), QString());
  EXPECT_EQ(PluginFiles(), ExmOpt.DatName);
  Expect_Package({{0, true}});
  // Exemplar, ATC, three AVP entries and the texture file; then the directory.
  pkgcheck::ReadPackage read;
  ASSERT_EQ(pkgcheck::Read_Package(pkgcheck::ReadFile(PackagePath()), &read), QString());
  QVector<uint32_t> types;
  for (const IndexEntry& e : read.Pkg.index) types << e.Type;
  EXPECT_EQ(types, (QVector<uint32_t>{kTypeExemplar, kTypeAtc, kTypeAvp, kTypeAvp, kTypeAvp, kTypeFsh, kTypeDir}));

  // The window is handed back as the build found it.
  const QStringList wantCalls{"CmdStt 0",        "Pointer 2", "CurSw TOF",  "Pic1Reset 0",      "Pointer 0",
                              "Borders 0",       "Set_Zoom",  "CurSw RET",  "Command3_Click 3", "CmdStt 1"};
  EXPECT_EQ(host_.calls, wantCalls);
}

TEST_F(MakeDatTest, TwoSlotsDayAndNightReportBuildEndsWithTheirStatusTexts) {
  Model(130, 100, 2, true);
  Confirm(true, true);

  EXPECT_EQ(MakeAprop(), MakeDatResult::Built);
  EXPECT_TRUE(MakeDay);
  EXPECT_TRUE(MakeNight);
  ASSERT_EQ(Enabled_SlotCount(), 2);
  EXPECT_TRUE(PropSlots[1].Enabled);
  EXPECT_EQ(PropSlots[1].instanceId, kBase + 0x3000);
  EXPECT_EQ(shown_, QStringList{Msg("Build_ENDs", ExmOpt.DatName)});
  Expect_Package({{0, true}, {1, true}, {0, false}, {1, false}});

  const QStringList& c = label_.captions;
  EXPECT_TRUE(c.contains("Making BMP-Planes --- Day Alpha Picture  Zoom : 4   Dim.2/2"));
  // The stages in order, each plane of a texture file announced in turn.
  const int planes = PropSlots[0].PlaneCount;
  ASSERT_GE(planes, 1);
  const QStringList ordered{
      "Setting BMP-Files in Order --- Erasing temporary files",
      "Making BMP-Planes --- Day Picture  Zoom : 3   Dim.1/2",
      "Making BMP-Planes --- Night Picture  Zoom : 5   Dim.2/2",
      "Making FSH --- DXT3 Compression : Day   P# = 1/" + QString::number(planes) + " - Dim.1/2",
      "Making FSH --- DXT3 Compression : Day   P# = " + QString::number(planes) + "/" + QString::number(planes) +
          " - Dim.1/2",
      "Making FSH --- Saving FSH",
      "Making FSH --- DXT3 Compression : Night   P# = 1/" + QString::number(PropSlots[1].PlaneCount) + " - Dim.2/2",
      "Making ANP",
      "Making DAT --- DBPF Compression : 1/" + QString::number(4 * (3 + 3)),
      "Making DAT --- Writing DBPF",
      "Making DAT --- Erasing temporary files",
      "Making DAT  ===  COMPLETE  ==="};
  qsizetype at = 0;
  for (const QString& text : ordered) {
    const qsizetype found = c.indexOf(text, at);
    EXPECT_GE(found, at) << "missing or out of order: " << text.toStdString();
    if (found >= 0) at = found + 1;
  }
}

TEST_F(MakeDatTest, FourSlotsWhenAViewIsWiderAndTaller) {
  Model(200, 180, 1, false);
  Confirm();
  EXPECT_EQ(MakeAprop(), MakeDatResult::Built);
  EXPECT_EQ(Enabled_SlotCount(), 4);
  EXPECT_EQ(PropSlots[3].instanceId, kBase + 0x9000);
  Expect_Package({{0, true}, {1, true}, {2, true}, {3, true}});
}

TEST_F(MakeDatTest, AStopLeavesNoPackageAndAnEmptyTempFolder) {
  struct Case {
    const char* abortAfter;
  } cases[] = {
      {"Making BMP-Planes --- Day Alpha Picture  Zoom : 4"},
      {"Making FSH --- DXT3 Compression : Day   P# = 1/"},
      {"Making FSH --- DXT3 Compression : Night   P# = 2/"},
      {"Making FSH --- Saving FSH"},
      {"Making DAT --- DBPF Compression : 3/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.abortAfter);
    TearDown();
    SetUp();
    Model(130, 100, 2, true);
    Confirm();
    // An older package of the same name stays as it was.
    QFile old(PackagePath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older package");
    old.close();
    host_.abortAfter = QString::fromLatin1(c.abortAfter);

    EXPECT_EQ(MakeAprop(), MakeDatResult::Canceled);
    EXPECT_EQ(label_.caption, "Making DAT --- CANCELED");
    EXPECT_TRUE(shown_.isEmpty()) << shown_.join(",").toStdString();
    EXPECT_EQ(TempFiles(), QString());
    EXPECT_EQ(PluginFiles(), ExmOpt.DatName);
    EXPECT_EQ(pkgcheck::ReadFile(PackagePath()), QByteArray("older package"));
    EXPECT_EQ(host_.calls.last(), "CmdStt 1");
    EXPECT_EQ(Package.index.size(), 0);
  }
}

TEST_F(MakeDatTest, AStopAfterThePackageIsWrittenStillReportsTheBuild) {
  // The window answers its events after the package is complete, while the
  // temp folder is emptied: a stop asked for then cannot undo the package,
  // so the build must not claim that none was written.
  struct Case {
    const char* abortAfter;
  } cases[] = {
      {"Making DAT --- Writing DBPF"},
      {"Making DAT --- Erasing temporary files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.abortAfter);
    TearDown();
    SetUp();
    Model(130, 100, 2, true);
    Confirm();
    host_.abortAfter = QString::fromLatin1(c.abortAfter);

    EXPECT_EQ(MakeAprop(), MakeDatResult::Built);
    EXPECT_EQ(label_.caption, "Making DAT  ===  COMPLETE  ===");
    EXPECT_EQ(shown_, QStringList{Msg("Build_ENDs", ExmOpt.DatName)});
    EXPECT_EQ(PluginFiles(), ExmOpt.DatName);
    EXPECT_EQ(pkgcheck::ReadFile(PackagePath()).left(4), QByteArray("DBPF"));
    EXPECT_EQ(TempFiles(), QString());
    EXPECT_EQ(host_.calls.last(), "CmdStt 1");
  }
}

TEST_F(MakeDatTest, APlaneLimitStopsTheBuildWithItsMessage) {
  // 124 x 124 pieces: four to a plane; 300 frames in four views at zoom 5
  // need 300 planes.
  Model(124, 124, 300, false);
  Confirm(true, false, {0, 0, 0, 0, 1});
  EXPECT_EQ(MakeAprop(), MakeDatResult::Canceled);
  ASSERT_EQ(shown_.size(), 1);
  EXPECT_EQ(shown_[0], Msg("TooMuchPlanes", "256"));
  EXPECT_EQ(label_.caption, "Making DAT --- CANCELED");
  EXPECT_EQ(PluginFiles(), QString());
}

TEST_F(MakeDatTest, AFailureEndsTheBuildWithAnErrorAndNoPackage) {
  struct Case {
    const char* what;
    std::function<void(MakeDatTest&)> inject;
    const char* reason;  // part of the message's description
  } cases[] = {
      {"Plugins folder is a regular file",
       [](MakeDatTest&) {
         QDir(App.folders.plugins).removeRecursively();
         QFile f(App.folders.plugins);
         f.open(QIODevice::WriteOnly);
       },
       "Plugins folder"},
      {"a folder stands where the package is assembled",
       [](MakeDatTest&) { QDir().mkpath(App.folders.plugins + "/" + DbpfPartName(ExmOpt.DatName) + "/x"); },
       "cannot be removed"},
      {"a folder stands at the package's name",
       [](MakeDatTest&) { QDir().mkpath(App.folders.plugins + "/" + ExmOpt.DatName + "/x"); },
       "cannot replace the older one"},
      {"temp folder is a regular file",
       [](MakeDatTest&) {
         QDir(App.folders.temp).removeRecursively();
         QFile f(App.folders.temp);
         f.open(QIODevice::WriteOnly);
       },
       "temporary file"},
      {"an exemplar line that does not encode",
       [](MakeDatTest&) { SlotExmLines[0].NightLines[2] = QStringLiteral("0x00000020:{Exemplar Name}=Text:0:{x}"); },
       "night exemplar of slot A"},
      {"a centre too far off its piece for the records",
       [](MakeDatTest&) { App.set.zooms[3].views[2].centreBox.left = 400; },
       "Zoom 4, view 2"},
      {"a view without frames",
       [](MakeDatTest&) { App.set.zooms[4].views[1].frames.clear(); },
       "Zoom level 5, view South has no frames"},
      {"a view not loaded",
       [](MakeDatTest&) { App.set.zooms[2].views[3].present = false; },
       "Zoom level 3, view North has no frames"},
      {"no frames at all",
       [](MakeDatTest&) { App.set.frameCount = 0; },
       "no frames"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Model(130, 100, 2, true);
    Confirm();
    c.inject(*this);

    EXPECT_EQ(MakeAprop(), MakeDatResult::Failed);
    EXPECT_TRUE(label_.caption.startsWith("Making DAT --- FAILED")) << label_.caption.toStdString();
    EXPECT_EQ(label_.color, 0x000000FFu);  // the error state
    ASSERT_EQ(shown_.size(), 1) << shown_.join("\n").toStdString();
    EXPECT_TRUE(shown_[0].startsWith(Msg("Error", QString()))) << shown_[0].toStdString();
    EXPECT_TRUE(shown_[0].contains(QLatin1String(c.reason))) << shown_[0].toStdString();
    EXPECT_FALSE(QFileInfo(PackagePath()).isFile());
    EXPECT_FALSE(QFileInfo(App.folders.plugins + "/" + DbpfPartName(ExmOpt.DatName)).isFile());
    EXPECT_FALSE(QFileInfo::exists(App.folders.plugins + "/" + DbpfPartName(ExmOpt.DatName)) &&
                 QFileInfo(App.folders.plugins + "/" + DbpfPartName(ExmOpt.DatName)).isFile());
    if (QFileInfo(App.folders.temp).isDir()) {
      EXPECT_EQ(TempFiles(), QString());
    }
    EXPECT_EQ(host_.calls.last(), "CmdStt 1");
    EXPECT_EQ(Package.index.size(), 0);
  }
}

TEST_F(MakeDatTest, OptionsMadeForAnotherNameOrIdOpenTheWindowAgain) {
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"instance ID text changed", [] { App.set.instanceIdText = QStringLiteral("66660000"); }},
      {"group ID text changed", [] { App.set.groupIdText = QStringLiteral("0C5B3A11"); }},
      {"model name changed", [] { App.set.modelName = QStringLiteral("Mill2"); }},
      // The window was opened (and cancelled) with other IDs, which took the
      // numeric IDs from them; the texts were then set back.
      {"numeric ID no longer that of the texts", [] { App.instanceId = 0x66660000; }},
      {"options not confirmed", [] { App.AnimState.OptionsConfirmed = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Model(60, 50, 1, false);
    Confirm();
    c.change();
    EXPECT_FALSE(Options_ReadyForBuild());

    // The window is closed without OK: nothing is built, nothing is asked.
    int opened = 0;
    ShowOptionsWindow = [&] { ++opened; };
    EXPECT_EQ(MakeAprop(), MakeDatResult::NotStarted);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(host_.calls.isEmpty());
    EXPECT_EQ(PluginFiles(), QString());

    // OK in the window takes the new name and IDs; the package follows them.
    ShowOptionsWindow = [&] {
      ++opened;
      App.groupId = App.set.groupIdText.toUInt(nullptr, 16);
      App.instanceId = App.set.instanceIdText.toUInt(nullptr, 16);
      Confirm();
    };
    EXPECT_EQ(MakeAprop(), MakeDatResult::Built);
    EXPECT_EQ(opened, 2);
    QString want;
    ASSERT_TRUE(Make_DatName(App.set.modelName, App.set.groupIdText, App.set.instanceIdText, &want));
    EXPECT_EQ(ExmOpt.DatName, want);
    EXPECT_EQ(PluginFiles(), want);
    Expect_Package({{0, true}});
  }
}

TEST_F(MakeDatTest, TheAnimationRecordsNameOnlyTheViewRecordsThePackageHolds) {
  // Only zoom level 5 shown: one AVP entry, instance S, in AvpInstance(4).
  Model(60, 50, 2, false);
  Confirm(true, false, {0, 0, 0, 0, 1});
  ASSERT_EQ(MakeAprop(), MakeDatResult::Built);
  Expect_Package({{0, true}});

  // A slot whose records lack a shown zoom level is refused, not written with
  // an ATC naming an AVP that is not there.
  Clear_PackList();
  Set_PropSlots();
  ASSERT_TRUE(Init_AnimRecs(0));
  QString error;
  EXPECT_FALSE(Write_ExmAvpAtc(0, true, &error));
  EXPECT_TRUE(error.contains("Zoom level 5 of slot A holds no frames")) << error.toStdString();
  for (const QString& name : Package.fileName) EXPECT_FALSE(name.endsWith(".ATC")) << name.toStdString();
}

TEST_F(MakeDatTest, ATextureFileFailsOnPlanesItCannotCompress) {
  Model(60, 50, 1, false);
  Confirm();
  Set_PropSlots();
  PropSlot& a = PropSlots[0];
  a.PlaneCount = 2;
  a.Planes[kKindDay] = {Solid(256, 256, 0), Solid(128, 256, 0)};
  a.Planes[kKindAlpha] = {Solid(256, 256, 0), Solid(256, 256, 0)};
  QString error;
  EXPECT_EQ(Make_FSH("MillDay", true, "Day", 0, &error), StageResult::Failed);
  EXPECT_TRUE(error.contains("Plane 1")) << error.toStdString();
  EXPECT_EQ(Package.index.size(), 0);

  // No planes at all: no empty texture file.
  a.PlaneCount = 0;
  a.Planes = {};
  EXPECT_EQ(Make_FSH("MillDay", true, "Day", 0, &error), StageResult::Failed);
  EXPECT_TRUE(error.contains("no texture planes")) << error.toStdString();
  EXPECT_EQ(TempFiles(), QString());
}

TEST_F(MakeDatTest, TheWindowKeepsAnsweringDuringALargeBuild) {
  // One slot of 256 planes (124 x 124 pieces, four to a plane): a texture
  // file of 16 MB to compress twice over (DXT3, then QFS).
  Model(124, 124, 256, false);
  Confirm(true, false, {0, 0, 0, 0, 1});
  host_.pumpEvents = true;
  QElapsedTimer clock;
  qint64 last = -1, longest = 0;
  int ticks = 0;
  QTimer timer;
  timer.setInterval(20);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    if (last >= 0) longest = std::max(longest, now - last);
    last = now;
    ++ticks;
  });
  clock.start();
  timer.start();
  EXPECT_EQ(MakeAprop(), MakeDatResult::Built);
  timer.stop();
  EXPECT_EQ(PropSlots[0].PlaneCount, 256);
  EXPECT_GT(ticks, 2);
  EXPECT_LT(longest, 400) << "longest gap between timer ticks, ms";
  RecordProperty("LongestGapMs", static_cast<int>(longest));
  Expect_Package({{0, true}});
}

TEST_F(MakeDatTest, ALargeEntryIsCompressedOffTheWindowThreadToTheSameBytes) {
  // 6 MB of texture-like bytes: long runs with some variation.
  QByteArray big(6 * 1024 * 1024, '\0');
  for (qsizetype i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i / 4096) % 7 == 0 ? (i * 31) & 0xFF : i % 5);
  App.groupId = kGroup;
  NextTgi = Tgi{kTypeFsh, kGroup, kBase};
  const QString path = Add_PackEntry(QStringLiteral("MillDayA"), QStringLiteral(".FSH"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(big);
  f.close();

  QByteArray direct = big;
  int32_t codeLen = static_cast<int32_t>(big.size());
  ASSERT_TRUE(encodeQfs(direct, codeLen, static_cast<int32_t>(big.size())));
  const QByteArray want = encodeQfsHeader(qfsHeaderFor(codeLen, static_cast<int32_t>(big.size()))) + direct.left(codeLen);

  ASSERT_TRUE(Write_DBPF(QStringLiteral("Big.Dat")).Ok());
  const QByteArray file = pkgcheck::ReadFile(App.folders.plugins + "/Big.Dat");
  pkgcheck::ReadPackage read;
  ASSERT_EQ(pkgcheck::Read_Package(file, &read), QString());
  ASSERT_EQ(read.Pkg.index.size(), 2);
  QByteArray stored;
  ASSERT_TRUE(dbpfEntryBytes(file, read.Pkg.index[0], stored));
  EXPECT_EQ(stored, want);
  EXPECT_EQ(read.Entries.value(pkgcheck::TgiText(kTypeFsh, kGroup, kBase)), big);
}

}  // namespace

}  // namespace roz
