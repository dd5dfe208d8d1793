/*
 * Tests the rules for names and for ids the user types. nameProblem trims the name, then returns
 * the first rule it breaks: blank, forbidden or control character, dots only, a character outside
 * one byte, too long, or one of the program's own folder suffixes. storedNameProblem and
 * exemplarNameProblem apply the rules for model names read back from Anim.inf and for exemplar
 * names. The id checks strip a "0x" prefix, read eight hex digits, write them upper case, and
 * clear the low four digits of an Instance id. Each rule has a text function giving an empty line
 * for None.
 */
#include "core/name_check.h"

#include <gtest/gtest.h>

#include <cstring>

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
      {"a\x7F"
       "b",
       NameProblem::ControlCharacter},
      {"a\nb", NameProblem::ControlCharacter},
      {"Caf\xC3\xA9", NameProblem::None},  // Latin-1 e acute
      {"a\xC2\x85"
       "b",
       NameProblem::NotOneByte},  // a C1 control
      {"\xE2\x82\xAC"
       "uro",
       NameProblem::NotOneByte},                  // the euro sign
      {"\xE5\xA1\x94", NameProblem::NotOneByte},  // a CJK character
      // The program's own working-folder suffixes, in any letter case.
      {"Keep.ROZ_COPY", NameProblem::ProgramSuffix},
      {"Beta.ROZ_OLD", NameProblem::ProgramSuffix},
      {"Beta.ROZ_OLD7 ", NameProblem::ProgramSuffix},
      {"Beta.roz_old", NameProblem::ProgramSuffix},
      {"Beta.ROZ_NEW12", NameProblem::ProgramSuffix},
      {"Beta.ROZ_DEL", NameProblem::ProgramSuffix},
      {"Beta.ROZ_OLDER", NameProblem::None},
      {"Beta.ROZ_OLD.x", NameProblem::None},
      {"ROZ_OLD", NameProblem::None},
      {"Beta_ROZ_OLD", NameProblem::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // isValidName agrees with nameProblem, and only None has no text.
    EXPECT_EQ(nameProblem(QString::fromUtf8(c.name)), c.problem);
    EXPECT_EQ(isValidName(QString::fromUtf8(c.name)), c.problem == NameProblem::None);
    EXPECT_EQ(nameProblemText(c.problem).isEmpty(), c.problem == NameProblem::None);
  }
}

TEST(NameCheck, ProgramFolderSuffixesAreRecognisedInTheirOwnCaseOnly) {
  EXPECT_TRUE(hasProgramFolderSuffix(QStringLiteral("Beta.ROZ_OLD")));
  EXPECT_TRUE(hasProgramFolderSuffix(QStringLiteral("Beta.ROZ_OLD3")));
  EXPECT_TRUE(hasProgramFolderSuffix(QStringLiteral("Keep_Copy(1).ROZ_COPY")));
  // Without Qt::CaseInsensitive the suffix must be upper case, although nameProblem, as above,
  // refuses the name in any case.
  EXPECT_FALSE(hasProgramFolderSuffix(QStringLiteral("Beta.roz_old")));
  EXPECT_TRUE(hasProgramFolderSuffix(QStringLiteral("Beta.roz_old"), Qt::CaseInsensitive));
  EXPECT_FALSE(hasProgramFolderSuffix(QStringLiteral(".ROZ_OLD")));  // a suffix needs a name before it
  EXPECT_FALSE(hasProgramFolderSuffix(QStringLiteral("Beta")));
  EXPECT_EQ(nameProblemText(NameProblem::ProgramSuffix),
            QStringLiteral("The name may not end in .ROZ_OLD, .ROZ_COPY, .ROZ_NEW or .ROZ_DEL: "
                           "the program names its own working folders so."));
}

TEST(NameCheck, NamesLongerThanTheLimitAreRefused) {
  const QString longest(kNameMax, QLatin1Char('x'));
  EXPECT_EQ(nameProblem(longest), NameProblem::None);
  // The length is counted after trimming, so the spaces around the longest allowed name do not
  // count.
  EXPECT_EQ(nameProblem(QStringLiteral("  ") + longest + QStringLiteral("  ")), NameProblem::None);
  EXPECT_EQ(nameProblem(longest + QLatin1Char('x')), NameProblem::TooLong);
  EXPECT_FALSE(nameProblemText(NameProblem::TooLong).isEmpty());
}

TEST(NameCheck, IdTextsAsTheSetKeepsThem) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"ABCDEF12", true},   {"56780000", true},  {"abcdef12", false}, {"0xABCDEF", false}, {"ABCDEF1", false},
      {"ABCDEF123", false}, {"00000000", false}, {"ABCDEFG1", false}, {"", false},         {"ABCD EF1", false},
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
      {"00000000", IdKind::Group, nullptr},    // the value 0
      {"zz345678", IdKind::Group, nullptr},    // reads as 0
      {"1x34567890", IdKind::Group, nullptr},  // 10 characters without the prefix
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

// A name read back from Anim.inf: the path characters and control characters
// are refused, a comma is kept, the length counts the file system's bytes.
TEST(NameCheckTest, AStoredModelNameBreaksTheFirstRuleItFails) {
  const struct {
    QString name;
    NameProblem rule;
  } cases[] = {
      {"Tower", NameProblem::None},
      {" Old Mill, North ", NameProblem::None},
      {"Old Mill North", NameProblem::None},
      {"", NameProblem::Blank},
      {"   ", NameProblem::Blank},
      {"a:b", NameProblem::ForbiddenCharacter},
      {"a/b", NameProblem::ForbiddenCharacter},
      {"a\\b", NameProblem::ForbiddenCharacter},
      {"a*b", NameProblem::ForbiddenCharacter},
      {"a?b", NameProblem::ForbiddenCharacter},
      {"a<b", NameProblem::ForbiddenCharacter},
      {"a>b", NameProblem::ForbiddenCharacter},
      {"a|b", NameProblem::ForbiddenCharacter},
      {"a\"b", NameProblem::ForbiddenCharacter},
      {"a\tb", NameProblem::ControlCharacter},
      {"a\rb", NameProblem::ControlCharacter},
      {"..", NameProblem::DotsOnly},
      {QString(kModelNameMaxBytes, QLatin1Char('n')), NameProblem::None},
      {QString(kModelNameMaxBytes + 1, QLatin1Char('n')), NameProblem::TooLong},
      // Two bytes per character in the file system's form.
      {QString(kModelNameMaxBytes / 2 + 1, QChar(0xE9)), NameProblem::TooLong},
  };
  for (const auto& c : cases) EXPECT_EQ(storedNameProblem(c.name), c.rule) << c.name.toStdString();
}

TEST(NameCheckTest, AnExemplarNameKeepsToOneByteCharacters) {
  const struct {
    QString name;
    NameProblem rule;
  } cases[] = {
      {"ANP_Tower_3000", NameProblem::None},
      {"a:b<c>|/", NameProblem::None},
      {" ", NameProblem::Blank},
      {"a,b", NameProblem::ForbiddenCharacter},
      {"a*b", NameProblem::ForbiddenCharacter},
      {QStringLiteral("a\u20ACb"), NameProblem::NotOneByte},
      {QStringLiteral("caf\u00E9"), NameProblem::None},
      {QString(kExemplarNameMax, QLatin1Char('n')), NameProblem::None},
      {QString(kExemplarNameMax + 1, QLatin1Char('n')), NameProblem::TooLong},
  };
  for (const auto& c : cases) EXPECT_EQ(exemplarNameProblem(c.name), c.rule) << c.name.toStdString();
  // A name of the longest allowed length plus the 8-character "_Night_A" fills the exemplar string
  // limit exactly.
  EXPECT_EQ(kExemplarNameMax + int(strlen("_Night_A")), kExemplarStringMax);
}

TEST(NameCheckTest, EveryBrokenRuleHasALineAndNoneHasNone) {
  // All three text functions follow the same rule: empty for None, a line for each other rule.
  for (auto text : {nameProblemText, storedNameProblemText, exemplarNameProblemText}) {
    EXPECT_TRUE(text(NameProblem::None).isEmpty());
    for (NameProblem r :
         {NameProblem::Blank, NameProblem::ForbiddenCharacter, NameProblem::ControlCharacter, NameProblem::DotsOnly,
          NameProblem::NotOneByte, NameProblem::TooLong, NameProblem::ProgramSuffix})
      EXPECT_FALSE(text(r).isEmpty());
  }
  EXPECT_TRUE(idRuleText(IdRule::None).isEmpty());
  for (IdRule r : {IdRule::Length, IdRule::Zero}) EXPECT_FALSE(idRuleText(r).isEmpty());
  // The ForbiddenCharacter line differs between the two functions: the exemplar line names no
  // characters, the stored-name line lists them.
  EXPECT_EQ(exemplarNameProblemText(NameProblem::ForbiddenCharacter),
            QStringLiteral("The name holds a character it may not hold."));
  EXPECT_EQ(storedNameProblemText(NameProblem::ForbiddenCharacter),
            QStringLiteral("The name may not hold any of \\ / : * ? < > | \""));
}

// checkId returns the rule that was broken and, only when None, the stored text; a refused id
// gives empty text.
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

// isStoredId accepts only what checkId would store: upper case, no prefix, eight digits, non-zero,
// with the low four digits zero for an Instance id.
TEST(NameCheckTest, AStoredIdIsExactlyWhatTheCheckStores) {
  const struct {
    QString text;
    IdKind kind;
    bool stored;
  } cases[] = {
      {"ABCDEF12", IdKind::Group, true},  {"abcdef12", IdKind::Group, false},   {"0xABCDEF12", IdKind::Group, false},
      {"12G45678", IdKind::Group, false}, {"3A5F0000", IdKind::Instance, true}, {"3A5F1234", IdKind::Instance, false},
      {"00000000", IdKind::Group, false}, {"", IdKind::Group, false},
  };
  for (const auto& c : cases) EXPECT_EQ(isStoredId(c.text, c.kind), c.stored) << c.text.toStdString();
}

}  // namespace
}  // namespace roz
