/*
 * Lists a folder with opendir and readdir in one pass and filters each entry by the kind the
 * listing reports; the three public functions differ only in the filter they hand to listFolder.
 * Where the listing reports a link or no kind, fstatat on the folder's descriptor follows the name
 * to learn what it points to, so only those entries cost a look. A folder that cannot be opened
 * gives an empty list.
 */
#include "platform/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>
#include <cstring>

namespace roz {

namespace {

enum class Entries { All, NoFolders, PlainFiles };

QStringList listFolder(const QString& folder, Entries which) {
  QStringList names;
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (!dir) return names;
  const int fd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (which == Entries::PlainFiles) {
      // Hidden names are skipped only by the plain-files filter; All and NoFolders keep them.
      if (name[0] == '.') continue;
      bool isFile = entry->d_type == DT_REG;
      if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
        struct stat st {};
        isFile = ::fstatat(fd, name, &st, 0) == 0 && S_ISREG(st.st_mode);
      }
      if (!isFile) continue;
    } else if (which == Entries::NoFolders) {
      bool isFolder = entry->d_type == DT_DIR;
      // A link counts as what it points to; some file systems tell no kind.
      if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
        struct stat st {};
        isFolder = ::fstatat(fd, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
      }
      if (isFolder) continue;
    }
    names << QFile::decodeName(name);
  }
  ::closedir(dir);
  return names;
}

}  // namespace

QStringList folderEntryNames(const QString& folder) { return listFolder(folder, Entries::All); }

QStringList folderFileNames(const QString& folder) { return listFolder(folder, Entries::NoFolders); }

QStringList folderPlainFileNames(const QString& folder) { return listFolder(folder, Entries::PlainFiles); }

}  // namespace roz
