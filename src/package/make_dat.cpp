#include "package/make_dat.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QVector>
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/app_state.h"
#include "core/canvas.h"
#include "core/host.h"
#include "core/messages.h"
#include "core/status.h"
#include "core/utils.h"
#include "package/anim_records.h"
#include "package/dbpf_writer.h"
#include "package/dxt3.h"
#include "package/dxt3_pipeline.h"
#include "formats/exemplar.h"
#include "package/exemplar_encode.h"
#include "package/exm_lines.h"
#include "package/exm_options.h"
#include "package/fsh.h"
#include "package/plane_packing.h"
#include "package/prop_slots.h"
#include "package/yielding_work.h"

namespace roz {

bool MakeDay = false;
bool MakeNight = false;
std::function<void()> ShowOptionsWindow;

namespace {

const char* const kKindNames[kKindCount] = {"Day Picture", "Day Alpha Picture", "Night Picture"};

bool Fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

StageResult Failed(QString* error, const QString& why) {
  Fail(error, why);
  return StageResult::Failed;
}

bool Write_TempFile(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    return Fail(error, QStringLiteral("The temporary file \"%1\" cannot be written: %2")
                           .arg(path, file.errorString()));
  }
  return true;
}

QString Count_Text() { return QString::number(Enabled_SlotCount()); }

// Every view of every shown zoom level must have its frames: a build without
// them would write texture files without planes and records without views.
bool Check_Frames(QString* error) {
  bool anyZoom = false;
  for (int32_t z = 0; z < 5; ++z) anyZoom = anyZoom || ExmOpt.ShowZoom[z] == 1;
  if (!anyZoom) return Fail(error, QStringLiteral("No zoom level is chosen in the exemplar options."));
  if (!MakeDay && !MakeNight) {
    return Fail(error, QStringLiteral("Neither day nor night props are chosen in the exemplar options."));
  }
  if (App.set.frameCount < 1) return Fail(error, QStringLiteral("The animation has no frames."));
  static const char* const kViewNames[4] = {"East", "South", "West", "North"};
  for (int32_t z = 0; z < 5; ++z) {
    if (ExmOpt.ShowZoom[z] != 1) continue;
    if (z >= App.set.zooms.size()) {
      return Fail(error, QStringLiteral("Zoom level %1 is not loaded.").arg(z + 1));
    }
    for (int32_t v = 0; v < 4; ++v) {
      const View& view = App.set.zooms[z].views[v];
      if (!view.present || view.frames.size() < App.set.frameCount) {
        return Fail(error, QStringLiteral("Zoom level %1, view %2 has no frames.")
                               .arg(z + 1)
                               .arg(QLatin1String(kViewNames[v])));
      }
    }
  }
  return true;
}

// Writes a texture file while its planes are still being compressed: on a
// thread of its own it lays the file out (encodeFsh of the record with every
// entry's data still blank) and writes it front to back under a temporary
// name, each entry as soon as its plane's bytes are put in. Finish gives the
// file its name; a writer not finished removes what it wrote. The file's
// bytes are those encodeFsh gives for the finished record.
class FshStreamWriter {
 public:
  FshStreamWriter(const FshFile& layout, const QString& partPath)
      : part_(partPath), planes_(static_cast<size_t>(layout.entries.size())) {
    thread_ = std::thread([this, layout] { Write(layout); });
  }
  ~FshStreamWriter() {
    {
      std::lock_guard<std::mutex> lock(m_);
      abandon_ = true;
    }
    put_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (!finished_) QFile::remove(part_);
  }
  FshStreamWriter(const FshStreamWriter&) = delete;
  FshStreamWriter& operator=(const FshStreamWriter&) = delete;

  // Hands over plane index's 65,536 DXT3 bytes (shared, not copied).
  void Put(int32_t index, const QByteArray& data) {
    {
      std::lock_guard<std::mutex> lock(m_);
      planes_[static_cast<size_t>(index)] = data;
    }
    put_.notify_all();
  }

  // Waits until every plane put in is written, then renames the file to
  // path (replacing an older one). Every plane must have been put in. False,
  // with the reason, when the file could not be laid out or written.
  bool Finish(const QString& path, QString* why) {
    thread_.join();
    std::lock_guard<std::mutex> lock(m_);
    if (!error_.isEmpty()) {
      *why = errorNamesFile_ ? QStringLiteral("The temporary file \"%1\" cannot be written: %2").arg(path, error_)
                             : error_;
      return false;
    }
    QFile::remove(path);
    QFile part(part_);
    if (!part.rename(path)) {
      *why = QStringLiteral("The temporary file \"%1\" cannot be written: %2").arg(path, part.errorString());
      return false;
    }
    finished_ = true;
    return true;
  }

 private:
  void Write(FshFile layout) {
    const QByteArray blank(kDxt3PlaneBytes, '\0');
    for (FshEntry& e : layout.entries) e.Data = blank;
    QByteArray bytes;
    QString why;
    if (!encodeFsh(layout, &bytes, &why)) return Failed(why, false);
    QFile out(part_);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return Failed(out.errorString(), true);
    qint64 written = 0;
    auto upTo = [&](qint64 end) {
      if (end <= written) return true;
      if (out.write(bytes.constData() + written, end - written) != end - written) return false;
      written = end;
      return true;
    };
    for (qsizetype i = 0; i < layout.entries.size(); ++i) {
      QByteArray plane;
      {
        std::unique_lock<std::mutex> lock(m_);
        put_.wait(lock, [&] { return abandon_ || !planes_[static_cast<size_t>(i)].isNull(); });
        if (planes_[static_cast<size_t>(i)].isNull()) return;  // abandoned
        plane = std::exchange(planes_[static_cast<size_t>(i)], QByteArray());
      }
      const qint64 at = layout.dir[i].Offset + kFshEntryHeadBytes;
      if (plane.size() != kDxt3PlaneBytes) {
        return Failed(QStringLiteral("Texture entry %1 holds %2 bytes, not 65536.").arg(i).arg(plane.size()), false);
      }
      if (!upTo(at) || out.write(plane) != plane.size()) return Failed(out.errorString(), true);
      written = at + plane.size();
    }
    if (!upTo(bytes.size()) || !out.flush()) return Failed(out.errorString(), true);
    out.close();
  }
  // A reason of the file system (namesFile: the reason names the file) or of
  // the layout.
  void Failed(const QString& why, bool namesFile) {
    std::lock_guard<std::mutex> lock(m_);
    error_ = why;
    errorNamesFile_ = namesFile;
  }

  const QString part_;
  std::mutex m_;
  std::condition_variable put_;
  std::vector<QByteArray> planes_;
  bool abandon_ = false;
  bool finished_ = false;
  QString error_;
  bool errorNamesFile_ = false;
  std::thread thread_;
};

// The build's DXT3 compression, fed by the plane stage and drained by the
// texture stage; made anew for every build.
std::unique_ptr<Dxt3Pipeline> pipeline;

Dxt3Pipeline& Pipeline() {
  if (!pipeline || pipeline->Flags() != ExmOpt.DxtFlags) pipeline = std::make_unique<Dxt3Pipeline>(ExmOpt.DxtFlags);
  return *pipeline;
}

int Fsh_FileKey(int32_t slot, bool day) { return slot * 2 + (day ? 0 : 1); }

// Queues the planes of the slot's texture files that are complete (colour
// plane and day alpha plane both made) and not queued yet. Runs every time a
// plane is kept, so a plane is compressed while the packing goes on.
void Feed_Pipeline(int32_t k) {
  const PropSlot& slot = PropSlots[k];
  const QVector<QImage>& kept = slot.Planes[kKindAlpha];
  const QVector<QImage>& ahead = Alpha_PlanesAhead(k);
  const qsizetype alpha = std::max(kept.size(), ahead.size());
  auto alphaAt = [&](qsizetype i) -> const QImage& { return i < ahead.size() ? ahead[i] : kept[i]; };
  for (const bool day : {true, false}) {
    if (day ? !MakeDay : !MakeNight) continue;
    const QVector<QImage>& colour = slot.Planes[day ? kKindDay : kKindNight];
    const int key = Fsh_FileKey(k, day);
    for (qsizetype i = Pipeline().Queued(key); i < std::min(alpha, colour.size()); ++i) {
      Pipeline().Add(key, FshPlane{colour[i], alphaAt(i)});
    }
  }
}

// Hands every plane kept during the plane stage on to the compression.
struct FeedWhilePacking {
  FeedWhilePacking() {
    Set_PlaneKeptHandler([](int32_t slot, int32_t) { Feed_Pipeline(slot); });
  }
  ~FeedWhilePacking() { Set_PlaneKeptHandler(nullptr); }
};

void Drop_Planes() {
  pipeline.reset();
  Release_PlanesAhead();
  for (int32_t k = 0; k < kSlotCount; ++k) {
    for (QVector<QImage>& planes : PropSlots[k].Planes) planes.clear();
    PropSlots[k].Fsh = FshFile{};
  }
}

}  // namespace

bool Options_ReadyForBuild() {
  return App.AnimState.OptionsConfirmed && ExmOpt_MatchesModel() &&
         App.groupId == IdText_Value(ExmOpt.GroupIdText) &&
         App.instanceId == IdText_Value(ExmOpt.InstanceIdText);
}

MakeDatResult MakeAprop() {
  if (!Options_ReadyForBuild()) {
    if (ShowOptionsWindow) ShowOptionsWindow();
    if (!Options_ReadyForBuild()) return MakeDatResult::NotStarted;
  }
  Host& host = TheHost();
  // Entries of a build that ended early are never written by this one.
  Clear_PackList();
  App.AbortFlag = false;
  host.CmdStt(0);
  host.SetMousePointer(MousePointer::ArrowHourglass);
  host.CurSw(QStringLiteral("TOF"));
  host.Pic1Reset(0);

  QString error;
  StageResult r = StageResult::Done;
  // A stage runs only after the ones before it have done all their work.
  if (!App.AbortFlag) r = MakeAprop_BMP(&error);
  if (r == StageResult::Done && !App.AbortFlag) r = MakeAprop_FSH(&error);
  bool packageWritten = false;
  if (r == StageResult::Done && !App.AbortFlag) {
    r = MakeAprop_DAT(&error);
    packageWritten = r == StageResult::Done;
  }

  Del_Files(App.folders.temp, QString(), QString());
  Drop_Planes();
  Clear_PackList();
  host.SetMousePointer(MousePointer::Default);

  MakeDatResult result;
  if (r == StageResult::Failed) {
    result = MakeDatResult::Failed;
    Set_Status(StatusState::Error, QStringLiteral("Making DAT --- FAILED : ") + error);
    ShowMsg(QStringLiteral("Error"), error);
  } else if (packageWritten) {
    // A stop asked for while the finished package was written or the temp
    // folder emptied comes too late: the package is in the Plugins folder,
    // and the build says so.
    result = MakeDatResult::Built;
    Set_Status(StatusState::Ready, QStringLiteral("Making DAT  ===  COMPLETE  ==="));
    ShowMsg(Enabled_SlotCount() == 1 ? QStringLiteral("Build_END") : QStringLiteral("Build_ENDs"),
            ExmOpt.DatName);
  } else {
    result = MakeDatResult::Canceled;
    Set_Status(StatusState::NotReady, QStringLiteral("Making DAT --- CANCELED"));
  }

  host.SetOverlayBorders(false);
  host.Set_Zoom();
  host.CurSw(QStringLiteral("RET"));
  host.Command3_Click(3);
  host.CmdStt(1);
  return result;
}

StageResult MakeAprop_BMP(QString* error) {
  Set_PropSlots();
  MakeDay = true;
  MakeNight = false;
  if (App.set.nightPresent) {
    MakeDay = ExmOpt.Scene[0] == 1;
    MakeNight = ExmOpt.Scene[1] == 1;
  }
  pipeline.reset();
  Set_StatusText(QStringLiteral("Setting BMP-Files in Order --- Erasing temporary files"));
  TheHost().ProcessEvents();
  Del_Files(App.folders.temp, QString(), QString());
  if (!Check_Frames(error)) return StageResult::Failed;
  // No plane of an earlier build is ever handed to the compression.
  for (int32_t k = 0; k < kSlotCount; ++k) {
    for (QVector<QImage>& planes : PropSlots[k].Planes) planes.clear();
  }

  const FeedWhilePacking feeding;
  for (int32_t k = 0; k < kSlotCount; ++k) {
    if (!PropSlots[k].Enabled) continue;
    if (!Init_AnimRecs(k, error)) return StageResult::Failed;
    for (int32_t kind = 0; kind < kKindCount; ++kind) {
      if (MakePlanes(k, kind, kPlanesStart, MakeDay, MakeNight, error) != PlaneResult::Done) {
        return StageResult::Failed;
      }
      for (int32_t z = 0; z < 5; ++z) {
        if (ExmOpt.ShowZoom[z] != 1) continue;
        Set_StatusText(QStringLiteral("Making BMP-Planes --- ") + QLatin1String(kKindNames[kind]) +
                       QStringLiteral("  Zoom : ") + QString::number(z + 1) + QStringLiteral("   Dim.") +
                       QString::number(k + 1) + QLatin1Char('/') + Count_Text());
        TheHost().ProcessEvents();
        if (App.AbortFlag) return StageResult::Stopped;
        const PlaneResult pr = MakePlanes(k, kind, z, MakeDay, MakeNight, error);
        // A stop at a full plane (ABORT, or the plane limit with its message)
        // leaves App.AbortFlag set; the build ends there.
        if (pr == PlaneResult::Stopped) return StageResult::Stopped;
        if (pr == PlaneResult::Failed) return StageResult::Failed;
      }
      if (MakePlanes(k, kind, kPlanesFlush, MakeDay, MakeNight, error) != PlaneResult::Done) {
        return StageResult::Failed;
      }
    }
  }
  return StageResult::Done;
}

StageResult MakeAprop_FSH(QString* error) { return Make_FSH_All(MakeDay, MakeNight, error); }

StageResult Make_FSH_All(bool MakeDay, bool MakeNight, QString* error) {
  if (App.PreviewPic) {
    App.PreviewPic->Clear();
    App.PreviewPic->Refresh();
  }
  if (MakeDay) {
    const StageResult r = Make_FSH(App.set.modelName + QStringLiteral("Day"), true, QStringLiteral("Day"), 0, error);
    if (r != StageResult::Done) return r;
    if (App.AbortFlag) return StageResult::Stopped;
  }
  if (MakeNight) {
    return Make_FSH(App.set.modelName + QStringLiteral("Night"), false, QStringLiteral("Night"),
                    kNightInstanceOffset, error);
  }
  return StageResult::Done;
}

StageResult Make_FSH(const QString& Name, bool Day, const QString& Scene, uint32_t InstOfs, QString* error) {
  for (int32_t k = 0; k < kSlotCount; ++k) {
    if (App.AbortFlag) return StageResult::Stopped;
    PropSlot& slot = PropSlots[k];
    if (!slot.Enabled) continue;
    const Tgi tgi{kFshType, App.groupId,
                  static_cast<uint32_t>(Add_ID(static_cast<int32_t>(slot.instanceId), static_cast<int32_t>(InstOfs)))};
    const int32_t n = slot.PlaneCount;
    QVector<FshPlane> planes;
    if (!Slot_FshPlanes(k, Day, &planes, error)) return StageResult::Failed;
    if (n < 1 || planes.size() != n) {
      return Failed(error, QStringLiteral("Slot %1 has no texture planes for its %2 texture.")
                               .arg(slot.Letter, Scene));
    }
    if (!Init_FSH(k, n, error)) return StageResult::Failed;

    // Planes the plane stage did not queue (or queued with other pictures)
    // are queued now.
    const int key = Fsh_FileKey(k, Day);
    for (int32_t i = 0; i < std::min<int32_t>(n, Pipeline().Queued(key)); ++i) {
      if (!pipeline->Holds(key, i, planes[i])) {
        pipeline.reset();
        break;
      }
    }
    for (int32_t i = Pipeline().Queued(key); i < n; ++i) pipeline->Add(key, planes[i]);
    planes.clear();

    // The file is written while its planes come in.
    FshStreamWriter file(slot.Fsh, PackEntry_Path(Name + slot.Letter, QStringLiteral(".FSH.part")));
    for (int32_t i = 0; i < n; ++i) {
      Set_StatusText(QStringLiteral("Making FSH --- DXT3 Compression : ") + Scene + QStringLiteral("   P# = ") +
                     QString::number(i + 1) + QLatin1Char('/') + QString::number(n) + QStringLiteral(" - Dim.") +
                     QString::number(k + 1) + QLatin1Char('/') + Count_Text());
      TheHost().ProcessEvents();
      if (App.AbortFlag) return StageResult::Stopped;
      QString why;
      if (!pipeline->Take(key, i, &slot.Fsh.entries[i].Data, &why)) {
        // A stop while the plane was compressed ends the file unfinished.
        if (why.isEmpty()) return StageResult::Stopped;
        return Failed(error, why);
      }
      file.Put(i, slot.Fsh.entries[i].Data);
    }

    Set_StatusText(QStringLiteral("Making FSH --- Saving FSH"));
    TheHost().ProcessEvents();
    NextTgi = tgi;
    const QString path = Add_PackEntry(Name + slot.Letter, QStringLiteral(".FSH"));
    // The rest of the file is written off the window thread.
    bool written = false;
    QString why;
    Run_Yielding([&] { written = file.Finish(path, &why); });
    slot.Fsh.entries.clear();  // the file holds them now
    if (!written) return Failed(error, why);
  }
  return StageResult::Done;
}

StageResult MakeAprop_DAT(QString* error) {
  Set_StatusText(QStringLiteral("Making ANP"));
  const QString datName = ExmOpt.DatName;
  const StageResult r = Make_DAT(datName, MakeDay, MakeNight, error);
  if (r == StageResult::Done && !App.AbortFlag) {
    Del_Files(App.folders.temp, QString(), QStringLiteral("Making DAT --- Erasing temporary files"));
  }
  return r;
}

StageResult Make_DAT(const QString& DatName, bool MakeDay, bool MakeNight, QString* error) {
  Init_DBPF();
  for (int scene = 0; scene < 2; ++scene) {
    const bool day = scene == 0;
    if (day ? !MakeDay : !MakeNight) continue;
    for (int32_t k = 0; k < kSlotCount; ++k) {
      if (!PropSlots[k].Enabled) continue;
      if (!Write_ExmAvpAtc(k, day, error)) return StageResult::Failed;
    }
  }
  const DbpfWriteResult w = Write_DBPF(DatName);
  switch (w.Status) {
    case DbpfWriteStatus::Written: return StageResult::Done;
    case DbpfWriteStatus::Canceled: return StageResult::Stopped;
    case DbpfWriteStatus::Failed: break;
  }
  return Failed(error, w.Error);
}

bool Write_ExmAvpAtc(int32_t Slot, bool Day, QString* error) {
  if (Slot < 0 || Slot >= kSlotCount) return Fail(error, QStringLiteral("There is no prop slot %1.").arg(Slot));
  const PropSlot& slot = PropSlots[Slot];
  const QChar letter = slot.Letter.isEmpty() ? QChar() : slot.Letter.at(0);
  const ExmSlotLines& source = SlotExmLines[static_cast<size_t>(Slot)];
  const ExmLineList& list = Day ? source.DayLines : source.NightLines;

  // The exemplar first.
  QStringList lines;
  QString why;
  if (!exmListLines(QStringList(list.begin(), list.end()), &lines, &why) ||
      !Write_Exemplar(lines, Exm_Tgi(slot.groupId, slot.instanceId, Day), Exm_FileName(letter, Day), &why)) {
    return Fail(error, QStringLiteral("The %1 exemplar of slot %2: %3")
                           .arg(Day ? QStringLiteral("day") : QStringLiteral("night"), slot.Letter, why));
  }

  // One list of zoom levels gives both the AVP entries and the ATC's AVP
  // instances.
  const uint32_t s = Scene_Instance(slot.instanceId, Day ? 0 : 1);
  AnimRec rec = slot.Anim[Day ? 0 : 1];
  uint32_t n = 0;
  for (int z = 0; z < 5; ++z) {
    if (ExmOpt.ShowZoom[z] != 1) {
      rec.Atc.AvpInstance[z] = 0;
      rec.Avp[z].views[0].width = 0;  // not written
      continue;
    }
    if (rec.Avp[z].views[0].width == 0) {
      return Fail(error, QStringLiteral("Zoom level %1 of slot %2 holds no frames.").arg(z + 1).arg(slot.Letter));
    }
    rec.Atc.AvpInstance[z] = s | n++;
  }
  for (const AnimEntry& e : Anim_Entries(rec, letter, Day, s, slot.groupId)) {
    NextTgi = Tgi{e.Type, e.Group, e.Instance};
    const QString path = Add_PackEntry(e.Name, e.Ext);
    if (!Write_TempFile(path, e.Bytes, error)) return false;
  }
  return true;
}

}  // namespace roz
