#pragma once
// What the main window works on, owned by the window: the set shown and
// whether it is loaded; the zoom, view and frame shown; the trimming, prop
// and shadow sizes; the exemplar options confirmed in the Exemplar Options
// window, from which Make DAT builds (none until an OK, and none again once a
// load, a BAT run, an edit of the name or IDs or a declined Make DAT question
// has unconfirmed them); what the next load command does (with the second
// set's folder of a merge or connect); whether the sequence was edited;
// where its windows open; the work folders and the developer mode. Its
// values change only through the operations below, which keep its rules.
#include <QPoint>
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/frame_set.h"
#include "core/work_folders.h"
#include "framesets/combine/shadow_picture.h"
#include "mainwindow/document/load_request.h"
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

// The windows whose places the document keeps.
enum class WindowName { Main, ExemplarOptions, MatrixSorter, BitmapLoader };

class Document {
 public:
  // ---- The set shown ----------------------------------------------------------
  const FrameSet& set() const { return set_; }
  // The set shown, for an edit in place: the sequence, its name and IDs, the
  // active folder's name, the trimming's records.
  FrameSet& editSet() { return set_; }
  // The set shown becomes set (its pictures not loaded yet).
  void replaceSet(FrameSet set) { set_ = std::move(set); }
  // Nothing is loaded any more: the set keeps its folder, name and IDs (what
  // the next load reads again) but no frames and no picture records.
  void dropSet() {
    set_.frameCount = 0;
    set_.picCount = 0;
    animLoaded_ = false;
  }
  // A set is loaded and shown: the idle state offers its commands, a BAT run
  // asks before it replaces it.
  bool animLoaded() const { return animLoaded_; }
  void setAnimLoaded(bool loaded) { animLoaded_ = loaded; }
  // The set as the last load that ended left it: what Reset brings back.
  // None while a load runs and after one that did not end.
  const std::optional<FrameSet>& lastLoaded() const { return lastLoaded_; }
  // A load of the set shown starts: nothing is kept for Reset until it ends.
  void loadStarts() { lastLoaded_.reset(); }
  // The load ended with every picture: the set is kept for Reset and shown
  // from its first frame, its sequence unchanged.
  void loadEnded() {
    lastLoaded_ = set_;
    curFrame_ = 0;
    sequenceChanged_ = false;
  }
  // The set's model takes name and ID texts; when any of them changes, the
  // confirmed options go: they were made for the model as it was.
  // (By value: the texts given may be the set's own.)
  void renameModel(QString name, QString groupIdText, QString instanceIdText) {
    if (set_.modelName == name && set_.groupIdText == groupIdText && set_.instanceIdText == instanceIdText) return;
    set_.modelName = std::move(name);
    set_.groupIdText = std::move(groupIdText);
    set_.instanceIdText = std::move(instanceIdText);
    unconfirm();
  }
  // The active folder (the set's frame folder) is now folder, its model
  // named modelName: a rename or removal in the Bitmap Loader, or a load
  // asked for there.
  void setActiveFolder(const QString& folder, const QString& modelName) {
    set_.folder = folder;
    set_.modelName = modelName;
  }
  // The trimming saved the set: it takes the new picture records, counts as
  // trimmed with its sequence unchanged, and every view waits for the reload
  // (the pictures in memory are no longer those of the folder).
  void takeTrimmedRecords(QVector<PictureRecord> pics, int32_t picCount) {
    set_.pics = std::move(pics);
    set_.picCount = picCount;
    set_.trimmed = true;
    for (ZoomLevel& zoom : set_.zooms)
      for (View& view : zoom.views) view.present = false;
    sequenceChanged_ = false;
  }
  // The sequence was edited since it was loaded or trimmed: the trimming size
  // stays as it is, and closing or a BAT run asks first.
  bool sequenceChanged() const { return sequenceChanged_; }
  void setSequenceChanged(bool changed) { sequenceChanged_ = changed; }

  // ---- The exemplar options -----------------------------------------------------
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

  // ---- The next load ------------------------------------------------------------
  // What the next load command does, as the Bitmap Loader asked for it;
  // none (a plain load of the active folder) once the command has taken it.
  const std::optional<LoadRequest>& nextLoad() const { return nextLoad_; }
  void setNextLoad(std::optional<LoadRequest> request) { nextLoad_ = std::move(request); }
  // The next load for the load command to run; none is left.
  std::optional<LoadRequest> takeNextLoad() { return std::exchange(nextLoad_, std::nullopt); }

  // ---- Sizes ----------------------------------------------------------------------
  // The trimming size of the set shown (248 or 124), read with it from its
  // Anim.inf and chosen with the frame-size options; the largest prop size a
  // build allows; the shadow's transparency and slope. The initialisation
  // sets them all again.
  int32_t maxTrimSize() const { return maxTrimSize_; }
  void setMaxTrimSize(int32_t size) { maxTrimSize_ = size; }
  int32_t propMaxSize() const { return propMaxSize_; }
  void setPropMaxSize(int32_t size) { propMaxSize_ = size; }
  ShadowSettings shadow() const { return shadow_; }
  void setShadow(ShadowSettings shadow) { shadow_ = shadow; }

  // ---- What the preview shows ---------------------------------------------------
  // The zoom, view and frame the preview shows; where a load ends they are
  // the first zoom with pictures, its first view and frame 0.
  int32_t curZoom() const { return curZoom_; }
  void setCurZoom(int32_t zoom) { curZoom_ = zoom; }
  int32_t curView() const { return curView_; }
  void setCurView(int32_t view) { curView_ = view; }
  int32_t curFrame() const { return curFrame_; }
  void setCurFrame(int32_t frame) { curFrame_ = frame; }

  // ---- Where the windows open -----------------------------------------------------
  // Where the main window, the Exemplar Options window, the Matrix Sorter
  // and the Bitmap Loader open and last were (their top-left, in pixels):
  // main fills them from the settings and saves them at the exit, so a
  // restart opens the windows where they were left.
  QPoint windowPos(WindowName window) const { return windowPos_[size_t(window)]; }
  void setWindowPos(WindowName window, QPoint pos) { windowPos_[size_t(window)] = pos; }

  // ---- What the start found -------------------------------------------------------
  // The folders the BAT run, the trimming and Make DAT work in; main copies
  // them in from the start's result.
  const WorkFolders& folders() const { return folders_; }
  void setFolders(WorkFolders folders) { folders_ = std::move(folders); }
  // The developer switch: the BAT run does not launch the BAT and takes in
  // what already lies in the temporary folder.
  bool devMode() const { return devMode_; }
  void setDevMode(bool on) { devMode_ = on; }

 private:
  FrameSet set_;
  bool animLoaded_ = false;
  std::optional<FrameSet> lastLoaded_;
  bool sequenceChanged_ = false;
  std::optional<ConfirmedOptions> confirmed_;
  std::optional<LoadRequest> nextLoad_;
  int32_t maxTrimSize_ = 124;
  int32_t propMaxSize_ = 124;
  ShadowSettings shadow_;
  int32_t curZoom_ = 0;
  int32_t curView_ = 0;
  int32_t curFrame_ = 0;
  std::array<QPoint, 4> windowPos_{};
  WorkFolders folders_;
  bool devMode_ = false;
};

inline bool Document::optionsReadyForBuild() const {
  return confirmed_ &&
         roz::optionsReadyForBuild(confirmed_->options, true, set_, confirmed_->ids.group, confirmed_->ids.instance);
}

}  // namespace roz
