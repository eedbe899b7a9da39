// The Options tiles' list models: sound models that, after a rebuild, report only the rows
// whose values changed while a tile keeps its controls, and start afresh when it does not.

#include "controls/app/optiontilemodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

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

  void newControlsStartTheTileAfresh() {
    MyHomePageState s;
    OptionTileModel characterTile(OptionTile::Character), weaponTile(OptionTile::Weapon);
    QAbstractItemModelTester characterTester(&characterTile), weaponTester(&weaponTile);
    characterTile.refresh(s);
    weaponTile.refresh(s);

    QSignalSpy characterReset(&characterTile, &QAbstractItemModel::modelReset);
    QSignalSpy weaponReset(&weaponTile, &QAbstractItemModel::modelReset);
    s.currentcharacter = "eula";
    characterTile.refresh(s);
    weaponTile.refresh(s);  // same weapon: the weapon tile keeps its rows
    QCOMPARE(characterReset.count(), 1);
    QCOMPARE(weaponReset.count(), 0);
    QVERIFY(rowOf(characterTile, "ongrimheartslider") >= 0);

    weaponstatcontrol(s, "favoniuslance");
    weaponTile.refresh(s);
    QCOMPARE(weaponReset.count(), 1);
    QCOMPARE(weaponTile.rowCount(), 2);  // the heading and its run end
  }
};

QTEST_MAIN(OptionTileModelTest)
#include "optiontilemodel_test.moc"
