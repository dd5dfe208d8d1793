#include "framesets/trimming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <array>

#include <fcntl.h>
#include <unistd.h>

#include "core/app_state.h"
#include "core/bmp.h"
#include "core/canvas.h"
#include "core/host.h"
#include "core/messages.h"
#include "core/status.h"
#include "core/utils.h"
#include "formats/anim_inf.h"
#include "framesets/anim_inf_file.h"
#include "framesets/anim_model.h"
#include "framesets/folder_swap.h"
#include "framesets/frame_files.h"
#include "platform/file_ops.h"

namespace roz {

namespace {

// The staging area inside the temp folder.
const QString kStagingRoot = QStringLiteral("ROZ_TRIM");
// Suffixes of the folders beside the frame folder while it is swapped.
// Kind letters of the three pictures a frame writes, in the order written.
constexpr std::array<FrameKind, 3> kKinds = {FrameKind::DT, FrameKind::DA, FrameKind::NT};
// Derived names try these target numbers before giving up.
constexpr int kMaxDerivedTargets = 100;

// The pictures written by the trimming under way, by file name in upper case
// (one file on a file system that ignores letter case).
QHash<QString, QImage> g_written;

bool Fail(QString* failText, const QString& why) {
  if (failText) *failText = why;
  return false;
}

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

bool RemovePath(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) return true;
  if (info.isDir() && !info.isSymLink()) return QDir(path).removeRecursively();
  return QFile::remove(path);
}

QString StagingRoot() {
  if (App.folders.temp.isEmpty()) return QString();
  return QDir(App.folders.temp).filePath(kStagingRoot);
}

// A free name beside path with the suffix (and a number when taken).
QString CleanFolder(const QString& path) { return QDir::cleanPath(QDir(path).absolutePath()); }

// Flushes what was written into the folder's file system to the disk.
bool SyncFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  const bool synced = ::syncfs(fd) == 0;
  ::close(fd);
  return synced;
}

// The new frame set of staging becomes the frame folder active (see
// Swap_InFolder), with the trimming's progress texts and failure texts. On
// failure oldInPlace is false only when the old folder could not be put back.
bool SwapInFrameFolder(const QString& staging, const QString& active, QString* why,
                       bool* oldInPlace) {
  *oldInPlace = true;
  Host& host = TheHost();
  // The new pictures reach the disk before the old ones are let go.
  if (!SyncFolder(staging))
    return Fail(why, QStringLiteral("cannot write the new pictures to disk"));

  const FolderSwap swap = Swap_InFolder(
      staging, active, false,
      [&] {
        Set_StatusText(QLatin1String(kTrimEraseOldText));
        host.ProcessEvents();
      },
      [&] {
        Set_StatusText(QLatin1String(kTrimCopyText));
        host.ProcessEvents();
      });
  *oldInPlace = swap.OldInPlace;
  switch (swap.Failed) {
    case SwapStep::None:
      return true;
    case SwapStep::NotAFolder:
      return Fail(why, QStringLiteral("\"%1\" is not a folder").arg(Native(active)));
    case SwapStep::Aside:
      return Fail(why, QStringLiteral("cannot move the old pictures aside (%1)").arg(swap.Error));
    case SwapStep::Place:
      if (!swap.OldInPlace)
        return Fail(why, QStringLiteral("cannot put the new pictures in place (%1); the old pictures "
                                        "are in \"%2\" (%3)")
                             .arg(swap.Error, Native(swap.Aside), swap.PutBackError));
      return Fail(why, QStringLiteral("cannot put the new pictures in place (%1)").arg(swap.Error));
  }
  return true;
}

// The picture of one kind of a frame.
const QImage& PictureOf(const FrameEntry& fr, FrameKind kind) {
  return kind == FrameKind::DT ? fr.dayPicture : kind == FrameKind::DA ? fr.alphaPicture : fr.nightPicture;
}

QVector<QString>& NamesOf(PictureRecord& r, FrameKind kind) {
  return kind == FrameKind::DT ? r.dayNames : kind == FrameKind::DA ? r.alphaNames : r.nightNames;
}

// Whether name may hold picture: free, or already holding that very picture.
enum class NameUse { Free, Same, Taken };
NameUse Use(const QString& name, const QImage& picture) {
  const auto it = g_written.constFind(name.toUpper());
  if (it == g_written.constEnd()) return NameUse::Free;
  return *it == picture ? NameUse::Same : NameUse::Taken;
}

// A file name of its own for a frame's picture: the frame file name of its
// new frame number, with the next target number while that name is taken.
QString DerivedName(int32_t z, int32_t v, int32_t f, FrameKind kind, const QImage& picture) {
  for (int t = 0; t < kMaxDerivedTargets; ++t) {
    const QString name = FrameFileName(App.set.modelName, f, z, v, kind,
                                       QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0')));
    if (name.isEmpty()) return QString();
    if (Use(name, picture) != NameUse::Taken) return name;
  }
  return QString();
}

QString ProgressText(int32_t z, int32_t v, int32_t f) {
  static const QString kViewLetters = QStringLiteral("SENW");
  return QStringLiteral("Saving BMP-Files -- Zoom:") + QString::number(z + 1) +
         QStringLiteral("  Viewpoint:") + kViewLetters.mid(v, 1) +
         QStringLiteral("   Frame Count: ") +
         QString::number(static_cast<int64_t>(f) + 1).rightJustified(3, QLatin1Char('0'));
}

// Whether every view holds its frame list 0 to FrameCount, so that trimming
// can read each frame.
bool ModelComplete(QString* why) {
  if (App.set.frameCount < 0) return Fail(why, QStringLiteral("no frame set is loaded"));
  if (App.set.zooms.size() < kZoomCount) return Fail(why, QStringLiteral("no frame set is loaded"));
  for (int32_t z = 0; z < kZoomCount; ++z)
    for (int32_t v = 0; v < kViewCount; ++v) {
      const View& view = App.set.zooms.at(z).views.at(v);
      if (!view.present || view.frames.size() <= App.set.frameCount)
        return Fail(why, QStringLiteral("zoom %1 view %2 is not loaded").arg(z + 1).arg(v));
    }
  return true;
}

}  // namespace

QString TrimPic_StagingFolder() {
  const QString root = StagingRoot();
  if (root.isEmpty() || App.set.folder.isEmpty()) return QString();
  const QString name = QFileInfo(CleanFolder(App.set.folder)).fileName();
  if (name.isEmpty()) return QString();
  return QDir(root).filePath(name);
}

bool TrimPic_One(int32_t z, int32_t v, int32_t f, const QImage& picture, const QString& folder,
                 const QString& fileName, QString* failText) {
  (void)f;
  if (z < 0 || z >= App.set.zooms.size() || z >= kZoomCount || v < 0 || v >= kViewCount)
    return Fail(failText, QStringLiteral("no view %1 of zoom %2").arg(v).arg(z + 1));
  if (!isPlainFileName(fileName))
    return Fail(failText, QStringLiteral("\"%1\" is not a file name").arg(fileName));
  const Box& b = App.set.zooms.at(z).views.at(v).boundingBox;
  Canvas own0, own1;
  Canvas& work0 = App.WorkPic0 ? *App.WorkPic0 : own0;
  Canvas& work1 = App.WorkPic1 ? *App.WorkPic1 : own1;

  // A fresh black canvas of the box's size.
  work1.SetPicture(QImage());
  work1.SetSize(b.width, b.height);
  work1.Clear();
  if (work1.width() != b.width || work1.height() != b.height)
    return Fail(failText, QStringLiteral("cannot make a picture of %1 x %2 pixels for %3")
                              .arg(b.width)
                              .arg(b.height)
                              .arg(fileName));
  work0.SetPicture(picture);
  // What lies outside the picture stays black.
  if (!picture.isNull())
    work1.Paint(work0.Image(), 0, 0, b.left, b.top, b.width, b.height, RasterOp::SrcCopy);

  // The staging folder is the trimming's own and goes into place only when
  // every file in it is complete, so each file is written straight (no
  // temporary name of its own).
  const QByteArray bytes = Bmp_Encode24(work1.Image());
  QFile file(QDir(folder).filePath(fileName));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return Fail(failText, QStringLiteral("cannot write %1 (%2)").arg(fileName, file.errorString()));
  const bool written = file.write(bytes) == bytes.size() && file.flush();
  const QString error = file.errorString();
  file.close();
  if (!written || file.error() != QFileDevice::NoError)
    return Fail(failText, QStringLiteral("cannot write %1 (%2)").arg(fileName, error));
  return true;
}

bool TrimPic_View(int32_t z, int32_t v, int32_t& K, const QString& folder, QString* failText) {
  if (z < 0 || z >= App.set.zooms.size() || z >= kZoomCount || v < 0 || v >= kViewCount)
    return Fail(failText, QStringLiteral("no view %1 of zoom %2").arg(v).arg(z + 1));
  const int32_t n = App.set.frameCount;
  const View& view = App.set.zooms.at(z).views.at(v);
  if (n < 0 || view.frames.size() <= n)
    return Fail(failText, QStringLiteral("zoom %1 view %2 is not loaded").arg(z + 1).arg(v));
  const Box& bbox = view.boundingBox;
  const qsizetype recordCount = std::min<qsizetype>(std::max(App.set.picCount, 0), App.set.pics.size());
  const int kindCount = App.set.nightPresent ? 3 : 2;

  for (int32_t f = 0; f <= n; ++f) {
    Set_StatusText(ProgressText(z, v, f));
    TheHost().ProcessEvents();

    if (K < 0) return Fail(failText, QStringLiteral("record %1 out of range").arg(K));
    if (App.NewPics.size() <= K) App.NewPics.resize(static_cast<qsizetype>(K) + 1);
    PictureRecord& r = App.NewPics[K];
    r = PictureRecord();
    r.targetBoxes = QVector<Box>(1);
    r.dayNames = QVector<QString>(1);
    r.alphaNames = QVector<QString>(1);
    r.nightNames = QVector<QString>(1);
    r.frame = f;
    r.zoom = z;
    r.view = v;
    r.pictureBox = bbox;
    r.targetCount = 1;

    Box& t = r.targetBoxes[0];
    if (f == n) {
      t = view.centreBox;
      t.left = t.right = view.centreBox.left - bbox.left;
      t.top = t.bottom = view.centreBox.top - bbox.top;
    } else {
      t = bbox;
      t.left = 0;
      t.top = 0;
      t.right = bbox.right - bbox.left;
      t.bottom = bbox.bottom - bbox.top;
    }

    const FrameEntry& fr = view.frames.at(f);
    const int32_t p = fr.pictureIndex;
    // Only a record of this very view can lend the frame its names.
    const PictureRecord* own = nullptr;
    if (p >= 0 && p < recordCount && App.set.pics.at(p).zoom == z && App.set.pics.at(p).view == v)
      own = &App.set.pics.at(p);

    for (int k = 0; k < kindCount; ++k) {
      const FrameKind kind = kKinds[k];
      const QImage& picture = PictureOf(fr, kind);
      QString name;
      if (own) {
        const QVector<QString>& names = kind == FrameKind::DT   ? own->dayNames
                                        : kind == FrameKind::DA ? own->alphaNames
                                                                : own->nightNames;
        name = names.value(0);
        if (!isPlainFileName(name)) name.clear();
      }
      NameUse use = name.isEmpty() ? NameUse::Taken : Use(name, picture);
      if (use == NameUse::Taken) {
        name = DerivedName(z, v, f, kind, picture);
        if (name.isEmpty())
          return Fail(failText, QStringLiteral("no file name for frame %1 of zoom %2 view %3")
                                    .arg(f)
                                    .arg(z + 1)
                                    .arg(v));
        use = Use(name, picture);
      }
      NamesOf(r, kind)[0] = name;
      // The same picture under the same name is written once.
      if (use == NameUse::Same) continue;
      if (!TrimPic_One(z, v, f, picture, folder, name, failText)) return false;
      g_written.insert(name.toUpper(), picture);
    }
    ++K;
  }
  return true;
}

int32_t TrimPic() {
  if (ShowMsg(QStringLiteral("TRIMandSAVE"), QString()) != 6) return kTrimDeclined;
  Host& host = TheHost();
  host.SetMousePointer(MousePointer::Hourglass);
  host.CmdStt(2);

  const int32_t n = App.set.frameCount;
  const QString active = App.set.folder.isEmpty() ? QString() : CleanFolder(App.set.folder);
  const QString staging = TrimPic_StagingFolder();
  std::array<std::array<bool, kViewCount>, kZoomCount> present{};
  for (int32_t z = 0; z < kZoomCount && z < App.set.zooms.size(); ++z)
    for (int32_t v = 0; v < kViewCount; ++v) present[z][v] = App.set.zooms.at(z).views.at(v).present;

  // Everything the trimming replaces, for a failure to put back.
  const QVector<PictureRecord> oldPics = App.set.pics;
  const int32_t oldPicCount = App.set.picCount;
  const bool oldTrimmed = App.set.trimmed;

  QString why;
  bool ok = ModelComplete(&why);
  if (ok && (active.isEmpty() || staging.isEmpty() || !QFileInfo(active).isDir())) {
    why = QStringLiteral("no frame folder or temp folder");
    ok = false;
  }

  int32_t K = 0;
  if (ok) {
    App.NewPics = QVector<PictureRecord>(static_cast<qsizetype>(20) * (n + 1) + 1);
    g_written.clear();
    Del_Files(App.folders.temp, QString(), QLatin1String(kTrimEraseTempText));
    RemovePath(StagingRoot());
    if (!QDir().mkpath(staging)) {
      why = QStringLiteral("cannot make the folder \"%1\"").arg(Native(staging));
      ok = false;
    }
  }
  if (ok) {
    host.Pic1Reset(0);
    for (int32_t z = 0; ok && z < kZoomCount; ++z) {
      host.SetZoomButtonColor(z, kColorTrimming);
      for (int32_t v = 0; ok && v < kViewCount; ++v) {
        host.SetViewButtonColor(v, kColorTrimming);
        App.set.zooms[z].views[v].present = false;
        ok = TrimPic_View(z, v, K, staging, &why);
        host.SetViewButtonColor(v, kColorButtonFace);
      }
      host.SetZoomButtonColor(z, kColorButtonFace);
    }
  }
  g_written.clear();

  if (ok) {
    // The new Anim.inf goes with the new pictures into the staging folder.
    App.set.pics = App.NewPics;
    App.set.picCount = K;
    App.set.trimmed = true;
    ok = writeAnimInf(App.set, App.MaxTrimSize, staging);
    if (!ok) why = QStringLiteral("cannot write Anim.inf");
  }
  bool oldInPlace = true;
  if (ok) ok = SwapInFrameFolder(staging, active, &why, &oldInPlace);

  App.NewPics = QVector<PictureRecord>(1);
  Del_Files(App.folders.temp, QString(), QLatin1String(kTrimEraseTempText));
  RemovePath(StagingRoot());

  if (!ok) {
    App.set.pics = oldPics;
    App.set.picCount = oldPicCount;
    App.set.trimmed = oldTrimmed;
    for (int32_t z = 0; z < kZoomCount && z < App.set.zooms.size(); ++z)
      for (int32_t v = 0; v < kViewCount; ++v) App.set.zooms[z].views[v].present = present[z][v];
    host.SetMousePointer(MousePointer::Default);
    if (App.AnimState.AnimLoaded) host.Set_Zoom();
    Set_Status(StatusState::Error,
               QLatin1String(kTrimFailText) + why +
                   (oldInPlace ? QStringLiteral(" --- the frame folder is unchanged") : QString()));
    host.CmdStt(1);
    return kTrimFail;
  }

  App.AnimState.SeqDirty = false;
  host.SetMousePointer(MousePointer::Default);
  App.AnimState.LoadMode.clear();
  host.ScheduleCmd(3);
  return kTrimOk;
}

}  // namespace roz
