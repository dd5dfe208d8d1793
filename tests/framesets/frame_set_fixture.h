#pragma once
// A synthetic frame set on disk for the trimming and load tests: 32-bit
// frame pictures as the intake writes them and their Anim.inf.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

#include "box_fixture.h"
#include "core/frame_set.h"
#include "core/work_folders.h"
#include "formats/frame_file_name.h"
#include "formats/frame_picture.h"
#include "framesets/model/anim_inf_file.h"
#include "framesets/model/frame_loader.h"
#include "model_test_print.h"
#include "preview/canvas.h"
#include "support/recording_job_context.h"

namespace roz {

namespace frame_set_fixture {

using boxfix::Edges;

// A picture black but for the box, each pixel of the box a colour of its own
// (never black) that also depends on the seed.
inline QImage Pattern(int w, int h, const PixelBox& content, int seed) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(qRgb(0, 0, 0));
  if (!content.isEmpty())
    for (int y = content.top; y <= content.bottom; ++y)
      for (int x = content.left; x <= content.right; ++x)
        img.setPixel(x, y, qRgb(1 + (x * 7 + seed) % 250, 1 + (y * 5 + seed * 3) % 250, 1 + seed % 250));
  return img;
}

// The 32-bit file the intake writes for a picture: rows bottom-up, BGRA.
inline QByteArray Frame32(const QImage& img) {
  QByteArray px(img.width() * img.height() * 4, '\0');
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      char* p = px.data() + ((img.height() - 1 - y) * img.width() + x) * 4;
      p[0] = static_cast<char>(qBlue(c));
      p[1] = static_cast<char>(qGreen(c));
      p[2] = static_cast<char>(qRed(c));
      p[3] = static_cast<char>(255);
    }
  return encodeFramePicture(img.width(), img.height(), px);
}

// The part b of a picture; what lies outside the picture is black.
inline QImage Cut(const QImage& pic, const PixelBox& b) {
  QImage out(b.width(), b.height(), QImage::Format_RGB32);
  out.fill(qRgb(0, 0, 0));
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      const int sx = b.left + x, sy = b.top + y;
      if (!pic.isNull() && sx >= 0 && sy >= 0 && sx < pic.width() && sy < pic.height())
        out.setPixel(x, y, pic.pixel(sx, sy) | 0xFF000000u);
    }
  return out;
}

// Whether two pictures have the same size and colours (alpha ignored).
inline bool SamePixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if ((a.pixel(x, y) & 0xFFFFFFu) != (b.pixel(x, y) & 0xFFFFFFu)) return false;
  return true;
}

// Every file below a folder (relative path) with its bytes' digest; folders
// are listed with a trailing "/".
inline QMap<QString, QByteArray> Snapshot(const QString& root) {
  QMap<QString, QByteArray> out;
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString rel = QDir(root).relativeFilePath(path);
    if (it.fileInfo().isDir()) {
      out.insert(rel + QLatin1Char('/'), QByteArray());
    } else {
      // A named pipe is listed, never opened: nothing writes to it.
      struct stat st;
      if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode)) {
        out.insert(rel, QByteArray("named pipe"));
        continue;
      }
      QFile f(path);
      if (!f.open(QIODevice::ReadOnly)) {
        out.insert(rel, QByteArray("unreadable"));
        continue;
      }
      out.insert(rel, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1));
    }
  }
  return out;
}

// A set of one-target frames on disk: zoom index z has pictures of
// (10 + 3z) x (9 + 2z) pixels; frame f of view v shows a box that depends on
// both, frame 0 of view 0 spans the whole width (so that its view's trim box
// reaches past the right edge).
class FrameSetTest : public testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    QDir(root_.path()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(FramePath()));
    ASSERT_TRUE(QDir().mkpath(TempPath()));
    set_ = FrameSet();
    set_.folder = FramePath();
    set_.modelName = QStringLiteral("Tower");
    set_.groupIdText = QStringLiteral("AB12CD34");
    set_.instanceIdText = QStringLiteral("56780000");
    folders_ = WorkFolders();
    folders_.temp = TempPath();
    folders_.app = root_.path();
    trimSize_ = 124;
  }

  QString FramePath() const { return QDir(root_.path()).filePath(QStringLiteral("ROZ/Tower")); }
  QString TempPath() const { return QDir(root_.path()).filePath(QStringLiteral("temp")); }
  QString Path(const QString& name) const { return QDir(FramePath()).filePath(name); }

  static int width(int z) { return 10 + 3 * z; }
  static int height(int z) { return 9 + 2 * z; }
  static PixelBox ContentOf(int f, int z, int v, int frameCount) {
    const int w = width(z), h = height(z);
    if (f == 0 && v == 0) return Edges(0, 1, w - 1, h - 2);
    if (f == frameCount) return Edges(w / 2 - 1, h / 2 - 1, w / 2, h / 2);  // the centre marker
    return Edges(1 + (f + v) % 3, 2 + f % 2, w - 2 - v % 2, h - 1 - (f % 3));
  }

  // Writes the pictures and Anim.inf of a set of frameCount frames (and the
  // extra entry), and fills the set's records as the intake would.
  void WriteSet(int frameCount, bool night) {
    set_.frameCount = frameCount;
    set_.nightPresent = night;
    set_.pics.clear();
    for (int f = 0; f <= frameCount; ++f)
      for (int z = 0; z < 5; ++z)
        for (int v = 0; v < 4; ++v) {
          const int index = set_.pics.size();
          PictureRecord p;
          p.frame = f;
          p.zoom = z;
          p.view = v;
          p.pictureSize.width = width(z);
          p.pictureSize.height = height(z);
          p.targetCount = 1;
          p.targetBoxes = {ContentOf(f, z, v, frameCount)};
          const int nameFrame = f == frameCount ? -1 : f;
          for (FrameKind k : {FrameKind::DT, FrameKind::DA, FrameKind::NT}) {
            if (k == FrameKind::NT && !night) continue;
            const QString name = frameFileName(set_.modelName, nameFrame, z, v, k, QStringLiteral("00"));
            (k == FrameKind::DT ? p.dayNames : k == FrameKind::DA ? p.alphaNames : p.nightNames) << name;
            WriteFile(name, Frame32(Pattern(width(z), height(z), p.targetBoxes[0], index * 3 + static_cast<int>(k))));
          }
          set_.pics << p;
        }
    set_.picCount = set_.pics.size();
    set_.trimmed = false;
    ASSERT_TRUE(writeAnimInf(set_, trimSize_, set_.folder));
  }

  // Writes a set, then reads and loads it as a load would.
  void LoadSet(int frameCount, bool night) {
    WriteSet(frameCount, night);
    std::optional<FrameSetRead> read = readFrameSet(set_.folder, trimSize_);
    ASSERT_TRUE(read);
    set_ = std::move(read->set);
    trimSize_ = read->trimSize;
    test::RecordingJobContext context;
    ASSERT_EQ(loadFramePictures(set_, trimSize_, context, {&preview_, &work0_}).outcome, LoadOutcome::Loaded);
  }

  void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }

  QTemporaryDir root_;
  FrameSet set_;
  WorkFolders folders_;
  int32_t trimSize_ = 124;
  Canvas preview_, work0_;
};

}  // namespace frame_set_fixture

}  // namespace roz
