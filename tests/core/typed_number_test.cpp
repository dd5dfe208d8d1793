/*
 * Checks readTypedNumber against a table of texts: it reads the leading number, rounds halves to
 * even, gives 0 where no number leads, and gives no number past 32 bits.
 */
#include "core/typed_number.h"

#include <gtest/gtest.h>

namespace roz {
namespace {

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
TEST(TypedNumber, ReadsTheLeadingNumberRoundedHalvesToEven) {
  const struct {
    const char* text;
    std::optional<int32_t> number;
  } cases[] = {
      {"1", 1},
      {"2.5", 2},
      {"3.5", 4},
      {"-2.5", -2},
      {"  42", 42},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"1e3", 1000},
      {"1.5e1", 15},
      {"+7", 7},
      {".5", 0},
      {"990", 990},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"1e400", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(readTypedNumber(QString::fromLatin1(c.text)), c.number);
  }
}

}  // namespace
}  // namespace roz
