#include "framesets/intake/intake.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <tuple>

#include "core/job_context.h"
#include "core/messages.h"
#include "core/name_check.h"
#include "core/window_relay.h"
#include "formats/anim_inf.h"
#include "formats/dbpf.h"
#include "formats/frame_file_name.h"
#include "formats/model_package.h"
#include "framesets/folders/folder_swap.h"
#include "framesets/folders/loose_files.h"
#include "framesets/folders/staging_files.h"
#include "framesets/intake/render_conversion_ahead.h"
#include "framesets/intake/tga_convert.h"
#include "framesets/model/anim_inf_file.h"
#include "framesets/model/model_package.h"
#include "framesets/model/picture_record_growth.h"
#include "platform/file_ops.h"
#include "platform/folder_listing.h"
#include "platform/owned_folder.h"
#include "platform/worker_threads.h"

namespace roz {

namespace {

// The staging area inside the temp folder; the new set is built in a folder
// of the frame folder's name below it.
// A model package is a few megabytes; anything near this is not one.
constexpr qint64 kMaxPackageSize = qint64(1) << 30;

// Where the intake under way builds its set and where that set belongs: the
// staging folder is the set's folder while it lies in the staging area, and
// its set belongs in the work folder's frame folder of the same name.
struct PendingIntake {
  QString staging;
  QString final;
};

void setError(QString* error, const QString& text) {
  if (error) *error = text;
}

QString cleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// True when path lies below folder (never when it is the folder itself).
bool isBelow(const QString& path, const QString& folder) {
  if (path.isEmpty() || folder.isEmpty()) return false;
  const QString p = cleanAbsolute(path);
  QString f = cleanAbsolute(folder);
  if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
  return p.size() > f.size() && p.startsWith(f);
}

QString stagingRoot(const WorkFolders& folders) { return stagingAreaPath(StagingArea::Intake, folders); }

// Removes a file, a link or a whole folder; only ever below the temp folder.
bool removeBelowTemp(const QString& path, const WorkFolders& folders) {
  if (!isBelow(path, folders.temp)) return false;
  // A link in the staging area goes as a link: what it points to is not ours.
  return removeTree(path, nullptr);
}

// The night alpha pictures (".NAL") serve only the night composite of a
// night render that came before its day render (one composed as it comes in
// writes none); Anim.inf never names them. They go
// before the staged set is swapped in, so that a program killed after the
// swap leaves none in the frame folder. Everything in the staging folder is
// the intake's own. One that cannot go now goes at the BAT run's end.
void removeNightAlphaPictures(const QString& staging) {
  for (const QString& name : folderFileNames(staging))
    if (name.endsWith(QLatin1String(".NAL"), Qt::CaseInsensitive)) deleteFile(QDir(staging).filePath(name), nullptr);
}

PendingIntake pendingIntake(const FrameSet& set, const WorkFolders& folders) {
  const QString root = stagingRoot(folders);
  if (!isBelow(set.folder, root) || folders.roz.isEmpty()) return PendingIntake();
  const QString name = QFileInfo(cleanAbsolute(set.folder)).fileName();
  // Only a folder right below the staging root is one the intake made.
  if (cleanAbsolute(QDir(root).filePath(name)) != cleanAbsolute(set.folder)) return PendingIntake();
  return {set.folder, QDir(folders.roz).filePath(name)};
}

// The work folder's frame folder an export of modelFile goes into; "" when
// the package's name gives none (the staging folder then refuses it).
QString intakeFolderFor(const QString& modelFile, const WorkFolders& folders) {
  QString modelName;
  QString folderName;
  if (folders.roz.isEmpty() || !modelNameFromFile(modelFile, modelName) || !modelFolderName(modelName, folderName) ||
      !isPlainFileName(folderName))
    return QString();
  return QDir(folders.roz).filePath(folderName);
}

double drawRandom(const IntakeOptions& options) {
  if (options.random) return options.random();
  return static_cast<double>(std::rand()) / (static_cast<double>(RAND_MAX) + 1.0);
}

// A new base instance ID: a high word between 0x3000 and 0xE000, "0000" low.
QString newInstanceId(const IntakeOptions& options) {
  const double r = std::clamp(drawRandom(options), 0.0, 1.0);
  // nearbyint rounds halves to even in the default rounding mode.
  const auto high = static_cast<int32_t>(std::nearbyint(r * 45056.0 + 12288.0));
  return QStringLiteral("%1").arg(high, 4, 16, QLatin1Char('0')).toUpper() + QStringLiteral("0000");
}

// The files of the temp folder that match a pattern (letter case aside), in
// name order (letter case aside), as QDir lists them with the pattern as a
// name filter: the listing alone, without a look at each of thousands of
// renders.
QStringList tempFiles(const WorkFolders& folders, const QString& pattern) {
  if (folders.temp.isEmpty()) return {};
  const QRegularExpression matches(QRegularExpression::wildcardToRegularExpression(pattern),
                                   QRegularExpression::CaseInsensitiveOption);
  QVector<QPair<QString, QString>> found;  // the name in lower case, the name
  for (const QString& name : folderPlainFileNames(folders.temp))
    if (matches.match(name).hasMatch()) found.append({name.toLower(), name});
  std::sort(found.begin(), found.end());
  QStringList names;
  names.reserve(found.size());
  for (const auto& [lower, name] : found) names << name;
  return names;
}

// True when the package in the temp folder holds at least one model entry;
// the size reader cannot tell a package without one from a model of no size.
bool hasModelEntry(const QString& tempFolder, const QString& modelFile) {
  QFile file;
  if (!openRegularFile(file, QDir(tempFolder).filePath(modelFile), nullptr) || file.size() > kMaxPackageSize)
    return false;
  const QByteArray data = file.readAll();
  DbpfPackage pkg;
  if (!parseDbpf(data, pkg)) return false;
  return std::any_of(pkg.index.cbegin(), pkg.index.cend(), [](const IndexEntry& e) { return e.Type == kTypeModel; });
}

// Room for records 0 to count + 12 in both intake lists.
void growLists(FrameSet& set, RenderTally& tally, int32_t count) {
  const qsizetype size = static_cast<qsizetype>(count) + 13;
  if (tally.records.size() < size) tally.records.resize(size);
  if (set.pics.size() < size) set.pics.resize(size);
}

// An intake starts from an empty set; only the size of the model (read
// later) and the zooms of a set loaded before stay as they were.
void resetIntake(FrameSet& set, RenderTally& tally) {
  set.nightPresent = false;
  set.trimmed = false;
  set.frameCount = 0;
  set.groupIdText.clear();
  set.instanceIdText.clear();
  set.modelName.clear();
  set.folder.clear();
  tally.count = 0;
  tally.recordAt.clear();
  set.picCount = 0;
  tally.records = QVector<PictureRecord>(13);
  set.pics = QVector<PictureRecord>(13);
}

// What takeInRender will do with each render, worked out from the names
// alone (the same counting, on names only), so that the renders can be
// converted ahead of their turn.
QVector<PlannedRender> planRenders(const QStringList& renders) {
  struct Counted {
    QStringList day, night;
  };
  QHash<int64_t, Counted> records;
  QHash<QString, int32_t> placeOf;
  QVector<PlannedRender> plan(renders.size());
  for (int32_t i = 0; i < int32_t(renders.size()); ++i) {
    PlannedRender& planned = plan[i];
    planned.name = renders[i];
    RenderKey key;
    if (!parseRenderName(planned.name, key)) break;  // the intake stops there
    Counted& counted = records[RenderTally::recordKey(key.frame, key.zoom, key.view)];
    QStringList& names = key.night ? counted.night : counted.day;
    if (names.contains(planned.name)) continue;  // counted before: skipped
    names.append(planned.name);
    placeOf.insert(planned.name, i);
    planned.convert = true;
    planned.key.frame = key.frame;
    planned.key.zoom = key.zoom;
    planned.key.view = key.view;
    (key.night ? planned.key.nightTargetCount : planned.key.targetCount) = 1;
    const qsizetype pairs = counted.day.size();
    if (key.night && pairs >= 1 && pairs == counted.night.size())
      planned.composedOver = placeOf.value(counted.day[pairs - 1], -1);
  }
  return plan;
}

int32_t workerThreadsFor(const IntakeOptions& options) {
  if (options.workerThreads >= 0) return options.workerThreads;
  return std::clamp(coreCount() - 1, 0, 7);
}

// Converts render i of the plan into set.pics[k], just counted into
// tally.records[k]: as converted and written ahead when the counting went as
// planned, else here again, one render at a time.
TgaConvertResult convertCountedRender(int32_t i, int32_t k, const WorkFolders& folders, FrameSet& set,
                                      const RenderTally& tally, const QVector<PlannedRender>& plan,
                                      RenderConversionAhead& ahead) {
  const PlannedRender& planned = plan[i];
  const PictureRecord& counted = tally.records[k];
  const bool night = planned.key.nightTargetCount > 0;
  const int32_t t = targetComposedOnArrival(counted, set.pics[k], night);
  const bool asPlanned =
      planned.convert && (t >= 0) == (planned.composedOver >= 0) &&
      (t < 0 || (t < counted.dayNames.size() && counted.dayNames[t] == plan[planned.composedOver].name));
  // Taken in any case: its worker is done writing before anything else
  // writes its pictures.
  const ConvertedRender converted = planned.convert ? ahead.take(i) : ConvertedRender();
  if (!asPlanned) {
    DayPictureCache none;  // the day picture is read back
    return convertRender(set, folders.temp, k, planned.name, planned.key, counted, none);
  }
  if (!converted.error.isEmpty()) return TgaConvertResult{false, converted.error};
  return recordConvertedRender(set, k, converted, counted);
}

// Takes render i of the plan into the lists and converts it: Done when
// taken in or skipped.
IntakeStep takeInRender(int32_t i, const WorkFolders& folders, JobContext& context, const IntakeOptions& options,
                        FrameSet& set, RenderTally& tally, const QVector<PlannedRender>& plan,
                        RenderConversionAhead& ahead, QString* error) {
  const QString& name = plan[i].name;
  RenderKey key;
  if (!parseRenderName(name, key)) {
    *error = QStringLiteral("the name is no render name of the BAT");
    return IntakeStep::Failed;
  }
  if (key.frame > set.frameCount) set.frameCount = key.frame;
  if (key.night) set.nightPresent = true;

  const int64_t recordKey = RenderTally::recordKey(key.frame, key.zoom, key.view);
  int32_t k = tally.recordAt.value(recordKey, tally.count);

  if (k < tally.count) {
    PictureRecord& rec = tally.records[k];
    const int32_t count = key.night ? rec.nightTargetCount : rec.targetCount;
    const QVector<QString>& names = key.night ? rec.nightNames : rec.dayNames;
    const qsizetype listed = std::min<qsizetype>(count, names.size());
    if (std::find(names.cbegin(), names.cbegin() + listed, name) != names.cbegin() + listed) return IntakeStep::Done;
    countRender(rec, set.pics[k], name, key.night);
  } else {
    k = tally.count;
    PictureRecord& rec = tally.records[k];
    rec = PictureRecord();
    rec.frame = key.frame;
    rec.zoom = key.zoom;
    rec.view = key.view;
    set.pics[k] = rec;
    tally.recordAt.insert(recordKey, k);
    countRender(rec, set.pics[k], name, key.night);
    ++set.picCount;
    ++tally.count;
    if (tally.count % 10 == 0) growLists(set, tally, tally.count);
    if (tally.count > (options.recordLimit > 0 ? options.recordLimit : kMaxTgaRecords)) {
      context.ask(Message::TgaOverflow, QString());
      context.requestStop();
      return IntakeStep::Failed;
    }
  }
  const TgaConvertResult converted = convertCountedRender(i, k, folders, set, tally, plan, ahead);
  *error = converted.error;
  return converted.ok ? IntakeStep::Done : IntakeStep::Failed;
}

IntakeStep refuseRenderSet(JobContext& context) {
  context.ask(Message::TgaSetError, QString());
  return IntakeStep::Failed;
}

}  // namespace

bool parseRenderName(const QString& renderName, RenderKey& key) {
  const qsizetype len = renderName.size();
  if (len < 15) return false;
  RenderKey out;

  // Characters 10-15: the frame.
  const QString frame = renderName.mid(9, 6);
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
  const QChar zoom = renderName.at(len - 6);
  if (zoom < QLatin1Char('1') || zoom > QLatin1Char('5')) return false;
  out.zoom = zoom.unicode() - u'1';
  static const QString kViews = QStringLiteral("ESWN");
  const qsizetype view = kViews.indexOf(renderName.at(len - 5));
  if (view < 0) return false;
  out.view = static_cast<int32_t>(view);

  // Characters Len-12 to Len-8: "Night" for a night render.
  out.night = renderName.mid(len - 13, 5) == QLatin1String("Night");
  key = out;
  return true;
}

bool prepareStagingFolder(const QString& modelFile, const WorkFolders& folders, FrameSet& set) {
  QString modelName;
  if (!modelNameFromFile(modelFile, modelName)) return false;
  set.modelName = modelName;
  QString folderName;
  if (!modelFolderName(modelName, folderName) || !isPlainFileName(folderName)) return false;
  if (folders.roz.isEmpty() || folders.temp.isEmpty()) return false;

  const QString finalFolder = QDir(folders.roz).filePath(folderName);
  const QFileInfo existing(finalFolder);
  if (existing.exists() || existing.isSymLink()) {
    if (!existing.isDir()) return false;
    // An export again into the same folder keeps the IDs (and the model name)
    // of the set there; the set itself stays until the new one replaces it.
    if (const std::optional<AnimInfHead> head = readAnimInfHead(finalFolder)) {
      set.modelName = head->modelName;
      if (head->idsRead) {
        set.groupIdText = head->groupId;
        set.instanceIdText = head->instanceId;
      }
    }
  }
  if (!isPlainFileName(set.modelName)) return false;

  // A fresh, empty staging folder; whatever an earlier run left there goes.
  const QString root = stagingRoot(folders);
  const QString staging = QDir(root).filePath(folderName);
  if (!removeBelowTemp(root, folders)) return false;
  if (!QDir().mkpath(staging)) return false;

  set.folder = staging;
  return true;
}

IntakeStep takeInRenders(const WorkFolders& folders, JobContext& context, FrameSet& set, RenderTally& tally,
                         const IntakeOptions& options, QString* failure) {
  resetIntake(set, tally);
  const auto fail = [failure](const QString& why) {
    if (failure) *failure = why;
    return IntakeStep::Failed;
  };
  const auto inTemp = [&folders](const QString& name) {
    return QLatin1Char('"') + QDir::toNativeSeparators(QDir(folders.temp).filePath(name)) + QLatin1Char('"');
  };

  if (tempFiles(folders, QStringLiteral("EXPEND*.gmax")).isEmpty())
    return fail(
        QStringLiteral("no export marker %1: the BAT has not exported").arg(inTemp(QStringLiteral("EXPEND*.gmax"))));
  const QStringList packages = tempFiles(folders, QStringLiteral("*.SC4Model"));
  if (packages.isEmpty()) return fail(QStringLiteral("no model package %1").arg(inTemp(QStringLiteral("*.SC4Model"))));
  const QString modelFile = packages.first();

  // The group ID goes into Anim.inf and the package's name: it must be one a
  // user could have typed.
  if (!modelGroupIdFromFile(modelFile, set.groupIdText) || !isStoredId(set.groupIdText, IdKind::Group))
    return fail(QStringLiteral("%1: its name holds no group ID").arg(inTemp(modelFile)));
  // An older set of this model keeps its IDs; when they cannot be read, no new
  // ones are drawn in their place.
  if (const QString folder = intakeFolderFor(modelFile, folders); !folder.isEmpty()) {
    if (const QString problem = reusedHeadProblem(folder); !problem.isEmpty()) {
      context.ask(Message::Error, problem);
      return fail(QStringLiteral("\"%1\": the IDs of its head cannot be read").arg(animInfPathShown(folder)));
    }
  }
  set.instanceIdText = newInstanceId(options);

  if (!prepareStagingFolder(modelFile, folders, set))
    return fail(QStringLiteral("%1: no frame folder can be made for it").arg(inTemp(modelFile)));
  if (!hasModelEntry(folders.temp, modelFile))
    return fail(QStringLiteral("%1: no model in the package").arg(inTemp(modelFile)));
  QString sizeError;
  const std::optional<ModelSize> size = readModelSize(folders.temp, modelFile, &sizeError);
  if (!size) return fail(QStringLiteral("%1: %2").arg(inTemp(modelFile), sizeError));
  set.modelSize = *size;

  const QStringList renders = tempFiles(folders, QStringLiteral("*.TGA"));
  // Workers read, decode, convert, compose and write the renders ahead;
  // each is counted and reported here, in order, once its pictures are
  // written, and a stop leaves exactly the renders counted so far.
  const QVector<PlannedRender> plan = planRenders(renders);
  RenderConversionAhead ahead(set.modelName, folders.temp, set.folder, plan, workerThreadsFor(options),
                              options.startThread);
  for (int32_t i = 0; i < int32_t(renders.size()); ++i) {
    if (context.stopRequested()) return IntakeStep::Failed;
    QString renderError;
    if (takeInRender(i, folders, context, options, set, tally, plan, ahead, &renderError) != IntakeStep::Done)
      return fail(renderError.isEmpty() ? QString() : inTemp(renders[i]) + QStringLiteral(": ") + renderError);
    setProgressText(context, QString::number(tally.count) + QStringLiteral(" TGA-files are converted to BMP-files"));
    context.yield();
  }
  return IntakeStep::Done;
}

IntakeStep checkRenderSet(JobContext& context, FrameSet& set, const RenderTally& tally) {
  const int64_t expected = 20 * (static_cast<int64_t>(set.frameCount) + 2);
  if (tally.count != expected || set.pics.size() < tally.count) return refuseRenderSet(context);

  const auto end = set.pics.begin() + tally.count;
  const auto keyOf = [](const PictureRecord& r) { return std::tie(r.frame, r.zoom, r.view); };
  std::stable_sort(set.pics.begin(), end,
                   [&](const PictureRecord& a, const PictureRecord& b) { return keyOf(a) < keyOf(b); });
  if (std::adjacent_find(set.pics.begin(), end,
                         [&](const PictureRecord& a, const PictureRecord& b) { return keyOf(a) == keyOf(b); }) != end)
    return refuseRenderSet(context);

  // Every record needs a day picture to show, and in a set with night
  // renders a night picture for each day target.
  for (auto it = set.pics.cbegin(); it != end; ++it) {
    if (it->targetCount < 1) return refuseRenderSet(context);
    if (set.nightPresent && it->nightTargetCount != it->targetCount) return refuseRenderSet(context);
  }
  return IntakeStep::Done;
}

bool commitIntakeFolder(FrameSet& set, const WorkFolders& folders, QString* error) {
  const PendingIntake pending = pendingIntake(set, folders);
  if (pending.staging.isEmpty() || !QFileInfo(pending.staging).isDir()) {
    setError(error, QStringLiteral("There is no new frame set to move into the work folder."));
    return false;
  }
  if (!isBelow(pending.final, folders.roz)) {
    setError(
        error,
        QStringLiteral("\"%1\" is not a folder inside the work folder.").arg(QDir::toNativeSeparators(pending.final)));
    return false;
  }

  removeNightAlphaPictures(pending.staging);
  // The user's own files of an earlier set's folder go with the new set.
  // An export over a folder without a readable Anim.inf keeps every file but
  // the frame pictures of the model by name (see carryOverLooseFiles).
  if (!carryOverLooseFiles(pending.final, pending.staging, set.modelName, error)) return false;

  const FolderSwap swap = swapInFolder(pending.staging, pending.final, true);
  switch (swap.failedStep) {
    case SwapStep::None:
      break;
    case SwapStep::NotAFolder:
      setError(error, QStringLiteral("\"%1\" is not a folder.").arg(QDir::toNativeSeparators(pending.final)));
      return false;
    case SwapStep::Aside:
      setError(error, swap.error);
      return false;
    case SwapStep::Place:
      setError(error, swap.oldInPlace ? swap.error
                                      : QStringLiteral("%1; the earlier frame set is in \"%2\" (%3)")
                                            .arg(swap.error, QDir::toNativeSeparators(swap.aside), swap.putBackError));
      return false;
  }

  set.folder = pending.final;
  QDir().rmdir(stagingRoot(folders));  // only when empty
  return true;
}

void discardIntakeFolder(FrameSet& set, const WorkFolders& folders) {
  if (!pendingIntake(set, folders).staging.isEmpty()) set.folder.clear();
  // The whole staging area is the intake's own, inside the temp folder.
  const QString root = stagingRoot(folders);
  if (!root.isEmpty()) removeBelowTemp(root, folders);
}

QString intakeFinalFolder(const FrameSet& set, const WorkFolders& folders) { return pendingIntake(set, folders).final; }

IntakeResult takeInExport(const WorkFolders& folders, int32_t trimSize, JobContext& context,
                          const IntakeOptions& options) {
  IntakeResult result;
  result.trimSize = trimSize;
  FrameSet& set = result.set;
  RenderTally tally;
  if (takeInRenders(folders, context, set, tally, options, &result.failure) != IntakeStep::Done) {
    context.requestStop();
    result.end = IntakeEnd::Failed;
    return result;
  }
  if (context.stopRequested()) {
    result.end = IntakeEnd::Stopped;
    return result;
  }

  context.setStatus(StatusState::GoingOn, QLatin1String(kTgaCheckingText));
  if (checkRenderSet(context, set, tally) != IntakeStep::Done) {
    const int64_t whole = 20 * (static_cast<int64_t>(set.frameCount) + 2);
    result.failure =
        tally.count != whole
            ? QStringLiteral("%1 picture records in \"%2\", where frames 0 to %3 and the centre set make %4")
                  .arg(tally.count)
                  .arg(QDir::toNativeSeparators(folders.temp))
                  .arg(set.frameCount)
                  .arg(whole)
            : QStringLiteral("a picture record in \"%1\" lacks a render or is there twice")
                  .arg(QDir::toNativeSeparators(folders.temp));
    context.setStatus(StatusState::Error, statusWithReason(QLatin1String(kTgaIncompleteText), result.failure));
    result.end = IntakeEnd::TgaIncomplete;
    return result;
  }

  context.setPointer(MousePointer::Hourglass);
  context.yield();

  // The intake leaves the highest frame number; the "CGF___" set becomes
  // the extra entry after it.
  ++set.frameCount;
  set.picCount = tally.count;

  const bool saved = writeAnimInf(set, trimSize, set.folder, &result.failure);
  context.setStatus(StatusState::NotReady, QLatin1String(kBmpConfirmingText));
  bool whole = false;
  if (saved) {
    // What is committed is what was read back, as a load will read it.
    const AnimInfParse read = readAnimInf(set.folder);
    if (read.ok()) {
      set = read.value.set;
      result.trimSize = trimSizeAfterReading(read.value, trimSize);
      // Flushing and swapping thousands of pictures can take a disk seconds:
      // the window goes on answering meanwhile.
      runOffWindowThread(context, [&](WindowRelay&) { whole = commitIntakeFolder(set, folders, &result.failure); });
    } else {
      result.failure = animInfReadFailureText(set.folder, read);
    }
  }

  context.setPointer(MousePointer::Default);
  if (!whole) {
    context.setStatus(StatusState::Error, statusWithReason(QLatin1String(kBmpIncompleteText), result.failure));
    result.end = IntakeEnd::BmpIncomplete;
    return result;
  }
  context.setStatus(StatusState::Ready, intakeCountText(set.picCount));
  result.end = IntakeEnd::Taken;
  return result;
}

QString statusWithReason(const QString& statusText, const QString& failure) {
  return failure.isEmpty() ? statusText : statusText + QStringLiteral(" --- ") + failure;
}

QString intakeCountText(int32_t picCount) { return QString::number(picCount) + QLatin1String(kBmpAvailableText); }

}  // namespace roz
