#include "mainwindow/widgets/field_edit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace roz {

FieldEditProtocol::FieldEditProtocol(QObject* parent, Validator validate)
    : QObject(parent), validate_(std::move(validate)) {}

int FieldEditProtocol::addField(QLineEdit* field) {
  const int index = int(fields_.size());
  fields_.push_back(field);
  shownText_.push_back(field->text());
  field->installEventFilter(this);
  field->setAcceptDrops(false);  // a drop would change a field no edit has opened
  connect(field, &QLineEdit::textEdited, this, [this, index](const QString& t) { edited(index, t); });
  return index;
}

void FieldEditProtocol::setText(int field, const QString& text) { show(field, text); }

void FieldEditProtocol::takeFieldTexts() {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (!editOpen_ || editedField_ != int(i)) shownText_[i] = fields_[i]->text();
}

void FieldEditProtocol::show(int field, const QString& text) {
  fields_[size_t(field)]->setText(text);
  shownText_[size_t(field)] = text;
}

void FieldEditProtocol::open(int field) {
  // A text remembered while empty is remembered again at the next key.
  if (!savedText_.isEmpty()) return;
  if (editOpen_ && editedField_ != field && editedField_ >= 0) close(editedField_);
  savedText_ = fields_[size_t(field)]->text();
  editOpen_ = true;
  editedField_ = field;
}

bool FieldEditProtocol::keyPressed(int field, Key key) {
  open(field);
  if (key == Key::Enter) {
    close(field);
    return true;
  }
  if (key == Key::Escape) {
    show(field, savedText_);
    reset();
    if (onEditEnded) onEditEnded(field);
    return true;
  }
  return false;
}

void FieldEditProtocol::close(int field) {
  if (!editOpen_ || field != editedField_) return;
  const std::optional<QString> accepted = validate_(field, fields_[size_t(field)]->text());
  show(field, accepted ? *accepted : savedText_);
  reset();
  if (onEditEnded) onEditEnded(field);
}

void FieldEditProtocol::focusLeft(int field) { close(field); }

void FieldEditProtocol::finish() {
  if (editOpen_ && editedField_ >= 0) close(editedField_);
}

void FieldEditProtocol::reset() {
  savedText_.clear();
  editOpen_ = false;
  editedField_ = -1;
}

// A change made without a key (the mouse's paste or undo) opens an edit too,
// remembering the text from before it, so it is validated like a typed one.
void FieldEditProtocol::edited(int field, const QString& text) {
  if (!editOpen_ || editedField_ != field) {
    if (editOpen_ && editedField_ >= 0) close(editedField_);
    savedText_ = shownText_[size_t(field)];
    editOpen_ = true;
    editedField_ = field;
  }
  shownText_[size_t(field)] = text;
}

int FieldEditProtocol::indexOf(QObject* watched) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (watched == fields_[i]) return int(i);
  return -1;
}

bool FieldEditProtocol::eventFilter(QObject* watched, QEvent* event) {
  const int field = indexOf(watched);
  if (field < 0) return QObject::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    Key edit = Key::Other;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) edit = Key::Enter;
    if (key->key() == Qt::Key_Escape) edit = Key::Escape;
    return keyPressed(field, edit);
  }
  if (event->type() == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Another window or a pop-up menu taking the focus does not leave the field.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) focusLeft(field);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace roz
