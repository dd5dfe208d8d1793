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
#include "core/utils.h"
#include "formats/exemplar.h"
#include "formats/fsh.h"
#include "framesets/anim_model.h"
#include "package/anim_records.h"
#include "package/dxt3.h"
#include "package/dxt3_pipeline.h"
#include "package/exemplar_encode.h"
#include "package/fsh.h"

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
  const QSize box(view.boundingBox.width, view.boundingBox.height);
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
    : set_(set), options_(options), settings_(settings), context_(context),
      // The numeric IDs of the texts the options were confirmed with: those
      // the window took when it opened.
      groupId_(idFromText(options.groupIdText)), instanceId_(idFromText(options.instanceIdText)),
      packer_(slots_, set, pieceLimit(settings.maxTrimSize, settings.propMaxSize), canvas_, context) {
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
    makeDay_ = options_.scene[0] == 1;
    makeNight_ = options_.scene[1] == 1;
  }
}

// Every view of every shown zoom level must have its frames: a build without
// them would make textures without planes and records without views.
bool PackageBuild::checkFrames(QString* error) const {
  bool anyZoom = false;
  for (int32_t z = 0; z < 5; ++z) anyZoom = anyZoom || options_.showZoom[z] == 1;
  if (!anyZoom) return fail(error, QStringLiteral("No zoom level is chosen in the exemplar options."));
  if (!makeDay_ && !makeNight_) {
    return fail(error, QStringLiteral("Neither day nor night props are chosen in the exemplar options."));
  }
  if (set_.frameCount < 1) return fail(error, QStringLiteral("The animation has no frames."));
  for (int32_t z = 0; z < 5; ++z) {
    if (options_.showZoom[z] != 1) continue;
    if (z >= set_.zooms.size()) return fail(error, QStringLiteral("Zoom level %1 is not loaded.").arg(z + 1));
    for (int32_t v = 0; v < 4; ++v) {
      const View& view = set_.zooms[z].views[v];
      if (!view.present || view.frames.size() < set_.frameCount) {
        return fail(error, QStringLiteral("Zoom level %1, view %2 has no frames.")
                               .arg(z + 1)
                               .arg(viewName(v)));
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
  if (!pipeline_) pipeline_ = std::make_unique<Dxt3Pipeline>(options_.dxtFlags);
  return *pipeline_;
}

// Queues the planes of the slot's textures that are complete (colour plane
// and day alpha plane both made) and not queued yet. Runs every time a plane
// is kept, so a plane is compressed while the packing goes on.
void PackageBuild::feedPipeline(int32_t k) {
  const PropSlot& slot = slots_[k];
  const QVector<QImage>& kept = slot.planes[kKindAlpha];
  const QVector<QImage>& ahead = packer_.alphaPlanesAhead(k);
  const qsizetype alpha = std::max(kept.size(), ahead.size());
  auto alphaAt = [&](qsizetype i) -> const QImage& { return i < ahead.size() ? ahead[i] : kept[i]; };
  for (const bool day : {true, false}) {
    if (day ? !makeDay_ : !makeNight_) continue;
    const QVector<QImage>& colour = slot.planes[day ? kKindDay : kKindNight];
    const int key = textureKey(k, day);
    for (qsizetype i = pipeline().queued(key); i < std::min(alpha, colour.size()); ++i) {
      pipeline().add(key, FshPlane{colour[i], alphaAt(i)});
    }
  }
}

// Once a texture's planes are all packed: those not queued yet are queued,
// and the texture file is put together and QFS-compressed for the package as
// soon as they are compressed, while the packing and the other textures go
// on. The texture stage makes the same file from the same planes and takes
// this code for it.
void PackageBuild::finishTextureEarly(int32_t k, bool day) {
  const PropSlot& slot = slots_[k];
  const int32_t n = slot.planeCount;
  QVector<FshPlane> planes;
  // Whatever is amiss here, the texture stage finds and reports.
  if (!slotPlanes(slot, day, &planes) || n < 1 || n > kMaxPlanes || planes.size() != n) return;
  const int key = textureKey(k, day);
  const int queued = pipeline().queued(key);
  if (queued > n) return;
  for (int32_t i = 0; i < queued; ++i) {
    if (!pipeline_->holds(key, i, planes[i])) return;
  }
  for (int32_t i = queued; i < n; ++i) pipeline_->add(key, planes[i]);
  auto bytes = std::make_shared<std::promise<QByteArray>>();
  auto code = std::make_shared<std::promise<EntryCode>>();
  earlyTextures_[key] = EarlyTexture{bytes->get_future().share(), code->get_future().share()};
  pipeline_->whenFileDone(key, n, [bytes, code](const QVector<QByteArray>& dxt3) {
    try {
      QByteArray file;
      QString why;
      if (!fshOfDxt3Planes(dxt3, &file, &why)) throw std::runtime_error(why.toStdString());
      bytes->set_value(file);
      code->set_value(compressEntry(file));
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
  // Entries of a build that ended early are never written by another.
  resetPipeline();
  entries_.clear();
  packer_.releasePlanesAhead();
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

  // Every plane kept is handed on to the compression.
  struct FeedWhilePacking {
    PlanePacker& packer;
    ~FeedWhilePacking() { packer.setPlaneKeptHandler(nullptr); }
  } feeding{packer_};
  packer_.setPlaneKeptHandler([this](int32_t slot, int32_t) { feedPipeline(slot); });

  const QString count = QString::number(slotCount_);
  for (int32_t k = 0; k < kSlotCount; ++k) {
    if (!slots_[k].enabled) continue;
    if (!initSlotRecords(slots_[k], options_.showZoom, set_.frameCount, error)) return StageResult::Failed;
    for (int32_t kind = 0; kind < kKindCount; ++kind) {
      if (packer_.packPlanes(k, kind, kPlanesStart, makeDay_, makeNight_, error) != PlaneResult::Done) {
        return StageResult::Failed;
      }
      for (int32_t z = 0; z < 5; ++z) {
        if (options_.showZoom[z] != 1) continue;
        setProgressText(context_, QStringLiteral("Making BMP-Planes --- ") + QLatin1String(kKindNames[kind]) +
                                      QStringLiteral("  Zoom : ") + QString::number(z + 1) +
                                      QStringLiteral("   Dim.") + QString::number(k + 1) + QLatin1Char('/') +
                                      count);
        context_.yield();
        if (context_.stopRequested()) return StageResult::Stopped;
        const PlaneResult pr = packer_.packPlanes(k, kind, z, makeDay_, makeNight_, error);
        // A stop at a full plane (ABORT, or the plane limit with its
        // message) ends the build there.
        if (pr == PlaneResult::Stopped) return StageResult::Stopped;
        if (pr == PlaneResult::Failed) return StageResult::Failed;
      }
      if (packer_.packPlanes(k, kind, kPlanesFlush, makeDay_, makeNight_, error) != PlaneResult::Done) {
        return StageResult::Failed;
      }
      // The day texture is complete with its alpha planes, the night one
      // with its colour planes.
      if (kind == kKindAlpha && makeDay_) finishTextureEarly(k, true);
      if (kind == kKindNight && makeNight_) finishTextureEarly(k, false);
    }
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

StageResult PackageBuild::makeTextureFiles(const QString& name, bool day, const QString& scene,
                                           uint32_t instanceOffset, QString* error) {
  const QString count = QString::number(slotCount_);
  for (int32_t k = 0; k < kSlotCount; ++k) {
    if (context_.stopRequested()) return StageResult::Stopped;
    PropSlot& slot = slots_[k];
    if (!slot.enabled) continue;
    const Tgi tgi{kFshType, groupId_,
                  static_cast<uint32_t>(offsetInstanceId(static_cast<int32_t>(slot.instanceId),
                                               static_cast<int32_t>(instanceOffset)))};
    const int32_t n = slot.planeCount;
    QVector<FshPlane> planes;
    if (!slotPlanes(slot, day, &planes, error)) return StageResult::Failed;
    if (n < 1 || planes.size() != n) {
      return failed(error, QStringLiteral("Slot %1 has no texture planes for its %2 texture.").arg(slot.letter, scene));
    }
    FshFile layout;
    if (!layOutFsh(&layout, n, error)) return StageResult::Failed;

    // Planes the plane stage did not queue (or queued with other pictures)
    // are queued now.
    const int key = textureKey(k, day);
    for (int32_t i = 0; i < std::min<int32_t>(n, pipeline().queued(key)); ++i) {
      if (!pipeline_->holds(key, i, planes[i])) {
        resetPipeline();
        break;
      }
    }
    for (int32_t i = pipeline().queued(key); i < n; ++i) pipeline_->add(key, planes[i]);
    planes.clear();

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
    } else {
      startCompression(entries_.back());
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
      writePackage(std::move(entries_), settings_.pluginsFolder, datName, context_, settings_.threads);
  entries_.clear();
  StageResult r = StageResult::Failed;
  switch (w.status) {
    case DbpfWriteStatus::Written: r = StageResult::Done; break;
    case DbpfWriteStatus::Canceled: r = StageResult::Stopped; break;
    case DbpfWriteStatus::Failed: return failed(error, w.error);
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
    if (options_.showZoom[z] != 1) {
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
