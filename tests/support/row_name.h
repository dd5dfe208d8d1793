#pragma once
// Readable names for the rows of a parameterised suite: gtest takes only
// letters, digits and underscores, so a row's description becomes one word
// in CamelCase ("connect, other untrimmed" -> "ConnectOtherUntrimmed").
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace roz::test {

inline std::string rowName(std::string_view text) {
  std::string out;
  bool startWord = true;
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (ch == '\'') continue;  // "user's" -> "Users"
    if (!std::isalnum(c)) {
      startWord = true;
      continue;
    }
    out += startWord ? static_cast<char>(std::toupper(c)) : ch;
    startWord = false;
  }
  return out.empty() ? std::string("Empty") : out;
}

// Names each row after its name field: INSTANTIATE_TEST_SUITE_P(..., test::RowName()).
struct RowName {
  template <typename Row>
  std::string operator()(const testing::TestParamInfo<Row>& info) const {
    return rowName(info.param.name);
  }
};

}  // namespace roz::test
