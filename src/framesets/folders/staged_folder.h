#pragma once
// The staging folder a new frame set is built in, and the file names of its
// pictures: every name holds one content (a picture, or a file copied as it
// is), so that no picture of the new set is ever written over another. A
// frame whose own name already holds something else gets a name of its own
// from its new frame number.
#include <QHash>
#include <QImage>
#include <QString>
#include <cstdint>

#include "core/model_types.h"
#include "formats/frame_file_name.h"

namespace roz {

// What a file of the new set holds: a picture written from memory, or the
// file at source unchanged (copied, or linked when it is a file of the
// folder being replaced).
struct StagedContent {
  QString source;
  QImage picture;
  bool link = false;
  bool operator==(const StagedContent&) const = default;
};

// Where a picture of a frame goes: the name it would like (its record's) and
// the frame, zoom index, view and kind a derived name is made from.
struct StagedFrameFile {
  QString preferredName;
  int32_t frame = 0;
  int32_t zoom = 0;
  int32_t view = 0;
  FrameKind kind = FrameKind::DT;
};

// The record's file names of one kind.
inline const QVector<QString>& namesOfKind(const PictureRecord& record, FrameKind kind) {
  switch (kind) {
    case FrameKind::DT:
      return record.dayNames;
    case FrameKind::DA:
      return record.alphaNames;
    case FrameKind::NT:
      return record.nightNames;
    case FrameKind::NA:
      break;
  }
  return record.nightAlphaNames;
}
inline QVector<QString>& namesOfKind(PictureRecord& record, FrameKind kind) {
  return const_cast<QVector<QString>&>(namesOfKind(static_cast<const PictureRecord&>(record), kind));
}

class StagedFolder {
 public:
  StagedFolder(QString folder, QString modelName) : folder_(std::move(folder)), modelName_(std::move(modelName)) {}

  // Writes picture as a 24-bit BMP (encoded: those bytes, when given) under
  // the name nameFor gives (nothing is written when that name holds it
  // already). The name, or empty with why when there is none or the file
  // could not be written.
  QString writePicture(const StagedFrameFile& file, const QImage& picture, QString* why,
                       const QByteArray& encoded = QByteArray());
  // Copies the file at source unchanged in the same way, when it is a BMP
  // picture of the expected size; with link, a file of the folder being
  // replaced, it is linked where it can be.
  QString copyFile(const StagedFrameFile& file, const QString& source, bool link, const QSize& expected, QString* why);

  // The name content goes under for frame, zoom index, view and kind:
  // preferred when it is a plain file name that is free or already holds
  // this very content, else the frame file name of the frame with the first
  // target number ("00" to "99") whose name is free or holds it. Empty when
  // there is none. alreadyHeld says whether the name holds the content
  // already (then nothing needs writing).
  QString nameFor(const QString& preferred, const StagedContent& content, int32_t frame, int32_t zoom, int32_t view,
                  FrameKind kind, bool* alreadyHeld) const;

  // name now holds content (file names compare without letter case).
  void hold(const QString& name, const StagedContent& content) { held_.insert(name.toUpper(), content); }

 private:
  enum class Use { Free, Same, Taken };
  Use use(const QString& name, const StagedContent& content) const;

  QString place(const StagedFrameFile& file, const StagedContent& content, const QSize& expected, QString* why,
                const QByteArray& encoded = QByteArray());

  QString folder_;
  QString modelName_;
  QHash<QString, StagedContent> held_;
};

}  // namespace roz
