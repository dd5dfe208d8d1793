#pragma once
// The fixture of the Anim.inf tests: a small frame set in a temporary
// folder, written and read back through the file functions.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include "model_test_print.h"
#include "box_fixture.h"
#include "framesets/anim_inf_file.h"

namespace roz {

namespace animinffix {

inline QByteArray Lines(const QStringList& lines) {
  QByteArray out;
  for (const QString& l : lines) out += l.toLocal8Bit() + "\r\n";
  return out;
}

using boxfix::Edges;

// The box as the reader completes it.
inline Box Completed(int left, int top, int right, int bottom) { return boxfix::Whole(left, top, right, bottom); }

class AnimInfTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    set_.folder = dir_.path();
  }

  // The set and trimming size a window holds, saved and loaded as it does.
  void reset() {
    set_ = FrameSet();
    trimSize_ = 124;
  }
  bool save() const { return writeAnimInf(set_, trimSize_, set_.folder); }
  bool load() {
    AnimInfParse read = readAnimInf(set_.folder);
    if (!read.ok()) return false;
    trimSize_ = trimSizeAfterReading(read.value, trimSize_);
    set_ = std::move(read.value.set);
    return true;
  }

  QString Path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
  void Touch(const QString& name) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  void WriteInf(const QByteArray& bytes) {
    QFile f(Path(QStringLiteral("Anim.inf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray ReadInf() const {
    QFile f(Path(QStringLiteral("Anim.inf")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // A small set as the intake leaves it: one frame and the extra entry (frame
  // -1) of zoom index 0, view index 0, one target each.
  void SmallSet(bool night) {
    set_.modelName = QStringLiteral("Fountain");
    set_.frameCount = 1;
    set_.picCount = 2;
    set_.nightPresent = night;
    set_.trimmed = false;
    set_.groupIdText = QStringLiteral("AB12CD34");
    set_.instanceIdText = QStringLiteral("56780000");
    set_.modelSize = ModelSize{12, 3.25, 7.5};
    trimSize_ = 124;
    set_.pics.resize(3);  // spare entries past PicCount are not written
    const char* frames[] = {"000000", "CGF___"};
    for (int i = 0; i < 2; ++i) {
      PictureRecord& p = set_.pics[i];
      p.frame = i == 0 ? 0 : -1;
      p.pictureBox.height = 256;
      p.pictureBox.width = 256;
      p.targetCount = 1;
      p.targetBoxes = {i == 0 ? Edges(10, 20, 200, 250) : Edges(-1, -1, -1, -1)};
      const QString stem = QStringLiteral("Fountain_%1_Z1S_").arg(QLatin1String(frames[i]));
      p.dayNames = {stem + QStringLiteral("DT00.BMP")};
      p.alphaNames = {stem + QStringLiteral("DA00.BMP")};
      p.nightNames = {night ? stem + QStringLiteral("NT00.BMP") : QString()};
      p.nightAlphaNames = {stem + QStringLiteral("NA00.NAL")};
      Touch(p.dayNames[0]);
      Touch(p.alphaNames[0]);
      if (night) Touch(p.nightNames[0]);
    }
  }

  static QStringList HeadLines(const QString& night, const QString& trimmed, const QString& picCount,
                               const QString& trimSize) {
    QStringList l = {QStringLiteral("Fountain"), QStringLiteral(" 1 "), picCount,
                     night, trimmed, QStringLiteral("AB12CD34"), QStringLiteral("56780000"),
                     QStringLiteral("12.0"), QStringLiteral("3.25"), QStringLiteral("7.5"),
                     trimSize, QStringLiteral("1.2")};
    for (int i = 0; i <= 13; ++i) l << QStringLiteral("Reserved%1").arg(i);
    return l;
  }

  // The exact lines of SmallSet.
  static QStringList SmallSetLines(bool night) {
    QStringList l = HeadLines(night ? QStringLiteral("-1") : QStringLiteral("0"), QStringLiteral("0"),
                              QStringLiteral(" 2 "), QStringLiteral(" 124 "));
    l << QStringLiteral(" 0 ") << QStringLiteral(" 0 ") << QStringLiteral(" 0 ")
      << QStringLiteral(" 256 ") << QStringLiteral(" 256 ") << QStringLiteral(" 1 ")
      << QStringLiteral(" 10 ") << QStringLiteral(" 200 ") << QStringLiteral(" 20 ")
      << QStringLiteral(" 250 ") << QStringLiteral("Fountain_000000_Z1S_DT00.BMP")
      << QStringLiteral("Fountain_000000_Z1S_DA00.BMP");
    if (night) l << QStringLiteral("Fountain_000000_Z1S_NT00.BMP");
    l << QStringLiteral(" 1 ") << QStringLiteral(" 0 ") << QStringLiteral(" 0 ")
      << QStringLiteral(" 256 ") << QStringLiteral(" 256 ") << QStringLiteral(" 1 ")
      << QStringLiteral("-1 ") << QStringLiteral("-1 ") << QStringLiteral("-1 ")
      << QStringLiteral("-1 ") << QStringLiteral("Fountain_CGF____Z1S_DT00.BMP")
      << QStringLiteral("Fountain_CGF____Z1S_DA00.BMP");
    if (night) l << QStringLiteral("Fountain_CGF____Z1S_NT00.BMP");
    return l;
  }

  QTemporaryDir dir_;
  FrameSet set_;
  int32_t trimSize_ = 124;
};

}  // namespace animinffix

}  // namespace roz
