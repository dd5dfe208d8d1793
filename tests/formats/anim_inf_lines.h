#pragma once
// The small frame set the Anim.inf tests write and read, and the exact lines
// of its file: a value and bytes, no folder.
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include "core/frame_set.h"
#include "framesets/box_fixture.h"
#include "framesets/model_test_print.h"

namespace roz {

namespace animinffix {

inline QByteArray Lines(const QStringList& lines) {
  QByteArray out;
  for (const QString& l : lines) out += l.toLocal8Bit() + "\r\n";
  return out;
}

using boxfix::Edges;

// The box as the reader completes it.
inline PixelBox Completed(int left, int top, int right, int bottom) { return boxfix::Edges(left, top, right, bottom); }

// A small set as the intake leaves it: one frame and the extra entry (frame
// -1) of zoom index 0, view index 0, one target each.
inline FrameSet SmallSetValue(bool night) {
  FrameSet set;
  set.modelName = QStringLiteral("Fountain");
  set.frameCount = 1;
  set.picCount = 2;
  set.nightPresent = night;
  set.trimmed = false;
  set.groupIdText = QStringLiteral("AB12CD34");
  set.instanceIdText = QStringLiteral("56780000");
  set.modelSize = ModelSize{12, 3.25, 7.5};
  set.pics.resize(3);  // spare entries past PicCount are not written
  const char* frames[] = {"000000", "CGF___"};
  for (int i = 0; i < 2; ++i) {
    PictureRecord& p = set.pics[i];
    p.frame = i == 0 ? 0 : -1;
    p.pictureSize.height = 256;
    p.pictureSize.width = 256;
    p.targetCount = 1;
    p.targetBoxes = {i == 0 ? Edges(10, 20, 200, 250) : Edges(-1, -1, -1, -1)};
    const QString stem = QStringLiteral("Fountain_%1_Z1S_").arg(QLatin1String(frames[i]));
    p.dayNames = {stem + QStringLiteral("DT00.BMP")};
    p.alphaNames = {stem + QStringLiteral("DA00.BMP")};
    p.nightNames = {night ? stem + QStringLiteral("NT00.BMP") : QString()};
    p.nightAlphaNames = {stem + QStringLiteral("NA00.NAL")};
  }
  return set;
}

// The pictures a folder holds for set: every day, alpha and night name of
// its records (the night alpha names are never read). The file tests make
// them as empty files.
inline QSet<QString> PictureNames(const FrameSet& set) {
  QSet<QString> names;
  for (qsizetype i = 0; i < set.pics.size() && i < set.picCount; ++i)
    for (const QStringList* list : {&set.pics[i].dayNames, &set.pics[i].alphaNames, &set.pics[i].nightNames})
      for (const QString& name : *list)
        if (!name.isEmpty()) names.insert(name);
  return names;
}

inline QStringList HeadLines(const QString& night, const QString& trimmed, const QString& picCount,
                             const QString& trimSize) {
  QStringList l = {QStringLiteral("Fountain"),
                   QStringLiteral(" 1 "),
                   picCount,
                   night,
                   trimmed,
                   QStringLiteral("AB12CD34"),
                   QStringLiteral("56780000"),
                   QStringLiteral("12.0"),
                   QStringLiteral("3.25"),
                   QStringLiteral("7.5"),
                   trimSize,
                   QStringLiteral("1.2")};
  for (int i = 0; i <= 13; ++i) l << QStringLiteral("Reserved%1").arg(i);
  return l;
}

// The exact lines of SmallSetValue.
inline QStringList SmallSetLines(bool night) {
  QStringList l = HeadLines(night ? QStringLiteral("-1") : QStringLiteral("0"), QStringLiteral("0"),
                            QStringLiteral(" 2 "), QStringLiteral(" 124 "));
  l << QStringLiteral(" 0 ") << QStringLiteral(" 0 ") << QStringLiteral(" 0 ") << QStringLiteral(" 256 ")
    << QStringLiteral(" 256 ") << QStringLiteral(" 1 ") << QStringLiteral(" 10 ") << QStringLiteral(" 200 ")
    << QStringLiteral(" 20 ") << QStringLiteral(" 250 ") << QStringLiteral("Fountain_000000_Z1S_DT00.BMP")
    << QStringLiteral("Fountain_000000_Z1S_DA00.BMP");
  if (night) l << QStringLiteral("Fountain_000000_Z1S_NT00.BMP");
  l << QStringLiteral(" 1 ") << QStringLiteral(" 0 ") << QStringLiteral(" 0 ") << QStringLiteral(" 256 ")
    << QStringLiteral(" 256 ") << QStringLiteral(" 1 ") << QStringLiteral("-1 ") << QStringLiteral("-1 ")
    << QStringLiteral("-1 ") << QStringLiteral("-1 ") << QStringLiteral("Fountain_CGF____Z1S_DT00.BMP")
    << QStringLiteral("Fountain_CGF____Z1S_DA00.BMP");
  if (night) l << QStringLiteral("Fountain_CGF____Z1S_NT00.BMP");
  return l;
}

}  // namespace animinffix

}  // namespace roz
