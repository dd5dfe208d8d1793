#pragma once
// Pictures for work that must either get all its memory or refuse: merge,
// connect, shadow, trimming and the Matrix Sorter's re-ordering. Qt says
// that a picture found no memory by handing back a null picture, the
// containers by throwing std::bad_alloc; here both take the second way, so
// that one catch where the work runs turns either into a refusal with
// kNotEnoughMemoryText, the folders and the set as they were.
#include <QImage>

namespace roz {

// The reason a refusal for want of memory gives.
inline constexpr char kNotEnoughMemoryText[] = "not enough memory";

// Throws std::bad_alloc when picture, asked for at width x height pixels
// (both positive), came back null, or when the test seam of
// platform/allocation_fault refuses this allocation. Pictures of no size
// are never refused.
void expectAllocated(const QImage& picture, int width, int height);

// A picture of width x height pixels in format (its pixels not set); throws
// std::bad_alloc as expectAllocated.
QImage allocatePicture(int width, int height, QImage::Format format);

// picture in format (itself when it has that format already); throws
// std::bad_alloc as expectAllocated when the copy finds no memory.
QImage convertedPicture(const QImage& picture, QImage::Format format);

}  // namespace roz
