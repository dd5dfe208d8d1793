#pragma once
// What the main window works on, owned by the window: the set shown and
// whether it is loaded; the zoom, view and frame shown; the trimming, prop
// and shadow sizes; the exemplar options confirmed in the Exemplar Options
// window, from which Make DAT builds (none until an OK, and none again once a
// load, a BAT run, an edit of the name or IDs or a declined Make DAT question
// has unconfirmed them);
// what the next load command does (with the second set's folder of a merge
// or connect);
// whether the sequence was edited; where its windows open; the work folders
// and the developer mode.
#include <QString>
#include <QVector>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/box.h"
#include "core/frame_set.h"
#include "core/work_folders.h"
#include "mainwindow/load_request.h"
#include "package/exm_options.h"

namespace roz {

// The numeric IDs of a model, taken from its two ID texts when the Exemplar
// Options window opens.
struct ModelIds {
  uint32_t group = 0;
  uint32_t instance = 0;

  bool operator==(const ModelIds&) const = default;
};

// Exemplar options as the Exemplar Options window's OK confirmed them, with
// the model they were made for: its name and ID texts (in the options) and
// the numeric IDs the window took from those texts.
struct ConfirmedOptions {
  ExmOptions options;
  ModelIds ids;
};

struct Document {
 public:
  // The options confirmed at the last OK; none until then and after
  // unconfirm().
  const std::optional<ConfirmedOptions>& confirmedOptions() const { return confirmed_; }
  void confirm(ConfirmedOptions options) { confirmed_ = std::move(options); }
  // A load, a BAT run, an edit of the name or IDs and a declined Make DAT
  // question drop them: the next Make DAT opens the window again.
  void unconfirm() { confirmed_.reset(); }
  // Whether the confirmed options may be built for the model as it stands:
  // made for the set's name and ID texts and for the numeric IDs of those
  // texts.
  bool optionsReadyForBuild() const;

  // The set shown becomes set (its pictures not loaded yet).
  void replaceSet(FrameSet newSet) { set = std::move(newSet); }
  // Nothing is loaded any more: the set keeps its folder, name and IDs (what
  // the next load reads again) but no frames and no picture records.
  void dropSet() {
    set.frameCount = 0;
    set.picCount = 0;
    animLoaded = false;
  }
  // The set as the last load that ended left it: what Reset brings back.
  // None while a load runs and after one that did not end.
  const std::optional<FrameSet>& lastLoaded() const { return lastLoaded_; }
  // A load of the set shown starts: nothing is kept for Reset until it ends.
  void loadStarts() { lastLoaded_.reset(); }
  // The load ended with every picture: the set is kept for Reset and shown
  // from its first frame, its sequence unchanged.
  void loadEnded() {
    lastLoaded_ = set;
    curFrame = 0;
    sequenceChanged = false;
  }

  // The frame set shown.
  FrameSet set;
  // What the next load command does, as the Bitmap Loader asked for it;
  // none (a plain load of the active folder) once the command has taken it.
  std::optional<LoadRequest> nextLoad;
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
  // A set is loaded and shown: the idle state offers its commands, a BAT run
  // asks before it replaces it.
  bool animLoaded = false;

 private:
  std::optional<ConfirmedOptions> confirmed_;
  std::optional<FrameSet> lastLoaded_;
};

inline bool Document::optionsReadyForBuild() const {
  return confirmed_ && roz::optionsReadyForBuild(confirmed_->options, true, set, confirmed_->ids.group,
                                                 confirmed_->ids.instance);
}

}  // namespace roz
