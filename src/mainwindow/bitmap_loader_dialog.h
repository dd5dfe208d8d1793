#pragma once
// The Bitmap Loader: the modal window in which the user picks a frame folder
// of the work folder and says what to do with it (load it, merge it into the
// loaded set plainly or as a shadow, connect it after the loaded set), and in
// which frame folders are copied, renamed and deleted. It loads nothing
// itself: it records the request in request() (a load of the active folder,
// which it names in the document it was opened on with the shadow values, or
// a merge or connect with the other folder), and closes; the main window's
// Load command then schedules the load. A copy or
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

#include "mainwindow/field_edit.h"
#include "mainwindow/load_request.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace roz {

class JobContext;
class WindowView;
struct Document;
struct FolderResult;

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

  // What the user asked for; none when the window closed without a request.
  const std::optional<LoadRequest>& request() const { return request_; }
  // The rename box's edit protocol (see FieldEditProtocol).
  bool editOpen() const { return edits_->editOpen(); }
  const QString& savedEditText() const { return edits_->savedText(); }

  void done(int result) override;

 private:
  enum Button { LoadButton, MergeButton, ShadowButton, ConnectButton, CopyButton, RenameButton,
                DeleteButton, CancelButton, ButtonCount };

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
  // as ABORT; the status line gets its text back afterwards.
  FolderResult runFolderJob(const std::function<FolderResult()>& job);
  void setFolderJobRunning(bool running);
  // ABORT: the main window's question, and the stop request on Yes.
  void askToStop();
  void openRenameBox(const QString& name);
  void closeRenameBox();
  std::optional<QString> commitRename(const QString& text);
  void renameEnded();
  void showError(const QString& reason);

  WindowView& view_;
  JobContext& context_;
  Document& document_;
  QLabel* activeFolderLabel_ = nullptr;
  QListWidget* folderList_ = nullptr;
  QLineEdit* renameBox_ = nullptr;
  QGroupBox* folderFrame_ = nullptr;
  std::array<QPushButton*, ButtonCount> buttons_{};
  QLabel* shadowSettingsCaption_ = nullptr;
  std::array<QLabel*, 2> sliderCaptions_{};    // transparency, brightness slope
  std::array<QScrollBar*, 2> sliders_{};      // transparency, brightness slope
  std::array<QLabel*, 2> sliderLabels_{};

  int rowHeight_ = 0;  // of the list's rows, in pixels
  FieldEditProtocol* edits_ = nullptr;  // the rename box's
  QString renamedName_;  // the folder the rename box renames
  bool renameValidated_ = false;  // the edit that ended was validated, not left with Esc
  bool renamed_ = false;
  std::optional<LoadRequest> request_;
  bool unloaded_ = false;
  bool folderJobRunning_ = false;
  std::array<bool, ButtonCount> enabledBeforeJob_{};
};

}  // namespace roz
