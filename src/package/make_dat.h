#pragma once
// Make DAT: the loaded, trimmed frame set becomes the animated prop package in
// the Plugins folder. Three stages run in order, each only while no stop has
// been requested: the plane stage (slots and texture planes), the texture
// stage (DXT3 FSH files) and the DAT stage (exemplars, animation records and
// the package). The build runs on the window thread and reaches the window
// only through TheHost() and ShowOptionsWindow; the heavy pure work (DXT3, QFS
// of large entries) runs on worker threads while the window thread keeps
// answering its events.
#include <QString>
#include <cstdint>
#include <functional>

namespace roz {

// Whether day props and night props are built; set at the start of the plane
// stage and read by all three stages.
extern bool MakeDay;
extern bool MakeNight;

// Shows the Exemplar Options window modally. The main window sets it (to
// Show_Form4); empty in headless runs, where a build without confirmed options
// then does nothing.
extern std::function<void()> ShowOptionsWindow;

// Whether the confirmed options may be built as they stand: confirmed, and
// made for the model name and IDs the model has now (both the ID texts and
// the numeric IDs the build will use). When not, Make DAT opens the options
// window again, so a package is always built with the name and IDs its
// exemplar lines were made with.
bool Options_ReadyForBuild();

enum class MakeDatResult {
  NotStarted,  // the options were not confirmed; nothing was done
  Built,       // the package is in the Plugins folder
  Canceled,    // ABORT or the plane limit; no package written or changed
  Failed,      // a stage failed; no package written or changed
};

// Outcome of one stage.
enum class StageResult {
  Done,
  Stopped,  // App.AbortFlag is set
  Failed,   // error says why
};

// The whole build. Opens the options window first when they are not ready
// (and returns NotStarted when they still are not); then busy state with
// ABORT, the three stages, the temp folder emptied, and the outcome in the
// status line: "Making DAT  ===  COMPLETE  ===" with the message "Build_END"
// (one slot) or "Build_ENDs" (several) naming the package, "Making DAT ---
// CANCELED" after a stop, or an error status with the message "Error" after
// a failure. A stop asked for once the package is written (while the temp
// folder is emptied) comes too late and the build counts as built. Ends with
// the overlay back, the preview on its first frame and the idle state.
MakeDatResult MakeAprop();

// The plane stage: Set_PropSlots, MakeDay and MakeNight from the options, the
// temp folder emptied, then for every enabled slot its animation records and
// the planes of the three picture kinds through the shown zoom levels. A shown
// view without frames fails the stage before anything is packed.
StageResult MakeAprop_BMP(QString* error = nullptr);
// The texture stage: Make_FSH_All(MakeDay, MakeNight).
StageResult MakeAprop_FSH(QString* error = nullptr);
// The DAT stage: status "Making ANP", Make_DAT with the options' package name,
// and the temp folder emptied unless the build was stopped.
StageResult MakeAprop_DAT(QString* error = nullptr);

// Builds the day files (day colour with day alpha planes) when MakeDay, then,
// unless stopped, the night files (night colour with day alpha) when MakeNight.
StageResult Make_FSH_All(bool MakeDay, bool MakeNight, QString* error = nullptr);
// Builds the texture file of one scene for every enabled slot: the DXT3 entry
// of every plane, registered with Add_PackEntry(Name + letter, ".FSH") under
// instance slot instance + InstOfs and written into the temp folder. Day
// takes the day colour planes, else the night colour planes. Shows "Making
// FSH --- DXT3 Compression : <Scene>   P# = i/N - Dim.k/n" and yields before
// every plane, stopping there when App.AbortFlag is set; "Making FSH ---
// Saving FSH" before the file is written. A slot without planes fails.
StageResult Make_FSH(const QString& Name, bool Day, const QString& Scene, uint32_t InstOfs,
                     QString* error = nullptr);

// The body of the DAT stage: the day props of every enabled slot (when
// MakeDay), then the night props (when MakeNight), then Write_DBPF(DatName).
StageResult Make_DAT(const QString& DatName, bool MakeDay, bool MakeNight, QString* error = nullptr);

// Registers and writes the slot's exemplar (from its lines in SlotExmLines),
// then one AVP entry per shown zoom level and the ATC entry of its day (Day
// true) or night prop. The ATC's AVP instances and the AVP entries come from
// one list of zoom levels, so the ATC never names an AVP the package lacks;
// a shown zoom level that was not packed fails. False, with a reason, when
// the lines do not encode or a file cannot be written.
bool Write_ExmAvpAtc(int32_t Slot, bool Day, QString* error = nullptr);

}  // namespace roz
