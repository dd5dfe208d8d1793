/*
 * Default runner: shows the dialog modally through QDialog::exec and returns its code.
 */
#include "mainwindow/dialogs/modal_runner.h"

#include <QDialog>

namespace roz {

int ModalRunner::exec(QDialog& dialog) { return dialog.exec(); }

}  // namespace roz
