// The user's own files in a frame folder (a readme, notes, a link, a file
// named like a picture of a kind the set does not use) go with the folder
// when trimming, a merge, a connect or an export over the set rewrites it;
// what is the set's own stays behind with the old set.
#include "framesets/folders/loose_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include "combine_fixture.h"
#include "fakebat/fake_export.h"
#include "framesets/intake/intake.h"
#include "framesets/model/frame_loader.h"
#include "framesets/sequence/trimming.h"
#include "platform/owned_folder.h"
#include "support/row_name.h"

namespace roz {

namespace {

using namespace combine_fixture;

// Every entry of a folder (not below it): a file by its bytes, a link by
// where it points as written in it (never followed), a sub-folder by its own entries.
QMap<QString, QByteArray> Entries(const QString& folder) {
  QMap<QString, QByteArray> out;
  for (const QFileInfo& info :
       QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    QByteArray& entry = out[info.fileName()];
    struct stat st {};
    ::lstat(QFile::encodeName(info.absoluteFilePath()).constData(), &st);
    if (S_ISLNK(st.st_mode)) {
      QByteArray target(4096, '\0');
      const ssize_t n =
          ::readlink(QFile::encodeName(info.absoluteFilePath()).constData(), target.data(), target.size());
      entry = "link to " + target.left(std::max<ssize_t>(n, 0));
    } else if (S_ISDIR(st.st_mode)) {
      entry = "folder of " + QStringList(Entries(info.absoluteFilePath()).keys()).join(' ').toUtf8();
    } else if (!S_ISREG(st.st_mode)) {
      entry = "<neither a file nor a folder>";
    } else {
      QFile f(info.absoluteFilePath());
      entry = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
  }
  return out;
}

// The entries of a folder of these names only.
QMap<QString, QByteArray> Only(const QMap<QString, QByteArray>& entries, const QStringList& names) {
  QMap<QString, QByteArray> out;
  for (const QString& name : names)
    if (entries.contains(name)) out.insert(name, entries.value(name));
  return out;
}

ino_t Inode(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

class LooseFilesTest : public CombineTest {
 public:
  // The user's files for a set of the model without night pictures: plain,
  // hidden, named as a night picture of the model, a link to a file outside
  // and a link that points nowhere.
  QStringList WriteUsersFiles(const QString& folder, const QString& model) {
    EXPECT_TRUE(WriteBytes(Path(QStringLiteral("outside.txt")), "the user's file elsewhere"));
    const QString night = frameFileName(model, 0, 0, 0, FrameKind::NT, QStringLiteral("00"));
    EXPECT_TRUE(WriteBytes(QDir(folder).filePath(QStringLiteral("readme.txt")), "read me\r\n"));
    EXPECT_TRUE(WriteBytes(QDir(folder).filePath(QStringLiteral(".notes")), "hidden notes"));
    EXPECT_TRUE(WriteBytes(QDir(folder).filePath(night), "not the set's night picture"));
    EXPECT_TRUE(QFile::link(Path(QStringLiteral("outside.txt")), QDir(folder).filePath(QStringLiteral("link.txt"))));
    EXPECT_EQ(::symlink("nowhere", QFile::encodeName(QDir(folder).filePath(QStringLiteral("dangling"))).constData()),
              0);
    return {QStringLiteral("readme.txt"), QStringLiteral(".notes"), night, QStringLiteral("link.txt"),
            QStringLiteral("dangling")};
  }
};

// ---- What is carried over ----------------------------------------------------

TEST_F(LooseFilesTest, CarriesTheFilesTheSetDoesNotNameAndNothingOfTheSets) {
  const FrameSet set = WriteTrimmedSet(MainPath(), SetSpec());
  const QStringList users = WriteUsersFiles(MainPath(), QStringLiteral("Tower"));
  const auto write = [&](const QString& name, const QByteArray& bytes) {
    EXPECT_TRUE(WriteBytes(QDir(MainPath()).filePath(name), bytes)) << name.toStdString();
  };
  // None of these are the user's: Anim.inf in another case, the program's
  // marker, a night alpha of the model an intake left.
  write(QStringLiteral("ANIM.INF"), "an Anim.inf");
  write(QLatin1String(kOwnedMarkerName), kOwnedMarkerLine);
  write(QStringLiteral("tower_000001_z3w_na00.nal"), "a night alpha");
  // The new set wins a name both hold, in any case.
  write(QStringLiteral("clash.txt"), "the old folder's");
  write(QStringLiteral("Shared.TXT"), "the old folder's");
  // Sub-folders and links to folders are the swap's; a FIFO holds nothing.
  ASSERT_TRUE(QDir().mkpath(QDir(MainPath()).filePath(QStringLiteral("sub"))));
  ASSERT_TRUE(QFile::link(Path(QStringLiteral("temp")), QDir(MainPath()).filePath(QStringLiteral("folder link"))));
  ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(MainPath()).filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
  const QMap<QString, QByteArray> before = Entries(MainPath());

  const QString staging = Path(QStringLiteral("staging"));
  ASSERT_TRUE(QDir().mkpath(staging));
  ASSERT_TRUE(WriteBytes(QDir(staging).filePath(QStringLiteral("Anim.inf")), "the new Anim.inf"));
  ASSERT_TRUE(WriteBytes(QDir(staging).filePath(QStringLiteral("clash.txt")), "the new set's"));
  ASSERT_TRUE(WriteBytes(QDir(staging).filePath(QStringLiteral("shared.txt")), "the new set's"));

  QString why;
  ASSERT_TRUE(carryOverLooseFiles(MainPath(), staging, set.modelName, &why)) << why.toStdString();
  QMap<QString, QByteArray> expected = Only(before, users);
  expected.insert(QStringLiteral("Anim.inf"), "the new Anim.inf");
  expected.insert(QStringLiteral("clash.txt"), "the new set's");
  expected.insert(QStringLiteral("shared.txt"), "the new set's");
  EXPECT_EQ(Entries(staging), expected);
  EXPECT_TRUE(QFileInfo(QDir(staging).filePath(QStringLiteral("link.txt"))).isSymLink());
  // The same file under a second name, not a copy.
  EXPECT_EQ(Inode(QDir(staging).filePath(QStringLiteral("readme.txt"))),
            Inode(QDir(MainPath()).filePath(QStringLiteral("readme.txt"))));
  EXPECT_EQ(Entries(MainPath()), before);
}

TEST_F(LooseFilesTest, WithoutAReadableAnimInfEveryFramePictureOfTheModelByNameIsTheSets) {
  ASSERT_TRUE(QDir().mkpath(MainPath()));
  const QStringList users = WriteUsersFiles(MainPath(), QStringLiteral("Tower"));
  ASSERT_TRUE(WriteBytes(QDir(MainPath()).filePath(QStringLiteral("Anim.inf")), "Tower\r\n 0 \r\n"));
  const QString otherModels = frameFileName(QStringLiteral("Mill"), 0, 0, 0, FrameKind::DT, QStringLiteral("00"));
  for (const QString& name : {QStringLiteral("Tower_000000_Z1S_DT00.BMP"), QStringLiteral("tower_CGF____Z5W_DA01.bmp"),
                              QStringLiteral("Tower_000002_Z2E_NA00.NAL"), otherModels})
    ASSERT_TRUE(WriteBytes(QDir(MainPath()).filePath(name), "a picture"));
  const QString staging = Path(QStringLiteral("staging"));
  ASSERT_TRUE(QDir().mkpath(staging));

  QString why;
  ASSERT_TRUE(carryOverLooseFiles(MainPath(), staging, QStringLiteral("Tower"), &why)) << why.toStdString();
  // The night picture the user named so is one of the model's by name now.
  QStringList carried = users;
  carried.removeAt(2);
  carried << otherModels;
  EXPECT_EQ(Entries(staging), Only(Entries(MainPath()), carried));
}

TEST_F(LooseFilesTest, NothingIsCarriedOverFromALinkedFolderOrFromNone) {
  const QString elsewhere = Path(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  WriteUsersFiles(elsewhere, QStringLiteral("Tower"));
  ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("ROZ"))));
  ASSERT_TRUE(QFile::link(elsewhere, MainPath()));
  const QString staging = Path(QStringLiteral("staging"));
  ASSERT_TRUE(QDir().mkpath(staging));
  QString why;
  EXPECT_TRUE(carryOverLooseFiles(MainPath(), staging, QStringLiteral("Tower"), &why));
  EXPECT_TRUE(carryOverLooseFiles(OtherPath(), staging, QStringLiteral("Other"), &why));
  EXPECT_TRUE(Entries(staging).isEmpty());
}

class LooseFileFaultTest : public LooseFilesTest, public testing::WithParamInterface<const char*> {};

TEST_P(LooseFileFaultTest, AFileThatCannotBeCarriedOverSaysWhichAndWhy) {
  const char* name = GetParam();
  WriteTrimmedSet(MainPath(), SetSpec());
  WriteUsersFiles(MainPath(), QStringLiteral("Tower"));
  const QMap<QString, QByteArray> before = Entries(MainPath());
  const QString staging = Path(QStringLiteral("staging"));
  ASSERT_TRUE(QDir().mkpath(staging));
  const QString path = QDir(MainPath()).filePath(QLatin1String(name));
  injectFileFault(FileOp::Copy, path, ENOSPC);
  QString why;
  EXPECT_FALSE(carryOverLooseFiles(MainPath(), staging, QStringLiteral("Tower"), &why));
  EXPECT_TRUE(why.startsWith(
      QStringLiteral("the file \"%1\" cannot be kept in the new folder: ").arg(QDir::toNativeSeparators(path))))
      << why.toStdString();
  EXPECT_TRUE(why.contains(QLatin1String(name))) << why.toStdString();
  EXPECT_EQ(Entries(MainPath()), before);
  clearFileFaults();
}

INSTANTIATE_TEST_SUITE_P(Files, LooseFileFaultTest, testing::Values("readme.txt", "link.txt"),
                         [](const testing::TestParamInfo<const char*>& info) { return test::rowName(info.param); });

// ---- The jobs that rewrite a frame folder -------------------------------------

enum class Rewrite { Trim, Merge, Connect, Export };

const char* NameOf(Rewrite job) {
  switch (job) {
    case Rewrite::Trim:
      return "trimming";
    case Rewrite::Merge:
      return "merge";
    case Rewrite::Connect:
      return "connect";
    case Rewrite::Export:
      return "export over the set";
  }
  return "";
}

class RewriteTest : public LooseFilesTest, public testing::WithParamInterface<Rewrite> {
 public:
  // The folder the job rewrites, with its set (of the model the export
  // brings for an export) and the user's files.
  QString PrepareFolder(Rewrite job) {
    folders_.roz = Path(QStringLiteral("ROZ"));
    SetSpec spec;
    if (job == Rewrite::Export) spec.model = QStringLiteral("FakeProp");
    const QString folder = job == Rewrite::Export ? Path(QStringLiteral("ROZ/FakeProp")) : MainPath();
    WriteTrimmedSet(folder, spec);
    SetSpec other;
    other.model = QStringLiteral("Other");
    other.seed = 2;
    WriteTrimmedSet(OtherPath(), other);
    users = WriteUsersFiles(folder, spec.model);
    return folder;
  }

  // Runs the job; "" when it is done, else its failure text.
  QString RunJob(Rewrite job) {
    switch (job) {
      case Rewrite::Trim: {
        std::optional<FrameSetRead> read = readFrameSet(MainPath(), 124);
        if (!read) return QStringLiteral("not read");
        if (loadFramePictures(read->set, read->trimSize, context, LoadCanvases()).outcome != LoadOutcome::Loaded)
          return QStringLiteral("not loaded");
        const TrimResult trimmed = trimAndSave(read->set, 124, folders_, context);
        return trimmed.outcome == TrimOutcome::Done ? QString() : trimmed.failText;
      }
      case Rewrite::Merge:
      case Rewrite::Connect: {
        const CombineBuild build = Run(job == Rewrite::Merge ? CombineKind::Merge : CombineKind::Connect, OtherPath());
        if (loadOutcome != CombineLoadOutcome::Loaded) return QStringLiteral("not loaded");
        return build.outcome == CombineBuildOutcome::Done ? QString() : build.failText;
      }
      case Rewrite::Export: {
        FakeExportSpec spec;
        spec.frameCount = 1;
        spec.night = false;
        QString error;
        if (!writeFakeExport(spec, folders_.temp, &error)) return error;
        IntakeOptions options;
        options.random = [] { return 0.5; };
        IntakeResult taken = takeInExport(folders_, 124, context, options);
        discardIntakeFolder(taken.set, folders_);
        return taken.end == IntakeEnd::Taken ? QString() : taken.failure;
      }
    }
    return QStringLiteral("no such job");
  }

  QStringList users;
};

TEST_P(RewriteTest, TheUsersFilesSurviveEveryRewriteByteForByte) {
  const Rewrite job = GetParam();
  const QString folder = PrepareFolder(job);
  const QMap<QString, QByteArray> before = Only(Entries(folder), users);
  ASSERT_EQ(before.size(), 5);
  const QString failure = RunJob(job);
  ASSERT_EQ(failure, QString());
  EXPECT_EQ(Only(Entries(folder), users), before);
  EXPECT_TRUE(QFileInfo(QDir(folder).filePath(QStringLiteral("link.txt"))).isSymLink());
  EXPECT_TRUE(readAnimInf(folder).ok());
}

TEST_P(RewriteTest, AFileThatCannotBeCarriedOverFailsTheRewriteAndKeepsTheFolder) {
  const Rewrite job = GetParam();
  const QString folder = PrepareFolder(job);
  const QMap<QString, QByteArray> before = Entries(folder);
  const QString readme = QDir(folder).filePath(QStringLiteral("readme.txt"));
  injectFileFault(FileOp::Copy, readme, EIO);
  const QString failure = RunJob(job);
  clearFileFaults();
  EXPECT_TRUE(failure.contains(QStringLiteral("\"%1\" cannot be kept").arg(QDir::toNativeSeparators(readme))))
      << failure.toStdString();
  EXPECT_TRUE(failure.contains(systemErrorText(EIO)) || failure.contains(QStringLiteral("refused")))
      << failure.toStdString();
  EXPECT_EQ(Entries(folder), before);
}

TEST_P(RewriteTest, AKillWhileTheFilesAreCarriedOverLeavesTheFolderWhole) {
  const Rewrite job = GetParam();
  const QString folder = PrepareFolder(job);
  const QMap<QString, QByteArray> before = Entries(folder);
  injectFileKill(FileOp::Copy, QDir(folder).filePath(QStringLiteral("link.txt")));
  EXPECT_THROW(RunJob(job), FileOpKilled);
  clearFileFaults();
  EXPECT_EQ(Entries(folder), before);
}

INSTANTIATE_TEST_SUITE_P(Jobs, RewriteTest,
                         testing::Values(Rewrite::Trim, Rewrite::Merge, Rewrite::Connect, Rewrite::Export),
                         [](const testing::TestParamInfo<Rewrite>& info) { return test::rowName(NameOf(info.param)); });

}  // namespace

}  // namespace roz
