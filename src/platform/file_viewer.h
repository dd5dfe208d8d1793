#pragma once
// Showing a file in the desktop's default viewer for its kind (the help file
// in a help or web viewer). The window holds one viewer and hands it every
// file to show; a test installs its own that records the file and can fail.
#include <QString>

namespace roz {

class FileViewer {
 public:
  // The desktop's opener, started with the file as its one argument.
  static constexpr char kDesktopOpener[] = "xdg-open";

  // opener: the program that hands a file to the desktop's viewer for it.
  explicit FileViewer(QString opener = QLatin1String(kDesktopOpener));
  virtual ~FileViewer() = default;

  // Starts the opener on the file without waiting for it, by an argument
  // list and never through a shell, so that no character of the path can
  // become a command. False with the reason in *error (when given) when the
  // opener cannot be started; a viewer that fails once started reports that
  // itself.
  virtual bool open(const QString& path, QString* error = nullptr);

 private:
  QString opener_;
};

}  // namespace roz
