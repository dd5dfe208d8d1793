/*
 * Turns texture planes into FSH file bytes. makeFshBytes lays out an FSH record sized for the
 * planes, has one DXT3 batch compress each colour and alpha pair straight into its entry's data,
 * then encodes the record. fshOfDxt3Planes fills the same layout with planes already compressed.
 */
#include "package/fsh.h"

#include "package/dxt3.h"

namespace roz {

// One compressed plane must fill one entry's data exactly, or the build stops here.
static_assert(kDxt3PlaneBytes == kFshEntryDataBytes, "one DXT3 plane fills one FSH entry");

bool makeFshBytes(const QVector<FshPlane>& planes, uint32_t dxtFlags, QByteArray* out, QString* error) {
  if (planes.size() > kFshMaxPlanes) {
    if (error) {
      *error = QStringLiteral("A texture file holds at most 256 planes, not %1.").arg(planes.size());
    }
    return false;
  }
  FshFile fsh;
  if (!layOutFsh(&fsh, static_cast<int32_t>(planes.size()), error)) return false;
  QVector<Dxt3Job> jobs;
  jobs.reserve(planes.size());
  for (qsizetype i = 0; i < planes.size(); ++i) {
    // Jobs point into fsh.entries, so fsh must outlive the batch below.
    jobs.push_back({&planes[i].colour, &planes[i].alpha, &fsh.entries[i].Data});
  }
  if (!compressDxt3Batch(jobs, dxtFlags, error)) return false;
  return encodeFsh(fsh, out, error);
}

bool fshOfDxt3Planes(const QVector<QByteArray>& dxt3Planes, QByteArray* out, QString* error) {
  FshFile fsh;
  if (!layOutFsh(&fsh, static_cast<int32_t>(dxt3Planes.size()), error)) return false;
  for (qsizetype i = 0; i < dxt3Planes.size(); ++i) {
    if (dxt3Planes[i].size() != kDxt3PlaneBytes) {
      if (error)
        *error = QStringLiteral("Texture entry %1 holds %2 bytes, not 65536.").arg(i).arg(dxt3Planes[i].size());
      return false;
    }
    fsh.entries[i].Data = dxt3Planes[i];
  }
  return encodeFsh(fsh, out, error);
}

}  // namespace roz
