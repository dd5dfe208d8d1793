#pragma once
// Readable failure output for the model tests: Qt strings and boxes as text.
#include <QString>
#include <ostream>

#include "core/box.h"
#include "support/qt_print.h"

namespace roz {

static inline void PrintTo(const Box& b, std::ostream* os) {
  *os << "{L " << b.left << ", T " << b.top << ", R " << b.right << ", B " << b.bottom << "; Y "
      << b.y << ", X " << b.x << ", H " << b.height << ", W " << b.width << ", I " << b.index << "}";
}

}  // namespace roz
