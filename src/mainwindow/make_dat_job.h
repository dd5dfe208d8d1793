#pragma once
#include <functional>

#include "package/package_build.h"

namespace roz {

// Make DAT as command 7 of the main window, and the Make DAT and Options
// buttons (also the Export menu's entries) that lead to it.
class JobContext;
class MainWindow;
class WindowView;
struct Document;

// Runs makeDat for Command::MakeDat, with the Exemplar Options window over the
// main window as the way to confirm the options.
void registerMakeDatJob(MainWindow& window);

// Whether the document's options may be built for the model as it stands.
bool optionsReadyForBuild(const Document& document);

// Make DAT as the window runs it. When the options are not ready for a build,
// openOptions shows the Exemplar Options window first, and nothing more
// happens (NotStarted) when they still are not. Else the window goes busy
// with ABORT, the busy pointer, the overlay off and a blank preview; the
// build runs with the shown set, the confirmed options and the program's
// folders, reporting through context; then the window comes back: the
// overlay's borders, the zoom, the overlay as its switch says, the preview on
// its first frame and the idle state.
BuildStatus makeDat(WindowView& window, JobContext& context, const std::function<void()>& openOptions);

// The Make DAT button: with options ready for a build, asks "Make DAT" with
// the package name (any answer but OK unconfirms the options, so the next
// Make DAT opens the window); otherwise opens the Exemplar Options window.
// Schedules Command::MakeDat when the options are then ready.
void requestMakeDat(MainWindow& window);

}  // namespace roz
