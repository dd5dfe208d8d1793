/*
 * Tests documentsFolder with HOME and XDG_CONFIG_HOME pointed into a temporary folder. With no
 * user-dirs.dirs it yields HOME/Documents and creates nothing. With an XDG_DOCUMENTS_DIR entry it
 * expands $HOME and drops the trailing separator. EnvGuard restores both variables afterwards.
 */
#include "platform/documents_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/env_guard.h"

namespace roz {

namespace {

TEST(DocumentsFolderTest, FollowsTheUserFoldersWithoutTrailingSeparatorAndCreatesNothing) {
  EnvGuard home("HOME"), config("XDG_CONFIG_HOME");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  qputenv("HOME", QFile::encodeName(dir.path()));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + "/config"));

  EXPECT_EQ(documentsFolder(), dir.path() + "/Documents");
  EXPECT_FALSE(QFile::exists(dir.path() + "/Documents"));

  // The user's own choice of documents folder, written with a trailing separator.
  ASSERT_TRUE(QDir().mkpath(dir.path() + "/config"));
  QFile dirs(dir.path() + "/config/user-dirs.dirs");
  ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
  dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/My Papers/\"\n");
  dirs.close();
  EXPECT_EQ(documentsFolder(), dir.path() + "/My Papers");
}

}  // namespace

}  // namespace roz
