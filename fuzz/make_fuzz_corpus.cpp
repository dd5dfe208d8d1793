// Writes the fuzz targets' starting inputs with the program's own writers:
// a synthetic BAT export (renders, model package) taken in by the intake
// (frame pictures, Anim.inf), a package written by Make DAT's package writer,
// QFS streams and the texts the name and number readers see (the exemplar
// text lines are kept in the corpus as they are).
//   make_fuzz_corpus <corpus folder>   (fuzz/corpus in the source tree)
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>

#include "core/job_context.h"
#include "fakebat/fake_export.h"
#include "formats/bmp.h"
#include "formats/decimal_text.h"
#include "formats/exemplar.h"
#include "formats/frame_file_name.h"
#include "formats/qfs/qfs.h"
#include "framesets/intake/intake.h"
#include "package/dbpf_writer.h"
#include "package/slot_exemplars.h"
#include "startup/settings.h"

namespace roz {

namespace {

// Nobody watches: every question is closed, the stop never comes.
class SilentJobContext : public JobContext {
 public:
  // Nothing waits, so yielding does nothing; the stop flag stays false unless requestStop is
  // called on this same context.
  void yield() override {}
  bool stopRequested() const override { return stopped_; }
  void requestStop() override { stopped_ = true; }
  void setStatus(StatusState, const QString& text) override { status_ = text; }
  void clearStatusText() override { status_.clear(); }
  QString statusText() const override { return status_; }
  void markZoom(int32_t, WorkMark) override {}
  void markView(int32_t, WorkMark) override {}
  Answer ask(Message, const QString&) override { return Answer::Closed; }
  void setPointer(MousePointer) override {}
  void showPicture(const QImage&) override {}

 private:
  bool stopped_ = false;
  QString status_;
};

// Writes each corpus input as root/target/name; ok_ starts true and turns false for good at the
// first file that cannot be read or written, which main turns into exit code 1.
class CorpusWriter {
 public:
  explicit CorpusWriter(const QString& root) : root_(root) {}
  bool ok() const { return ok_; }

  // The folder is made first and the file is opened only when that succeeded; Truncate replaces an
  // input of the same name from an earlier run, and a short write counts as a failure.
  void put(const QString& target, const QString& name, const QByteArray& bytes) {
    const QString folder = QDir(root_).filePath(target);
    QFile file(QDir(folder).filePath(name));
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
      std::fprintf(stderr, "make_fuzz_corpus: cannot write %s\n", qPrintable(file.fileName()));
      ok_ = false;
    }
  }
  // Copies a file under its own file name; a source that cannot be opened marks the writer failed
  // and writes nothing.
  void putFile(const QString& target, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "make_fuzz_corpus: cannot read %s\n", qPrintable(path));
      ok_ = false;
      return;
    }
    put(target, QFileInfo(path).fileName(), file.readAll());
  }

 private:
  QString root_;
  bool ok_ = true;
};

// The smallest files of a folder that match a pattern.
QStringList smallest(const QString& folder, const QString& pattern, int count) {
  // Sorting by size lists the largest first, so Reversed puts the smallest first; a folder with
  // fewer matches, or none, gives a shorter or empty list.
  const QFileInfoList files = QDir(folder).entryInfoList({pattern}, QDir::Files, QDir::Size | QDir::Reversed);
  QStringList paths;
  for (int i = 0; i < files.size() && i < count; ++i) paths << files[i].absoluteFilePath();
  return paths;
}

// Gives the QFS stream only when its payload after the header is shorter than the input: for a
// 100-byte input, a stream of header plus 70 bytes is kept and one of header plus 100 is not, and
// put then writes an empty file.
QByteArray qfsEntry(const QByteArray& bytes) {
  const QByteArray stored = encodeQfs(bytes);
  return stored.size() - QfsHeader::kSize < bytes.size() ? stored : QByteArray();
}

// Makes one synthetic export in its own work folder, keeps its smallest pictures and its model
// package, runs the intake on it and keeps what the intake wrote; the suffix keeps the day and
// night files apart in the shared target folders.
void writeExportCorpus(CorpusWriter& out, const QString& work, bool night, uint32_t seed) {
  WorkFolders folders;
  folders.temp = work + QStringLiteral("/temp");
  folders.roz = work + QStringLiteral("/ROZ");
  QDir().mkpath(folders.roz);
  FakeExportSpec spec;
  spec.frameCount = 1;
  spec.night = night;
  spec.seed = seed;
  QString error;
  if (!writeFakeExport(spec, folders.temp, &error)) {
    std::fprintf(stderr, "make_fuzz_corpus: %s\n", qPrintable(error));
    return;
  }
  const QString suffix = night ? QStringLiteral("night") : QStringLiteral("day");
  for (const QString& path : smallest(folders.temp, QStringLiteral("*.TGA"), 2))
    out.putFile(QStringLiteral("tga"), path);
  for (const QString& path : smallest(folders.temp, QStringLiteral("*.SC4Model"), 1)) {
    out.putFile(QStringLiteral("model_package"), path);
    out.putFile(QStringLiteral("dbpf"), path);
    out.put(QStringLiteral("names"), QStringLiteral("package_name_") + suffix, QFileInfo(path).fileName().toUtf8());
  }
  for (const QString& path : smallest(folders.temp, QStringLiteral("*.TGA"), 1))
    out.put(QStringLiteral("names"), QStringLiteral("render_name_") + suffix, QFileInfo(path).fileName().toUtf8());

  SilentJobContext context;
  // The intake works on folders.temp, where the export was written, and must end Taken before its
  // frame folder is read.
  const IntakeResult taken = takeInExport(folders, 248, context);
  if (taken.end != IntakeEnd::Taken) {
    std::fprintf(stderr, "make_fuzz_corpus: the intake failed: %s\n", qPrintable(taken.failure));
    return;
  }
  // Anim.inf and the frame pictures come from the frame folder the intake reports; an Anim.inf
  // that cannot be opened is left out without a message.
  QFile inf(taken.set.folder + QStringLiteral("/Anim.inf"));
  if (inf.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = inf.readAll();
    out.put(QStringLiteral("anim_inf"), QStringLiteral("intake_") + suffix + QStringLiteral(".inf"), bytes);
    out.put(QStringLiteral("qfs"), QStringLiteral("anim_inf_") + suffix, qfsEntry(bytes));
  }
  for (const QString& path : smallest(taken.set.folder, QStringLiteral("*.BMP"), 2))
    out.putFile(QStringLiteral("bmp"), path);
  // The 24-bit pictures the program writes beside its 32-bit frame pictures.
  QImage image(5, 3, QImage::Format_RGB32);
  // Pixel (x, y) gets red 40x, green 80y and blue 200, so (4, 2) is (160, 160, 200); a width of 5
  // gives 15 bytes of pixels per row, which the BMP format pads to 16.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(40 * x, 80 * y, 200));
  out.put(QStringLiteral("bmp"), QStringLiteral("picture24_") + suffix + QStringLiteral(".BMP"), encodeBmp24(image));
}

// Builds all four slots' exemplars but keeps only the first slot's day and night; each one that
// encodes becomes a package entry and a QFS input, and together with the model entry they go into
// Fake.Dat.
void writeExemplarAndPackageCorpus(CorpusWriter& out, const QString& work) {
  ExmOptions options;
  options.showZoom = {0, 0, 1, 1, 1};
  options.scene = {1, 1, 0, 0};
  options.propertyChecks = {1, 1, 0, 0, 0, 1, 1, 0, 0, 0};
  options.propertyTexts = {QStringLiteral("ANP_FakeProp_5AC4"),
                           QStringLiteral("6"),
                           QStringLiteral("22"),
                           QStringLiteral("1"),
                           QStringLiteral("1"),
                           QStringLiteral("0"),
                           QStringLiteral("365"),
                           QStringLiteral("50"),
                           QStringLiteral("2")};
  const std::array<SlotExemplars, 4> exemplars =
      makeAllSlotExemplars(options, ModelSize{12.5, 30, 8.25}, true, 0x5AC4F00D, 0x3A5F0000);
  // The exemplar_lines inputs are kept as text in the corpus: the program
  // itself writes no exemplar text.
  QVector<PackageEntry> entries;
  for (const auto& [exemplar, name] :
       {std::pair{exemplars[0].day, QStringLiteral("day")}, std::pair{exemplars[0].night, QStringLiteral("night")}}) {
    QByteArray bytes;
    if (encodeExemplarRecord(exemplar, &bytes)) {
      // Instances count up from 0x3A5F0000 by the entries already added: with both encoded, day
      // gets 0x3A5F0000 and night 0x3A5F0001; a day that fails to encode leaves 0x3A5F0000 to
      // night.
      entries.push_back({{kTypeExemplar, 0x5AC4F00D, 0x3A5F0000 + static_cast<uint32_t>(entries.size())},
                         name + QStringLiteral("A.EXM"),
                         bytes,
                         {}});
      out.put(QStringLiteral("qfs"), QStringLiteral("exemplar_") + name, qfsEntry(bytes));
    }
  }
  // A model entry long enough to be stored QFS-compressed.
  const QByteArray model = QByteArray("<model Width=\"12.5\" Height=\"30\" Depth=\"8.25\" />\r\n").repeated(8);
  entries.push_back({{kTypeModel, 0x5AC4F00D, 0x30000}, QStringLiteral("Model.MDL"), model, {}});
  SilentJobContext context;
  // The package is written in the temporary root, beside the day and night folders, and read back
  // from there for both the dbpf and model_package targets.
  const DbpfWriteResult written = writePackage(entries, work, QStringLiteral("Fake.Dat"), context, 1);
  if (!written.ok()) {
    std::fprintf(stderr, "make_fuzz_corpus: %s\n", qPrintable(written.error));
    return;
  }
  out.putFile(QStringLiteral("dbpf"), work + QStringLiteral("/Fake.Dat"));
  out.putFile(QStringLiteral("model_package"), work + QStringLiteral("/Fake.Dat"));
}

// Writes the texts the name and number readers see: default settings as formatSettings writes
// them, a decimal with a comma, a frame file name, and group ID and model size texts given as they
// stand.
void writeNameCorpus(CorpusWriter& out) {
  SettingsValues values;
  out.put(QStringLiteral("names"), QStringLiteral("settings"), formatSettings(values));
  out.put(QStringLiteral("names"), QStringLiteral("decimal"), formatDecimal(QStringLiteral("12,5")).toUtf8());
  out.put(QStringLiteral("names"), QStringLiteral("frame_file_name"),
          frameFileName(QStringLiteral("FakeProp"), 3, 4, 1, FrameKind::DT, QStringLiteral("01")).toUtf8());
  out.put(QStringLiteral("names"), QStringLiteral("group_id"), QByteArrayLiteral("0x5AC4F00D"));
  out.put(QStringLiteral("names"), QStringLiteral("model_size"),
          QByteArrayLiteral("<model Width=\"12.5\" Height=\"30\" />"));
}

}  // namespace

}  // namespace roz

// Exit code 2 for a wrong argument count, 1 when any corpus file could not be written, 0
// otherwise; the temporary work folder and all it holds are removed when main returns.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_corpus <corpus folder>\n");
    return 2;
  }
  QTemporaryDir work;
  roz::CorpusWriter out(QString::fromLocal8Bit(argv[1]));
  roz::writeExportCorpus(out, work.filePath(QStringLiteral("day")), false, 1);
  roz::writeExportCorpus(out, work.filePath(QStringLiteral("night")), true, 2);
  roz::writeExemplarAndPackageCorpus(out, work.path());
  roz::writeNameCorpus(out);
  return out.ok() ? 0 : 1;
}
