#pragma once
// The about box, with one of two faces: the how-to panel, whose "Test Run
// Manual" button opens the program's help file, or the program's title,
// version and change history. It centres itself over the window it is
// opened for; "O K" (and on the how-to face the close box) closes it.
//
// Its controls carry object names: titleLabel, versionLabel, historyHeading,
// historyList, logoLabel0, logoLabel1, okButton, howToPanel, howToLine0-4,
// manualButton.
#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

namespace roz {

enum class AboutFace { HowTo, About };

// The change history the about face lists, oldest first.
QStringList aboutHistoryLines();

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  // Builds the box with the face chosen and centres it over parent (when
  // given). openManual is what "Test Run Manual" does; it does not wait for
  // the viewer.
  AboutDialog(AboutFace face, std::function<void()> openManual, QWidget* parent = nullptr);
  ~AboutDialog() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildControls();
  void showAboutFace();
  void showHowToFace();
  // Lists the history and scrolls to its last line.
  void fillHistory();

  std::function<void()> openManual_;
  QLabel* titleLabel_ = nullptr;
  QLabel* versionLabel_ = nullptr;
  QLabel* historyHeading_ = nullptr;
  QListWidget* historyList_ = nullptr;
  std::array<QLabel*, 2> logoLabels_{};
  QPushButton* okButton_ = nullptr;
  QFrame* howToPanel_ = nullptr;
  std::array<QLabel*, 5> howToLines_{};
  QPushButton* manualButton_ = nullptr;
};

}  // namespace roz
