/*
 * Checks and applies the text typed into the main window's six sequence fields, all under one
 * FieldEditProtocol. acceptFieldText is the protocol's acceptor: an accepted name or ID goes into
 * the document's set at once, while the three numbers are only checked and rewritten. fields_
 * follows SequenceField order, so an enum value indexes it.
 */
#include "mainwindow/widgets/sequence_fields.h"

#include <QLineEdit>

#include "core/name_check.h"
#include "core/typed_number.h"
#include "mainwindow/document/document.h"

namespace roz {

namespace {

const QString kIdPrefix = QStringLiteral("0x");

}  // namespace

// With 10 frames, a divisor of 10 passes (10 / 10 = 1) and 11 fails (10 / 11 = 0). A factor of 99
// gives 990 and is refused. The product is taken in 64 bits.
bool fieldNumberAccepted(SequenceField field, int32_t n, int32_t frameCount) {
  if (n < 1) return false;
  switch (field) {
    case SequenceField::Frames:
      return n < kFieldNumberLimit;
    case SequenceField::Divisor:
      return frameCount / n >= 1;
    case SequenceField::Factor:
      return int64_t(frameCount) * n < kFieldNumberLimit;
    default:
      return false;
  }
}

std::optional<QString> acceptFieldText(SequenceField field, const QString& text, Document& document) {
  const FrameSet& set = document.set();
  switch (field) {
    case SequenceField::ModelName:
      if (!isValidName(text)) return std::nullopt;
      // The document stores the trimmed name, while the field keeps the text as typed.
      document.renameModel(text.trimmed(), set.groupIdText, set.instanceIdText);
      return text;
    case SequenceField::GroupId:
    case SequenceField::InstanceId: {
      const bool group = field == SequenceField::GroupId;
      // normalisedId gives the ID without its prefix; "0x" is added back only for the field's
      // text.
      const std::optional<QString> id = normalisedId(text, group ? IdKind::Group : IdKind::Instance);
      if (!id) return std::nullopt;
      // Only the edited ID changes; the other keeps the value already in the set.
      document.renameModel(set.modelName, group ? *id : set.groupIdText, group ? set.instanceIdText : *id);
      return kIdPrefix + *id;
    }
    case SequenceField::Frames:
    case SequenceField::Divisor:
    case SequenceField::Factor: {
      const std::optional<int32_t> n = readTypedNumber(text);
      if (!n || !fieldNumberAccepted(field, *n, set.frameCount)) return std::nullopt;
      return QString::number(*n);
    }
  }
  return std::nullopt;
}

SequenceFields::SequenceFields(const std::array<QLineEdit*, 3>& idFields, const std::array<QLineEdit*, 3>& numbers,
                               Document& document, QObject* parent)
    : QObject(parent), document_(document) {
  edits_ = new FieldEditProtocol(this, [this](int field, const QString& text) {
    return acceptFieldText(static_cast<SequenceField>(field), text, document_);
  });
  for (size_t i = 0; i < 3; ++i) {
    fields_[i] = idFields[i];
    // idFields fill indices 0 to 2 and numbers fill 3 to 5, matching the enum.
    fields_[i + 3] = numbers[i];
  }
  for (QLineEdit* field : fields_) edits_->addField(field);
}

QString SequenceFields::text(SequenceField field) const { return fields_[size_t(field)]->text(); }

void SequenceFields::showNameAndIds() {
  edits_->setText(int(SequenceField::ModelName), document_.set().modelName);
  showIds();
}

void SequenceFields::showIds() {
  edits_->setText(int(SequenceField::GroupId), kIdPrefix + document_.set().groupIdText);
  edits_->setText(int(SequenceField::InstanceId), kIdPrefix + document_.set().instanceIdText);
}

void SequenceFields::resetNumbers() {
  for (SequenceField field : {SequenceField::Frames, SequenceField::Divisor, SequenceField::Factor})
    edits_->setText(int(field), QStringLiteral("1"));
}

}  // namespace roz
