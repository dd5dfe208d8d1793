// Reading the exported model's size from the temp folder (the package's bytes
// are pinned in tests/formats/model_package_test).
#include "framesets/model/model_package.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "intake_fixture.h"

namespace roz {

TEST(ModelPackageSize, ReadsTheSizeFromTheTempFolder) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString file = QStringLiteral("abcde-gTower-0xabcdef12-0x1234.SC4Model");
  QFile f(tmp.filePath(file));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(intakefix::Package(kTypeModel, intakefix::ModelText("16", "32.5", "8")));
  f.close();

  QString error;
  EXPECT_FALSE(readModelSize(tmp.path(), QStringLiteral("missing.SC4Model"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(readModelSize(tmp.path(), QStringLiteral("../") + file));

  const std::optional<ModelSize> size = readModelSize(tmp.path(), file, &error);
  ASSERT_TRUE(size) << error.toStdString();
  EXPECT_EQ(*size, (ModelSize{16, 32.5, 8}));

  // A truncated copy of the same package gives no size.
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.resize(f.size() - 7);
  f.close();
  EXPECT_FALSE(readModelSize(tmp.path(), file));
}

}  // namespace roz
