// The icon of the title bars is the very picture installed for the desktop's
// menu entry.
#include "mainwindow/widgets/program_icon.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

namespace roz {

namespace {

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ProgramIconTest, IsTheInstalledPictureCompiledIn) {
  const QByteArray installed = fileBytes(QStringLiteral(ROZ_SOURCE_DIR "/data/sc4roz.png"));
  ASSERT_FALSE(installed.isEmpty());
  EXPECT_EQ(fileBytes(QString::fromLatin1(kProgramIconResource)), installed);

  // It goes to the 128x128 folder of the icon theme: it must be that size.
  EXPECT_EQ(QImage::fromData(installed).size(), QSize(128, 128));
  const QIcon icon = programIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_FALSE(icon.pixmap(QSize(32, 32)).isNull());
}

}  // namespace

}  // namespace roz
