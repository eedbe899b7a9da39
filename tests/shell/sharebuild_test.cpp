// "Share Build", the back-end client and the version check against a scripted server on
// loopback: what is sent, and what each kind of answer (or none) leaves on the page.

#include "exchange/app/sharebuild.h"

#include <QtTest>
#include <algorithm>
#include <memory>
#include <optional>

#include "exchange/app/backendclient.h"
#include "exchange/app/versioncheck.h"
#include "exchange/backendapi.h"
#include "exchange/buildrecord.h"
#include "shell/homepage.h"
#include "shell/preferences.h"
#include "shell/themeswitcher.h"
#include "support/apptestsupport.h"
#include "support/recordingurlopener.h"
#include "support/scriptedserver.h"

namespace {

// Where the server answers, the time limit never ends the request, however busy the machine:
// the test waits for the answer. Where it stays silent, the limit is what ends the request,
// and costs the test only this long.
constexpr std::chrono::milliseconds kTimeout(60000);
constexpr std::chrono::milliseconds kSilentTimeout(1500);

class FakeClipboard : public qm::Clipboard {
 public:
  QString text() override { return content; }
  void setText(const QString& text) override { content = text; }
  QString content;
};

}  // namespace

class ShareBuildTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    preferences_ = std::make_unique<qm::MemoryPreferences>();
    themes_ = std::make_unique<qm::ThemeSwitcher>(*preferences_);
    home_ = std::make_unique<qm::HomePage>(*themes_);
    snackBars_ = std::make_unique<qm::SnackBarQueue>(qm::SnackBarQueue::kDuration);
    server_ = std::make_unique<apptest::ScriptedServer>();
    opened_.clear();
    clipboard_.content.clear();
    log_.start();
  }

  void cleanup() {
    log_.stop();
    share_.reset();
    backend_.reset();
    server_.reset();
    home_.reset();
    for (const QString& line : log_.messages)
      QVERIFY2(!line.contains(kToken), "the token reached the console");
  }

  // What goes out: one POST to /api/dbuilds/ with the two headers and the build of the
  // moment of the press.
  void theRequestCarriesTheBuild() {
    home_->onhutaotile();
    home_->setState([](qm::MyHomePageState& s) { s.level = 70; });
    home_->flush();
    server_->answer(200, R"({"data":{"id":42}})");
    connectTo(server_->address());
    QSignalSpy dialogs(share_.get(), &qm::ShareBuild::showSimpleDialogs);

    share_->onsharebuild();
    QCOMPARE(snackBars_->current(), "Loading.....");
    QCOMPARE(snackBars_->color(), qm::SnackBarQueue::kBlue);
    QVERIFY(dialogs.wait());

    QCOMPARE(server_->requests().size(), 1);
    const apptest::ReceivedRequest& request = server_->requests().first();
    QCOMPARE(request.method, "POST");
    QCOMPARE(request.target, "/api/dbuilds/");
    QCOMPARE(request.headers.value("content-type"), "application/json; charset=UTF-8");
    QCOMPARE(request.headers.value("authorization"), "Bearer " + kToken.toUtf8());
    QCOMPARE(request.body,
             QByteArray::fromStdString(qm::backend::shareBody("hutao", qm::exportdata(home_->state()))));
    QCOMPARE(dialogs.first().first().toString(), "42");
    QCOMPARE(snackBars_->current(), QString());
  }

  // Every answer but a usable 200 shows the red bar; none changes the build, and the
  // loading bar always goes.
  void answers_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("id");
    QTest::newRow("id 42") << "answer" << 200 << QByteArray(R"({"data":{"id":42}})") << ""
                           << "42";
    QTest::newRow("text id") << "answer" << 200 << QByteArray(R"({"data":{"id":"x7"}})") << ""
                             << "x7";
    QTest::newRow("created") << "answer" << 201 << QByteArray(R"({"data":{"id":42}})") << "Failed to post 201"
                             << "";
    QTest::newRow("server error") << "answer" << 500 << QByteArray("oops") << "Failed to post 500"
                                  << "";
    QTest::newRow("200 not JSON") << "answer" << 200 << QByteArray("<html>") << "Failed to post 200"
                                  << "";
    QTest::newRow("200 id null") << "answer" << 200 << QByteArray(R"({"data":{"id":null}})")
                                 << "Failed to post 200"
                                 << "";
    QTest::newRow("silent server") << "silent" << 0 << QByteArray() << qm::ShareBuild::kNoAnswer << "";
    QTest::newRow("connection refused") << "refused" << 0 << QByteArray() << qm::ShareBuild::kNoAnswer << "";
  }

  void answers() {
    QFETCH(QString, kind);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);
    QFETCH(QString, id);
    if (kind == "answer") server_->answer(status, body);
    if (kind == "silent") server_->staySilent();
    connectTo(kind == "refused" ? apptest::refusingAddress() : server_->address(), kDefaultPageAddress,
              kind == "silent" ? kSilentTimeout : kTimeout);
    const std::string before = qm::exportdata(home_->state());
    QSignalSpy dialogs(share_.get(), &qm::ShareBuild::showSimpleDialogs);
    QSignalSpy shows(snackBars_.get(), &qm::SnackBarQueue::currentChanged);

    share_->onsharebuild();
    QTRY_VERIFY(snackBars_->current() != "Loading.....");

    QCOMPARE(snackBars_->current(), shown);
    // The status is the detail after a lead that is translated.
    if (shown.startsWith("Failed to post ")) QCOMPARE(snackBars_->lead(), "Failed to post ");
    QCOMPARE(snackBars_->waiting(), 0);
    if (!shown.isEmpty()) QCOMPARE(snackBars_->color(), qm::SnackBarQueue::kRed);
    QCOMPARE(dialogs.size(), id.isEmpty() ? 0 : 1);
    if (!id.isEmpty()) QCOMPARE(dialogs.first().first().toString(), id);
    home_->flush();
    QCOMPARE(qm::exportdata(home_->state()), before);
  }

  // A redirect is a refusal: the token never travels on, the second server hears nothing.
  void aRedirectIsARefusal() {
    apptest::ScriptedServer elsewhere;
    server_->answer(307, "", "", {"Location: " + elsewhere.address().toUtf8() + "/api/dbuilds/"});
    connectTo(server_->address());

    share_->onsharebuild();
    // The refusal is the request's end: a redirect it followed would have come first.
    QTRY_COMPARE(snackBars_->current(), "Failed to post 307");
    QCOMPARE(elsewhere.requests().size(), 0);
  }

  // The token goes to https, or to plain http on this machine only.
  void whereTheTokenMayGo_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("https") << "https://api.example.org" << true;
    QTest::newRow("loopback v4") << "http://127.0.0.1:8080" << true;
    QTest::newRow("loopback v6") << "http://[::1]:8080" << true;
    QTest::newRow("localhost") << "http://localhost:8080" << true;
    QTest::newRow("plain http") << "http://api.example.org" << false;
    QTest::newRow("loopback-looking name") << "http://127.0.0.1.example.org" << false;
    QTest::newRow("credentials") << "https://user:pass@api.example.org" << false;
    QTest::newRow("other scheme") << "ftp://api.example.org" << false;
    QTest::newRow("empty") << "" << false;
  }

  void whereTheTokenMayGo() {
    QFETCH(QString, address);
    QFETCH(bool, allowed);
    QCOMPARE(qm::BackendClient(address, kToken).baseAddressAllowed(), allowed);
  }

  // Without a back-end address that may carry the token nothing is sent: the red bar and
  // the console name the setting and what is wrong with it.
  void aBackEndAddressThatMayNotBeUsedIsNamed_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("lead");
    QTest::newRow("unset") << "" << kUnset;
    QTest::newRow("blank") << "  " << kUnset;
    QTest::newRow("plain http elsewhere") << "http://api.example.org" << kRefused;
    QTest::newRow("private network") << "http://10.1.2.3:8080" << kRefused;
  }

  void aBackEndAddressThatMayNotBeUsedIsNamed() {
    QFETCH(QString, address);
    QFETCH(QString, lead);
    connectTo(address);
    share_->onsharebuild();
    QCOMPARE(snackBars_->current(), lead + "backend/baseAddress");
    QCOMPARE(snackBars_->lead(), lead);
    QCOMPARE(snackBars_->color(), qm::SnackBarQueue::kRed);
    QCOMPARE(snackBars_->waiting(), 0);
    QVERIFY(log_.messages.contains("Share Build: " + lead + "backend/baseAddress"));
  }

  // The link's page address is checked before anything is sent: while it breaks the
  // address rule, nothing is stored, no loading bar shows, and the dialog opens at once to
  // name the setting in place of the link. A back-end address that breaks the rule too is
  // named in its notice.
  void aPageAddressThatBreaksTheRuleSendsNothing_data() {
    QTest::addColumn<QString>("pageAddress");
    QTest::addColumn<bool>("backendUsable");
    QTest::addColumn<QString>("lead");
    QTest::newRow("plain http elsewhere") << "http://builds.example.org" << true << kRefused;
    QTest::newRow("unset") << "" << true << kUnset;
    QTest::newRow("and the back end's too") << "http://builds.example.org" << false << kRefused;
  }

  void aPageAddressThatBreaksTheRuleSendsNothing() {
    QFETCH(QString, pageAddress);
    QFETCH(bool, backendUsable);
    QFETCH(QString, lead);
    server_->answer(200, R"({"data":{"id":42}})");
    connectTo(backendUsable ? server_->address() : "http://api.example.org", pageAddress);
    QSignalSpy dialogs(share_.get(), &qm::ShareBuild::showSimpleDialogs);

    share_->onsharebuild();
    QCOMPARE(dialogs.size(), 1);
    const QString id = dialogs.first().first().toString();
    QCOMPARE(share_->linkProblem(id), lead + "sharedBuild/pageAddress");
    QVERIFY(log_.messages.contains("Share Build: " + lead + "sharedBuild/pageAddress"));
    QCOMPARE(snackBars_->current(), backendUsable ? QString() : kRefused + "backend/baseAddress");
    QCOMPARE(snackBars_->waiting(), 0);
    if (!backendUsable) return;
    // A share sent before this request would have reached the server first.
    std::optional<qm::BackendAnswer> later;
    backend_->get(qm::backend::kVersionPath, this, [&](const qm::BackendAnswer& a) { later = a; });
    QTRY_VERIFY(later);
    QCOMPARE(server_->count("POST /api/dbuilds/"), 0);
  }

  // The answer takes away its own loading bar, even while another notice is showing, and
  // leaves that notice alone.
  void anAnswerRemovesOnlyItsOwnLoadingBar() {
    server_->answer(500, "{}");
    connectTo(server_->address());
    snackBars_->show("Error: an import failed");

    const int rebuilds = home_->rebuildCount();
    share_->onsharebuild();
    QCOMPARE(snackBars_->waiting(), 1);
    QTRY_COMPARE(home_->rebuildCount(), rebuilds + 1);  // the refusal's state change
    QCOMPARE(snackBars_->current(), "Error: an import failed");
    QCOMPARE(snackBars_->waiting(), 1);
    snackBars_->dismiss();
    QCOMPARE(snackBars_->current(), "Failed to post 500");
  }

  // An answer that names no character set is UTF-8; a named one is honoured.
  void answerText_data() {
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("no charset") << QByteArray("application/json") << QString("胡桃 ビルド").toUtf8()
                                << "胡桃 ビルド";
    QTest::newRow("no content type") << QByteArray() << QString("胡桃").toUtf8() << "胡桃";
    QTest::newRow("latin-1 named") << QByteArray("text/plain; charset=ISO-8859-1") << QByteArray("caf\xE9")
                                   << "café";
    QTest::newRow("unknown charset") << QByteArray("text/plain; charset=x-nothing")
                                     << QString("胡桃").toUtf8() << "胡桃";
  }

  void answerText() {
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    server_->answer(200, bytes, contentType);
    qm::BackendClient client(server_->address(), kToken, kTimeout);
    std::optional<qm::BackendAnswer> got;
    client.get(qm::backend::kVideoListPath, this, [&](const qm::BackendAnswer& a) { got = a; });
    QTRY_VERIFY(got);
    QCOMPARE(got->status, 200);
    QCOMPARE(got->body, text);
    const apptest::ReceivedRequest& request = server_->requests().first();
    QCOMPARE(request.method, "GET");
    QCOMPARE(request.target, "/api/d-videos?populate=*&sort[0]=updatedAt%3Adesc");
    QVERIFY(!request.headers.contains("authorization"));
  }

  // The version note follows a usable answer; anything else keeps what the page had.
  void versionCheck_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("isNew");
    QTest::newRow("other") << "answer" << 200 << QByteArray(R"({"data":{"attributes":{"version":"1.1"}}})")
                           << "1.1" << true;
    QTest::newRow("own") << "answer" << 200 << QByteArray(R"({"data":{"attributes":{"version":"1.2"}}})")
                         << "1.2" << false;
    QTest::newRow("404 JSON") << "answer" << 404 << QByteArray(R"({"data":{"attributes":{"version":"2.0"}}})")
                              << "0.9" << true;
    QTest::newRow("500 text") << "answer" << 500 << QByteArray("Internal Server Error") << "0.9" << true;
    QTest::newRow("null") << "answer" << 200 << QByteArray(R"({"data":{"attributes":{"version":null}}})")
                          << "0.9" << true;
    QTest::newRow("silent") << "silent" << 0 << QByteArray() << "0.9" << true;
    QTest::newRow("refused") << "refused" << 0 << QByteArray() << "0.9" << true;
  }

  void versionCheck() {
    QFETCH(QString, kind);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, version);
    QFETCH(bool, isNew);
    // An earlier check left "0.9": a failure must keep it.
    home_->setServerVersion("0.9");
    home_->flush();
    if (kind == "answer") server_->answer(status, body);
    if (kind == "silent") server_->staySilent();
    qm::BackendClient client(kind == "refused" ? apptest::refusingAddress() : server_->address(), kToken,
                             kind == "silent" ? kSilentTimeout : kTimeout);
    QSignalSpy rebuilt(home_.get(), &qm::HomePage::rebuilt);

    qm::fetchserverversion(client, *home_);
    // Every end of the check, with a version or without, says so in one console line.
    QTRY_VERIFY(std::any_of(log_.messages.cbegin(), log_.messages.cend(), [](const QString& line) {
      return line.startsWith("Version check:") || line == "1.1" || line == "1.2";
    }));
    home_->flush();

    QCOMPARE(QString::fromStdString(home_->state().serverversion), version);
    QCOMPARE(home_->state().newversionavailable, isNew);
    QCOMPARE(home_->fields()->value("serverversion").toString(), version);
    QCOMPARE(rebuilt.size(), version == "0.9" ? 0 : 1);
  }

  // The link: the lookup of the page address and path, then the id kept inside its query.
  void copyAndOpenTheLink() {
    connectTo(server_->address());
    QCOMPARE(share_->shareLink("42"), "https://builds.example.org/build.html?id=42");
    QCOMPARE(share_->shareLink("a b&c"), "https://builds.example.org/build.html?id=a%20b%26c");

    share_->oncopylink("42");
    share_->oncopylink("42");
    QCOMPARE(clipboard_.content, "https://builds.example.org/build.html?id=42");
    QCOMPARE(snackBars_->current(), qm::ShareBuild::kCopied);
    QCOMPARE(snackBars_->dismissible(), false);
    QCOMPARE(snackBars_->waiting(), 1);

    share_->onopenlink("42");
    QCOMPARE(opened_, QList<QUrl>({QUrl("https://builds.example.org/build.html?id=42")}));
  }

  // A link from a page address that breaks the address rule is neither copied nor opened,
  // and the dialog names the setting in its place.
  void theLinkFollowsTheAddressRule_data() {
    QTest::addColumn<QString>("pageAddress");
    QTest::addColumn<QString>("lead");  // empty: the link may be used
    QTest::newRow("https") << "https://builds.example.org"
                           << "";
    QTest::newRow("loopback v4") << "http://127.0.0.1:8080"
                                 << "";
    QTest::newRow("loopback v4, not .1") << "http://127.8.9.10:8080"
                                         << "";
    QTest::newRow("loopback v6") << "http://[::1]:8080"
                                 << "";
    QTest::newRow("localhost") << "http://localhost:8080"
                               << "";
    QTest::newRow("private network") << "http://10.1.2.3:8080" << kRefused;
    QTest::newRow("plain http elsewhere") << "http://builds.example.org" << kRefused;
    QTest::newRow("loopback-looking name") << "http://127.0.0.1.example.org" << kRefused;
    QTest::newRow("file") << "file:///tmp" << kRefused;
    QTest::newRow("unset") << "" << kUnset;
  }

  void theLinkFollowsTheAddressRule() {
    QFETCH(QString, pageAddress);
    QFETCH(QString, lead);
    connectTo(server_->address(), pageAddress);
    const QString link = pageAddress + "/build.html?id=42";
    const bool usable = lead.isEmpty();
    QCOMPARE(share_->shareLink("42"), link);
    QCOMPARE(share_->linkProblem("42"), usable ? QString() : lead + "sharedBuild/pageAddress");

    share_->oncopylink("42");
    share_->onopenlink("42");
    QCOMPARE(clipboard_.content, usable ? link : QString());
    QCOMPARE(snackBars_->current(), usable ? qm::ShareBuild::kCopied : QString());
    QCOMPARE(opened_, usable ? QList<QUrl>{QUrl(link)} : QList<QUrl>());
    if (!usable) QVERIFY(log_.messages.contains("Could not launch " + link));
  }

  // Each notice in its own colour; a short one without "×" goes by itself; remove() takes
  // the named notice whether it is showing or waiting.
  void snackBarNotices() {
    qm::SnackBarQueue queue(std::chrono::hours(1), std::chrono::milliseconds(20));
    const auto loading = queue.show("Loading.....", qm::SnackBarQueue::kBlue);
    const auto error = queue.show("Error: x");
    const auto copied = queue.showShort("Copied to your clipboard !");
    QCOMPARE(queue.color(), qm::SnackBarQueue::kBlue);
    QVERIFY(queue.dismissible());

    queue.remove(error);  // waiting
    QCOMPARE(queue.current(), "Loading.....");
    QCOMPARE(queue.waiting(), 1);
    queue.remove(loading);  // showing
    QCOMPARE(queue.current(), "Copied to your clipboard !");
    QCOMPARE(queue.color(), qm::SnackBarQueue::kPlain);
    QVERIFY(!queue.dismissible());
    queue.remove(loading);  // gone already: nothing
    QCOMPARE(queue.current(), "Copied to your clipboard !");
    QTRY_COMPARE(queue.current(), QString());
    queue.remove(copied);
    QCOMPARE(queue.waiting(), 0);
  }

 private:
  inline static const QString kToken = QStringLiteral("0123456789abcdef0123456789abcdef");
  inline static const QString kUnset = QStringLiteral("No address is set in the settings: ");
  inline static const QString kRefused =
      QStringLiteral("The address must be https, or http to this computer: ");

  inline static const QString kDefaultPageAddress = QStringLiteral("https://builds.example.org");
  void connectTo(const QString& address, const QString& pageAddress = kDefaultPageAddress,
                 std::chrono::milliseconds timeout = kTimeout) {
    backend_ = std::make_unique<qm::BackendClient>(address, kToken, timeout);
    share_ = std::make_unique<qm::ShareBuild>(
        *home_, *snackBars_, *backend_, clipboard_, [this] { return &opener_; }, pageAddress);
  }

  std::unique_ptr<qm::MemoryPreferences> preferences_;
  std::unique_ptr<qm::ThemeSwitcher> themes_;
  std::unique_ptr<qm::HomePage> home_;
  std::unique_ptr<qm::SnackBarQueue> snackBars_;
  std::unique_ptr<apptest::ScriptedServer> server_;
  std::unique_ptr<qm::BackendClient> backend_;
  std::unique_ptr<qm::ShareBuild> share_;
  FakeClipboard clipboard_;
  QList<QUrl> opened_;
  RecordingUrlOpener opener_{opened_};
  apptest::LogCapture log_;
};

QTEST_MAIN(ShareBuildTest)
#include "sharebuild_test.moc"
