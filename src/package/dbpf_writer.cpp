#include "package/dbpf_writer.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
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

#include "core/recovery.h"
#include "formats/qfs.h"
#include "formats/qfs_parallel.h"
#include "package/yielding_work.h"
#include "platform/file_ops.h"
#include "platform/thread_priority.h"

namespace roz {

namespace {

QString extension(const QString& name) { return name.right(3); }

bool isPlainFileName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

DbpfWriteResult failure(const QString& text) { return {DbpfWriteStatus::Failed, text}; }

// Pushes the file's bytes to the disk before it is renamed into place, so the
// rename never publishes a package whose data is still only in a cache.
void syncToDisk(QFile& file) {
#ifdef Q_OS_UNIX
  flushToDisk(file.handle());
#elif defined(Q_OS_WIN)
  ::_commit(file.handle());
#else
  Q_UNUSED(file);
#endif
}

// Replaces target by source in one step (an older target included).
bool replaceFile(const QString& source, const QString& target, QString& why) {
  std::error_code ec;
  std::filesystem::rename(std::filesystem::path(source.toStdU16String()),
                          std::filesystem::path(target.toStdU16String()), ec);
  if (ec) why = QString::fromStdString(ec.message());
  return !ec;
}

// What the compression of one entry gives: the code stream in place of the
// entry's bytes when it is compressed.
struct EntryResult : EntryCode {
  std::exception_ptr failure;  // thrown by the work; thrown again when taken
};

// QFS-compresses the large entries of a package that were not compressed
// ahead on a bounded pool of threads, handing them out in index order, while
// the caller walks the entries in order and takes each result as it comes to
// it (waiting for an entry compressed ahead, compressing a small one itself). encodeQfs depends on
// nothing but its input, so the bytes are those of a run on one thread.
class EntryPool {
 public:
  EntryPool(const QVector<PackageEntry>& entries, const QVector<bool>& compress, unsigned threads,
            JobContext& context)
      : entries_(entries), compress_(compress), context_(context),
        results_(static_cast<size_t>(entries.size())), done_(static_cast<size_t>(entries.size()), false),
        pooled_(static_cast<size_t>(entries.size()), false) {
    // Entries compressed ahead are waited for, and small ones compressed, in
    // their turn on the caller's thread; the pool takes the large rest.
    for (qsizetype i = 0; i < entries.size(); ++i) {
      if (compress[i] && !entries[i].earlyCode.valid() && entries[i].bytes.size() > kSmallEntryBytes) {
        pooled_[static_cast<size_t>(i)] = true;
        queue_.push_back(i);
      }
    }
    const unsigned n = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(queue_.size())));
    // One thread is started here and starts the others: while the build's
    // workers keep the memory busy, starting a thread can take the system
    // tens of milliseconds, which the window thread should not wait for.
    if (!queue_.empty()) {
      starter_ = std::thread([this, n] {
        std::vector<std::thread> others;
        for (unsigned t = 1; t < n; ++t) others.emplace_back([this] { work(); });
        work();
        for (std::thread& t : others) t.join();
      });
    }
  }
  // Stops and waits for the entries in progress, yielding meanwhile.
  ~EntryPool() {
    stop();
    waitYielding(
        context_,
        [this] {
          std::lock_guard<std::mutex> lock(m_);
          return running_ == 0;
        },
        [this](std::chrono::milliseconds timeout) {
          std::unique_lock<std::mutex> lock(m_);
          changed_.wait_for(lock, timeout, [this] { return running_ == 0; });
        });
    if (starter_.joinable()) starter_.join();
  }
  EntryPool(const EntryPool&) = delete;
  EntryPool& operator=(const EntryPool&) = delete;

  // No entry is started any more; those in progress are finished.
  void stop() {
    std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
  }

  // Waits, yielding, until entry i is done, and hands its result over.
  EntryResult take(qsizetype i) {
    const size_t at = static_cast<size_t>(i);
    if (!pooled_[at]) return compressHere(i);
    waitYielding(
        context_,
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
  // Entries of at most this many bytes take the caller a millisecond or two.
  static constexpr qsizetype kSmallEntryBytes = 16 * 1024;

  EntryResult compressHere(qsizetype i) {
    const PackageEntry& e = entries_[i];
    EntryResult r;
    if (!compress_[i]) return r;
    if (e.earlyCode.valid()) {
      waitYielding(
          context_, [&] { return e.earlyCode.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
          [&](std::chrono::milliseconds timeout) { e.earlyCode.wait_for(timeout); });
    }
    try {
      static_cast<EntryCode&>(r) = e.earlyCode.valid() ? e.earlyCode.get() : compressEntry(e.bytes);
    } catch (...) {
      r = EntryResult{};
      r.failure = std::current_exception();
    }
    return r;
  }

  void work() {
    lowerThisThreadPriority();
    for (;;) {
      qsizetype i = 0;
      {
        std::lock_guard<std::mutex> lock(m_);
        if (stop_ || next_ >= static_cast<qsizetype>(queue_.size())) return;
        i = queue_[static_cast<size_t>(next_++)];
        ++running_;
      }
      EntryResult r;
      try {
        static_cast<EntryCode&>(r) = compressEntry(entries_[i].bytes);
      } catch (...) {
        r = EntryResult{};
        r.failure = std::current_exception();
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

  const QVector<PackageEntry>& entries_;
  const QVector<bool> compress_;
  JobContext& context_;
  std::mutex m_;
  std::condition_variable changed_;  // an entry was done
  std::vector<EntryResult> results_;
  std::vector<char> done_;
  std::vector<char> pooled_;           // compressed by the pool
  std::vector<qsizetype> queue_;       // the pool's entries, in order
  qsizetype next_ = 0;                 // the next of queue_ to start
  int running_ = 0;
  bool stop_ = false;
  std::thread starter_;
};

DbpfHeader packageHeader() {
  DbpfHeader h;
  h.Magic[0] = 'D';
  h.Magic[1] = 'B';
  h.Magic[2] = 'P';
  h.Magic[3] = 'F';
  h.MajorVersion = 1;
  h.IndexMajorVersion = 7;
  return h;
}

// Writes the package file: assembled under its temporary name, synced, and
// renamed over any older package.
DbpfWriteResult writePackageFile(const DbpfHeader& h, const QVector<QByteArray>& stored, const QVector<DirEntry>& dir,
                                 const QVector<IndexEntry>& index, const QString& pluginsFolder,
                                 const QString& datName) {
  const QString target = pluginsFolder + QLatin1Char('/') + datName;
  const QString part = pluginsFolder + QLatin1Char('/') + dbpfPartName(datName);
  // A temporary package left by an earlier run that ended half-way.
  if (QFileInfo::exists(part) && !QFile::remove(part))
    return failure(QStringLiteral("The old temporary package \"%1\" cannot be removed.").arg(part));

  QString why;
  if (takeFileFault(FileOp::Write, target, &why))
    return failure(QStringLiteral("The package \"%1\" cannot be written: %2").arg(part, why));
  QFile out(part);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return failure(QStringLiteral("The package \"%1\" cannot be written: %2").arg(part, out.errorString()));
  auto abandon = [&](const QString& text) {
    out.close();
    QFile::remove(part);
    return failure(text);
  };
  // A short write (a full disk) leaves its reason in errno only; the file's
  // own text then says "Unknown error".
  errno = 0;
  const auto writeFailed = [&] {
    return abandon(QStringLiteral("Writing the package failed: %1").arg(writeFailureText(errno, out.errorString())));
  };

  // The magic goes in last: until then the file is no package to the game.
  QByteArray head = serializeDbpfHeader(h);
  head[0] = head[1] = head[2] = head[3] = 0;
  if (out.write(head) != head.size()) return writeFailed();
  for (const QByteArray& data : stored) {
    if (out.write(data) != data.size()) return writeFailed();
  }
  const QByteArray tail = serializeDbpfDir(dir) + serializeDbpfIndex(index);
  if (out.write(tail) != tail.size() || !out.flush()) return writeFailed();
  if (!out.seek(0) || out.write(h.Magic, 4) != 4 || !out.flush()) return writeFailed();
  syncToDisk(out);
  out.close();
  if (out.error() != QFileDevice::NoError)
    return abandon(QStringLiteral("Writing the package failed: %1").arg(out.errorString()));

  if (takeFileFault(FileOp::Rename, target, &why) || !replaceFile(part, target, why)) {
    QFile::remove(part);
    return failure(QStringLiteral("The package \"%1\" cannot replace the older one: %2").arg(target, why));
  }
  return {DbpfWriteStatus::Written, QString()};
}

}  // namespace

EntryCode compressEntry(const QByteArray& bytes) {
  EntryCode r;
  const qsizetype length = bytes.size();
  if (length > std::numeric_limits<int32_t>::max()) return r;
  QByteArray code = bytes;
  int32_t codeLength = static_cast<int32_t>(length);
  if (encodeQfsParallel(code, codeLength, static_cast<int32_t>(length),
                        std::max(1u, std::thread::hardware_concurrency()))) {
    r.compressed = true;
    r.codeLength = codeLength;
    r.code = std::move(code);
  }
  return r;
}

void startCompression(PackageEntry& entry) {
  entry.earlyCode = std::async(std::launch::async, [bytes = entry.bytes] {
                      lowerThisThreadPriority();
                      return compressEntry(bytes);
                    }).share();
}

void waitForCompressions(const QVector<PackageEntry>& entries, JobContext& context) {
  for (const PackageEntry& e : entries) {
    if (!e.earlyCode.valid()) continue;
    waitYielding(
        context, [&] { return e.earlyCode.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        [&](std::chrono::milliseconds timeout) { e.earlyCode.wait_for(timeout); });
  }
}

void regroupEntries(QVector<PackageEntry>& entries) {
  static const char* const kOrder[] = {"EXM", "ATC", "AVP", "FSH"};
  const qsizetype n = entries.size();
  qsizetype b = 0;
  for (const char* ext : kOrder) {
    const QLatin1String want(ext);
    // The last entry needs no pass of its own: whatever stands there is what
    // is left over once every earlier position is settled.
    for (qsizetype i = b; i < n - 1; ++i) {
      if (extension(entries[i].name) == want) {
        b = i + 1;
        continue;
      }
      for (qsizetype j = i + 1; j < n; ++j) {
        if (extension(entries[j].name) == want) {
          entries.swapItemsAt(i, j);
          b = i + 1;
          break;
        }
      }
    }
  }
}

QString dbpfPartName(const QString& datName) { return packagePartName(datName); }

DbpfWriteResult writePackage(QVector<PackageEntry> entries, const QString& pluginsFolder,
                             const QString& datName, JobContext& context, unsigned threads) {
  if (!isPlainFileName(datName))
    return failure(QStringLiteral("The package name \"%1\" is not a plain file name.").arg(datName));
  if (!QFileInfo(pluginsFolder).isDir())
    return failure(QStringLiteral("The Plugins folder \"%1\" is missing.").arg(pluginsFolder));

  // No compression started ahead outlives the writer, however it returns.
  struct WaitOnReturn {
    const QVector<PackageEntry>& entries;
    JobContext& context;
    ~WaitOnReturn() { waitForCompressions(entries, context); }
  } waitOnReturn{entries, context};
  regroupEntries(entries);

  // Compression pass: fills in every entry's offset and size.
  constexpr uint64_t kMaxPosition = std::numeric_limits<uint32_t>::max();
  const qsizetype n = entries.size();
  uint64_t next = DbpfHeader::kSize;
  QVector<IndexEntry> index;
  QVector<DirEntry> dir;
  QVector<QByteArray> stored;  // what the package holds of each entry
  index.reserve(n + 1);
  stored.reserve(n);
  QVector<bool> compress;
  for (const PackageEntry& e : entries) {
    const QString ext = extension(e.name);
    compress << (ext != QLatin1String("AVP") && ext != QLatin1String("ATC"));
  }
  // Every entry is compressed on the pool from the start; the status texts,
  // stop checks and results still come entry by entry.
  EntryPool pool(entries, compress, threads ? threads : std::max(1u, std::thread::hardware_concurrency()),
                 context);
  for (qsizetype i = 0; i < n; ++i) {
    setProgressText(context, QStringLiteral("Making DAT --- DBPF Compression : %1/%2").arg(i + 1).arg(n));
    context.yield();
    if (context.stopRequested()) return {DbpfWriteStatus::Canceled, QString()};

    const PackageEntry& e = entries[i];
    EntryResult result = pool.take(i);
    if (result.failure) std::rethrow_exception(result.failure);
    const qsizetype length = e.bytes.size();
    if (result.compressed) {
      QByteArray data = encodeQfsHeader(qfsHeaderFor(result.codeLength, static_cast<int32_t>(length)));
      data.append(result.code.constData(), result.codeLength);
      stored.push_back(std::move(data));
      dir.append({e.tgi.Type, e.tgi.Group, e.tgi.Instance, static_cast<uint32_t>(length)});
    } else {
      if (static_cast<uint64_t>(length) > kMaxPosition)
        return failure(QStringLiteral("The entry \"%1\" is too large.").arg(e.name));
      stored.push_back(e.bytes);
    }
    const uint32_t size = static_cast<uint32_t>(stored.back().size());
    index.append({e.tgi.Type, e.tgi.Group, e.tgi.Instance, static_cast<uint32_t>(qMin(next, kMaxPosition)), size});
    next += size;
    if (next > kMaxPosition)
      return failure(QStringLiteral("The package would pass the 4 GB limit of its offsets."));
  }

  // From here on a stop is not looked at: the package is written whole.
  setProgressText(context, QStringLiteral("Making DAT --- Writing DBPF"));
  context.yield();

  DbpfHeader h = packageHeader();
  if (!dir.isEmpty()) {
    const uint64_t dirSize = static_cast<uint64_t>(dir.size()) * DirEntry::kSize;
    if (next + dirSize > kMaxPosition)
      return failure(QStringLiteral("The package would pass the 4 GB limit of its offsets."));
    index.append({kTypeDir, kGroupDir, kInstanceDir, static_cast<uint32_t>(next), static_cast<uint32_t>(dirSize)});
    next += dirSize;
  }
  h.IndexOffset = static_cast<uint32_t>(next);
  h.IndexCount = static_cast<uint32_t>(index.size());
  h.IndexSize = h.IndexCount * IndexEntry::kSize;
  if (next + h.IndexSize > kMaxPosition)
    return failure(QStringLiteral("The package would pass the 4 GB limit of its offsets."));

  // The file is written and pushed to the disk on a thread of its own, so
  // that the window goes on answering meanwhile.
  DbpfWriteResult written;
  runYielding(context, [&] { written = writePackageFile(h, stored, dir, index, pluginsFolder, datName); });
  return written;
}

}  // namespace roz
