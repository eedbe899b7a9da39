// quillmere-backend: stores shared builds and publishes the version and the video list.
// See usage() in commandline.cpp, or run it with --help.

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sysexits.h>
#include <unistd.h>

#include <QCoreApplication>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>

#include "backend/commandline.h"
#include "backend/httpserver.h"
#include "backend/log.h"
#include "backend/server.h"
#include "backend/storage.h"

using namespace qm::backend;

namespace {

// A supervisor or a shell may start the program with its standard descriptors closed
// (`<&- >&- 2>&-`); the files opened next would take their numbers, and the log, written to
// descriptor 2, would go into a database connection or a client's socket. So each closed one
// is opened on /dev/null before anything opens a descriptor (nothing that runs before main
// keeps one open). False when /dev/null cannot be opened.
bool openClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number, which is `fd`: the ones below it are open by now.
    if (open("/dev/null", O_RDWR) != fd) return false;
  }
  return true;
}

int fail(const std::string& message, int code = 1) {
  std::cerr << "quillmere-backend: " << message << '\n';
  return code;
}

std::unique_ptr<Storage> openStorage(const StorageConfig& config, std::string& error) {
  std::unique_ptr<Storage> storage = Storage::open(config, error);
  if (!storage) error = "cannot open the database: " + error;
  return storage;
}

// A thread of its own takes SIGTERM and SIGINT, blocked in every thread from the start, and
// hands the first to `onStop` there; finish() ends it without one (SIGUSR1 is its own
// wake-up). Each command's watcher holds one as its last member, so that it starts once
// everything the handler reads is there.
class StopSignalThread {
 public:
  StopSignalThread(const sigset_t& stopSignals, std::function<void(int)> onStop)
      : signals_(stopSignals), onStop_(std::move(onStop)), thread_([this] { watch(); }) {}
  ~StopSignalThread() { finish(); }
  StopSignalThread(const StopSignalThread&) = delete;
  StopSignalThread& operator=(const StopSignalThread&) = delete;

  void finish() {
    finished_ = true;
    if (!thread_.joinable()) return;
    kill(getpid(), SIGUSR1);
    thread_.join();
  }

 private:
  void watch() {
    int signal = 0;
    do {
      sigwait(&signals_, &signal);
    } while (signal == SIGUSR1 && !finished_);
    if (!finished_) onStop_(signal);
  }

  const sigset_t signals_;
  const std::function<void(int)> onStop_;
  std::atomic<bool> finished_{false};
  std::thread thread_;  // last: it starts once everything above is there
};

// SIGINT and SIGTERM end add-video at once, whatever the database does, with one line that
// says what is stored. Until the video's statement is sent nothing is; while it is on its way
// it may be; once it is answered the program has only its last line to write (which a reader
// that does not read can hold up), and a stop then ends it with the outcome's own status.
// Before the outcome is known the program ends by the signal itself, as an interrupted
// command does, so the shell says 130 or 143 and a script running it stops as well.
class AddVideoStop {
 public:
  enum class Stage { Opening, Writing, Added, Failed, Done };

  explicit AddVideoStop(const sigset_t& stopSignals) : signals_(stopSignals, [this](int s) { stop(s); }) {}
  ~AddVideoStop() { enter(Stage::Done); }
  AddVideoStop(const AddVideoStop&) = delete;
  AddVideoStop& operator=(const AddVideoStop&) = delete;

  // Waits while a stop is being carried out: the statement is never sent once the watcher
  // has said that nothing was stored.
  void enter(Stage stage, std::int64_t videoId = 0) {
    {
      std::lock_guard lock(mutex_);
      stage_ = stage;
      videoId_ = videoId;
    }
    if (stage == Stage::Done) signals_.finish();
  }

 private:
  void stop(int signal) {
    std::lock_guard lock(mutex_);
    if (stage_ == Stage::Done) return;
    // The lock stays held: the program ends here.
    const std::string name = signal == SIGINT ? "SIGINT" : "SIGTERM";
    switch (stage_) {
      case Stage::Opening:
        say("stopped by " + name + " before anything was stored");
        endBy(signal);
      case Stage::Writing:
        say("stopped by " + name + " while the video was being stored: it may have been added");
        endBy(signal);
      case Stage::Added:
        say("stopped by " + name + " after video " + std::to_string(videoId_) + " was added");
        std::_Exit(0);
      case Stage::Failed:  // its reason is the line on its way
        std::_Exit(1);
      case Stage::Done:
        break;
    }
  }

  // One line on standard error, unless a reader that does not read holds it up for long.
  static void say(const std::string& text) {
    const std::string line = "quillmere-backend: " + text + '\n';
    pollfd room{STDERR_FILENO, POLLOUT, 0};
    if (::poll(&room, 1, 250) == 1 && (room.revents & POLLOUT) != 0 &&
        ::write(STDERR_FILENO, line.data(), line.size()) < 0) {
      // Nobody takes it: the status still tells.
    }
  }

  // Unblocked in this thread alone, with its default action: the process ends by it.
  [[noreturn]] static void endBy(int number) {
    ::signal(number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(number);
    std::_Exit(128 + number);
  }

  std::mutex mutex_;
  Stage stage_ = Stage::Opening;
  std::int64_t videoId_ = 0;
  StopSignalThread signals_;  // last
};

int addVideo(const AddVideoOptions& options, const sigset_t& stopSignals) {
  AddVideoStop stop(stopSignals);
  std::string error;
  std::unique_ptr<Storage> storage = openStorage(options.storage, error);
  if (!storage) {
    stop.enter(AddVideoStop::Stage::Failed);
    return fail(error);
  }
  stop.enter(AddVideoStop::Stage::Writing);
  Video video;
  try {
    video = storage->addVideo(options.video);
  } catch (const StorageError& e) {
    stop.enter(AddVideoStop::Stage::Failed);
    // A commit sent and never confirmed may have been stored: saying "not added" would have
    // the video added twice.
    return fail(std::string(e.kind() == StorageError::Kind::Unknown ? "the video may have been added: "
                                                                    : "the video was not added: ") +
                e.what());
  }
  stop.enter(AddVideoStop::Stage::Added, video.id);
  std::cout << "added video " << video.id << std::endl;
  return 0;
}

// When the stop signal came, and which it was: the server's last log line says how long the
// stop took from there (after every answer's line), so a stop that waits past its grace shows.
std::atomic<std::chrono::steady_clock::rep> stopSignalledAt{0};
std::atomic<int> stopSignal{0};

// How long the exit waits for the log's reader to take what is still queued: one that keeps
// up gets every line, one that is stuck holds the stop up by no more than this.
constexpr std::chrono::milliseconds kLogFlushBound{250};

void logStopped() {
  const auto at = stopSignalledAt.load();
  if (at == 0) return;
  const auto took = std::chrono::steady_clock::now() -
                    std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(at));
  logEvent("stopped " + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()) +
           "ms after " + (stopSignal == SIGINT ? "SIGINT" : "SIGTERM"));
}

// Once serving may begin, the program's messages go through the log, which never waits for
// its reader.
int failServing(const std::string& message, int code = 1) {
  logMessage("quillmere-backend: " + message);
  return code;
}

// Each connection takes an open file: the limit is raised to what the system allows, and
// the log says when even that is too low for the connections the server holds.
void raiseOpenFileLimit() {
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0) return;
  if (files.rlim_cur < files.rlim_max) {
    rlimit raised = files;
    raised.rlim_cur = raised.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) files = raised;
  }
  const int connections = ConnectionLimits{}.maxConnections;
  const rlim_t needed = static_cast<rlim_t>(connections + kOpenFilesBesideConnections);
  if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < needed) {
    const long long held = connectionsWithin(files.rlim_cur);
    logMessage("quillmere-backend: the open-file limit of " + std::to_string(files.rlim_cur) +
               " is below the " + std::to_string(needed) + " that " + std::to_string(connections) +
               " connections need: at most " + std::to_string(held) +
               " connections are held at once, more are answered 503");
  }
}

// Takes SIGTERM and SIGINT from the moment the program starts serving, its start included:
// while the server is not yet handed over (its database being opened, however long a stalled
// one takes), a stop ends the program at once, as nothing was accepted and nothing awaits an
// answer; after that it stops accepting at once and ends every connection (each request that
// arrived whole answered first, 503 when it is not served within a second), at once as well
// when the server has not begun to run. SIGUSR1 is the watcher's own wake-up once serving has
// ended otherwise.
class StopWatcher {
 public:
  explicit StopWatcher(const sigset_t& stopSignals) : signals_(stopSignals, [this](int s) { stop(s); }) {}
  StopWatcher(const StopWatcher&) = delete;
  StopWatcher& operator=(const StopWatcher&) = delete;

  // A stop from now on ends serving, not the program.
  void handOver(Server& server) {
    std::lock_guard lock(mutex_);
    server_ = &server;
  }
  // Serving ended, or never began: the watcher ends without a signal.
  void finish() { signals_.finish(); }

 private:
  void stop(int signal) {
    std::unique_lock lock(mutex_);
    stopSignal = signal;
    stopSignalledAt = std::chrono::steady_clock::now().time_since_epoch().count();
    if (!server_) {
      // The main thread may be in a database call that will not return for a while: the
      // program ends around it, with everything it has logged.
      logStopped();
      flushLog(kLogFlushBound);
      std::_Exit(0);
    }
    // A server that has not begun to run yet stops as soon as it does.
    server_->stop();
  }

  std::mutex mutex_;
  Server* server_ = nullptr;
  StopSignalThread signals_;  // last
};

int serve(const ServeOptions& options, const sigset_t& stopSignals) {
  StopWatcher stops(stopSignals);
  raiseOpenFileLimit();
  const TokenSource token = readToken(options.tokenFile, std::getenv("QUILLMERE_BACKEND_TOKEN"));
  if (!token.error.empty()) return failServing(token.error, 2);
  std::string error;
  std::unique_ptr<Storage> storage = openStorage(options.storage, error);
  if (!storage) return failServing(error);

  Server server({options.host, options.port, token.token, options.version}, *storage);
  std::string bindError;
  const int port = server.bind(bindError);
  const std::string host =
      options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
  if (port < 0)
    return failServing("cannot listen on " + host + ":" + std::to_string(options.port) + ": " + bindError, 2);
  if (token.token.empty())
    logMessage(
        "quillmere-backend: no token (--token-file or QUILLMERE_BACKEND_TOKEN): shared builds are refused");

  stops.handOver(server);
  printLine("listening on " + host + ':' + std::to_string(port));
  const bool served = server.run();
  stops.finish();
  if (!server.databaseWorkersEnded()) {
    // A database worker is still in a call that does not return: the storage cannot be
    // closed under it. Its request was answered 503 and every share answered 200 is
    // committed, so the stop is as clean as any.
    logMessage(
        "quillmere-backend: a database call had not returned when serving ended; exiting without "
        "waiting for it");
    logStopped();
    flushLog(kLogFlushBound);
    std::_Exit(0);
  }
  return served ? 0 : failServing("serving stopped unexpectedly");
}

}  // namespace

int main(int argc, char** argv) {
  if (!openClosedStandardDescriptors()) {
    std::fputs("quillmere-backend: cannot open /dev/null for a closed standard descriptor\n", stderr);
    return EX_OSFILE;
  }
  // Blocked before any thread starts, so every thread inherits the mask and only the
  // command's watcher (serve's or add-video's) receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  for (int s : {SIGTERM, SIGINT, SIGUSR1}) sigaddset(&stopSignals, s);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  QCoreApplication app(argc, argv);
  const CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!line.error.empty() || line.command == CommandLine::Command::Help) {
    // No command runs, so none has a watcher: a stop ends the program by its default action,
    // also while the text waits for a reader that does not read.
    sigset_t stops;
    sigemptyset(&stops);
    for (int s : {SIGTERM, SIGINT}) sigaddset(&stops, s);
    pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
  }
  if (!line.error.empty()) return fail(line.error + "\n" + usage(), 2);
  switch (line.command) {
    case CommandLine::Command::Help:
      std::cout << usage();
      return 0;
    case CommandLine::Command::AddVideo:
      return addVideo(line.addVideo, stopSignals);
    case CommandLine::Command::Serve: {
      // Logged once the server and its database are closed.
      const int status = serve(line.serve, stopSignals);
      logStopped();
      flushLog(kLogFlushBound);
      return status;
    }
  }
  return 0;
}
