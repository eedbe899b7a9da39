#pragma once
// The server program run as a child of the test itself, for what the fixture cannot show:
// its standard error a pipe that the test reads only when it chooses to (a log reader that
// fell behind), and a start that never reaches its "listening on" line.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qm::backendtest {

class SpawnedServer {
 public:
  using Clock = std::chrono::steady_clock;

  // Runs `quillmere-backend serve` with `options` on a SQLite file of its own unless they
  // name a database. `errorPipeSize` (bytes, 0: the system's default) shrinks the pipe of its
  // standard error, so a few lines fill it.
  explicit SpawnedServer(const std::vector<std::string>& options, int errorPipeSize = 0) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    if (::pipe2(err, O_CLOEXEC) != 0) {
      ::close(out[0]);
      ::close(out[1]);
      return;
    }
    if (errorPipeSize > 0) ::fcntl(err[1], F_SETPIPE_SZ, errorPipeSize);
    std::vector<std::string> arguments{QM_BACKEND_PROGRAM, "serve", "--listen", "127.0.0.1:0"};
    bool database = false;
    for (const std::string& option : options) database = database || option.rfind("--database", 0) == 0;
    if (!database)
      arguments.insert(arguments.end(), {"--database", dir_.filePath("backend.sqlite").toStdString()});
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~SpawnedServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    for (const int fd : {out_, err_})
      if (fd >= 0) ::close(fd);
  }
  SpawnedServer(const SpawnedServer&) = delete;
  SpawnedServer& operator=(const SpawnedServer&) = delete;

  bool started() const { return pid_ > 0; }

  // Waits (for at most 15 s) for the "listening on" line; gives the port, 0 when none came.
  int port() {
    std::string line;
    const auto until = Clock::now() + std::chrono::seconds(15);
    while (line.find('\n') == std::string::npos) {
      if (!readSome(out_, line, until)) return 0;
    }
    const auto colon = line.rfind(':');
    return line.rfind("listening on 127.0.0.1:", 0) == 0 ? std::atoi(line.c_str() + colon + 1) : 0;
  }

  void signal(int number) const { ::kill(pid_, number); }

  // Waits for the program's end for at most `limit`; gives its wait status, or nothing when
  // it is still running then.
  std::optional<int> awaitExit(std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    for (;;) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        return status;
      }
      if (Clock::now() > until) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));  // polls the exit above
    }
  }

  // Reads its standard error until `done` holds for what was read or the pipe ends, for at
  // most `limit`; gives all that was read so far.
  template <typename Done>
  std::string readLog(Done done, std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    while (!done(log_) && readSome(err_, log_, until)) {
    }
    return log_;
  }
  std::string readLogToItsEnd(std::chrono::milliseconds limit) {
    return readLog([](const std::string&) { return false; }, limit);
  }

 private:
  // False at the pipe's end or at `until`.
  static bool readSome(int fd, std::string& into, Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    pollfd ready{fd, POLLIN, 0};
    if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0) return false;
    char chunk[65536];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    into.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  QTemporaryDir dir_;
  pid_t pid_ = 0;
  int out_ = -1;
  int err_ = -1;
  std::string log_;
};

}  // namespace qm::backendtest
