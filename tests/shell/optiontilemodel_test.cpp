// The Options tiles' list models: sound models that, after a rebuild, report only the rows
// that changed, and re-use the rows of the same family of control when a tile's controls
// change.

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
    // Only the value that changed, so the chip's other bindings are left alone.
    QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{OptionTileModel::SelectedRole});
    QVERIFY(model.index(row).data(OptionTileModel::SelectedRole).toBool());

    model.refresh(s);  // nothing changed, nothing reported
    QCOMPARE(changed.count(), 1);
  }

  // Another character's or weapon's controls take the rows that are there where a row keeps
  // its family of control (so its item on the page stays and only takes new values); the
  // other rows come or go. Nothing is reset.
  void newControlsReuseTheRowsOfTheirFamily() {
    const auto familyOf = [](const QModelIndex& at) {
      const QString kind = at.data(OptionTileModel::KindRole).toString();
      return kind == "display" ? QString("toggle") : kind == "clearingChoice" ? QString("choice") : kind;
    };
    MyHomePageState s;
    OptionTileModel characterTile(OptionTile::Character), weaponTile(OptionTile::Weapon);
    QAbstractItemModelTester characterTester(&characterTile), weaponTester(&weaponTile);
    characterTile.refresh(s);
    weaponTile.refresh(s);
    QList<QPersistentModelIndex> ganyuRows;
    QStringList ganyuFamilies;
    for (int row = 0; row < characterTile.rowCount(); ++row) {
      ganyuRows << QPersistentModelIndex(characterTile.index(row));
      ganyuFamilies << familyOf(characterTile.index(row));
    }
    QSignalSpy characterReset(&characterTile, &QAbstractItemModel::modelReset);
    QSignalSpy weaponReset(&weaponTile, &QAbstractItemModel::modelReset);
    QSignalSpy weaponChanged(&weaponTile, &QAbstractItemModel::dataChanged);
    QSignalSpy weaponRemoved(&weaponTile, &QAbstractItemModel::rowsRemoved);

    s.currentcharacter = "eula";
    characterTile.refresh(s);
    weaponTile.refresh(s);  // same weapon: the weapon tile keeps its rows
    QCOMPARE(characterReset.count(), 0);
    const std::vector<OptionControl> eula = optionTile(s, OptionTile::Character);
    QCOMPARE(characterTile.rowCount(), static_cast<int>(eula.size()));
    for (std::size_t i = 0; i < eula.size(); ++i) {
      const QModelIndex at = characterTile.index(static_cast<int>(i));
      QCOMPARE(at.data(OptionTileModel::HandlerRole).toString(), QString::fromStdString(eula[i].handler));
      QCOMPARE(at.data(OptionTileModel::FieldRole).toString(),
               QString::fromUtf8(eula[i].field.data(), static_cast<qsizetype>(eula[i].field.size())));
    }
    int kept = 0;
    for (int k = 0; k < ganyuRows.size(); ++k) {
      if (!ganyuRows[k].isValid()) continue;
      ++kept;
      QCOMPARE(familyOf(ganyuRows[k]), ganyuFamilies[k]);
    }
    QVERIFY(kept > 0);
    QCOMPARE(weaponReset.count() + weaponChanged.count() + weaponRemoved.count(), 0);

    weaponstatcontrol(s, "favoniuslance");
    weaponTile.refresh(s);
    QCOMPARE(weaponReset.count(), 0);
    QVERIFY(weaponRemoved.count() > 0);
    QCOMPARE(weaponTile.rowCount(), 2);  // the heading and its run end
    QCOMPARE(weaponTile.index(1).data(OptionTileModel::KindRole).toString(), "break");
  }
};

QTEST_MAIN(OptionTileModelTest)
#include "optiontilemodel_test.moc"
