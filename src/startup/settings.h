#pragma once
// The settings file SC4roz.cdt: the saved top and left of the four windows,
// eight integers, one per line. A copy of the program that has the file
// beside it keeps it there; otherwise (an installed program, a fresh build)
// it lives in the user's config folder.
#include <QByteArray>
#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>

namespace roz {

using SettingsValues = std::array<int32_t, 8>;

// A window's top-left as the file stores it: in twips, 15 to a pixel.
struct TwipsPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const TwipsPoint&) const = default;
};

// Where each window opens, in the file's order.
struct WindowPositions {
  TwipsPoint main;
  TwipsPoint bitmapLoader;
  TwipsPoint matrixSorter;
  TwipsPoint exemplarOptions;
  bool operator==(const WindowPositions&) const = default;
};

// A window's top-left in the file (twips) and on the screen (pixels); the
// program works in pixels, only the file in twips.
QPoint windowPixels(TwipsPoint twips);
TwipsPoint windowTwips(QPoint pixels);

inline constexpr char kSettingsFileName[] = "SC4roz.cdt";

// "SC4roz.cdt" in the program's folder; "" when that folder is not known.
QString settingsPath(const QString& appFolder);
// "SC4roz.cdt" in the user's config folder for the program
// (QStandardPaths::AppConfigLocation); "" when there is none.
QString userSettingsPath();
// The file a start reads: the one beside the program when it is there, else
// the user's.
QString settingsReadPath(const QString& appFolder);

// The eight values of a settings file's bytes, in file order. False when the
// bytes are not a settings file: fewer than eight values, a value that is not
// a whole number of the 32-bit range, a file too large to be one.
bool parseSettings(const QByteArray& bytes, SettingsValues* values);
// The file's bytes: each value on its own line ending in CR LF, with a blank
// before a value that is not negative.
QByteArray formatSettings(const SettingsValues& values);

// The positions in the file (y and x). A negative value becomes 0. A missing
// or bad file puts every window at 0 and sets fileRead false (the caller beeps).
WindowPositions loadSettings(const QString& path, bool* fileRead = nullptr);
// Writes the positions to the file (writeFileAtomically, so a failed
// write leaves the former file whole). False with a description on failure.
bool saveSettings(const QString& path, const WindowPositions& positions, QString* error = nullptr);
// The exit's save: to readPath when that is the file beside the program (a
// failure there is not carried elsewhere: the next start would read the
// file beside the program again); when it is not, to the user's config
// folder, made when missing. False when the file could not be written, with
// every failure (file and cause) in error.
bool saveSettingsAfterRead(const QString& readPath, const QString& appFolder, const WindowPositions& positions,
                           QString* error = nullptr);

}  // namespace roz
