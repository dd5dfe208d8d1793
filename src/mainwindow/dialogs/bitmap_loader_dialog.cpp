#include "mainwindow/dialogs/bitmap_loader_dialog.h"

#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "core/job_context.h"
#include "core/name_check.h"
#include "framesets/folders/folder_jobs.h"
#include "framesets/folders/frame_folders.h"
#include "mainwindow/document/window_view.h"
#include "platform/file_ops.h"

namespace roz {

namespace {

// A folder job's context: the window's, with the stop request its own.
class FolderJobContext : public JobContextRelay {
 public:
  FolderJobContext(JobContext& window, bool& stop) : JobContextRelay(window), stop_(stop) {}
  bool stopRequested() const override { return stop_; }
  void requestStop() override { stop_ = true; }

 private:
  bool& stop_;
};

// The list's design height, in which 21 rows of this height show.
constexpr int kDesignListHeight = 319;
constexpr int kDesignRowHeight = 15;

struct ButtonDesign {
  const char* caption;
  const char* tip;
  const char* name;
  int x, y, w, h;  // pixels; the folder buttons inside their frame
};
const ButtonDesign kButtons[8] = {
    {"Load", "Load animation", "loadButton", 360, 40, 100, 47},
    {"Merge", "Merge another animation", "mergeButton", 360, 96, 100, 41},
    {"Merge as Shadow", "Merge another animation as shadow", "shadowButton", 360, 142, 100, 41},
    {"Connect", "Connect another animation", "connectButton", 360, 192, 100, 41},
    {"Copy F.", "Copy selected folder", "copyButton", 8, 20, 100, 30},
    {"Rename F.", "Rename selected folder", "renameButton", 8, 54, 100, 30},
    {"Delete F.", "Delete selected folder", "deleteButton", 8, 88, 100, 30},
    {"Cancel", "", "cancelButton", 360, 394, 100, 33},
};
// What Cancel reads while a copy or delete runs: pressing it asks for the stop.
constexpr char kAbortCaption[] = "ABORT";

// The two sliders: caption, where the value shows, range and the names of
// caption, slider and value label. The transparency's value fills the blank
// gap its caption leaves before "%" ("Transparency : 10 %  to  50%"); the
// slope's value follows its caption ("... 1   to  30").
struct SliderDesign {
  const char* caption;
  const char* throughGap;  // the caption up to the end of the value's gap; null: the value follows it
  int max;
  const char* captionName;
  const char* sliderName;
  const char* labelName;
};
const SliderDesign kSliders[2] = {
    {"Transparency :          %  to  50%", "Transparency :          ", 50, "transparencyCaption", "transparencySlider",
     "transparencyLabel"},
    {"Brightness Slope  :        1   to", nullptr, 253, "slopeCaption", "slopeSlider", "slopeLabel"},
};
constexpr int kSliderPageStep = 5;
constexpr int kSliderStartValues[2] = {10, 30};
constexpr int kSliderRowTops[2] = {384, 410};
// The shadow settings' design (pixels): the captions' left edge, the
// leftmost a value shown after its caption starts, the sliders' left edge
// and their common right edge (the list's), and the narrowest a slider may
// become where the texts need more room.
constexpr int kSettingsLeft = 14;
constexpr int kValueAfterCaptionX = 176;
constexpr int kSliderLeft = 218;
constexpr int kSliderRight = 343;
constexpr int kMinSliderWidth = 60;

QLabel* makeLabel(QWidget* parent, const QString& text, int x, int y, int w, int h = 20) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(x, y, w, h);
  return label;
}

}  // namespace

BitmapLoaderDialog::BitmapLoaderDialog(WindowView& view, JobContext& context, QWidget* parent)
    : QDialog(parent), view_(view), context_(context), document_(view.document()) {
  answer_.activeFolder = document_.set().folder;
  answer_.modelName = document_.set().modelName;
  loaded_ = document_.animLoaded();
  buildControls();
  move(document_.windowPos(WindowName::BitmapLoader));
  refresh();
}

BitmapLoaderDialog::~BitmapLoaderDialog() = default;

void BitmapLoaderDialog::layOutSliders(int below) {
  // Each text of a row gets its own room at the window's font: a blank's
  // width at least between any two, the sliders after the last.
  const QFontMetrics metrics = fontMetrics();
  const int blank = metrics.horizontalAdvance(QLatin1Char(' '));
  int textsEnd = 0;
  for (int i = 0; i < 2; ++i) {
    const SliderDesign& d = kSliders[i];
    const int y = kSliderRowTops[i] + below;
    const QString caption = QString::fromLatin1(d.caption);
    const int captionWidth = metrics.horizontalAdvance(caption);
    sliderCaptions_[size_t(i)] = makeLabel(this, caption, kSettingsLeft, y, captionWidth + 1);
    const int valueWidth = metrics.horizontalAdvance(QString::number(d.max)) + 1;
    // After the caption by default; right-aligned in the caption's gap, a
    // blank short of the text after it, where the gap holds the widest value
    // with a blank before it.
    int valueLeft = std::max(kValueAfterCaptionX, kSettingsLeft + captionWidth + 2 * blank);
    Qt::Alignment align = Qt::AlignLeft;
    if (d.throughGap) {
      const QString throughGap = QString::fromLatin1(d.throughGap);
      const int gapStart = kSettingsLeft + metrics.horizontalAdvance(throughGap.trimmed());
      const int inGap = kSettingsLeft + metrics.horizontalAdvance(throughGap) - blank - valueWidth;
      if (inGap >= gapStart + blank) {
        valueLeft = inGap;
        align = Qt::AlignRight;
      }
    }
    sliderLabels_[size_t(i)] = makeLabel(this, QString(), valueLeft, y, valueWidth);
    sliderLabels_[size_t(i)]->setAlignment(align | Qt::AlignVCenter);
    textsEnd = std::max({textsEnd, kSettingsLeft + captionWidth, valueLeft + valueWidth});
  }
  // The sliders keep their right edge and give way to the texts.
  const int sliderLeft = std::min(std::max(kSliderLeft, textsEnd + 2 * blank), kSliderRight - kMinSliderWidth);
  for (int i = 0; i < 2; ++i) {
    const SliderDesign& d = kSliders[i];
    const int y = kSliderRowTops[i] + below;
    auto* slider = new QScrollBar(Qt::Horizontal, this);
    slider->setGeometry(sliderLeft, y - 2, kSliderRight - sliderLeft, 19);
    slider->setRange(0, d.max);
    slider->setPageStep(kSliderPageStep);
    slider->setValue(kSliderStartValues[i]);
    sliders_[size_t(i)] = slider;
    connect(slider, &QScrollBar::valueChanged, this,
            [this, i](int value) { sliderLabels_[size_t(i)]->setText(QString::number(value)); });
  }
}

void BitmapLoaderDialog::buildControls() {
  setWindowTitle(QStringLiteral("SC4ROZ - Bitmap Loader"));
  setModal(true);

  makeLabel(this, QStringLiteral("Active Folder : "), 18, 18, 90);
  activeFolderLabel_ = makeLabel(this, QString(), 108, 16, 235, 21);

  // Rows of a fixed height, so that 21 of them fill the list whatever the
  // font; what lies below the list moves down where they need more room.
  folderList_ = new QListWidget(this);
  rowHeight_ = std::max(kDesignRowHeight, folderList_->fontMetrics().height() + 1);
  const int listHeight = kVisibleRows * rowHeight_ + 2 * folderList_->frameWidth();
  const int below = std::max(0, listHeight - kDesignListHeight);
  folderList_->setGeometry(16, 38, 327, listHeight);
  folderList_->setUniformItemSizes(true);
  folderList_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  folderList_->setSelectionMode(QAbstractItemView::SingleSelection);

  renameBox_ = new QLineEdit(this);
  renameBox_->setGeometry(16, 186, 327, 22);
  renameBox_->hide();

  folderFrame_ = new QGroupBox(QStringLiteral(" Folder "), this);
  folderFrame_->setGeometry(352, 240, 115, 127);
  for (int i = 0; i < ButtonCount; ++i) {
    const ButtonDesign& d = kButtons[i];
    QWidget* parent = i >= CopyButton && i <= DeleteButton ? static_cast<QWidget*>(folderFrame_) : this;
    auto* b = new QPushButton(QString::fromLatin1(d.caption), parent);
    const int y = i == CancelButton ? d.y + below : d.y;
    b->setGeometry(d.x, y, d.w, d.h);
    if (*d.tip) b->setToolTip(QString::fromLatin1(d.tip));
    // Enter belongs to the rename box's protocol.
    b->setAutoDefault(false);
    b->setDefault(false);
    buttons_[size_t(i)] = b;
    connect(b, &QPushButton::clicked, this, [this, i] { clicked(Button(i)); });
  }

  // The buttons grow, with their frame and the window, where a caption needs
  // more room than the design gives it.
  int buttonWidth = kButtons[0].w;
  for (QPushButton* b : buttons_) buttonWidth = std::max(buttonWidth, b->sizeHint().width());
  const int wider = buttonWidth - kButtons[0].w;
  for (QPushButton* b : buttons_) b->resize(buttonWidth, b->height());
  folderFrame_->resize(folderFrame_->width() + wider, folderFrame_->height());

  shadowSettingsCaption_ = makeLabel(this, QStringLiteral("Shadow Settings"), kSettingsLeft, 360 + below, 200);
  layOutSliders(below);
  setFixedSize(475 + wider, 437 + below);

  edits_ = new FieldEditProtocol(this, [this](int, const QString& text) { return commitRename(text); });
  edits_->addField(renameBox_);
  edits_->onEditEnded = [this](int) { renameEnded(); };
  nameControls();
}

void BitmapLoaderDialog::nameControls() {
  activeFolderLabel_->setObjectName(QStringLiteral("activeFolderLabel"));
  folderList_->setObjectName(QStringLiteral("folderList"));
  renameBox_->setObjectName(QStringLiteral("renameBox"));
  folderFrame_->setObjectName(QStringLiteral("folderFrame"));
  shadowSettingsCaption_->setObjectName(QStringLiteral("shadowSettingsCaption"));
  for (int i = 0; i < ButtonCount; ++i) buttons_[size_t(i)]->setObjectName(QLatin1String(kButtons[i].name));
  for (int i = 0; i < 2; ++i) {
    sliderCaptions_[size_t(i)]->setObjectName(QLatin1String(kSliders[i].captionName));
    sliders_[size_t(i)]->setObjectName(QLatin1String(kSliders[i].sliderName));
    sliderLabels_[size_t(i)]->setObjectName(QLatin1String(kSliders[i].labelName));
  }
}

void BitmapLoaderDialog::done(int result) {
  // The window stays while a copy or delete runs: ABORT stops them.
  if (folderJobRunning_) return;
  QDialog::done(result);
}

void commitLoaderAnswer(Document& document, const BitmapLoaderDialog& loader) {
  document.setWindowPos(WindowName::BitmapLoader, loader.pos());
  const LoaderAnswer& answer = loader.answer();
  document.setActiveFolder(answer.activeFolder, answer.modelName);
  if (answer.unloaded) document.setAnimLoaded(false);
  if (answer.shadow) {
    document.setShadow(*answer.shadow);
  }
}

QString BitmapLoaderDialog::pathOf(const QString& name) const { return QDir(document_.folders().roz).filePath(name); }

bool BitmapLoaderDialog::isActive(const QString& name) const {
  return !answer_.activeFolder.isEmpty() && QDir::cleanPath(pathOf(name)) == QDir::cleanPath(answer_.activeFolder);
}

void BitmapLoaderDialog::refresh() {
  closeRenameBox();
  folderList_->clear();
  const QStringList names = listFrameFolders(document_.folders().roz);
  for (const QString& name : names) {
    auto* item = new QListWidgetItem(name, folderList_);
    item->setSizeHint(QSize(0, rowHeight_));
  }

  if (names.isEmpty()) {
    // Named below the message: the work folder is there, only empty.
    context_.ask(Message::MissingRoz, document_.folders().roz);
    answer_.unloaded = true;
    answer_.activeFolder.clear();
  } else {
    folderList_->setCurrentRow(0);
  }
  // The active folder's row is selected and named; no name when it is not
  // listed (deleted, say).
  activeFolderLabel_->clear();
  for (int row = 0; row < names.size(); ++row) {
    if (!isActive(names[row])) continue;
    folderList_->setCurrentRow(row);
    activeFolderLabel_->setText(names[row]);
    break;
  }
  // Buttons start enabled with each opening; this only takes them away.
  if (answer_.activeFolder.isEmpty() || !loaded())
    for (Button b : {MergeButton, ShadowButton, ConnectButton}) buttons_[b]->setEnabled(false);
  if (names.isEmpty())
    for (int b = LoadButton; b <= DeleteButton; ++b) buttons_[size_t(b)]->setEnabled(false);

  const int values[2] = {document_.shadow().transparency, document_.shadow().slope};
  for (int i = 0; i < 2; ++i) {
    sliders_[size_t(i)]->setValue(values[i]);
    sliderLabels_[size_t(i)]->setText(QString::number(values[i]));
  }
}

QString BitmapLoaderDialog::selectedName() const {
  const QListWidgetItem* item = folderList_->currentItem();
  return item && item->isSelected() ? item->text() : QString();
}

void BitmapLoaderDialog::clicked(Button button) {
  if (button == CancelButton) {
    if (folderJobRunning_)
      askToStop();
    else
      reject();
    return;
  }
  const QString name = selectedName();
  if (name.isEmpty()) return;
  switch (button) {
    case LoadButton:
      request(LoadKind::Load, name);
      return;
    case MergeButton:
      request(LoadKind::Merge, name);
      return;
    case ShadowButton:
      request(LoadKind::MergeShadow, name);
      return;
    case ConnectButton:
      request(LoadKind::Connect, name);
      return;
    case CopyButton:
      copySelected(name);
      return;
    case RenameButton:
      openRenameBox(name);
      return;
    case DeleteButton:
      deleteSelected(name);
      return;
    default:
      return;
  }
}

void BitmapLoaderDialog::request(LoadKind kind, const QString& name) {
  const QString path = pathOf(name);
  LoadRequest asked{kind, QString()};
  if (kind == LoadKind::Load) {
    if (!folderExists(path)) return;
    view_.setCaption(name);
    answer_.activeFolder = path;
    answer_.unloaded = true;
  } else {
    if (answer_.activeFolder.isEmpty()) return;
    const Message question = kind == LoadKind::Merge         ? Message::MergeFolder
                             : kind == LoadKind::MergeShadow ? Message::MergeShadow
                                                             : Message::ConnectFolder;
    if (context_.ask(question, name) != Answer::Ok) return;
    if (!folderExists(path)) return;
    asked.otherFolder = path;
    // Only a shadow merge takes the sliders.
    if (kind == LoadKind::MergeShadow) answer_.shadow = ShadowSettings{sliders_[0]->value(), sliders_[1]->value()};
  }
  // A merge or connect leaves the set loaded: its workflow unloads or
  // reloads it itself, and until it runs the window is busy.
  answer_.request = asked;
  accept();
}

void BitmapLoaderDialog::showError(const QString& reason) { context_.ask(Message::Error, reason); }

void BitmapLoaderDialog::copySelected(const QString& name) {
  QStringList listed;
  for (int row = 0; row < folderList_->count(); ++row) listed << folderList_->item(row)->text();
  const FolderResult copied =
      runFolderJob([&](JobContext& job) { return copyFrameFolderJob(document_.folders(), name, listed, job); });
  refresh();
  context_.setPointer(MousePointer::Default);
  if (!copied.ok() && !copied.stopped) showError(copied.error);
}

void BitmapLoaderDialog::deleteSelected(const QString& name) {
  if (context_.ask(Message::DeleteFolder, name) != Answer::Ok) return;
  const bool active = isActive(name);
  const FolderResult deleted =
      runFolderJob([&](JobContext& job) { return deleteFrameFolderJob(document_.folders().roz, name, job); });
  // The set shown loses its folder only when the folder has left its name.
  if (deleted.gone && active) {
    answer_.activeFolder.clear();
    view_.setCaption(QString());
  }
  refresh();
  context_.setPointer(MousePointer::Default);
  if (!deleted.ok() && !deleted.stopped) showError(deleted.error);
}

FolderResult BitmapLoaderDialog::runFolderJob(const std::function<FolderResult(JobContext&)>& job) {
  context_.setPointer(MousePointer::ArrowHourglass);
  const QString statusBefore = context_.statusText();
  setFolderJobRunning(true);
  folderJobStop_ = false;
  FolderJobContext jobContext(context_, folderJobStop_);
  const FolderResult result = job(jobContext);
  folderJobStop_ = false;
  setFolderJobRunning(false);
  context_.setStatus(loaded() ? StatusState::Ready : StatusState::NotReady, statusBefore);
  return result;
}

void BitmapLoaderDialog::setFolderJobRunning(bool running) {
  folderJobRunning_ = running;
  for (int b = LoadButton; b <= DeleteButton; ++b) {
    QPushButton* button = buttons_[size_t(b)];
    if (running) enabledBeforeJob_[size_t(b)] = button->isEnabled();
    button->setEnabled(running ? false : enabledBeforeJob_[size_t(b)]);
  }
  // A rename must not reach the folders the job works on.
  renameBox_->setEnabled(!running);
  buttons_[CancelButton]->setText(QLatin1String(running ? kAbortCaption : kButtons[CancelButton].caption));
}

void BitmapLoaderDialog::askToStop() {
  if (context_.ask(Message::StopWork, QString()) == Answer::Yes) folderJobStop_ = true;
}

// ---- The rename box -----------------------------------------------------------

void BitmapLoaderDialog::openRenameBox(const QString& name) {
  const int row = folderList_->currentRow();
  folderList_->setEnabled(false);
  // The row comes into view at the top when it lies outside the rows shown.
  QScrollBar* scroll = folderList_->verticalScrollBar();
  const int top = scroll->value();
  if (row < top || row > top + kVisibleRows - 1) scroll->setValue(row);
  const QRect rect = folderList_->visualItemRect(folderList_->item(row));
  renameBox_->move(folderList_->x(), folderList_->y() + folderList_->frameWidth() + rect.top());
  renamedName_ = name;
  edits_->reset();
  edits_->setText(0, name);
  renameBox_->show();
  renameBox_->setFocus();
  renameBox_->selectAll();  // typing replaces the name
}

void BitmapLoaderDialog::closeRenameBox() {
  edits_->reset();
  renamedName_.clear();
  renameBox_->hide();
  folderList_->setEnabled(true);
}

std::optional<QString> BitmapLoaderDialog::commitRename(const QString& text) {
  renameValidated_ = true;
  if (text == renamedName_) return std::nullopt;
  const bool active = isActive(renamedName_);
  // The active folder's name becomes the model name, which must pass the
  // same checker without its blanks.
  const NameProblem problem = nameProblem(active ? text.trimmed() : text);
  if (problem != NameProblem::None) {
    showError(nameProblemText(problem));
    return std::nullopt;
  }
  const FolderResult renamed = renameFrameFolder(document_.folders().roz, renamedName_, text);
  if (!renamed.ok()) {
    showError(renamed.error);
    return std::nullopt;
  }
  if (active) {
    answer_.activeFolder = pathOf(text);
    answer_.modelName = text.trimmed();
    view_.setCaption(text);
  }
  renamed_ = true;
  return text;
}

// The box closes after Esc and after a rename; a refused name leaves it open
// with the text from before the edit.
void BitmapLoaderDialog::renameEnded() {
  const bool escaped = !renameValidated_;
  const bool renamed = renamed_;
  renameValidated_ = false;
  renamed_ = false;
  if (renamed)
    refresh();
  else if (escaped)
    closeRenameBox();
}

}  // namespace roz
