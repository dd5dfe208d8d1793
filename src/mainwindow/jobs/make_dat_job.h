#pragma once
// Make DAT on the window side: the job of Command::MakeDat, which the Make
// DAT and Options buttons (also the Export menu's entries) lead to.
#include <functional>

#include "package/package_build.h"

namespace roz {

class Document;
class JobContext;
class WindowView;

// Whether the document's options may be built for the model as it stands.
[[nodiscard]] bool optionsReadyForBuild(const Document& document);

// Make DAT as the window runs it. When the options are not ready for a build,
// openOptions shows the Exemplar Options window first, and nothing more
// happens (NotStarted) when they still are not. Else the window goes busy
// with ABORT, the busy pointer, the overlay off and a blank preview; the
// build runs with the shown set, the confirmed options and the program's
// folders, reporting through context; then the window comes back: the
// overlay's borders, the zoom, the overlay as its switch says, the preview on
// its first frame and the idle state.
BuildStatus makeDat(WindowView& window, JobContext& context, const std::function<void()>& openOptions);

}  // namespace roz
