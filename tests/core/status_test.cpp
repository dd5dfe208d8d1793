#include "core/status.h"

#include <gtest/gtest.h>

namespace roz {

namespace {

// The look of each state and the caption a text leaves; the window's job
// context shows them (its status line is tested with the window).
TEST(StatusTest, StatesHaveTheirLookAndTextsTheirCaption) {
  struct Case {
    int32_t state;
    QString text;
    QString caption;
    uint32_t colour;  // 0: an unknown state has no colour
  };
  const Case cases[] = {
      {0, "", "Not Ready", 0x0000FFFFu},
      {1, "", "Ready", 0x0080FF80u},
      {2, "", "Error", 0x000000FFu},
      {3, "", "Going ON", 0x00C0FFC0u},
      {2, "Disk full", "Disk full", 0x000000FFu},
      {0, "Loading", "Loading", 0x0000FFFFu},
      {7, "odd", "odd", 0},  // unknown state: no colour, text still applies
      {-1, "odd", "odd", 0},
      {4, "", "", 0},  // no default caption for an unknown state
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    SCOPED_TRACE(c.text.toStdString());
    const StatusState state = static_cast<StatusState>(c.state);
    EXPECT_EQ(statusCaptionAfter(state, c.text), c.caption);
    EXPECT_EQ(statusLook(state).colour, c.colour);
  }
}

TEST(StatusTest, CaptionForEmptyAndNamedFolder) {
  EXPECT_EQ(captionFor(QString()), QStringLiteral("SC4ROZ - Velmora"));
  EXPECT_EQ(captionFor(QStringLiteral("Fountain")), QStringLiteral("SC4ROZ --- Active Folder : Fountain"));
  EXPECT_EQ(captionFor(QStringLiteral("Tower_Copy(1)")), QStringLiteral("SC4ROZ --- Active Folder : Tower_Copy(1)"));
}

}  // namespace

}  // namespace roz
