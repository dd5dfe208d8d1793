#include "framesets/folders/delete_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace roz {

namespace {

// A file-name pattern as the Windows file system reads it: "*" any run of
// characters, "?" one character, everything else literal, letter case
// ignored; a trailing ".*" also matches a name without any dot, so "*.*"
// matches every file.
QRegularExpression wildcardRegex(const QString& pattern) {
  QString body = pattern;
  bool optionalExtension = false;
  if (body.endsWith(QLatin1String(".*"))) {
    body.chop(2);
    optionalExtension = true;
  }
  QString rx;
  for (const QChar c : body) {
    if (c == QLatin1Char('*')) {
      rx += QLatin1String(".*");
    } else if (c == QLatin1Char('?')) {
      rx += QLatin1Char('.');
    } else {
      rx += QRegularExpression::escape(QString(c));
    }
  }
  if (optionalExtension) rx += QLatin1String("(\\..*)?");
  return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

// A forced delete: a read-only file goes too.
bool forceRemove(const QString& path) {
  QFile file(path);
  if (file.remove()) return true;
  file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
  return file.remove();
}

}  // namespace

int32_t deleteFiles(const QString& folder, const QString& pattern, JobContext& context, const QString& statusText,
                    const std::function<bool(const QString&)>& remove) {
  if (folder.isEmpty()) return 0;
  // The yield paints the status line before the files go.
  if (!statusText.isEmpty()) setProgressText(context, statusText);
  context.yield();

  const QDir dir(folder);
  if (!dir.exists()) return 0;
  // Regular files only (hidden ones too); sub-folders and links to folders stay.
  const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  const QRegularExpression match = wildcardRegex(pattern.isEmpty() ? QStringLiteral("*") : pattern);
  int32_t notDeleted = 0;
  for (const QFileInfo& info : files) {
    if (!match.match(info.fileName()).hasMatch()) continue;
    const QString path = info.absoluteFilePath();
    if (!(remove ? remove(path) : forceRemove(path))) ++notDeleted;
  }
  return notDeleted;
}

}  // namespace roz
