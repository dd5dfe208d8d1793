#pragma once
// The pictures of the stand-in BAT's renders: a small model that moves from
// frame to frame and looks different in each view, so that a loaded set shows
// at a glance whether frames, views and zoom levels landed in the right place.
//
// The model is a grey pedestal with a disc above it. The disc bounces once
// per loop and a bright spoke turns round it; its colour tells the view
// (E red, S green, W blue, N yellow; the seed shifts the shades) and the
// spoke starts a quarter turn further in each view. The disc has a soft
// alpha edge. Night renders are darker, with lit windows in the pedestal and
// a lit spoke. The centre-marker set ("CGF___") shows only a small white dot
// at the model's centre, the centre of the picture.
//
// Sizes grow with the zoom: 16, 32, 64, 128 and 256 pixels square for zoom
// levels 1 to 5. With several targets at zoom 5 the model fills a grid of
// 256x256 cells laid out as the program lays out a multi-target frame by
// default (columns: the rounded square root of the target count; rows: as
// many as the targets need, filled row by row), and each target is one cell.
#include <QByteArray>
#include <cstdint>

#include "fakebat/fake_export.h"

namespace roz {

// A picture, rows top-down, 4 bytes per pixel (blue, green, red, alpha),
// colour pre-multiplied by alpha.
struct FakePicture {
  int32_t width = 0;
  int32_t height = 0;
  QByteArray pixels;
};

struct FakeGrid {
  int32_t rows = 1;
  int32_t cols = 1;
};

// The cell grid for n targets (n of 1 gives 1 x 1).
FakeGrid fakeTargetGrid(int32_t targets);

// The number of targets of a picture at zoom index 0-4.
int32_t fakeZoomTargets(const FakeExportSpec& spec, int32_t zoom);

// The whole picture of one frame (-1: the centre marker), zoom index 0-4 and
// view index 0-3, before it is cut into targets.
FakePicture fakeRenderPicture(const FakeExportSpec& spec, int32_t frame, int32_t zoom, int32_t view, bool night);

// Target t of a picture at zoom index zoom: the picture itself for a single
// target, else its 256x256 cell t of the grid.
FakePicture fakeRenderTarget(const FakeExportSpec& spec, const FakePicture& picture, int32_t zoom, int32_t target);

// The rows of a picture bottom-up, as a render file stores them.
QByteArray fakePictureBottomUp(const FakePicture& picture);

}  // namespace roz
