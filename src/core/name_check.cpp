#include "core/name_check.h"

namespace roz {

namespace {

bool isForbidden(QChar c) {
  switch (c.unicode()) {
    case u'\\': case u'/': case u':': case u'*': case u'?': case u'<': case u'>': case u'|':
    case u',': case u'"':
      return true;
    default:
      return false;
  }
}

}  // namespace

NameProblem nameProblem(const QString& name) {
  if (name.trimmed().isEmpty()) return NameProblem::Blank;
  for (const QChar c : name) {
    if (isForbidden(c)) return NameProblem::ForbiddenCharacter;
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return NameProblem::ControlCharacter;
    if ((c.unicode() > 0x7F && c.unicode() < 0xA0) || c.unicode() > 0xFF) return NameProblem::NotOneByte;
  }
  const QString trimmed = name.trimmed();
  if (trimmed == QLatin1String(".") || trimmed == QLatin1String("..")) return NameProblem::DotsOnly;
  if (trimmed.size() > kNameMax) return NameProblem::TooLong;
  return NameProblem::None;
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
  }
  return QString();
}

std::optional<QString> normalisedId(const QString& typed, IdKind kind) {
  if (typed.size() != 8 && typed.size() != 10) return std::nullopt;
  QString digits = typed;
  if (digits.left(2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0) digits = digits.mid(2);
  if (digits.size() != 8) return std::nullopt;
  if (kind == IdKind::Instance) digits = digits.left(4) + QStringLiteral("0000");
  uint32_t value = 0;
  for (const QChar c : digits) {
    const int d = QStringLiteral("0123456789ABCDEF").indexOf(c.toUpper());
    if (d < 0) break;
    value = value * 16 + uint32_t(d);
  }
  if (value == 0) return std::nullopt;
  return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

bool isIdText(const QString& text) {
  if (text.size() != 8) return false;
  bool nonZero = false;
  for (const QChar c : text) {
    const bool digit = c >= u'0' && c <= u'9';
    if (!digit && !(c >= u'A' && c <= u'F')) return false;
    nonZero = nonZero || c != u'0';
  }
  return nonZero;
}

}  // namespace roz
