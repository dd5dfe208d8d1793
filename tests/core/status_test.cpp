#include "core/status.h"

#include <gtest/gtest.h>

#include "core/app_state.h"
#include "core/host.h"

namespace roz {

namespace {

class FakeLabel : public StatusLabelSink {
 public:
  void SetCaption(const QString& text) override { caption = text; }
  QString Caption() const override { return caption; }
  void SetBackColor(uint32_t vbColor) override {
    color = vbColor;
    ++colorSets;
  }
  void Refresh() override { ++refreshes; }

  QString caption = QStringLiteral("before");
  uint32_t color = 0x12345678u;
  int colorSets = 0;
  int refreshes = 0;
};

class FakeHost : public Host {
 public:
  void ProcessEvents() override { ++yields; }
  void Beep() override { ++beeps; }
  void SetCaptionText(const QString& text) override { caption = text; }

  int yields = 0;
  int beeps = 0;
  QString caption;
};

class StatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset_ProgramState();
    App.StatusLabel = &label;
    SetHost(&host);
  }
  void TearDown() override {
    SetHost(nullptr);
    Reset_ProgramState();
  }
  FakeLabel label;
  FakeHost host;
};

TEST_F(StatusTest, StatesSetColourAndCaption) {
  struct Case {
    int32_t State;
    QString text;
    QString Caption;  // "before" where the caption is kept
    bool ColourSet;
    uint32_t Colour;
    int Beeps;
  };
  const Case cases[] = {
      {0, "", "Not Ready", true, 0x0000FFFFu, 0},
      {1, "", "Ready", true, 0x0080FF80u, 0},
      {2, "", "Error", true, 0x000000FFu, 1},
      {3, "", "Going ON", true, 0x00C0FFC0u, 0},
      {1, "=", "before", true, 0x0080FF80u, 0},      // "=" keeps the caption
      {2, "=", "before", true, 0x000000FFu, 1},      // state 2 beeps whatever the text
      {2, "Disk full", "Disk full", true, 0x000000FFu, 1},
      {0, "Loading", "Loading", true, 0x0000FFFFu, 0},
      {7, "odd", "odd", false, 0, 0},                // unknown state: no colour, text still applies
      {-1, "=", "before", false, 0, 0},
      {4, "", "", false, 0, 0},                      // no default caption for an unknown state
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.State);
    SCOPED_TRACE(c.text.toStdString());
    label = FakeLabel();
    host.beeps = 0;
    showStatus(static_cast<StatusState>(c.State), c.text);
    EXPECT_EQ(label.caption, c.Caption);
    EXPECT_EQ(label.colorSets, c.ColourSet ? 1 : 0);
    if (c.ColourSet) {
      EXPECT_EQ(label.color, c.Colour);
    }
    EXPECT_EQ(host.beeps, c.Beeps);
  }
}

TEST_F(StatusTest, StatusTextIsGoingOnOrClearsKeepingTheColour) {
  showStatus(StatusState::Error, QString());
  label.colorSets = 0;
  showStatusText(QString());
  EXPECT_EQ(label.caption, QString());
  EXPECT_EQ(label.colorSets, 0);
  EXPECT_EQ(label.color, 0x000000FFu);

  showStatusText(QStringLiteral("Loading BMP-Files"));
  EXPECT_EQ(label.caption, QStringLiteral("Loading BMP-Files"));
  EXPECT_EQ(label.color, 0x00C0FFC0u);
  EXPECT_EQ(host.beeps, 1);  // only the error beeped
}

TEST_F(StatusTest, WithoutALentLabelNothingHappens) {
  App.StatusLabel = nullptr;
  showStatus(StatusState::Error, QStringLiteral("x"));
  showStatusText(QStringLiteral("y"));
  showStatusText(QString());
  EXPECT_EQ(label.caption, QStringLiteral("before"));
  EXPECT_EQ(label.colorSets, 0);
  EXPECT_EQ(host.beeps, 0);
}

TEST_F(StatusTest, CaptionForEmptyAndNamedFolder) {
  EXPECT_EQ(captionFor(QString()), QStringLiteral("SC4ROZ - Velmora"));
  EXPECT_EQ(captionFor(QStringLiteral("Fountain")), QStringLiteral("SC4ROZ --- Active Folder : Fountain"));
  showCaption(QString());
  EXPECT_EQ(host.caption, QStringLiteral("SC4ROZ - Velmora"));
  showCaption(QStringLiteral("Tower_Copy(1)"));
  EXPECT_EQ(host.caption, QStringLiteral("SC4ROZ --- Active Folder : Tower_Copy(1)"));
}

}  // namespace

}  // namespace roz
