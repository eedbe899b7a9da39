// The Options tiles' list models: sound models that, after a rebuild, report only the rows
// that changed, and re-use their rows when a tile's controls change.

#include "controls/app/optiontilemodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <array>
#include <memory>

#include "state/weapons.h"

using namespace qm;

class OptionTileModelTest : public QObject {
  Q_OBJECT

 private:
  static int rowOf(const OptionTileModel& model, const QString& handler) {
    for (int i = 0; i < model.rowCount(); ++i)
      if (model.index(i).data(OptionTileModel::HandlerRole).toString() == handler) return i;
    return -1;
  }

 private slots:
  void aToggleReportsItsOwnRowOnly() {
    MyHomePageState s;
    OptionTileModel model(OptionTile::Character);
    QAbstractItemModelTester tester(&model);
    model.refresh(s);
    const int row = rowOf(model, "onundividedheartchip");
    QVERIFY(row >= 0);
    QVERIFY(!model.index(row).data(OptionTileModel::SelectedRole).toBool());

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    s.undividedheartOn = true;
    model.refresh(s);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toModelIndex().row(), row);
    QVERIFY(model.index(row).data(OptionTileModel::SelectedRole).toBool());

    model.refresh(s);  // nothing changed, nothing reported
    QCOMPARE(changed.count(), 1);
  }

  // Another character's or weapon's controls take the rows that are there: each row now
  // holds the new control, and only the rows past the shorter list come or go.
  void newControlsReuseTheRows() {
    MyHomePageState s;
    OptionTileModel characterTile(OptionTile::Character), weaponTile(OptionTile::Weapon);
    QAbstractItemModelTester characterTester(&characterTile), weaponTester(&weaponTile);
    characterTile.refresh(s);
    weaponTile.refresh(s);

    const auto spies = [](OptionTileModel& m) {
      return std::array<std::unique_ptr<QSignalSpy>, 3>{
          std::make_unique<QSignalSpy>(&m, &QAbstractItemModel::modelReset),
          std::make_unique<QSignalSpy>(&m, &QAbstractItemModel::rowsInserted),
          std::make_unique<QSignalSpy>(&m, &QAbstractItemModel::rowsRemoved)};
    };
    const auto character = spies(characterTile);
    const auto weapon = spies(weaponTile);
    const int ganyuRows = characterTile.rowCount();
    s.currentcharacter = "eula";
    characterTile.refresh(s);
    weaponTile.refresh(s);  // same weapon: the weapon tile keeps its rows

    const std::vector<OptionControl> eula = optionTile(s, OptionTile::Character);
    QCOMPARE(characterTile.rowCount(), static_cast<int>(eula.size()));
    for (std::size_t i = 0; i < eula.size(); ++i) {
      const QModelIndex at = characterTile.index(static_cast<int>(i));
      QCOMPARE(at.data(OptionTileModel::HandlerRole).toString(), QString::fromStdString(eula[i].handler));
      QCOMPARE(at.data(OptionTileModel::FieldRole).toString(), QString::fromUtf8(eula[i].field.data(), static_cast<qsizetype>(eula[i].field.size())));
    }
    const int common = std::min(ganyuRows, characterTile.rowCount());
    QSignalSpy& grown = *character[ganyuRows < characterTile.rowCount() ? 1 : 2];
    QCOMPARE(character[0]->count(), 0);
    QCOMPARE(character[1]->count() + character[2]->count(), ganyuRows == characterTile.rowCount() ? 0 : 1);
    if (!grown.isEmpty()) QCOMPARE(grown.first().at(1).toInt(), common);
    for (const auto& spy : weapon) QCOMPARE(spy->count(), 0);

    weaponstatcontrol(s, "favoniuslance");
    weaponTile.refresh(s);
    QCOMPARE(weapon[0]->count(), 0);
    QCOMPARE(weapon[2]->count(), 1);
    QCOMPARE(weaponTile.rowCount(), 2);  // the heading and its run end
    QCOMPARE(weaponTile.index(1).data(OptionTileModel::KindRole).toString(), "break");
  }
};

QTEST_MAIN(OptionTileModelTest)
#include "optiontilemodel_test.moc"
