#pragma once
// The edit protocol every typed text field of the program follows (the main
// window's name, ID and sequence-number fields, the Exemplar Options boxes,
// the Bitmap Loader's rename box): the first key of an edit remembers the
// field's text; Enter, or the focus leaving the field, validates the new
// text; Esc, or a refused text, brings the remembered text back.
//
// Only one field of a group is edited at a time, so the remembered text and
// the open edit are the group's, not each field's.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QLineEdit;

namespace roz {

class FieldEditProtocol : public QObject {
 public:
  // The text the field shows once text is accepted, or nothing when it is
  // refused (the remembered text then comes back). May store the value.
  using Validator = std::function<std::optional<QString>(int field, const QString& text)>;

  // The keys of the protocol; the others are typed into the field.
  enum class Key { Other, Enter, Escape };

  FieldEditProtocol(QObject* parent, Validator validate);

  // Adds a field to the group; its index is the order of adding.
  int addField(QLineEdit* field);
  // Sets a field's text from outside an edit (not validated, not an edit).
  void setText(int field, const QString& text);
  // Texts set on the fields themselves (not through setText) outside an
  // edit become what the next edit of each starts from.
  void takeFieldTexts();

  // A key in the field: true when the protocol swallows it (Enter, Esc).
  bool keyPressed(int field, Key key);
  // The focus left the field: validates an open edit of it.
  void focusLeft(int field);
  // Settles an open edit as leaving its field would (before OK, say).
  void finish();
  // Forgets any open edit without validating it.
  void reset();

  bool editOpen() const { return editOpen_; }
  int editedField() const { return editedField_; }
  // The text from before the open edit ("" when none is remembered).
  const QString& savedText() const { return savedText_; }

  // Runs after an edit ended by Esc or by validation (accepted or refused).
  std::function<void(int field)> onEditEnded;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int indexOf(QObject* watched) const;
  void open(int field);
  void close(int field);
  void edited(int field, const QString& text);
  void show(int field, const QString& text);

  Validator validate_;
  std::vector<QLineEdit*> fields_;
  std::vector<QString> shownText_;  // each field's text when no edit changed it
  QString savedText_;
  bool editOpen_ = false;
  int editedField_ = -1;
};

}  // namespace roz
