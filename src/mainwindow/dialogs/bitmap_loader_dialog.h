#pragma once
// The Bitmap Loader: the modal window in which the user picks a frame folder
// of the work folder and says what to do with it (load it, merge it into the
// loaded set plainly or as a shadow, connect it after the loaded set), and in
// which frame folders are copied, renamed and deleted. It loads nothing
// itself and changes nothing in the document it was opened on: answer()
// holds what the window commits when it has closed (the request, the active
// folder as a load, rename or delete left it, the shadow values of a shadow
// merge). The main window's Load command then schedules the load. A copy or
// delete runs as a job of the main window's (its progress in the main
// window's status line) while this window keeps answering: its buttons and
// the rename box are off and Cancel reads "ABORT".
//
// Its controls carry object names: activeFolderLabel, folderList, renameBox,
// loadButton, mergeButton, shadowButton, connectButton, folderFrame,
// copyButton, renameButton, deleteButton, cancelButton,
// shadowSettingsCaption, transparencyCaption, transparencySlider,
// transparencyLabel, slopeCaption, slopeSlider, slopeLabel.
#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "framesets/combine/shadow_picture.h"
#include "mainwindow/document/load_request.h"
#include "mainwindow/widgets/field_edit.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace roz {

class JobContext;
class WindowView;
class Document;
struct FolderResult;

// What the loader leaves for the window to commit once it has closed.
struct LoaderAnswer {
  // What the user asked for; none when the window closed without a request.
  std::optional<LoadRequest> request;
  // The active folder as the window closes ("" when none: deleted, or no
  // frame folder left) and the set's model name, which a rename of the
  // active folder changes.
  QString activeFolder;
  QString modelName;
  // The set shown is loaded no longer: a load was asked for, or the work
  // folder holds no frame folder.
  bool unloaded = false;
  // The sliders, when a shadow merge was asked for.
  std::optional<ShadowSettings> shadow;
};

class BitmapLoaderDialog : public QDialog {
  Q_OBJECT
 public:
  // The rows the list shows at once.
  static constexpr int kVisibleRows = 21;

  // Builds the controls, places the window at the document's loader
  // position and fills the list. view gives the document, the caption and
  // the pointer, context asks the questions; both must outlive the window.
  BitmapLoaderDialog(WindowView& view, JobContext& context, QWidget* parent = nullptr);
  ~BitmapLoaderDialog() override;

  // What the window commits (see LoaderAnswer); request() its request.
  const LoaderAnswer& answer() const { return answer_; }
  const std::optional<LoadRequest>& request() const { return answer_.request; }
  // The rename box's edit protocol (see FieldEditProtocol).
  bool editOpen() const { return edits_->editOpen(); }
  const QString& savedEditText() const { return edits_->savedText(); }

  void done(int result) override;

 private:
  enum Button {
    LoadButton,
    MergeButton,
    ShadowButton,
    ConnectButton,
    CopyButton,
    RenameButton,
    DeleteButton,
    CancelButton,
    ButtonCount
  };

  void buildControls();
  // The shadow settings' captions, value labels and sliders, laid out at
  // the window's font below the list (below: how far the list grew).
  void layOutSliders(int below);
  void nameControls();
  // Fills the list from the work folder and sets the controls from the
  // document; run at the opening and after each copy, rename and delete.
  void refresh();
  void clicked(Button button);
  // The selected row's folder name; empty when no row is selected.
  QString selectedName() const;
  QString pathOf(const QString& name) const;
  bool isActive(const QString& name) const;
  void request(LoadKind kind, const QString& name);
  void copySelected(const QString& name);
  void deleteSelected(const QString& name);
  // Runs a copy or delete with the buttons and the rename box off and Cancel
  // as ABORT; the status line gets its text back afterwards. The job's
  // context is the window's with a stop request of its own: only an ABORT
  // confirmed while it runs stops it, and it stops nothing after it.
  FolderResult runFolderJob(const std::function<FolderResult(JobContext&)>& job);
  void setFolderJobRunning(bool running);
  // ABORT: the main window's question, and the folder job's stop request on
  // Yes.
  void askToStop();
  void openRenameBox(const QString& name);
  void closeRenameBox();
  std::optional<QString> commitRename(const QString& text);
  void renameEnded();
  void showError(const QString& reason);

  // The set shown is loaded, as far as this window knows.
  bool loaded() const { return loaded_ && !answer_.unloaded; }

  WindowView& view_;
  JobContext& context_;
  const Document& document_;
  LoaderAnswer answer_;
  bool loaded_ = false;
  QLabel* activeFolderLabel_ = nullptr;
  QListWidget* folderList_ = nullptr;
  QLineEdit* renameBox_ = nullptr;
  QGroupBox* folderFrame_ = nullptr;
  std::array<QPushButton*, ButtonCount> buttons_{};
  QLabel* shadowSettingsCaption_ = nullptr;
  std::array<QLabel*, 2> sliderCaptions_{};  // transparency, brightness slope
  std::array<QScrollBar*, 2> sliders_{};     // transparency, brightness slope
  std::array<QLabel*, 2> sliderLabels_{};

  int rowHeight_ = 0;                   // of the list's rows, in pixels
  FieldEditProtocol* edits_ = nullptr;  // the rename box's
  QString renamedName_;                 // the folder the rename box renames
  bool renameValidated_ = false;        // the edit that ended was validated, not left with Esc
  bool renamed_ = false;
  bool folderJobRunning_ = false;
  bool folderJobStop_ = false;  // ABORT confirmed while the folder job runs
  std::array<bool, ButtonCount> enabledBeforeJob_{};
};

// What the window does with a loader that has closed: the document takes
// where it was, the active folder and model name, the set no longer loaded
// and the shadow values of its answer.
void commitLoaderAnswer(Document& document, const BitmapLoaderDialog& loader);

}  // namespace roz
