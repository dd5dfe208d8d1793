#pragma once
// A job's log as the window saw it, with its loops folded: the sequence tests
// pin what the window shows start to end without one line per frame.
#include <QRegularExpression>
#include <QStringList>

namespace roz::test {

// Lines that repeat through a job's loop: progress texts and their look,
// button marks and the pointer while a view loads.
inline bool inJobLoop(const QString& line) {
  for (const char* prefix : {"Status Loading BMP-Files --- ", "Status Saving BMP-Files -- Zoom", "Colour #c0ffc0",
                             "Zoom ", "View ", "Pointer "})
    if (line.startsWith(QLatin1String(prefix))) return true;
  return line.endsWith(QLatin1String(" TGA-files are converted to BMP-files"));
}

// The log with every loop folded into one line: the number of progress texts
// and the first and last of them.
inline QStringList foldJobLoops(const QStringList& log) {
  QStringList out;
  QStringList loop;
  const auto flush = [&] {
    const QStringList texts = loop.filter(QRegularExpression(QStringLiteral("^Status ")));
    if (texts.isEmpty()) {
      out << loop;
    } else {
      out << QStringLiteral("Loop of %1 texts: %2 ... %3")
                 .arg(texts.size())
                 .arg(texts.first().mid(7), texts.last().mid(7));
    }
    loop.clear();
  };
  for (const QString& line : log) {
    if (inJobLoop(line)) {
      loop << line;
      continue;
    }
    flush();
    out << line;
  }
  flush();
  return out;
}

}  // namespace roz::test
