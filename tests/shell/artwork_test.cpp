// The program's own picture artwork: every picture the tables name says what it pictures
// (never a file name) in its element's colour, the shape, and a size that stays bounded
// whatever is asked for.

#include <QGuiApplication>
#include <QRegularExpression>
#include <QtTest>

#include "controls/pickers.h"
#include "shell/artworkprovider.h"
#include "state/tables.h"

class ArtworkTest : public QObject {
  Q_OBJECT

 private slots:
  void subjects_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("element");
    QTest::newRow("character icon") << "images/ganyu.png"
                                    << "Ganyu"
                                    << "cryo";
    QTest::newRow("numbered splash") << "images/2021022415001674243.png"
                                     << "Hu Tao"
                                     << "pyro";
    QTest::newRow("numbered element") << "images/2020060220525531988.png"
                                      << "Cryo"
                                      << "cryo";
    QTest::newRow("weapon") << "images/weapon/Weapon_Amos.png"
                            << "Amos' Bow"
                            << "";
    QTest::newRow("weapon type") << "images/weapon/Icon_Bow.png"
                                 << "Bow"
                                 << "";
    QTest::newRow("set") << "images/Item_Snowswept_Memory.png"
                         << "Blizzard Strayer"
                         << "";
    QTest::newRow("artifact piece") << "images/Icon_Flower_of_Life.png"
                                    << "Flower of Life"
                                    << "";
  }

  void subjects() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, element);
    QCOMPARE(qm::artworkSubject(path), (qm::ArtworkSubject{name, element}));
    QVERIFY(!qm::artworkSubject("images/unknown.png"));
  }

  // Every picture path of every table names its thing, and no label is taken from a file
  // name (those of characters' splash pictures and elements are long numbers).
  void everyTablePictureHasASubject() {
    QStringList paths;
    for (const auto& [key, record] : qm::tables::characterinfo())
      paths << QString::fromStdString(record.iconimage) << QString::fromStdString(record.splashimage);
    for (const auto& [key, path] : qm::tables::elementimage()) paths << QString::fromStdString(path);
    for (const auto& [key, path] : qm::tables::weaponimage()) paths << QString::fromStdString(path);
    for (const auto& [key, path] : qm::tables::artifactimage()) paths << QString::fromStdString(path);
    QVERIFY(paths.size() > 100);
    for (const QString& path : paths) {
      const std::optional<qm::ArtworkSubject> subject = qm::artworkSubject(path);
      QVERIFY2(subject && !subject->name.isEmpty(), qPrintable(path));
      for (const int side : {24, 40, 100, 400})
        QVERIFY2(!qm::artworkLabel(subject->name, side).contains(QRegularExpression("[0-9_/]")),
                 qPrintable(path + " at " + QString::number(side)));
    }
  }

  // The whole name where it fits, its initials on a small tile.
  void labels_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("label");
    QTest::newRow("large") << "Kamisato Ayaka" << 140 << "Kamisato Ayaka";
    QTest::newRow("small") << "Kamisato Ayaka" << 30 << "KA";
    QTest::newRow("small, one word") << "Ganyu" << 24 << "Ga";
    QTest::newRow("element badge") << "Cryo" << 48 << "Cryo";
  }

  void labels() {
    QFETCH(QString, name);
    QFETCH(int, side);
    QFETCH(QString, label);
    QCOMPARE(qm::artworkLabel(name, side), label);
  }

  // A character and its element share the element's colour; different elements differ.
  void elementsGiveTheColour() {
    qm::ArtworkImageProvider provider;
    QSize size;
    const QImage ganyu = provider.requestImage("images/2021010519290354247.png", &size, QSize(80, 60));
    const QImage cryo = provider.requestImage("images/2020060220525531988.png", &size, QSize(80, 60));
    const QImage hutao = provider.requestImage("images/2021022415001674243.png", &size, QSize(80, 60));
    QCOMPARE(size, QSize(80, 60));
    QCOMPARE(ganyu.size(), size);
    QCOMPARE(ganyu.pixelColor(40, 3).rgb(), qm::artworkColor("cryo").rgb());
    QCOMPARE(cryo.pixelColor(40, 3).rgb(), qm::artworkColor("cryo").rgb());
    QCOMPARE(hutao.pixelColor(40, 3).rgb(), qm::artworkColor("pyro").rgb());
    QVERIFY(qm::artworkColor("cryo") != qm::artworkColor("pyro"));
    QVERIFY(qm::artworkColor("cryo") != qm::artworkColor("hydro"));
  }

  void drawsTheAskedSizeWithinBounds() {
    qm::ArtworkImageProvider provider;
    QSize size;
    QCOMPARE(provider.requestImage("images/ganyu.png", &size, QSize()).size(), QSize(128, 128));
    QCOMPARE(provider.requestImage("images/ganyu.png", &size, QSize(100000, 100000)).size(),
             QSize(1024, 1024));
  }

  void roundAvatarLeavesTheCornersClear() {
    qm::ArtworkImageProvider provider;
    QSize size;
    const QImage round = provider.requestImage("round/images/yaemiko.png", &size, QSize(72, 72));
    QCOMPARE(round.pixelColor(2, 2).alpha(), 0);
    QCOMPARE(round.pixelColor(36, 2).rgb(), qm::artworkColor("electro").rgb());
  }

  // A picture asked again at the same size is the one drawn before (the same pixels, not a
  // new drawing); another size, or the round form, is drawn for itself.
  void keepsWhatItDrew() {
    qm::ArtworkImageProvider provider;
    QSize size;
    const QImage first = provider.requestImage("images/ganyu.png", &size, QSize(512, 512));
    QCOMPARE(provider.requestImage("images/ganyu.png", &size, QSize(512, 512)).constBits(), first.constBits());
    const QImage smaller = provider.requestImage("images/ganyu.png", &size, QSize(100, 100));
    QCOMPARE(smaller.size(), QSize(100, 100));
    const QImage round = provider.requestImage("round/images/ganyu.png", &size, QSize(512, 512));
    QVERIFY(round.constBits() != first.constBits());
    QCOMPARE(round.pixelColor(2, 2).alpha(), 0);
    QCOMPARE(first.pixelColor(256, 2).alpha(), 255);
  }
};

QTEST_MAIN(ArtworkTest)
#include "artwork_test.moc"
