#pragma once
// A loaded set whose frames have several targets, for the re-ordering and
// Matrix Sorter tests: small solid target pictures on disk (each colour says
// which frame, target and kind it is) under records of zoom index 0, loaded
// view by view as the load does, composed by the default order.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/frame_set.h"
#include "frame_set_fixture.h"
#include "framesets/model/anim_model.h"
#include "framesets/model/frame_loader.h"
#include "preview/canvas.h"
#include "support/recording_job_context.h"

namespace roz {

namespace target_set_fixture {

// The side of every target picture; the order places them 256 pixels apart.
constexpr int kSide = 8;

enum class Kind { Day, Alpha, Night };

// The colour of every pixel of a target picture.
inline QRgb TargetColour(int frame, int target, Kind kind) {
  return qRgb(10 + frame, 20 + 10 * target, 30 + 50 * static_cast<int>(kind));
}

inline QString TargetName(int view, int frame, int target, Kind kind) {
  const char* letters[3] = {"DT", "DA", "NT"};
  return QStringLiteral("V%1F%2T%3_%4.BMP").arg(view).arg(frame).arg(target).arg(QLatin1String(letters[int(kind)]));
}

// The colour at the top-left pixel of the cell (row, column) of a composed picture.
inline QRgb CellColour(const QImage& picture, int row, int column) {
  return picture.pixel(column * 256, row * 256) | 0xFF000000u;
}

class TargetSetTest : public testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    set_ = FrameSet();
    set_.folder = dir_.path();
    set_.modelName = QStringLiteral("Big");
    recreateZooms(set_.zooms);
  }

  // Frames 0 to frameCount (the extra entry last) of views 0 to views - 1 of
  // zoom index 0, n targets each with the whole picture as content, written
  // and loaded.
  void MakeViews(int frameCount, int n, bool night, int views = 1) {
    set_.frameCount = frameCount;
    set_.nightPresent = night;
    for (int v = 0; v < views; ++v)
      for (int f = 0; f <= frameCount; ++f) {
        PictureRecord p;
        p.frame = f;
        p.view = v;
        p.targetCount = n;
        for (int t = 0; t < n; ++t) {
          p.targetBoxes << boxfix::Edges(0, 0, kSide - 1, kSide - 1);
          for (Kind k : {Kind::Day, Kind::Alpha, Kind::Night}) {
            if (k == Kind::Night && !night) continue;
            const QString name = TargetName(v, f, t, k);
            (k == Kind::Day ? p.dayNames : k == Kind::Alpha ? p.alphaNames : p.nightNames) << name;
            QImage picture(kSide, kSide, QImage::Format_RGB32);
            picture.fill(TargetColour(f, t, k));
            WriteFile(name, frame_set_fixture::Frame32(picture));
          }
        }
        set_.pics << p;
      }
    set_.picCount = set_.pics.size();
    for (int v = 0; v < views; ++v) LoadView(v);
  }

  void LoadView(int v) {
    test::RecordingJobContext context;
    ASSERT_TRUE(loadView(set_, 0, v, kTrimSize, context, {&preview_, &work_}));
  }

  void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile f(QDir(dir_.path()).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }
  void RemoveFile(const QString& name) { ASSERT_TRUE(QFile::remove(QDir(dir_.path()).filePath(name))); }

  View& ViewOf(int v = 0) { return set_.zooms[0].views[size_t(v)]; }
  PictureRecord& RecordOf(int f, int v = 0) { return set_.pics[ViewOf(v).frames[f].pictureIndex]; }

  static constexpr int32_t kTrimSize = 248;
  QTemporaryDir dir_;
  FrameSet set_;
  Canvas preview_, work_;
};

}  // namespace target_set_fixture

}  // namespace roz
