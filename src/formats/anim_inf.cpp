#include "formats/anim_inf.h"

#include <QList>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/name_check.h"
#include "formats/decimal_text.h"

namespace roz {

namespace {

// ---- Writing ---------------------------------------------------------------

class LineWriter {
 public:
  void text(const QString& text) { raw(text.toLocal8Bit()); }
  // A blank in the place of the sign of a non-negative value, one after.
  void number(int64_t value) { raw((value >= 0 ? QByteArray(" ") : QByteArray()) + QByteArray::number(value) + ' '); }
  void decimal(double value) { text(formatDecimal(generalDecimal(value))); }
  QByteArray bytes() const { return out_; }

 private:
  void raw(const QByteArray& line) {
    out_ += line;
    out_ += "\r\n";
  }
  // Up to 15 significant digits, never in exponent form (the reader takes
  // digits and one separator only).
  static QString generalDecimal(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    QString s = QString::number(value, 'g', 15);
    if (s.contains(QLatin1Char('e'))) s = QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
    return s;
  }
  QByteArray out_;
};

QString flagText(bool flag) { return flag ? QStringLiteral("-1") : QStringLiteral("0"); }

// ---- Reading ---------------------------------------------------------------

class LineReader {
 public:
  explicit LineReader(const QByteArray& bytes) {
    lines_ = bytes.split('\n');
    // A final line end closes the last line; it opens none.
    if (!lines_.isEmpty() && lines_.last().isEmpty()) lines_.removeLast();
    for (QByteArray& l : lines_)
      if (l.endsWith('\r')) l.chop(1);
  }

  qsizetype remaining() const { return lines_.size() - next_; }

  // The number (from 1) of the line read last, or of the line missing.
  int32_t lineNumber() const {
    return static_cast<int32_t>(std::min<qsizetype>(taken_, std::numeric_limits<int32_t>::max()));
  }
  // Whether the line read last was missing: the file ended before it.
  bool endedBefore() const { return taken_ > lines_.size(); }
  // The line read last as it stands (empty when it was missing).
  QByteArray lastLine() const { return endedBefore() || taken_ < 1 ? QByteArray() : lines_.at(taken_ - 1); }

  // The line as it stands.
  bool line(QString* out) {
    taken_ = next_ + 1;
    if (next_ >= lines_.size()) return false;
    *out = QString::fromLocal8Bit(lines_.at(next_++));
    return true;
  }
  // One value: blanks before it skipped, ending at a comma or the line end.
  bool value(QByteArray* out) {
    taken_ = next_ + 1;
    if (next_ >= lines_.size()) return false;
    QByteArray v = lines_.at(next_++);
    const qsizetype comma = v.indexOf(',');
    if (comma >= 0) v.truncate(comma);
    *out = trimmed(v);
    return true;
  }
  bool value(QString* out) {
    QByteArray v;
    if (!value(&v)) return false;
    *out = QString::fromLocal8Bit(v);
    return true;
  }
  // A 32-bit integer line; anything else fails.
  bool number(int32_t* out) {
    QByteArray v;
    if (!value(&v)) return false;
    qsizetype i = (v.startsWith('-') || v.startsWith('+')) ? 1 : 0;
    if (i >= v.size() || v.size() - i > 10) return false;
    for (qsizetype k = i; k < v.size(); ++k)
      if (v.at(k) < '0' || v.at(k) > '9') return false;
    const long long n = v.toLongLong();
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return false;
    *out = static_cast<int32_t>(n);
    return true;
  }
  // A decimal line: digits with at most one "." or "," separator, optionally
  // signed; read with Val_Decimal.
  bool decimal(double* out) {
    QByteArray v;
    if (!value(&v)) return false;
    qsizetype i = (v.startsWith('-') || v.startsWith('+')) ? 1 : 0;
    int digits = 0;
    int separators = 0;
    for (; i < v.size(); ++i) {
      const char c = v.at(i);
      if (c >= '0' && c <= '9')
        ++digits;
      else if (c == '.' || c == ',')
        ++separators;
      else
        return false;
    }
    if (digits == 0 || separators > 1) return false;
    *out = parseDecimal(QString::fromLatin1(v));
    return true;
  }
  bool skip(int count) {
    taken_ = std::min<qsizetype>(next_ + count, lines_.size() + 1);
    if (remaining() < count) return false;
    next_ += count;
    return true;
  }

 private:
  static QByteArray trimmed(const QByteArray& v) {
    qsizetype a = 0;
    qsizetype b = v.size();
    while (a < b && (v.at(a) == ' ' || v.at(a) == '\t')) ++a;
    while (b > a && (v.at(b - 1) == ' ' || v.at(b - 1) == '\t')) --b;
    return v.mid(a, b - a);
  }

  QList<QByteArray> lines_;
  qsizetype next_ = 0;
  qsizetype taken_ = 0;
};

bool flagValue(const QString& v) { return v == QLatin1String("-1") || v == QLatin1String("True"); }

// A name read from the file, checked to be a plain file name.
bool readName(LineReader& in, QString* name) { return in.line(name) && isPlainFileName(*name); }

AnimInfParse failed(AnimInfError error) {
  AnimInfParse out;
  out.error = error;
  return out;
}

// A line's text as a message quotes it: control characters shown as "?", a
// long line cut.
QString quotedLine(const QByteArray& line) {
  constexpr qsizetype kShown = 40;
  QString text = QString::fromLocal8Bit(line.left(kShown));
  for (QChar& c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char('?');
  return QLatin1Char('"') + text + (line.size() > kShown ? QStringLiteral("...\"") : QStringLiteral("\""));
}

// A failure at the line the reader took last, with what is wrong with it.
AnimInfParse failedAt(AnimInfError error, const LineReader& in, const QString& problem) {
  AnimInfParse out = failed(error);
  out.line = in.lineNumber();
  out.problem = problem;
  return out;
}

// The line the reader took last is missing, or is not what was expected
// ("a whole number", "a decimal number", "a file name").
AnimInfParse failedLine(AnimInfError error, const LineReader& in, const char* expected) {
  if (in.endedBefore()) return failedAt(error, in, QStringLiteral("the file ends before this line"));
  return failedAt(error, in, QStringLiteral("%1 is not %2").arg(quotedLine(in.lastLine()), QLatin1String(expected)));
}

// A number read whole that lies outside its range.
AnimInfParse failedRange(AnimInfError error, const LineReader& in, const char* what, int64_t value, int64_t low,
                         int64_t high) {
  return failedAt(
      error, in,
      QStringLiteral("the %1 %2 is not between %3 and %4").arg(QLatin1String(what)).arg(value).arg(low).arg(high));
}

constexpr char kNumber[] = "a whole number";
constexpr char kDecimal[] = "a decimal number";
constexpr char kFileName[] = "a file name";

}  // namespace

QString animInfHeadProblem(const QString& modelName, const QString& groupId, const QString& instanceId) {
  if (const NameProblem rule = storedNameProblem(modelName); rule != NameProblem::None)
    return QStringLiteral("model name: ") + storedNameProblemText(rule);
  // An ID not given yet (a set not made by an export) is empty.
  if (!groupId.isEmpty() && !isStoredId(groupId, IdKind::Group))
    return QStringLiteral("group ID \"%1\": not 8 upper-case hexadecimal digits other than 0").arg(groupId);
  if (!instanceId.isEmpty() && !isStoredId(instanceId, IdKind::Instance))
    return QStringLiteral("instance ID \"%1\": not 8 upper-case hexadecimal digits ending in 0000, other than 0")
        .arg(instanceId);
  return QString();
}

bool isPlainFileName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QByteArray formatAnimInf(const FrameSet& set, int32_t trimSize) {
  LineWriter out;
  const qsizetype count = std::clamp<qsizetype>(set.picCount, 0, set.pics.size());
  out.text(set.modelName);
  out.number(set.frameCount);
  out.number(count);
  out.text(flagText(set.nightPresent));
  out.text(flagText(set.trimmed));
  out.text(set.groupIdText);
  out.text(set.instanceIdText);
  out.decimal(set.modelSize.width);
  out.decimal(set.modelSize.height);
  out.decimal(set.modelSize.depth);
  out.number(trimSize);
  out.text(formatDecimal(QStringLiteral("1.2")));  // the format version
  for (int i = 0; i <= 13; ++i) out.text(QStringLiteral("Reserved%1").arg(i));

  for (qsizetype i = 0; i < count; ++i) {
    const PictureRecord& p = set.pics.at(i);
    out.number(p.frame < 0 ? set.frameCount : p.frame);
    out.number(p.zoom);
    out.number(p.view);
    out.number(p.pictureSize.height);
    out.number(p.pictureSize.width);
    out.number(p.targetCount);
    for (int32_t t = 0; t < p.targetCount; ++t) {
      const PixelBox b = p.targetBoxes.value(t);
      out.number(b.left);
      out.number(b.right);
      out.number(b.top);
      out.number(b.bottom);
      out.text(p.dayNames.value(t));
      out.text(p.alphaNames.value(t));
      if (set.nightPresent) out.text(p.nightNames.value(t));
    }
  }
  return out.bytes();
}

namespace {

// The whole file, with the pictures the records name collected into pictures
// as they are read.
AnimInfParse parseFile(const QByteArray& bytes, QVector<NamedPicture>& pictures) {
  LineReader in(bytes);
  AnimInf file;
  FrameSet& set = file.set;
  const AnimInfError head = AnimInfError::Head;
  const AnimInfError records = AnimInfError::Records;

  QString value;
  double dim = 0;
  int32_t picCount = 0;
  if (!readName(in, &set.modelName)) return failedLine(head, in, "a model name");
  if (!in.number(&set.frameCount)) return failedLine(head, in, kNumber);
  if (set.frameCount < 0 || set.frameCount > kMaxAnimFrameCount)
    return failedRange(head, in, "frame count", set.frameCount, 0, kMaxAnimFrameCount);
  if (!in.number(&picCount)) return failedLine(head, in, kNumber);
  if (picCount < 0) return failedRange(head, in, "record count", picCount, 0, std::numeric_limits<int32_t>::max());
  const int32_t picCountLine = in.lineNumber();
  if (!in.value(&value)) return failedLine(head, in, "a flag");
  set.nightPresent = flagValue(value);
  if (!in.value(&value)) return failedLine(head, in, "a flag");
  set.trimmed = flagValue(value);
  if (!in.value(&set.groupIdText)) return failedLine(head, in, "an ID");
  if (!in.value(&set.instanceIdText)) return failedLine(head, in, "an ID");
  // A head that breaks the rules would give the next package a name or IDs
  // no user could have typed.
  if (QString problem = animInfHeadProblem(set.modelName, set.groupIdText, set.instanceIdText); !problem.isEmpty()) {
    AnimInfParse out = failed(AnimInfError::HeadRules);
    out.problem = problem;
    return out;
  }
  if (!in.decimal(&dim)) return failedLine(head, in, kDecimal);
  set.modelSize.width = dim;
  if (!in.decimal(&dim)) return failedLine(head, in, kDecimal);
  set.modelSize.height = dim;
  if (!in.decimal(&dim)) return failedLine(head, in, kDecimal);
  set.modelSize.depth = dim;
  if (!in.number(&file.trimSize)) return failedLine(head, in, kNumber);
  // The version and reserved lines: only their number matters.
  if (!in.skip(kAnimInfHeadLines - 11)) return failedAt(head, in, QStringLiteral("the file ends before this line"));

  // Every record takes at least 6 lines and one target block; a count the
  // remaining lines cannot hold is refused before anything is allocated.
  const int64_t minRecordLines = 6 + (set.nightPresent ? 7 : 6);
  if (picCount * minRecordLines > in.remaining()) {
    AnimInfParse out = failed(records);
    out.line = picCountLine;
    out.problem = QStringLiteral("%1 picture records need more lines than the file holds").arg(picCount);
    return out;
  }
  set.picCount = picCount;

  set.pics = QVector<PictureRecord>(static_cast<qsizetype>(picCount) + 1);
  for (int32_t i = 0; i < picCount; ++i) {
    PictureRecord& p = set.pics[i];
    int32_t targets = 0;
    if (!in.number(&p.frame) || !in.number(&p.zoom) || !in.number(&p.view) || !in.number(&p.pictureSize.height) ||
        !in.number(&p.pictureSize.width) || !in.number(&targets))
      return failedLine(records, in, kNumber);
    if (targets < 1 || targets > kMaxAnimTargetCount)
      return failedRange(records, in, "target count", targets, 1, kMaxAnimTargetCount);
    p.targetCount = targets;
    p.targetBoxes.resize(targets + 1);
    p.dayNames.resize(targets + 1);
    p.alphaNames.resize(targets + 1);
    p.nightNames.resize(targets + 1);
    for (int32_t t = 0; t < targets; ++t) {
      PixelBox& b = p.targetBoxes[t];
      if (!in.number(&b.left) || !in.number(&b.right) || !in.number(&b.top) || !in.number(&b.bottom))
        return failedLine(records, in, kNumber);
      if (!readName(in, &p.dayNames[t])) return failedLine(records, in, kFileName);
      const int32_t dayLine = in.lineNumber();
      if (!readName(in, &p.alphaNames[t])) return failedLine(records, in, kFileName);
      pictures.append({p.dayNames.at(t), dayLine});
      pictures.append({p.alphaNames.at(t), in.lineNumber()});
      if (set.nightPresent) {
        if (!readName(in, &p.nightNames[t])) return failedLine(records, in, kFileName);
        pictures.append({p.nightNames.at(t), in.lineNumber()});
      }
    }
  }
  AnimInfParse out;
  out.value = std::move(file);
  return out;
}

}  // namespace

AnimInfParse parseAnimInf(const QByteArray& bytes) {
  QVector<NamedPicture> pictures;
  // Every picture named on success; on a failure those named before it.
  AnimInfParse out = parseFile(bytes, pictures);
  out.pictures = std::move(pictures);
  return out;
}

std::optional<AnimInfHead> parseAnimInfHead(const QByteArray& bytes) {
  LineReader in(bytes);
  AnimInfHead head;
  if (!readName(in, &head.modelName)) return std::nullopt;
  QString group;
  QString instance;
  if (in.skip(4) && in.value(&group) && in.value(&instance)) {
    head.idsRead = true;
    head.groupId = group;
    head.instanceId = instance;
  }
  return head;
}

int32_t trimSizeAfterReading(const AnimInf& file, int32_t current) {
  if (!file.set.trimmed) return 248;
  if (file.trimSize == 124 || file.trimSize == 248) return file.trimSize;
  return current;
}

}  // namespace roz
