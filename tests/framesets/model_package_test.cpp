// Reading the exported model's size from the temp folder into the program
// state (the package's bytes are pinned in tests/formats/model_package_test).
#include "framesets/model_package.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/app_state.h"
#include "intake_fixture.h"

namespace roz {

TEST(ModelPackageSize, ReadModelSizeReadsTheTempFolder) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  Reset_ProgramState();
  App.folders.temp = tmp.path();
  App.set.modelSize = {1, 2, 3};
  const QString file = QStringLiteral("abcde-gTower-0xabcdef12-0x1234.SC4Model");
  QFile f(tmp.filePath(file));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(intakefix::Package(kTypeModel, intakefix::ModelText("16", "32.5", "8")));
  f.close();

  QString error;
  EXPECT_FALSE(Read_ModelSize(QStringLiteral("missing.SC4Model"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(Read_ModelSize(QStringLiteral("../") + file));
  EXPECT_EQ(App.set.modelSize, (ModelSize{1, 2, 3}));

  ASSERT_TRUE(Read_ModelSize(file, &error)) << error.toStdString();
  EXPECT_EQ(App.set.modelSize, (ModelSize{16, 32.5, 8}));

  // A truncated copy of the same package fails and keeps the size read before.
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.resize(f.size() - 7);
  f.close();
  EXPECT_FALSE(Read_ModelSize(file));
  EXPECT_EQ(App.set.modelSize, (ModelSize{16, 32.5, 8}));
  Reset_ProgramState();
}

}  // namespace roz
