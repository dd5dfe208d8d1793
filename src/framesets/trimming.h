#pragma once
// Trimming and saving: every picture of the loaded frame set is cut down to
// its view's trim box and the cut pictures, one target per frame, become the
// new content of the frame folder with a new Anim.inf; then a reload of the
// rewritten folder is scheduled.
//
// The new set is built whole in a staging folder inside the temp folder
// (TempFolder/ROZ_TRIM/<frame folder name>), its Anim.inf included, and only
// then swapped in for the old frame folder (the old folder renamed aside, the
// new one renamed into place, the old one removed; the old one put back when
// the swap fails). A failure at any point leaves the frame folder, the set in
// memory and its flags as they were.
#include <QImage>
#include <QString>
#include <cstdint>

namespace roz {

// Results of TrimPic.
constexpr int32_t kTrimDeclined = 0;  // the question was not answered with Yes
constexpr int32_t kTrimOk = 1;        // folder rewritten, reload scheduled
constexpr int32_t kTrimFail = 9;      // nothing changed; the status line says why

// The progress texts of trimming.
inline constexpr char kTrimEraseTempText[] = "Saving BMP-Files --- Erasing temporary files";
inline constexpr char kTrimEraseOldText[] = "Saving BMP-Files --- Erasing old files";
inline constexpr char kTrimCopyText[] = "Saving BMP-Files --- Copying files";
// The start of the status text (error state) of a trimming that failed.
inline constexpr char kTrimFailText[] = "Saving BMP-Files FAILED --- ";

// The trim command (pending command 5): asks "TRIMandSAVE", then trims all 20
// views of the loaded set in the busy state without ABORT, rewrites the frame
// folder and Anim.inf, sets TrimmedFlag, clears SeqDirty, replaces Pics by
// the new records (PicCount 20 x (FrameCount + 1)) and schedules the reload
// (Cmd_LoadBMP with LoadMode ""). On failure: status state 2 with the reason,
// nothing on disk or in memory changed (the views' Present flags restored),
// no reload scheduled, the window back in the idle mode.
int32_t TrimPic();

// The staging folder the trimmed set is built in (TempFolder/ROZ_TRIM/<name
// of ActiveFolder>); "" when either folder is "".
QString TrimPic_StagingFolder();

// Trims the frames 0 to FrameCount of view v of zoom index z into folder:
// one new record per frame in NewPics(K), K advanced by one per frame. Each
// frame's pictures go under the names of its record's first target, except
// where those names already hold a different picture of this trimming (a
// frame without a record of its own, or blank frames sharing a record): such
// a frame gets names of its own from its new frame number. False, with
// failText set, when a picture cannot be written.
bool TrimPic_View(int32_t z, int32_t v, int32_t& K, const QString& folder,
                  QString* failText = nullptr);

// Cuts the view's trim box out of picture (a null picture counts as black)
// on the work canvases and saves it as a 24-bit BMP folder/fileName.
// Columns and rows of the box outside the picture come out black. False,
// with failText set, when the file cannot be written.
bool TrimPic_One(int32_t z, int32_t v, int32_t f, const QImage& picture, const QString& folder,
                 const QString& fileName, QString* failText = nullptr);

}  // namespace roz
