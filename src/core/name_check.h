#pragma once
// The one checker of the names and IDs a user types or a file brings: the
// model name, a frame folder's new name, the group and instance IDs.
#include <QString>
#include <optional>

namespace roz {

// What is wrong with a name, if anything.
enum class NameProblem {
  None,
  Blank,              // empty or blanks only
  ForbiddenCharacter, // one of \ / : * ? < > | , or the double quote
  ControlCharacter,   // a character below the blank
  DotsOnly,           // "." or ".." (would name the folder itself or its parent)
};

// A model name, or the new name of a frame folder: refused when blank or
// holding a character a file name cannot hold, or the list separator.
NameProblem nameProblem(const QString& name);
inline bool isValidName(const QString& name) { return nameProblem(name) == NameProblem::None; }
// The rule a name breaks, in a line the user reads ("" for None).
QString nameProblemText(NameProblem problem);

enum class IdKind { Group, Instance };

// A typed group or instance ID: 8 hexadecimal digits, or 10 with a leading
// "0x" in any case. The value is read up to the first character that is not
// a digit; an instance ID's low four digits become "0000". Returns the eight
// upper-case digits without prefix, or nothing when refused (a wrong length,
// or the value 0).
std::optional<QString> normalisedId(const QString& typed, IdKind kind);

}  // namespace roz
