// The intake reads frame, zoom, view and kind of a render from its name.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "framesets/intake/intake.h"
#include "intake_run_fixture.h"

namespace roz {

namespace {

using namespace intakefix;

// ---- Render names -----------------------------------------------------------

TEST(IntakeRenderName, ReadsFrameZoomViewAndKind) {
  const struct {
    QString name;
    int frame, zoom, view;
    bool night;
  } cases[] = {
      {RenderName(1, "000012", false, 3, 'E'), 12, 2, 0, false},
      {RenderName(3, "000000", true, 1, 'S'), 0, 0, 1, true},
      {RenderName(2, "CGF___", false, 5, 'W'), -1, 4, 2, false},
      {RenderName(2, "999999", true, 4, 'N'), 999999, 3, 3, true},
      // Anything but "Night" in its place makes a day render.
      {QStringLiteral("RENDER01_000007_night_Z2E.TGA"), 7, 1, 0, false},
      // The shortest name the fields fit: frame, zoom and view overlap nothing.
      {QStringLiteral("ABCDEFGHI0000011N.TGA"), 1, 0, 3, false},
  };
  for (const auto& c : cases) {
    RenderKey key;
    ASSERT_TRUE(parseRenderName(c.name, key)) << c.name.toStdString();
    EXPECT_EQ(key.frame, c.frame) << c.name.toStdString();
    EXPECT_EQ(key.zoom, c.zoom) << c.name.toStdString();
    EXPECT_EQ(key.view, c.view) << c.name.toStdString();
    EXPECT_EQ(key.night, c.night) << c.name.toStdString();
  }
}

TEST(IntakeRenderName, RefusesNamesOutsideThePattern) {
  const QString cases[] = {
      RenderName(1, "000012", false, 0, 'E'),      // zoom digit 0
      RenderName(1, "000012", false, 6, 'E'),      // zoom digit 6
      RenderName(1, "000012", false, 3, 'X'),      // no such view
      RenderName(1, "000012", false, 3, 'e'),      // view letters are upper case
      RenderName(1, "00012a", false, 3, 'E'),      // frame not six digits
      RenderName(1, " 00012", false, 3, 'E'),      // a blank is no digit
      RenderName(1, "CGF__1", false, 3, 'E'),      // neither digits nor the extra set
      RenderName(1, "-00012", false, 3, 'E'),      // no sign
      QStringLiteral("R01_0000_1E.TGA").left(14),  // shorter than 15 characters
      QString(),
  };
  for (const QString& name : cases) {
    RenderKey key;
    key.frame = 77;
    EXPECT_FALSE(parseRenderName(name, key)) << name.toStdString();
    EXPECT_EQ(key.frame, 77) << name.toStdString();
  }
}

}  // namespace

}  // namespace roz
