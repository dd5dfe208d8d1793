#pragma once
// The conversion of one BAT render into the frame folder's pictures: a day
// render gives a day colour (DT) and a day alpha (DA) picture, a night render
// a night colour (NT) and a night alpha (NA, ".NAL") picture. As soon as a
// target has both renders, its night picture is composed over a darkened copy
// of its day picture.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "core/box.h"
#include "core/frame_set.h"
#include "core/model_types.h"
#include "formats/frame_file_name.h"
#include "formats/frame_picture.h"
#include "framesets/alpha_blend.h"
#include "framesets/picture_record_growth.h"
#include "formats/tga.h"

namespace roz {

struct TgaConvertResult {
  bool ok = false;
  QString error;  // why the render could not be taken in; empty on success
};

// The two pictures of one decoded render, as the pixel rows of frame
// pictures (rows in the render's order): the colour picture (the render with
// every alpha byte 255) and the mask (grey from the render's alpha, or white
// for a day render that is not pre-multiplied, wherever the colour sum is
// above 0; black elsewhere). The render's pixel buffer becomes the colour
// picture, so pass it by move when it is no longer needed.
struct RenderPictures {
  int32_t width = 0;
  int32_t height = 0;
  QByteArray colour;
  QByteArray mask;
};
RenderPictures makeRenderPictures(TgaPicture render, bool night);

// Lays the night pixels over the darkened day pixels in place, weighted by
// the blue byte of the night alpha pixels; alpha bytes stay. The three must
// have the same size (false otherwise). Needs the blend tables.
bool composeNightPixels(QByteArray& nightPixels, const QByteArray& dayPixels,
                         const QByteArray& nightAlphaPixels);

// The day pictures written last, kept so that the night render that follows
// (in name order a target's night renders come right after its day renders)
// is composed without reading its day picture back. Keyed by the file's path;
// a write of that path replaces the entry, so it always holds what the file
// holds. One intake keeps one.
class DayPictureCache {
 public:
  void put(const QString& path, const FramePicture& pic);
  const FramePicture* find(const QString& path) const;

 private:
  static constexpr int kKeep = 64;  // more than the 20 renders of one frame and target
  QStringList order_;
  QHash<QString, FramePicture> pixels_;
};

// Converts tempFolder/renderName into the pictures of set's folder.
// pictureIndex is the render's record in set.pics; key gives frame, zoom,
// view and the kind (targetCount 1: day, nightTargetCount 1: night). The
// caller has set the model name and the folder and counted the render in
// counted. On success the names are entered into set.pics[pictureIndex] (for a day render with
// its content box and picture size) and, when the record's day and night
// counts now agree, the newest target's night picture is composed. A broken
// render or a failed write gives a failure result. recent holds the day
// pictures of this intake written so far.
TgaConvertResult convertRender(FrameSet& set, const QString& tempFolder, int32_t pictureIndex,
                            const QString& renderName, const PictureRecord& key,
                            const PictureRecord& counted, DayPictureCache& recent);

// Composes the night picture of target t of set.pics[pictureIndex] from its NT, DT
// and NA files and writes the NT file anew.
TgaConvertResult composeNightTarget(const FrameSet& set, int32_t pictureIndex, int32_t t);

}  // namespace roz
