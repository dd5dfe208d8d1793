#include "core/name_check.h"

#include <gtest/gtest.h>

namespace roz {
namespace {

TEST(NameCheck, NamesAcceptedAndRefused) {
  const struct {
    const char* name;
    NameProblem problem;
  } cases[] = {
      {"Tower2", NameProblem::None},
      {" Tower2 ", NameProblem::None},
      {"Big Wheel_01", NameProblem::None},
      {"", NameProblem::Blank},
      {" ", NameProblem::Blank},
      {"   ", NameProblem::Blank},
      {"Tower:2", NameProblem::ForbiddenCharacter},
      {"a,b", NameProblem::ForbiddenCharacter},
      {"a\\b", NameProblem::ForbiddenCharacter},
      {"../x", NameProblem::ForbiddenCharacter},
      {"a*b", NameProblem::ForbiddenCharacter},
      {"a?b", NameProblem::ForbiddenCharacter},
      {"a<b", NameProblem::ForbiddenCharacter},
      {"a>b", NameProblem::ForbiddenCharacter},
      {"a|b", NameProblem::ForbiddenCharacter},
      {"a\"b", NameProblem::ForbiddenCharacter},
      {"a\tb", NameProblem::ControlCharacter},
      {".", NameProblem::DotsOnly},
      {" .. ", NameProblem::DotsOnly},
      {"...", NameProblem::None},
      {"a\x7F" "b", NameProblem::ControlCharacter},
      {"a\nb", NameProblem::ControlCharacter},
      {"Caf\xC3\xA9", NameProblem::None},            // Latin-1 e acute
      {"a\xC2\x85" "b", NameProblem::NotOneByte},    // a C1 control
      {"\xE2\x82\xAC" "uro", NameProblem::NotOneByte},  // the euro sign
      {"\xE5\xA1\x94", NameProblem::NotOneByte},     // a CJK character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nameProblem(QString::fromUtf8(c.name)), c.problem);
    EXPECT_EQ(isValidName(QString::fromUtf8(c.name)), c.problem == NameProblem::None);
    EXPECT_EQ(nameProblemText(c.problem).isEmpty(), c.problem == NameProblem::None);
  }
}

TEST(NameCheck, NamesLongerThanTheLimitAreRefused) {
  const QString longest(kNameMax, QLatin1Char('x'));
  EXPECT_EQ(nameProblem(longest), NameProblem::None);
  EXPECT_EQ(nameProblem(QStringLiteral("  ") + longest + QStringLiteral("  ")), NameProblem::None);
  EXPECT_EQ(nameProblem(longest + QLatin1Char('x')), NameProblem::TooLong);
  EXPECT_FALSE(nameProblemText(NameProblem::TooLong).isEmpty());
}

TEST(NameCheck, IdTextsAsTheSetKeepsThem) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"ABCDEF12", true}, {"56780000", true},  {"abcdef12", false}, {"0xABCDEF", false},
      {"ABCDEF1", false}, {"ABCDEF123", false}, {"00000000", false}, {"ABCDEFG1", false},
      {"", false},        {"ABCD EF1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isIdText(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(NameCheck, TypedIdsNormalisedOrRefused) {
  const struct {
    const char* typed;
    IdKind kind;
    const char* stored;  // nullptr: refused
  } cases[] = {
      {"0xabcdef12", IdKind::Group, "ABCDEF12"},
      {"0XABCDEF12", IdKind::Group, "ABCDEF12"},
      {"abcdef12", IdKind::Group, "ABCDEF12"},
      {"12G45678", IdKind::Group, "00000012"},  // read up to the first non-digit
      {"123456789", IdKind::Group, nullptr},    // 9 characters
      {"1234567", IdKind::Group, nullptr},
      {"00000000", IdKind::Group, nullptr},     // the value 0
      {"zz345678", IdKind::Group, nullptr},     // reads as 0
      {"1x34567890", IdKind::Group, nullptr},   // 10 characters without the prefix
      {"0x5D2E1234", IdKind::Instance, "5D2E0000"},
      {"5d2e1234", IdKind::Instance, "5D2E0000"},
      {"00001234", IdKind::Instance, nullptr},  // all zeros once the low digits go
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::optional<QString> id = normalisedId(QString::fromLatin1(c.typed), c.kind);
    if (c.stored) {
      ASSERT_TRUE(id.has_value());
      EXPECT_EQ(*id, QString::fromLatin1(c.stored));
    } else {
      EXPECT_FALSE(id.has_value());
    }
  }
}

}  // namespace
}  // namespace roz
