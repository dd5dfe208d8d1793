// A model name the name checker accepts always makes the package name and
// the default exemplar name the Exemplar Options window starts with valid,
// and the package name fits a file name.
#include <gtest/gtest.h>

#include "core/name_check.h"
#include "package/exm_options.h"
#include "package/slot_exemplars.h"

namespace roz {
namespace {

// The defaults of the window's first opening for a model name.
void ExpectDefaultsValid(const QString& typed) {
  const QString name = typed.trimmed();
  const QString instance = QStringLiteral("56780000");
  EXPECT_TRUE(isValidExemplarName(QStringLiteral("ANP_") + name + QLatin1Char('_') + instance.left(4)));
  QString datName;
  ASSERT_TRUE(makeDatName(name, QStringLiteral("AB12CD34"), instance, &datName));
  EXPECT_LE(datName.toUtf8().size(), 255);
}

TEST(ModelNameDefaults, EveryCharacterTheCheckerAcceptsMakesValidDefaults) {
  int accepted = 0;
  for (int u = 0; u <= 0xFFFF; ++u) {
    const QString name = QStringLiteral("a") + QChar(char16_t(u)) + QStringLiteral("b");
    if (!isValidName(name)) continue;
    ++accepted;
    SCOPED_TRACE(u);
    ExpectDefaultsValid(name);
  }
  // The printable ASCII characters and Latin-1 from 0xA0, less the ten refused.
  EXPECT_EQ(accepted, (0x7E - 0x20 + 1) + (0xFF - 0xA0 + 1) - 10);
}

TEST(ModelNameDefaults, TheLongestNameOfTwoByteCharactersStillFits) {
  const QString longest(kNameMax, QChar(char16_t(0xFF)));
  ASSERT_TRUE(isValidName(longest));
  ExpectDefaultsValid(longest);
  ExpectDefaultsValid(QStringLiteral("  Big Wheel  "));
}

}  // namespace
}  // namespace roz
