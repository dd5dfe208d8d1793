#include "package/dbpf_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#endif

#include "core/app_state.h"
#include "core/host.h"
#include "core/status.h"
#include "formats/qfs.h"
#include "package/yielding_work.h"

namespace roz {

DbpfPackage Package;
Tgi NextTgi;

namespace {

QString TempPath(const QString& fileName) { return App.folders.temp + QLatin1Char('/') + fileName; }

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

// What the compression of one entry gives: its temporary file's bytes, read
// whole, and, when it is compressed, the code stream in place of them.
struct EntryResult {
  bool Read = false;        // the temporary file could be read
  qsizetype Length = 0;     // L, its length
  bool Compressed = false;  // Data holds the code stream of CodeLength bytes
  int32_t CodeLength = 0;
  QByteArray Data;
  std::exception_ptr Failure;  // thrown by the work; thrown again when taken
};

// Reads and QFS-compresses the entries of a package on a bounded pool of
// threads, handing them out in index order, while the window thread walks
// the entries in order and takes each result as it comes to it. encodeQfs
// depends on nothing but its input, so the bytes are those of a run on one
// thread.
class EntryPool {
 public:
  EntryPool(const QStringList& paths, const QVector<bool>& compress, unsigned threads)
      : paths_(paths), compress_(compress), results_(static_cast<size_t>(paths.size())),
        done_(static_cast<size_t>(paths.size()), false) {
    const unsigned n = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(paths.size())));
    for (unsigned t = 0; t < n && !paths.isEmpty(); ++t) pool_.emplace_back([this] { Work(); });
  }
  // Stops and waits for the entries in progress, letting window events run.
  ~EntryPool() {
    Stop();
    Wait_Yielding(
        [this] {
          std::lock_guard<std::mutex> lock(m_);
          return running_ == 0;
        },
        [this](std::chrono::milliseconds timeout) {
          std::unique_lock<std::mutex> lock(m_);
          changed_.wait_for(lock, timeout, [this] { return running_ == 0; });
        });
    for (std::thread& t : pool_) t.join();
  }
  EntryPool(const EntryPool&) = delete;
  EntryPool& operator=(const EntryPool&) = delete;

  // No entry is started any more; those in progress are finished.
  void Stop() {
    std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
  }

  // Waits, letting window events run, until entry i is done, and hands its
  // result over.
  EntryResult Take(qsizetype i) {
    const size_t at = static_cast<size_t>(i);
    Wait_Yielding(
        [&] {
          std::lock_guard<std::mutex> lock(m_);
          return bool(done_[at]);
        },
        [&](std::chrono::milliseconds timeout) {
          std::unique_lock<std::mutex> lock(m_);
          changed_.wait_for(lock, timeout, [&] { return bool(done_[at]); });
        });
    std::lock_guard<std::mutex> lock(m_);
    EntryResult r = std::move(results_[at]);
    results_[at] = EntryResult{};
    return r;
  }

 private:
  void Work() {
    for (;;) {
      qsizetype i = 0;
      {
        std::lock_guard<std::mutex> lock(m_);
        if (stop_ || next_ >= paths_.size()) return;
        i = next_++;
        ++running_;
      }
      EntryResult r;
      try {
        r = Compress(paths_[i], compress_[i]);
      } catch (...) {
        r = EntryResult{};
        r.Failure = std::current_exception();
      }
      {
        std::lock_guard<std::mutex> lock(m_);
        results_[static_cast<size_t>(i)] = std::move(r);
        done_[static_cast<size_t>(i)] = true;
        --running_;
      }
      changed_.notify_all();
    }
  }

  static EntryResult Compress(const QString& path, bool compress) {
    EntryResult r;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return r;
    r.Read = true;
    r.Data = in.readAll();
    in.close();
    r.Length = r.Data.size();
    if (!compress || r.Length > std::numeric_limits<int32_t>::max()) return r;
    int32_t codeLen = static_cast<int32_t>(r.Length);
    r.Compressed = encodeQfs(r.Data, codeLen, static_cast<int32_t>(r.Length));
    r.CodeLength = r.Compressed ? codeLen : 0;
    return r;
  }

  const QStringList paths_;
  const QVector<bool> compress_;
  std::mutex m_;
  std::condition_variable changed_;  // an entry was done
  std::vector<EntryResult> results_;
  std::vector<char> done_;
  qsizetype next_ = 0;
  int running_ = 0;
  bool stop_ = false;
  std::vector<std::thread> pool_;
};

unsigned compressionThreads = 0;  // 0: one per core

}  // namespace

void Clear_PackList() {
  Package.index.clear();
  Package.fileName.clear();
  Package.dir.clear();
  Package.dirCount = 0;
  Package.holes.clear();
  Package.header.IndexCount = 0;
}

void Init_DBPF() {
  DbpfHeader& h = Package.header;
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
  Package.index.append(e);
  Package.fileName.append(Name + Ext);
  Package.header.IndexCount = static_cast<uint32_t>(Package.index.size());
  return TempPath(Name + Ext);
}

QString PackEntry_Path(const QString& Name, const QString& Ext) { return TempPath(Name + Ext); }

void Regroup_PackList(QVector<IndexEntry>& index, QStringList& FileName) {
  static const char* const kOrder[] = {"EXM", "ATC", "AVP", "FSH"};
  const qsizetype n = qMin(index.size(), FileName.size());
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
          index.swapItemsAt(i, j);
          FileName.swapItemsAt(i, j);
          b = i + 1;
          break;
        }
      }
    }
  }
}

void Set_DbpfCompressionThreads(unsigned threads) { compressionThreads = threads; }

QString DbpfPartName(const QString& DatName) { return DatName + QStringLiteral(".part"); }

DbpfWriteResult Write_DBPF(const QString& DatName) {
  ClearOnReturn clearList;
  DbpfPackage& pkg = Package;

  if (!IsPlainFileName(DatName))
    return Failure(QStringLiteral("The package name \"%1\" is not a plain file name.").arg(DatName));
  if (!QFileInfo(App.folders.plugins).isDir())
    return Failure(QStringLiteral("The Plugins folder \"%1\" is missing.").arg(App.folders.plugins));
  if (pkg.fileName.size() != pkg.index.size())
    return Failure(QStringLiteral("The package list is inconsistent."));

  Init_DBPF();
  Regroup_PackList(pkg.index, pkg.fileName);

  // Compression pass: fills in every entry's offset and size.
  constexpr uint64_t kMaxPosition = std::numeric_limits<uint32_t>::max();
  const qsizetype n = pkg.index.size();
  uint64_t next = DbpfHeader::kSize;
  pkg.dir.clear();
  pkg.dirCount = 0;
  // Every entry's file is read and compressed on the pool from the start;
  // the status texts, stop checks and results still come entry by entry.
  QStringList paths;
  QVector<bool> compress;
  for (qsizetype i = 0; i < n; ++i) {
    const QString ext = Extension(pkg.fileName[i]);
    paths << TempPath(pkg.fileName[i]);
    compress << (ext != QLatin1String("AVP") && ext != QLatin1String("ATC"));
  }
  const unsigned threads =
      compressionThreads ? compressionThreads : std::max(1u, std::thread::hardware_concurrency());
  EntryPool entries(paths, compress, threads);
  for (qsizetype i = 0; i < n; ++i) {
    Set_StatusText(QStringLiteral("Making DAT --- DBPF Compression : %1/%2").arg(i + 1).arg(n));
    TheHost().ProcessEvents();
    if (App.AbortFlag) return {DbpfWriteStatus::Canceled, QString()};

    IndexEntry& e = pkg.index[i];
    const QString& path = paths[i];
    EntryResult result = entries.Take(i);
    if (result.Failure) std::rethrow_exception(result.Failure);
    if (!result.Read) return Failure(QStringLiteral("The temporary file \"%1\" cannot be read.").arg(path));
    const QByteArray& data = result.Data;
    const qsizetype L = result.Length;
    const int32_t codeLen = result.CodeLength;
    const bool compress = result.Compressed;
    uint32_t stored = 0;
    if (compress) {
      const QByteArray head = encodeQfsHeader(qfsHeaderFor(codeLen, static_cast<int32_t>(L)));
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
      pkg.dir.append({e.Type, e.Group, e.Instance, static_cast<uint32_t>(L)});
      ++pkg.dirCount;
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
  DbpfHeader& h = pkg.header;
  if (pkg.dirCount >= 1) {
    const uint64_t dirSize = static_cast<uint64_t>(pkg.dirCount) * DirEntry::kSize;
    if (next + dirSize > kMaxPosition)
      return Failure(QStringLiteral("The package would pass the 4 GB limit of its offsets."));
    pkg.index.append({kTypeDir, kGroupDir, kInstanceDir, static_cast<uint32_t>(next),
                      static_cast<uint32_t>(dirSize)});
    pkg.fileName.append(QString());
    next += dirSize;
  }
  h.IndexOffset = static_cast<uint32_t>(next);
  h.IndexCount = static_cast<uint32_t>(pkg.index.size());
  h.IndexSize = h.IndexCount * IndexEntry::kSize;
  if (next + h.IndexSize > kMaxPosition)
    return Failure(QStringLiteral("The package would pass the 4 GB limit of its offsets."));

  const QString target = App.folders.plugins + QLatin1Char('/') + DatName;
  const QString part = App.folders.plugins + QLatin1Char('/') + DbpfPartName(DatName);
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
  QByteArray head = serializeDbpfHeader(h);
  head[0] = head[1] = head[2] = head[3] = 0;
  if (out.write(head) != head.size())
    return abandon(QStringLiteral("Writing the package failed: %1").arg(out.errorString()));
  for (qsizetype i = 0; i < dataEntries; ++i) {
    const QString path = TempPath(pkg.fileName[i]);
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
      return abandon(QStringLiteral("The temporary file \"%1\" cannot be read.").arg(path));
    const QByteArray data = in.readAll();
    if (data.size() != static_cast<qsizetype>(pkg.index[i].Size))
      return abandon(QStringLiteral("The temporary file \"%1\" changed while the package was "
                                    "written.")
                         .arg(path));
    if (out.write(data) != data.size())
      return abandon(QStringLiteral("Writing the package failed: %1").arg(out.errorString()));
  }
  const QByteArray tail = serializeDbpfDir(pkg.dir) + serializeDbpfIndex(pkg.index);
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

}  // namespace roz
