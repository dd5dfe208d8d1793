/*
 * Writes one fake BAT export set to disk. The spec is checked first, then the model package is
 * written, then every render as an RLE TGA, then the marker file. Every file goes through
 * writeWhole, so each one appears under its final name only when complete. The first failed write
 * stops the run and leaves its reason in *error. fakeRenderName builds names with fixed-width
 * fields, because the program reads them by character position.
 */
#include "fakebat/fake_export.h"

#include <QDir>
#include <QSaveFile>

#include "fakebat/fake_model_package.h"
#include "fakebat/fake_render.h"
#include "fakebat/tga_writer.h"

namespace roz {

namespace {

void setError(QString* error, const QString& text) {
  if (error) *error = text;
}

// QSaveFile writes to a temporary file and commit() renames it onto path. A short write or a
// failed commit therefore leaves any earlier file at path as it was.
bool writeWhole(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    setError(error, QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return false;
  }
  return true;
}

}  // namespace

ModelSize fakeExportModelSize(const FakeExportSpec& spec) {
  const FakeGrid grid = fakeTargetGrid(spec.targets);
  // seed % 7 gives 0 to 6, so base runs from 10 to 19 in steps of 1.5. Width grows with the grid's
  // columns and depth with its rows. Example: seed 1 and 4 targets give a 2x2 grid, so the size is
  // 23 x 8.625 x 23.
  const double base = 10.0 + (spec.seed % 7) * 1.5;
  return {base * grid.cols, base * 0.75, base * grid.rows};
}

bool checkFakeExportSpec(const FakeExportSpec& spec, QString* error) {
  if (spec.modelName.isEmpty()) {
    setError(error, QStringLiteral("The model name is empty."));
    return false;
  }
  for (QChar c : spec.modelName) {
    // "-" ends the model name inside the package's file name; the rest would
    // not make a file name.
    if (c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('\\') ||
        c.category() == QChar::Other_Control || QStringLiteral(":*?\"<>|").contains(c)) {
      // Only the first forbidden character is reported.
      setError(error, QStringLiteral("The model name \"%1\" holds \"%2\", which a model name may not hold.")
                          .arg(spec.modelName, c));
      return false;
    }
  }
  if (spec.frameCount < 1 || spec.frameCount > kFakeMaxFrames) {
    setError(error,
             QStringLiteral("The frame count %1 is not between 1 and %2.").arg(spec.frameCount).arg(kFakeMaxFrames));
    return false;
  }
  if (spec.targets < 1 || spec.targets > kFakeMaxTargets) {
    setError(error,
             QStringLiteral("The target count %1 is not between 1 and %2.").arg(spec.targets).arg(kFakeMaxTargets));
    return false;
  }
  return true;
}

QString fakeRenderName(int32_t target, int32_t frame, bool night, int32_t zoom, int32_t view) {
  // "CGF___" has the same six characters as a padded frame number. This keeps the later fields at
  // the same offsets. Example: (0, 3, false, 4, 1) gives "Render00_000003_Day__Z5S.TGA". "Day__"
  // is padded to the length of "Night".
  const QString frameText =
      frame < 0 ? QStringLiteral("CGF___") : QStringLiteral("%1").arg(frame, 6, 10, QLatin1Char('0'));
  return QStringLiteral("Render%1_%2_%3_Z%4%5.TGA")
      .arg(target, 2, 10, QLatin1Char('0'))
      .arg(frameText, night ? QStringLiteral("Night") : QStringLiteral("Day__"))
      .arg(zoom + 1)
      .arg(QStringLiteral("ESWN").at(view & 3));
}

bool writeFakeExport(const FakeExportSpec& spec, const QString& tempFolder, QString* error, QStringList* written) {
  if (!checkFakeExportSpec(spec, error)) return false;
  if (!QDir().mkpath(tempFolder)) {
    setError(error, QStringLiteral("Cannot create the folder \"%1\".").arg(QDir::toNativeSeparators(tempFolder)));
    return false;
  }
  const QDir dir(tempFolder);
  QStringList names;
  const auto put = [&](const QString& name, const QByteArray& bytes) {
    if (!writeWhole(dir.filePath(name), bytes, error)) return false;
    names << name;
    return true;
  };

  const QString modelFile = fakeModelFileName(spec.modelName, spec.groupId);
  // The package comes first, and its size follows from the spec.
  if (!put(modelFile, fakeModelPackage(spec.modelName, spec.groupId, fakeExportModelSize(spec)))) return false;

  // Frames 0 to the last, then the centre-marker set.
  for (int32_t f = 0; f <= spec.frameCount; ++f) {
    // The loop makes frameCount + 1 passes. The extra last pass uses frame -1, the centre-marker
    // set.
    const int32_t frame = f < spec.frameCount ? f : -1;
    for (int32_t zoom = 0; zoom < 5; ++zoom) {
      for (int32_t view = 0; view < 4; ++view) {
        for (int night = 0; night < (spec.night ? 2 : 1); ++night) {
          const FakePicture picture = fakeRenderPicture(spec, frame, zoom, view, night != 0);
          // Only zoom index 4 splits into targets. Example: the default spec gives (8+1) x 5 x 4 x
          // 2 = 360 renders, plus the package and the marker.
          for (int32_t t = 0; t < fakeZoomTargets(spec, zoom); ++t) {
            const FakePicture target = fakeRenderTarget(spec, picture, zoom, t);
            // The rows are flipped to bottom-up order before encoding.
            const QByteArray tga = encodeTgaRle(target.width, target.height, fakePictureBottomUp(target), true);
            if (!put(fakeRenderName(t, frame, night != 0, zoom, view), tga)) return false;
          }
        }
      }
    }
  }

  // The marker is only reached when every earlier write succeeded, so its presence means the set
  // is whole.
  if (!put(QLatin1String(kFakeMarkerName), QByteArrayLiteral("Exported by the stand-in BAT (sc4roz-fakebat).\r\n")))
    return false;
  // *written is set only on success.
  if (written) *written = names;
  return true;
}

}  // namespace roz
