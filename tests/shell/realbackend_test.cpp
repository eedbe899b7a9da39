// "Share Build" and the version check against the project's own back end, run on a free
// loopback port with a database of its own.

#include <QtTest>
#include <memory>
#include <string>

#include "backend/storage.h"
#include "exchange/app/backendclient.h"
#include "exchange/app/sharebuild.h"
#include "exchange/app/versioncheck.h"
#include "exchange/buildrecord.h"
#include "shell/homepage.h"
#include "shell/preferences.h"
#include "shell/themeswitcher.h"
#include "support/backendfixture.h"

namespace {

class NoClipboard : public qm::Clipboard {
 public:
  QString text() override { return {}; }
  void setText(const QString&) override {}
};

}  // namespace

class RealBackendTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    preferences_ = std::make_unique<qm::MemoryPreferences>();
    themes_ = std::make_unique<qm::ThemeSwitcher>(*preferences_);
    home_ = std::make_unique<qm::HomePage>(*themes_);
  }

  // The server stores exactly the build of the press, and the link names its id.
  void aSharedBuildIsStoredAsExported() {
    qm::testing::BackendFixture server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    home_->onyaetile();
    home_->setState([](qm::MyHomePageState& s) {
      s.level = 70;
      s.stat2CRpercent = 3.9;
      s.stat2CRpercentOn = true;
    });
    home_->flush();
    qm::SnackBarQueue snackBars(qm::SnackBarQueue::kDuration);
    qm::BackendClient client(server.baseAddress(), QString::fromLatin1(server.token()));
    NoClipboard clipboard;
    qm::ShareBuild share(
        *home_, snackBars, client, clipboard, [] { return nullptr; }, server.baseAddress());
    QSignalSpy dialogs(&share, &qm::ShareBuild::showSimpleDialogs);

    share.onsharebuild();
    QVERIFY2(dialogs.wait(10000), qPrintable(snackBars.current()));
    const QString id = dialogs.first().first().toString();
    QCOMPARE(share.shareLink(id), server.baseAddress() + "/build.html?id=" + id);
    QCOMPARE(snackBars.current(), QString());

    std::string error;
    qm::backend::StorageConfig config;
    config.sqlitePath = server.databasePath().toStdString();
    const auto storage = qm::backend::Storage::open(config, error);
    QVERIFY2(storage, error.c_str());
    const auto stored = storage->build(id.toLongLong());
    QVERIFY(stored);
    QCOMPARE(stored->character, std::string("yae"));
    QCOMPARE(stored->buildinfo, qm::exportdata(home_->state()));
  }

  // The drawer's note follows the version the server reports.
  void theVersionFollowsTheServer_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("isNew");
    QTest::newRow("newer") << "1.4" << true;
    QTest::newRow("the same") << "" << false;  // the server's default, 1.2
  }

  void theVersionFollowsTheServer() {
    QFETCH(QString, version);
    QFETCH(bool, isNew);
    qm::testing::BackendFixture server({.databaseUrl = {}, .withToken = true, .version = version});
    QVERIFY2(server.start(), qPrintable(server.error()));
    qm::BackendClient client(server.baseAddress(), {});
    QSignalSpy rebuilt(home_.get(), &qm::HomePage::rebuilt);

    qm::fetchserverversion(client, *home_);
    QVERIFY(rebuilt.wait(10000));
    QCOMPARE(home_->fields()->value("serverversion").toString(), version.isEmpty() ? "1.2" : version);
    QCOMPARE(home_->fields()->value("newversionavailable").toBool(), isNew);
  }

 private:
  std::unique_ptr<qm::MemoryPreferences> preferences_;
  std::unique_ptr<qm::ThemeSwitcher> themes_;
  std::unique_ptr<qm::HomePage> home_;
};

QTEST_MAIN(RealBackendTest)
#include "realbackend_test.moc"
