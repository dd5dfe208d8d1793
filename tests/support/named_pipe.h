#pragma once
// A named pipe (FIFO) in a test's temporary folder, where a reader expects a
// file: nothing ever writes to it, so a reader that opens it as a file waits
// for ever and the test hangs instead of failing.
#include <sys/stat.h>

#include <QFile>
#include <QString>

namespace roz::test {

// Makes a named pipe at path (after removing a file of that name); false
// when the system refuses.
inline bool makeNamedPipe(const QString& path) {
  QFile::remove(path);
  return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

}  // namespace roz::test
