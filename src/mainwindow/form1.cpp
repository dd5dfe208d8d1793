/*
 * Builds the main window's controls and menus at fixed pixel places and runs its commands one at a
 * time from a single pending-command slot. ScheduleCmd stores a code and starts Timer1;
 * Timer1_Timer takes the code and runs its registered job through RunJob, whose depth counter
 * keeps a second job from starting while one yields, and AfterJob restarts the timer for a command
 * left waiting. The option buttons and menu entries mirror each other and act on the preview only
 * once the Init job has set App.UiReady. Closing waits for a running job, asks before dropping
 * sequence edits, and saves the window's position in twips.
 */
#include "mainwindow/form1.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <cmath>

#include "core/app_state.h"
#include "core/messages.h"
#include "core/status.h"
#include "mainwindow/canvas_view.h"
#include "framesets/city_background.h"
#include "mainwindow/cmd_state.h"
#include "mainwindow/make_dat_job.h"
#include "mainwindow/playback.h"
#include "mainwindow/status_label.h"

namespace roz {

namespace {

// Saved window positions are in twips; 15 of them make a pixel, so a stored x of 1500 places the
// window at pixel 100.
constexpr int kTwipsPerPixel = 15;
// Delay between a command being scheduled and its job starting; the timer is stopped at each
// firing, so every start gives one tick.
constexpr int kTimerInterval = 200;  // ms
constexpr uint32_t kOverlayDesignColor = 0x000000FF;  // red
constexpr uint32_t kSliderZeroColor = 0x0080FFFF;     // pale yellow

// The window's own splash picture: the program's name on a gradient.
QImage MakeSplash() {
  // The same 256 x 256 size as the preview canvas, so the splash fills it exactly.
  QImage img(256, 256, QImage::Format_RGB32);
  QPainter p(&img);
  QLinearGradient g(0, 0, 256, 256);
  g.setColorAt(0.0, QColor(20, 40, 90));
  g.setColorAt(1.0, QColor(40, 150, 140));
  p.fillRect(img.rect(), g);
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(44);
  p.setFont(font);
  p.setPen(QColor(255, 255, 255));
  p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("SC4ROZ"));
  return img;
}

// A bare QFrame at a fixed geometry; with framed, a one-pixel box border, which also shrinks its
// contentsRect by one pixel on each side.
QFrame* MakePanel(QWidget* parent, int x, int y, int w, int h, bool framed = true) {
  auto* f = new QFrame(parent);
  f->setGeometry(x, y, w, h);
  if (framed) {
    f->setFrameShape(QFrame::Box);
    f->setLineWidth(1);
  }
  return f;
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QString& tip, int x, int y,
                        int w, int h) {
  auto* b = new QPushButton(caption, parent);
  b->setGeometry(x, y, w, h);
  // An empty tip leaves the button without a tooltip.
  if (!tip.isEmpty()) b->setToolTip(tip);
  return b;
}

QRadioButton* MakeOption(QWidget* parent, const QString& caption, int x, int y, int w, int h) {
  auto* o = new QRadioButton(caption, parent);
  o->setGeometry(x, y, w, h);
  return o;
}

QLabel* MakeLabel(QWidget* parent, const QString& caption, int x, int y, int w, int h) {
  auto* l = new QLabel(caption, parent);
  l->setGeometry(x, y, w, h);
  return l;
}

// A centred caption on an auto-filled back of kSliderZeroColor, the look the two slider value
// labels start with.
QLabel* MakeValueLabel(QWidget* parent, const QString& caption, int x, int y, int w, int h) {
  QLabel* l = MakeLabel(parent, caption, x, y, w, h);
  l->setAlignment(Qt::AlignCenter);
  l->setAutoFillBackground(true);
  QPalette pal = l->palette();
  pal.setColor(QPalette::Window, ColorFromVb(kSliderZeroColor));
  l->setPalette(pal);
  return l;
}

// Colours come as &H00BBGGRR values and go through ColorFromVb; auto-fill must be on or the
// palette's Window colour would not be painted.
void SetBackColor(QWidget* w, uint32_t vbColor) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, ColorFromVb(vbColor));
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

// A button back to the look of its parent (the system's button face).
void SetButtonColor(QWidget* w, uint32_t vbColor) {
  // Any value with bit 31 set takes this path; every other value is painted as a plain back
  // colour.
  if (vbColor & 0x80000000u) {
    w->setAutoFillBackground(false);
    w->setPalette(QPalette());
    return;
  }
  SetBackColor(w, vbColor);
}

// &H00BBGGRR of a pixel.
uint32_t VbFromRgb(QRgb c) {
  // Red goes to the low byte and blue to the third: qRgb(0x10, 0x20, 0x30) gives 0x00302010, and
  // alpha is dropped.
  return uint32_t(qRed(c)) | (uint32_t(qGreen(c)) << 8) | (uint32_t(qBlue(c)) << 16);
}

QScrollBar* MakeScroll(QWidget* parent, Qt::Orientation o, int min, int max, int small, int large,
                       int x, int y, int w, int h) {
  auto* s = new QScrollBar(o, parent);
  s->setRange(min, max);
  s->setSingleStep(small);
  s->setPageStep(large);
  // Set after the range, so every slider starts at 0, which lies inside each range used here (-256
  // to 256, -10 to 10, -4 to 4).
  s->setValue(0);
  s->setGeometry(x, y, w, h);
  return s;
}

}  // namespace

// host_ is bound to this window before the body runs; SetHost installs it only near the end, once
// the controls, menus and timer exist.
Form1::Form1(QWidget* parent) : QMainWindow(parent), host_(*this) {
  setWindowTitle(Caption_For(QString()));
  Image2 = cityBackground();
  BuildControls();
  BuildMenus();
  ConnectPreview();
  resize(720, 530);

  Timer1 = new QTimer(this);
  Timer1->setInterval(kTimerInterval);
  connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);

  // Only Init and Play get jobs here; the other command slots stay empty until SetJob fills them,
  // and Timer1_Timer skips an empty slot.
  Jobs[Cmd_Init] = [this] { Fm1Init(); };
  Jobs[Cmd_Play] = [this] { ShowAnim(*this, Anim_Play); };
  // The last step EndProgram runs; a caller may replace it.
  OnQuit = [] { QCoreApplication::quit(); };

  SetHost(&host_);
  // Form_Load only schedules Init, so the initialisation runs from the event loop after
  // construction has returned.
  Form_Load();
}

Form1::~Form1() {
  // Unhooks the host only if it is still this window's, leaving one installed by someone else in
  // place.
  if (&TheHost() == &host_) SetHost(nullptr);
  // Nothing may reach the canvases or the status line once they are gone.
  auto release = [](auto*& ref, const auto* mine) {
    if (ref == mine) ref = nullptr;
  };
  release(App.PreviewPic, &Picture1->canvas());
  for (CanvasView* v : Picture2) {
    release(App.WorkPic0, &v->canvas());
    release(App.WorkPic1, &v->canvas());
    release(App.WorkPic2, &v->canvas());
  }
  if (App.StatusLabel == static_cast<StatusLabelSink*>(Label4)) App.StatusLabel = nullptr;
}

void Form1::BuildControls() {
  auto* client = new QWidget(this);
  setCentralWidget(client);

  // The preview viewport: 256 x 256 inside, clipping the picture it holds.
  for (int i = 0; i < 11; ++i) Panel[i] = nullptr;
  // Unframed, so its whole 256 x 256 is the viewport; the black fill shows wherever the picture
  // does not cover it.
  Panel[0] = MakePanel(client, 8, 8, 256, 256, false);
  Panel[0]->setAutoFillBackground(true);
  {
    QPalette pal = Panel[0]->palette();
    pal.setColor(QPalette::Window, Qt::black);
    Panel[0]->setPalette(pal);
  }
  Picture1 = new CanvasView(Panel[0], 256, 256);
  Picture1->move(0, 0);
  // The design overlay: a 128-pixel square centred in the 256 preview and two dotted lines
  // crossing at (128, 128), all hidden until Fm1Init makes them visible.
  Picture1->Shape1 = OverlayBox{QRect(64, 64, 128, 128), kOverlayDesignColor, Qt::SolidLine, false};
  Picture1->Line1[0] = OverlayLine{QLine(128, 0, 128, 256), kOverlayDesignColor, Qt::DotLine, false};
  Picture1->Line1[1] = OverlayLine{QLine(0, 128, 256, 128), kOverlayDesignColor, Qt::DotLine, false};
  connect(Picture1, &CanvasView::doubleClicked, this, &Form1::Picture1_DblClick);

  for (int i = 0; i < 3; ++i) {
    // Three hidden work canvases that Fm1Init hands to App as WorkPic0 to WorkPic2.
    Picture2[i] = new CanvasView(client, 256, 256);
    Picture2[i]->hide();
  }
  // A hidden label that only stores the splash; SplashPicture reads it back from here.
  Image1 = new QLabel(client);
  Image1->setPixmap(QPixmap::fromImage(MakeSplash()));
  Image1->hide();

  // Both range over -256 to 256 from 0; a change calls ShowAnim with Anim_Redraw once App.UiReady
  // is set.
  VScroll1 = MakeScroll(client, Qt::Vertical, -256, 256, 16, 32, 266, 8, 17, 256);
  HScroll1 = MakeScroll(client, Qt::Horizontal, -256, 256, 16, 32, 8, 266, 256, 17);

  // The overlay switch and the grey strip the overlay colour is picked from.
  Panel[3] = MakePanel(client, 8, 288, 256, 24);
  // Covers the panel's contents; DrawOverlayStrip paints its picture and the event filter turns
  // presses on it into colour picks.
  OverlayStripLabel = new QLabel(Panel[3]);
  OverlayStripLabel->setGeometry(Panel[3]->contentsRect());
  Label3 = MakeLabel(Panel[3], QStringLiteral("O N"), 1, 1, 28, 21);
  Label3->setAlignment(Qt::AlignCenter);
  // Raised above the strip label, which covers the same area, so clicks on the caption reach
  // Label3's filter.
  Label3->raise();

  // Playback.
  Panel[1] = MakePanel(client, 8, 316, 256, 32);
  Command3[3] = MakeButton(Panel[1], QStringLiteral("<<"), {}, 4, 4, 40, 24);
  Command3[1] = MakeButton(Panel[1], QStringLiteral("<"), {}, 48, 4, 40, 24);
  Command3[0] = MakeButton(Panel[1], QStringLiteral("PLAY"), {}, 92, 4, 72, 24);
  Command3[2] = MakeButton(Panel[1], QStringLiteral(">"), {}, 168, 4, 40, 24);
  Command3[4] = MakeButton(Panel[1], QStringLiteral(">>"), {}, 212, 4, 40, 24);
  Label5[0] = MakeLabel(client, QStringLiteral("000"), 8, 352, 60, 20);
  Label5[1] = MakeLabel(client, QString(), 72, 352, 120, 20);

  // Speed and magnification sliders.
  Panel[2] = MakePanel(client, 290, 8, 56, 256);
  MakeLabel(Panel[2], QStringLiteral("x10"), 4, 2, 48, 14)->setAlignment(Qt::AlignCenter);
  MakeLabel(Panel[2], QStringLiteral("Cheetah"), 2, 16, 52, 14)->setAlignment(Qt::AlignCenter);
  // The speed slider from -10 to 10; speedCaption gives its value's text.
  VScroll2[0] = MakeScroll(Panel[2], Qt::Vertical, -10, 10, 1, 8, 19, 32, 17, 170);
  MakeLabel(Panel[2], QStringLiteral("x0.1"), 4, 204, 48, 14)->setAlignment(Qt::AlignCenter);
  MakeLabel(Panel[2], QStringLiteral("Turtle"), 2, 218, 52, 14)->setAlignment(Qt::AlignCenter);
  Label5[2] = MakeValueLabel(Panel[2], QStringLiteral("1.00"), 4, 235, 48, 17);

  Panel[4] = MakePanel(client, 350, 8, 56, 256);
  MakeLabel(Panel[4], QStringLiteral("x16"), 4, 2, 48, 14)->setAlignment(Qt::AlignCenter);
  // 4 at the top, -4 at the bottom.
  VScroll2[1] = MakeScroll(Panel[4], Qt::Vertical, -4, 4, 1, 2, 19, 20, 17, 196);
  // Inverted so the top end, labelled x16, is 4 and the arrow keys move the same way as the
  // handle.
  VScroll2[1]->setInvertedAppearance(true);
  VScroll2[1]->setInvertedControls(true);
  MakeLabel(Panel[4], QStringLiteral("x1/16"), 4, 218, 48, 14)->setAlignment(Qt::AlignCenter);
  Label5[3] = MakeValueLabel(Panel[4], QStringLiteral("1"), 4, 235, 48, 17);

  // View options and the information list.
  Panel[9] = MakePanel(client, 412, 8, 140, 256);
  const char* viewCaptions[4] = {"E", "S", "W", "N"};
  for (int i = 0; i < 4; ++i)
    Option2[i] = MakeOption(Panel[9], QString::fromLatin1(viewCaptions[i]), 3 + 34 * i, 4, 34, 20);
  List1 = new QListWidget(Panel[9]);
  List1->setGeometry(4, 28, 132, 224);
  List1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  // Right column: display options, frame size, commands.
  Panel[8] = MakePanel(client, 560, 8, 152, 66);
  MakeLabel(Panel[8], QStringLiteral("Zoom"), 4, 2, 100, 16);
  // Three per row: zooms 1 to 3 in the first row, 4 and 5 in the second; index 4 lands at (52,
  // 42).
  for (int i = 0; i < 5; ++i)
    Option1[i] = MakeOption(Panel[8], QString::number(i + 1), 4 + 48 * (i % 3), 20 + 22 * (i / 3), 46, 20);

  Panel[5] = MakePanel(client, 560, 78, 152, 28);
  Option3[0] = MakeOption(Panel[5], QStringLiteral("Day"), 4, 4, 70, 20);
  Option3[1] = MakeOption(Panel[5], QStringLiteral("Night"), 78, 4, 70, 20);

  Panel[6] = MakePanel(client, 560, 110, 152, 52);
  Option4[0] = MakeOption(Panel[6], QStringLiteral("Color"), 4, 4, 70, 20);
  Option4[1] = MakeOption(Panel[6], QStringLiteral("Alpha"), 78, 4, 70, 20);
  Option4[2] = MakeOption(Panel[6], QStringLiteral("Blended"), 4, 26, 100, 20);

  Panel[10] = MakePanel(client, 560, 166, 152, 52);
  Option6[0] = MakeOption(Panel[10], QStringLiteral("248x248 Pixels"), 4, 4, 144, 20);
  Option6[1] = MakeOption(Panel[10], QStringLiteral("124x124 Pixels"), 4, 26, 144, 20);

  Command2[0] = MakeButton(client, QStringLiteral("BAT"),
                           QStringLiteral("Launch BAT and Export BMP Pictures"), 560, 226, 74, 26);
  Command2[1] = MakeButton(client, QStringLiteral("Load"), QStringLiteral("Load BMP Pictures"), 638,
                           226, 74, 26);
  Command2[2] = MakeButton(client, QStringLiteral("Map"), QStringLiteral("Change Mapping Order"),
                           560, 256, 74, 26);
  Command2[3] = MakeButton(client, QStringLiteral("Trim"), QStringLiteral("Trim and Save Pictures"),
                           638, 256, 74, 26);
  Command1[0] = MakeButton(client, QStringLiteral("Make DAT"), QStringLiteral("Make Animation Props"),
                           560, 294, 74, 26);
  Command1[1] = MakeButton(client, QStringLiteral("Options"),
                           QStringLiteral("Set Exemplar Propaties"), 638, 294, 74, 26);
  Command1[2] = MakeButton(client, QStringLiteral("ABORT"), QStringLiteral("Abort"), 560, 328, 152,
                           30);
  Command1[2]->hide();

  // The sequence edits.
  Panel[7] = MakePanel(client, 290, 272, 262, 118);
  Command4[0] = MakeButton(Panel[7], QStringLiteral("Repeat  F."), {}, 4, 4, 100, 24);
  Command4[1] = MakeButton(Panel[7], QStringLiteral("Delete  F."), {}, 4, 32, 100, 24);
  Command4[4] = MakeButton(Panel[7], QStringLiteral("Ins. Blank  F."), {}, 4, 60, 100, 24);
  Text2[0] = new QLineEdit(QStringLiteral("1"), Panel[7]);
  Text2[0]->setGeometry(108, 32, 40, 24);
  Command4[2] = MakeButton(Panel[7], QStringLiteral("Seq.Time"), {}, 156, 4, 100, 24);
  Option5[0] = MakeOption(Panel[7], QStringLiteral("x1/"), 156, 32, 52, 24);
  Text2[1] = new QLineEdit(QStringLiteral("1"), Panel[7]);
  Text2[1]->setGeometry(212, 32, 44, 24);
  Option5[1] = MakeOption(Panel[7], QStringLiteral(" x"), 156, 60, 52, 24);
  Text2[2] = new QLineEdit(QStringLiteral("1"), Panel[7]);
  Text2[2]->setGeometry(212, 60, 44, 24);
  Command4[3] = MakeButton(Panel[7], QStringLiteral("Reset"), {}, 156, 88, 100, 24);

  // Model name and IDs.
  const char* textCaptions[3] = {"Model Name :", "Group ID :", "Instance ID :"};
  for (int i = 0; i < 3; ++i) {
    MakeLabel(client, QString::fromLatin1(textCaptions[i]), 290, 398 + 26 * i, 84, 22);
    Text1[i] = new QLineEdit(client);
    Text1[i]->setGeometry(376, 398 + 26 * i, 336, 22);
  }

  // Label4 is both a widget here and the StatusLabelSink that Fm1Init installs as App.StatusLabel.
  Label4 = new StatusLabel(client);
  Label4->setGeometry(8, 478, 704, 22);
  Label4->SetCaption(QStringLiteral("Not Ready"));
  Label4->SetBackColor(0x0000FFFF);

  // Design selection of the options.
  Option1[0]->setChecked(true);
  // No handler is connected yet (the connects below and ConnectPreview come later), so these
  // checks set the defaults without running any Option handler.
  Option2[0]->setChecked(true);
  Option3[0]->setChecked(true);
  Option4[0]->setChecked(true);
  Option5[1]->setChecked(true);
  Option6[1]->setChecked(true);

  // toggled fires for the option turned off and for the one turned on; reacting only to on runs
  // the handler once per change.
  for (int i = 0; i < 2; ++i)
    connect(Option6[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) Option6_Click(i);
    });
  for (int i = 0; i < 3; ++i)
    connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
  for (int i = 0; i < 4; ++i)
    connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
}

void Form1::BuildMenus() {
  QMenuBar* bar = menuBar();
  const char* titles[5] = {"File", "Edit", "View", "Export", "Help"};
  for (int i = 0; i < 5; ++i) M_Menu[i] = bar->addMenu(QString::fromLatin1(titles[i]));

  M_File[0] = M_Menu[0]->addAction(QStringLiteral("Run B.A.T."));
  M_File[1] = M_Menu[0]->addAction(QStringLiteral("Load BMP Pictures"));
  M_Menu[0]->addSeparator();
  M_File[2] = M_Menu[0]->addAction(QStringLiteral("END"));
  connect(M_File[0], &QAction::triggered, this, [this] { Command2_Click(0); });
  connect(M_File[1], &QAction::triggered, this, [this] { Command2_Click(1); });
  connect(M_File[2], &QAction::triggered, this, &QWidget::close);

  M_TrimSize = M_Menu[1]->addMenu(QStringLiteral("Trimming Size"));
  // M_Edit[0] holds the submenu's own action and M_Trim[2] the separator's, so each array covers
  // its whole menu section.
  M_Edit[0] = M_TrimSize->menuAction();
  M_Trim[0] = M_TrimSize->addAction(QStringLiteral("Max. 248x248"));
  M_Trim[1] = M_TrimSize->addAction(QStringLiteral("Max. 124x124"));
  M_Trim[2] = M_Menu[1]->addSeparator();
  M_Trim[3] = M_Menu[1]->addAction(QStringLiteral("Trim and Save Pictures"));
  M_Edit[1] = M_Menu[1]->addAction(QStringLiteral("Change Mapping Order"));
  M_Menu[1]->addSeparator();
  M_Edit[2] = M_Menu[1]->addAction(QStringLiteral("Copy ID"));
  M_Edit[3] = M_Menu[1]->addAction(QStringLiteral("Paste ID"));
  for (int i = 0; i < 2; ++i) {
    M_Trim[i]->setCheckable(true);
    // A checked option emits no toggle when checked again, so its handler is called directly;
    // otherwise checking it runs the handler through the toggle.
    connect(M_Trim[i], &QAction::triggered, this, [this, i] {
      if (Option6[i]->isChecked())
        Option6_Click(i);
      else
        Option6[i]->setChecked(true);
    });
  }
  // Matches Option6's design choice of 124 x 124.
  M_Trim[1]->setChecked(true);
  connect(M_Trim[3], &QAction::triggered, this, [this] { Command2_Click(3); });
  connect(M_Edit[1], &QAction::triggered, this, [this] { Command2_Click(2); });

  QMenu* anim = M_Menu[2]->addMenu(QStringLiteral("animation"));
  M_Anim[0] = anim->addAction(QStringLiteral("Run"));
  M_Anim[1] = anim->addAction(QStringLiteral("Pause"));
  QMenu* show = M_Menu[2]->addMenu(QStringLiteral("Show"));
  const char* shows[5] = {"Day", "Night", "Color Only", "Alpha Channel Only", "Blended"};
  for (int i = 0; i < 5; ++i) {
    if (i == 2) show->addSeparator();
    M_Show[i] = show->addAction(QString::fromLatin1(shows[i]));
    M_Show[i]->setCheckable(true);
  }
  // Day and Color Only are checked, as Option3[0] and Option4[0] are.
  M_Show[0]->setChecked(true);
  M_Show[2]->setChecked(true);
  QMenu* zoom = M_Menu[2]->addMenu(QStringLiteral("Zoom"));
  for (int i = 0; i < 5; ++i) {
    M_Zoom[i] = zoom->addAction(QStringLiteral("Zoom %1").arg(i + 1));
    M_Zoom[i]->setCheckable(true);
  }
  M_Zoom[0]->setChecked(true);
  QMenu* viewPoint = M_Menu[2]->addMenu(QStringLiteral("View Point"));
  const char* views[4] = {"South", "East", "North", "West"};
  for (int i = 0; i < 4; ++i) {
    M_View[i] = viewPoint->addAction(QString::fromLatin1(views[i]));
    M_View[i]->setCheckable(true);
  }
  M_View[0]->setChecked(true);

  M_Export[0] = M_Menu[3]->addAction(QStringLiteral("Options --- Set Propaties"));
  M_Export[1] = M_Menu[3]->addAction(QStringLiteral("Make .DAT"));
  connect(M_Export[0], &QAction::triggered, this, [this] { Command1_Click(1); });
  connect(M_Export[1], &QAction::triggered, this, [this] { Command1_Click(0); });

  M_Help[0] = M_Menu[4]->addAction(QStringLiteral("How to Use"));
  M_Help[1] = M_Menu[4]->addAction(QStringLiteral("About ROZ"));
}

void Form1::Form_Load() {
  App.UiReady = false;
  // Twips to pixels, rounded: 1500 twips become pixel 100.
  move(qRound(double(App.Form1Pos.x) / kTwipsPerPixel), qRound(double(App.Form1Pos.y) / kTwipsPerPixel));
  // The size set in the constructor becomes the one resizeEvent restores.
  DesignSize = size();
  // Init waits in the command slot and runs at the first tick.
  PendingCmd = Cmd_Init;
  Timer1->start();
}

QImage Form1::SplashPicture() const { return Image1->pixmap().toImage(); }

void Form1::SetJob(int32_t code, std::function<void()> job) {
  // Codes below 1 or beyond the table are ignored, so code 0's slot can never hold a job.
  if (code < 1 || code >= int32_t(Jobs.size())) return;
  Jobs[size_t(code)] = std::move(job);
}

void Form1::ScheduleCmd(int32_t code) {
  PendingCmd = code;
  Timer1->start();
}

void Form1::Timer1_Timer() {
  // Stopped at once so each start gives one run.
  Timer1->stop();
  // One job at a time: a command that arrives while a job yields keeps its
  // slot and is run when that job has returned.
  if (JobRunning()) return;
  const int32_t code = PendingCmd;
  PendingCmd = Cmd_None;
  if (code < 1 || code >= int32_t(Jobs.size())) return;
  // A copy, so a job that replaces its own slot through SetJob keeps running on its own function
  // object.
  const std::function<void()> job = Jobs[size_t(code)];
  if (job) RunJob(job);
}

void Form1::RunJob(const std::function<void()>& job) {
  // The depth stays raised for the whole job, also while it yields to the event loop, so ticks and
  // double-clicks in that time start nothing.
  ++jobDepth_;
  // Leave's destructor lowers the depth and calls AfterJob on every way out of job(), an exception
  // included.
  struct Leave {
    Form1* f;
    ~Leave() {
      --f->jobDepth_;
      f->AfterJob();
    }
  } leave{this};
  job();
}

void Form1::AfterJob() {
  // Only the outermost run finishes here; a nested one returns to the job around it.
  if (JobRunning()) return;
  // A close that arrived during the job is carried out now; if Form_Unload declines it, the abort
  // flag closeEvent raised is lowered so later jobs do not stop on it.
  if (closeRequested_) {
    closeRequested_ = false;
    if (Form_Unload()) {
      unloaded_ = true;
      // close() reaches closeEvent again, which accepts at once because unloaded_ is set.
      close();
    } else {
      App.AbortFlag = false;
    }
    return;
  }
  // A command scheduled during the job, whose tick found the job running, gets a new tick.
  if (PendingCmd != Cmd_None && !Timer1->isActive()) Timer1->start();
}

void Form1::Fm1Init() {
  // The shared App pointers are aimed at this window's canvases and status line; Form_Unload and
  // the destructor take them back.
  App.PreviewPic = &Picture1->canvas();
  App.WorkPic0 = &Picture2[0]->canvas();
  App.WorkPic1 = &Picture2[1]->canvas();
  App.WorkPic2 = &Picture2[2]->canvas();
  App.StatusLabel = Label4;

  Picture1->canvas().SetPicture(SplashPicture());
  Picture1->canvas().Refresh();

  // "TOF" counts as OFF: the box's design colour is saved in OverlayColor and the borders lose
  // their pens, while the caption and visibility set below ready the overlay for the next switch
  // on.
  CurSw(QStringLiteral("TOF"));
  Label3->setText(QStringLiteral("O N"));
  Picture1->Shape1.Visible = true;
  Picture1->Line1[0].Visible = true;
  Picture1->Line1[1].Visible = true;
  Picture1->update();

  ViewNames = {QStringLiteral("East"), QStringLiteral("South"), QStringLiteral("West"),
               QStringLiteral("North")};

  // Set again at every Init, whatever App held before.
  App.PropMaxSize = 124;
  App.ShadowTransp = 10;
  App.ShadowSlope = 30;
  // 248 only when the 248 option is checked; with the design choice it is 124.
  App.MaxTrimSize = Option6[0]->isChecked() ? 248 : 124;

  DisplayFlags = 0;
  // -1 matches none of the zoom indexes 0 to 4.
  LastZoom = -1;

  DrawOverlayStrip();
  // UiReady is raised only after the state is set, so the option and slider handlers stay quiet
  // until then.
  CmdStt(Stt_Empty);
  App.UiReady = true;
}

void Form1::DrawOverlayStrip() {
  // White at x = 30 fading to black at the strip's last pixel.
  const QRect inner = Panel[3]->contentsRect();
  OverlayStripLabel->setGeometry(inner);
  // For a 254-pixel strip, width is 253: x = 30 gets grey 255, x = 141 gets 128 and x = 253 gets
  // 0; columns 0 to 29 keep the panel colour under the caption.
  const int width = inner.width() - 1;
  QImage strip(inner.width(), 21, QImage::Format_RGB32);
  strip.fill(Panel[3]->palette().color(QPalette::Window));
  // A strip 30 pixels wide or less stays all panel colour, which also keeps the divisor above
  // zero.
  if (width > 30) {
    for (int x = 30; x <= width; ++x) {
      const int grey = int((1.0 - double(x - 30) / double(width - 30)) * 255.0);
      const QRgb c = qRgb(grey, grey, grey);
      for (int y = 0; y <= 20; ++y) strip.setPixel(x, y, c);
    }
  }
  // Kept so Panel3_MouseDown can read the colour under a press.
  OverlayStrip = strip;
  OverlayStripLabel->setPixmap(QPixmap::fromImage(strip));
}

void Form1::CmdStt(int32_t mode) {
  roz::CmdStt(*this, mode);
  // While a close waits for a job, the flag is raised again after every state change so the job
  // still stops.
  if (closeRequested_) App.AbortFlag = true;
}

void Form1::CurSw(const QString& mode) {
  QString m = mode;
  // "TOF" acts as OFF, "RET" re-applies whatever Label3 says, "OFF" hides the pens, and any other
  // text, such as "O N", shows them.
  if (m == QLatin1String("TOF")) m = QStringLiteral("OFF");
  if (m == QLatin1String("RET")) m = Label3->text();
  OverlayBox& box = Picture1->Shape1;
  if (m == QLatin1String("OFF")) {
    // The current border colour is kept so the next switch on restores it.
    OverlayColor = box.BorderColor;
    box.BorderStyle = Qt::NoPen;
    for (OverlayLine& l : Picture1->Line1) l.BorderStyle = Qt::NoPen;
  } else {
    box.BorderColor = OverlayColor;
    box.BorderStyle = Qt::SolidLine;
    for (OverlayLine& l : Picture1->Line1) {
      l.BorderColor = OverlayColor;
      l.BorderStyle = Qt::DotLine;
    }
  }
  Picture1->update();
}

void Form1::Show_An_OK(bool playing) {
  // The caption acts as state: the View > animation entries compare Command3[0]'s text with "PLAY"
  // and "Pause", so these strings must stay in step.
  for (QPushButton* b : Command4) b->setEnabled(!playing);
  Command3[0]->setText(playing ? QStringLiteral("Pause") : QStringLiteral("PLAY"));
  Playing = playing;
}

void Form1::ConnectPreview() {
  for (int i = 0; i < 5; ++i)
    connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) Option1_Click(i);
    });
  for (int i = 0; i < 4; ++i)
    connect(Option2[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) Option2_Click(i);
    });
  for (int i = 0; i < 2; ++i)
    connect(Option3[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) Option3_Click(i);
    });
  for (int i = 0; i < 3; ++i)
    connect(Option4[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) Option4_Click(i);
    });
  for (int i = 0; i < 5; ++i)
    connect(Command3[i], &QPushButton::clicked, this, [this, i] { Command3_Click(*this, i); });
  connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
  connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
  for (int i = 0; i < 2; ++i)
    connect(VScroll2[i], &QScrollBar::valueChanged, this, [this, i] { VScroll2_Change(i); });
  Label3->installEventFilter(this);
  OverlayStripLabel->installEventFilter(this);

  // View > animation: each entry acts only in its own state of the PLAY button.
  connect(M_Anim[0], &QAction::triggered, this, [this] {
    if (Command3[0]->text() == QLatin1String("PLAY")) Command3_Click(*this, 0);
  });
  connect(M_Anim[1], &QAction::triggered, this, [this] {
    if (Command3[0]->text() == QLatin1String("Pause")) Command3_Click(*this, 0);
  });
  for (int i = 0; i < 2; ++i)
    connect(M_Show[i], &QAction::triggered, this,
            [this, i] { SelectOption(Option3[i], [this, i] { Option3_Click(i); }); });
  for (int i = 0; i < 3; ++i)
    connect(M_Show[i + 2], &QAction::triggered, this,
            [this, i] { SelectOption(Option4[i], [this, i] { Option4_Click(i); }); });
  for (int i = 0; i < 5; ++i)
    connect(M_Zoom[i], &QAction::triggered, this,
            [this, i] { SelectOption(Option1[i], [this, i] { Option1_Click(i); }); });
  // The View Point entries go by position: South, East, North, West select
  // the view options 0 to 3.
  for (int i = 0; i < 4; ++i)
    connect(M_View[i], &QAction::triggered, this,
            [this, i] { SelectOption(Option2[i], [this, i] { Option2_Click(i); }); });
}

void Form1::SelectOption(QRadioButton* option, const std::function<void()>& handler) {
  // A checked radio button emits no toggle when checked again, so the handler is then run
  // directly.
  if (option->isChecked())
    handler();
  else
    option->setChecked(true);  // its handler runs from the toggle
}

void Form1::Option1_Click(int index) {
  // The menu checks follow the option; Set_Zoom runs only once Init has raised UiReady.
  App.CurZoom = index;
  for (int i = 0; i < 5; ++i) M_Zoom[i]->setChecked(i == index);
  if (App.UiReady) Set_Zoom(*this);
}

void Form1::Option2_Click(int index) {
  App.CurView = index;
  for (int i = 0; i < 4; ++i) M_View[i]->setChecked(i == index);
  if (App.UiReady) Set_Zoom(*this);
}

void Form1::Option3_Click(int /*index*/) {
  // The index is not read: night follows Option3[1], so either option's toggle gives the same
  // result.
  const bool night = Option3[1]->isChecked();
  DisplayFlags = night ? (DisplayFlags | kDisplayNight) : (DisplayFlags & ~kDisplayNight);
  M_Show[0]->setChecked(!night);
  M_Show[1]->setChecked(night);
  if (App.UiReady) Set_Zoom(*this);
}

void Form1::Option4_Click(int index) {
  // Both bits are cleared first, so index 0 leaves neither set and indexes 1 and 2 set exactly
  // one.
  DisplayFlags &= ~(kDisplayAlpha | kDisplayBlended);
  if (index == 1) DisplayFlags |= kDisplayAlpha;
  if (index == 2) DisplayFlags |= kDisplayBlended;
  for (int i = 0; i < 3; ++i) M_Show[i + 2]->setChecked(i == index);
  if (App.UiReady) Set_Zoom(*this);
}

void Form1::SelectDayOption() {
  // The blocker keeps Option3_Click from running, so DisplayFlags and the Show menu stay as they
  // are.
  const QSignalBlocker block(Option3[0]);
  Option3[0]->setChecked(true);
}

void Form1::Label3_Click() {
  // Any caption other than "O N" switches back to "O N".
  Label3->setText(Label3->text() == QLatin1String("O N") ? QStringLiteral("OFF")
                                                         : QStringLiteral("O N"));
  CurSw(Label3->text());
}

void Form1::Panel3_MouseDown(int x, int y) {
  // A press outside the picture, such as on the row below its 21 painted rows, picks nothing.
  if (!OverlayStrip.valid(x, y)) return;
  // The grey under the press becomes the colour of the box and both lines, and the overlay is
  // switched on with it.
  OverlayColor = VbFromRgb(OverlayStrip.pixel(x, y));
  Picture1->Shape1.BorderColor = OverlayColor;
  for (OverlayLine& l : Picture1->Line1) l.BorderColor = OverlayColor;
  SetOverlayBorders(true);
}

void Form1::SetOverlayBorders(bool setCaption) {
  Picture1->Shape1.BorderStyle = Qt::SolidLine;
  for (OverlayLine& l : Picture1->Line1) l.BorderStyle = Qt::DotLine;
  if (setCaption) Label3->setText(QStringLiteral("O N"));
  Picture1->update();
}

void Form1::SetPictureOrigin(QPoint origin) {
  // The overlay lies on the frame picture and moves with it.
  const QPoint delta = origin - PictureOrigin;
  PictureOrigin = origin;
  Picture1->Shape1.Rect.translate(delta);
  for (OverlayLine& l : Picture1->Line1) l.Line.translate(delta);
  Picture1->update();
}

void Form1::HScroll1_Change() {
  if (App.UiReady) ShowAnim(*this, Anim_Redraw);
}

void Form1::VScroll1_Change() {
  if (App.UiReady) ShowAnim(*this, Anim_Redraw);
}

void Form1::VScroll2_Change(int index) {
  const int v = VScroll2[size_t(index)]->value();
  // 0 gets its own back colour, every other value the other one.
  const uint32_t back = v == 0 ? kSliderZeroBack : kSliderOtherBack;
  if (index == 1) {
    SetBackColor(Label5[3], back);
    Label5[3]->setText(magnificationCaption(v));
    // The magnification changes what is drawn, so ShowAnim redraws; the speed slider below does
    // not.
    ShowAnim(*this, Anim_Redraw);
  } else {
    // The play loop reads the speed at every frame; nothing to redraw.
    SetBackColor(Label5[2], back);
    Label5[2]->setText(speedCaption(v));
  }
}

void Form1::SetZoomButtonColor(int32_t zoom, uint32_t vbColor) {
  // Indexes outside the option array are ignored; SetViewButtonColor does the same for views.
  if (zoom >= 0 && zoom < int32_t(Option1.size())) SetButtonColor(Option1[size_t(zoom)], vbColor);
}

void Form1::SetViewButtonColor(int32_t view, uint32_t vbColor) {
  if (view >= 0 && view < int32_t(Option2.size())) SetButtonColor(Option2[size_t(view)], vbColor);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Label3 && event->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(event);
    // A click counts only when the left button is released inside the caption; a disabled caption
    // still swallows it without toggling.
    if (me->button() == Qt::LeftButton && Label3->rect().contains(me->position().toPoint())) {
      if (Label3->isEnabled()) Label3_Click();
      return true;
    }
  }
  // Every press on the strip is consumed, also one outside its picture.
  if (watched == OverlayStripLabel && event->type() == QEvent::MouseButtonPress) {
    const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
    Panel3_MouseDown(p.x(), p.y());
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void Form1::Option6_Click(int index) {
  const int32_t size = index == 0 ? 248 : 124;
  // Nothing happens before Init or when the size is unchanged; otherwise playback stops, the size
  // is stored and a reload is scheduled, while the menu checks follow in every case.
  if (App.UiReady && size != App.MaxTrimSize) {
    StopPlaying();
    App.MaxTrimSize = size;
    ScheduleCmd(Cmd_ReloadBMP);
  }
  M_Trim[0]->setChecked(index == 0);
  M_Trim[1]->setChecked(index == 1);
}

void Form1::StopPlaying() {
  if (!Playing) return;
  Show_An_OK(false);
  // Gives queued events a turn once the playing state is off, before the command that called this
  // goes on.
  QCoreApplication::processEvents();
}

void Form1::Command1_Click(int index) {
  StopPlaying();
  switch (index) {
    case 0:
      MakeDat_Click(*this);
      break;
    case 1:
      Options_Click(*this);
      break;
    case 2:
      // Only an answer code of 6 to the StopWork question raises the abort flag for the running
      // job.
      if (ShowMsg(QStringLiteral("StopWork"), QString()) == 6) App.AbortFlag = true;
      break;
    default:
      break;
  }
}

void Form1::Command2_Click(int index) {
  switch (index) {
    case 0:
      StopPlaying();
      // An edited or loaded set needs an answer code of 6 to the ConfRunBAT question; any other
      // answer cancels the BAT run.
      if (App.AnimState.SeqDirty || App.AnimState.AnimLoaded) {
        if (ShowMsg(QStringLiteral("ConfRunBAT"), QString()) != 6) return;
      }
      ScheduleCmd(Cmd_RunBAT);
      break;
    case 2:
      StopPlaying();
      ScheduleCmd(Cmd_NewOrder);
      break;
    case 3:
      StopPlaying();
      ScheduleCmd(Cmd_TrimPic);
      break;
    default:  // Load opens the Bitmap Loader, which is not part of this window yet
      break;
  }
}

void Form1::Picture1_DblClick() {
  // Ignored during a job; run through RunJob, so it counts as a job and AfterJob follows it.
  if (JobRunning() || !OnPreviewDblClick) return;
  RunJob(OnPreviewDblClick);
}

void Form1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (!App.UiReady) return;
  // UiReady is lowered while snapping back, so the resize this causes returns at the check above
  // and handlers that test UiReady stay quiet.
  App.UiReady = false;
  const bool normal =
      !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
  // In the normal state the window keeps its design size; minimized, maximized and full screen are
  // left alone.
  if (normal && size() != DesignSize) resize(DesignSize);
  App.UiReady = true;
}

void Form1::closeEvent(QCloseEvent* event) {
  // The second pass, from AfterJob's close() after a successful unload.
  if (unloaded_) {
    event->accept();
    return;
  }
  if (JobRunning()) {
    // Never end in the middle of a job: ask it to stop, end when it returns.
    event->ignore();
    // The pending command is dropped, UI handlers are quieted and the job is asked to stop;
    // AfterJob finishes the close once the job returns.
    closeRequested_ = true;
    Timer1->stop();
    PendingCmd = Cmd_None;
    App.UiReady = false;
    App.AbortFlag = true;
    return;
  }
  if (Form_Unload()) {
    unloaded_ = true;
    event->accept();
  } else {
    event->ignore();
  }
}

bool Form1::Form_Unload() {
  // No command may start while the question is open or once the program ends.
  Timer1->stop();
  PendingCmd = Cmd_None;
  App.UiReady = false;

  // Only an explicit OK discards the unsaved sequence edits; Cancel and the
  // question's close box both keep the window open.
  if (App.AnimState.SeqDirty && ShowMsg(QStringLiteral("ANYCHG"), QString()) != 1) {
    App.UiReady = true;
    return false;
  }

  App.PreviewPic = nullptr;
  App.WorkPic0 = nullptr;
  App.WorkPic1 = nullptr;

  // Pixels to twips: pixel 100 is stored as 1500.
  App.Form1Pos.y = pos().y() * kTwipsPerPixel;
  App.Form1Pos.x = pos().x() * kTwipsPerPixel;

  EndProgram();
  return true;
}

void Form1::EndProgram() {
  // OnEndWork runs before OnQuit; an empty one is skipped.
  if (OnEndWork) OnEndWork();
  if (OnQuit) OnQuit();
}

}  // namespace roz
