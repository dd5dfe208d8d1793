/*
 * Applies the name and ID rules declared beside it. Each name checker tests characters in a fixed
 * order and returns the first rule broken, so a name breaking several reports only the earliest.
 * IDs go through checkId; normalisedId and isStoredId reuse it, the latter also demanding the text
 * already be in stored form.
 */
#include "core/name_check.h"

namespace roz {

namespace {

constexpr int kIdDigits = 8;

bool isPathCharacter(QChar c) { return QStringLiteral("\\/:*?<>|\"").contains(c); }

bool isControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }

// Printable and written as one byte in Anim.inf and the exemplar's string.
bool isOneBytePrintable(QChar c) {
  const char16_t u = c.unicode();
  // Excludes DEL, 0x80-0x9F and everything above 0xFF; the blank counts as printable.
  return (u >= 0x20 && u <= 0x7E) || (u >= 0xA0 && u <= 0xFF);
}

bool isDotsOnly(const QString& trimmed) { return trimmed == QLatin1String(".") || trimmed == QLatin1String(".."); }

}  // namespace

NameProblem nameProblem(const QString& name) {
  if (name.trimmed().isEmpty()) return NameProblem::Blank;
  for (const QChar c : name) {
    // The comma is refused here with the path characters; controls are reported before NotOneByte,
    // which would also catch them.
    if (isPathCharacter(c) || c == u',') return NameProblem::ForbiddenCharacter;
    if (isControl(c)) return NameProblem::ControlCharacter;
    if (!isOneBytePrintable(c)) return NameProblem::NotOneByte;
  }
  const QString trimmed = name.trimmed();
  if (isDotsOnly(trimmed)) return NameProblem::DotsOnly;
  // Counted on the trimmed name, so blanks at both ends never count against kNameMax.
  if (trimmed.size() > kNameMax) return NameProblem::TooLong;
  // Case-insensitive here: "Set.roz_old2" is refused though splitProgramFolderName matches
  // case-sensitively by default.
  if (hasProgramFolderSuffix(trimmed, Qt::CaseInsensitive)) return NameProblem::ProgramSuffix;
  return NameProblem::None;
}

std::optional<ProgramFolderName> splitProgramFolderName(const QString& name, Qt::CaseSensitivity cs) {
  static constexpr struct {
    const char* suffix;
    ProgramFolder kind;
  } kSuffixes[] = {
      {kIncomingSuffix, ProgramFolder::Incoming},
      {kCopySuffix, ProgramFolder::Copy},
      {kAsideSuffix, ProgramFolder::SetAside},
      {kDeleteSuffix, ProgramFolder::BeingDeleted},
  };
  // Trailing digits are stripped first: "A.ROZ_NEW12" gives set name "A", kind Incoming. The stem
  // must be longer than the suffix, so a bare ".ROZ_NEW" is no program folder.
  qsizetype end = name.size();
  while (end > 0 && name.at(end - 1) >= u'0' && name.at(end - 1) <= u'9') --end;
  const QStringView stem = QStringView(name).left(end);
  for (const auto& s : kSuffixes) {
    const QLatin1String suffix(s.suffix);
    if (stem.size() > suffix.size() && stem.endsWith(suffix, cs))
      return ProgramFolderName{stem.left(stem.size() - suffix.size()).toString(), s.kind};
  }
  return std::nullopt;
}

QString nameProblemText(NameProblem problem) {
  switch (problem) {
    case NameProblem::None:
      return QString();
    case NameProblem::Blank:
      return QStringLiteral("The name is empty.");
    case NameProblem::ForbiddenCharacter:
      return QStringLiteral("The name may not hold any of \\ / : * ? < > | , \"");
    case NameProblem::ControlCharacter:
      return QStringLiteral("The name may not hold control characters.");
    case NameProblem::DotsOnly:
      return QStringLiteral("The name may not be \".\" or \"..\".");
    case NameProblem::NotOneByte:
      return QStringLiteral("The name may hold only printable Latin-1 characters.");
    case NameProblem::TooLong:
      return QStringLiteral("The name may hold at most %1 characters.").arg(kNameMax);
    case NameProblem::ProgramSuffix:
      return QStringLiteral(
          "The name may not end in .ROZ_OLD, .ROZ_COPY, .ROZ_NEW or .ROZ_DEL: "
          "the program names its own working folders so.");
  }
  return QString();
}

// Looser than nameProblem: commas and characters above 0xFF pass, no suffix is checked, and length
// is the untrimmed name's UTF-8 bytes, "é" counting two.
NameProblem storedNameProblem(const QString& name) {
  if (name.trimmed().isEmpty()) return NameProblem::Blank;
  for (const QChar c : name) {
    if (isPathCharacter(c)) return NameProblem::ForbiddenCharacter;
    if (isControl(c)) return NameProblem::ControlCharacter;
  }
  if (isDotsOnly(name.trimmed())) return NameProblem::DotsOnly;
  if (name.toUtf8().size() > kModelNameMaxBytes) return NameProblem::TooLong;
  return NameProblem::None;
}

// Only two texts differ: the comma is missing from the list, and the length gives no count.
QString storedNameProblemText(NameProblem problem) {
  switch (problem) {
    case NameProblem::ForbiddenCharacter:
      return QStringLiteral("The name may not hold any of \\ / : * ? < > | \"");
    case NameProblem::TooLong:
      return QStringLiteral("The name is too long.");
    default:
      return nameProblemText(problem);
  }
}

// The one-byte test runs first, so a control character reports NotOneByte; blanks count toward the
// length.
NameProblem exemplarNameProblem(const QString& name) {
  if (name.trimmed().isEmpty()) return NameProblem::Blank;
  for (const QChar c : name) {
    if (!isOneBytePrintable(c)) return NameProblem::NotOneByte;
    if (QStringLiteral("*?,\\\"").contains(c)) return NameProblem::ForbiddenCharacter;
  }
  if (name.size() > kExemplarNameMax) return NameProblem::TooLong;
  return NameProblem::None;
}

QString exemplarNameProblemText(NameProblem problem) {
  switch (problem) {
    case NameProblem::None:
      return QString();
    case NameProblem::Blank:
      return QStringLiteral("The name is empty.");
    // ForbiddenCharacter shares one generic line with the three rules exemplarNameProblem never
    // returns.
    case NameProblem::ForbiddenCharacter:
    case NameProblem::ControlCharacter:
    case NameProblem::DotsOnly:
    case NameProblem::ProgramSuffix:
      return QStringLiteral("The name holds a character it may not hold.");
    case NameProblem::NotOneByte:
      return QStringLiteral("The name holds a character the exemplar cannot hold.");
    case NameProblem::TooLong:
      return QStringLiteral("The name is too long.");
  }
  return QString();
}

IdCheck checkId(const QString& text, IdKind kind) {
  QString digits = text;
  // The prefix is dropped only at exactly 10 characters, so "0x1234" fails Length.
  if (digits.size() == kIdDigits + 2 && digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    digits.remove(0, 2);
  if (digits.size() != kIdDigits) return {IdRule::Length, QString()};
  // Forced before reading: "1234ABCD" stores as "12340000", and "0000FFFF" becomes 0 and fails
  // Zero.
  if (kind == IdKind::Instance) digits.replace(4, 4, QStringLiteral("0000"));
  uint32_t value = 0;
  for (const QChar c : digits) {
    const int d = QStringLiteral("0123456789ABCDEF").indexOf(c.toUpper());
    // Reading stops at the first non-hex character: "12G45678" reads 0x12 and stores "00000012";
    // "G1234567" reads 0 and fails Zero.
    if (d < 0) break;
    value = (value << 4) | static_cast<uint32_t>(d);
  }
  if (value == 0) return {IdRule::Zero, QString()};
  return {IdRule::None, QStringLiteral("%1").arg(value, kIdDigits, 16, QLatin1Char('0')).toUpper()};
}

std::optional<QString> normalisedId(const QString& typed, IdKind kind) {
  const IdCheck check = checkId(typed, kind);
  if (check.problem != IdRule::None) return std::nullopt;
  return check.text;
}

bool isStoredId(const QString& text, IdKind kind) {
  const IdCheck check = checkId(text, kind);
  // Refuses lower case, a 0x prefix, stray characters and an instance ID with nonzero low digits,
  // since the stored text then differs.
  return check.problem == IdRule::None && check.text == text;
}

// Unlike checkId, lower-case digits are refused and nothing is normalised.
bool isIdText(const QString& text) {
  if (text.size() != kIdDigits) return false;
  bool nonZero = false;
  for (const QChar c : text) {
    const bool digit = c >= u'0' && c <= u'9';
    if (!digit && !(c >= u'A' && c <= u'F')) return false;
    nonZero = nonZero || c != u'0';
  }
  return nonZero;
}

QString idRuleText(IdRule rule) {
  switch (rule) {
    case IdRule::None:
      return QString();
    case IdRule::Length:
      return QStringLiteral("An ID has 8 hexadecimal digits.");
    case IdRule::Zero:
      return QStringLiteral("An ID may not be 0.");
  }
  return QString();
}

}  // namespace roz
