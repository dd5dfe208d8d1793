#pragma once
// What the main window works on, owned by the window: the set shown and
// whether it is loaded; the zoom, view and frame shown; the trimming, prop
// and shadow sizes; the exemplar options last given in the Exemplar Options
// window (empty until the first OK), from which Make DAT builds, whether they
// stand confirmed for the set shown and the numeric IDs they were made for;
// the second set of a merge or connect; what the next load command does;
// whether the sequence was edited; where its windows open; the work folders
// and the developer mode.
#include <QString>
#include <QVector>
#include <cstdint>

#include "core/box.h"
#include "core/frame_set.h"
#include "core/work_folders.h"
#include "package/exm_options.h"

namespace roz {

struct Document {
  // The frame set shown.
  FrameSet set;
  ExmOptions exemplarOptions;
  // Set by the window's OK; every load, BAT run and declined Make DAT
  // question clears it.
  bool optionsConfirmed = false;
  // The numeric IDs, taken from the set's two texts only when the Exemplar
  // Options window opens; a build that does not open it uses those of its
  // last opening.
  uint32_t groupId = 0;
  uint32_t instanceId = 0;
  // The set to be merged into the one shown or connected after it: the
  // Bitmap Loader names its folder; empty again once the merge or connect
  // has ended.
  FrameSet other;
  // What the next load command does: "" or "LOAD", "MERGE", "SHADOW" or
  // "CONNECT".
  QString loadMode;
  // The sequence was edited since it was loaded or trimmed: the trimming size
  // stays as it is, and closing or a BAT run asks first.
  bool sequenceChanged = false;
  // Where the main window, the Exemplar Options window, the Matrix Sorter
  // and the Bitmap Loader open and last were (twips; only y = top and x =
  // left are used): main fills them from the start's window positions and
  // saves them at the exit, so a restart opens the windows where they were
  // left.
  Box mainWindowPos;
  Box optionsWindowPos;
  Box sorterWindowPos;
  Box loaderWindowPos;
  // The folders the start found, which the BAT run, the trimming and Make DAT
  // work in; main copies them in from the start's result.
  WorkFolders folders;
  // The start found the developer switch: the BAT run does not launch the
  // BAT and takes in what already lies in the temporary folder.
  bool devMode = false;
  // The trimming size of the set shown (248 or 124), read with it from its
  // Anim.inf and chosen with the frame-size options; the largest prop size a
  // build allows; the shadow's transparency and slope. The initialisation
  // sets them all again.
  int32_t maxTrimSize = 124;
  int32_t propMaxSize = 124;
  int32_t shadowTransp = 10;
  int32_t shadowSlope = 30;
  // The zoom, view and frame the preview shows; where a load ends they are
  // the first zoom with pictures, its first view and frame 0.
  int32_t curZoom = 0;
  int32_t curView = 0;
  int32_t curFrame = 0;
  // A record copy of the zooms of the last set loaded (pictures shared), which
  // the next load starts from, and of its picture records: what Reset brings
  // back. Five empty zoom records and no records after a load that did not
  // end.
  QVector<ZoomLevel> zoomsSaved;
  QVector<PictureRecord> picsSaved;
  int32_t picCountSaved = 0;
  // A set is loaded and shown: the idle state offers its commands, a BAT run
  // asks before it replaces it.
  bool animLoaded = false;
};

}  // namespace roz
