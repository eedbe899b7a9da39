// The program's own picture artwork: initials, a colour that does not change between
// runs, the shape, and a size that stays bounded whatever is asked for.

#include <QGuiApplication>
#include <QtTest>

#include "shell/artworkprovider.h"

class ArtworkTest : public QObject {
  Q_OBJECT

 private slots:
  void initials_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("initials");
    QTest::newRow("character") << "images/ganyu.png"
                               << "Ga";
    QTest::newRow("weapon") << "images/weapon/Weapon_Skyward_Harp.png"
                            << "SH";
    QTest::newRow("weapon, hyphen") << "images/weapon/Weapon_Luxurious_Sea-Lord.png"
                                    << "LS";
    QTest::newRow("weapon type") << "images/weapon/Icon_Bow.png"
                                 << "Bo";
    QTest::newRow("set, apostrophe") << "images/Item_Maiden's_Distant_Love.png"
                                     << "MD";
    QTest::newRow("splash") << "images/2021010519290354247.png"
                            << "20";
    QTest::newRow("no name") << ""
                             << "";
  }

  void initials() {
    QFETCH(QString, path);
    QFETCH(QString, initials);
    QCOMPARE(qm::artworkInitials(path), initials);
  }

  void drawsTheAskedSizeWithinBounds() {
    qm::ArtworkImageProvider provider;
    QSize size;
    QImage tile = provider.requestImage("images/ganyu.png", &size, QSize(80, 60));
    QCOMPARE(size, QSize(80, 60));
    QCOMPARE(tile.size(), size);
    QCOMPARE(tile.pixelColor(40, 4).rgb(), qm::artworkColor("images/ganyu.png").rgb());
    QCOMPARE(provider.requestImage("images/ganyu.png", &size, QSize()).size(), QSize(128, 128));
    QCOMPARE(provider.requestImage("images/ganyu.png", &size, QSize(100000, 100000)).size(),
             QSize(1024, 1024));
  }

  void roundAvatarLeavesTheCornersClear() {
    qm::ArtworkImageProvider provider;
    QSize size;
    const QImage round = provider.requestImage("round/images/yaemiko.png", &size, QSize(72, 72));
    const QImage square = provider.requestImage("images/yaemiko.png", &size, QSize(72, 72));
    QCOMPARE(round.pixelColor(2, 2).alpha(), 0);
    QCOMPARE(round.pixelColor(36, 4).rgb(), qm::artworkColor("images/yaemiko.png").rgb());
    QCOMPARE(square.pixelColor(36, 4).rgb(), qm::artworkColor("images/yaemiko.png").rgb());
  }

  // Pinned, so a hash that changes between runs or builds would show here.
  void colourIsFixedByThePath() {
    QCOMPARE(qm::artworkColor("images/ganyu.png"), QColor(0xFF7CB342));
    QVERIFY(qm::artworkColor("images/ayaka.png") != qm::artworkColor("images/ayato.png"));
  }
};

QTEST_MAIN(ArtworkTest)
#include "artwork_test.moc"
