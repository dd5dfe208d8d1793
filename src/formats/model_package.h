#pragma once
// The model package that the BAT exports beside its renders (".SC4Model" in
// the temp folder): its file name gives the model's name and group ID, its
// content the model's width, height and depth.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

#include "core/box.h"

namespace roz {

// The model name in an exported package's file name (name only, no folder):
// when the name holds a "-" at its 6th character or later, the characters
// from the 8th up to the first "-" found from the 9th on; otherwise "NoName".
// False, with modelName unchanged, when that cut is impossible (a "-" at the
// 6th to 8th character but none from the 9th on) or the name it gives holds a
// path separator.
bool modelNameFromFile(const QString& modelFile, QString& modelName);

// The group ID in an exported package's file name: the 8 characters that
// start 24 characters before its end (".SC4Model" included), in upper case.
// False, with groupIdText unchanged, for a name too short to hold them or
// when they hold a path separator.
bool modelGroupIdFromFile(const QString& modelFile, QString& groupIdText);

// The frame folder's name for a model: the model name up to its first "."
// (the whole name when it has none), so the models A.1 and A.2 share folder A.
// False, with folderName unchanged, when that comes out empty or holds a path
// separator.
bool modelFolderName(const QString& modelName, QString& folderName);

// The number (digits and ".") right after the first occurrence of key in the
// first count bytes of buffer; 0 when the key does not occur there.
[[nodiscard]] double numberAfterKey(const QByteArray& buffer, int32_t count, const QString& key);

// A value rounded to six decimals: floor(value x 1000000 + 0.5) / 1000000.
double roundSixDecimals(double value);

// Reads the model's size out of the bytes of a model package: every index
// entry of the model type is read (QFS-decoded when the directory of
// compressed entries lists it) and searched for "Width=", "Height=" and
// "Depth=", each followed by a double quote and a number; the last model
// entry in index order gives the values, rounded to six decimals. A key that
// does not occur in that entry gives 0. dims is left as it was when the
// package holds no model entry (still a success). False, with dims unchanged
// and error (when given) set, when the header, the index, the directory or a
// model entry lies outside the data, or a compressed entry does not decode to
// its listed size.
bool parseModelSize(QByteArrayView package, ModelSize& dims, QString* error = nullptr);

}  // namespace roz
