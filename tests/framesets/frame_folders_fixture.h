#pragma once
// A work folder and a temporary folder side by side, with a folder outside
// both for links to point at: the ground of the frame-folder tests (list,
// copy, rename, delete) and of their jobs.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include "core/work_folders.h"
#include "platform/file_ops.h"
#include "platform/owned_folder.h"

namespace roz {

// The folders, a frame folder maker and the program's marker at hand.
class FrameFoldersTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    ASSERT_TRUE(QDir().mkpath(Roz()));
    ASSERT_TRUE(QDir().mkpath(Temp()));
    ASSERT_TRUE(QDir().mkpath(Outside()));
    WriteFile(QDir(Outside()).filePath(QStringLiteral("keep.bmp")), "outside");
    folders_.roz = Roz();
    folders_.temp = Temp();
  }
  void TearDown() override { clearFileFaults(); }

 public:
  QString Roz() const { return root_.filePath(QStringLiteral("ROZ")); }
  QString Temp() const { return root_.filePath(QStringLiteral("temp")); }
  QString Outside() const { return root_.filePath(QStringLiteral("outside")); }
  QString InRoz(const QString& name) const { return QDir(Roz()).filePath(name); }

  static void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }
  // A frame folder with an Anim.inf, two pictures and a sub-folder.
  void MakeFrameFolder(const QString& name) {
    ASSERT_TRUE(QDir().mkpath(QDir(InRoz(name)).filePath(QStringLiteral("notes"))));
    WriteFile(QDir(InRoz(name)).filePath(QStringLiteral("Anim.inf")), "frames 1\r\n");
    WriteFile(QDir(InRoz(name)).filePath(QStringLiteral("Tower_000000_Z1S_DT00.BMP")), "BM day");
    WriteFile(QDir(InRoz(name)).filePath(QStringLiteral("Tower_000000_Z1S_DA00.BMP")), "BM alpha");
    WriteFile(QDir(InRoz(name)).filePath(QStringLiteral("notes/read me.txt")), "notes");
  }

  // A folder of the work folder made as the program makes its own.
  void MakeOwnedFolder(const QString& name) {
    ASSERT_TRUE(QDir().mkpath(InRoz(name)));
    QString why;
    ASSERT_TRUE(markFolderAsOwned(InRoz(name), &why)) << why.toStdString();
  }
  // The files below a folder but the program's marker at its top.
  static QMap<QString, QByteArray> WithoutMarker(QMap<QString, QByteArray> files) {
    files.remove(QLatin1String(kOwnedMarkerName));
    return files;
  }

  QTemporaryDir root_;
  WorkFolders folders_;
};

}  // namespace roz
