#pragma once
// The Exemplar Options window: the zoom levels in which the prop shows, the
// day and night scenes, the optional exemplar properties with their values,
// the exemplar name and the output file name. It shows the set and the
// options of the document it was opened on (the main window's) and changes
// nothing there: OK makes the confirmed options (with the exemplars of all
// four slots), which confirmedOptions() hands to the caller to commit;
// Cancel and the close box leave none.
//
// Its controls carry object names: fileNameLabel, sizeLabel, zoomCheck0-4,
// dayCheck, nightCheck, selfIlluminatedCheck, nightTimeOnlyCheck,
// propertyCheck0-9, exemplarNameBox, valueBox1-8, nightPartPanel,
// settingsPanel, nightPropLabel, propCountLabel,
// frameCountLabel, maxFramesLabel, nameRuleLabel, okButton, cancelButton.
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "mainwindow/document/document.h"
#include "mainwindow/widgets/field_edit.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace roz {

// Heights of the settings panel: all shown, or the time settings cut off.
constexpr int kSettingsPanelFull = 372;
constexpr int kSettingsPanelShort = 236;

// Whether value box index (1-8) accepts the number.
[[nodiscard]] bool valueBoxAccepts(int index, int32_t number);

class ExemplarOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  // Builds the controls in their design state, places the window at the
  // document's options window position and fills them from its confirmed
  // options or their defaults. document must outlive the window.
  explicit ExemplarOptionsDialog(const Document& document, QWidget* parent = nullptr);
  ~ExemplarOptionsDialog() override;

  // OK: settles an open edit, then makes the confirmed options and closes
  // when OK can be used.
  void confirm();
  // What OK confirmed; none before it and after Cancel or the close box.
  const std::optional<ConfirmedOptions>& confirmedOptions() const { return confirmed_; }
  // The numeric IDs taken from the set's ID texts at the opening, which OK
  // confirms the options with.
  ModelIds modelIds() const { return ids_; }

  // Whether the settings panel shows the time settings.
  [[nodiscard]] bool timeSettingsShown() const;
  // Whether the frames label is marked red.
  bool framesMarked() const { return framesMarked_; }
  // The edit protocol of the text boxes: an edit is open from its first key
  // (or a change without a key) until Enter, Esc or leaving the box.
  bool editOpen() const { return edits_->editOpen(); }
  // The text from before the open edit ("" when none is remembered).
  const QString& savedEditText() const { return edits_->savedText(); }

 private:
  void buildControls();
  void nameControls();
  void initialise();
  void showDefaults();
  void countFrames();
  void zoomChecked();
  void sceneChecked();
  // The window state as options, with the exemplars of all slots.
  ExmOptions chosenOptions() const;
  void applyPanelHeight();
  void updateOk();
  // The text box index shows once text is accepted; nothing when refused.
  std::optional<QString> validateBox(int index, const QString& text);
  void setBoxText(int index, const QString& text);
  std::array<bool, 4> sceneState() const;

  const Document& document_;
  ModelIds ids_;
  std::optional<ConfirmedOptions> confirmed_;
  QLabel* fileNameLabel_ = nullptr;
  QLabel* sizeLabel_ = nullptr;
  std::array<QCheckBox*, 5> zoomChecks_{};  // Show in Zoom "1".."5"
  // Day, Night, Self illuminated, Night-time only.
  std::array<QCheckBox*, 4> sceneChecks_{};
  std::array<QCheckBox*, 10> propertyChecks_{};
  std::array<QLineEdit*, 9> boxes_{};  // the exemplar name, then the value boxes 1-8
  QFrame* nightPartPanel_ = nullptr;
  QFrame* settingsPanel_ = nullptr;
  QLabel* nightPropLabel_ = nullptr;
  QLabel* propCountLabel_ = nullptr;
  QLabel* frameCountLabel_ = nullptr;
  QLabel* maxFramesLabel_ = nullptr;
  QLabel* nameRuleLabel_ = nullptr;  // which rule a name breaks while OK waits for it
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;

  FieldEditProtocol* edits_ = nullptr;  // the boxes' edit protocol
  bool framesMarked_ = false;
};

// What the window does with an options window that has closed: the document
// takes where it was and the options its OK confirmed, when it was OK.
void commitOptionsAnswer(Document& document, const ExemplarOptionsDialog& dialog);

}  // namespace roz
