#pragma once
// A shadow made from another animation's frame: a grey, partly transparent
// picture whose darkness follows the brightness of that frame's day picture,
// with its alpha and a night-tinted copy.
#include <QImage>
#include <QString>
#include <cstdint>

namespace roz {

// The user's two shadow settings: the transparency in percent (0 to 50) and
// the slope that scales the grey (0 to 253).
struct ShadowSettings {
  int32_t transparency = 10;
  int32_t slope = 30;
};

struct ShadowPictures {
  QImage day;
  QImage alpha;
  QImage night;  // null unless asked for
};

// The shadow of a frame from its day picture and day alpha (RGB32, of one
// size). Brightness is the mean of a pixel's three colour bytes; over the lit
// pixels (brightness above 0) min and max give the range (at least 1). A
// pixel with d = brightness - min above 0, or with d = 0 and a non-zero blue
// byte in the alpha, gets alpha (1 - T/100)(1 - d/range) x 255 and grey
// ((1 - T/100)(d/range) + T/100) x S + 1, each rounded half to even and kept
// to its low 8 bits; every other pixel is black in both. With night, the
// grey picture tinted as the intake tints night pictures. Throws
// std::bad_alloc when there is no memory for the pictures.
ShadowPictures makeShadow(const QImage& day, const QImage& alpha, const ShadowSettings& settings, bool night);

// One colour byte of a night picture from the day byte of that channel
// (0: blue, 1: green, 2: red), rounded half to even.
uint8_t nightTintedByte(uint8_t day, int channel);

// Reads the day picture dayName and the day alpha alphaName of folder with
// the program's checked BMP reader and makes their shadow. False, with why,
// when either cannot be read, their sizes differ or there is not enough
// memory for the shadow.
bool readShadow(const QString& folder, const QString& dayName, const QString& alphaName, const ShadowSettings& settings,
                bool night, ShadowPictures* out, QString* why);

}  // namespace roz
