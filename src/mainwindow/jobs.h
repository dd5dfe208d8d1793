#pragma once
// The one place where the window-side jobs meet the main window: each job
// takes only the window's view and its job context; here they become the
// jobs of the window's command codes and buttons.
#include "mainwindow/bat_run.h"

namespace roz {

class MainWindow;

// Connects every job below (and Make DAT) to the window's commands.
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

// The Load command: stops the preview if it plays (letting pending events
// run once), asks "ConfLoadBMP" when the sequence was edited (only Yes goes
// on), opens the Bitmap Loader modally, commits its answer and applies it
// (applyLoaderAnswer).
void runLoadButton(MainWindow& window);

}  // namespace roz
