#pragma once
// The one reader of a number typed into a field or box of the program.
#include <QString>
#include <cstdint>
#include <optional>

namespace roz {

// The leading numeric part of text (blanks, sign, digits, ".", digits,
// exponent; a text without digits gives 0) rounded to the nearest integer,
// halves to even. Nothing when it does not fit a signed 32-bit integer.
std::optional<int32_t> readTypedNumber(const QString& text);

}  // namespace roz
