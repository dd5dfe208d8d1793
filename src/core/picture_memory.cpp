/*
 * Makes allocating or converting a picture throw std::bad_alloc when Qt hands back a null picture.
 * Both helpers pass their result to expectAllocated.
 */
#include "core/picture_memory.h"

#include <new>

#include "platform/allocation_fault.h"

namespace roz {

void expectAllocated(const QImage& picture, int width, int height) {
  // Qt gives a null picture for a zero or negative size, which is not a memory failure.
  if (width <= 0 || height <= 0) return;
  if (picture.isNull() || takeAllocationFault()) throw std::bad_alloc();
}

QImage allocatePicture(int width, int height, QImage::Format format) {
  QImage picture(width, height, format);
  expectAllocated(picture, width, height);
  return picture;
}

QImage convertedPicture(const QImage& picture, QImage::Format format) {
  if (picture.isNull() || picture.format() == format) return picture;
  QImage converted = picture.convertToFormat(format);
  expectAllocated(converted, picture.width(), picture.height());
  return converted;
}

}  // namespace roz
