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
    QColor colour;  // an unknown state has no colour (an invalid one)
  };
  const Case cases[] = {
      {0, "", "Not Ready", QColor(255, 255, 0)},
      {1, "", "Ready", QColor(128, 255, 128)},
      {2, "", "Error", QColor(255, 0, 0)},
      {3, "", "Going ON", QColor(192, 255, 192)},
      {2, "Disk full", "Disk full", QColor(255, 0, 0)},
      {0, "Loading", "Loading", QColor(255, 255, 0)},
      {7, "odd", "odd", QColor()},  // unknown state: no colour, text still applies
      {-1, "odd", "odd", QColor()},
      {4, "", "", QColor()},  // no default caption for an unknown state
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
