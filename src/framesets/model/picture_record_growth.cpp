/*
 * Grows a picture record's per-target lists in steps of ten targets and counts renders into them,
 * so the lists are resized only at counts 0, 10, 20 and so on.
 */
#include "framesets/model/picture_record_growth.h"

namespace roz {

void growPictureRecord(PictureRecord& rec, int32_t count) {
  if (count < 0 || count % 10 != 0) return;
  // Example: count 10 gives size 23, room up to index 22.
  const qsizetype size = static_cast<qsizetype>(count) + 13;  // indices 0 to count + 12
  auto grow = [size](auto& list) {
    if (list.size() < size) list.resize(size);
  };
  grow(rec.targetBoxes);
  grow(rec.dayNames);
  grow(rec.alphaNames);
  grow(rec.nightNames);
  grow(rec.nightAlphaNames);
}

void countRender(PictureRecord& counted, PictureRecord& record, const QString& renderName, bool night) {
  int32_t& count = night ? counted.nightTargetCount : counted.targetCount;
  growPictureRecord(counted, count);
  growPictureRecord(record, count);
  QVector<QString>& names = night ? counted.nightNames : counted.dayNames;
  // Covers a count that growPictureRecord skipped, such as 7 on empty lists, so the write at count
  // stays in range.
  if (names.size() <= count) names.resize(count + 1);
  names[count] = renderName;
  ++count;
}

}  // namespace roz
