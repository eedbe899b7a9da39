#include "backend/server.h"

#include "backend/answers.h"
#include "backend/buildpage.h"
#include "backend/httpserver.h"
#include "backend/log.h"
#include "backend/sharecheck.h"

namespace qm::backend {

namespace {

std::string_view view(boost::beast::string_view text) {
  return {text.data(), text.size()};
}

// A failed database call says whether a share was stored only where that is known; the
// connection closes after it.
Answer failureAnswer(const Request& req, std::exception_ptr failure) {
  const bool share = req.head.method() == http::verb::post;
  std::string what = "unknown failure";
  int status = 500;
  std::string_view message = "the server failed";
  try {
    std::rethrow_exception(failure);
  } catch (const StorageError& e) {
    what = e.what();
    switch (e.kind()) {
      case StorageError::Kind::Refused:
        if (share) message = "the server failed; nothing was stored";
        break;
      case StorageError::Kind::Unavailable:
        status = 503;
        message =
            share ? "the database is not available; nothing was stored" : "the database is not available";
        break;
      case StorageError::Kind::Unknown:
        status = 503;
        message = share ? "the database did not confirm the share; the build may have been stored"
                        : "the database is not available";
        break;
    }
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  logEvent("error: " + what);
  Answer answer = errorAnswerOf(status, message);
  answer.endsConnection = true;
  return answer;
}

Answer pageAnswer(int status, std::string page) {
  Answer answer;
  answer.status = status;
  answer.contentType = kHtmlType;
  answer.body = std::move(page);
  // The page is markup and one inline style sheet: nothing else may load or run.
  answer.fields.emplace_back("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
  return answer;
}

}  // namespace

Server::Server(ServerSettings settings, Storage& storage)
    : settings_(std::move(settings)), storage_(storage) {
  http_ = std::make_unique<HttpServer>(routes(), intakeCheck());
}

Server::~Server() = default;

Routes Server::routes() {
  Routes routes;
  routes.add("GET", "/api/version", false,
             [this](const Request&) { return jsonAnswer(200, versionAnswer(settings_.version)); });

  // The one order the app asks for, newest update first, whatever the query says.
  routes.add("GET", "/api/d-videos", true, [this](const Request& req) {
    return jsonAnswer(200, videosAnswer(storage_.videos(req.deadline)));
  });

  // The token was checked before the body was read.
  routes.add("POST", "/api/dbuilds/", true, [this](const Request& req) {
    ShareCheck check = checkShare(req.body);
    if (!check.request) return errorAnswerOf(400, check.error);
    return jsonAnswer(200, shareAnswer(storage_.addBuild(check.request->character, check.request->buildinfo,
                                                         req.deadline)));
  });

  // A page read once is kept: a stored build never changes. A missing one is not, as the
  // build may be stored a moment later.
  routes.add(
      "GET", "/build.html", true,
      [this](const Request& req) {
        const auto id = buildIdFromQuery(req.query);
        if (std::optional<std::string> page = id ? pages_.find(*id) : std::nullopt)
          return pageAnswer(200, std::move(*page));
        const auto build = id ? storage_.build(*id, req.deadline) : std::nullopt;
        if (!build) return pageAnswer(404, buildNotFoundPage());
        Answer answer = pageAnswer(200, buildPage(*build));
        pages_.insert(*id, answer.body);
        return answer;
      },
      [this](const Request& req) -> std::optional<Answer> {
        const auto id = buildIdFromQuery(req.query);
        if (std::optional<std::string> page = id ? pages_.find(*id) : std::nullopt)
          return pageAnswer(200, std::move(*page));
        return std::nullopt;
      });

  routes.onFailure(failureAnswer);
  return routes;
}

HttpServer::IntakeCheck Server::intakeCheck() {
  // Before the body is read: a share without the token is refused unread.
  return [this](const http::request_header<>& req, std::string_view path) -> std::optional<Refusal> {
    if (req.method() != http::verb::post || path != "/api/dbuilds/" ||
        bearerMatches(view(req[http::field::authorization]), settings_.token))
      return std::nullopt;
    return Refusal{
        401,
        settings_.token.empty() ? "this server takes no shared builds" : "a valid access token is needed",
        "Bearer"};
  };
}

int Server::bind(std::string& error) {
  int port = settings_.port;
  return http_->bindExclusive(settings_.host, port, error) ? port : -1;
}

bool Server::run() {
  return http_->serve();
}

void Server::stop() {
  http_->stopServing();
}

bool Server::databaseWorkersEnded() const {
  return http_->databaseWorkersEnded();
}

}  // namespace qm::backend
