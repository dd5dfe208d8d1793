#include "package/package_build.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "core/messages.h"
#include "core/status.h"
#include "formats/exemplar.h"
#include "formats/fsh.h"
#include "framesets/model/anim_model.h"
#include "package/anim_records.h"
#include "package/build_workers.h"
#include "package/dxt3.h"
#include "package/dxt3_pipeline.h"
#include "package/exemplar_encode.h"
#include "package/fsh.h"
#include "package/plane_painting.h"
#include "package/prop_slots.h"

namespace roz {

namespace {

const char* const kKindNames[kKindCount] = {"Day Picture", "Day Alpha Picture", "Night Picture"};

bool fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

StageResult failed(QString* error, const QString& why) {
  fail(error, why);
  return StageResult::Failed;
}

// Whether every picture of frames 0 to frameCount - 1 of the view has the
// size of the view's box.
bool framesFitViewBox(const View& view, int32_t frameCount, bool night) {
  const QSize box(view.boundingBox.width(), view.boundingBox.height());
  for (int32_t f = 0; f < frameCount; ++f) {
    const FrameEntry& frame = view.frames.at(f);
    if (frame.dayPicture.size() != box || frame.alphaPicture.size() != box ||
        (night && frame.nightPicture.size() != box))
      return false;
  }
  return true;
}

int textureKey(int32_t slot, bool day) { return slot * 2 + (day ? 0 : 1); }

// A forced delete: a read-only file goes too.
bool removeFile(const QString& path) {
  QFile file(path);
  if (file.remove()) return true;
  file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
  return file.remove();
}

}  // namespace

PackageBuild::PackageBuild(const FrameSet& set, const ExmOptions& options, const PackageSettings& settings,
                           JobContext& context)
    : set_(set),
      options_(options),
      settings_(settings),
      context_(context),
      // The numeric IDs of the texts the options were confirmed with: those
      // the window took when it opened.
      groupId_(idFromText(options.groupIdText)),
      instanceId_(idFromText(options.instanceIdText)),
      workers_(std::make_unique<BuildWorkers>(settings.threads)) {
  canvas_.Clear();
}

PackageBuild::~PackageBuild() = default;

BuildResult buildPackage(const FrameSet& set, const ExmOptions& options, const PackageSettings& settings,
                         JobContext& context) {
  return PackageBuild(set, options, settings, context).run();
}

BuildResult PackageBuild::run() {
  if (!optionsMadeFor(options_, set_)) return {BuildStatus::NotStarted, QString()};
  QString error;
  StageResult r = StageResult::Done;
  // A stage runs only after the ones before it have done all their work.
  if (!context_.stopRequested()) r = packAllPlanes(&error);
  if (r == StageResult::Done && !context_.stopRequested()) r = makeTextures(&error);
  bool packageWritten = false;
  if (r == StageResult::Done && !context_.stopRequested()) {
    r = writeDat(&error);
    packageWritten = r == StageResult::Done;
  }

  emptyTempFolder(QString());
  dropPlanes();
  context_.setPointer(MousePointer::Default);

  if (r == StageResult::Failed) {
    context_.setStatus(StatusState::Error, QStringLiteral("Making DAT --- FAILED : ") + error);
    context_.ask(Message::Error, error);
    return {BuildStatus::Failed, error};
  }
  if (packageWritten) {
    // A stop asked for while the finished package was written or the temp
    // folder emptied comes too late: the package is in the Plugins folder,
    // and the build says so.
    context_.setStatus(StatusState::Ready, QStringLiteral("Making DAT  ===  COMPLETE  ==="));
    context_.ask(slotCount_ == 1 ? Message::BuildEnd : Message::BuildEndMany, options_.datName);
    return {BuildStatus::Built, QString()};
  }
  context_.setStatus(StatusState::NotReady, QStringLiteral("Making DAT --- CANCELED"));
  return {BuildStatus::Canceled, QString()};
}

void PackageBuild::emptyTempFolder(const QString& statusText) {
  if (settings_.tempFolder.isEmpty()) return;
  if (!statusText.isEmpty()) setProgressText(context_, statusText);
  context_.yield();
  const QDir dir(settings_.tempFolder);
  if (!dir.exists()) return;
  // Regular files only (hidden ones too); sub-folders and links to folders stay.
  for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
    removeFile(info.absoluteFilePath());
  }
}

void PackageBuild::chooseSlotsAndScenes() {
  slotCount_ = chooseSlots(slots_, set_, options_.showZoom, settings_.propMaxSize, groupId_, instanceId_);
  makeDay_ = true;
  makeNight_ = false;
  if (set_.nightPresent) {
    makeDay_ = options_.scene[kDayBox];
    makeNight_ = options_.scene[kNightBox];
  }
}

// Every view of every shown zoom level must have its frames: a build without
// them would make textures without planes and records without views.
bool PackageBuild::checkFrames(QString* error) const {
  bool anyZoom = false;
  for (int32_t z = 0; z < 5; ++z) anyZoom = anyZoom || options_.showZoom[z];
  if (!anyZoom) return fail(error, QStringLiteral("No zoom level is chosen in the exemplar options."));
  if (!makeDay_ && !makeNight_) {
    return fail(error, QStringLiteral("Neither day nor night props are chosen in the exemplar options."));
  }
  if (set_.frameCount < 1) return fail(error, QStringLiteral("The animation has no frames."));
  for (int32_t z = 0; z < 5; ++z) {
    if (!options_.showZoom[z]) continue;
    if (z >= set_.zooms.size()) return fail(error, QStringLiteral("Zoom level %1 is not loaded.").arg(z + 1));
    for (int32_t v = 0; v < 4; ++v) {
      const View& view = set_.zooms[z].views[v];
      if (!view.present || view.frames.size() < set_.frameCount) {
        return fail(error, QStringLiteral("Zoom level %1, view %2 has no frames.").arg(z + 1).arg(viewName(v)));
      }
      // Planes are cut by the view box: a frame of another size would be
      // packed shifted or cropped. Only a set trimmed since its last merge,
      // connect or edit is sure to pass.
      if (!framesFitViewBox(view, set_.frameCount, set_.nightPresent)) {
        return fail(error, QStringLiteral("The pictures of zoom level %1, view %2 do not have the size of the "
                                          "view's box: trim the BMP-files again before Make DAT.")
                               .arg(z + 1)
                               .arg(viewName(v)));
      }
    }
  }
  return true;
}

Dxt3Pipeline& PackageBuild::pipeline() {
  if (!pipeline_) pipeline_ = std::make_unique<Dxt3Pipeline>(options_.dxtFlags, workers_.get());
  return *pipeline_;
}

// Once a texture's planes are all laid out, its file is put together and
// QFS-compressed for the package as soon as they are compressed, while the
// packing and the other textures go on. The texture stage makes the same
// file from the same planes and takes this code for it.
void PackageBuild::finishTextureEarly(int32_t k, bool day, int32_t n) {
  if (n < 1 || n > kMaxPlanes) return;  // the texture stage finds and reports it
  const int key = textureKey(k, day);
  auto bytes = std::make_shared<std::promise<QByteArray>>();
  auto code = std::make_shared<std::promise<EntryCode>>();
  earlyTextures_[key] = EarlyTexture{bytes->get_future().share(), code->get_future().share()};
  pipeline().whenFileDone(key, n, [this, bytes, code](const QVector<QByteArray>& dxt3) {
    try {
      QByteArray file;
      QString why;
      if (!fshOfDxt3Planes(dxt3, &file, &why)) throw std::runtime_error(why.toStdString());
      bytes->set_value(file);
      compressInto(*workers_, file, code, this);
    } catch (...) {
      // Whichever was not given yet fails: the texture stage then makes the
      // file itself, and a code that failed fails the package's writing.
      try {
        bytes->set_exception(std::current_exception());
      } catch (const std::future_error&) {
      }
      code->set_exception(std::current_exception());
    }
  });
}

// The file the pipeline put together, when it is there already: true with
// its bytes. False, with *usable false, when the pipeline could not make it.
bool PackageBuild::takeEarlyTexture(const EarlyTexture& early, QByteArray* bytes, bool* usable) {
  *usable = true;
  if (early.bytes.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  try {
    *bytes = early.bytes.get();
    return true;
  } catch (...) {
    *usable = false;
    return false;
  }
}

// The entries made so far may wait for codes the pipeline makes: they are
// made before it goes.
void PackageBuild::resetPipeline() {
  // Their planes are all done; the planes still queued are not needed for
  // them, and a build that stops need not wait for them.
  if (pipeline_) pipeline_->dropQueuedPlanes();
  waitForCompressions(entries_, context_);
  earlyTextures_.clear();
  pipeline_.reset();
}

void PackageBuild::dropPlanes() {
  // Entries of a build that ended early are never written by another: the
  // compressions not started yet are dropped.
  if (painter_) painter_->stop(context_);
  if (pipeline_) pipeline_->stop(context_);
  painter_.reset();
  pipeline_.reset();
  workers_->drop(this, &context_);
  resetPipeline();
  entries_.clear();
  for (PropSlot& slot : slots_) {
    for (QVector<QImage>& planes : slot.planes) planes.clear();
  }
}

StageResult PackageBuild::packAllPlanes(QString* error) {
  chooseSlotsAndScenes();
  resetPipeline();
  setProgressText(context_, QStringLiteral("Setting BMP-Files in Order --- Erasing temporary files"));
  context_.yield();
  emptyTempFolder(QString());
  if (!checkFrames(error)) return StageResult::Failed;
  // No plane of an earlier pass is ever handed to the compression.
  for (PropSlot& slot : slots_) {
    for (QVector<QImage>& planes : slot.planes) planes.clear();
  }

  // Every slot laid out first; the workers paint the planes from the
  // layouts and hand them to the compression at once.
  painter_.reset();
  const int32_t limit = pieceLimit(settings_.maxTrimSize, settings_.propMaxSize);
  std::vector<SlotLayout> layouts;
  for (int32_t k = 0; k < kSlotCount; ++k) {
    if (!slots_[k].enabled) continue;
    layouts.push_back(layOutSlot(set_, k, options_.showZoom, limit));
    const SlotLayout& layout = layouts.back();
    if (!layout.complete) continue;
    const int32_t n = static_cast<int32_t>(layout.planes.size());
    if (makeDay_) finishTextureEarly(k, true, n);
    if (makeNight_) finishTextureEarly(k, false, n);
  }
  painter_ = std::make_unique<PlanePainter>(set_, std::move(layouts), makeDay_, makeNight_, *workers_, pipeline(),
                                            [](int32_t slot, bool day) { return textureKey(slot, day); });
  for (int32_t k = 0; k < kSlotCount; ++k) {
    if (!slots_[k].enabled) continue;
    const StageResult r = packSlot(k, error);
    if (r != StageResult::Done) return r;
  }
  return StageResult::Done;
}

// The course of one slot's packing as the window sees it: per picture kind,
// each shown zoom level's status text and yield, then each full plane shown,
// yielded after and kept, and the plane in progress kept at the end. The
// first frame of each view writes its record (day and night passes).
StageResult PackageBuild::packSlot(int32_t k, QString* error) {
  using Step = LayoutStep::Kind;
  PropSlot& slot = slots_[k];
  if (!initSlotRecords(slot, options_.showZoom, set_.frameCount, error)) return StageResult::Failed;
  const SlotLayout& layout = *painter_->layout(k);
  const QString count = QString::number(slotCount_);
  const QImage black = [] {
    Canvas c(kPlaneSide, kPlaneSide);
    c.Clear();
    return c.Image();
  }();
  for (int32_t kind = 0; kind < kKindCount; ++kind) {
    // The planes go straight from their painting to the compression: the
    // slot keeps only how many there are.
    slot.planes[kind].clear();
    int32_t shown = 0;
    canvas_.mutableImage() = black;
    const bool wanted = planes::kindWanted(kind, makeDay_, makeNight_);
    for (const LayoutStep& step : layout.steps) {
      switch (step.kind) {
        case Step::ZoomStart: {
          // The plane in progress as painting it would have left it.
          const QImage part =
              step.pieces > 0 && wanted ? painter_->partPlane(k, kind, step.plane, step.pieces) : QImage();
          setProgressText(context_, QStringLiteral("Making BMP-Planes --- ") + QLatin1String(kKindNames[kind]) +
                                        QStringLiteral("  Zoom : ") + QString::number(step.zoom + 1) +
                                        QStringLiteral("   Dim.") + QString::number(k + 1) + QLatin1Char('/') + count);
          if (!part.isNull()) canvas_.mutableImage() = part;
          context_.yield();
          if (context_.stopRequested()) return StageResult::Stopped;
          break;
        }
        case Step::Failed:
          if (error) *error = layout.error;
          return StageResult::Failed;
        case Step::ViewFirst: {
          if (kind == kKindAlpha) break;
          const ViewPiece& p = layout.pieces[step.zoom][step.view];
          AvpView& out = slot.anim[kind == kKindDay ? 0 : 1].avp[step.zoom].views[step.view];
          if (!makeAvpView(step.plane, step.x, step.y, p.width, p.height, p.offsetX, p.offsetY, &out, error)) {
            return StageResult::Failed;
          }
          break;
        }
        case Step::PlaneFull:
          canvas_.mutableImage() = painter_->shownPlane(k, kind, step.plane);
          context_.showPicture(canvas_.Image());
          context_.yield();
          if (context_.stopRequested()) return StageResult::Stopped;
          if (step.plane >= kMaxPlanes - 1) {
            // Plane 255 is full and pieces remain: the kind would need a 257th.
            context_.ask(Message::TooManyPlanes, QString::number(step.plane + 1));
            context_.requestStop();
            return StageResult::Stopped;
          }
          ++shown;
          break;
      }
    }
    // The plane in progress counts too.
    const int32_t last = static_cast<int32_t>(layout.planes.size()) - 1;
    if (last >= shown) {
      canvas_.mutableImage() = painter_->shownPlane(k, kind, last);
      context_.showPicture(canvas_.Image());
      ++shown;
      canvas_.mutableImage() = black;
    }
    slot.planeCount = shown;
  }
  return StageResult::Done;
}

StageResult PackageBuild::makeTextures(QString* error) {
  canvas_.Clear();
  context_.showPicture(canvas_.Image());
  if (makeDay_) {
    const StageResult r =
        makeTextureFiles(set_.modelName + QStringLiteral("Day"), true, QStringLiteral("Day"), 0, error);
    if (r != StageResult::Done) return r;
    if (context_.stopRequested()) return StageResult::Stopped;
  }
  if (makeNight_) {
    return makeTextureFiles(set_.modelName + QStringLiteral("Night"), false, QStringLiteral("Night"),
                            kNightInstanceOffset, error);
  }
  return StageResult::Done;
}

StageResult PackageBuild::makeTextureFiles(const QString& name, bool day, const QString& scene, uint32_t instanceOffset,
                                           QString* error) {
  const QString count = QString::number(slotCount_);
  for (int32_t k = 0; k < kSlotCount; ++k) {
    if (context_.stopRequested()) return StageResult::Stopped;
    PropSlot& slot = slots_[k];
    if (!slot.enabled) continue;
    const Tgi tgi{kFshType, groupId_,
                  static_cast<uint32_t>(
                      offsetInstanceId(static_cast<int32_t>(slot.instanceId), static_cast<int32_t>(instanceOffset)))};
    const int32_t n = slot.planeCount;
    const int key = textureKey(k, day);
    // The plane stage hands its planes straight to the compression; planes
    // a slot holds (the one-thread packer's) are queued here.
    QVector<FshPlane> planes;
    if (!slotPlanes(slot, day, &planes, error)) return StageResult::Failed;
    const bool queuedByPlaneStage = planes.isEmpty() && n >= 1 && pipeline().queued(key) >= n;
    if (!queuedByPlaneStage && (n < 1 || planes.size() != n)) {
      return failed(error, QStringLiteral("Slot %1 has no texture planes for its %2 texture.").arg(slot.letter, scene));
    }
    FshFile layout;
    if (!layOutFsh(&layout, n, error)) return StageResult::Failed;

    if (!queuedByPlaneStage) {
      // Planes queued before with other pictures are queued again.
      for (int32_t i = 0; i < std::min<int32_t>(n, pipeline().queued(key)); ++i) {
        if (!pipeline_->holds(key, i, planes[i])) {
          resetPipeline();
          break;
        }
      }
      for (int32_t i = pipeline().queued(key); i < n; ++i) pipeline_->add(key, planes[i]);
      planes.clear();
    }

    // Each plane's bytes are taken as they come.
    QVector<QByteArray> dxt3(n);
    for (int32_t i = 0; i < n; ++i) {
      setProgressText(context_, QStringLiteral("Making FSH --- DXT3 Compression : ") + scene +
                                    QStringLiteral("   P# = ") + QString::number(i + 1) + QLatin1Char('/') +
                                    QString::number(n) + QStringLiteral(" - Dim.") + QString::number(k + 1) +
                                    QLatin1Char('/') + count);
      context_.yield();
      if (context_.stopRequested()) return StageResult::Stopped;
      QString why;
      if (!pipeline_->take(context_, key, i, &dxt3[i], &why)) {
        // A stop while the plane was compressed ends the texture unfinished.
        if (why.isEmpty()) return StageResult::Stopped;
        return failed(error, why);
      }
      if (dxt3[i].size() != kDxt3PlaneBytes) {
        return failed(error, QStringLiteral("Texture entry %1 holds %2 bytes, not 65536.").arg(i).arg(dxt3[i].size()));
      }
    }

    setProgressText(context_, QStringLiteral("Making FSH --- Saving FSH"));
    context_.yield();
    // The pipeline puts the file together from these very planes as soon as
    // they are done, and compresses it for the package; a texture it did not
    // take on is put together here and compressed while the build goes on.
    // When the pipeline has not got to it yet, the same file is put together
    // here from the same planes.
    const auto early = earlyTextures_.find(key);
    bool usable = early != earlyTextures_.end();
    QByteArray bytes;
    if (!usable || !takeEarlyTexture(early->second, &bytes, &usable)) {
      if (!fshOfDxt3Planes(dxt3, &bytes, error)) return StageResult::Failed;
    }
    entries_.push_back({tgi, name + slot.letter + QStringLiteral(".FSH"), bytes, {}});
    if (usable) {
      entries_.back().earlyCode = early->second.code;
      // The entry holds the texture now; the package's writer lets go of it.
      earlyTextures_.erase(early);
    } else {
      entries_.back().earlyCode = compressOn(*workers_, entries_.back().bytes, this);
    }
  }
  return StageResult::Done;
}

StageResult PackageBuild::writeDat(QString* error) {
  setProgressText(context_, QStringLiteral("Making ANP"));
  const QString datName = options_.datName;
  for (int scene = 0; scene < 2; ++scene) {
    const bool day = scene == 0;
    if (day ? !makeDay_ : !makeNight_) continue;
    for (int32_t k = 0; k < kSlotCount; ++k) {
      if (!slots_[k].enabled) continue;
      if (!addPropEntries(k, day, error)) return StageResult::Failed;
    }
  }
  const DbpfWriteResult w =
      writePackage(std::move(entries_), settings_.pluginsFolder, datName, context_, settings_.threads, workers_.get());
  entries_.clear();
  StageResult r = StageResult::Failed;
  switch (w.status) {
    case DbpfWriteStatus::Written:
      r = StageResult::Done;
      break;
    case DbpfWriteStatus::Canceled:
      r = StageResult::Stopped;
      break;
    case DbpfWriteStatus::Failed:
      return failed(error, w.error);
  }
  if (r == StageResult::Done && !context_.stopRequested()) {
    emptyTempFolder(QStringLiteral("Making DAT --- Erasing temporary files"));
  }
  return r;
}

bool PackageBuild::addPropEntries(int32_t k, bool day, QString* error) {
  if (k < 0 || k >= kSlotCount) return fail(error, QStringLiteral("There is no prop slot %1.").arg(k));
  const PropSlot& slot = slots_[k];
  const QChar letter = slot.letter.isEmpty() ? QChar() : slot.letter.at(0);
  const SlotExemplars& source = options_.slotExemplars[static_cast<size_t>(k)];

  // The exemplar first.
  QString why;
  PackageEntry exemplar;
  if (!exemplarEntry(day ? source.day : source.night, exemplarTgi(slot.groupId, slot.instanceId, day),
                     exemplarFileName(letter, day), &exemplar, &why)) {
    return fail(error, QStringLiteral("The %1 exemplar of slot %2: %3")
                           .arg(day ? QStringLiteral("day") : QStringLiteral("night"), slot.letter, why));
  }

  // One list of zoom levels gives both the AVP entries and the ATC's AVP
  // instances.
  const uint32_t s = sceneInstance(slot.instanceId, day ? 0 : 1);
  AnimRec rec = slot.anim[day ? 0 : 1];
  uint32_t n = 0;
  for (int z = 0; z < 5; ++z) {
    if (!options_.showZoom[z]) {
      rec.atc.AvpInstance[z] = 0;
      rec.avp[z].views[0].width = 0;  // not written
      continue;
    }
    if (rec.avp[z].views[0].width == 0) {
      return fail(error, QStringLiteral("Zoom level %1 of slot %2 holds no frames.").arg(z + 1).arg(slot.letter));
    }
    rec.atc.AvpInstance[z] = s | n++;
  }
  entries_.push_back(std::move(exemplar));
  for (const AnimEntry& e : animEntries(rec, letter, day, s, slot.groupId)) {
    entries_.push_back({Tgi{e.type, e.group, e.instance}, e.name + e.ext, e.bytes, {}});
  }
  return true;
}

}  // namespace roz
