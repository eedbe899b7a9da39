#pragma once
// The program run as a child of the test itself, for what the fixture cannot show: its
// standard error a pipe that the test reads only when it chooses to (a log reader that fell
// behind), a start that never reaches its "listening on" line, standard descriptors closed
// as a supervisor may leave them, and a command stopped while it runs.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <climits>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "sockettable.h"

extern char** environ;

namespace qm::backendtest {

// How long a test waits for a program to end that must end at once after a stop signal, or
// within the stop's one and a half seconds and the quarter of a second its log waits for a
// reader: that promise with room for a sanitizer's exit on a loaded machine, and still half
// of the ten seconds a stalled database start would hold the program. Where the server logs
// its stop, the test judges the stop by that line instead.
inline constexpr std::chrono::seconds kPromptExit{5};

// How the child's standard descriptors are given.
struct SpawnSetup {
  // 0, 1 and 2 closed, as `<&- >&- 2>&-` leaves them; otherwise 1 and 2 are pipes to the test.
  bool closedStandardDescriptors = false;
  // Standard output, or error, a pipe that is full from the start: the program's first write
  // to it waits until the test reads.
  bool fullOutput = false;
  bool fullError = false;
  int errorPipeSize = 0;  // bytes of the standard error's pipe, 0: the system's default
};

class SpawnedProgram {
 public:
  using Clock = std::chrono::steady_clock;

  // Runs quillmere-backend with `arguments` (the program's name left out). SIGINT and SIGTERM
  // reach it with their default action and unblocked, whatever the test's runner set.
  explicit SpawnedProgram(const std::vector<std::string>& arguments, SpawnSetup setup = {}) {
    if (!setup.closedStandardDescriptors && !makePipes(setup)) return;
    std::vector<std::string> line{QM_BACKEND_PROGRAM};
    line.insert(line.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : line) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (setup.closedStandardDescriptors) {
      for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addclose(&actions, fd);
    } else {
      posix_spawn_file_actions_adddup2(&actions, outWrite_, STDOUT_FILENO);
      posix_spawn_file_actions_adddup2(&actions, errWrite_, STDERR_FILENO);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, stops;
    sigemptyset(&none);
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &stops);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ) != 0) pid_ = 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    for (int* fd : {&outWrite_, &errWrite_}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
  }
  ~SpawnedProgram() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    for (const int fd : {out_, err_})
      if (fd >= 0) ::close(fd);
  }
  SpawnedProgram(const SpawnedProgram&) = delete;
  SpawnedProgram& operator=(const SpawnedProgram&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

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
  // most `limit`; gives all that was read so far (with `fullError`, what filled the pipe
  // first).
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
  // Its standard output from the test's first read to the pipe's end, for at most `limit`
  // (with `fullOutput`, what filled the pipe is left out).
  std::string readOutputToItsEnd(std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    std::string output;
    while (readSome(out_, output, until)) {
    }
    return output.substr(std::min(output.size(), filler_));
  }

  // What its descriptor `fd` names ("/dev/null", "socket:[N]", ...), empty when it has none.
  std::string descriptorTarget(int fd) const {
    char target[PATH_MAX];
    const std::string link = "/proc/" + std::to_string(pid_) + "/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
  }

  // The TCP port it listens on by the system's tables, for a program whose output the test
  // cannot read: waits (polling every 10 ms) for at most 15 s; 0 when none came.
  int listeningPortBySystem() const {
    const auto until = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < until) {
      std::set<std::string> sockets;
      for (int fd = 0; fd < 4096; ++fd) {
        const std::string target = descriptorTarget(fd);
        if (target.rfind("socket:[", 0) == 0) sockets.insert(target.substr(8, target.size() - 9));
      }
      int port = 0;
      forEachTcpListener([&](const TcpSocket& socket) {
        if (sockets.count(std::to_string(socket.inode)) > 0) port = socket.localPort;
      });
      if (port > 0) return port;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));  // polls the tables above
    }
    return 0;
  }

 protected:
  // False at the pipe's end or at `until`.
  static bool readSome(int fd, std::string& into, Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    pollfd ready{fd, POLLIN, 0};
    if (fd < 0 || left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0) return false;
    char chunk[65536];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    into.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  int out_ = -1;

 private:
  bool makePipes(const SpawnSetup& setup) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return false;
    if (::pipe2(err, O_CLOEXEC) != 0) {
      ::close(out[0]);
      ::close(out[1]);
      return false;
    }
    out_ = out[0];
    outWrite_ = out[1];
    err_ = err[0];
    errWrite_ = err[1];
    if (setup.errorPipeSize > 0) ::fcntl(errWrite_, F_SETPIPE_SZ, setup.errorPipeSize);
    if (setup.fullOutput) filler_ = fill(outWrite_);
    if (setup.fullError) fill(errWrite_);
    return true;
  }

  // Fills a pipe; gives how many bytes that took.
  static std::size_t fill(int pipeEnd) {
    std::size_t filled = 0;
    const int flags = ::fcntl(pipeEnd, F_GETFL);
    ::fcntl(pipeEnd, F_SETFL, flags | O_NONBLOCK);
    const std::string block(4096, '.');
    for (ssize_t n = 0; (n = ::write(pipeEnd, block.data(), block.size())) > 0;)
      filled += static_cast<std::size_t>(n);
    ::fcntl(pipeEnd, F_SETFL, flags);
    return filled;
  }

  pid_t pid_ = 0;
  int err_ = -1;
  int outWrite_ = -1;
  int errWrite_ = -1;
  std::size_t filler_ = 0;
  std::string log_;
};

// The folder of a spawned server's own SQLite file: a base of the server, so that it is there
// before the program starts.
struct ServerFolder {
  QTemporaryDir dir;
};

// `quillmere-backend serve`, on a SQLite file of its own unless `options` name a database.
class SpawnedServer : private ServerFolder, public SpawnedProgram {
 public:
  explicit SpawnedServer(const std::vector<std::string>& options, SpawnSetup setup = {})
      : SpawnedProgram(arguments(options, dir), setup) {}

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

  QString databasePath() const { return dir.filePath("backend.sqlite"); }

 private:
  static std::vector<std::string> arguments(const std::vector<std::string>& options,
                                            const QTemporaryDir& dir) {
    std::vector<std::string> arguments{"serve", "--listen", "127.0.0.1:0"};
    bool database = false;
    for (const std::string& option : options) database = database || option.rfind("--database", 0) == 0;
    if (!database)
      arguments.insert(arguments.end(), {"--database", dir.filePath("backend.sqlite").toStdString()});
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
  }
};

}  // namespace qm::backendtest
