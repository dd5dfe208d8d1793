#include "core/name_check.h"

namespace roz {

namespace {

enum class Comma { Forbidden, Kept };

bool isModelNameForbidden(QChar c, Comma comma) {
  if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
  if (c == QLatin1Char(',')) return comma == Comma::Forbidden;
  return QStringLiteral("\\/:*?<>|\"").contains(c);
}

NameRule modelNameProblem(const QString& name, Comma comma) {
  if (name.trimmed().isEmpty()) return NameRule::Empty;
  for (const QChar c : name) {
    if (isModelNameForbidden(c, comma)) return NameRule::ForbiddenCharacter;
  }
  if (name.toUtf8().size() > kModelNameMaxBytes) return NameRule::TooLong;
  return NameRule::None;
}

bool isExemplarNameForbidden(QChar c) { return QStringLiteral("*?,\\\"").contains(c); }

// Printable and written as one byte in the exemplar's string.
bool isOneBytePrintable(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x20 && u <= 0x7E) || (u >= 0xA0 && u <= 0xFF);
}

constexpr int kIdDigits = 8;

}  // namespace

NameRule nameProblem(const QString& name) { return modelNameProblem(name, Comma::Forbidden); }

NameRule storedNameProblem(const QString& name) { return modelNameProblem(name, Comma::Kept); }

NameRule exemplarNameProblem(const QString& name) {
  if (name.trimmed().isEmpty()) return NameRule::Empty;
  for (const QChar c : name) {
    if (!isOneBytePrintable(c)) return NameRule::NotOneByte;
    if (isExemplarNameForbidden(c)) return NameRule::ForbiddenCharacter;
  }
  if (name.size() > kExemplarNameMax) return NameRule::TooLong;
  return NameRule::None;
}

QString nameRuleText(NameRule rule) {
  switch (rule) {
    case NameRule::None:
      return QString();
    case NameRule::Empty:
      return QStringLiteral("The name is empty.");
    case NameRule::ForbiddenCharacter:
      return QStringLiteral("The name holds a character it may not hold.");
    case NameRule::NotOneByte:
      return QStringLiteral("The name holds a character the exemplar cannot hold.");
    case NameRule::TooLong:
      return QStringLiteral("The name is too long.");
  }
  return QString();
}

IdCheck checkId(const QString& text, IdKind kind) {
  QString digits = text;
  if (digits.size() == kIdDigits + 2 && digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    digits.remove(0, 2);
  if (digits.size() != kIdDigits) return {IdRule::Length, QString()};
  if (kind == IdKind::Instance) digits.replace(4, 4, QStringLiteral("0000"));
  uint32_t value = 0;
  for (const QChar c : digits) {
    const int d = QStringLiteral("0123456789ABCDEF").indexOf(c.toUpper());
    if (d < 0) break;
    value = (value << 4) | static_cast<uint32_t>(d);
  }
  if (value == 0) return {IdRule::Zero, QString()};
  return {IdRule::None, QStringLiteral("%1").arg(value, kIdDigits, 16, QLatin1Char('0')).toUpper()};
}

bool isStoredId(const QString& text, IdKind kind) {
  const IdCheck check = checkId(text, kind);
  return check.problem == IdRule::None && check.text == text;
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
