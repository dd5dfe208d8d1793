#pragma once
// Form4, the Exemplar Options window: the zoom levels in which the prop shows,
// the day and night scenes, the optional exemplar properties with their
// values, the exemplar name and the output file name. OK stores them in
// ExmOpt, writes the exemplar lines of all four slots and confirms the
// options; Cancel and the close box change nothing.
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace roz {

// Heights of the settings panel: all shown, or the time settings cut off.
constexpr int kSettingsPanelFull = 372;
constexpr int kSettingsPanelShort = 236;

// The number a value box holds: the leading numeric part of its text (blanks,
// sign, digits, ".", digits, exponent; an empty text gives 0) rounded to the
// nearest integer, halves to even. False when it does not fit a signed 32-bit
// integer.
bool Form4_BoxNumber(const QString& text, int32_t* number);
// Whether value box index (1-8) accepts the number.
bool Form4_InRange(int index, int32_t number);

class Form4 : public QDialog {
  Q_OBJECT
 public:
  // Builds the controls in their design state and runs the load handler:
  // placed at App.Form4Pos, then Fm4Init.
  explicit Form4(QWidget* parent = nullptr);
  ~Form4() override;

  // ---- Controls ------------------------------------------------------------
  std::array<QLabel*, 2> Label4{};      // file name, size label
  std::array<QCheckBox*, 5> Check1{};   // Show in Zoom "1".."5"
  std::array<QCheckBox*, 4> Check2{};   // Day, Night, Self illuminated, Night-time only
  std::array<QCheckBox*, 10> Check3{};  // the property boxes
  std::array<QLineEdit*, 9> Text1{};    // exemplar name, then the value boxes
  std::array<QFrame*, 6> Panel{};       // 4 night part, 5 settings panel
  std::array<QLabel*, 4> Label2{};      // 2 "Prop 1 --- Day Scene", 3 "Prop 2 --- Night Scene"
  std::array<QLabel*, 10> Label3{};     // 6 props, 8 frames, 9 max. frames
  std::array<QPushButton*, 2> Command1{};  // "OK", "Cancel"

  // ---- Window fields -------------------------------------------------------
  // Built at an opening that shows new defaults; kept across openings.
  static QString DefaultDatName;
  static QString DefaultExmName;
  // The edit protocol of the text boxes ("" when nothing is remembered).
  QString EditSavedText;
  bool EditActive = false;

  // ---- Handlers and routines -----------------------------------------------
  void Fm4Init();
  void CalcFrame();
  void Check1_Click(int index);
  void Check2_Click(int index);
  void Command1_Click(int index);  // 0 OK, 1 Cancel
  // Stores the window state in ExmOpt and writes the lines of all slots.
  void Set_Exempler();
  // Key down: the first key of an edit remembers the text.
  void Text1_KeyDown(int index);
  // Key press (character code); true when the key is swallowed (Enter, Esc).
  bool Text1_KeyPress(int index, int keyAscii);
  void Text1_LostFocus(int index);

  // Whether the settings panel shows the time settings.
  bool TimeSettingsShown() const;
  // Whether the frames label is marked red.
  bool FramesMarked() const { return framesMarked_; }

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void Form_Load();
  void Form_Unload();
  void Show_Defaults();
  void Apply_PanelHeight();
  void Update_OK();
  void Validate_Box(int index);
  void Set_BoxText(int index, const QString& text);
  void Text1_Edited(int index, const QString& text);
  void Finish_Edit();
  std::array<int32_t, 4> SceneState() const;

  std::array<QString, 9> shownText_;  // each box's text when no edit changed it
  int editBox_ = -1;                  // the box whose edit is open
  bool framesMarked_ = false;
  bool unloaded_ = false;
};

// Shows the window modally over parent (the Options and Make DAT buttons).
void Show_Form4(QWidget* parent);

}  // namespace roz
