// Fixed synthetic builds whose package bytes and whose course as the window
// sees it (status texts, the preview canvas at every yield and refresh, the
// messages, where a stop lands) are pinned by fingerprints taken from a
// known-good build. Any change of an output byte, a status text, its order,
// what the preview shows while planes are packed, or the place of a stop
// check changes a fingerprint.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "core/messages.h"
#include "package/confirmed_options.h"
#include "package/exm_options.h"
#include "package/package_build.h"
#include "preview/canvas.h"
#include "support/qt_print.h"
#include "support/recording_job_context.h"

namespace roz {

namespace {

QString md5(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString imageMd5(const QImage& image) {
  QByteArray bytes;
  for (int y = 0; y < image.height(); ++y) {
    bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * image.depth() / 8);
  }
  return md5(bytes).left(12) + QStringLiteral(" %1x%2").arg(image.width()).arg(image.height());
}

// Writes down what the window would see at every yield and every picture
// shown: the status text and the plane being filled (what a repaint of the
// preview shows). Yields that see nothing new (a wait for worker threads
// yields as often as time asks) are written once. Asks for a stop at the
// n-th yield under a status text that starts with stopAt.
class Trace {
 public:
  void watch(test::RecordingJobContext& context, const PackageBuild& build) {
    context.onYield = [this, &context, &build](int) {
      note(QStringLiteral("Y ") + context.caption + QStringLiteral(" | ") + imageMd5(build.planeCanvas().Image()));
      if (!stopAt.isEmpty() && context.caption.startsWith(stopAt) && ++seen_ == stopAtYield) context.stop = true;
    };
    context.onPicture = [this](const QImage& picture) { note(QStringLiteral("R ") + imageMd5(picture)); };
    context.answer = [this](Message message, const QString& param) {
      const MsgRec m = buildMessage(messageKey(message), param);
      note(QStringLiteral("M ") + m.title + QLatin1Char('|') + m.text);
      return Answer::Ok;
    };
  }
  void note(const QString& line) {
    if (lines.isEmpty() || lines.last() != line) lines << line;
  }
  QStringList lines;
  QString stopAt;
  int stopAtYield = 0;

 private:
  int seen_ = 0;
};

// A picture of w x h with noise that DXT3 and QFS cannot take lightly.
QImage noise(int w, int h, uint32_t seed, QImage::Format format, bool grey) {
  QImage image(w, h, QImage::Format_ARGB32);
  uint32_t s = seed * 2654435761u + 7;
  for (int y = 0; y < h; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      s = s * 1664525u + 1013904223u;
      const int a = static_cast<int>(s >> 24);
      // Smooth areas beside noisy ones, so both colour fits occur.
      const int v =
          ((x / 16 + y / 16) % 3 == 0) ? static_cast<int>((s >> 8) & 0xFF) : (x * 3 + y * 5 + int(seed)) & 0xFF;
      row[x] = grey ? qRgba(v, v, v, a) : qRgba(v, (v * 7 + int(seed)) & 0xFF, (x + y) & 0xFF, a);
    }
  }
  return image.convertToFormat(format);
}

struct Build {
  const char* name;
  bool nightPresent;
  bool day, night;
  std::array<bool, 5> zooms;
  const char* stopAt;  // "" for a build that runs to its end
  int stopAtYield;
  const char* packageMd5;  // "" when no package is written
  const char* traceMd5;
  int traceLines;
};

class MakeDatFingerprintTest : public ::testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    settings_.tempFolder = dir_.path() + "/temp";
    settings_.pluginsFolder = dir_.path() + "/Plugins";
    ASSERT_TRUE(QDir().mkpath(settings_.tempFolder));
    ASSERT_TRUE(QDir().mkpath(settings_.pluginsFolder));
  }

  // Four views of different sizes (one wider and taller than a prop, so all
  // four slots are built), each frame its own pictures; one view's pictures
  // come in other pixel formats, one view's alpha is not grey.
  void makeModel(bool night) {
    set_.frameCount = 5;
    set_.nightPresent = night;
    settings_.maxTrimSize = 248;
    set_.modelSize = ModelSize{16.0, 8.5, 12.25};
    set_.zooms.resize(5);
    const int sizes[4][2] = {{150, 130}, {90, 140}, {60, 40}, {130, 126}};
    for (int32_t z = 0; z < 5; ++z) {
      for (int32_t v = 0; v < 4; ++v) {
        const int w = std::max(8, sizes[v][0] >> (4 - z)), h = std::max(8, sizes[v][1] >> (4 - z));
        View& view = set_.zooms[z].views[v];
        view.present = true;
        view.boundingBox = PixelBox{0, 0, w - 1, h - 1};
        view.centre = QPoint(w / 2 - v, h / 2 + v);
        view.frames.clear();
        for (int32_t f = 0; f <= set_.frameCount; ++f) {
          const uint32_t seed = static_cast<uint32_t>((z * 4 + v) * 16 + f);
          FrameEntry r;
          const QImage::Format colourFormat = v == 1 ? QImage::Format_RGB888 : QImage::Format_RGB32;
          r.dayPicture = noise(w, h, seed, colourFormat, false);
          r.alphaPicture = noise(w, h, seed + 1000, v == 3 ? QImage::Format_ARGB32 : QImage::Format_RGB32, v != 2);
          if (night) r.nightPicture = noise(w, h, seed + 2000, QImage::Format_RGB32, false);
          view.frames.push_back(r);
        }
      }
    }
  }

  // The options as the window's OK leaves them.
  void confirm(const Build& b) {
    set_.modelName = QStringLiteral("Mill");
    set_.groupIdText = QStringLiteral("0C5B3A10");
    set_.instanceIdText = QStringLiteral("5A2B0000");
    options_ = test::confirmedOptions(set_, b.zooms, b.day, b.night, QStringLiteral("ANP_Mill_5A2B"));
  }

  QTemporaryDir dir_;
  FrameSet set_;
  ExmOptions options_;
  PackageSettings settings_;
};

TEST_P(MakeDatFingerprintTest, PackageAndCourseMatchTheKnownGoodBuild) {
  const Build& b = GetParam();
  makeModel(b.nightPresent);
  confirm(b);
  test::RecordingJobContext context;
  PackageBuild build(set_, options_, settings_, context);
  Trace trace;
  trace.watch(context, build);
  trace.stopAt = QString::fromLatin1(b.stopAt);
  trace.stopAtYield = b.stopAtYield;

  const BuildResult r = build.run();
  trace.note(QStringLiteral("E ") + context.caption);
  EXPECT_EQ(r.status, *b.packageMd5 ? BuildStatus::Built : BuildStatus::Canceled);
  QFile package(settings_.pluginsFolder + "/" + options_.datName);
  const QByteArray bytes = package.open(QIODevice::ReadOnly) ? package.readAll() : QByteArray();
  EXPECT_EQ(bytes.isEmpty() ? QString() : md5(bytes), QString::fromLatin1(b.packageMd5));
  EXPECT_EQ(md5(trace.lines.join('\n').toUtf8()), QString::fromLatin1(b.traceMd5))
      << trace.lines.join('\n').toStdString();
  EXPECT_EQ(trace.lines.size(), b.traceLines);
  // ROZ_FINGERPRINT_DIR=<folder> prints the fingerprints and writes each
  // course into the folder, for comparing a changed build with a known one.
  if (qEnvironmentVariableIsSet("ROZ_FINGERPRINT_DIR")) {
    printf("FINGERPRINT %s \"%s\", \"%s\", %d\n", b.name, qPrintable(bytes.isEmpty() ? QString() : md5(bytes)),
           qPrintable(md5(trace.lines.join('\n').toUtf8())), int(trace.lines.size()));
    QFile dump(QString::fromLocal8Bit(qgetenv("ROZ_FINGERPRINT_DIR")) + "/" + b.name + ".trace");
    if (dump.open(QIODevice::WriteOnly)) dump.write(trace.lines.join('\n').toUtf8());
  }
}

const Build kBuilds[] = {
    {"DayAndNightFourSlots",
     true,
     true,
     true,
     {0, 0, 1, 1, 1},
     "",
     0,
     "dde75d9bd57e06efa134da50e0b21fd0",
     "ae9c3674eb29d1c549e5a4addcf0928f",
     174},
    {"DayOnly",
     false,
     true,
     false,
     {0, 0, 0, 1, 1},
     "",
     0,
     "fa9dcde5e8c3d61ad987d1c1c2d6d12d",
     "40a107140a46ace54b077b5f56a9b165",
     118},
    {"NightOnly",
     true,
     false,
     true,
     {0, 0, 0, 0, 1},
     "",
     0,
     "cf68b9b381fac3237d0f56514935bed4",
     "db473747a5ffb311a24ac72e38afc6fa",
     82},
    // A stop at the first full plane of the day alpha pass of slot A.
    {"StopAtAnAlphaPlane",
     true,
     true,
     true,
     {0, 0, 1, 1, 1},
     "Making BMP-Planes --- Day Alpha Picture  Zoom : 5   Dim.1/4",
     2,
     "",
     "292b44647ebdbbfac94528d5fafbbdb6",
     25},
    // A stop at a zoom level's yield of the alpha pass of slot B.
    {"StopAtAnAlphaZoom",
     true,
     true,
     true,
     {0, 0, 1, 1, 1},
     "Making BMP-Planes --- Day Alpha Picture  Zoom : 4   Dim.2/4",
     1,
     "",
     "dbff44c40379a351487d84ede5904306",
     58},
    // A stop in the night colour pass, after the alpha planes are kept.
    {"StopAtANightPlane",
     true,
     true,
     true,
     {0, 0, 1, 1, 1},
     "Making BMP-Planes --- Night Picture  Zoom : 5   Dim.2/4",
     2,
     "",
     "963edb4ccad565c5f60293e554df20e8",
     67},
};

INSTANTIATE_TEST_SUITE_P(Builds, MakeDatFingerprintTest, ::testing::ValuesIn(kBuilds),
                         [](const ::testing::TestParamInfo<Build>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace roz
