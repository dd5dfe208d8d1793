#include "platform/file_viewer.h"

#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <utility>

namespace roz {

namespace {

// The exit statuses of the desktop's opener.
enum class OpenerStatus : int { Shown = 0, BadArguments = 1, FileMissing = 2, NoViewer = 3, ViewerFailed = 4 };

}  // namespace

QString openerFailure(const QString& opener, int exitStatus) {
  switch (static_cast<OpenerStatus>(exitStatus)) {
    case OpenerStatus::Shown:
      return QString();
    case OpenerStatus::BadArguments:
      return QStringLiteral("%1 did not understand its arguments (status 1)").arg(opener);
    case OpenerStatus::FileMissing:
      return QStringLiteral("%1 did not find the file (status 2)").arg(opener);
    case OpenerStatus::NoViewer:
      return QStringLiteral("%1 found no program that can show it (status 3)").arg(opener);
    case OpenerStatus::ViewerFailed:
      return QStringLiteral("%1 could not show it (status 4)").arg(opener);
  }
  return QStringLiteral("%1 ended with status %2").arg(opener).arg(exitStatus);
}

FileViewer::FileViewer(QString opener) : opener_(std::move(opener)), running_(std::make_unique<QObject>()) {}

FileViewer::~FileViewer() {
  // An opener still running is waiting for the viewer it started; it is
  // ended, the viewer itself goes on.
  for (QProcess* process : running_->findChildren<QProcess*>()) {
    process->disconnect();
    process->kill();
    process->waitForFinished(1000);
  }
}

bool FileViewer::open(const QString& path, QString* error, FailureHandler failed) {
  auto* process = new QProcess(running_.get());
  process->setProgram(opener_);
  // An absolute path never starts with "-", so the opener cannot take it for
  // one of its options.
  process->setArguments({QFileInfo(path).absoluteFilePath()});
  // Its output and its messages go where ours go: a viewer it starts may
  // outlive it and must not write into a closed pipe.
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->setStandardInputFile(QProcess::nullDevice());
  process->start();
  if (!process->waitForStarted()) {
    if (error) *error = QStringLiteral("%1 could not be started: %2").arg(opener_, process->errorString());
    delete process;
    return false;
  }
  QObject::connect(process, &QProcess::finished, process,
                   [process, opener = opener_, failed = std::move(failed)](int exitCode, QProcess::ExitStatus status) {
                     process->deleteLater();
                     const QString reason = status == QProcess::CrashExit
                                                ? QStringLiteral("%1 ended abnormally").arg(opener)
                                                : openerFailure(opener, exitCode);
                     if (!reason.isEmpty() && failed) failed(reason);
                   });
  return true;
}

}  // namespace roz
