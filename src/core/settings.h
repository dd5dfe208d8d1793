#pragma once
// The settings file SC4roz.cdt beside the program: the saved top and left of
// the four windows (Form1Pos to Form4Pos), eight integers, one per line.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace roz {

using SettingsValues = std::array<int32_t, 8>;

// "SC4roz.cdt" in App.folders.app; "" while App.folders.app is not set.
QString Settings_Path();

// The eight values of a settings file's bytes, in file order. False when the
// bytes are not a settings file: fewer than eight values, a value that is not
// a whole number of the 32-bit range, a file too large to be one.
bool Parse_Settings(const QByteArray& bytes, SettingsValues* values);
// The file's bytes: each value on its own line ending in CR LF, with a blank
// before a value that is not negative.
QByteArray Format_Settings(const SettingsValues& values);

// Reads the file into Form1Pos..Form4Pos (Y and X). A negative value becomes 0.
// A missing or bad file beeps once and sets all eight values to 0.
void Load_Settings();
// Writes Form1Pos..Form4Pos to the file (writeFileAtomically, so a failed
// write leaves the former file whole). False with a description on failure.
bool Save_Settings(QString* error = nullptr);

}  // namespace roz
