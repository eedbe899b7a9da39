// The home page object: handlers change the state, one rebuild per event-loop turn
// follows, and the rebuild publishes the changed fields.

#include "shell/homepage.h"

#include <QSignalSpy>
#include <QTest>

#include "exchange/buildrecord.h"
#include "shell/preferences.h"
#include "shell/themeswitcher.h"

class HomePageTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    preferences_ = std::make_unique<qm::MemoryPreferences>();
    themes_ = std::make_unique<qm::ThemeSwitcher>(*preferences_);
    home_ = std::make_unique<qm::HomePage>(*themes_);
  }

  void aHandlerGivesOneRebuildWithTheNewValues() {
    QSignalSpy rebuilt(home_.get(), &qm::HomePage::rebuilt);
    const double atkBefore = field("allatk").toDouble();
    home_->setState([](qm::MyHomePageState& s) { s.level = 90; });
    QCOMPARE(field("level").toLongLong(), 80);  // nothing published before the rebuild
    QVERIFY(rebuilt.wait(1000));
    QCOMPARE(rebuilt.count(), 1);
    QCOMPARE(field("level").toLongLong(), 90);
    QVERIFY(field("allatk").toDouble() > atkBefore);
  }

  void tenHandlersInOneTurnGiveOneRebuild() {
    QSignalSpy rebuilt(home_.get(), &qm::HomePage::rebuilt);
    for (int i = 1; i <= 10; ++i) home_->ondmgscaleslider(i);
    QVERIFY(rebuilt.wait(1000));
    QTest::qWait(20);
    QCOMPARE(rebuilt.count(), 1);
    QCOMPARE(field("dmgscale").toLongLong(), 10);
  }

  void sliderValuesAreCutToWholeScales() {
    home_->onstatscaleslider(4.9);
    home_->flush();
    QCOMPARE(field("statscale").toLongLong(), 4);
  }

  // The start-of-build steps: the default weapon follows a character switch, except in
  // the rebuild right after an imported build chose the weapon.
  void characterSwitchAppliesTheDefaultWeaponUnlessABuildChoseIt() {
    home_->onayatotile();
    home_->flush();
    QCOMPARE(field("currentcharacter").toString(), "ayato");
    QCOMPARE(field("weapon").toString(), "haran");
    QCOMPARE(preferences_->value("selectedThemeId").toInt(), 10);

    qm::MyHomePageState imported;
    imported.currentcharacter = "hutao";
    imported.weapon = "rust";
    const std::string text = qm::exportdata(imported);
    qm::Int themeId = themes_->currentId();
    home_->setState([&](qm::MyHomePageState& s) { QVERIFY(!qm::setbuild(s, themeId, text)); });
    themes_->setTheme(static_cast<int>(themeId));
    home_->flush();
    QCOMPARE(field("currentcharacter").toString(), "hutao");
    QCOMPARE(field("weapon").toString(), "rust");
    QCOMPARE(field("manualset").toBool(), false);

    home_->onayatotile();
    home_->flush();
    QCOMPARE(field("weapon").toString(), "haran");
  }

  void setLabelWithATextRebuildsAndWithNoneDoesNothing() {
    QSignalSpy rebuilt(home_.get(), &qm::HomePage::rebuilt);
    home_->setLabel(QVariant());
    home_->setLabel(QVariant::fromValue(nullptr));
    QTest::qWait(20);
    QCOMPARE(rebuilt.count(), 0);
    home_->setLabel(QStringLiteral("user1"));
    QVERIFY(rebuilt.wait(1000));
    QCOMPARE(field("dialoglabel").toString(), "user1");
  }

  // QML reads the fields as typed properties: a rebuild wakes the change signal of each
  // field it changed, once, after every field holds its new value, and no other.
  void aRebuildAnnouncesOnlyTheFieldsItChanged() {
    qm::PageFields* fields = home_->fields();
    QSignalSpy level(fields, &qm::PageFields::levelChanged);
    QSignalSpy scale(fields, &qm::PageFields::dmgscaleChanged);
    QSignalSpy attack(fields, &qm::PageFields::allatkChanged);
    QSignalSpy character(fields, &qm::PageFields::currentcharacterChanged);
    double attackSeen = 0;
    connect(fields, &qm::PageFields::levelChanged, this,
            [&] { attackSeen = fields->property("allatk").toDouble(); });
    home_->setState([](qm::MyHomePageState& s) { s.level = 90; });
    home_->flush();
    QCOMPARE(level.count(), 1);
    QCOMPARE(attack.count(), 1);
    QCOMPARE(scale.count(), 0);
    QCOMPARE(character.count(), 0);
    QCOMPARE(fields->property("level").toDouble(), 90.0);
    QCOMPARE(attackSeen, fields->property("allatk").toDouble());
    QCOMPARE(fields->property("currentcharacter").toString(), "ganyu");

    home_->setState([](qm::MyHomePageState& s) { s.level = 90; });
    home_->flush();
    QCOMPARE(level.count(), 1);
    QCOMPARE(attack.count(), 1);
  }

 private:
  QVariant field(const char* name) const { return home_->fields()->value(QString::fromLatin1(name)); }

  std::unique_ptr<qm::MemoryPreferences> preferences_;
  std::unique_ptr<qm::ThemeSwitcher> themes_;
  std::unique_ptr<qm::HomePage> home_;
};

QTEST_MAIN(HomePageTest)
#include "homepage_test.moc"
