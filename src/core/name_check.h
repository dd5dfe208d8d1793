#pragma once
// The rules a name or an ID must keep, in one place for every place that
// checks one: the model name and the IDs typed into the main window, those
// read back from a frame folder's Anim.inf, and the exemplar name of the
// Exemplar Options window. Each checker says which rule a text breaks, so
// that a refusal can tell the user why.
#include <QString>

namespace roz {

// The rule a name breaks; None when it keeps them all.
enum class NameRule {
  None,
  Empty,               // empty or blanks only
  ForbiddenCharacter,  // holds a character the name may not hold
  NotOneByte,          // (exemplar name) a character the exemplar cannot write as one byte
  TooLong,
};

// The longest model name, in bytes of its file-system form: the package's
// file name adds 26 characters to it ("-0x", two IDs of 8 digits, "-0x",
// ".Dat") and a file name holds at most 255 bytes.
constexpr int kModelNameMaxBytes = 255 - 26;

// A model name: not empty or blanks only; none of \ / : * ? < > | , " nor a
// control character (a file name cannot hold them and Anim.inf keeps the
// name on one line); at most kModelNameMaxBytes bytes.
NameRule nameProblem(const QString& name);

// A model name as Anim.inf stores it: the rules of nameProblem, except that
// a comma is kept (the intake takes the name from the export's file name,
// which may hold one, and the file keeps names whole on their line).
NameRule storedNameProblem(const QString& name);

// The longest exemplar name: the name, "_Night_" and the slot letter are
// written as one string of single bytes whose length must fit the byte that
// holds a value count.
constexpr int kExemplarStringMax = 255;
constexpr int kExemplarNameMax = kExemplarStringMax - 8;  // 8 = "_Night_A"

// An exemplar name: not empty or blanks only; none of * ? , \ "; every
// character printable and written as one byte (ASCII 0x20-0x7E or Latin-1
// 0xA0-0xFF); at most kExemplarNameMax characters.
NameRule exemplarNameProblem(const QString& name);

// One line for the user: which rule the name broke ("" for None).
QString nameRuleText(NameRule rule);

// The two IDs a model carries.
enum class IdKind { Group, Instance };

// The rule an ID text breaks; None when it keeps them all.
enum class IdRule {
  None,
  Length,  // not 8 characters, or 10 with a "0x" in front
  Zero,    // its value is 0
};

// An ID text as checked: the rule it breaks and, when it keeps them, the ID
// as the program stores it (8 upper-case hexadecimal digits).
struct IdCheck {
  IdRule problem = IdRule::None;
  QString text;
};

// An ID as typed: 8 characters, or 10 starting with "0x" in any letter case,
// which is dropped; an instance ID's last four characters become "0000"; read
// as hexadecimal up to the first character that is not a digit; the value
// must not be 0. Stored as 8 upper-case digits with leading zeros.
IdCheck checkId(const QString& text, IdKind kind);

// An ID as stored in a file: it must be exactly what checkId stores for it,
// so a text the program could not have written is refused.
bool isStoredId(const QString& text, IdKind kind);

// One line for the user: which rule the ID broke ("" for None).
QString idRuleText(IdRule rule);

}  // namespace roz
