#pragma once
// The main window's six typed fields under one edit protocol: the model
// name, the group ID and the instance ID, stored in the document's set as
// soon as a valid text is entered, and the three numbers the sequence edits
// read (frames, divisor, factor), which stay in their fields.
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "mainwindow/widgets/field_edit.h"

class QLineEdit;

namespace roz {

class Document;

// The fields in the protocol's order.
enum class SequenceField : int {
  ModelName,
  GroupId,
  InstanceId,
  Frames,   // frames to repeat, delete or insert
  Divisor,  // of the shortening (sequence time x 1/n)
  Factor,   // of the stretching (sequence time x n)
};

// The numbers the fields themselves take: frames 1 to 989; a divisor from 1
// to the frame count; a factor from 1 while frame count x factor stays
// below 990. The buttons apply limits of their own.
constexpr int64_t kFieldNumberLimit = 990;
bool fieldNumberAccepted(SequenceField field, int32_t n, int32_t frameCount);

// The text a field shows once text is accepted (a number rewritten as a
// plain integer, an ID as "0x" and eight upper-case digits, a name as
// typed), or nothing when it is refused; an accepted name or ID is stored in
// document's set (Document::renameModel).
std::optional<QString> acceptFieldText(SequenceField field, const QString& text, Document& document);

class SequenceFields : public QObject {
 public:
  // idFields: model name, group ID, instance ID; numbers: frames, divisor,
  // factor. The fields and document must outlive this object.
  SequenceFields(const std::array<QLineEdit*, 3>& idFields, const std::array<QLineEdit*, 3>& numbers,
                 Document& document, QObject* parent);

  QString text(SequenceField field) const;
  // Settles an open edit as leaving its field would, before a command or a
  // refresh writes into the fields.
  void finishEdit() { edits_->finish(); }
  // The texts the window wrote into the fields itself (the command state
  // fills and empties the name and ID fields) are what the next edits start
  // from.
  void takeFieldTexts() { edits_->takeFieldTexts(); }
  // The name and ID fields from the document's set, outside any edit.
  void showNameAndIds();
  void showIds();
  // The three numbers back to "1".
  void resetNumbers();

  bool editOpen() const { return edits_->editOpen(); }
  int editedField() const { return edits_->editedField(); }

 private:
  std::array<QLineEdit*, 6> fields_{};
  Document& document_;
  FieldEditProtocol* edits_ = nullptr;
};

}  // namespace roz
