#pragma once
// A modal runner for the window tests: it answers the message box with the
// button the test chose (or closes it) and records each box's title and the
// text it shows; any other dialog goes to onDialog.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <functional>
#include <vector>

#include "core/messages.h"
#include "mainwindow/dialogs/message_box.h"
#include "mainwindow/dialogs/modal_runner.h"

namespace roz::test {

class AnsweringModalRunner : public ModalRunner {
 public:
  std::vector<QString> asked;
  // The text each box shows, as its text label holds it (long lines broken).
  std::vector<QString> texts;
  Answer answer = Answer::Ok;
  // When set, the answer to each box in turn instead of answer.
  std::function<Answer()> nextAnswer;
  std::function<void(QDialog&)> onDialog;
  // Told each message box's title as it is asked (a test's own list of what
  // was asked, in order with messages asked elsewhere).
  std::function<void(const QString&)> onAsked;

  int exec(QDialog& dialog) override {
    if (auto* box = qobject_cast<MessageBox*>(&dialog)) {
      asked.push_back(box->windowTitle());
      const QLabel* text = box->findChild<QLabel*>(QStringLiteral("text"));
      texts.push_back(text ? text->text() : QString());
      if (onAsked) onAsked(box->windowTitle());
      const Answer answer = nextAnswer ? nextAnswer() : this->answer;
      if (answer == Answer::Closed) {
        box->reject();
        return box->result();
      }
      const QString caption = answer == Answer::Ok       ? QStringLiteral("OK")
                              : answer == Answer::Cancel ? QStringLiteral("Cancel")
                              : answer == Answer::Yes    ? QStringLiteral("Yes")
                                                         : QStringLiteral("No");
      for (QPushButton* b : box->findChildren<QPushButton*>())
        if (!b->isHidden() && b->text() == caption) {
          b->click();
          break;
        }
      return box->result();
    }
    if (onDialog) onDialog(dialog);
    return dialog.result();
  }
};

}  // namespace roz::test
