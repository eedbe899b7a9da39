#include "backend/server.h"

#include "backend/answers.h"
#include "backend/buildpage.h"
#include "backend/httpserver.h"
#include "backend/sharecheck.h"

namespace qm::backend {

namespace {

void json(httplib::Response& res, int status, const std::string& body) {
  res.status = status;
  res.set_content(body, kJsonType);
}

void refuse(httplib::Response& res, int status, std::string_view message) {
  json(res, status, errorAnswer(message));
}

}  // namespace

Server::Server(ServerSettings settings, Storage& storage)
    : settings_(std::move(settings)), storage_(storage), http_(std::make_unique<HttpServer>()) {
  route();
}

Server::~Server() = default;

void Server::route() {
  HttpServer& http = *http_;
  // Every answer is read as the type it names, never sniffed.
  http.set_default_headers({{"X-Content-Type-Options", "nosniff"}});
  // Before the body is read: a share without the token is refused unread.
  http.setIntakeCheck([this](const httplib::Request& req) -> std::optional<Refusal> {
    if (req.method != "POST" || req.path != "/api/dbuilds/" ||
        bearerMatches(req.get_header_value("Authorization"), settings_.token))
      return std::nullopt;
    return Refusal{401,
                   settings_.token.empty() ? "this server takes no shared builds" : "a valid access token is needed",
                   "Bearer"};
  });

  // Pages and shares wait for the database; everything else is answered without it.
  http.setNeedsDatabase([](const httplib::Request& req) {
    return ((req.method == "GET" || req.method == "HEAD") &&
            (req.path == "/api/d-videos" || req.path == "/build.html")) ||
           (req.method == "POST" && req.path == "/api/dbuilds/");
  });

  http.Get("/api/version", [this](const httplib::Request&, httplib::Response& res) {
    json(res, 200, versionAnswer(settings_.version));
  });

  http.Get("/api/d-videos", [this](const httplib::Request&, httplib::Response& res) {
    // The one order the app asks for, newest update first, whatever the query says.
    json(res, 200, videosAnswer(storage_.videos()));
  });

  // The token was checked before the body was read.
  http.Post("/api/dbuilds/", [this](const httplib::Request& req, httplib::Response& res) {
    ShareCheck check = checkShare(req.body);
    if (!check.request) return refuse(res, 400, check.error);
    json(res, 200, shareAnswer(storage_.addBuild(check.request->character, check.request->buildinfo)));
  });

  http.Get(R"(/build\.html)", [this](const httplib::Request& req, httplib::Response& res) {
    const std::size_t query = req.target.find('?');
    const auto id = query == std::string::npos ? std::nullopt : buildIdFromQuery(std::string_view(req.target).substr(query + 1));
    const auto build = id ? storage_.build(*id) : std::nullopt;
    res.status = build ? 200 : 404;
    // The page is markup and one inline style sheet: nothing else may load or run.
    res.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
    res.set_content(build ? buildPage(*build) : buildNotFoundPage(), kHtmlType);
  });

  // The known addresses with a method they do not take.
  const auto wrongMethod = [](const char* allowed) {
    return [allowed](const httplib::Request&, httplib::Response& res) {
      res.set_header("Allow", allowed);
      refuse(res, 405, std::string("this address takes ") + allowed);
    };
  };
  for (const char* path : {"/api/version", "/api/d-videos", R"(/build\.html)"}) {
    http.Post(path, wrongMethod("GET"));
    http.Put(path, wrongMethod("GET"));
    http.Patch(path, wrongMethod("GET"));
    http.Delete(path, wrongMethod("GET"));
    http.Options(path, wrongMethod("GET"));
  }
  http.Get("/api/dbuilds/", wrongMethod("POST"));
  http.Put("/api/dbuilds/", wrongMethod("POST"));
  http.Patch("/api/dbuilds/", wrongMethod("POST"));
  http.Delete("/api/dbuilds/", wrongMethod("POST"));
  http.Options("/api/dbuilds/", wrongMethod("POST"));

  // A failed call says whether a share was stored only where that is known.
  http.set_exception_handler(
      [](const httplib::Request& req, httplib::Response& res, std::exception_ptr failure) {
        const bool share = req.method == "POST";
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
              message = share ? "the database is not available; nothing was stored"
                              : "the database is not available";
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
        refuse(res, status, message);
      });

  // Statuses the library answers itself (unknown address, oversized or unreadable request)
  // get a short JSON error too.
  http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    switch (res.status) {
      case 404:
        return refuse(res, 404, "no such address");
      case 413:
        return refuse(res, 413, "the body is larger than 64 KiB");
      default:
        return refuse(res, res.status, "the request cannot be read");
    }
  });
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

bool Server::endedCleanly() const {
  return http_->allConnectionsEnded();
}

bool Server::running() const {
  return http_->serving();
}

}  // namespace qm::backend
