// The database as the server finds it at start.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <array>
#include <latch>
#include <thread>

#include "backendtestsupport.h"

namespace qm::backendtest {
namespace {

// Runs the program as a user that may not write `folder`: nobody when the test runs as root
// (root writes anywhere), the test's own user otherwise, with the folder and its files made
// read-only. Gives the exit status and what was written to standard error.
std::pair<int, QString> runWithoutWriteAccess(const QString& folder, const QStringList& arguments) {
  QProcess process;
  if (geteuid() == 0) {
    // nobody may not enter the checkout when it lies in a folder only its owner enters (root's
    // home, a mktemp -d folder): it runs a copy beside `folder`, in a folder it may enter.
    const QString program = QFileInfo(folder).dir().filePath("quillmere-backend");
    QFile::remove(program);
    if (!QFile::copy(QM_BACKEND_PROGRAM, program) || chmod(program.toLocal8Bit(), 0755) != 0)
      return {-1, "cannot copy the program to " + program};
    // The program itself runs as nobody, so a kill below reaches it.
    process.setChildProcessModifier([] {
      if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(127);
    });
    process.setWorkingDirectory(QFileInfo(program).path());
    process.start(program, arguments);
  } else {
    for (const QString& file : QDir(folder).entryList(QDir::Files))
      chmod(QDir(folder).filePath(file).toLocal8Bit(), 0444);
    chmod(folder.toLocal8Bit(), 0555);
    process.start(QM_BACKEND_PROGRAM, arguments);
  }
  // A server that started serves until it is stopped.
  if (!process.waitForFinished(10000)) {
    process.kill();
    process.waitForFinished();
    return {-1, QString::fromLocal8Bit(process.readAllStandardError())};
  }
  return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
}

TEST(Storage, AFolderThatCannotBeWrittenEndsTheStartWithItsPath) {
  enum class Before { Nothing, Database, DatabaseInUse };
  for (const Before before : {Before::Nothing, Before::Database, Before::DatabaseInUse}) {
    SCOPED_TRACE(before == Before::Nothing    ? "no database yet"
                 : before == Before::Database ? "a database made before"
                                              : "a database that another program has open");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    chmod(dir.path().toLocal8Bit(), 0755);
    const QString folder = dir.filePath("data");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString database = QDir(folder).filePath("backend.sqlite");
    std::unique_ptr<backend::Storage> open;
    if (before != Before::Nothing) {
      backend::StorageConfig config;
      config.sqlitePath = database.toStdString();
      std::string error;
      open = backend::Storage::open(config, error);
      ASSERT_TRUE(open) << error;
      if (before == Before::Database) open.reset();
    }
    const auto [status, errors] =
        runWithoutWriteAccess(folder, {"serve", "--listen", "127.0.0.1:0", "--database", database});
    EXPECT_EQ(status, 1) << errors.toStdString();
    EXPECT_TRUE(errors.contains(database)) << errors.toStdString();
    chmod(folder.toLocal8Bit(), 0755);
  }
}

// add-video run beside a server that starts: both open a database that does not exist yet,
// and SQLite answers the one that finds the other changing its journal "locked" at once,
// without waiting. Each of them waits for the other instead, as for any writer.
TEST(Storage, TwoStartsOnOneNewDatabaseBothOpenIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (int round = 0; round < 200; ++round) {
    backend::StorageConfig config;
    config.sqlitePath = dir.filePath(QString("backend-%1.sqlite").arg(round)).toStdString();
    std::array<std::string, 2> errors;
    std::array<std::unique_ptr<backend::Storage>, 2> opened;
    std::latch start(2);
    {
      std::array<std::jthread, 2> starts;
      for (std::size_t i = 0; i < starts.size(); ++i)
        starts[i] = std::jthread([&, i] {
          start.arrive_and_wait();
          opened[i] = backend::Storage::open(config, errors[i]);
        });
    }
    for (std::size_t i = 0; i < opened.size(); ++i)
      ASSERT_TRUE(opened[i]) << "round " << round << ": " << errors[i];
  }
}

}  // namespace
}  // namespace qm::backendtest
