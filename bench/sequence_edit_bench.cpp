// Each sequence edit on a set of 5 zooms x 4 views x 1,000 frames (every
// frame its own day and alpha picture, which an edit shares, never copies),
// and the preview's redraw of the frame an edit leaves current.
#include <benchmark/benchmark.h>

#include <QImage>

#include "framesets/model/anim_model.h"
#include "framesets/sequence/sequence_editor.h"
#include "preview/canvas.h"
#include "preview/city_background.h"
#include "preview/preview_renderer.h"

namespace roz {

namespace {

constexpr int kFrames = 1000;
constexpr int kCurrent = 500;

QImage Picture(int size, QRgb colour) {
  QImage img(size, size, QImage::Format_RGB32);
  img.fill(colour);
  return img;
}

// The loaded set: pictures of size x size pixels, each frame's own.
FrameSet MakeSet(int size) {
  FrameSet set;
  set.frameCount = kFrames;
  recreateZooms(set.zooms);
  for (int z = 0; z < kZoomCount; ++z)
    for (int v = 0; v < kViewCount; ++v) {
      View& view = set.zooms[z].views[size_t(v)];
      view.present = true;
      view.boundingBox.right = view.boundingBox.bottom = size - 1;
      view.centre = QPoint(size / 2, size / 2);
      for (int f = 0; f <= kFrames; ++f) {
        FrameEntry e;
        e.pictureIndex = (f * kZoomCount + z) * kViewCount + v;
        e.dayPicture = Picture(size, qRgb(f & 0xFF, z * 40, v * 60));
        e.alphaPicture = Picture(size, qRgb(255, 255, 255));
        view.frames.push_back(e);
      }
    }
  set.pics.resize(kZoomCount * kViewCount * (kFrames + 1));
  for (PictureRecord& rec : set.pics) {
    rec.pictureSize = {size, size};
  }
  set.picCount = set.pics.size();
  storeZoomHeader(set);
  return set;
}

const FrameSet& LoadedSet() {
  static const FrameSet set = MakeSet(24);
  return set;
}

// Arg: the edit (SequenceEdit); its number is 2 (3 for the shortening).
void BM_SequenceEdit(benchmark::State& state) {
  const FrameSet& loaded = LoadedSet();
  const auto edit = static_cast<SequenceEdit>(state.range(0));
  const int32_t n = edit == SequenceEdit::Shorten ? 3 : 2;
  for (auto _ : state) {
    FrameSet set = loaded;  // shares everything until the edit
    int32_t cur = kCurrent;
    const EditOutcome outcome = edit == SequenceEdit::Reset
                                    ? resetSequence(set, cur, loaded.zooms, loaded.pics, loaded.picCount)
                                    : editFrames(set, cur, edit, n);
    if (outcome != EditOutcome::Done) state.SkipWithError("edit refused");
    benchmark::DoNotOptimize(set.frameCount);
  }
}
BENCHMARK(BM_SequenceEdit)
    ->Arg(int(SequenceEdit::Repeat))
    ->Arg(int(SequenceEdit::Delete))
    ->Arg(int(SequenceEdit::Shorten))
    ->Arg(int(SequenceEdit::Stretch))
    ->Arg(int(SequenceEdit::Reset))
    ->Arg(int(SequenceEdit::InsertBlanks))
    ->Unit(benchmark::kMillisecond);

// The full redraw of the current frame after blanks were inserted before it
// (a blank frame) and after a repeat (a frame shared with its copies), on
// 248 x 248 pictures. Arg: the edit.
void BM_RedrawAfterEdit(benchmark::State& state) {
  FrameSet set = MakeSet(248 / 4);
  // The zoom drawn gets full-size pictures.
  for (FrameEntry& e : set.zooms[4].views[0].frames) {
    e.dayPicture = Picture(248, qRgb(90, 60, 30));
    e.alphaPicture = Picture(248, qRgb(255, 255, 255));
    set.pics[e.pictureIndex].pictureSize = {248, 248};
  }
  set.zooms[4].views[0].boundingBox.right = set.zooms[4].views[0].boundingBox.bottom = 247;
  int32_t cur = kCurrent;
  if (editFrames(set, cur, static_cast<SequenceEdit>(state.range(0)), 2) != EditOutcome::Done) {
    state.SkipWithError("edit refused");
    return;
  }
  const QImage background = cityBackground();
  Canvas viewport{256, 256}, work0{1, 1}, work1{1, 1}, work2{1, 1};
  PreviewRenderer renderer;
  PreviewInput in;
  in.view = &set.zooms[4].views[0];
  in.pics = &set.pics;
  in.frame = cur;
  in.zoom = 4;
  in.displayFlags = 4;  // blended over the city
  in.background = &background;
  for (auto _ : state) {
    renderer.draw(DrawMode::Full, in, PreviewCanvases{&viewport, &work0, &work1, &work2});
    benchmark::DoNotOptimize(viewport.mutableImage().bits());
  }
}
BENCHMARK(BM_RedrawAfterEdit)
    ->Arg(int(SequenceEdit::InsertBlanks))
    ->Arg(int(SequenceEdit::Repeat))
    ->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace roz
