#pragma once
// Runs the project's own back end, quillmere-backend, for tests that talk to a real server:
// a free port on 127.0.0.1, a database and an access token of its own in a temporary folder.
//
// In CMake, link the test with `quillmere_backend_fixture`: that gives QM_BACKEND_PROGRAM
// (the program's path) and builds the program before the test. Then:
//
//   qm::testing::BackendFixture backend;
//   QVERIFY2(backend.start(), qPrintable(backend.error()));
//   backend.baseAddress();  // "http://127.0.0.1:PORT", for backend/baseAddress and sharedBuild/pageAddress
//   backend.token();        // 256 lower-case hexadecimal characters, for backend/accessToken
//   backend.addVideo({"--title", "T", "--user", "U", "--video-link", "https://...", "--image-link",
//   "https://..."});
//
// Works with or without a running event loop (Qt Test or GoogleTest with a QCoreApplication).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>
#include <utility>

#ifndef QM_BACKEND_PROGRAM
#error "link the test with quillmere_backend_fixture, which gives QM_BACKEND_PROGRAM"
#endif

namespace qm::testing {

class BackendFixture {
 public:
  struct Options {
    QString databaseUrl;           // a PostgreSQL address; empty: a SQLite file in the temporary folder
    bool withToken = true;         // false: the server runs without a token and refuses every share
    QString version;               // what /api/version reports; empty: the server's default, "1.2"
    int databaseConnections = 0;   // --database-connections; 0: the server's default
    QStringList environment = {};  // NAME=VALUE entries added to the environment of the program
  };

  BackendFixture() : BackendFixture(Options{}) {}
  explicit BackendFixture(Options options) : options_(std::move(options)) {
    QByteArray secret(128, Qt::Uninitialized);
    for (char& c : secret) c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    token_ = secret.toHex();
    // Readable by its owner alone from the start, as a token file should be.
    QFile file(dir_.filePath("token"));
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
      file.write(token_ + '\n');
  }
  ~BackendFixture() { stop(); }
  BackendFixture(const BackendFixture&) = delete;
  BackendFixture& operator=(const BackendFixture&) = delete;

  // Starts the server and waits for its "listening on" line. After stop() or kill() it
  // starts again on the same database and token (on a new port). Gives false, with
  // error() set, when the server does not come up.
  bool start(int timeoutMs = 15000) {
    stop();
    error_.clear();
    port_ = 0;
    process_ = std::make_unique<QProcess>();
    process_->setProgram(QStringLiteral(QM_BACKEND_PROGRAM));
    process_->setArguments(
        QStringList{"serve", "--listen", "127.0.0.1:0"} + storageArguments() +
        (options_.withToken ? QStringList{"--token-file", dir_.filePath("token")} : QStringList{}) +
        (options_.version.isEmpty() ? QStringList{} : QStringList{"--version", options_.version}) +
        (options_.databaseConnections > 0
             ? QStringList{"--database-connections", QString::number(options_.databaseConnections)}
             : QStringList{}));
    process_->setProcessEnvironment(environment());
    // The log goes to a file, so a busy server never waits on a pipe that nobody reads.
    process_->setStandardErrorFile(logPath(), QIODevice::Append);
    process_->start();
    if (!process_->waitForStarted(timeoutMs))
      return failed("the server did not start: " + process_->errorString());
    QByteArray out;
    while (!out.contains('\n')) {
      if (!process_->waitForReadyRead(timeoutMs))
        return failed("the server printed no \"listening on\" line");
      out += process_->readAllStandardOutput();
    }
    const QByteArray line = out.left(out.indexOf('\n')).trimmed();
    bool ok = false;
    port_ = line.mid(line.lastIndexOf(':') + 1).toInt(&ok);
    if (!line.startsWith("listening on 127.0.0.1:") || !ok || port_ <= 0)
      return failed("unexpected first line: " + QString::fromUtf8(line));
    return true;
  }

  // Asks the server to stop (SIGTERM) and waits for it. True when it exited by itself with
  // status 0; a server that does not stop in time is killed.
  bool stop(int timeoutMs = 15000) {
    if (!process_) return true;
    bool clean = true;
    if (process_->state() != QProcess::NotRunning) {
      process_->terminate();
      if (!process_->waitForFinished(timeoutMs)) {
        process_->kill();
        process_->waitForFinished();
        clean = false;
      }
    }
    clean = clean && process_->exitStatus() == QProcess::NormalExit && process_->exitCode() == 0;
    process_.reset();
    return clean;
  }

  // Kills the server outright (SIGKILL), as a crash or a power cut would end it.
  void kill() {
    if (!process_) return;
    process_->kill();
    process_->waitForFinished();
    process_.reset();
  }

  // Runs `quillmere-backend add-video` on the same database; gives its exit status.
  int addVideo(const QStringList& options) const {
    return runCommand(QStringList{"add-video"} + storageArguments() + options);
  }

  // Runs the program with these arguments and the fixture's environment; gives its exit
  // status (-1 when it could not run). Its output goes to the log.
  int runCommand(const QStringList& arguments) const {
    QProcess command;
    command.setProcessEnvironment(environment());
    command.setStandardOutputFile(logPath(), QIODevice::Append);
    command.setStandardErrorFile(logPath(), QIODevice::Append);
    command.start(QStringLiteral(QM_BACKEND_PROGRAM), arguments);
    if (!command.waitForFinished(30000) || command.exitStatus() != QProcess::NormalExit) return -1;
    return command.exitCode();
  }

  QString baseAddress() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
  int port() const { return port_; }
  // The running server's process id, 0 when none runs.
  qint64 processId() const { return process_ ? process_->processId() : 0; }
  QByteArray token() const { return token_; }
  QString databasePath() const { return dir_.filePath("backend.sqlite"); }
  QString logPath() const { return dir_.filePath("server.log"); }
  // Everything the server and the commands logged so far.
  QString log() const {
    QFile file(logPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  QString error() const { return error_; }

 private:
  QStringList storageArguments() const {
    return options_.databaseUrl.isEmpty() ? QStringList{"--database", databasePath()}
                                          : QStringList{"--database-url", options_.databaseUrl};
  }
  QProcessEnvironment environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QUILLMERE_BACKEND_TOKEN");  // only the fixture's own token file counts
    for (const QString& entry : options_.environment)
      env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    return env;
  }
  bool failed(const QString& why) {
    error_ = why + "\n" + log();
    kill();
    return false;
  }

  Options options_;
  QTemporaryDir dir_;
  QByteArray token_;
  std::unique_ptr<QProcess> process_;
  int port_ = 0;
  QString error_;
};

}  // namespace qm::testing
