#pragma once
// The one way a modal window is opened: the main window hands every modal
// dialog (the message box, the Exemplar Options window) to its runner. A
// test installs a runner of its own that answers the dialog instead of
// waiting for a user.
class QDialog;

namespace roz {

class ModalRunner {
 public:
  virtual ~ModalRunner() = default;
  // Shows the dialog modally and returns its result code.
  virtual int exec(QDialog& dialog);
};

}  // namespace roz
