// The plane stage with its planes painted on the workers gives what the
// one-thread packer gives: the same planes byte for byte, the same records,
// and the same course as the window sees it (status texts, yields, the
// pictures shown and the canvas at every yield), with any number of threads,
// none included. The planes are painted off the window thread, which turns
// the event loop between the planes it shows.
#include "package/plane_painting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <array>
#include <map>
#include <mutex>
#include <thread>

#include "package/confirmed_options.h"
#include "package/package_build.h"
#include "package/plane_packing.h"
#include "preview/canvas.h"
#include "refused_threads.h"
#include "support/recording_job_context.h"

namespace roz {

namespace {

QByteArray bytesOf(const QImage& image) {
  QByteArray bytes = QByteArray::number(int(image.format())) + ' ' + QByteArray::number(image.width()) + 'x' +
                     QByteArray::number(image.height()) + ':';
  for (int y = 0; y < image.height(); ++y) {
    bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * image.depth() / 8);
  }
  return bytes;
}

// Pictures whose every pixel differs with its place, the frame and the kind;
// one view's alpha is not grey and one view's colour is 24-bit.
QImage picture(int w, int h, int seed, bool grey, QImage::Format format) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int v = (x * 13 + y * 7 + seed * 31) & 0xFF;
      image.setPixel(x, y, grey ? qRgb(v, v, v) : qRgb(v, (v + seed) & 0xFF, (x ^ y) & 0xFF));
    }
  }
  return image.convertToFormat(format);
}

// What the window sees of a plane stage: its log from the first plane text
// on, with the canvas at every yield and every picture shown.
struct Course {
  QStringList lines;
  void watch(test::RecordingJobContext& context, const std::function<const Canvas&()>& canvas) {
    context.logYields = true;
    context.keepPictures = false;
    context.onYield = [this, &context, canvas](int) {
      lines << QStringLiteral("Yield ") + context.caption + ' ' + QString::number(qHash(bytesOf(canvas().Image())));
    };
    context.onPicture = [this](const QImage& p) {
      lines << QStringLiteral("Picture ") + QString::number(qHash(bytesOf(p)));
    };
  }
  QStringList fromPlanes() const {
    QStringList out;
    bool on = false;
    for (const QString& line : lines) {
      on = on || line.contains(QLatin1String("Making BMP-Planes"));
      if (on) out << line;
    }
    return out;
  }
};

class PlanePaintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    settings_.tempFolder = dir_.path() + "/temp";
    settings_.pluginsFolder = dir_.path() + "/Plugins";
    settings_.maxTrimSize = 248;
    ASSERT_TRUE(QDir().mkpath(settings_.tempFolder));
    ASSERT_TRUE(QDir().mkpath(settings_.pluginsFolder));
    set_.frameCount = 7;
    set_.nightPresent = true;
    set_.modelName = QStringLiteral("Mill");
    set_.groupIdText = QStringLiteral("0C5B3A10");
    set_.instanceIdText = QStringLiteral("5A2B0000");
    set_.zooms.resize(5);
    // One view wider and taller than a prop: all four slots.
    const int sizes[4][2] = {{160, 140}, {70, 150}, {44, 30}, {130, 126}};
    for (int32_t z = 2; z < 5; ++z) {
      for (int32_t v = 0; v < 4; ++v) {
        const int w = std::max(8, sizes[v][0] >> (4 - z)), h = std::max(8, sizes[v][1] >> (4 - z));
        View& view = set_.zooms[z].views[v];
        view.present = true;
        view.boundingBox = PixelBox{0, 0, w - 1, h - 1};
        view.centre = QPoint(w / 2 + v, h / 2 - v);
        for (int32_t f = 0; f <= set_.frameCount; ++f) {
          const int seed = (z * 4 + v) * 16 + f;
          FrameEntry r;
          r.dayPicture = picture(w, h, seed, false, v == 1 ? QImage::Format_RGB888 : QImage::Format_RGB32);
          r.alphaPicture = picture(w, h, seed + 500, v != 2, QImage::Format_RGB32);
          r.nightPicture = picture(w, h, seed + 900, false, QImage::Format_RGB32);
          view.frames.push_back(r);
        }
      }
    }
  }

  QTemporaryDir dir_;
  FrameSet set_;
  PackageSettings settings_;
};

// The plane stage as it ran with the one-thread packer on the window
// thread: per slot and kind, each shown zoom level's text and yield, the
// packer's planes and its pictures.
StageResult oneThreadPlanes(PackageBuild& build, const FrameSet& set, const ExmOptions& options,
                            const PackageSettings& settings, Canvas& canvas, JobContext& context) {
  build.chooseSlotsAndScenes();
  PropSlots& propSlots = build.propSlots();
  PlanePacker packer(propSlots, set, pieceLimit(settings.maxTrimSize, settings.propMaxSize), canvas, context);
  const char* const names[] = {"Day Picture", "Day Alpha Picture", "Night Picture"};
  for (int32_t k = 0; k < kSlotCount; ++k) {
    if (!propSlots[k].enabled) continue;
    if (!initSlotRecords(propSlots[k], options.showZoom, set.frameCount)) return StageResult::Failed;
    for (int32_t kind = 0; kind < kKindCount; ++kind) {
      packer.startPlanes(k, kind, build.makeDay(), build.makeNight());
      for (int32_t z = 0; z < 5; ++z) {
        if (options.showZoom[z] != 1) continue;
        setProgressText(context, QStringLiteral("Making BMP-Planes --- %1  Zoom : %2   Dim.%3/%4")
                                     .arg(QLatin1String(names[kind]))
                                     .arg(z + 1)
                                     .arg(k + 1)
                                     .arg(build.slotCount()));
        context.yield();
        if (packer.packPlanes(k, kind, z, build.makeDay(), build.makeNight()) != PlaneResult::Done) {
          return StageResult::Stopped;
        }
      }
      packer.finishPlanes(k, kind, build.makeDay(), build.makeNight());
    }
  }
  return StageResult::Done;
}

TEST_F(PlanePaintingTest, PlanesRecordsAndCourseAreThoseOfTheOneThreadPacker) {
  struct Case {
    bool day, night;
    int threadsGiven;  // -1: as many as asked for
  } cases[] = {{true, true, -1}, {true, false, -1}, {false, true, -1}, {true, true, 0}, {true, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "day " << c.day << " night " << c.night << " threads " << c.threadsGiven);
    const ExmOptions options =
        test::confirmedOptions(set_, {0, 0, 1, 1, 1}, c.day, c.night, QStringLiteral("ANP_Mill_5A2B"));

    test::RecordingJobContext oneContext;
    Canvas oneCanvas{256, 256};
    oneCanvas.Clear();
    Course one;
    one.watch(oneContext, [&]() -> const Canvas& { return oneCanvas; });
    PackageBuild reference(set_, options, settings_, oneContext);
    ASSERT_EQ(oneThreadPlanes(reference, set_, options, settings_, oneCanvas, oneContext), StageResult::Done);
    ASSERT_EQ(reference.slotCount(), 4);

    std::unique_ptr<test::RefusedThreads> refused;
    if (c.threadsGiven >= 0) refused = std::make_unique<test::RefusedThreads>(c.threadsGiven);
    test::RecordingJobContext context;
    Course painted;
    PackageBuild build(set_, options, settings_, context);
    painted.watch(context, [&]() -> const Canvas& { return build.planeCanvas(); });
    // The slots keep no planes: they are taken as the texture stage
    // compresses them.
    std::mutex m;
    std::map<std::pair<int32_t, int32_t>, std::array<QImage, kKindCount>> planes;
    PlanePainter::setPlaneObserver([&](int32_t slot, int32_t plane, const std::array<QImage, kKindCount>& kinds) {
      std::lock_guard<std::mutex> lock(m);
      planes[{slot, plane}] = kinds;
    });
    QString error;
    const StageResult planeStage = build.packAllPlanes(&error);
    const QStringList course = painted.fromPlanes();
    const StageResult textureStage = planeStage == StageResult::Done ? build.makeTextures(&error) : planeStage;
    PlanePainter::setPlaneObserver({});
    ASSERT_EQ(planeStage, StageResult::Done) << error.toStdString();
    ASSERT_EQ(textureStage, StageResult::Done) << error.toStdString();

    EXPECT_EQ(course, one.fromPlanes());
    for (int32_t k = 0; k < kSlotCount; ++k) {
      const PropSlot& want = reference.propSlots()[k];
      const PropSlot& got = build.propSlots()[k];
      EXPECT_EQ(got.planeCount, want.planeCount) << k;
      for (int32_t kind = 0; kind < kKindCount; ++kind) {
        EXPECT_TRUE(got.planes[kind].isEmpty()) << k << " " << kind;
        for (qsizetype i = 0; i < want.planes[kind].size(); ++i) {
          const auto it = planes.find({k, int32_t(i)});
          ASSERT_NE(it, planes.end()) << k << " " << kind << " " << i;
          const QImage& painted = it->second[kind];
          const QImage kept = kind == kKindAlpha ? planes::keptAlpha(painted) : planes::keptColour(painted);
          EXPECT_EQ(bytesOf(kept), bytesOf(want.planes[kind][i])) << k << " " << kind << " " << i;
        }
      }
      int32_t paintedPlanes = 0;
      for (const auto& [at, kinds] : planes) paintedPlanes += at.first == k;
      EXPECT_EQ(paintedPlanes, want.planeCount) << k;
      for (int scene = 0; scene < 2; ++scene) {
        for (int32_t z = 0; z < 5; ++z) {
          for (int32_t v = 0; v < 4; ++v) {
            EXPECT_EQ(got.anim[scene].avp[z].views[v], want.anim[scene].avp[z].views[v]) << k << scene << z << v;
          }
        }
      }
    }
  }
}

TEST_F(PlanePaintingTest, PlanesArePaintedOnWorkersAndTheWindowThreadTurnsTheLoopBetweenThem) {
  const ExmOptions options = test::confirmedOptions(set_, {0, 0, 1, 1, 1}, true, true, QStringLiteral("ANP_Mill_5A2B"));
  for (const int threadsGiven : {-1, 0}) {
    SCOPED_TRACE(testing::Message() << "threads " << threadsGiven);
    std::unique_ptr<test::RefusedThreads> refused;
    if (threadsGiven >= 0) refused = std::make_unique<test::RefusedThreads>(threadsGiven);
    std::mutex m;
    std::map<std::pair<int32_t, int32_t>, int> paints;
    QSet<std::thread::id> painters;
    PlanePainter::setPaintObserver([&](int32_t slot, int32_t plane) {
      std::lock_guard<std::mutex> lock(m);
      ++paints[{slot, plane}];
      painters.insert(std::this_thread::get_id());
    });
    test::RecordingJobContext context;
    context.logYields = true;
    context.keepPictures = false;
    PackageBuild build(set_, options, settings_, context);
    StageResult r = build.packAllPlanes();
    const QStringList log = context.log;  // the plane stage's
    // A plane is painted for its compression: the texture stage has them all.
    if (r == StageResult::Done) r = build.makeTextures();
    PlanePainter::setPaintObserver({});
    ASSERT_EQ(r, StageResult::Done);

    // Every plane painted once for its day and night compressions, off the
    // window thread when there are workers.
    int planes = 0;
    for (int32_t k = 0; k < kSlotCount; ++k) planes += build.propSlots()[k].planeCount;
    EXPECT_EQ(int(paints.size()), planes);
    for (const auto& [plane, times] : paints) EXPECT_EQ(times, 1) << plane.first << " " << plane.second;
    if (threadsGiven < 0) {
      EXPECT_TRUE(painters.size() > 1 || !painters.contains(std::this_thread::get_id()));
    } else {
      EXPECT_EQ(painters, QSet<std::thread::id>{std::this_thread::get_id()});
    }
    // Each full plane shown is followed by a turn of the event loop before
    // anything else is shown.
    for (qsizetype i = 0; i + 1 < log.size(); ++i) {
      if (log[i].startsWith(QLatin1String("Picture")) && log[i + 1].startsWith(QLatin1String("Picture"))) {
        ADD_FAILURE() << "two planes shown without a turn between them at line " << i;
      }
    }
  }
}

// A plane goes as soon as it is compressed: once the texture stage has the
// planes' bytes, neither the slots nor the build hold a share of any plane
// painted for the compression.
TEST_F(PlanePaintingTest, NoPlaneIsHeldOnceItIsCompressed) {
  const ExmOptions options = test::confirmedOptions(set_, {0, 0, 1, 1, 1}, true, true, QStringLiteral("ANP_Mill_5A2B"));
  std::mutex m;
  QVector<QImage> painted;
  PlanePainter::setPlaneObserver([&](int32_t, int32_t, const std::array<QImage, kKindCount>& kinds) {
    std::lock_guard<std::mutex> lock(m);
    for (const QImage& kind : kinds) painted.push_back(kind);
  });
  test::RecordingJobContext context;
  context.keepPictures = false;
  PackageBuild build(set_, options, settings_, context);
  StageResult r = build.packAllPlanes();
  if (r == StageResult::Done) r = build.makeTextures();
  PlanePainter::setPlaneObserver({});
  ASSERT_EQ(r, StageResult::Done);

  int32_t planes = 0;
  for (const PropSlot& slot : build.propSlots()) {
    planes += slot.planeCount;
    for (const QVector<QImage>& kind : slot.planes) EXPECT_TRUE(kind.isEmpty());
  }
  ASSERT_EQ(painted.size(), planes * kKindCount);
  for (qsizetype i = 0; i < painted.size(); ++i) EXPECT_TRUE(painted[i].isDetached()) << i;
}

TEST_F(PlanePaintingTest, AWholeBuildGivesTheSameBytesWhenTheSystemRefusesThreads) {
  const ExmOptions options = test::confirmedOptions(set_, {0, 0, 1, 1, 1}, true, true, QStringLiteral("ANP_Mill_5A2B"));
  QByteArray want;
  for (const int threadsGiven : {-1, 0, 1}) {
    SCOPED_TRACE(testing::Message() << "threads " << threadsGiven);
    std::unique_ptr<test::RefusedThreads> refused;
    if (threadsGiven >= 0) refused = std::make_unique<test::RefusedThreads>(threadsGiven);
    test::RecordingJobContext context;
    context.keepPictures = false;
    ASSERT_EQ(buildPackage(set_, options, settings_, context).status, BuildStatus::Built);
    QFile package(settings_.pluginsFolder + "/" + options.datName);
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));
    const QByteArray bytes = package.readAll();
    package.close();
    ASSERT_TRUE(package.remove());
    if (threadsGiven < 0) {
      want = bytes;
    } else {
      EXPECT_TRUE(bytes == want) << "the package differs";
    }
  }
}

}  // namespace

}  // namespace roz
