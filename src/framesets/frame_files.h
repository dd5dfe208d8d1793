#pragma once
// The pictures of a frame folder: their file names, the 32-bit BMP files the
// intake writes (one fixed 54-byte header, rows bottom-up, 4 bytes per pixel
// without padding, alpha 255), the alpha blend of the night composite and the
// growth of a picture record's per-target lists.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "core/bmp.h"
#include "core/model_types.h"

namespace roz {

// The kinds of frame picture: day colour, day alpha, night colour, and the
// night alpha that exists only while the intake composes the night pictures.
enum class FrameKind { DT, DA, NT, NA };

// "DT", "DA", "NT" or "NA".
QString FrameKindText(FrameKind kind);

// The target number in a render's name: its characters 7 and 8 as they stand
// (fewer when the name is shorter).
QString RenderTargetDigits(const QString& tgaName);

// Model name, "_", the frame as six digits (or "CGF___" for a frame below 0),
// "_Z", the zoom digit ("12345"), the view letter ("SENW"), "_", the kind and
// the target, then ".BMP" (".NAL" for NA). Empty when the zoom or view index
// is out of range or the name would hold a path separator.
QString FrameFileName(const QString& modelName, int32_t frame, int32_t zoom, int32_t view,
                      FrameKind kind, const QString& target);

// Fills Hdr with the header of a 32-bit frame picture of DataSize pixel bytes.
void Make_BMPheader(BmpHeader& Hdr, int64_t DataSize, int32_t width, int32_t height);

// A frame picture read back: the header as stored and the pixel bytes
// (Height rows bottom-up of Width pixels, blue, green, red, alpha).
struct FramePicture {
  BmpHeader Header;
  int32_t width = 0;
  int32_t height = 0;
  int64_t PixelsAt = BmpHeader::kSize;  // offset of the pixels in the file
  QByteArray Pixels;
};

// Header then pixels. Pixels must hold Width * Height * 4 bytes; empty result
// otherwise.
QByteArray FramePic_Encode(int32_t width, int32_t height, const QByteArray& Pixels);
// Reads a 32-bit uncompressed frame picture with a positive width and height;
// the pixel data must lie inside the bytes given. False with a reason on
// anything else.
bool FramePic_Decode(const QByteArray& data, FramePicture* out, QString* error = nullptr);

// AlphaMulTab(A, C1) + InvAlphaMulTab(A, C2), at most 255. Arguments outside
// 0-255 are clamped. Needs the blend tables (Build_BlendTables).
int32_t Blend_Alpha(int32_t A, int32_t C1, int32_t C2);

// When Count is a multiple of 10 (0 included), makes room in the five
// per-target lists of Rec for indices 0 to Count + 12, keeping their
// contents; otherwise, or when the lists are already that long, nothing.
// Lists never shrink.
void PicRec_Grow(PictureRecord& Rec, int32_t Count);

}  // namespace roz
