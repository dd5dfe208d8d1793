/*
 * Tests the decimal text helpers: formatDecimal turns commas into dots and adds .0 when no
 * separator is present, and parseDecimal reads comma or dot, skips other characters and cuts to
 * six decimals.
 */
#include "formats/decimal_text.h"

#include <gtest/gtest.h>

#include <utility>

namespace roz {

namespace {

TEST(DecimalTest, FmtDecimalUsesDotAndAlwaysADecimalPart) {
  const std::pair<QString, QString> cases[] = {
      {"12", "12.0"}, {"1,5", "1.5"}, {"3.25", "3.25"}, {"-4", "-4.0"}, {"", ".0"}, {"1,2.3", "1.2.3"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(formatDecimal(in), out) << in.toStdString();
}

TEST(DecimalTest, ValDecimalReadsCommaOrDotToSixDecimals) {
  // Cutting, not rounding: 0.9999999 gives 0.999999 and 1,0000005 gives 1.0; a second separator is
  // skipped, so 1.2.3 reads as 1.23.
  const std::pair<QString, double> cases[] = {
      {"2,25", 2.25},
      {"2.25", 2.25},
      {"3.1234567", 3.123456},
      {"", 0.0},
      {"-2,5", -2.5},
      {"-0.5", -0.5},
      {"12", 12.0},
      {" 7,5", 7.5},
      {"1.2.3", 1.23},
      {"0.9999999", 0.999999},
      {"1,0000005", 1.0},
      {"abc", 0.0},
      {"4x.5", 4.5},
      {"128.000000", 128.0},
      {",75", 0.75},
      {"-3", -3.0},
  };
  for (const auto& [in, out] : cases) EXPECT_DOUBLE_EQ(parseDecimal(in), out) << in.toStdString();
}

}  // namespace

}  // namespace roz
