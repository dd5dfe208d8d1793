#pragma once
// Make DAT: the loaded, trimmed frame set becomes the animated prop package in
// the Plugins folder. Three stages run in order, each only while no stop has
// been requested: the plane stage (slots and texture planes), the texture
// stage (DXT3 FSH textures) and the DAT stage (exemplars, animation records
// and the package). A build is one object holding everything it makes, from
// the planes to the package's entries, which stay in memory until the
// package is written. It reaches the window only through its job context;
// the heavy pure work (painting the planes, DXT3, QFS) runs on the build's
// one pool of workers while the calling thread shows what is done and keeps
// yielding.
#include <QString>
#include <QVector>
#include <cstdint>
#include <future>
#include <map>
#include <memory>

#include "core/frame_set.h"
#include "core/job_context.h"
#include "package/dbpf_writer.h"
#include "package/exm_options.h"
#include "package/plane_packing.h"
#include "package/prop_slots.h"
#include "preview/canvas.h"

namespace roz {

class BuildWorkers;
class Dxt3Pipeline;
class PlanePainter;

// Where a build works and how large its pieces may be.
struct PackageSettings {
  QString tempFolder;     // the BAT's temp folder: emptied at the start and the end
  QString pluginsFolder;  // where the package goes
  int32_t maxTrimSize = 124;
  int32_t propMaxSize = 124;
  unsigned threads = 0;  // the build's workers (planes, DXT3, QFS); 0: one per core
};

enum class BuildStatus {
  NotStarted,  // the options were not made for this model; nothing was done
  Built,       // the package is in the Plugins folder
  Canceled,    // ABORT or the plane limit; no package written or changed
  Failed,      // a stage failed (error says why); no package written or changed
};

struct BuildResult {
  BuildStatus status = BuildStatus::NotStarted;
  QString error;
};

// Outcome of one stage.
enum class StageResult {
  Done,
  Stopped,  // a stop was requested
  Failed,   // error says why
};

class PackageBuild {
 public:
  PackageBuild(const FrameSet& set, const ExmOptions& options, const PackageSettings& settings, JobContext& context);
  ~PackageBuild();
  PackageBuild(const PackageBuild&) = delete;
  PackageBuild& operator=(const PackageBuild&) = delete;

  // The whole build: NotStarted, touching nothing, when the options were not
  // made for the set's model name and IDs. Else the three stages, the temp
  // folder emptied, the normal pointer back, and the outcome in the status
  // line: "Making DAT  ===  COMPLETE  ===" with the message BuildEnd (one
  // slot) or BuildEndMany (several) naming the package, "Making DAT ---
  // CANCELED" after a stop, or an error status with the message Error after
  // a failure. A stop asked for once the package is written (while the temp
  // folder is emptied) comes too late and the build counts as built.
  BuildResult run();

  // Chooses the slots and whether day and night props are made.
  void chooseSlotsAndScenes();
  // The plane stage: the slots and scenes chosen, the temp folder emptied,
  // then for every enabled slot its animation records and the planes of the
  // three picture kinds through the shown zoom levels. A shown view without
  // frames fails the stage before anything is packed. The planes are laid
  // out first and handed to the DXT3 compression, which paints each on a
  // worker just before it compresses it and lets it go right after, so the
  // slots keep only their plane counts; this thread shows the planes as the
  // one-thread packer would, with its status texts, yields and stop checks.
  StageResult packAllPlanes(QString* error = nullptr);
  // The texture stage: the day textures (day colour with day alpha planes)
  // when day props are made, then, unless stopped, the night textures.
  StageResult makeTextures(QString* error = nullptr);
  // The texture of one scene for every enabled slot: the DXT3 entry of every
  // plane (those the plane stage queued, or the planes a slot holds), the file kept as the entry name + letter + ".FSH"
  // under the slot's instance + instanceOffset. Shows "Making FSH --- DXT3 Compression : <scene>   P# = i/N - Dim.k/n"
  // and yields before every plane, stopping there on a stop; "Making FSH --- Saving FSH" before the entry is kept. A
  // slot without planes fails.
  StageResult makeTextureFiles(const QString& name, bool day, const QString& scene, uint32_t instanceOffset,
                               QString* error = nullptr);
  // The DAT stage: status "Making ANP", the day props of every enabled slot
  // (when made), then the night props, then the package; the temp folder
  // emptied unless the build was stopped.
  StageResult writeDat(QString* error = nullptr);
  // The slot's exemplar (from its lines in the options), then one AVP entry
  // per shown zoom level and the ATC entry of its day or night prop. The
  // ATC's AVP instances and the AVP entries come from one list of zoom
  // levels, so the ATC never names an AVP the package lacks; a shown zoom
  // level that was not packed fails. False, with a reason, when the lines do
  // not encode.
  bool addPropEntries(int32_t slot, bool day, QString* error = nullptr);

  PropSlots& propSlots() { return slots_; }
  int32_t slotCount() const { return slotCount_; }
  bool makeDay() const { return makeDay_; }
  bool makeNight() const { return makeNight_; }
  // The entries made so far, in the order they were made.
  const QVector<PackageEntry>& entries() const { return entries_; }
  // The plane being filled, as the preview would show it on a repaint.
  const Canvas& planeCanvas() const { return canvas_; }

 private:
  bool checkFrames(QString* error) const;
  void emptyTempFolder(const QString& statusText);
  Dxt3Pipeline& pipeline();
  void finishTextureEarly(int32_t slot, bool day, int32_t planes);
  StageResult packSlot(int32_t slot, QString* error);
  struct EarlyTexture;
  bool takeEarlyTexture(const EarlyTexture& early, QByteArray* bytes, bool* usable);
  void resetPipeline();
  void dropPlanes();

  const FrameSet& set_;
  const ExmOptions& options_;
  const PackageSettings settings_;
  JobContext& context_;
  const uint32_t groupId_;
  const uint32_t instanceId_;
  PropSlots slots_ = emptySlots();
  int32_t slotCount_ = 0;
  bool makeDay_ = false;
  bool makeNight_ = false;
  Canvas canvas_{256, 256};
  // The one pool of the build's workers, made with the build.
  std::unique_ptr<BuildWorkers> workers_;
  std::unique_ptr<Dxt3Pipeline> pipeline_;
  // The planes being shown and compressed.
  std::unique_ptr<PlanePainter> painter_;
  // Texture files put together and QFS-compressed by the pipeline as soon as
  // their planes were compressed, by texture key.
  struct EarlyTexture {
    std::shared_future<QByteArray> bytes;
    std::shared_future<EntryCode> code;
  };
  std::map<int, EarlyTexture> earlyTextures_;
  QVector<PackageEntry> entries_;
};

// One build of the package from the set and the options.
BuildResult buildPackage(const FrameSet& set, const ExmOptions& options, const PackageSettings& settings,
                         JobContext& context);

}  // namespace roz
