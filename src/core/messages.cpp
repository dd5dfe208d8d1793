/*
 * Holds the fixed message table and turns a key and parameter into the title, text and style a
 * message box shows. buildMessage finds the row by key, expands its ~NM and ~CR codes through
 * replaceMessageCodes, then adds the parameter after or below the text for the rows that take it
 * so. messageKey and messageForKey map the Message enum to rows by position, so the enum's order
 * and the table's must stay the same.
 */
#include "core/messages.h"

namespace roz {

namespace {

// The count limit of the intake and of connecting, shown in the overflow texts.
constexpr int32_t kFileCountLimit = 999990;

// The CR LF that ~CR expands to, also the separator before a folder parameter.
const QString kCrLf = QStringLiteral("\r\n");

// The rows whose parameter follows the stored text directly.
bool appendsParam(const char* key) { return qstrcmp(key, "CheckUp") == 0 || qstrcmp(key, "ECC") == 0; }

// The "Missing Folder" rows: their parameter, the folder looked for, goes on
// a line of its own below the stored text, so that the user sees which
// folder is missing (or empty) without the texts changing.
bool namesFolderBelow(const char* key) {
  return qstrcmp(key, "MissingBAT") == 0 || qstrcmp(key, "MissingROZ") == 0 || qstrcmp(key, "MissingSC4") == 0;
}

}  // namespace

QString replaceMessageCodes(const QString& text, const QString& param) {
  QString out;
  out.reserve(text.size() + param.size());
  qsizetype i = 0;
  while (i < text.size()) {
    const QChar c = text.at(i);
    if (c != QLatin1Char('~')) {
      out += c;
      ++i;
      continue;
    }
    // A ~ with fewer than two characters after it gets a short code that matches neither, so it
    // and its tail are dropped.
    const QString code = text.mid(i + 1, 2);
    // Codes compare case-sensitively, so "~nm" is dropped like any unknown code.
    if (code == QLatin1String("NM")) {
      out += param;
    } else if (code == QLatin1String("CR")) {
      out += kCrLf;
    }
    // Skips the ~ and its two code characters, matched or not: "a~XYb" gives "ab".
    i += 3;
  }
  return out;
}

const QVector<MessageRow>& messageTable() {
  // Built once on first call; row i is Message i, 34 rows as kMessageCount says, and each style
  // reaches the box unchanged through MsgRec.style.
  static const QVector<MessageRow> table = {
      {"Error", "Error", QStringLiteral("Error : ~NM"), 16},
      {"StopWork", "STOP", QStringLiteral("ABORT this work ?"), 36},
      {"CheckUp", "Starting SC4ROZ",
       QStringLiteral("Check below --- Not Run, Not Open~CR      BAT(gmax)~CR      LotEditor~CR"
                      "      PluginManager~CR      SimCity 4~CR      ROZ's related files"),
       48},
      {"MissingGMX", "Missing BAT Path", QStringLiteral("Can't find BAT Path(GMAXLOC)."), 16},
      {"MissingBAT", "Missing Folder", QStringLiteral("Can't find BAT folder."), 16},
      {"MissingROZ", "Missing Folder", QStringLiteral("Can't find ROZ folders."), 16},
      {"MissingSC4", "Missing Folder", QStringLiteral("Can't find SimCity4 Plugins folder."), 16},
      {"MissingBATscr", "Missing BAT Script", QStringLiteral("Can't find original BAT-scripts.~CR~CR[ ~NM ]"), 16},
      {"MissingBAKscr", "Missing BAT Script", QStringLiteral("Can't find BAT-scripts' Backup.~CR~CR[ ~NM ]"), 16},
      {"TGAOverFlow", "Count Over Flow", QStringLiteral("TGA files are over ") + QString::number(kFileCountLimit), 16},
      {"TGAsetError", "Files Not Enough", QStringLiteral("TGA files are not enough."), 16},
      {"BMPsetError", "Files Not Enough", QStringLiteral("BMP files are not enough."), 16},
      {"BMPOverFlow", "Count Over Flow", QStringLiteral("BMP files are over ") + QString::number(kFileCountLimit), 16},
      {"MergeErr", "Mergency Canceled",
       QStringLiteral("Targets are not matching for~CRmain BMP-files or not trimmed.~CR"
                      "This Mergency is canceled."),
       64},
      {"ConnectErr", "Connection Canceled",
       QStringLiteral("Targets are not matching for~CRmain BMP-files or not trimmed.~CR"
                      "This connection is canceled."),
       64},
      {"ConfRunBAT", "RUN BAT", QStringLiteral("Are you sure to run BAT and make NEW Animation ? "), 68},
      {"ConfLoadBMP", "Load File",
       QStringLiteral("You have made some changes of this sequence.~CRDo you cancel them? "), 68},
      {"Frm_INS", "Frame", QStringLiteral("Repeat [ ~NM ]."), 33},
      {"Frm_BINS", "Frame", QStringLiteral("Insert [ ~NM ]."), 33},
      {"Frm_DEL", "Frame", QStringLiteral("Delete [ ~NM ]."), 33},
      {"Frm_CMP", "Sequence", QStringLiteral("Shorten the sequence [ ~NM ] times."), 33},
      {"Frm_STR", "Sequence", QStringLiteral("Stretch the sequence [ ~NM ] times."), 33},
      {"Frm_RST", "Sequence", QStringLiteral("Reset this sequence before changes added."), 33},
      {"DelFolder", "Delete Folder", QStringLiteral("Delete folder.~CR~CR[ ~NM ]"), 33},
      {"MergeF", "Merge Files", QStringLiteral("Merge animation.~CR~CR[ ~NM ]"), 33},
      {"MergeS", "Merge Files", QStringLiteral("Merge animation.~CR~CR[ ~NM ] as shadow."), 33},
      {"ConnectF", "Connect Files", QStringLiteral("Connect animation.~CR~CR[ ~NM ]"), 33},
      {"TRIMandSAVE", "Trim and Save", QStringLiteral("ROZ clips all images at the size of Trimming Box."), 36},
      {"TooMuchPlanes", "Plane Count Overflow",
       QStringLiteral("Planes count [ ~NM ] are over 255.~CRUse smaller size of the animation~CR"
                      "or Cut the animation sequence."),
       16},
      {"Make DAT", "Make DAT", QStringLiteral("ROZ starts to make your Animated Props~CR~CR[ ~NM ]"), 33},
      {"Build_END", "DAT are Built",
       QStringLiteral("The animated prop~CR[ ~NM ]~CRis successfully built.~CR"
                      "Set it on your Lotand Plop the Lot on SC4-Map."),
       65600},
      {"Build_ENDs", "DAT are Built",
       QStringLiteral("The animated props~CR[ ~NM ]~CRare successfully built.~CR"
                      "Set them on your Lot and Plop the Lot on SC4-Map."),
       65600},
      {"ANYCHG", "Exit A.Checker", QStringLiteral("All changes that you made for this sequence~CRwill be canceled."),
       33},
      {"ECC", "About ROZ", QStringLiteral("Check Point:"), 64},
  };
  return table;
}

// An unknown key leaves the title as the bare "[ROZ]:", the text empty and the style 0; the first
// matching row wins.
MsgRec buildMessage(const QString& key, const QString& param) {
  MsgRec rec;
  rec.title = QStringLiteral("[ROZ]:");
  for (const MessageRow& row : messageTable()) {
    if (key != QLatin1String(row.key)) continue;
    rec.title += QLatin1String(row.title);
    rec.text = replaceMessageCodes(row.text, param);
    // The appended parameter is not scanned, like every parameter: a "~" in
    // it stays as it is.
    if (appendsParam(row.key)) rec.text += param;
    // An empty parameter adds nothing; MissingBAT with "Plugins" gives "Can't find BAT folder."
    // then CR LF, then "Plugins".
    if (namesFolderBelow(row.key) && !param.isEmpty()) rec.text += kCrLf + param;
    rec.style = row.style;
    break;
  }
  // Set outside the loop, so even an unknown key's record starts as Closed until the box writes a
  // button.
  rec.answer = 99;
  return rec;
}

// A value outside 0-33 gives an empty key rather than reading past the table.
QString messageKey(Message message) {
  const int32_t i = static_cast<int32_t>(message);
  const QVector<MessageRow>& table = messageTable();
  return i >= 0 && i < table.size() ? QLatin1String(table[i].key) : QString();
}

// Linear scan with an exact, case-sensitive match; on a miss *message is left untouched. The key
// "Make DAT" holds a blank, which must be kept.
bool messageForKey(const QString& key, Message* message) {
  const QVector<MessageRow>& table = messageTable();
  for (int32_t i = 0; i < table.size(); ++i) {
    if (key == QLatin1String(table[i].key)) {
      *message = static_cast<Message>(i);
      return true;
    }
  }
  return false;
}

}  // namespace roz
