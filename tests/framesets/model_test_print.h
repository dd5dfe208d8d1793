#pragma once
// Readable failure output for the model tests: Qt strings and boxes as text.
#include <QString>
#include <ostream>

#include "core/box.h"
#include "support/qt_print.h"

namespace roz {

static inline void PrintTo(const PixelBox& b, std::ostream* os) {
  *os << "{L " << b.left << ", T " << b.top << ", R " << b.right << ", B " << b.bottom << "}";
}

static inline void PrintTo(const PixelSize& s, std::ostream* os) {
  *os << "{W " << s.width << ", H " << s.height << "}";
}

}  // namespace roz
