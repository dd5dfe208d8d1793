#include "core/name_check.h"

#include <gtest/gtest.h>

namespace roz {

namespace {

TEST(NameCheckTest, AModelNameBreaksTheFirstRuleItFails) {
  const struct {
    QString name;
    NameRule rule;
  } cases[] = {
      {"Tower", NameRule::None},
      {" Old Mill, North ", NameRule::ForbiddenCharacter},
      {"Old Mill North", NameRule::None},
      {"", NameRule::Empty},
      {"   ", NameRule::Empty},
      {"a:b", NameRule::ForbiddenCharacter},
      {"a/b", NameRule::ForbiddenCharacter},
      {"a\\b", NameRule::ForbiddenCharacter},
      {"a*b", NameRule::ForbiddenCharacter},
      {"a?b", NameRule::ForbiddenCharacter},
      {"a<b", NameRule::ForbiddenCharacter},
      {"a>b", NameRule::ForbiddenCharacter},
      {"a|b", NameRule::ForbiddenCharacter},
      {"a\"b", NameRule::ForbiddenCharacter},
      {"a\tb", NameRule::ForbiddenCharacter},
      {"a\rb", NameRule::ForbiddenCharacter},
      {QString(kModelNameMaxBytes, QLatin1Char('n')), NameRule::None},
      {QString(kModelNameMaxBytes + 1, QLatin1Char('n')), NameRule::TooLong},
      // Two bytes per character in the file system's form.
      {QString(kModelNameMaxBytes / 2 + 1, QChar(0xE9)), NameRule::TooLong},
  };
  for (const auto& c : cases) EXPECT_EQ(nameProblem(c.name), c.rule) << c.name.toStdString();
}

TEST(NameCheckTest, AnExemplarNameKeepsToOneByteCharacters) {
  const struct {
    QString name;
    NameRule rule;
  } cases[] = {
      {"ANP_Tower_3000", NameRule::None},
      {"a:b<c>|/", NameRule::None},
      {" ", NameRule::Empty},
      {"a,b", NameRule::ForbiddenCharacter},
      {"a*b", NameRule::ForbiddenCharacter},
      {QStringLiteral("a\u20ACb"), NameRule::NotOneByte},
      {QStringLiteral("caf\u00E9"), NameRule::None},
      {QString(kExemplarNameMax, QLatin1Char('n')), NameRule::None},
      {QString(kExemplarNameMax + 1, QLatin1Char('n')), NameRule::TooLong},
  };
  for (const auto& c : cases) EXPECT_EQ(exemplarNameProblem(c.name), c.rule) << c.name.toStdString();
  EXPECT_EQ(kExemplarNameMax + int(strlen("_Night_A")), kExemplarStringMax);
}

TEST(NameCheckTest, EveryBrokenRuleHasALineAndNoneHasNone) {
  EXPECT_TRUE(nameRuleText(NameRule::None).isEmpty());
  EXPECT_TRUE(idRuleText(IdRule::None).isEmpty());
  for (NameRule r : {NameRule::Empty, NameRule::ForbiddenCharacter, NameRule::NotOneByte, NameRule::TooLong})
    EXPECT_FALSE(nameRuleText(r).isEmpty());
  for (IdRule r : {IdRule::Length, IdRule::Zero}) EXPECT_FALSE(idRuleText(r).isEmpty());
  EXPECT_EQ(nameRuleText(NameRule::ForbiddenCharacter), QStringLiteral("The name holds a character it may not hold."));
}

TEST(NameCheckTest, AnIdIsCheckedAndStoredAsTyped) {
  const struct {
    QString text;
    IdKind kind;
    IdRule rule;
    QString stored;
  } cases[] = {
      {"0xabcdef12", IdKind::Group, IdRule::None, "ABCDEF12"},
      {"0Xabcdef12", IdKind::Group, IdRule::None, "ABCDEF12"},
      {"ABCDEF12", IdKind::Group, IdRule::None, "ABCDEF12"},
      {"12G45678", IdKind::Group, IdRule::None, "00000012"},
      {"ABCDEF123", IdKind::Group, IdRule::Length, ""},
      {"ABCDEF1", IdKind::Group, IdRule::Length, ""},
      {"1xABCDEF12", IdKind::Group, IdRule::Length, ""},
      {"00000000", IdKind::Group, IdRule::Zero, ""},
      {"3A5F1234", IdKind::Instance, IdRule::None, "3A5F0000"},
      {"00001234", IdKind::Instance, IdRule::Zero, ""},
      {"0x8000ffff", IdKind::Instance, IdRule::None, "80000000"},
  };
  for (const auto& c : cases) {
    const IdCheck check = checkId(c.text, c.kind);
    EXPECT_EQ(check.problem, c.rule) << c.text.toStdString();
    EXPECT_EQ(check.text, c.stored) << c.text.toStdString();
  }
}

TEST(NameCheckTest, AStoredIdIsExactlyWhatTheCheckStores) {
  const struct {
    QString text;
    IdKind kind;
    bool stored;
  } cases[] = {
      {"ABCDEF12", IdKind::Group, true},  {"abcdef12", IdKind::Group, false},
      {"0xABCDEF12", IdKind::Group, false}, {"12G45678", IdKind::Group, false},
      {"3A5F0000", IdKind::Instance, true}, {"3A5F1234", IdKind::Instance, false},
      {"00000000", IdKind::Group, false}, {"", IdKind::Group, false},
  };
  for (const auto& c : cases) EXPECT_EQ(isStoredId(c.text, c.kind), c.stored) << c.text.toStdString();
}

}  // namespace

}  // namespace roz
