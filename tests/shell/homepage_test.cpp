// The home page object: handlers change the state, one rebuild per event-loop turn
// follows, and the rebuild publishes the changed fields.

#include "shell/homepage.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/handlers.h"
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
    home_->flush();  // a second rebuild would be pending: it runs now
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
    home_->flush();  // a rebuild they asked for would be pending: it runs now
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

  // Every slider and drop-down handler of the handler table and the page's two scale
  // handlers, fed values from below the range their control offers (the range the view
  // reads) to above it: a slider stores the whole part of the value, or the end it went
  // past; a drop-down stores an item it lists and refuses any other number. Once more with
  // constellation 2 of yae and ayato on, which moves two sliders' ranges.
  void rangedHandlersStoreOnlyValuesTheirControlsShow() {
    struct Ranged {
      QString name;
      qm::Int qm::MyHomePageState::*field;
      bool slider;
      bool ownMethod = false;  // a page handler of its own rather than a row of the table
    };
    std::vector<Ranged> ranged;
    for (const qm::Handler& h : qm::allHandlers())
      if (h.kind == qm::HandlerKind::Slider || h.kind == qm::HandlerKind::DropDown)
        ranged.push_back({QString::fromUtf8(h.name.data(), static_cast<qsizetype>(h.name.size())), h.count,
                          h.kind == qm::HandlerKind::Slider});
    ranged.push_back({QStringLiteral("onstatscaleslider"), &qm::MyHomePageState::statscale, true, true});
    ranged.push_back({QStringLiteral("ondmgscaleslider"), &qm::MyHomePageState::dmgscale, true, true});

    int fed = 0;
    for (bool widened : {false, true}) {
      QVERIFY(home_->handle(QStringLiteral("onyaec2chip"), widened));
      QVERIFY(home_->handle(QStringLiteral("onayatoc2chip"), widened));
      for (const Ranged& r : ranged) {
        const QVariantMap range = home_->controlRange(r.name);
        QVERIFY2(!range.isEmpty(), qPrintable(r.name));
        const double lo = range.value(QStringLiteral("lo")).toDouble();
        const double hi = range.value(QStringLiteral("hi")).toDouble();
        // Four values per division (or per whole range), from one range below to one above.
        const int steps = 4 * std::max(range.value(QStringLiteral("divisions")).toInt(), 1);
        std::vector<double> values{lo - 0.5, hi + 0.99, -1e12, 1e12};
        for (int k = -steps - 1; k <= 2 * steps + 1; ++k) values.push_back(lo + (hi - lo) * k / steps);
        for (double v : values) {
          const qm::Int before = home_->state().*r.field;
          qm::Int expected = 0;
          bool accepted = true, listed = true;
          if (r.slider) {
            if (r.ownMethod)
              QVERIFY(QMetaObject::invokeMethod(home_.get(), qPrintable(r.name), Q_ARG(double, v)));
            else
              QVERIFY(home_->handle(r.name, v));
            expected = static_cast<qm::Int>(std::trunc(std::clamp(v, lo, hi)));
          } else {
            const auto item = static_cast<qlonglong>(std::round(v));
            listed = item >= lo && item <= hi;
            if (!listed)
              QTest::ignoreMessage(
                  QtWarningMsg, qPrintable(r.name + QStringLiteral(" lists the items ") + home_->whole(lo) +
                                           QStringLiteral(" to ") + home_->whole(hi) +
                                           QStringLiteral(", not ") + QString::number(item)));
            accepted = home_->handle(r.name, QVariant::fromValue(item));
            expected = listed ? item : before;
          }
          const qm::Int stored = home_->state().*r.field;
          QVERIFY2(stored >= lo && stored <= hi && stored == expected,
                   qPrintable(QStringLiteral("%1(%2) stored %3, expected %4; its control offers %5 to %6")
                                  .arg(r.name)
                                  .arg(v)
                                  .arg(stored)
                                  .arg(expected)
                                  .arg(lo)
                                  .arg(hi)));
          QVERIFY2(
              accepted == listed,
              qPrintable(
                  QStringLiteral("%1(%2) was %3").arg(r.name).arg(v).arg(accepted ? "taken" : "refused")));
          ++fed;
        }
      }
    }
    QVERIFY(fed > 2000);
  }

 private:
  QVariant field(const char* name) const { return home_->fields()->value(QString::fromLatin1(name)); }

  std::unique_ptr<qm::MemoryPreferences> preferences_;
  std::unique_ptr<qm::ThemeSwitcher> themes_;
  std::unique_ptr<qm::HomePage> home_;
};

QTEST_MAIN(HomePageTest)
#include "homepage_test.moc"
