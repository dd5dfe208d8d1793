#include "framesets/intake.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "core/app_state.h"
#include "core/job_context.h"
#include "core/messages.h"
#include "formats/anim_inf.h"
#include "framesets/anim_inf_file.h"
#include "framesets/folder_swap.h"
#include "formats/frame_file_name.h"
#include "formats/frame_picture.h"
#include "framesets/alpha_blend.h"
#include "framesets/picture_record_growth.h"
#include "framesets/load_workflows.h"
#include "framesets/model_package.h"
#include "framesets/picture_record_growth.h"
#include "framesets/tga_convert.h"
#include "formats/dbpf.h"
#include "formats/model_package.h"
#include "platform/file_ops.h"

namespace roz {

namespace {

// The staging area inside the temp folder; the new set is built in a folder
// of the frame folder's name below it.
const QString kStagingRoot = QStringLiteral("ROZ_INTAKE");
// The old frame folder waits under this suffix while the new one moves in.
// A model package is a few megabytes; anything near this is not one.
constexpr qint64 kMaxPackageSize = qint64(1) << 30;

// Where the intake under way builds its set and where that set belongs: the
// staging folder is the active folder while it lies in the staging area, and
// its set belongs in the work folder's frame folder of the same name.
struct PendingIntake {
  QString staging;
  QString final;
};

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

QString CleanAbsolute(const QString& path) {
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// True when path lies below folder (never when it is the folder itself).
bool IsBelow(const QString& path, const QString& folder) {
  if (path.isEmpty() || folder.isEmpty()) return false;
  const QString p = CleanAbsolute(path);
  QString f = CleanAbsolute(folder);
  if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
  return p.size() > f.size() && p.startsWith(f);
}

QString StagingRoot() {
  if (App.folders.temp.isEmpty()) return QString();
  return QDir(App.folders.temp).filePath(kStagingRoot);
}

// Removes a file, a link or a whole folder; only ever below the temp folder.
bool RemoveBelowTemp(const QString& path) {
  if (!IsBelow(path, App.folders.temp)) return false;
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) return true;
  if (info.isDir() && !info.isSymLink()) return QDir(path).removeRecursively();
  return QFile::remove(path);
}

// A plain model or folder name: it names one entry inside a folder.
bool IsPlainName(const QString& name) { return isPlainFileName(name); }

PendingIntake Pending() {
  const QString root = StagingRoot();
  if (!IsBelow(App.set.folder, root) || App.folders.roz.isEmpty()) return PendingIntake();
  const QString name = QFileInfo(CleanAbsolute(App.set.folder)).fileName();
  // Only a folder right below the staging root is one the intake made.
  if (CleanAbsolute(QDir(root).filePath(name)) != CleanAbsolute(App.set.folder)) return PendingIntake();
  return {App.set.folder, QDir(App.folders.roz).filePath(name)};
}

double DrawRandom(const IntakeOptions& options) {
  if (options.random) return options.random();
  return static_cast<double>(std::rand()) / (static_cast<double>(RAND_MAX) + 1.0);
}

// A new base instance ID: a high word between 0x3000 and 0xE000, "0000" low.
QString New_InstanceId(const IntakeOptions& options) {
  const double r = std::clamp(DrawRandom(options), 0.0, 1.0);
  // nearbyint rounds halves to even in the default rounding mode.
  const auto high = static_cast<int32_t>(std::nearbyint(r * 45056.0 + 12288.0));
  return QStringLiteral("%1").arg(high, 4, 16, QLatin1Char('0')).toUpper() +
         QStringLiteral("0000");
}

// The files of the temp folder that match a pattern, in name order.
QStringList TempFiles(const QString& pattern) {
  if (App.folders.temp.isEmpty()) return {};
  return QDir(App.folders.temp)
      .entryList({pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

// True when the package in the temp folder holds at least one model entry;
// the size reader leaves the model's size as it was for one without.
bool Has_ModelEntry(const QString& ModelFile) {
  QFile file(QDir(App.folders.temp).filePath(ModelFile));
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPackageSize) return false;
  const QByteArray data = file.readAll();
  DbpfPackage pkg;
  if (!parseDbpf(data, pkg)) return false;
  return std::any_of(pkg.index.cbegin(), pkg.index.cend(),
                     [](const IndexEntry& e) { return e.Type == kTypeModel; });
}

// Room for records 0 to count + 12 in both intake lists.
void GrowLists(RenderTally& tally, int32_t count) {
  const qsizetype size = static_cast<qsizetype>(count) + 13;
  if (tally.records.size() < size) tally.records.resize(size);
  if (App.set.pics.size() < size) App.set.pics.resize(size);
}

void ResetIntakeState(RenderTally& tally) {
  App.set.nightPresent = false;
  App.set.trimmed = false;
  App.AnimState.OptionsConfirmed = false;
  App.AnimState.AnimLoaded = false;
  App.set.frameCount = 0;
  App.set.groupIdText.clear();
  App.set.instanceIdText.clear();
  App.set.modelName.clear();
  App.set.folder.clear();
  tally.count = 0;
  App.set.picCount = 0;
  tally.records = QVector<PictureRecord>(13);
  App.set.pics = QVector<PictureRecord>(13);
}

bool SameKey(const PictureRecord& rec, const RenderKey& key) {
  return rec.frame == key.frame && rec.zoom == key.zoom && rec.view == key.view;
}

// Takes one render into the lists and converts it. 1 taken in or skipped,
// 9 failed.
int32_t Take_Render(const QString& name, JobContext& context, const IntakeOptions& options,
                    RenderTally& tally, DayPictureCache& recent) {
  RenderKey key;
  if (!Parse_RenderName(name, key)) return kIntakeFail;
  if (key.frame > App.set.frameCount) App.set.frameCount = key.frame;
  if (key.Night) App.set.nightPresent = true;

  PictureRecord keyRec;
  keyRec.frame = key.frame;
  keyRec.zoom = key.zoom;
  keyRec.view = key.view;
  (key.Night ? keyRec.nightTargetCount : keyRec.targetCount) = 1;

  int32_t k = 0;
  while (k < tally.count && !SameKey(tally.records[k], key)) ++k;

  if (k < tally.count) {
    PictureRecord& rec = tally.records[k];
    int32_t& count = key.Night ? rec.nightTargetCount : rec.targetCount;
    const QVector<QString>& names = key.Night ? rec.nightNames : rec.dayNames;
    const qsizetype listed = std::min<qsizetype>(count, names.size());
    if (std::find(names.cbegin(), names.cbegin() + listed, name) != names.cbegin() + listed)
      return kIntakeOk;
    growPictureRecord(rec, count);
    growPictureRecord(App.set.pics[k], count);
    QVector<QString>& list = key.Night ? rec.nightNames : rec.dayNames;
    if (list.size() <= count) list.resize(count + 1);
    list[count] = name;
    ++count;
  } else {
    k = tally.count;
    PictureRecord& rec = tally.records[k];
    rec = PictureRecord();
    rec.frame = key.frame;
    rec.zoom = key.zoom;
    rec.view = key.view;
    growPictureRecord(rec, 0);
    App.set.pics[k] = rec;
    (key.Night ? rec.nightNames : rec.dayNames)[0] = name;
    (key.Night ? rec.nightTargetCount : rec.targetCount) = 1;
    ++App.set.picCount;
    ++tally.count;
    if (tally.count % 10 == 0) GrowLists(tally, tally.count);
    if (tally.count > (options.recordLimit > 0 ? options.recordLimit : kMaxTgaRecords)) {
      context.ask(Message::TgaOverflow, QString());
      context.requestStop();
      return kIntakeFail;
    }
  }
  return TGA_to_BMP(App.set, App.folders.temp, k, name, keyRec, tally.records[k], recent).Ok ? kIntakeOk : kIntakeFail;
}

int32_t SetError_TGAset(JobContext& context) {
  context.ask(Message::TgaSetError, QString());
  return kIntakeFail;
}

}  // namespace

bool Parse_RenderName(const QString& TgaName, RenderKey& key) {
  const qsizetype len = TgaName.size();
  if (len < 15) return false;
  RenderKey out;

  // Characters 10-15: the frame.
  const QString frame = TgaName.mid(9, 6);
  if (frame == QLatin1String("CGF___")) {
    out.frame = -1;
  } else {
    int32_t value = 0;
    for (const QChar c : frame) {
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
      value = value * 10 + (c.unicode() - u'0');
    }
    out.frame = value;
  }

  // Character Len-5: the zoom digit; Len-4: the BAT's view letter.
  const QChar zoom = TgaName.at(len - 6);
  if (zoom < QLatin1Char('1') || zoom > QLatin1Char('5')) return false;
  out.zoom = zoom.unicode() - u'1';
  static const QString kViews = QStringLiteral("ESWN");
  const qsizetype view = kViews.indexOf(TgaName.at(len - 5));
  if (view < 0) return false;
  out.view = static_cast<int32_t>(view);

  // Characters Len-12 to Len-8: "Night" for a night render.
  out.Night = TgaName.mid(len - 13, 5) == QLatin1String("Night");
  key = out;
  return true;
}

bool Set_PropFolder(const QString& ModelFile) {
  QString modelName;
  if (!modelNameFromFile(ModelFile, modelName)) return false;
  App.set.modelName = modelName;
  QString folderName;
  if (!modelFolderName(modelName, folderName) || !IsPlainName(folderName)) return false;
  if (App.folders.roz.isEmpty() || App.folders.temp.isEmpty()) return false;

  const QString finalFolder = QDir(App.folders.roz).filePath(folderName);
  const QFileInfo existing(finalFolder);
  if (existing.exists() || existing.isSymLink()) {
    if (!existing.isDir()) return false;
    // An export again into the same folder keeps the IDs (and the model name)
    // of the set there; the set itself stays until the new one replaces it.
    if (const std::optional<AnimInfHead> head = readAnimInfHead(finalFolder)) {
      App.set.modelName = head->modelName;
      if (head->idsRead) {
        App.set.groupIdText = head->groupId;
        App.set.instanceIdText = head->instanceId;
      }
    }
  }
  if (!IsPlainName(App.set.modelName)) return false;

  // A fresh, empty staging folder; whatever an earlier run left there goes.
  const QString root = StagingRoot();
  const QString staging = QDir(root).filePath(folderName);
  if (!RemoveBelowTemp(root)) return false;
  if (!QDir().mkpath(staging)) return false;

  App.set.folder = staging;
  return true;
}

int32_t Import_TGA(JobContext& context, RenderTally& tally, const IntakeOptions& options) {
  ResetIntakeState(tally);
  DayPictureCache recent;

  if (TempFiles(QStringLiteral("EXPEND*.gmax")).isEmpty()) return kIntakeFail;
  const QStringList packages = TempFiles(QStringLiteral("*.SC4Model"));
  if (packages.isEmpty()) return kIntakeFail;
  const QString modelFile = packages.first();

  if (!modelGroupIdFromFile(modelFile, App.set.groupIdText)) return kIntakeFail;
  App.set.instanceIdText = New_InstanceId(options);

  if (!Set_PropFolder(modelFile)) return kIntakeFail;
  if (!Has_ModelEntry(modelFile) || !Read_ModelSize(modelFile)) return kIntakeFail;

  const QStringList renders = TempFiles(QStringLiteral("*.TGA"));
  for (const QString& name : renders) {
    if (context.stopRequested()) return kIntakeFail;
    if (Take_Render(name, context, options, tally, recent) != kIntakeOk) return kIntakeFail;
    setProgressText(context, QString::number(tally.count) +
                                 QStringLiteral(" TGA-files are converted to BMP-files"));
    context.yield();
  }
  return kIntakeOk;
}

int32_t Check_TGAset(JobContext& context, const RenderTally& tally) {
  const int64_t expected = 20 * (static_cast<int64_t>(App.set.frameCount) + 2);
  if (tally.count != expected || App.set.pics.size() < tally.count) return SetError_TGAset(context);

  const auto end = App.set.pics.begin() + tally.count;
  const auto keyOf = [](const PictureRecord& r) { return std::tie(r.frame, r.zoom, r.view); };
  std::stable_sort(App.set.pics.begin(), end,
                   [&](const PictureRecord& a, const PictureRecord& b) { return keyOf(a) < keyOf(b); });
  if (std::adjacent_find(App.set.pics.begin(), end, [&](const PictureRecord& a, const PictureRecord& b) {
        return keyOf(a) == keyOf(b);
      }) != end)
    return SetError_TGAset(context);

  // Every record needs a day picture to show, and in a set with night
  // renders a night picture for each day target.
  for (auto it = App.set.pics.cbegin(); it != end; ++it) {
    if (it->targetCount < 1) return SetError_TGAset(context);
    if (App.set.nightPresent && it->nightTargetCount != it->targetCount) return SetError_TGAset(context);
  }
  return kIntakeOk;
}

bool Commit_IntakeFolder(QString* error) {
  const PendingIntake pending = Pending();
  if (pending.staging.isEmpty() || !QFileInfo(pending.staging).isDir()) {
    SetError(error, QStringLiteral("There is no new frame set to move into the work folder."));
    return false;
  }
  if (!IsBelow(pending.final, App.folders.roz)) {
    SetError(error, QStringLiteral("\"%1\" is not a folder inside the work folder.")
                        .arg(QDir::toNativeSeparators(pending.final)));
    return false;
  }

  const FolderSwap swap = Swap_InFolder(pending.staging, pending.final, true);
  switch (swap.Failed) {
    case SwapStep::None:
      break;
    case SwapStep::NotAFolder:
      SetError(error, QStringLiteral("\"%1\" is not a folder.")
                          .arg(QDir::toNativeSeparators(pending.final)));
      return false;
    case SwapStep::Aside:
      SetError(error, swap.Error);
      return false;
    case SwapStep::Place:
      SetError(error, swap.OldInPlace
                          ? swap.Error
                          : QStringLiteral("%1; the earlier frame set is in \"%2\" (%3)")
                                .arg(swap.Error, QDir::toNativeSeparators(swap.Aside),
                                     swap.PutBackError));
      return false;
  }

  App.set.folder = pending.final;
  QDir().rmdir(StagingRoot());  // only when empty
  return true;
}

void Discard_IntakeFolder() {
  if (!Pending().staging.isEmpty()) App.set.folder.clear();
  // The whole staging area is the intake's own, inside the temp folder.
  const QString root = StagingRoot();
  if (!root.isEmpty()) RemoveBelowTemp(root);
}

QString Intake_FinalFolder() { return Pending().final; }

IntakeEnd takeInExport(JobContext& context, const IntakeOptions& options) {
  RenderTally tally;
  if (Import_TGA(context, tally, options) != kIntakeOk) {
    context.requestStop();
    return IntakeEnd::Failed;
  }
  if (context.stopRequested()) return IntakeEnd::Stopped;

  context.setStatus(StatusState::GoingOn, QLatin1String(kTgaCheckingText));
  if (Check_TGAset(context, tally) != kIntakeOk) {
    context.setStatus(StatusState::Error, QLatin1String(kTgaIncompleteText));
    return IntakeEnd::TgaIncomplete;
  }

  context.setPointer(MousePointer::Hourglass);
  context.yield();

  // The intake leaves the highest frame number; the "CGF___" set becomes
  // the extra entry after it.
  ++App.set.frameCount;
  App.set.picCount = tally.count;

  const bool saved = writeAnimInf(App.set, App.MaxTrimSize, App.set.folder);
  context.setStatus(StatusState::NotReady, QLatin1String(kBmpConfirmingText));
  bool whole = saved && readActiveAnimInf(App.set.folder);
  if (whole) whole = Commit_IntakeFolder();

  context.setPointer(MousePointer::Default);
  if (!whole) {
    context.setStatus(StatusState::Error, QLatin1String(kBmpIncompleteText));
    return IntakeEnd::BmpIncomplete;
  }
  context.setStatus(StatusState::Ready, intakeCountText(App.set.picCount));
  return IntakeEnd::Taken;
}

QString intakeCountText(int32_t picCount) {
  return QString::number(picCount) + QLatin1String(kBmpAvailableText);
}

}  // namespace roz
