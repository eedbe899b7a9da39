#pragma once
// A PostgreSQL cluster of one test's own, for faults of the database itself: its own data
// folder and loopback port, started, restarted, crashed, paused and resumed by the test.
// Run as root, the cluster runs as the user postgres, as scripts/test.sh runs its own.

#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "backendtestsupport.h"
#include "reservedport.h"
#include "sockettable.h"

namespace qm::backendtest {

// The name a cluster gives its Unix socket for `port`, in its socket folder.
inline QString clusterSocketName(int port) {
  return QStringLiteral(".s.PGSQL.%1").arg(port);
}

class TestCluster {
 public:
  // The folder of PostgreSQL's programs (initdb, pg_ctl, psql), or empty when none is
  // installed.
  static QString programs() {
    const QDir versions("/usr/lib/postgresql");
    for (const QString& version :
         versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed)) {
      const QString bin = versions.filePath(version + "/bin");
      if (QFile::exists(bin + "/pg_ctl") && QFile::exists(bin + "/initdb") && QFile::exists(bin + "/psql"))
        return bin;
    }
    return {};
  }

  // Makes and starts the cluster; error() says why it did not.
  TestCluster() {
    bin_ = programs();
    if (bin_.isEmpty()) {
      error_ = "no PostgreSQL programs under /usr/lib/postgresql";
      return;
    }
    if (geteuid() == 0) {
      const passwd* user = getpwnam("postgres");
      if (!user || chown(dir_.path().toLocal8Bit(), user->pw_uid, user->pw_gid) != 0) {
        error_ = "cannot hand the cluster's folder to the user postgres";
        return;
      }
    }
    port_ = reserved_.port();
    if (port_ == 0) {
      error_ = "no loopback port free outside the system's range for outgoing connections";
      return;
    }
    if (!run("initdb", {"-D", data(), "-U", "quillmere", "--auth=trust", "--no-sync"})) return;
    QFile config(data() + "/postgresql.conf");
    if (!config.open(QIODevice::Append)) {
      error_ = "cannot write postgresql.conf";
      return;
    }
    config.write(QStringLiteral("listen_addresses = '127.0.0.1'\nport = %1\nunix_socket_directories = '%2'\n")
                     .arg(port_)
                     .arg(dir_.path())
                     .toUtf8());
    config.close();
    start();
  }
  ~TestCluster() {
    if (!bin_.isEmpty() && QFile::exists(data() + "/postmaster.pid")) {
      resume();
      run("pg_ctl", {"-D", data(), "-m", "immediate", "stop"});
    }
  }
  TestCluster(const TestCluster&) = delete;
  TestCluster& operator=(const TestCluster&) = delete;

  QString error() const { return error_; }
  // The address of the cluster, or of a relay to it on `port`.
  QString url(int port = 0) const {
    return QStringLiteral("postgresql://quillmere@127.0.0.1:%1/postgres").arg(port ? port : port_);
  }
  int port() const { return port_; }
  // The folder of the cluster's Unix socket, for PGHOST.
  QString socketFolder() const { return dir_.path(); }
  // An address without a host: libpq takes PGHOST, a socket folder, and the port names the
  // socket there.
  static QString socketUrl(int port) {
    return QStringLiteral("postgresql://quillmere@:%1/postgres").arg(port);
  }

  bool start() { return run("pg_ctl", {"-D", data(), "-l", dir_.filePath("log"), "-w", "start"}); }
  // A clean restart: every connection is closed, then the cluster takes new ones.
  bool restart() {
    return run("pg_ctl", {"-D", data(), "-l", dir_.filePath("log"), "-m", "fast", "-w", "restart"});
  }
  // Ends every process of the cluster at once, as a crash or a power cut would; start()
  // then recovers from the write-ahead log.
  bool crash() { return run("pg_ctl", {"-D", data(), "-m", "immediate", "stop"}); }

  // Stops (SIGSTOP) the cluster's main process and every process it started: connections
  // stay open and nothing answers, as on a hung machine.
  void pause() {
    const pid_t main = mainProcess();
    if (main <= 0) return;
    ::kill(main, SIGSTOP);
    paused_ = {main};
    for (pid_t child : childrenOf(main)) {
      ::kill(child, SIGSTOP);
      paused_.push_back(child);
    }
  }
  void resume() {
    for (pid_t pid : paused_) ::kill(pid, SIGCONT);
    paused_.clear();
  }

  // How many connections to the cluster there are, and how many of them hold bytes the
  // cluster has not read: while it is paused, the calls that wait on it.
  struct Connections {
    int open = 0;
    int waiting = 0;
  };
  Connections connections() const {
    Connections found;
    forEachTcpSocket(port_, [&](const TcpSocket& socket) {
      if (socket.state != TCP_ESTABLISHED) return;
      ++found.open;
      found.waiting += socket.received > 0;
    });
    return found;
  }

  // How many connections wait in the cluster's listen queue: made by the kernel, not yet
  // taken by the cluster (a paused one takes none).
  int waitingToBeTaken() const { return tcpListenQueue(port_); }
  // The same on its Unix socket.
  int waitingOnSocket() const {
    return unixListenQueue(QFile::encodeName(QDir(dir_.path()).filePath(clusterSocketName(port_))).toStdString());
  }

  // Runs SQL statements as the cluster's superuser; gives false (with error()) when one
  // fails.
  bool sql(const QString& statements) {
    return run("psql", {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1", "-p", QString::number(port_),
                        "-U", "quillmere", "-d", "postgres", "-c", statements});
  }

  // Asks `condition`, an SQL truth, in a new session every 50 ms until it holds; false
  // when it still does not after `seconds`.
  bool waitUntil(const QString& condition, double seconds = 20) {
    const QString query = QStringLiteral("SELECT 1 / (%1)::int").arg(condition);
    for (QDeadlineTimer deadline(static_cast<qint64>(seconds * 1000)); !deadline.hasExpired();
         QThread::msleep(50))
      if (sql(query)) return true;
    return false;
  }

 private:
  QString data() const { return dir_.filePath("data"); }

  bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The user postgres may not enter the test's own folder (a checkout under root's home).
    process.setWorkingDirectory(dir_.path());
    const QString path = bin_ + "/" + program;
    if (geteuid() == 0)
      process.start("runuser", QStringList{"-u", "postgres", "--", path} + arguments);
    else
      process.start(path, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
      error_ = program + " " + arguments.join(' ') + ": " + QString::fromLocal8Bit(process.readAll());
      return false;
    }
    return true;
  }

  pid_t mainProcess() const {
    QFile file(data() + "/postmaster.pid");
    return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed().toInt() : 0;
  }

  static std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
      bool number = false;
      const pid_t pid = entry.toInt(&number);
      if (!number) continue;
      QFile stat("/proc/" + entry + "/stat");
      if (!stat.open(QIODevice::ReadOnly)) continue;
      // "pid (name) state ppid ...": the name may hold spaces, so read after its ')'.
      const QByteArray line = stat.readAll();
      const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
      if (fields.size() > 1 && fields[1].toInt() == parent) children.push_back(pid);
    }
    return children;
  }

  QTemporaryDir dir_;
  QString bin_;
  QString error_;
  // Held as long as the cluster may run on it, through its restarts and crashes.
  ReservedPort reserved_;
  int port_ = 0;
  std::vector<pid_t> paused_;
};

// A TCP relay between the server and the cluster that can cut a connection the way a
// broken network or a lost machine does: both ends reset, no message from the database.
// Asked to, it cuts the connection on which the next statement is run (the Bind message of
// a prepared statement), after the server sent it and before the cluster saw it. It can
// also hold what the cluster sends for a while, as a database across a network would: each
// statement then takes at least that long, however quick the machine. Or it stands in for a
// cluster that went away: every relayed connection cut, and the new ones taken and held
// unanswered (a stalled cluster) or closed at once (a cluster that is gone), each counted
// with the time it was taken, or left in its listen queue, never taken (a stalled cluster's
// own socket). It listens on loopback TCP, or on a Unix socket of its own that an address
// without a host reaches.
class CuttingProxy {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Mode { Relay, Hold, Close, Stall };

  // Listens on a free loopback port, port(), and relays to the cluster's.
  explicit CuttingProxy(int clusterPort) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(clusterPort));
    std::memcpy(&target_, &address, sizeof address);
    targetSize_ = sizeof address;
    address.sin_port = 0;
    listen(reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  // Listens on a Unix socket in folder() named for the cluster's port (PGHOST=folder()
  // reaches it), and relays to the cluster's socket in `clusterFolder`.
  CuttingProxy(const QString& clusterFolder, int clusterPort) : port_(clusterPort) {
    sockaddr_un address = unixAddress(QDir(clusterFolder).filePath(clusterSocketName(clusterPort)));
    std::memcpy(&target_, &address, sizeof address);
    targetSize_ = sizeof address;
    socketPath_ = QDir(folder_.emplace().path()).filePath(clusterSocketName(clusterPort));
    address = unixAddress(socketPath_);
    listen(reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  ~CuttingProxy() {
    if (thread_.joinable()) {
      const char stop = 0;
      [[maybe_unused]] const auto written = ::write(wake_[1], &stop, 1);
      thread_.join();
    }
    for (const auto& [from, to] : pairs_) ::close(from);
    for (const int fd : held_) ::close(fd);
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
  }
  CuttingProxy(const CuttingProxy&) = delete;
  CuttingProxy& operator=(const CuttingProxy&) = delete;

  int port() const { return port_; }
  // The folder of its Unix socket, for PGHOST; empty on TCP.
  QString folder() const { return folder_ ? folder_->path() : QString(); }
  // How many connections wait in its listen queue, not yet taken.
  int waitingToBeTaken() const {
    return socketPath_.isEmpty() ? tcpListenQueue(port_) : unixListenQueue(QFile::encodeName(socketPath_).toStdString());
  }
  void cutAtNextStatement() { armed_ = true; }
  // Before the relay is used.
  void holdAnswers(std::chrono::microseconds hold) { hold_ = hold; }
  // Connections cut so far.
  int cuts() const { return cuts_; }
  // Connections taken so far, in any mode.
  int accepted() const { return accepted_; }

  // From now on: Hold, Close or Stall cut every relayed connection first; Relay passes the
  // connections held or left in the queue on to the cluster (a stalled cluster that runs
  // again), Close closes the ones held. Returns once the relay has done so.
  void setMode(Mode mode) {
    std::unique_lock lock(mutex_);
    mode_ = mode;
    const int asked = ++asked_;
    const char command = 1;
    [[maybe_unused]] const auto written = ::write(wake_[1], &command, 1);
    done_.wait(lock, [&] { return handled_ >= asked; });
  }
  // When each connection taken since the relay stopped relaying was taken.
  std::vector<Clock::time_point> taken() const {
    std::lock_guard lock(mutex_);
    return taken_;
  }

 private:
  static sockaddr_un unixAddress(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(),
                std::min(static_cast<std::size_t>(name.size()), sizeof address.sun_path - 1));
    return address;
  }
  void listen(sockaddr* address, socklen_t size) {
    listener_ = ::socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::bind(listener_, address, size) != 0 || ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, address, &size) != 0 || ::pipe(wake_) != 0)
      return;
    if (address->sa_family == AF_INET) port_ = ntohs(reinterpret_cast<sockaddr_in*>(address)->sin_port);
    thread_ = std::thread([this] { relay(); });
  }

  void relay() {
    for (;;) {
      bool taking;
      {
        std::lock_guard lock(mutex_);
        taking = mode_ != Mode::Stall;
      }
      // While stalled the listener is not watched: connections stay in its queue.
      std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listener_, static_cast<short>(taking ? POLLIN : 0), 0}};
      for (const auto& [from, to] : pairs_) fds.push_back({from, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
      if (fds[0].revents) {
        char command = 0;
        if (::read(wake_[0], &command, 1) != 1 || command == 0) return;
        obey();
        continue;
      }
      if (taking && fds[1].revents) accept();
      for (std::size_t i = 2; i < fds.size(); ++i)
        if (fds[i].revents) pass(fds[i].fd);
    }
  }
  void obey() {
    std::lock_guard lock(mutex_);
    if (mode_ != Mode::Relay) {
      while (!pairs_.empty()) {
        const auto [from, to] = *pairs_.begin();
        end(from, to, true);
      }
    }
    if (mode_ == Mode::Relay || mode_ == Mode::Close) {
      for (const int fd : held_) {
        if (mode_ == Mode::Relay)
          join(fd);
        else
          ::close(fd);
      }
      held_.clear();
    }
    handled_ = asked_;
    done_.notify_all();
  }
  void accept() {
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    ++accepted_;
    {
      std::lock_guard lock(mutex_);
      if (mode_ != Mode::Relay) {
        // Taken before it is closed: the server learns of the close only after this time.
        taken_.push_back(Clock::now());
        if (mode_ == Mode::Hold)
          held_.push_back(client);
        else
          ::close(client);
        return;
      }
    }
    join(client);
  }
  // Relays `client` to a connection of its own to the cluster.
  void join(int client) {
    const int server = ::socket(target_.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(server, reinterpret_cast<const sockaddr*>(&target_), targetSize_) != 0) {
      ::close(client);
      ::close(server);
      return;
    }
    pairs_[client] = server;
    pairs_[server] = client;
    clients_.insert(client);
  }
  // Passes what arrived on `from` to its other end; ends both when one ends.
  void pass(int from) {
    const auto pair = pairs_.find(from);
    if (pair == pairs_.end()) return;  // cut earlier in this round
    const int to = pair->second;
    char chunk[16384];
    const ssize_t n = ::recv(from, chunk, sizeof chunk, 0);
    const bool statement = n > 0 && clients_.count(from) && chunk[0] == 'B';
    if (statement && armed_.exchange(false)) {
      ++cuts_;
      return end(from, to, true);
    }
    // The way back takes its time: a stand-in for the network's, not a wait for anything.
    if (n > 0 && !clients_.count(from) && hold_.count() > 0) std::this_thread::sleep_for(hold_);
    if (n <= 0 || !sendAll(to, chunk, static_cast<std::size_t>(n))) end(from, to, false);
  }
  static bool sendAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
      const ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  // With `reset`, both ends get a reset instead of an orderly end.
  void end(int a, int b, bool reset) {
    for (const int fd : {a, b}) {
      if (reset) {
        const linger now{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
      }
      ::close(fd);
      pairs_.erase(fd);
      clients_.erase(fd);
    }
  }

  sockaddr_storage target_{};
  socklen_t targetSize_ = 0;
  std::optional<QTemporaryDir> folder_;  // of the Unix socket
  QString socketPath_;                   // empty on TCP
  int listener_ = -1;
  int port_ = 0;
  int wake_[2] = {-1, -1};
  std::map<int, int> pairs_;  // each end to its other end
  std::set<int> clients_;     // the ends towards the server under test
  std::chrono::microseconds hold_{0};
  std::atomic<bool> armed_{false};
  std::atomic<int> cuts_{0};
  std::atomic<int> accepted_{0};
  mutable std::mutex mutex_;  // what follows, shared with the test
  std::condition_variable done_;
  Mode mode_ = Mode::Relay;
  int asked_ = 0, handled_ = 0;
  std::vector<int> held_;
  std::vector<Clock::time_point> taken_;
  std::thread thread_;
};

// The server on a cluster of the test's own, and the service's database layer beside it.
// Skips (or, where PostgreSQL is required, fails) the calling test when no cluster can be
// made: check `ready()` and return.
// With `throughProxy`, the server reaches the cluster through a CuttingProxy. The server's
// address names the cluster's host and port, or (UnixSocket) no host: the server then
// reaches the cluster's Unix socket in the folder PGHOST names, as a cluster on the same
// machine is usually reached.
struct ClusterBackend {
  enum class Address { Tcp, UnixSocket };
  TestCluster cluster;
  std::unique_ptr<CuttingProxy> proxy;
  std::unique_ptr<testing::BackendFixture> fixture;

  // `connections`: the server's database connections, 0 for its default.
  explicit ClusterBackend(bool throughProxy = false, int connections = 0, Address address = Address::Tcp) {
    if (!cluster.error().isEmpty()) return;
    testing::BackendFixture::Options options;
    options.databaseConnections = connections;
    options.databaseUrl = cluster.url();
    if (address == Address::UnixSocket) {
      if (throughProxy) proxy = std::make_unique<CuttingProxy>(cluster.socketFolder(), cluster.port());
      options.databaseUrl = TestCluster::socketUrl(cluster.port());
      options.environment = {"PGHOST=" + (proxy ? proxy->folder() : cluster.socketFolder())};
    } else if (throughProxy) {
      proxy = std::make_unique<CuttingProxy>(cluster.port());
      // Without a request for SSL first, each connection the relay takes is one start-up.
      options.databaseUrl = cluster.url(proxy->port()) + "?sslmode=disable";
    }
    fixture = std::make_unique<testing::BackendFixture>(options);
  }
  ~ClusterBackend() { fixture.reset(); }  // the server goes before its database (and the relay)

  std::unique_ptr<backend::Storage> storage() const {
    backend::StorageConfig config;
    backend::parseDatabaseUrl(cluster.url().toStdString(), config);
    std::string error;
    auto storage = backend::Storage::open(config, error);
    if (!storage) throw std::runtime_error("cannot open the database: " + error);
    return storage;
  }
  httplib::Client client(int timeoutSeconds = 30) const {
    httplib::Client client("127.0.0.1", fixture->port());
    client.set_read_timeout(timeoutSeconds);
    client.set_write_timeout(timeoutSeconds);
    return client;
  }
  httplib::Headers bearer() const { return {{"Authorization", "Bearer " + fixture->token().toStdString()}}; }
};

#define START_ON_CLUSTER(backend)                                                                \
  do {                                                                                           \
    if (!(backend).cluster.error().isEmpty()) {                                                  \
      if (TestCluster::programs().isEmpty() && !postgresRequired())                              \
        GTEST_SKIP() << "PostgreSQL IS NOT INSTALLED: this case is SKIPPED";                     \
      FAIL() << "cannot make a PostgreSQL cluster: " << (backend).cluster.error().toStdString(); \
    }                                                                                            \
    ASSERT_TRUE((backend).fixture->start()) << (backend).fixture->error().toStdString();         \
  } while (false)

}  // namespace qm::backendtest
