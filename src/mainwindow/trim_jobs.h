#pragma once

namespace roz {

// Connects trimming, the load workflows and the reload to the command codes
// of the main window's timer.
class MainWindow;

// Command::Trim runs TrimPic, Command::LoadPictures runs LoadBMP, Command::Reload runs
// LoadBMP_R.
void Register_TrimAndLoadJobs(MainWindow& window);

}  // namespace roz
