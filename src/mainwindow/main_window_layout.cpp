/*
 * Builds the main window's fixed-geometry controls and menus in their design state and fills
 * MainWindowControls with pointers to them. buildMainWindowLayout makes one central client widget;
 * buildPreview places the preview, pan bars, sliders and option panels on it; buildCommands adds
 * the command buttons, sequence edits, ID fields and status line, and then checks the default
 * options. buildMenus then fills the menu bar and ties six buttons to their menu actions. The
 * order matters: buildCommands checks options that buildPreview creates, and buildMenus connects
 * buttons that buildCommands creates. Every widget is parented, so the window owns them all.
 */
#include "mainwindow/main_window_layout.h"

#include <QAction>
#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "core/status.h"
#include "mainwindow/widgets/canvas_view.h"
#include "mainwindow/widgets/status_label.h"

namespace roz {

namespace {

// Colour of the preview's overlay box and centre lines in the design state.
constexpr QColor kOverlayDesignColour(255, 0, 0);   // red
// Background of the speed and magnification value labels.
constexpr QColor kSliderZeroColour(255, 255, 128);  // pale yellow

// Sets the object name and returns the same pointer, so it can wrap a constructor or factory call
// in one expression.
template <typename W>
W* named(W* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// Names each element with its index appended; for example, viewOptions become viewOption0 to
// viewOption3. Every one of the N pointers is dereferenced, so all of them must be set first.
template <typename W, size_t N>
void nameAll(const std::array<W*, N>& widgets, const char* name) {
  for (size_t i = 0; i < N; ++i) widgets[i]->setObjectName(QLatin1String(name) + QString::number(i));
}

// A boxed frame with a one-pixel line; the children are placed in the frame's own coordinates.
QFrame* makePanel(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* f = named(new QFrame(parent), name);
  f->setGeometry(x, y, w, h);
  f->setFrameShape(QFrame::Box);
  f->setLineWidth(1);
  return f;
}

// The tooltip is set only when it is non-empty, so callers that pass {} leave the button without
// one.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& tip, int x, int y,
                        int w, int h) {
  auto* b = named(new QPushButton(caption, parent), name);
  b->setGeometry(x, y, w, h);
  if (!tip.isEmpty()) b->setToolTip(tip);
  return b;
}

// Radio buttons are left unnamed here; callers name them through named or nameAll. Qt makes radio
// buttons that share a parent mutually exclusive, so each panel's options form one group.
QRadioButton* makeOption(QWidget* parent, const QString& caption, int x, int y, int w, int h) {
  auto* o = new QRadioButton(caption, parent);
  o->setGeometry(x, y, w, h);
  return o;
}

QLabel* makeLabel(QWidget* parent, const QString& caption, int x, int y, int w, int h) {
  auto* l = new QLabel(caption, parent);
  l->setGeometry(x, y, w, h);
  return l;
}

// A centred label on the pale yellow background that shows a slider's value.
QLabel* makeValueLabel(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h) {
  QLabel* l = named(makeLabel(parent, caption, x, y, w, h), name);
  l->setAlignment(Qt::AlignCenter);
  setBackColour(l, kSliderZeroColour);
  return l;
}

// The range is set before the value, so 0 falls inside it; every call here passes min <= 0 <= max.
QScrollBar* makeScroll(QWidget* parent, const char* name, Qt::Orientation o, int min, int max, int small, int large,
                       int x, int y, int w, int h) {
  auto* s = named(new QScrollBar(o, parent), name);
  s->setRange(min, max);
  s->setSingleStep(small);
  s->setPageStep(large);
  s->setValue(0);
  s->setGeometry(x, y, w, h);
  return s;
}

// The button and the menu entry of one command are one action: the button
// triggers it and is usable exactly when it is.
void shareAction(QPushButton* button, QAction* action) {
  QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
  // changed fires on any property change of the action, and each time the button copies the
  // action's enabled state. The button is not synced at connect time, so it keeps its own state
  // until the action first changes.
  QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
}

// Lays out the left preview column and the option panels to its right.
void buildPreview(QWidget* client, MainWindowControls& c) {
  // The preview viewport: 256 x 256 inside, clipping the picture it holds.
  c.previewPanel = named(new QFrame(client), "previewPanel");
  c.previewPanel->setGeometry(8, 8, 256, 256);
  // The black window colour shows wherever the picture does not cover the viewport.
  c.previewPanel->setAutoFillBackground(true);
  {
    QPalette pal = c.previewPanel->palette();
    pal.setColor(QPalette::Window, Qt::black);
    c.previewPanel->setPalette(pal);
  }
  // The canvas is the same 256 x 256 size as the viewport and sits at its origin.
  c.preview = named(new CanvasView(c.previewPanel, 256, 256), "preview");
  c.preview->move(0, 0);
  // The box is centred: 64 + 128 + 64 = 256. The two dotted lines cross at the centre, 128, the
  // vertical one at x = 128 and the horizontal one at y = 128.
  c.preview->overlayBox = OverlayBox{QRect(64, 64, 128, 128), kOverlayDesignColour, Qt::SolidLine, false};
  c.preview->overlayLines[0] = OverlayLine{QLine(128, 0, 128, 256), kOverlayDesignColour, Qt::DotLine, false};
  c.preview->overlayLines[1] = OverlayLine{QLine(0, 128, 256, 128), kOverlayDesignColour, Qt::DotLine, false};

  // Both pan bars run from -256 to 256 in steps of 16, with a page step of 32. The vertical bar
  // sits at x = 266, two pixels past the viewport's right edge (8 + 256); the horizontal one sits
  // at y = 266, below it.
  c.verticalPan = makeScroll(client, "verticalPan", Qt::Vertical, -256, 256, 16, 32, 266, 8, 17, 256);
  c.horizontalPan = makeScroll(client, "horizontalPan", Qt::Horizontal, -256, 256, 16, 32, 8, 266, 256, 17);

  // The overlay switch and the grey strip the overlay colour is picked from.
  c.overlayPanel = makePanel(client, "overlayPanel", 8, 288, 256, 24);
  c.overlayStrip = named(new QLabel(c.overlayPanel), "overlayStrip");
  // The strip fills the contents rect, which is the panel less its one-pixel box line.
  c.overlayStrip->setGeometry(c.overlayPanel->contentsRect());
  c.overlaySwitch = named(makeLabel(c.overlayPanel, QStringLiteral("O N"), 1, 1, 28, 21), "overlaySwitch");
  c.overlaySwitch->setAlignment(Qt::AlignCenter);
  // raise keeps the switch label stacked above the strip it overlaps.
  c.overlaySwitch->raise();

  c.playbackPanel = makePanel(client, "playbackPanel", 8, 316, 256, 32);
  QWidget* p = c.playbackPanel;
  c.firstFrameButton = makeButton(p, "firstFrameButton", QStringLiteral("<<"), {}, 4, 4, 40, 24);
  c.previousFrameButton = makeButton(p, "previousFrameButton", QStringLiteral("<"), {}, 48, 4, 40, 24);
  c.playButton = makeButton(p, "playButton", QStringLiteral("PLAY"), {}, 92, 4, 72, 24);
  c.nextFrameButton = makeButton(p, "nextFrameButton", QStringLiteral(">"), {}, 168, 4, 40, 24);
  c.lastFrameButton = makeButton(p, "lastFrameButton", QStringLiteral(">>"), {}, 212, 4, 40, 24);
  // The counter and range labels sit on the client below the playback panel, not inside it.
  c.frameCounter = named(makeLabel(client, QStringLiteral("000"), 8, 352, 60, 20), "frameCounter");
  c.frameRange = named(makeLabel(client, QString(), 72, 352, 120, 20), "frameRange");

  // Speed and magnification sliders.
  c.speedPanel = makePanel(client, "speedPanel", 290, 8, 56, 256);
  makeLabel(c.speedPanel, QStringLiteral("x10"), 4, 2, 48, 14)->setAlignment(Qt::AlignCenter);
  makeLabel(c.speedPanel, QStringLiteral("Cheetah"), 2, 16, 52, 14)->setAlignment(Qt::AlignCenter);
  // The speed bar runs from -10 to 10 with the default orientation; unlike the magnification bar,
  // it is not inverted.
  c.speedSlider = makeScroll(c.speedPanel, "speedSlider", Qt::Vertical, -10, 10, 1, 8, 19, 32, 17, 170);
  makeLabel(c.speedPanel, QStringLiteral("x0.1"), 4, 204, 48, 14)->setAlignment(Qt::AlignCenter);
  makeLabel(c.speedPanel, QStringLiteral("Turtle"), 2, 218, 52, 14)->setAlignment(Qt::AlignCenter);
  c.speedLabel = makeValueLabel(c.speedPanel, "speedLabel", QStringLiteral("1.00"), 4, 235, 48, 17);

  c.magnificationPanel = makePanel(client, "magnificationPanel", 350, 8, 56, 256);
  QWidget* m = c.magnificationPanel;
  makeLabel(m, QStringLiteral("x16"), 4, 2, 48, 14)->setAlignment(Qt::AlignCenter);
  // 4 at the top, -4 at the bottom.
  c.magnificationSlider = makeScroll(m, "magnificationSlider", Qt::Vertical, -4, 4, 1, 2, 19, 20, 17, 196);
  // Inverted appearance puts the maximum at the top, and inverted controls make the wheel and the
  // arrow keys move in the same visual direction.
  c.magnificationSlider->setInvertedAppearance(true);
  c.magnificationSlider->setInvertedControls(true);
  makeLabel(m, QStringLiteral("x1/16"), 4, 218, 48, 14)->setAlignment(Qt::AlignCenter);
  c.magnificationLabel = makeValueLabel(m, "magnificationLabel", QStringLiteral("1"), 4, 235, 48, 17);

  // View options and the information list.
  c.viewPanel = makePanel(client, "viewPanel", 412, 8, 140, 256);
  // The order here is E, S, W, N, so index 0 is E. The View Point menu below uses South, East,
  // North, West, so the same index means a different direction in the two arrays.
  const char* viewCaptions[4] = {"E", "S", "W", "N"};
  for (int i = 0; i < 4; ++i)
    c.viewOptions[size_t(i)] = makeOption(c.viewPanel, QString::fromLatin1(viewCaptions[i]), 3 + 34 * i, 4, 34, 20);
  nameAll(c.viewOptions, "viewOption");
  c.infoList = named(new QListWidget(c.viewPanel), "infoList");
  c.infoList->setGeometry(4, 28, 132, 224);
  // A fixed-width font keeps the list's characters aligned in columns.
  c.infoList->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  c.zoomPanel = makePanel(client, "zoomPanel", 560, 8, 152, 66);
  makeLabel(c.zoomPanel, QStringLiteral("Zoom"), 4, 2, 100, 16);
  // Three per row: i % 3 picks the column and i / 3 the row. For example, i = 4 gives x = 4 + 48 =
  // 52 and y = 20 + 22 = 42, the second slot of the second row.
  for (int i = 0; i < 5; ++i)
    c.zoomOptions[size_t(i)] =
        makeOption(c.zoomPanel, QString::number(i + 1), 4 + 48 * (i % 3), 20 + 22 * (i / 3), 46, 20);
  nameAll(c.zoomOptions, "zoomOption");

  c.dayNightPanel = makePanel(client, "dayNightPanel", 560, 78, 152, 28);
  c.dayNightOptions[0] = named(makeOption(c.dayNightPanel, QStringLiteral("Day"), 4, 4, 70, 20), "dayOption");
  c.dayNightOptions[1] = named(makeOption(c.dayNightPanel, QStringLiteral("Night"), 78, 4, 70, 20), "nightOption");

  c.displayPanel = makePanel(client, "displayPanel", 560, 110, 152, 52);
  c.displayOptions[0] = named(makeOption(c.displayPanel, QStringLiteral("Color"), 4, 4, 70, 20), "colourOption");
  c.displayOptions[1] = named(makeOption(c.displayPanel, QStringLiteral("Alpha"), 78, 4, 70, 20), "alphaOption");
  c.displayOptions[2] = named(makeOption(c.displayPanel, QStringLiteral("Blended"), 4, 26, 100, 20), "blendedOption");
}

// Builds the right-hand command buttons, the sequence panel, the ID fields and the status line,
// and selects the design defaults.
void buildCommands(QWidget* client, MainWindowControls& c) {
  c.trimSizePanel = makePanel(client, "trimSizePanel", 560, 166, 152, 52);
  c.trimSizeOptions[0] =
      named(makeOption(c.trimSizePanel, QStringLiteral("248x248 Pixels"), 4, 4, 144, 20), "trim248Option");
  c.trimSizeOptions[1] =
      named(makeOption(c.trimSizePanel, QStringLiteral("124x124 Pixels"), 4, 26, 144, 20), "trim124Option");

  // These six buttons are tied to their menu actions later, in buildMenus.
  c.runBatButton = makeButton(client, "runBatButton", QStringLiteral("BAT"),
                              QStringLiteral("Launch BAT and Export BMP Pictures"), 560, 226, 74, 26);
  c.loadButton =
      makeButton(client, "loadButton", QStringLiteral("Load"), QStringLiteral("Load BMP Pictures"), 638, 226, 74, 26);
  c.mapButton =
      makeButton(client, "mapButton", QStringLiteral("Map"), QStringLiteral("Change Mapping Order"), 560, 256, 74, 26);
  c.trimButton = makeButton(client, "trimButton", QStringLiteral("Trim"), QStringLiteral("Trim and Save Pictures"), 638,
                            256, 74, 26);
  c.makeDatButton = makeButton(client, "makeDatButton", QStringLiteral("Make DAT"),
                               QStringLiteral("Make Animation Props"), 560, 294, 74, 26);
  c.optionsButton = makeButton(client, "optionsButton", QStringLiteral("Options"),
                               QStringLiteral("Set Exemplar Propaties"), 638, 294, 74, 26);
  c.abortButton =
      makeButton(client, "abortButton", QStringLiteral("ABORT"), QStringLiteral("Abort"), 560, 328, 152, 30);
  // ABORT spans both button columns (560 to 712) and starts hidden in the design state.
  c.abortButton->hide();

  // The sequence edits.
  c.sequencePanel = makePanel(client, "sequencePanel", 290, 272, 262, 118);
  QWidget* s = c.sequencePanel;
  // The indices follow the field's documented order (Repeat, Delete, Seq.Time, Reset, Ins. Blank),
  // not the creation order, so Ins. Blank is b[4] even though it is created third.
  auto& b = c.sequenceButtons;
  b[0] = makeButton(s, "repeatButton", QStringLiteral("Repeat  F."), {}, 4, 4, 100, 24);
  b[1] = makeButton(s, "deleteButton", QStringLiteral("Delete  F."), {}, 4, 32, 100, 24);
  b[4] = makeButton(s, "insertBlankButton", QStringLiteral("Ins. Blank  F."), {}, 4, 60, 100, 24);
  c.sequenceNumbers[0] = new QLineEdit(QStringLiteral("1"), s);
  c.sequenceNumbers[0]->setGeometry(108, 32, 40, 24);
  b[2] = makeButton(s, "sequenceTimeButton", QStringLiteral("Seq.Time"), {}, 156, 4, 100, 24);
  // Both scale options share the sequence panel, so checking one unchecks the other.
  c.sequenceScaleOptions[0] = makeOption(s, QStringLiteral("x1/"), 156, 32, 52, 24);
  c.sequenceNumbers[1] = new QLineEdit(QStringLiteral("1"), s);
  c.sequenceNumbers[1]->setGeometry(212, 32, 44, 24);
  c.sequenceScaleOptions[1] = makeOption(s, QStringLiteral(" x"), 156, 60, 52, 24);
  c.sequenceNumbers[2] = new QLineEdit(QStringLiteral("1"), s);
  c.sequenceNumbers[2]->setGeometry(212, 60, 44, 24);
  b[3] = makeButton(s, "resetButton", QStringLiteral("Reset"), {}, 156, 88, 100, 24);
  // The three edits all start at "1" and are named sequenceNumber0 to sequenceNumber2.
  nameAll(c.sequenceNumbers, "sequenceNumber");
  nameAll(c.sequenceScaleOptions, "sequenceScaleOption");

  // Model name and IDs.
  const char* captions[3] = {"Model Name :", "Group ID :", "Instance ID :"};
  const char* names[3] = {"modelNameField", "groupIdField", "instanceIdField"};
  for (int i = 0; i < 3; ++i) {
    makeLabel(client, QString::fromLatin1(captions[i]), 290, 398 + 26 * i, 84, 22);
    c.idFields[size_t(i)] = named(new QLineEdit(client), names[i]);
    c.idFields[size_t(i)]->setGeometry(376, 398 + 26 * i, 336, 22);
  }

  c.statusLine = named(new StatusLabel(client), "statusLine");
  // The status line runs from x = 8 to 712, the right edge of the right-hand panels (560 + 152).
  c.statusLine->setGeometry(8, 478, 704, 22);
  c.statusLine->setCaption(QStringLiteral("Not Ready"));
  c.statusLine->setBackColour(statusLook(StatusState::NotReady).colour);

  // Design selection of the options.
  c.zoomOptions[0]->setChecked(true);
  c.viewOptions[0]->setChecked(true);
  c.dayNightOptions[0]->setChecked(true);
  c.displayOptions[0]->setChecked(true);
  c.sequenceScaleOptions[1]->setChecked(true);
  // The 124x124 option is checked to match trimSizeActions[1] in buildMenus; the two are set
  // separately here and are not linked.
  c.trimSizeOptions[1]->setChecked(true);
}

QAction* namedAction(QMenu* menu, const char* name, const QString& text) {
  QAction* a = menu->addAction(text);
  a->setObjectName(QLatin1String(name));
  return a;
}

// Fills the menu bar and ties the six command buttons to their actions; it needs the buttons from
// buildCommands.
void buildMenus(QMainWindow& window, MainWindowControls& c) {
  QMenuBar* bar = window.menuBar();
  const char* titles[5] = {"File", "Edit", "View", "Export", "Help"};
  const char* names[5] = {"fileMenu", "editMenu", "viewMenu", "exportMenu", "helpMenu"};
  for (int i = 0; i < 5; ++i) {
    c.menus[size_t(i)] = named(bar->addMenu(QString::fromLatin1(titles[i])), names[i]);
    // Each menu's own action gets the menu's name plus "Action", for example fileMenuAction.
    c.menus[size_t(i)]->menuAction()->setObjectName(QLatin1String(names[i]) + QLatin1String("Action"));
  }
  QMenu* file = c.menus[0];
  c.runBatAction = namedAction(file, "runBatAction", QStringLiteral("Run B.A.T."));
  c.loadAction = namedAction(file, "loadAction", QStringLiteral("Load BMP Pictures"));
  file->addSeparator();
  c.endAction = namedAction(file, "endAction", QStringLiteral("END"));

  QMenu* edit = c.menus[1];
  QMenu* trimSize = named(edit->addMenu(QStringLiteral("Trimming Size")), "trimSizeMenu");
  // The sub-menu's own action, so disabling it disables the whole Trimming Size entry.
  c.trimSizeAction = trimSize->menuAction();
  c.trimSizeAction->setObjectName(QStringLiteral("trimSizeAction"));
  c.trimSizeActions[0] = namedAction(trimSize, "trim248Action", QStringLiteral("Max. 248x248"));
  c.trimSizeActions[1] = namedAction(trimSize, "trim124Action", QStringLiteral("Max. 124x124"));
  // Checkable actions without an action group, so checking one leaves the other's checked state
  // unchanged.
  for (QAction* a : c.trimSizeActions) a->setCheckable(true);
  c.trimSizeActions[1]->setChecked(true);
  edit->addSeparator();
  c.trimAction = namedAction(edit, "trimAction", QStringLiteral("Trim and Save Pictures"));
  c.mapAction = namedAction(edit, "mapAction", QStringLiteral("Change Mapping Order"));
  edit->addSeparator();
  c.copyIdAction = namedAction(edit, "copyIdAction", QStringLiteral("Copy ID"));
  c.pasteIdAction = namedAction(edit, "pasteIdAction", QStringLiteral("Paste ID"));

  QMenu* view = c.menus[2];
  // The animation, Show, Zoom and View Point sub-menus are left unnamed, unlike trimSizeMenu.
  QMenu* anim = view->addMenu(QStringLiteral("animation"));
  c.runAnimationAction = namedAction(anim, "runAnimationAction", QStringLiteral("Run"));
  c.pauseAnimationAction = namedAction(anim, "pauseAnimationAction", QStringLiteral("Pause"));
  QMenu* show = view->addMenu(QStringLiteral("Show"));
  const char* shows[5] = {"Day", "Night", "Color Only", "Alpha Channel Only", "Blended"};
  for (int i = 0; i < 5; ++i) {
    // The separator splits Day/Night (0, 1) from the three display modes (2 to 4); one entry of
    // each group is checked below.
    if (i == 2) show->addSeparator();
    c.showActions[size_t(i)] = show->addAction(QString::fromLatin1(shows[i]));
    c.showActions[size_t(i)]->setObjectName(QStringLiteral("showAction%1").arg(i));
    c.showActions[size_t(i)]->setCheckable(true);
  }
  c.showActions[0]->setChecked(true);
  c.showActions[2]->setChecked(true);
  QMenu* zoom = view->addMenu(QStringLiteral("Zoom"));
  for (int i = 0; i < 5; ++i) {
    // The captions count from 1 while the object names count from 0: zoomAction0 is "Zoom 1".
    c.zoomActions[size_t(i)] = zoom->addAction(QStringLiteral("Zoom %1").arg(i + 1));
    c.zoomActions[size_t(i)]->setObjectName(QStringLiteral("zoomAction%1").arg(i));
    c.zoomActions[size_t(i)]->setCheckable(true);
  }
  c.zoomActions[0]->setChecked(true);
  QMenu* viewPoint = view->addMenu(QStringLiteral("View Point"));
  const char* views[4] = {"South", "East", "North", "West"};
  for (int i = 0; i < 4; ++i) {
    c.viewPointActions[size_t(i)] = viewPoint->addAction(QString::fromLatin1(views[i]));
    c.viewPointActions[size_t(i)]->setObjectName(QStringLiteral("viewPointAction%1").arg(i));
    c.viewPointActions[size_t(i)]->setCheckable(true);
  }
  c.viewPointActions[0]->setChecked(true);

  c.optionsAction = namedAction(c.menus[3], "optionsAction", QStringLiteral("Options --- Set Propaties"));
  c.makeDatAction = namedAction(c.menus[3], "makeDatAction", QStringLiteral("Make .DAT"));

  c.howToUseAction = namedAction(c.menus[4], "howToUseAction", QStringLiteral("How to Use"));
  c.aboutAction = namedAction(c.menus[4], "aboutAction", QStringLiteral("About ROZ"));

  // Only these six buttons share an action; ABORT and the sequence buttons have no menu entry.
  shareAction(c.runBatButton, c.runBatAction);
  shareAction(c.loadButton, c.loadAction);
  shareAction(c.mapButton, c.mapAction);
  shareAction(c.trimButton, c.trimAction);
  shareAction(c.makeDatButton, c.makeDatAction);
  shareAction(c.optionsButton, c.optionsAction);
}

}  // namespace

// A 256 x 256 picture, the preview's size, with a diagonal gradient and the name centred in white.
QImage makeSplashPicture() {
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

// The Window role is painted only when autoFillBackground is on, so both steps are needed.
void setBackColour(QWidget* widget, const QColor& colour) {
  QPalette pal = widget->palette();
  pal.setColor(QPalette::Window, colour);
  widget->setPalette(pal);
  widget->setAutoFillBackground(true);
}

void buildMainWindowLayout(QMainWindow& window, MainWindowControls& c) {
  // The client is a child of the window and becomes its central widget; every control below is
  // parented to it or to its panels.
  auto* client = new QWidget(&window);
  window.setCentralWidget(client);
  buildPreview(client, c);
  buildCommands(client, c);
  buildMenus(window, c);
}

}  // namespace roz
