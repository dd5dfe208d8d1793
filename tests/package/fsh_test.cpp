// The texture file of a slot: its planes compressed to DXT3 and laid out as
// an FSH file (the layout's own bytes are pinned in tests/formats/fsh_test).
#include "package/fsh.h"

#include <gtest/gtest.h>

#include "package/dxt3.h"
#include "package/exm_options.h"
#include "package/solid_picture.h"

namespace roz {

namespace {

QImage solidPlane(QRgb c) { return test::solidPicture(256, 256, c); }

// Plane i: its own colour and alpha, so that entries can be told apart.
FshPlane numberedPlane(int i) {
  return {solidPlane(qRgb(40 * i, 255 - 40 * i, 90)), solidPlane(qRgb(17 * (i + 3), 17 * (i + 3), 17 * (i + 3)))};
}

TEST(Fsh, EachEntryHoldsItsPlaneCompressedToDxt3) {
  const struct {
    int n;
    qsizetype fileSize;
  } cases[] = {{1, 65600}, {2, 131168}, {3, 196752}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    QVector<FshPlane> planes;
    for (int i = 0; i < c.n; ++i) planes.push_back(numberedPlane(i));
    QByteArray f;
    QString error;
    ASSERT_TRUE(makeFshBytes(planes, kExmDxtFlags, &f, &error)) << error.toStdString();
    ASSERT_EQ(f.size(), c.fileSize);
    FshFile want;
    ASSERT_TRUE(layOutFsh(&want, c.n));
    for (int i = 0; i < c.n; ++i) {
      ASSERT_TRUE(compressDxt3(planes[i].colour, planes[i].alpha, kExmDxtFlags, &want.entries[i].Data));
      EXPECT_EQ(f.mid(want.dir[i].Offset + 16, 65536), want.entries[i].Data);
    }
    QByteArray wantBytes;
    ASSERT_TRUE(encodeFsh(want, &wantBytes));
    EXPECT_EQ(f, wantBytes);
  }
}

TEST(Fsh, RefusesMorePlanesThanTheFileHolds) {
  QVector<FshPlane> planes(257, numberedPlane(0));
  QByteArray out("kept");
  EXPECT_FALSE(makeFshBytes(planes, kExmDxtFlags, &out));
  EXPECT_EQ(out, QByteArray("kept"));
}

TEST(Fsh, NamesTheBadPlane) {
  QVector<FshPlane> planes{numberedPlane(0), {QImage(128, 256, QImage::Format_RGB32), solidPlane(0)}};
  QByteArray out;
  QString error;
  EXPECT_FALSE(makeFshBytes(planes, kExmDxtFlags, &out, &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("Plane 1:"))) << error.toStdString();
}

}  // namespace

}  // namespace roz
