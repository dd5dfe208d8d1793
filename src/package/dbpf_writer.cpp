#include "package/dbpf_writer.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#endif

#include "core/yielding_work.h"
#include "formats/qfs/qfs.h"
#include "formats/qfs/qfs_parallel.h"
#include "package/build_workers.h"
#include "platform/file_ops.h"
#include "platform/thread_priority.h"
#include "platform/worker_threads.h"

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

// Entries of at most this many bytes take the caller a millisecond or two:
// they are compressed in their turn on the caller's thread.
constexpr qsizetype kSmallEntryBytes = 16 * 1024;

// Entry i's result in its turn: the code of a compression started ahead
// (waited for, yielding), or a small entry's compressed here.
EntryResult takeEntry(const PackageEntry& e, bool compress, BuildWorkers& workers, JobContext& context) {
  EntryResult r;
  if (!compress) return r;
  if (e.earlyCode.valid()) {
    workers.waitYielding(context,
                         [&] { return e.earlyCode.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  }
  try {
    static_cast<EntryCode&>(r) = e.earlyCode.valid() ? e.earlyCode.get() : compressEntry(e.bytes);
  } catch (...) {
    r = EntryResult{};
    r.failure = std::current_exception();
  }
  return r;
}

// One QFS compression on the workers: cut into stretches when it starts,
// each stretch a task, joined by whichever task ends last.
struct PooledCompression {
  QByteArray data;
  int32_t length = 0;
  std::unique_ptr<QfsStretchedEncoding> encoding;
  std::atomic<int> left{0};
  std::atomic<bool> dropped{false};
  std::shared_ptr<std::promise<EntryCode>> result;

  void finish() {
    try {
      if (dropped) throw std::runtime_error("The compression was stopped.");
      EntryCode code;
      int32_t codeLength = length;
      const bool shorter = encoding ? encoding->finish(codeLength) : false;
      if (shorter) {
        code.compressed = true;
        code.codeLength = codeLength;
        // The code is written over the entry's bytes: it keeps only the
        // memory it takes until the package is written.
        data.truncate(codeLength);
        data.squeeze();
        code.code = std::move(data);
      }
      encoding.reset();
      result->set_value(std::move(code));
    } catch (...) {
      result->set_exception(std::current_exception());
    }
  }
  // A stretch (or the start) has ended, run or dropped.
  void stretchEnded() {
    if (--left == 0) finish();
  }
};

// Wide stretches: a few per entry, while the other work keeps every thread
// busy; a stretch costs its share of the searches that overlap the next one.
constexpr qsizetype kWideStretchBytes = 1024 * 1024;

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
  const QString part = pluginsFolder + QLatin1Char('/') + packagePartName(datName);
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
  if (encodeQfsParallel(code, codeLength, static_cast<int32_t>(length), unsigned(coreCount()))) {
    r.compressed = true;
    r.codeLength = codeLength;
    code.truncate(codeLength);
    code.squeeze();
    r.code = std::move(code);
  }
  return r;
}

std::shared_future<EntryCode> compressOn(BuildWorkers& workers, const QByteArray& bytes, const void* owner) {
  auto result = std::make_shared<std::promise<EntryCode>>();
  std::shared_future<EntryCode> code = result->get_future().share();
  compressInto(workers, bytes, std::move(result), owner);
  return code;
}

void compressInto(BuildWorkers& workers, const QByteArray& bytes, std::shared_ptr<std::promise<EntryCode>> result,
                  const void* owner) {
  auto job = std::make_shared<PooledCompression>();
  job->result = std::move(result);
  if (bytes.size() > std::numeric_limits<int32_t>::max()) {
    job->result->set_value(EntryCode{});
    return;
  }
  job->data = bytes;
  job->length = static_cast<int32_t>(bytes.size());
  const int64_t size = bytes.size();
  auto dropped = [job] {
    job->dropped = true;
    job->left = 1;
    job->stretchEnded();
  };
  workers.post(
      WorkClass::PackageEntry, size,
      [job, &workers, size, owner] {
        const unsigned threads = std::max(1u, workers.threads());
        // Much work waiting: each thread takes wide stretches of its own;
        // little: this entry is shared out over every thread.
        const int wanted = workers.waiting() >= threads
                               ? static_cast<int>(std::max<qsizetype>(1, size / kWideStretchBytes))
                               : static_cast<int>(2 * threads);
        job->encoding = std::make_unique<QfsStretchedEncoding>(job->data, job->length, threads > 1 ? wanted : 1);
        const int n = job->encoding->stretchCount();
        job->left = n + 1;  // the stretches and this start
        for (int i = 1; i < n; ++i) {
          workers.post(
              WorkClass::PackageEntry, size,
              [job, i] {
                job->encoding->parse(i);
                job->stretchEnded();
              },
              owner,
              [job] {
                job->dropped = true;
                job->stretchEnded();
              });
        }
        if (n > 0) {
          job->encoding->parse(0);
          job->stretchEnded();
        }
        job->stretchEnded();
      },
      owner, dropped);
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

QString packagePartName(const QString& packageName) {
  return QLatin1Char('.') + packageName + QLatin1String(kPackagePartSuffix);
}

bool isPackagePartName(const QString& fileName) {
  const QLatin1String suffix(kPackagePartSuffix);
  return fileName.size() > suffix.size() + 1 && fileName.startsWith(QLatin1Char('.')) && fileName.endsWith(suffix);
}

DbpfWriteResult writePackage(QVector<PackageEntry> entries, const QString& pluginsFolder, const QString& datName,
                             JobContext& context, unsigned threads, BuildWorkers* workers) {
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
  // Every large entry not compressed ahead is started on the workers now;
  // the status texts, stop checks and results still come entry by entry.
  std::unique_ptr<BuildWorkers> ownWorkers;
  if (!workers) {
    ownWorkers = std::make_unique<BuildWorkers>(threads);
    workers = ownWorkers.get();
  }
  // Whatever way the writer returns, its compressions not started yet are
  // dropped and those running are waited for.
  const int writerTag = 0;
  struct DropOnReturn {
    BuildWorkers& workers;
    const void* tag;
    JobContext& context;
    ~DropOnReturn() { workers.drop(tag, &context); }
  } dropOnReturn{*workers, &writerTag, context};
  for (PackageEntry& e : entries) {
    const qsizetype i = &e - entries.data();
    if (compress[i] && !e.earlyCode.valid() && e.bytes.size() > kSmallEntryBytes) {
      e.earlyCode = compressOn(*workers, e.bytes, &writerTag);
    }
  }
  for (qsizetype i = 0; i < n; ++i) {
    setProgressText(context, QStringLiteral("Making DAT --- DBPF Compression : %1/%2").arg(i + 1).arg(n));
    context.yield();
    if (context.stopRequested()) return {DbpfWriteStatus::Canceled, QString()};

    PackageEntry& e = entries[i];
    EntryResult result = takeEntry(e, compress[i], *workers, context);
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
    // What the package holds of the entry is stored: its bytes and code
    // need not wait for the whole package any more.
    result = EntryResult{};
    e.bytes = QByteArray();
    e.earlyCode = std::shared_future<EntryCode>();
    const uint32_t size = static_cast<uint32_t>(stored.back().size());
    index.append({e.tgi.Type, e.tgi.Group, e.tgi.Instance, static_cast<uint32_t>(qMin(next, kMaxPosition)), size});
    next += size;
    if (next > kMaxPosition) return failure(QStringLiteral("The package would pass the 4 GB limit of its offsets."));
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
