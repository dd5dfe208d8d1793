#pragma once
// The fixture of the Anim.inf file tests: the small frame set of
// anim_inf_lines.h in a temporary folder, written and read back through the
// file functions.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "formats/anim_inf_lines.h"
#include "framesets/model/anim_inf_file.h"

namespace roz {

namespace animinffix {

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

  // The small set of anim_inf_lines.h in the folder, its pictures there
  // as empty files.
  void SmallSet(bool night) {
    set_ = SmallSetValue(night);
    set_.folder = dir_.path();
    trimSize_ = 124;
    for (const QString& name : PictureNames(set_)) Touch(name);
  }

  QTemporaryDir dir_;
  FrameSet set_;
  int32_t trimSize_ = 124;
};

}  // namespace animinffix

}  // namespace roz
