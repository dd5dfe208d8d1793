#include "package/dbpf_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <limits>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#endif

#include "core/app_state.h"
#include "core/host.h"
#include "core/status.h"
#include "package/codec/qfs.h"
#include "package/yielding_work.h"

DbpfPackage Package;
Tgi NextTgi;

namespace {

QString TempPath(const QString& fileName) { return App.TempFolder + QLatin1Char('/') + fileName; }

QString Extension(const QString& fileName) { return fileName.right(3); }

bool IsPlainFileName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

DbpfWriteResult Failure(const QString& text) { return {DbpfWriteStatus::Failed, text}; }

// Empties the list however Write_DBPF returns, so a stopped or failed build
// leaves nothing that a later one could write a second time.
struct ClearOnReturn {
  ~ClearOnReturn() { Clear_PackList(); }
};

// Pushes the file's bytes to the disk before it is renamed into place, so the
// rename never publishes a package whose data is still only in a cache.
void SyncToDisk(QFile& file) {
#ifdef Q_OS_UNIX
  ::fsync(file.handle());
#elif defined(Q_OS_WIN)
  ::_commit(file.handle());
#else
  Q_UNUSED(file);
#endif
}

// Replaces target by source in one step (an older target included).
bool ReplaceFile(const QString& source, const QString& target, QString& why) {
  std::error_code ec;
  std::filesystem::rename(std::filesystem::path(source.toStdU16String()),
                          std::filesystem::path(target.toStdU16String()), ec);
  if (ec) why = QString::fromStdString(ec.message());
  return !ec;
}

// Compresses one entry. A large one (a texture file of many planes takes
// seconds) is compressed on a worker thread while the window goes on
// answering its events; the bytes are the same either way.
bool Encode_Entry(QByteArray& data, int32_t& codeLen, int32_t length) {
  constexpr int32_t kInlineLimit = 256 * 1024;
  if (length < kInlineLimit) return QFS_Encode(data, codeLen, length);
  bool ok = false;
  Run_Yielding([&] { ok = QFS_Encode(data, codeLen, length); });
  return ok;
}

}  // namespace

void Clear_PackList() {
  Package.Index.clear();
  Package.FileName.clear();
  Package.Dir.clear();
  Package.DirCount = 0;
  Package.Holes.clear();
  Package.Header.IndexCount = 0;
}

void Init_DBPF() {
  DbpfHeader& h = Package.Header;
  h.Magic[0] = 'D';
  h.Magic[1] = 'B';
  h.Magic[2] = 'P';
  h.Magic[3] = 'F';
  h.MajorVersion = 1;
  h.IndexMajorVersion = 7;
}

QString Add_PackEntry(const QString& Name, const QString& Ext) {
  IndexEntry e;
  e.Type = NextTgi.Type;
  e.Group = NextTgi.Group;
  e.Instance = NextTgi.Instance;
  Package.Index.append(e);
  Package.FileName.append(Name + Ext);
  Package.Header.IndexCount = static_cast<uint32_t>(Package.Index.size());
  return TempPath(Name + Ext);
}

void Regroup_PackList(QVector<IndexEntry>& Index, QStringList& FileName) {
  static const char* const kOrder[] = {"EXM", "ATC", "AVP", "FSH"};
  const qsizetype n = qMin(Index.size(), FileName.size());
  qsizetype b = 0;
  for (const char* ext : kOrder) {
    const QLatin1String want(ext);
    // The last entry needs no pass of its own: whatever stands there is what
    // is left over once every earlier position is settled.
    for (qsizetype i = b; i < n - 1; ++i) {
      if (Extension(FileName[i]) == want) {
        b = i + 1;
        continue;
      }
      for (qsizetype j = i + 1; j < n; ++j) {
        if (Extension(FileName[j]) == want) {
          Index.swapItemsAt(i, j);
          FileName.swapItemsAt(i, j);
          b = i + 1;
          break;
        }
      }
    }
  }
}

QString DbpfPartName(const QString& DatName) { return DatName + QStringLiteral(".part"); }

DbpfWriteResult Write_DBPF(const QString& DatName) {
  ClearOnReturn clearList;
  DbpfPackage& pkg = Package;

  if (!IsPlainFileName(DatName))
    return Failure(QStringLiteral("The package name \"%1\" is not a plain file name.").arg(DatName));
  if (!QFileInfo(App.PluginsFolder).isDir())
    return Failure(QStringLiteral("The Plugins folder \"%1\" is missing.").arg(App.PluginsFolder));
  if (pkg.FileName.size() != pkg.Index.size())
    return Failure(QStringLiteral("The package list is inconsistent."));

  Init_DBPF();
  Regroup_PackList(pkg.Index, pkg.FileName);

  // Compression pass: fills in every entry's offset and size.
  constexpr uint64_t kMaxPosition = std::numeric_limits<uint32_t>::max();
  const qsizetype n = pkg.Index.size();
  uint64_t next = DbpfHeader::kSize;
  pkg.Dir.clear();
  pkg.DirCount = 0;
  for (qsizetype i = 0; i < n; ++i) {
    Set_StatusText(QStringLiteral("Making DAT --- DBPF Compression : %1/%2").arg(i + 1).arg(n));
    TheHost().ProcessEvents();
    if (App.AbortFlag) return {DbpfWriteStatus::Canceled, QString()};

    IndexEntry& e = pkg.Index[i];
    const QString path = TempPath(pkg.FileName[i]);
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
      return Failure(QStringLiteral("The temporary file \"%1\" cannot be read.").arg(path));
    QByteArray data = in.readAll();
    in.close();
    const qsizetype L = data.size();

    uint32_t stored = 0;
    const QString ext = Extension(pkg.FileName[i]);
    int32_t codeLen = static_cast<int32_t>(qMin<qsizetype>(L, std::numeric_limits<int32_t>::max()));
    const bool compress = ext != QLatin1String("AVP") && ext != QLatin1String("ATC") &&
                          L <= std::numeric_limits<int32_t>::max() &&
                          Encode_Entry(data, codeLen, static_cast<int32_t>(L));
    if (compress) {
      const QByteArray head = QfsHeader::For(codeLen, static_cast<int32_t>(L)).Bytes();
      const qint64 want = static_cast<qint64>(codeLen) + QfsHeader::kSize;
      QFile out(path);
      bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
      ok = ok && out.write(head) == head.size();
      ok = ok && out.write(data.constData(), codeLen) == codeLen;
      if (out.isOpen()) out.close();
      if (!ok || QFileInfo(path).size() != want)
        return Failure(QStringLiteral("The compressed temporary file \"%1\" was not written "
                                      "whole (expected %2 bytes).")
                           .arg(path)
                           .arg(want));
      pkg.Dir.append({e.Type, e.Group, e.Instance, static_cast<uint32_t>(L)});
      ++pkg.DirCount;
      stored = static_cast<uint32_t>(want);
    } else {
      if (static_cast<uint64_t>(L) > kMaxPosition)
        return Failure(QStringLiteral("The temporary file \"%1\" is too large.").arg(path));
      stored = static_cast<uint32_t>(L);
    }
    e.Offset = static_cast<uint32_t>(qMin(next, kMaxPosition));
    e.Size = stored;
    next += stored;
    if (next > kMaxPosition)
      return Failure(QStringLiteral("The package would pass the 4 GB limit of its offsets."));
  }

  // From here on the stop flag is not polled: the package is written whole.
  Set_StatusText(QStringLiteral("Making DAT --- Writing DBPF"));
  TheHost().ProcessEvents();

  const qsizetype dataEntries = n;
  DbpfHeader& h = pkg.Header;
  if (pkg.DirCount >= 1) {
    const uint64_t dirSize = static_cast<uint64_t>(pkg.DirCount) * DirEntry::kSize;
    if (next + dirSize > kMaxPosition)
      return Failure(QStringLiteral("The package would pass the 4 GB limit of its offsets."));
    pkg.Index.append({kTypeDir, kGroupDir, kInstanceDir, static_cast<uint32_t>(next),
                      static_cast<uint32_t>(dirSize)});
    pkg.FileName.append(QString());
    next += dirSize;
  }
  h.IndexOffset = static_cast<uint32_t>(next);
  h.IndexCount = static_cast<uint32_t>(pkg.Index.size());
  h.IndexSize = h.IndexCount * IndexEntry::kSize;
  if (next + h.IndexSize > kMaxPosition)
    return Failure(QStringLiteral("The package would pass the 4 GB limit of its offsets."));

  const QString target = App.PluginsFolder + QLatin1Char('/') + DatName;
  const QString part = App.PluginsFolder + QLatin1Char('/') + DbpfPartName(DatName);
  // A temporary package left by an earlier run that ended half-way.
  if (QFileInfo::exists(part) && !QFile::remove(part))
    return Failure(QStringLiteral("The old temporary package \"%1\" cannot be removed.").arg(part));

  QFile out(part);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return Failure(QStringLiteral("The package \"%1\" cannot be written: %2").arg(part, out.errorString()));
  auto abandon = [&](const QString& text) {
    out.close();
    QFile::remove(part);
    return Failure(text);
  };

  // The magic goes in last: until then the file is no package to the game.
  QByteArray head = Serialize_DbpfHeader(h);
  head[0] = head[1] = head[2] = head[3] = 0;
  if (out.write(head) != head.size())
    return abandon(QStringLiteral("Writing the package failed: %1").arg(out.errorString()));
  for (qsizetype i = 0; i < dataEntries; ++i) {
    const QString path = TempPath(pkg.FileName[i]);
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
      return abandon(QStringLiteral("The temporary file \"%1\" cannot be read.").arg(path));
    const QByteArray data = in.readAll();
    if (data.size() != static_cast<qsizetype>(pkg.Index[i].Size))
      return abandon(QStringLiteral("The temporary file \"%1\" changed while the package was "
                                    "written.")
                         .arg(path));
    if (out.write(data) != data.size())
      return abandon(QStringLiteral("Writing the package failed: %1").arg(out.errorString()));
  }
  const QByteArray tail = Serialize_Dir(pkg.Dir) + Serialize_Index(pkg.Index);
  if (out.write(tail) != tail.size() || !out.flush())
    return abandon(QStringLiteral("Writing the package failed: %1").arg(out.errorString()));
  if (!out.seek(0) || out.write(h.Magic, 4) != 4 || !out.flush())
    return abandon(QStringLiteral("Writing the package failed: %1").arg(out.errorString()));
  SyncToDisk(out);
  out.close();
  if (out.error() != QFileDevice::NoError)
    return abandon(QStringLiteral("Writing the package failed: %1").arg(out.errorString()));

  QString why;
  if (!ReplaceFile(part, target, why)) {
    QFile::remove(part);
    return Failure(QStringLiteral("The package \"%1\" cannot replace the older one: %2").arg(target, why));
  }
  return {DbpfWriteStatus::Written, QString()};
}
