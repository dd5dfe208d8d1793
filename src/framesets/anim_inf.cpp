/*
 * Reads and writes the Anim.inf text file in a frame set folder, moving its values between the
 * file and App.set and App.MaxTrimSize. LineWriter builds CRLF-ended lines in the local 8-bit
 * encoding; LineReader splits the bytes into lines and parses one value per line.
 * Write_AnimInfText writes 26 head lines and then, for each picture, a record of six lines plus
 * one block per target; Read_AnimInf reads the same layout back, checking counts, ranges and
 * names. Reading stores each value in the program-wide state as it goes, so a failure leaves
 * earlier values already changed.
 */
#include "framesets/anim_inf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/app_state.h"
#include "core/utils.h"

namespace roz {

namespace {

const QString kAnimInfName = QStringLiteral("Anim.inf");

// ---- Writing ---------------------------------------------------------------

class LineWriter {
 public:
  void text(const QString& text) { Raw(text.toLocal8Bit()); }
  // A blank in the place of the sign of a non-negative value, one after.
  void Number(int64_t value) {
    // For example, 5 is written as " 5 " and -5 as "-5 "; the reader trims those blanks again.
    Raw((value >= 0 ? QByteArray(" ") : QByteArray()) + QByteArray::number(value) + ' ');
  }
  void Decimal(double value) { text(Fmt_Decimal(GeneralDecimal(value))); }
  QByteArray Bytes() const { return out_; }

 private:
  void Raw(const QByteArray& line) {
    out_ += line;
    out_ += "\r\n";
  }
  // Up to 15 significant digits, never in exponent form (the reader takes
  // digits and one separator only).
  static QString GeneralDecimal(double value) {
    // Non-finite values are written as 0, because the reader accepts only digits, a sign and one
    // separator.
    if (!std::isfinite(value)) return QStringLiteral("0");
    QString s = QString::number(value, 'g', 15);
    // For example, 1e20 in 'g' form reads "1e+20" and is replaced here by "100000000000000000000".
    if (s.contains(QLatin1Char('e'))) s = QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
    return s;
  }
  QByteArray out_;
};

// Flags are written as -1 or 0; FlagValue reads "-1" or "True" as set and any other text as clear.
QString FlagText(bool flag) { return flag ? QStringLiteral("-1") : QStringLiteral("0"); }

// ---- Reading ---------------------------------------------------------------

class LineReader {
 public:
  explicit LineReader(const QByteArray& bytes) {
    // Splitting on \n and then chopping a trailing \r reads files with either LF or CRLF line
    // ends.
    lines_ = bytes.split('\n');
    // A final line end closes the last line; it opens none.
    if (!lines_.isEmpty() && lines_.last().isEmpty()) lines_.removeLast();
    for (QByteArray& l : lines_)
      if (l.endsWith('\r')) l.chop(1);
  }

  qsizetype Remaining() const { return lines_.size() - next_; }

  // The line as it stands.
  bool Line(QString* out) {
    if (next_ >= lines_.size()) return false;
    *out = QString::fromLocal8Bit(lines_.at(next_++));
    return true;
  }
  // One value: blanks before it skipped, ending at a comma or the line end.
  bool Value(QByteArray* out) {
    if (next_ >= lines_.size()) return false;
    QByteArray v = lines_.at(next_++);
    // Anything after the first comma on the line is dropped before trimming.
    const qsizetype comma = v.indexOf(',');
    if (comma >= 0) v.truncate(comma);
    *out = Trimmed(v);
    return true;
  }
  bool Value(QString* out) {
    QByteArray v;
    if (!Value(&v)) return false;
    *out = QString::fromLocal8Bit(v);
    return true;
  }
  // A 32-bit integer line; anything else fails.
  bool Number(int32_t* out) {
    QByteArray v;
    if (!Value(&v)) return false;
    qsizetype i = (v.startsWith('-') || v.startsWith('+')) ? 1 : 0;
    // At most 10 digits after the sign keeps toLongLong within range; the check below then refuses
    // values such as 9999999999 that do not fit in 32 bits.
    if (i >= v.size() || v.size() - i > 10) return false;
    for (qsizetype k = i; k < v.size(); ++k)
      if (v.at(k) < '0' || v.at(k) > '9') return false;
    const long long n = v.toLongLong();
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
      return false;
    *out = static_cast<int32_t>(n);
    return true;
  }
  // A decimal line: digits with at most one "." or "," separator, optionally
  // signed; read with Val_Decimal.
  bool Decimal(double* out) {
    QByteArray v;
    if (!Value(&v)) return false;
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
    // "-1,5" and "12" pass this check, while "1.2.3", "." and "+" fail.
    if (digits == 0 || separators > 1) return false;
    *out = Val_Decimal(QString::fromLatin1(v));
    return true;
  }
  bool Skip(int count) {
    // On failure the position does not move.
    if (Remaining() < count) return false;
    next_ += count;
    return true;
  }

 private:
  static QByteArray Trimmed(const QByteArray& v) {
    qsizetype a = 0;
    qsizetype b = v.size();
    while (a < b && (v.at(a) == ' ' || v.at(a) == '\t')) ++a;
    while (b > a && (v.at(b - 1) == ' ' || v.at(b - 1) == '\t')) --b;
    return v.mid(a, b - a);
  }

  QList<QByteArray> lines_;
  qsizetype next_ = 0;
};

bool FlagValue(const QString& v) { return v == QLatin1String("-1") || v == QLatin1String("True"); }

bool ReadFile(const QString& folder, QByteArray* bytes) {
  if (folder.isEmpty()) return false;
  QFile f(QDir(folder).filePath(kAnimInfName));
  if (!f.open(QIODevice::ReadOnly)) return false;
  *bytes = f.readAll();
  // A read error after a successful open counts as a failure, even if some bytes were read.
  return f.error() == QFileDevice::NoError;
}

// A name read from the file, checked to be a plain file name.
bool ReadName(LineReader& in, QString* name) { return in.Line(name) && Is_PlainFileName(*name); }

}  // namespace

// A name that passes cannot contain a path separator or NUL and cannot be "." or "..", so it names
// only an entry directly inside the folder.
bool Is_PlainFileName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         !name.contains(QChar(0));
}

QByteArray Write_AnimInfText() {
  LineWriter out;
  // The count is clamped to the size of pics, so a picCount of 10 with 4 records writes 4 records,
  // and a negative count writes none.
  const qsizetype count = std::clamp<qsizetype>(App.set.picCount, 0, App.set.pics.size());
  out.text(App.set.modelName);
  out.Number(App.set.frameCount);
  out.Number(count);
  out.text(FlagText(App.set.nightPresent));
  out.text(FlagText(App.set.trimmed));
  out.text(App.set.groupIdText);
  out.text(App.set.instanceIdText);
  out.Decimal(App.set.modelSize.width);
  out.Decimal(App.set.modelSize.height);
  out.Decimal(App.set.modelSize.depth);
  out.Number(App.MaxTrimSize);
  out.text(Fmt_Decimal(QStringLiteral("1.2")));  // the format version
  // Reserved0 to Reserved13 are fourteen lines, which with the twelve before them make the 26-line
  // head.
  for (int i = 0; i <= 13; ++i) out.text(QStringLiteral("Reserved%1").arg(i));

  for (qsizetype i = 0; i < count; ++i) {
    PictureRecord& p = App.set.pics[i];
    // A negative frame is replaced in App.set.pics itself, not only in the written text.
    if (p.frame < 0) p.frame = App.set.frameCount;
    out.Number(p.frame);
    out.Number(p.zoom);
    out.Number(p.view);
    out.Number(p.pictureBox.height);
    out.Number(p.pictureBox.width);
    out.Number(p.targetCount);
    for (int32_t t = 0; t < p.targetCount; ++t) {
      // value() gives a default Box and empty names when a list is shorter than targetCount, so
      // the loop never reads past the lists.
      const Box b = p.targetBoxes.value(t);
      out.Number(b.left);
      out.Number(b.right);
      out.Number(b.top);
      out.Number(b.bottom);
      out.text(p.dayNames.value(t));
      out.text(p.alphaNames.value(t));
      // The night name is written only when night pictures are present, matching the reader's 6 or
      // 7 lines per target.
      if (App.set.nightPresent) out.text(p.nightNames.value(t));
    }
  }
  return out.Bytes();
}

bool Save_AnimInf() {
  if (App.set.folder.isEmpty()) return false;
  const QByteArray bytes = Write_AnimInfText();
  QSaveFile f(QDir(App.set.folder).filePath(kAnimInfName));
  if (!f.open(QIODevice::WriteOnly)) return false;
  if (f.write(bytes) != bytes.size()) {
    f.cancelWriting();
    return false;
  }
  return f.commit();
}

int32_t Load_AnimInf() {
  if (App.set.folder.isEmpty()) return kAnimInfFail;
  // A missing folder or file returns kAnimInfFail before any state is touched.
  if (!QFileInfo(QDir(App.set.folder), kAnimInfName).isFile()) return kAnimInfFail;
  return Read_AnimInf();
}

int32_t Read_AnimInf() {
  QByteArray bytes;
  if (!ReadFile(App.set.folder, &bytes)) return kAnimInfFail;
  LineReader in(bytes);

  // Head: each value goes into the program-wide state as soon as it is read
  // and found sound.
  QString name;
  if (!ReadName(in, &name)) return kAnimInfFail;
  App.set.modelName = name;
  int32_t frameCount = 0;
  if (!in.Number(&frameCount) || frameCount < 0 || frameCount > kMaxAnimFrameCount)
    return kAnimInfFail;
  App.set.frameCount = frameCount;
  int32_t picCount = 0;
  if (!in.Number(&picCount) || picCount < 0) return kAnimInfFail;
  QString value;
  if (!in.Value(&value)) return kAnimInfFail;
  App.set.nightPresent = FlagValue(value);
  if (!in.Value(&value)) return kAnimInfFail;
  const bool trimmed = FlagValue(value);
  App.set.trimmed = trimmed;
  if (!in.Value(&value)) return kAnimInfFail;
  App.set.groupIdText = value;
  if (!in.Value(&value)) return kAnimInfFail;
  App.set.instanceIdText = value;
  double dim = 0;
  if (!in.Decimal(&dim)) return kAnimInfFail;
  App.set.modelSize.width = dim;
  if (!in.Decimal(&dim)) return kAnimInfFail;
  App.set.modelSize.height = dim;
  if (!in.Decimal(&dim)) return kAnimInfFail;
  App.set.modelSize.depth = dim;
  int32_t trimSize = 0;
  if (!in.Number(&trimSize)) return kAnimInfFail;
  // An untrimmed set always gets 248; a trimmed set keeps the current value unless the file gives
  // 124 or 248.
  if (!trimmed)
    App.MaxTrimSize = 248;
  else if (trimSize == 124 || trimSize == 248)
    App.MaxTrimSize = trimSize;
  // Eleven head lines have been read by this point.
  if (!in.Skip(kAnimInfHeadLines - 11)) return kAnimInfFail;  // version and reserved lines

  // Every record takes at least 6 lines and one target block; a count the
  // remaining lines cannot hold is refused before anything is allocated.
  const int64_t minRecordLines = 6 + (App.set.nightPresent ? 7 : 6);
  // For example, 1000 pictures with night names need at least 13,000 remaining lines. The product
  // is computed in 64 bits, so it cannot overflow.
  if (picCount * minRecordLines > in.Remaining()) return kAnimInfFail;
  App.set.picCount = picCount;

  // The pictures the records may name: the folder's files, exact names.
  const QStringList files = QDir(App.set.folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
  // Lookups are by exact string, whatever the file system's case rules; hidden and system files
  // count as present.
  const QSet<QString> present(files.cbegin(), files.cend());

  // The list gets one element more than picCount, just as each target list below gets targets + 1.
  App.set.pics = QVector<PictureRecord>(static_cast<qsizetype>(picCount) + 1);
  for (int32_t i = 0; i < picCount; ++i) {
    PictureRecord& p = App.set.pics[i];
    int32_t targets = 0;
    if (!in.Number(&p.frame) || !in.Number(&p.zoom) || !in.Number(&p.view) ||
        !in.Number(&p.pictureBox.height) || !in.Number(&p.pictureBox.width) || !in.Number(&targets))
      return kAnimInfFail;
    if (targets < 1 || targets > kMaxAnimTargetCount) return kAnimInfFail;
    p.targetCount = targets;
    p.targetBoxes.resize(targets + 1);
    p.dayNames.resize(targets + 1);
    p.alphaNames.resize(targets + 1);
    p.nightNames.resize(targets + 1);
    for (int32_t t = 0; t < targets; ++t) {
      Box& b = p.targetBoxes[t];
      if (!in.Number(&b.left) || !in.Number(&b.right) || !in.Number(&b.top) ||
          !in.Number(&b.bottom))
        return kAnimInfFail;
      b.y = b.top;
      b.x = b.left;
      // Width and height come from inclusive bounds, so top 10 and bottom 19 give a height of 10.
      // The difference is taken in 64 bits and clamped, so extreme bounds saturate instead of
      // overflowing.
      b.height = static_cast<int32_t>(std::clamp<int64_t>(
          int64_t{b.bottom} - b.top + 1, std::numeric_limits<int32_t>::min(),
          std::numeric_limits<int32_t>::max()));
      b.width = static_cast<int32_t>(std::clamp<int64_t>(
          int64_t{b.right} - b.left + 1, std::numeric_limits<int32_t>::min(),
          std::numeric_limits<int32_t>::max()));
      // Names are read as whole lines rather than with Value, so they keep any commas and blanks;
      // each must be a plain file name present in the folder.
      if (!ReadName(in, &p.dayNames[t]) || !ReadName(in, &p.alphaNames[t])) return kAnimInfFail;
      if (!present.contains(p.dayNames.at(t)) || !present.contains(p.alphaNames.at(t)))
        return kAnimInfFail;
      if (App.set.nightPresent) {
        if (!ReadName(in, &p.nightNames[t]) || !present.contains(p.nightNames.at(t)))
          return kAnimInfFail;
      }
    }
  }
  return kAnimInfOk;
}

// Skips the frame count, picture count and two flag lines to reach the group and instance ids. The
// model name still goes into App.set, and on failure head may be partly filled.
int32_t Read_AnimInf_Head(const QString& folder, AnimInfHead& head) {
  QByteArray bytes;
  if (!ReadFile(folder, &bytes)) return kAnimInfFail;
  LineReader in(bytes);
  QString name;
  if (!ReadName(in, &name)) return kAnimInfFail;
  App.set.modelName = name;
  if (!in.Skip(4)) return kAnimInfFail;
  QString value;
  if (!in.Value(&value)) return kAnimInfFail;
  head.groupId = value;
  if (!in.Value(&value)) return kAnimInfFail;
  head.instanceId = value;
  return kAnimInfOk;
}

}  // namespace roz
