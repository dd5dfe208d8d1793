#pragma once
// The one place where the window-side jobs meet the main window: each job
// takes only the window's view and its job context; here they become the
// jobs of the window's command codes.
#include "mainwindow/jobs/bat_run.h"

namespace roz {

class MainWindow;

// Connects every job below to the window's commands.
void registerJobs(MainWindow& window);

// Makes the BAT run the job of Command::RunBat; the job keeps the probe it
// is given (an empty one: gmaxWindowPresent, the user's own gmax).
void registerBatRunJob(MainWindow& window, GmaxProbe gmaxOpen = {});

// Command::Trim runs runTrimming, Command::LoadPictures runLoadCommand,
// Command::Reload reloadFrameSet, each over the window and its job context.
void registerTrimAndLoadJobs(MainWindow& window);

// Command::ChangeOrder and the preview's double-click run runMatrixSorter
// over the window, its job context and its modal runner.
void registerMatrixSorterJob(MainWindow& window);

// Command::MakeDat runs makeDat, with the Exemplar Options window over the
// main window as the way to confirm the options.
void registerMakeDatJob(MainWindow& window);

}  // namespace roz
