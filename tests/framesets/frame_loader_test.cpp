#include "framesets/frame_loader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

#include "core/app_state.h"
#include "core/bmp.h"
#include "core/canvas.h"
#include "core/host.h"
#include "core/status.h"
#include "framesets/anim_inf.h"
#include "framesets/anim_model.h"
#include "framesets/frame_files.h"
#include "model_test_print.h"

namespace {

Box Edges(int left, int top, int right, int bottom) {
  Box b;
  b.Left = left;
  b.Top = top;
  b.Right = right;
  b.Bottom = bottom;
  return b;
}

Box Fitted(int left, int top, int right, int bottom) {
  Box b = Edges(left, top, right, bottom);
  b.Y = top;
  b.X = left;
  b.Height = bottom - top + 1;
  b.Width = right - left + 1;
  return b;
}

Box Point(int x, int y) {
  Box b;
  b.Left = x;
  b.Top = y;
  return b;
}

const Box kEmpty = Edges(-1, -1, -1, -1);

// The colour a picture's content gets: different for every record, target
// and kind, never black.
QRgb ColourOf(int record, int target, FrameKind kind) {
  return qRgb(1 + record % 250, 10 + 20 * target + static_cast<int>(kind), 60 + 50 * static_cast<int>(kind));
}

// A picture black but for the box, filled with the colour.
QImage Expected(int w, int h, const Box& content, QRgb colour) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(qRgb(0, 0, 0));
  if (!content.IsEmpty())
    for (int y = content.Top; y <= content.Bottom; ++y)
      for (int x = content.Left; x <= content.Right; ++x) img.setPixel(x, y, colour);
  return img;
}

// The 32-bit file the intake writes for a picture: rows bottom-up, BGRA.
QByteArray Frame32(const QImage& img) {
  QByteArray px(img.width() * img.height() * 4, '\0');
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      char* p = px.data() + ((img.height() - 1 - y) * img.width() + x) * 4;
      p[0] = static_cast<char>(qBlue(c));
      p[1] = static_cast<char>(qGreen(c));
      p[2] = static_cast<char>(qRed(c));
      p[3] = static_cast<char>(255);
    }
  return FramePic_Encode(img.width(), img.height(), px);
}

// Everything a load shows the window: command states, button colours,
// pointers and yields, in order.
class FakeHost : public Host {
 public:
  void ProcessEvents() override {
    ++yields;
    if (abortAtYield > 0 && yields == abortAtYield) App.AbortFlag = true;
  }
  void Beep() override { ++beeps; }
  void CmdStt(int32_t mode) override { log << QStringLiteral("CmdStt %1").arg(mode); }
  void SetMousePointer(MousePointer p) override {
    pointer = p;
    log << QStringLiteral("Pointer %1").arg(static_cast<int>(p));
  }
  void SetZoomButtonColor(int32_t zoom, uint32_t c) override {
    zoomColour[zoom] = c;
    log << QStringLiteral("Zoom %1 %2").arg(zoom).arg(c, 0, 16);
  }
  void SetViewButtonColor(int32_t view, uint32_t c) override {
    viewColour[view] = c;
    log << QStringLiteral("View %1 %2").arg(view).arg(c, 0, 16);
  }

  int yields = 0;
  int abortAtYield = 0;
  int beeps = 0;
  MousePointer pointer = MousePointer::Default;
  uint32_t zoomColour[5] = {0, 0, 0, 0, 0};
  uint32_t viewColour[4] = {0, 0, 0, 0};
  QStringList log;
};

class FakeLabel : public StatusLabelSink {
 public:
  void SetCaption(const QString& text) override {
    caption = text;
    captions << text;
  }
  QString Caption() const override { return caption; }
  void SetBackColor(uint32_t c) override { colour = c; }
  void Refresh() override {}
  QString caption;
  QStringList captions;
  uint32_t colour = 0;
};

class FrameLoaderTest : public testing::Test {
 protected:
  void SetUp() override {
    Reset_ProgramState();
    ASSERT_TRUE(dir_.isValid());
    App.ActiveFolder = dir_.path();
    App.ModelName = QStringLiteral("Tower");
    App.GroupIdText = QStringLiteral("AB12CD34");
    App.InstanceIdText = QStringLiteral("56780000");
    App.PreviewPic = &preview_;
    App.WorkPic0 = &work0_;
    App.WorkPic1 = &work1_;
    App.StatusLabel = &label_;
    SetHost(&host_);
  }
  void TearDown() override {
    SetHost(nullptr);
    Reset_ProgramState();
  }

  QString Path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
  void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }

  // Adds a picture record with one picture per target and kind, each w x h,
  // black but for the target's box, and writes its 32-bit files.
  int Add(int frame, int zoom, int view, const QVector<Box>& boxes, int w, int h,
          const QString& model = QStringLiteral("Tower")) {
    const int index = App.Pics.size();
    PicRec p;
    p.Frame = frame;
    p.Zoom = zoom;
    p.View = view;
    p.PicBox.Width = w;
    p.PicBox.Height = h;
    p.TargetCount = boxes.size();
    p.TargetBox = boxes;
    const int nameFrame = frame >= App.FrameCount ? -1 : frame;
    for (int t = 0; t < boxes.size(); ++t) {
      const QString tt = QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0'));
      for (FrameKind k : {FrameKind::DT, FrameKind::DA, FrameKind::NT}) {
        if (k == FrameKind::NT && !App.NightPresent) continue;
        const QString name = FrameFileName(model, nameFrame, zoom, view, k, tt);
        (k == FrameKind::DT ? p.DayName : k == FrameKind::DA ? p.AlphaName : p.NightName) << name;
        WriteFile(name, Frame32(Expected(w, h, boxes[t], ColourOf(index, t, k))));
      }
    }
    App.Pics << p;
    App.PicCount = App.Pics.size();
    return index;
  }

  // A whole set of one-target frames: every zoom and view, frames 0 to
  // frameCount - 1 and the extra entry; w x w pictures with a box that
  // depends on frame and view.
  void SingleTargetSet(int frameCount, bool night, int w) {
    App.FrameCount = frameCount;
    App.NightPresent = night;
    for (int f = 0; f <= frameCount; ++f)
      for (int z = 0; z < 5; ++z)
        for (int v = 0; v < 4; ++v) Add(f, z, v, {Edges(f, v, w - 1 - v, w - 1 - f)}, w, w);
  }

  const FrameRef& Frame(int z, int v, int f) const { return App.Zooms.at(z).Views.at(v).Frames.at(f); }

  QTemporaryDir dir_;
  Canvas preview_, work0_, work1_;
  FakeLabel label_;
  FakeHost host_;
};

// A full load through Anim.inf, as the BAT run does it: every view present
// with frames 0 to FrameCount, each the first matching record's pictures, and
// ZoomsSaved a copy of Zooms.
TEST_F(FrameLoaderTest, FullLoadHoldsTheModelInvariants) {
  for (bool night : {false, true}) {
    SCOPED_TRACE(night);
    SetUp();
    SingleTargetSet(2, night, 8);
    App.MaxTrimSize = 124;
    ASSERT_TRUE(Save_AnimInf());
    const QVector<PicRec> written = App.Pics;
    App.Pics.clear();
    App.PicCount = 0;
    App.FrameCount = 0;
    ASSERT_EQ(Load_AnimInf(), kAnimInfOk);
    ASSERT_EQ(App.FrameCount, 2);
    App.CurFrame = 7;
    App.AnimState.SeqDirty = true;

    QString why = QStringLiteral("stale");
    ASSERT_TRUE(LoadBMP_SetAll(&why));
    EXPECT_TRUE(why.isEmpty());
    ASSERT_EQ(App.Zooms.size(), 5);
    for (int z = 0; z < 5; ++z)
      for (int v = 0; v < 4; ++v) {
        SCOPED_TRACE(z * 10 + v);
        const ViewRec& view = App.Zooms[z].Views[v];
        EXPECT_TRUE(view.Present);
        EXPECT_TRUE(view.Order.isEmpty());
        ASSERT_EQ(view.Frames.size(), 3);
        for (int f = 0; f <= 2; ++f) {
          const FrameRef& fr = view.Frames[f];
          const int i = Find_PicRec(f, z, v);
          ASSERT_GE(i, 0);
          EXPECT_EQ(fr.PicIdx, i);
          EXPECT_TRUE(fr.Order.isEmpty());
          const Box content = written[i].TargetBox[0];
          EXPECT_EQ(fr.DayPic, Expected(8, 8, content, ColourOf(i, 0, FrameKind::DT)));
          EXPECT_EQ(fr.AlphaPic, Expected(8, 8, content, ColourOf(i, 0, FrameKind::DA)));
          if (night)
            EXPECT_EQ(fr.NightPic, Expected(8, 8, content, ColourOf(i, 0, FrameKind::NT)));
          else
            EXPECT_TRUE(fr.NightPic.isNull());
        }
        // The extra entry's box (2, v, 7 - v, 5) gives the centre, halves to
        // even; the union (0, v, 7 - v, 7) is widened to multiples of 4.
        const int cx[] = {4, 4, 4, 3}, cy[] = {2, 3, 4, 4};
        const Box bbox[] = {Fitted(0, 0, 7, 7), Fitted(0, 1, 7, 8), Fitted(0, 1, 7, 8),
                            Fitted(0, 2, 7, 9)};
        EXPECT_EQ(view.CenterBox, Point(cx[v], cy[v]));
        EXPECT_EQ(view.BBox, bbox[v]);
      }
    EXPECT_EQ(App.ZoomsSaved.size(), 5);
    EXPECT_TRUE(App.ZoomsSaved == App.Zooms);
    EXPECT_EQ(App.Zooms[0].ModelName, QStringLiteral("Tower"));
    EXPECT_EQ(App.Zooms[0].FrameCount, 2);
    EXPECT_EQ(App.Zooms[0].GroupId, QStringLiteral("AB12CD34"));
    EXPECT_EQ(App.Zooms[0].InstanceId, QStringLiteral("56780000"));
    EXPECT_EQ(App.CurZoom, 0);
    EXPECT_EQ(App.CurView, 3);
    EXPECT_EQ(App.CurFrame, 0);
    EXPECT_FALSE(App.AnimState.SeqDirty);
    // Every view's load ends with both canvases cleared to no picture.
    EXPECT_EQ(work0_.Image(), Expected(1, 1, kEmpty, 0));
    EXPECT_EQ(preview_.Image(), Expected(1, 1, kEmpty, 0));
  }
}

}  // namespace
