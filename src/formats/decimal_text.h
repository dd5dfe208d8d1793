#pragma once
// Decimal numbers as the program's text files write and read them: "." as
// the separator when written, "," or "." when read, six decimals at most.
#include <QString>

namespace roz {

// "." as decimal separator and always a decimal part: "12" -> "12.0", "1,5" -> "1.5".
[[nodiscard]] QString formatDecimal(const QString& text);
// Reads "," or "." as decimal separator, to six decimals (the rest cut off);
// a leading minus applies to the whole number.
[[nodiscard]] double parseDecimal(const QString& text);

}  // namespace roz
