#pragma once
// Readable failure output for the model tests: Qt strings and boxes as text.
#include <QString>
#include <ostream>

#include "core/box.h"

namespace roz {

static inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

static inline void PrintTo(const Box& b, std::ostream* os) {
  *os << "{L " << b.Left << ", T " << b.Top << ", R " << b.Right << ", B " << b.Bottom << "; Y "
      << b.Y << ", X " << b.X << ", H " << b.Height << ", W " << b.Width << ", I " << b.Index << "}";
}

}  // namespace roz
