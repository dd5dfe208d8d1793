/*
 * Chooses and fills the file names of a new set in its staging folder so that one name never holds
 * two contents. held_ maps each upper-cased name to its content. writePicture and copyFile both go
 * through place, which takes a name from nameFor and skips writing when that name already holds
 * the same content. Otherwise place writes, links or copies the file, and records the name with
 * hold only once the file is placed.
 */
#include "framesets/folders/staged_folder.h"

#include <QDir>

#include "formats/anim_inf.h"
#include "formats/bmp.h"
#include "framesets/folders/staging_files.h"
#include "framesets/model/anim_model.h"

namespace roz {

namespace {

// Derived names try these target numbers before giving up.
constexpr int kMaxDerivedTargets = 100;

}  // namespace

StagedFolder::Use StagedFolder::use(const QString& name, const StagedContent& content) const {
  const auto it = held_.constFind(name.toUpper());
  if (it == held_.constEnd()) return Use::Free;
  // The defaulted == compares source, picture and link together, so a copy and a link of one
  // source count as different content.
  return *it == content ? Use::Same : Use::Taken;
}

QString StagedFolder::nameFor(const QString& preferred, const StagedContent& content, int32_t frame, int32_t zoom,
                              int32_t view, FrameKind kind, bool* alreadyHeld) const {
  *alreadyHeld = false;
  if (isPlainFileName(preferred)) {
    const Use u = use(preferred, content);
    if (u != Use::Taken) {
      *alreadyHeld = u == Use::Same;
      return preferred;
    }
  }
  for (int t = 0; t < kMaxDerivedTargets; ++t) {
    const QString name =
        frameFileName(modelName_, frame, zoom, view, kind, QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0')));
    // Only the target number changes between tries, so an empty name would stay empty; the search
    // stops at once.
    if (name.isEmpty()) return QString();
    const Use u = use(name, content);
    if (u == Use::Taken) continue;
    *alreadyHeld = u == Use::Same;
    return name;
  }
  return QString();
}

QString StagedFolder::place(const StagedFrameFile& file, const StagedContent& content, const QSize& expected,
                            QString* why, const QByteArray& encoded) {
  bool held = false;
  const QString name = nameFor(file.preferredName, content, file.frame, file.zoom, file.view, file.kind, &held);
  if (name.isEmpty()) {
    if (why)
      *why = QStringLiteral("no file name for frame %1 of zoom %2 view %3")
                 .arg(file.frame)
                 .arg(file.zoom + 1)
                 .arg(viewName(file.view));
    return QString();
  }
  // The name already holds this same content, so there is nothing to write.
  if (held) return name;
  const QString path = QDir(folder_).filePath(name);
  const bool placed = content.source.isEmpty()
                          ? writeStagedFile(path, encoded.isEmpty() ? encodeBmp24(content.picture) : encoded, why)
                      : content.link ? linkStagedFile(content.source, path, why, expected)
                                     : copyStagedFile(content.source, path, why, expected);
  if (!placed) return QString();
  // The name is recorded only after success, so a failed write leaves it free.
  hold(name, content);
  return name;
}

QString StagedFolder::writePicture(const StagedFrameFile& file, const QImage& picture, QString* why,
                                   const QByteArray& encoded) {
  // An empty source marks content held in memory.
  return place(file, StagedContent{QString(), picture, false}, QSize(), why, encoded);
}

QString StagedFolder::copyFile(const StagedFrameFile& file, const QString& source, bool link, const QSize& expected,
                               QString* why) {
  return place(file, StagedContent{source, QImage(), link}, expected, why);
}

}  // namespace roz
