#pragma once
// The one checker of the names and IDs a user types or a file brings: the
// model name, a frame folder's new name, the group and instance IDs.
#include <QString>
#include <optional>

namespace roz {

// The longest name (without its blanks at both ends). A model name becomes
// part of the package name, whose longest tail is "-0x" + 8 digits + "-0x" +
// 8 digits + ".Dat" (26 characters); a file name holds 255 bytes, and a
// character above 0x7F takes two of them in UTF-8: (255 - 26) / 2. The
// default exemplar name "ANP_" + name + "_" + 4 digits stays far below the
// exemplar's own limit.
constexpr int kNameMax = 114;

// What is wrong with a name, if anything.
enum class NameProblem {
  None,
  Blank,              // empty or blanks only
  ForbiddenCharacter, // one of \ / : * ? < > | , or the double quote
  ControlCharacter,   // a character below the blank, or DEL (0x7F)
  DotsOnly,           // "." or ".." (would name the folder itself or its parent)
  NotOneByte,         // outside the blank to "~" and 0xA0 to 0xFF: Anim.inf,
                      // the exemplar and the file names hold a name one byte a
                      // character
  TooLong,            // more than kNameMax characters
};

// A model name, or the new name of a frame folder: refused when blank,
// holding a character a file name, Anim.inf or the exemplar cannot hold, or
// the list separator, or too long. A name this accepts also makes a valid
// package name and a valid default exemplar name.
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

// Whether text is an ID as the set keeps it: eight upper-case hexadecimal
// digits, not all zero.
bool isIdText(const QString& text);

}  // namespace roz
