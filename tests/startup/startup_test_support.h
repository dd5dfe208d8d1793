#pragma once
// Shared by the start-up, settings and script-exchange tests: a message
// recorder, a beep counter, and a complete temporary BAT installation with
// the program's own folder beside it.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QVector>

#include "core/messages.h"
#include "core/work_folders.h"
#include "platform/file_ops.h"

namespace roz {

namespace startup_test {

struct ShownMsg {
  QString key;
  QString param;
  bool operator==(const ShownMsg&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const ShownMsg& m) {
  return os << m.key.toStdString() << "(" << m.param.toStdString() << ")";
}

// Records every message asked instead of showing it, and answers OK.
class MsgRecorder {
 public:
  AskFunction ask() {
    return [this](Message message, const QString& param) {
      shown.push_back({messageKey(message), param});
      if (onShow) onShow(shown.back());
      return Answer::Ok;
    };
  }
  QStringList keys() const {
    QStringList keys;
    for (const ShownMsg& m : shown) keys << m.key;
    return keys;
  }
  QVector<ShownMsg> shown;
  std::function<void(const ShownMsg&)> onShow;
};

inline void writeFile(const QString& path, const QByteArray& bytes) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_EQ(f.write(bytes), bytes.size());
}

inline QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return f.readAll();
}

// Every file and folder under a folder with its bytes: two equal snapshots
// mean the folder is exactly as it was.
inline QMap<QString, QByteArray> snapshot(const QString& folder) {
  QMap<QString, QByteArray> files;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString rel = QDir(folder).relativeFilePath(path);
    files[rel] = it.fileInfo().isDir() ? QByteArray("<folder>") : readFile(path);
  }
  return files;
}

inline const char* const kScripts[] = {"TB2Main.ms", "TB2MainUI.ms", "BuildingMill.ms"};

inline QByteArray batsOwnScript(const QString& name) {
  return "-- " + name.toLatin1() + " of the BAT\r\nfn export = ()\r\n";
}
inline QByteArray rozScript(const QString& name) {
  return "--SC4ROZ " + name.toLatin1() + "\r\nfn export_for_roz = ()\r\n";
}

// A temporary world: the program's folder (with its scripts), a gmax folder
// whose BAT has temp and scripts folders holding the BAT's own scripts, and
// a documents folder with the game's Plugins folder. folders points at the
// program's folder and the BAT folders here; per-test HOME and runtime folder
// keep parallel runs apart.
class BatWorld : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    clearFileFaults();
    saveEnv("HOME");
    saveEnv("XDG_RUNTIME_DIR");
    saveEnv("XDG_CONFIG_HOME");
    saveEnv("GMAXLOC");
    ASSERT_TRUE(QDir().mkpath(root("home")));
    ASSERT_TRUE(QDir().mkpath(root("runtime")));
    qputenv("HOME", QFile::encodeName(root("home")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root("runtime")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root("home/.config")));
    qunsetenv("GMAXLOC");

    makeProgramFolder(root("app"));
    makeBat(root("gmax/gamepacks/BAT"));
    ASSERT_TRUE(QDir().mkpath(root("docs/SimCity 4/Plugins")));
    folders.app = root("app");
    folders.bat = root("gmax/gamepacks/BAT");
    folders.scripts = folders.bat + "/scripts";
  }

  void TearDown() override {
    clearFileFaults();
    for (auto it = env_.cbegin(); it != env_.cend(); ++it) {
      if (it->first)
        qputenv(it.key().constData(), it->second);
      else
        qunsetenv(it.key().constData());
    }
  }

  QString root(const QString& rel = QString()) const { return rel.isEmpty() ? root_.path() : root_.filePath(rel); }

  static void makeProgramFolder(const QString& folder) {
    for (const char* s : kScripts) writeFile(folder + "/scripts/" + s, rozScript(s));
  }
  static void makeBat(const QString& bat) {
    ASSERT_TRUE(QDir().mkpath(bat + "/temp"));
    for (const char* s : kScripts) writeFile(bat + "/scripts/" + s, batsOwnScript(s));
  }

  QString livePath(const QString& name) const { return folders.scripts + "/" + name; }
  QString backupPath(const QString& name) const { return folders.scripts + "/BAK_" + name; }

  // Installed: every live script is the program's copy, every backup the BAT's.
  void expectInstalled() const {
    for (const char* s : kScripts) {
      EXPECT_EQ(readFile(livePath(s)), rozScript(s)) << s;
      EXPECT_EQ(readFile(backupPath(s)), batsOwnScript(s)) << s;
    }
  }

  WorkFolders folders;

 private:
  void saveEnv(const char* name) { env_[name] = {qEnvironmentVariableIsSet(name), qgetenv(name)}; }

  QTemporaryDir root_;
  QMap<QByteArray, std::pair<bool, QByteArray>> env_;
};

}  // namespace startup_test

}  // namespace roz
