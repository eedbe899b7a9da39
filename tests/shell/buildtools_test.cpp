// The tools column's build actions against a fake clipboard and a fake file chooser, on
// the real home page object, build record and files.

#include "exchange/app/buildtools.h"

#include <unistd.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <map>
#include <utility>

#include "exchange/buildrecord.h"
#include "shell/homepage.h"
#include "shell/preferences.h"
#include "shell/themeswitcher.h"
#include "support/apptestsupport.h"

namespace {

class FakeClipboard : public qm::Clipboard {
 public:
  QString text() override { return content; }
  void setText(const QString& text) override { content = text; }
  QString content;
};

// Keeps each request's answer for the test to give, as a dialog would later.
class FakeFileChooser : public qm::FileChooser {
 public:
  void chooseFileToOpen(Answer answer) override { pending = std::move(answer); }
  void chooseFileToSave(const QString& suggestedName, Answer answer) override {
    suggested = suggestedName;
    pending = std::move(answer);
  }
  void answer(const QString& path) {
    QVERIFY2(pending, "no file was asked for");
    std::exchange(pending, nullptr)(path);
  }

  Answer pending;
  QString suggested;
};

}  // namespace

class BuildToolsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    preferences_ = std::make_unique<qm::MemoryPreferences>();
    themes_ = std::make_unique<qm::ThemeSwitcher>(*preferences_);
    home_ = std::make_unique<qm::HomePage>(*themes_);
    snackBars_ = std::make_unique<qm::SnackBarQueue>(qm::SnackBarQueue::kDuration);
    clipboard_ = FakeClipboard();
    files_ = FakeFileChooser();
    tools_ = std::make_unique<qm::BuildTools>(*home_, *themes_, *snackBars_, clipboard_, files_, kSecret);
    log_.start();
  }

  void cleanup() {
    log_.stop();
    tools_.reset();
    home_.reset();
  }

  // Exported on one character, imported on another: the build and its character come
  // back with the character's theme; the bar scales stay where the user put them.
  void importOfAnExportedFileAppliesIt() {
    home_->onhutaotile();
    home_->setState([](qm::MyHomePageState& s) {
      s.level = 70;
      s.eskilllv = 10;
      s.stat2CRpercent = 3.9;
      s.stat2CRpercentOn = true;
    });
    home_->flush();
    const std::string exported = qm::exportdata(home_->state());
    tools_->onexportdata();
    QCOMPARE(files_.suggested, "hutao.txt");
    files_.answer(path("hutao.txt"));

    home_->onganyutile();
    home_->setState([](qm::MyHomePageState& s) { s.level = 90; });
    home_->onstatscaleslider(4);
    home_->ondmgscaleslider(3);
    home_->flush();
    QCOMPARE(home_->state().currentcharacter, std::string("ganyu"));

    tools_->onimportdata();
    files_.answer(path("hutao.txt"));
    home_->flush();
    QCOMPARE(themes_->currentId(), 4);
    QCOMPARE(home_->state().currentcharacter, std::string("hutao"));
    QCOMPARE(home_->state().level, qm::Int(70));
    QCOMPARE(qm::exportdata(home_->state()), exported);
    QCOMPARE(home_->state().statscale, qm::Int(4));
    QCOMPARE(home_->state().dmgscale, qm::Int(3));
    QCOMPARE(home_->fields()->value("currentcharacter").toString(), "hutao");
    QCOMPARE(snackBars_->current(), QString());
    // The file came from outside: its size is logged, never its content.
    for (const QString& line : log_.messages) QVERIFY2(!line.contains("\"level\""), qPrintable(line));
  }

  void pasteOfNonJsonShowsTheErrorAndChangesNothing() {
    home_->ondmgscaleslider(6);
    home_->flush();
    const std::string before = qm::exportdata(home_->state());
    clipboard_.content = "Dear diary, today I pasted my shopping list by mistake.";

    tools_->onpastebuild();
    home_->flush();

    QVERIFY2(snackBars_->current().startsWith("Error: the build text is not JSON"),
             qPrintable(snackBars_->current()));
    QCOMPARE(qm::exportdata(home_->state()), before);
    QCOMPARE(home_->state().dmgscale, qm::Int(6));
    QCOMPARE(themes_->currentId(), 0);
    for (const QString& line : log_.messages) QVERIFY2(!line.contains("shopping"), qPrintable(line));
  }

  void nothingHappens_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("cancelled open dialog") << "cancel";
    QTest::newRow("empty clipboard") << "empty clipboard";
    QTest::newRow("file that is not UTF-8") << "latin1 file";
  }

  void nothingHappens() {
    QFETCH(QString, action);
    home_->flush();
    const std::string before = qm::exportdata(home_->state());
    const int rebuilds = home_->rebuildCount();

    if (action == "empty clipboard") {
      tools_->onpastebuild();
    } else {
      tools_->onimportdata();
      if (action == "cancel") files_.answer(QString());
      if (action == "latin1 file") {
        // A valid build but for one byte of another encoding in a text member.
        std::string text = qm::exportdata(home_->state());
        text.replace(text.find("\"amos\""), 6, "\"amos\xE9\"");
        files_.answer(write("latin1.txt", QByteArray::fromStdString(text)));
      }
    }
    QCoreApplication::processEvents();
    home_->flush();

    QCOMPARE(snackBars_->current(), QString());
    QCOMPARE(home_->rebuildCount(), rebuilds);
    QCOMPARE(qm::exportdata(home_->state()), before);
  }

  void aChosenFileThatCannotBeReadIsReported_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("notice");
    // What reached the build reader: the text of the file as it was read, or nothing.
    QTest::addColumn<QStringList>("read");
    const QString lead = "Could not read the file build.txt: ";
    QTest::newRow("removed before the read")
        << "removed" << lead + "No such file or directory" << QStringList();
    QTest::newRow("not the user's to read") << "mode 000" << lead + "Permission denied" << QStringList();
    // Unreadable for root too.
    QTest::newRow("a folder of that name")
        << "folder" << lead + "file to open is a directory" << QStringList();
    QTest::newRow("emptied before the read")
        << "emptied"
        << "Error: the build text is empty" << QStringList({"Reading a build text of 0 bytes"});
  }

  // The file chosen is read once, as it is then: when that fails, or it holds nothing, a red
  // notice says so and the page stays as it was.
  void aChosenFileThatCannotBeReadIsReported() {
    QFETCH(QString, fault);
    QFETCH(QString, notice);
    QFETCH(QStringList, read);
    if (fault == "mode 000" && ::geteuid() == 0) QSKIP("root reads a file whatever its mode");
    home_->onhutaotile();
    home_->flush();
    const std::string before = qm::exportdata(home_->state());
    const int theme = themes_->currentId();
    // A build of another character: read, it would change the page.
    qm::MyHomePageState other = home_->state();
    other.currentcharacter = "ganyu";
    const QString chosen = write("build.txt", QByteArray::fromStdString(qm::exportdata(other)));

    tools_->onimportdata();
    if (fault == "removed") QVERIFY(QFile::remove(chosen));
    if (fault == "mode 000") QVERIFY(QFile::setPermissions(chosen, {}));
    if (fault == "folder") QVERIFY(QFile::remove(chosen) && QDir().mkdir(chosen));
    if (fault == "emptied") QVERIFY(QFile::resize(chosen, 0));
    files_.answer(chosen);
    home_->flush();

    QCOMPARE(snackBars_->current(), notice);
    QCOMPARE(snackBars_->color(), qm::SnackBarQueue::kRed);
    QCOMPARE(log_.messages.filter("Reading a build text"), read);
    QCOMPARE(qm::exportdata(home_->state()), before);
    QCOMPARE(themes_->currentId(), theme);
  }

  // The file holds exactly the build text, replacing whatever the file held before.
  void exportWritesExactlyTheBuildText() {
    home_->onyaetile();
    home_->flush();
    const QString target = write("yae.txt", QByteArray(20000, 'x'));

    tools_->onexportdata();
    QCOMPARE(files_.suggested, "yae.txt");
    files_.answer(target);

    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray::fromStdString(qm::exportdata(home_->state())));
    QCOMPARE(snackBars_->current(), QString());
  }

  void cancelledExportWritesNothing() {
    tools_->onexportdata();
    files_.answer(QString());
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList());
    QCOMPARE(snackBars_->current(), QString());
  }

  // A failed export must not look saved; a second failure waits behind the first.
  void failuresShowOneAfterAnother() {
    tools_->onexportdata();
    files_.answer(path("no such folder/ganyu.txt"));
    clipboard_.content = "{";
    tools_->onpastebuild();

    QVERIFY2(snackBars_->current().startsWith("Error: could not save ganyu.txt: "),
             qPrintable(snackBars_->current()));
    QCOMPARE(snackBars_->waiting(), 1);
    snackBars_->dismiss();
    QVERIFY2(snackBars_->current().startsWith("Error: the build text is not JSON"),
             qPrintable(snackBars_->current()));
    QCOMPARE(snackBars_->waiting(), 0);
    snackBars_->dismiss();
    QCOMPARE(snackBars_->current(), QString());
  }

  // The page's chooser serves one dialog at a time: a request still open when the next
  // comes counts as cancelled, and an answer goes to the request that waits.
  void dialogChooserAnswersTheWaitingRequest() {
    qm::DialogFileChooser chooser;
    QSignalSpy opens(&chooser, &qm::DialogFileChooser::openRequested);
    QSignalSpy saves(&chooser, &qm::DialogFileChooser::saveRequested);
    QStringList answers;
    chooser.chooseFileToOpen([&](const QString& path) { answers << "open:" + path; });
    chooser.chooseFileToSave("hutao.txt", [&](const QString& path) { answers << "save:" + path; });
    QCOMPARE(opens.count(), 1);
    QCOMPARE(saves.count(), 1);
    QVERIFY(saves.first().first().toUrl().toLocalFile().endsWith("/hutao.txt"));
    QCOMPARE(answers, QStringList({"open:"}));

    chooser.answer(QUrl::fromLocalFile(path("hutao.txt")));
    chooser.answer(QUrl::fromLocalFile(path("again.txt")));
    QCOMPARE(answers, QStringList({"open:", "save:" + path("hutao.txt")}));
  }

  // What the save dialog hands back for a typed name is a bare relative address.
  void dialogAnswerNamesALocalFile_data() {
    QTest::addColumn<QUrl>("answer");
    QTest::addColumn<bool>("forSaving");
    QTest::addColumn<QString>("expected");  // inside the folder; "" for no file
    QTest::newRow("typed name") << QUrl("mybuild") << true << "mybuild.txt";
    QTest::newRow("typed name with extension") << QUrl("mybuild.txt") << true << "mybuild.txt";
    QTest::newRow("typed name, other extension") << QUrl("mybuild.json") << true << "mybuild.json";
    QTest::newRow("typed name with a space") << QUrl("my%20build") << true << "my build.txt";
    QTest::newRow("typed sub-folder") << QUrl("sub/mybuild") << true << "sub/mybuild.txt";
    QTest::newRow("file address") << QUrl::fromLocalFile("/tmp/x/hutao.txt") << true << "/tmp/x/hutao.txt";
    QTest::newRow("opened file keeps its name") << QUrl("notes") << false << "notes";
    QTest::newRow("cancelled") << QUrl() << true << "";
    QTest::newRow("not a local file") << QUrl("https://example.org/a.txt") << true << "";
  }

  void dialogAnswerNamesALocalFile() {
    QFETCH(QUrl, answer);
    QFETCH(bool, forSaving);
    QFETCH(QString, expected);
    const QString got =
        qm::DialogFileChooser::localPath(answer, QUrl::fromLocalFile(dir_->path()), forSaving);
    if (expected.isEmpty())
      QCOMPARE(got, QString());
    else
      QCOMPARE(got, expected.startsWith('/') ? expected : path(expected));
  }

  // A typed name saves the build under that name, with ".txt" added.
  void typedNameExportsThroughThePageChooser() {
    qm::DialogFileChooser chooser;
    qm::BuildTools tools(*home_, *themes_, *snackBars_, clipboard_, chooser);
    tools.onexportdata();
    chooser.answer(QUrl("mybuild"), QUrl::fromLocalFile(dir_->path()));
    QFile file(path("mybuild.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray::fromStdString(qm::exportdata(home_->state())));
    QCOMPARE(snackBars_->current(), QString());
  }

  // An existing file is replaced only on the user's word; "no" goes back to the dialog.
  void existingFileIsReplacedOnlyWhenConfirmed() {
    const QString target = write("hutao.txt", "earlier");
    qm::DialogFileChooser chooser;
    QSignalSpy asks(&chooser, &qm::DialogFileChooser::overwriteRequested);
    QSignalSpy saves(&chooser, &qm::DialogFileChooser::saveRequested);
    QStringList answers;
    chooser.chooseFileToSave("hutao.txt", [&](const QString& p) { answers << p; });

    chooser.answer(QUrl("hutao"), QUrl::fromLocalFile(dir_->path()));
    QCOMPARE(asks.count(), 1);
    QCOMPARE(asks.first().first().toString(), "hutao.txt");
    QCOMPARE(answers, QStringList());
    // The request waits on through the question and the dialog that follows it.
    QVERIFY(chooser.waiting());
    chooser.confirmOverwrite(false);
    QCOMPARE(saves.count(), 2);
    QCOMPARE(saves.last().first().toUrl().toLocalFile(), target);
    QCOMPARE(answers, QStringList());
    QVERIFY(chooser.waiting());

    chooser.answer(QUrl::fromLocalFile(target));
    chooser.confirmOverwrite(true);
    QCOMPARE(answers, QStringList({target}));
    QVERIFY(!chooser.waiting());
  }

  // Saving where no file can be made shows the red bar, and leaves nothing behind.
  void exportToAnUnwritableFolderShowsTheError_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("missing folder") << "no such folder/ganyu.txt";
    QTest::newRow("folder that is a file") << "plain.txt/ganyu.txt";
  }

  void exportToAnUnwritableFolderShowsTheError() {
    QFETCH(QString, target);
    write("plain.txt", "kept");
    tools_->onexportdata();
    files_.answer(path(target));
    QVERIFY2(snackBars_->current().startsWith("Error: could not save ganyu.txt: "),
             qPrintable(snackBars_->current()));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"plain.txt"}));
    QFile plain(path("plain.txt"));
    QVERIFY(plain.open(QIODevice::ReadOnly));
    QCOMPARE(plain.readAll(), QByteArray("kept"));
  }

  void aSnackBarStaysADayOrUntilDismissed() {
    QCOMPARE(snackBars_->duration(), std::chrono::milliseconds(86'400'000));
    qm::SnackBarQueue queue(std::chrono::milliseconds(20));
    QStringList shown;
    connect(&queue, &qm::SnackBarQueue::currentChanged, [&] { shown << queue.current(); });
    queue.show("Error: first");
    queue.show("Error: second");
    QTRY_COMPARE(queue.current(), QString());
    QCOMPARE(shown, QStringList({"Error: first", "Error: first", "Error: second", ""}));
  }

  // A pasted secret is not shown back, not even the part a message would quote.
  void anErrorNeverShowsTheSecret() {
    clipboard_.content = QString("{\"character\":\"%1\"}").arg(kSecret);
    tools_->onpastebuild();
    const QString shown = snackBars_->current();
    QVERIFY2(shown.startsWith("Error: \"character\": "), qPrintable(shown));
    for (qsizetype i = 0; i + 8 <= kSecret.size(); ++i)
      QVERIFY2(!shown.contains(kSecret.mid(i, 8)), qPrintable(shown));
  }

 private:
  inline static const QString kSecret = QStringLiteral("5f0c9a7e31d84b26aa9e0f4c7d21b3e8");

  QString path(const QString& name) const { return dir_->filePath(name); }

  QString write(const QString& name, const QByteArray& bytes) const {
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
      qFatal("cannot write %s", qPrintable(name));
    return file.fileName();
  }

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<qm::MemoryPreferences> preferences_;
  std::unique_ptr<qm::ThemeSwitcher> themes_;
  std::unique_ptr<qm::HomePage> home_;
  std::unique_ptr<qm::SnackBarQueue> snackBars_;
  FakeClipboard clipboard_;
  FakeFileChooser files_;
  std::unique_ptr<qm::BuildTools> tools_;
  apptest::LogCapture log_;
};

QTEST_MAIN(BuildToolsTest)
#include "buildtools_test.moc"
