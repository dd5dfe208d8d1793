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
#include "formats/tga.h"
#include "framesets/model/picture_record_growth.h"
#include "preview/alpha_blend.h"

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
bool composeNightPixels(QByteArray& nightPixels, const QByteArray& dayPixels, const QByteArray& nightAlphaPixels);

// The day pictures written last, kept so that the night render that follows
// (in name order a target's night renders come right after its day renders)
// is composed without reading its day picture back. Keyed by the file's path;
// a write of that path replaces the entry, so it always holds what the file
// holds. One run of convertRender calls keeps one (the intake's workers keep
// the day pictures they compose over themselves).
class DayPictureCache {
 public:
  void put(const QString& path, const FramePicture& pic);
  const FramePicture* find(const QString& path) const;

 private:
  static constexpr int kKeep = 64;  // more than the 20 renders of one frame and target
  QStringList order_;
  QHash<QString, FramePicture> pixels_;
};

// One render read, decoded and converted in memory, not yet written: what
// a conversion needs of the render itself, so that it can be made on any
// thread ahead of its turn.
struct ConvertedRender {
  bool day = false;
  QString colourName;  // the two pictures it becomes in the frame folder
  QString maskName;
  QByteArray header;  // the BMP header both pictures start with
  RenderPictures pictures;
  PixelBox contentBox;  // a day render's content box
  // Night: composed over its day picture already, or why that failed (the
  // pictures are then written as converted all the same).
  bool composed = false;
  QString composeError;
  // Why the render cannot be taken in; nothing else is set then.
  QString error;
};

// Reads tempFolder/renderName and converts it for the model's frame folder.
// key gives frame, zoom, view and the kind (targetCount 1: day,
// nightTargetCount 1: night). fileBuffer (when given) is reused for the
// render's bytes. Touches nothing but the render file.
ConvertedRender convertRenderInMemory(const QString& modelName, const QString& tempFolder, const QString& renderName,
                                      const PictureRecord& key, QByteArray* fileBuffer = nullptr);

// The target whose night picture a night render is composed for as it
// comes in: pairs - 1 when the render's counting made its record's day and
// night counts agree at pairs (counted) and the record has every night
// target before it (record); -1 when it is no such render (a day render, or
// a night render that comes before its day render).
int32_t targetComposedOnArrival(const PictureRecord& counted, const PictureRecord& record, bool night);

// Lays a converted night render over the darkened day picture: sets
// composed, or composeError when the sizes differ.
void composeOverDay(ConvertedRender& night, int32_t dayWidth, int32_t dayHeight, const QByteArray& dayPixels);

// Writes a converted render's pictures into folder: "" when written, else
// why not. writeNightAlpha false leaves a night render's alpha picture
// unwritten: only composeNightTarget reads it, for a night render that was
// not composed as it came in.
QString writeConvertedRender(const QString& folder, const ConvertedRender& converted, bool writeNightAlpha);

// Enters a written render into set.pics[pictureIndex] (a day render with
// its content box and picture size); counted is its record as counted with
// this render. When the record's day and night counts agree and the night
// picture was not composed on arrival, the newest target's night picture is
// composed from the files (composeNightTarget).
TgaConvertResult recordConvertedRender(FrameSet& set, int32_t pictureIndex, const ConvertedRender& converted,
                                       const PictureRecord& counted);

// Converts tempFolder/renderName into the pictures of set's folder:
// convertRenderInMemory, the night composite on arrival (the day picture
// from recent, else read back) and storeConvertedRender.
// pictureIndex is the render's record in set.pics; key gives frame, zoom,
// view and the kind (targetCount 1: day, nightTargetCount 1: night). The
// caller has set the model name and the folder and counted the render in
// counted. On success the names are entered into set.pics[pictureIndex] (for a day render with
// its content box and picture size) and, when the record's day and night
// counts now agree, the newest target's night picture is composed. A broken
// render or a failed write gives a failure result. recent holds the day
// pictures of this intake written so far.
TgaConvertResult convertRender(FrameSet& set, const QString& tempFolder, int32_t pictureIndex,
                               const QString& renderName, const PictureRecord& key, const PictureRecord& counted,
                               DayPictureCache& recent);

// Composes the night picture of target t of set.pics[pictureIndex] from its NT, DT
// and NA files and writes the NT file anew.
TgaConvertResult composeNightTarget(const FrameSet& set, int32_t pictureIndex, int32_t t);

}  // namespace roz
