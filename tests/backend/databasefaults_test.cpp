// The server when its PostgreSQL hangs, restarts or crashes under a share: every request is
// answered within the time limit, a closed connection is opened again, and no answer says
// "nothing was stored" for a build that was.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "backendtestsupport.h"
#include "testcluster.h"

namespace qm::backendtest {
namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// What one request got: its status (0: no answer) and the error message of a refusal.
struct Answer {
  int status = 0;
  std::string error;
  std::string body;
  double seconds = 0;
};

Answer send(const ClusterBackend& backend, const std::string& method, const std::string& path,
            const std::string& body = {}, int timeoutSeconds = 30) {
  httplib::Client client = backend.client(timeoutSeconds);
  const auto start = Clock::now();
  const auto res =
      method == "POST" ? client.Post(path, backend.bearer(), body, "application/json") : client.Get(path);
  Answer answer;
  answer.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!res) return answer;
  answer.status = res->status;
  answer.body = res->body;
  const Json json = Json::parse(res->body, nullptr, false);
  if (json.is_object() && json.contains("error")) answer.error = json["error"];
  return answer;
}

TEST(DatabaseFaults, AShareWhoseCommitOutcomeIsUnknownIsNotCalledUnstored) {
  ClusterBackend backend;
  START_ON_CLUSTER(backend);
  ASSERT_EQ(send(backend, "POST", "/api/dbuilds/", shareBody(defaultBuild())).status, 200);
  // Commits now wait, after reaching the disk, for a standby that never answers; the
  // cluster crashes while the share waits there, so the build is stored unanswered.
  ASSERT_TRUE(backend.cluster.sql("ALTER SYSTEM SET synchronous_standby_names = 'nobody'"));
  ASSERT_TRUE(backend.cluster.sql("SELECT pg_reload_conf()"));
  const std::string build = buildWith("kazuhaem", "424242");
  auto share = std::async(std::launch::async,
                          [&] { return send(backend, "POST", "/api/dbuilds/", shareBody(build)); });
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_TRUE(backend.cluster.crash()) << backend.cluster.error().toStdString();
  const Answer answer = share.get();
  ASSERT_TRUE(backend.cluster.start()) << backend.cluster.error().toStdString();
  ASSERT_TRUE(backend.cluster.sql("ALTER SYSTEM RESET synchronous_standby_names"));
  ASSERT_TRUE(backend.cluster.sql("SELECT pg_reload_conf()"));

  int stored = 0;
  for (const auto& b : backend.storage()->allBuilds()) stored += b.buildinfo == build;
  EXPECT_EQ(stored, 1) << "the commit reached the disk before the crash, and was not run twice";
  EXPECT_EQ(answer.status, 503) << answer.body;
  EXPECT_EQ(answer.error, "the database did not confirm the share; the build may have been stored");
}

}  // namespace
}  // namespace qm::backendtest
