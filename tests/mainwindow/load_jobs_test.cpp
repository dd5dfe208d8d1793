#include "mainwindow/jobs/load_jobs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "framesets/model/anim_inf_file.h"
#include "framesets/model/frame_loader.h"
#include "support/named_pipe.h"
#include "window_frame_set_fixture.h"

namespace roz {

namespace {

using namespace frame_set_fixture;

// The last n entries of the log.
QStringList Tail(const QStringList& log, qsizetype n) { return log.mid(std::max<qsizetype>(0, log.size() - n)); }

const QStringList kShowLoaded = {
    QStringLiteral("Preview Loaded"),
    QStringLiteral("CommandState Idle"),
    QStringLiteral("Pointer Default"),
};
const QStringList kLoadFailed = {
    QStringLiteral("Preview NothingLoaded"),
    QStringLiteral("CommandState NothingLoaded"),
    QStringLiteral("Caption SC4ROZ - Velmora"),
    QStringLiteral("Pointer Default"),
};

class LoadWorkflowTest : public WindowFrameSetTest {
 public:
  void Start() {
    window().log.clear();
    label_.captions.clear();
  }
};

// No request or a load loads the active folder; a merge, shadow merge or
// connect combines the second set (here no frame set: the merge or connect
// is refused, its status naming the unreadable Anim.inf, and the window
// stays as it was, here with nothing loaded). No request is left afterwards
// in any case. (The load mode was a word once; words it did not know ran
// nothing, which a typed request cannot ask for.)
TEST_F(LoadWorkflowTest, DispatchesOnTheNextLoad) {
  struct Case {
    const char* name;
    std::optional<LoadKind> kind;
    bool loads;
    const char* refusal;  // the start of the failure text of a merge or connect
  };
  const Case cases[] = {
      {"none", std::nullopt, true, nullptr},
      {"load", LoadKind::Load, true, nullptr},
      {"merge", LoadKind::Merge, false, "Merging BMP-Files FAILED --- "},
      {"shadow", LoadKind::MergeShadow, false, "Merging BMP-Files FAILED --- "},
      {"connect", LoadKind::Connect, false, "Connecting BMP-Files FAILED --- "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    WriteSet(2, false);
    window().document().editSet().pics.clear();
    window().document().confirm(ConfirmedOptions{});
    const auto disk = Snapshot(root_.path());
    if (c.kind)
      window().document().setNextLoad(
          LoadRequest{*c.kind, *c.kind == LoadKind::Load ? QString() : QStringLiteral("/somewhere/Other")});
    Start();

    EXPECT_EQ(runLoadCommand(window(), window()), c.loads);

    EXPECT_FALSE(window().document().nextLoad().has_value());
    EXPECT_EQ(Snapshot(root_.path()), disk);
    EXPECT_EQ(window().document().animLoaded(), c.loads);
    EXPECT_EQ(window().document().set().zooms.size(), c.loads ? 5 : 0);
    EXPECT_EQ(window().document().confirmedOptions().has_value(), !c.loads);
    if (c.loads) {
      EXPECT_EQ(Tail(window().log, kShowLoaded.size()), kShowLoaded);
    }
    if (c.refusal) {
      EXPECT_EQ(asked_, QStringList{buildMessage(c.kind == LoadKind::Connect ? QStringLiteral("ConnectErr")
                                                                             : QStringLiteral("MergeErr"),
                                                 QString())
                                        .title});
      EXPECT_TRUE(label_.caption.startsWith(QLatin1String(c.refusal))) << label_.caption.toStdString();
      EXPECT_TRUE(label_.caption.contains(QStringLiteral("cannot read the Anim.inf of")));
      EXPECT_EQ(label_.colour, kErrorColour);
      EXPECT_EQ(window().log.last(), QStringLiteral("CommandState NothingLoaded"));
    }
  }
}

// A load reads Anim.inf and every picture, shows the set with the overlay on
// and the day display, and ends idle; the exemplar options must be confirmed
// again.
TEST_F(LoadWorkflowTest, LoadShowsTheSetAndEndsIdle) {
  for (bool trimmed : {false, true}) {
    SCOPED_TRACE(trimmed);
    SetUp();
    WriteSet(3, true);
    window().document().editSet().trimmed = trimmed;
    window().document().setMaxTrimSize(124);
    ASSERT_TRUE(
        writeAnimInf(window().document().set(), window().document().maxTrimSize(), window().document().set().folder));
    window().document().editSet().pics.clear();
    window().document().editSet().frameCount = 0;
    window().document().confirm(ConfirmedOptions{});
    Start();

    loadFrameSet(window(), window());

    EXPECT_TRUE(window().document().animLoaded());
    EXPECT_EQ(window().document().set().trimmed, trimmed);
    EXPECT_FALSE(window().document().confirmedOptions().has_value());
    EXPECT_EQ(window().document().set().frameCount, 3);
    ASSERT_EQ(window().document().set().zooms.size(), 5);
    for (const ZoomLevel& z : window().document().set().zooms)
      for (const View& v : z.views) EXPECT_TRUE(v.present);
    EXPECT_EQ(window().log.mid(0, 3),
              (QStringList{QStringLiteral("CommandState Busy"), QStringLiteral("Preview LoadStarting"),
                           QStringLiteral("Pointer ArrowHourglass")}));
    EXPECT_EQ(Tail(window().log, kShowLoaded.size()), kShowLoaded);
    EXPECT_EQ(label_.captions.value(0), QStringLiteral("Confirming BMP-Files"));
    EXPECT_GE(label_.refreshes, 1);
  }
}

// A load that fails leaves nothing loaded, the start picture and the
// nothing-loaded mode, with the reason in the status line: the loader's own
// where it gives one.
TEST_F(LoadWorkflowTest, FailedLoadsLeaveNothingLoaded) {
  struct Case {
    const char* name;
    std::function<void(LoadWorkflowTest&)> arrange;
    const char* caption;  // the status text, or its start
    QColor colour;
  };
  const Case cases[] = {
      {"no Anim.inf", [](LoadWorkflowTest& t) { QFile::remove(t.Path(QStringLiteral("Anim.inf"))); },
       "BMP-files are not complete", kNotReadyColour},
      {"a picture it cannot read",
       [](LoadWorkflowTest& t) {
         t.WriteFile(frameFileName(QStringLiteral("Tower"), 1, 2, 0, FrameKind::DA, QStringLiteral("00")),
                     "not a picture");
       },
       "BMP-files are not complete --- Cannot read Tower_000001_Z3S_DA00.BMP (BMP file shorter than its header)",
       kErrorColour},
      {"a picture that is a named pipe",
       [](LoadWorkflowTest& t) {
         ASSERT_TRUE(test::makeNamedPipe(
             t.Path(frameFileName(QStringLiteral("Tower"), 1, 2, 0, FrameKind::DA, QStringLiteral("00")))));
       },
       "BMP-files are not complete --- Cannot read Tower_000001_Z3S_DA00.BMP (it is a named pipe, not a regular "
       "file)",
       kErrorColour},
      {"stopped with ABORT",
       [](LoadWorkflowTest& t) {
         t.window().onYield = [&t](int n) {
           if (n == 5) t.window().stop = true;
         };
       },
       "Not Ready", kNotReadyColour},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    WriteSet(2, false);
    window().document().editSet().pics.clear();
    window().document().confirm(ConfirmedOptions{});
    window().document().setAnimLoaded(true);
    c.arrange(*this);
    Start();

    loadFrameSet(window(), window());
    window().onYield = nullptr;

    EXPECT_FALSE(window().document().animLoaded());
    EXPECT_FALSE(window().document().confirmedOptions().has_value());
    EXPECT_EQ(label_.caption, QLatin1String(c.caption));
    EXPECT_EQ(label_.colour, c.colour);
    EXPECT_EQ(Tail(window().log, kLoadFailed.size()), kLoadFailed);
    // No button stays marked as at work.
    for (int z = 0; z < 5; ++z) {
      const QStringList marks = window().only(QStringLiteral("Zoom %1 ").arg(z));
      if (!marks.isEmpty()) {
        EXPECT_EQ(marks.last(), QStringLiteral("Zoom %1 None").arg(z));
      }
    }
    for (int v = 0; v < 4; ++v) {
      const QStringList marks = window().only(QStringLiteral("View %1 ").arg(v));
      if (!marks.isEmpty()) {
        EXPECT_EQ(marks.last(), QStringLiteral("View %1 None").arg(v));
      }
    }
  }
}

TEST_F(LoadWorkflowTest, AHeadWhoseIdsBreakTheirRulesIsAnErrorNamingTheFile) {
  WriteSet(2, false);
  QFile inf(Path(QStringLiteral("Anim.inf")));
  ASSERT_TRUE(inf.open(QIODevice::ReadOnly));
  QByteArray bytes = inf.readAll();
  inf.close();
  ASSERT_TRUE(bytes.contains("\r\nAB12CD34\r\n"));
  bytes.replace("\r\nAB12CD34\r\n", "\r\nAB12CD3X\r\n");
  ASSERT_TRUE(inf.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(inf.write(bytes), bytes.size());
  inf.close();
  window().document().setAnimLoaded(true);
  Start();

  loadFrameSet(window(), window());

  EXPECT_FALSE(window().document().animLoaded());
  EXPECT_EQ(label_.caption,
            QStringLiteral("BMP-files are not complete --- \"%1\": the model name or IDs of its head cannot be used "
                           "(group ID \"AB12CD3X\": not 8 upper-case hexadecimal digits other than 0)")
                .arg(QDir::toNativeSeparators(Path(QStringLiteral("Anim.inf")))));
  EXPECT_EQ(label_.colour, kErrorColour);
  EXPECT_EQ(Tail(window().log, kLoadFailed.size()), kLoadFailed);
}

// The reload rebuilds the model from the records in memory (Anim.inf is not
// read), leaves the options confirmed and the set untrimmed, and ends idle; a
// reload stopped with ABORT leaves nothing loaded; with nothing loaded it
// does nothing.
TEST_F(LoadWorkflowTest, ReloadRebuildsFromTheRecordsInMemory) {
  WriteSet(2, true);
  window().document().editSet().pics.clear();
  ASSERT_TRUE(readActiveSet(window().document(), window().document().set().folder));
  const QVector<PictureRecord> pics = window().document().set().pics;

  // Nothing loaded: nothing happens.
  window().document().setAnimLoaded(false);
  Start();
  EXPECT_FALSE(reloadFrameSet(window(), window()));
  EXPECT_TRUE(window().log.isEmpty());
  EXPECT_TRUE(window().document().set().zooms.isEmpty());

  // Loaded: rebuilt without Anim.inf.
  ASSERT_TRUE(QFile::remove(Path(QStringLiteral("Anim.inf"))));
  window().document().setAnimLoaded(true);
  window().document().editSet().trimmed = true;
  window().document().confirm(ConfirmedOptions{});
  window().document().setMaxTrimSize(248);
  Start();
  EXPECT_TRUE(reloadFrameSet(window(), window()));
  EXPECT_TRUE(window().document().animLoaded());
  EXPECT_FALSE(window().document().set().trimmed);
  EXPECT_TRUE(window().document().confirmedOptions().has_value());
  EXPECT_TRUE(window().document().set().pics == pics);
  ASSERT_EQ(window().document().set().zooms.size(), 5);
  for (const ZoomLevel& z : window().document().set().zooms)
    for (const View& v : z.views) EXPECT_TRUE(v.present);
  EXPECT_EQ(window().log.mid(0, 2),
            (QStringList{QStringLiteral("CommandState Busy"), QStringLiteral("Pointer ArrowHourglass")}));
  const QStringList reloaded = {QStringLiteral("Preview Reloaded"), QStringLiteral("Pointer Default"),
                                QStringLiteral("CommandState Idle")};
  EXPECT_EQ(Tail(window().log, reloaded.size()), reloaded);

  // Stopped with ABORT.
  window().onYield = [this](int n) {
    if (n == 7) window().stop = true;
  };
  window().yields = 0;
  window().document().editSet().trimmed = true;
  Start();
  EXPECT_FALSE(reloadFrameSet(window(), window()));
  window().onYield = nullptr;
  EXPECT_FALSE(window().document().animLoaded());
  EXPECT_TRUE(window().document().confirmedOptions().has_value());
  const QStringList stopped = {QStringLiteral("Preview NothingLoaded"), QStringLiteral("Pointer Default"),
                               QStringLiteral("CommandState Idle")};
  EXPECT_EQ(Tail(window().log, stopped.size()), stopped);
  for (int z = 0; z < 5; ++z)
    EXPECT_TRUE(window().log.lastIndexOf(QStringLiteral("Zoom %1 None").arg(z)) >
                window().log.lastIndexOf(QStringLiteral("Zoom %1 Loading").arg(z)));
}

// Loading the active set under the window: the busy state, the zoom and view
// at work in the loading colour on their buttons, the pointer per view, a
// progress text and a yield per frame. A load that ends well keeps a copy of
// the zooms for Reset and starts at the first frame; one that stops or fails
// keeps no copy.
TEST_F(LoadWorkflowTest, LoadActiveSetKeepsACopyForResetAndMarksItsWork) {
  WriteSet(1, false);
  ASSERT_TRUE(readActiveSet(window().document(), window().document().set().folder));
  window().document().setCurFrame(7);
  window().document().setSequenceChanged(true);
  Start();
  QString why = QStringLiteral("stale");
  ASSERT_TRUE(loadActiveSet(window(), window(), &why));
  EXPECT_TRUE(why.isEmpty());
  ASSERT_TRUE(window().document().lastLoaded().has_value());
  EXPECT_EQ(window().document().lastLoaded()->zooms.size(), 5);
  EXPECT_TRUE(window().document().lastLoaded()->zooms == window().document().set().zooms);
  EXPECT_EQ(window().document().lastLoaded()->pics, window().document().set().pics);
  EXPECT_EQ(window().document().lastLoaded()->picCount, 40);
  EXPECT_EQ(window().document().curZoom(), 0);
  EXPECT_EQ(window().document().curView(), 3);
  EXPECT_EQ(window().document().curFrame(), 0);
  EXPECT_FALSE(window().document().sequenceChanged());

  QStringList log = {QStringLiteral("CommandState Busy")};
  QStringList captions;
  const char* letters = "SENW";
  for (int z = 4; z >= 0; --z) {
    log << QStringLiteral("Zoom %1 Loading").arg(z);
    for (int v = 0; v < 4; ++v) {
      log << QStringLiteral("View %1 Loading").arg(v) << QStringLiteral("Pointer ArrowHourglass")
          << QStringLiteral("Pointer Default") << QStringLiteral("View %1 None").arg(v);
      for (int f = 1; f <= 2; ++f)
        captions << QStringLiteral("Loading BMP-Files --- Zoom Level: %1   View Point: %2   Frame Count: 00%3 / 1")
                        .arg(z + 1)
                        .arg(QLatin1Char(letters[v]))
                        .arg(f);
    }
    log << QStringLiteral("Zoom %1 None").arg(z);
  }
  EXPECT_EQ(window().log, log);
  EXPECT_EQ(label_.captions, captions);
  EXPECT_EQ(window().yields, 40);
  EXPECT_EQ(window().beeps, 0);

  // Stopped with ABORT: nothing kept for Reset.
  window().onYield = [this](int n) {
    if (n == 45) window().stop = true;
  };
  why = QStringLiteral("stale");
  EXPECT_FALSE(loadActiveSet(window(), window(), &why));
  window().onYield = nullptr;
  EXPECT_TRUE(why.isEmpty());
  EXPECT_FALSE(window().document().lastLoaded().has_value());

  // A picture it cannot read: nothing kept for Reset either.
  window().stop = false;
  ASSERT_TRUE(loadActiveSet(window(), window()));
  ASSERT_TRUE(window().document().lastLoaded().has_value());
  WriteFile(frameFileName(QStringLiteral("Tower"), 0, 2, 0, FrameKind::DA, QStringLiteral("00")), "not a picture");
  EXPECT_FALSE(loadActiveSet(window(), window(), &why));
  EXPECT_TRUE(why.startsWith(QLatin1String(kLoadFailText))) << why.toStdString();
  EXPECT_FALSE(window().document().lastLoaded().has_value());
}

}  // namespace

}  // namespace roz
