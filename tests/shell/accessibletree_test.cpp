// The main page as a screen reader lists it: text the page hides is not in the
// accessibility tree, so a reader never reads out a caption the user cannot see.

#include <QAccessible>
#include <QQuickItem>
#include <QtTest>

#include "shell/homepage.h"
#include "support/apptestsupport.h"

namespace {

struct Node {
  QString text;
  bool hidden;
};

// Every node under the interface, with its name (or its text, for a text without one)
// and whether it is hidden.
void collect(QAccessibleInterface* node, QList<Node>& out) {
  if (!node) return;
  QString text = node->text(QAccessible::Name);
  if (text.isEmpty() && node->role() == QAccessible::StaticText) text = node->text(QAccessible::Value);
  out << Node{text, node->state().invisible != 0};
  for (int i = 0; i < node->childCount(); ++i) collect(node->child(i), out);
}

}  // namespace

class AccessibleTreeTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qm::configureApplication();
    // As when a screen reader is running: the controls then join the tree.
    QAccessible::setActive(true);
  }

  void init() {
    QVERIFY(dir_.isValid());
    log_.start();
  }

  void cleanup() {
    app_.engine.reset();
    app_.shell.reset();
    log_.stopAndVerify();
  }

  // The second piece has a sub-stat: its card lists its lines, and its hidden request to
  // set stats is not in the tree; the four empty cards keep theirs.
  void aFilledSubStatCardListsNoHiddenLabel() {
    app_.start(std::make_unique<qm::SettingsPreferences>(apptest::preferencesFile(dir_)),
               qm::DeploymentSettings());
    QVERIFY2(app_.window, qPrintable(log_.warnings.join('\n')));
    app_.window->resize(1920, 1080);
    QVERIFY(QTest::qWaitForWindowExposed(app_.window));
    app_.shell->home().setState([](qm::MyHomePageState& s) {
      s.stat2CRpercent = 3.9;
      s.stat2CRpercentOn = true;
    });
    app_.shell->home().flush();
    QVERIFY(apptest::nextFrame(app_.window));
    QQuickItem* card = apptest::findItem(app_.window->contentItem(), "subStats2");
    QVERIFY(card);
    QTRY_VERIFY(!apptest::shownItems(card, "subStatLine").isEmpty());

    QList<Node> nodes;
    collect(QAccessible::queryAccessibleInterface(app_.window), nodes);
    QStringList hidden;
    int requests = 0;
    for (const Node& node : nodes) {
      if (node.hidden && !node.text.isEmpty()) hidden << node.text;
      if (!node.hidden && node.text == "Please click to set stats") ++requests;
    }
    QVERIFY2(hidden.isEmpty(), qPrintable("hidden text in the tree: " + hidden.join(" | ")));
    QCOMPARE(requests, 4);
  }

 private:
  QTemporaryDir dir_;
  apptest::LogCapture log_;
  apptest::RunningApp app_;
};

QTEST_MAIN(AccessibleTreeTest)
#include "accessibletree_test.moc"
