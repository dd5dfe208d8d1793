#pragma once
// Showing a file in the desktop's default viewer for its kind (the help file
// in a help or web viewer). The window holds one viewer and hands it every
// file to show; a test installs its own that records the file and can fail.
#include <QString>
#include <functional>
#include <memory>

class QObject;

namespace roz {

class FileViewer {
 public:
  // The desktop's opener, started with the file as its one argument. It
  // finds the viewer for the file's kind and ends; its exit status tells
  // whether it found one.
  static constexpr char kDesktopOpener[] = "xdg-open";

  using FailureHandler = std::function<void(const QString& reason)>;

  // opener: the program that hands a file to the desktop's viewer for it.
  explicit FileViewer(QString opener = QLatin1String(kDesktopOpener));
  virtual ~FileViewer();
  FileViewer(const FileViewer&) = delete;
  FileViewer& operator=(const FileViewer&) = delete;

  // Starts the opener on the file without waiting for it, by an argument
  // list and never through a shell, so that no character of the path can
  // become a command. False with the reason in *error (when given) when the
  // opener cannot be started. When it has started but then ends without
  // having shown the file (no viewer for its kind, a viewer that failed),
  // failed is called with the reason from the event loop, unless the viewer
  // is gone by then.
  virtual bool open(const QString& path, QString* error = nullptr, FailureHandler failed = {});

 private:
  QString opener_;
  // Parent of the openers still running; they go with the viewer.
  std::unique_ptr<QObject> running_;
};

// Why the desktop's opener ended with this exit status ("" for 0).
QString openerFailure(const QString& opener, int exitStatus);

}  // namespace roz
