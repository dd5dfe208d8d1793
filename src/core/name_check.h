#pragma once
// The one checker of the names and IDs a user types or a file brings: the
// model name and a frame folder's new name typed in the program, the name and
// IDs read back from a frame folder's Anim.inf, the exemplar name of the
// Exemplar Options window, and the group and instance IDs. Each checker says
// which rule a text breaks, so that a refusal can tell the user why.
#include <QString>
#include <optional>

namespace roz {

// The longest typed name (without its blanks at both ends). A model name
// becomes part of the package name, whose longest tail is "-0x" + 8 digits +
// "-0x" + 8 digits + ".Dat" (26 characters); a file name holds 255 bytes, and
// a character above 0x7F takes two of them in UTF-8: (255 - 26) / 2. The
// default exemplar name "ANP_" + name + "_" + 4 digits stays far below the
// exemplar's own limit.
constexpr int kNameMax = 114;

// The longest model name read back from a file, in bytes of its file-system
// form: the package's file name adds 26 characters to it and a file name
// holds at most 255 bytes.
constexpr int kModelNameMaxBytes = 255 - 26;

// The longest exemplar name: the name, "_Night_" and the slot letter are
// written as one string of single bytes whose length must fit the byte that
// holds a value count.
constexpr int kExemplarStringMax = 255;
constexpr int kExemplarNameMax = kExemplarStringMax - 8;  // 8 = "_Night_A"

// What is wrong with a name, if anything.
enum class NameProblem {
  None,
  Blank,               // empty or blanks only
  ForbiddenCharacter,  // a character the name may not hold
  ControlCharacter,    // a character below the blank, or DEL (0x7F)
  DotsOnly,            // "." or ".." (would name the folder itself or its parent)
  NotOneByte,          // outside the blank to "~" and 0xA0 to 0xFF: Anim.inf,
                       // the exemplar and the file names hold a name one byte a
                       // character
  TooLong,
  ProgramSuffix,  // ends in a suffix the program gives its own working
                  // folders (".ROZ_OLD", ".ROZ_COPY", ...)
};

// The folders the program makes beside the frame sets of the work folder
// while it works, each named after a set with its suffix, then 1, 2, ...
// when that name is taken. Such a folder is the program's only when it also
// carries the program's marker (platform/owned_folder.h).
enum class ProgramFolder {
  Incoming,      // ".ROZ_NEW": a new set standing whole beside the old one
  Copy,          // ".ROZ_COPY": a copy being built
  SetAside,      // ".ROZ_OLD": an old set stepping aside for a new one
  BeingDeleted,  // ".ROZ_DEL": a set on its way out
};
inline constexpr char kIncomingSuffix[] = ".ROZ_NEW";
inline constexpr char kCopySuffix[] = ".ROZ_COPY";
inline constexpr char kAsideSuffix[] = ".ROZ_OLD";
inline constexpr char kDeleteSuffix[] = ".ROZ_DEL";

// A name split as "<set name><suffix>[digits]".
struct ProgramFolderName {
  QString setName;
  ProgramFolder kind;
};
std::optional<ProgramFolderName> splitProgramFolderName(const QString& name,
                                                        Qt::CaseSensitivity cs = Qt::CaseSensitive);

// Whether name ends in one of the program's folder suffixes, digits allowed
// after it, with a name before it.
inline bool hasProgramFolderSuffix(const QString& name, Qt::CaseSensitivity cs = Qt::CaseSensitive) {
  return splitProgramFolderName(name, cs).has_value();
}

// A model name, or the new name of a frame folder, as typed: refused when
// blank, holding one of \ / : * ? < > | , " or a character a file name,
// Anim.inf or the exemplar cannot hold, "." or "..", longer than kNameMax, or
// ending in one of the program's folder suffixes (in any letter case).
// A name this accepts also makes a valid package name and a valid default
// exemplar name.
NameProblem nameProblem(const QString& name);
inline bool isValidName(const QString& name) { return nameProblem(name) == NameProblem::None; }
// The rule a typed name breaks, in a line the user reads ("" for None).
QString nameProblemText(NameProblem problem);

// A model name as Anim.inf stores it: not blank, none of \ / : * ? < > | "
// nor a control character, at most kModelNameMaxBytes bytes. A comma is kept
// (the intake takes the name from the export's file name, which may hold one,
// and the file keeps names whole on their line).
NameProblem storedNameProblem(const QString& name);
QString storedNameProblemText(NameProblem problem);

// An exemplar name: not blank; none of * ? , \ "; every character printable
// and written as one byte (ASCII 0x20-0x7E or Latin-1 0xA0-0xFF); at most
// kExemplarNameMax characters.
NameProblem exemplarNameProblem(const QString& name);
QString exemplarNameProblemText(NameProblem problem);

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
// The ID checkId stores for a typed text, or nothing when it is refused.
std::optional<QString> normalisedId(const QString& typed, IdKind kind);

// An ID as stored in a file: it must be exactly what checkId stores for it,
// so a text the program could not have written is refused.
bool isStoredId(const QString& text, IdKind kind);

// Whether text is an ID as the set keeps it: eight upper-case hexadecimal
// digits, not all zero.
bool isIdText(const QString& text);

// One line for the user: which rule the ID broke ("" for None).
QString idRuleText(IdRule rule);

}  // namespace roz
