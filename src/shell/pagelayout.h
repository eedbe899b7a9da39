#pragma once
// The page's layout numbers, from the screen size: the height of the content columns,
// whether the screen counts as wide, its size class and the width of each grid cell.
// The grid row is twelve twelfths wide; "large" starts exactly where "wide" does.

#include <QtQml/qqml.h>

#include <QObject>
#include <QString>

namespace qm {

namespace layout {

enum class SizeClass { kExtraSmall, kSmall, kMedium, kLarge, kExtraLarge };

// Upper bounds (inclusive) of the classes below large, in logical pixels.
inline constexpr double kExtraSmallMax = 599.0;
inline constexpr double kSmallMax = 899.0;
inline constexpr double kWideAbove = 1200.0;  // medium ends here; wider is large
inline constexpr double kLargeMax = 1800.0;

double panelHeight(double screenHeight);
bool isWide(double screenWidth);
SizeClass sizeClassOf(double screenWidth);
QString sizeClassName(SizeClass sizeClass);  // xs, sm, md, lg, xl
// Twelfths of the row taken by each of the four content columns, and by the tools column.
int contentSpan(SizeClass sizeClass);
int toolsSpan(SizeClass sizeClass);
// Whole pixels, rounded down, so that cells meant to share a line never wrap.
double cellWidth(double rowWidth, int span);

}  // namespace layout

class PageLayout : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double screenWidth READ screenWidth WRITE setScreenWidth NOTIFY changed)
  Q_PROPERTY(double screenHeight READ screenHeight WRITE setScreenHeight NOTIFY changed)
  Q_PROPERTY(double rowWidth READ rowWidth WRITE setRowWidth NOTIFY changed)
  Q_PROPERTY(double panelheight READ panelheight NOTIFY changed)
  Q_PROPERTY(bool wide READ wide NOTIFY changed)
  Q_PROPERTY(QString sizeClass READ sizeClass NOTIFY changed)
  Q_PROPERTY(double contentCellWidth READ contentCellWidth NOTIFY changed)
  Q_PROPERTY(double toolsCellWidth READ toolsCellWidth NOTIFY changed)
  // How many content columns share a line: 12 twelfths over their span.
  Q_PROPERTY(int columnsPerLine READ columnsPerLine NOTIFY changed)

 public:
  explicit PageLayout(QObject* parent = nullptr) : QObject(parent) {}

  double screenWidth() const { return screenWidth_; }
  double screenHeight() const { return screenHeight_; }
  double rowWidth() const { return rowWidth_; }
  void setScreenWidth(double width) { assign(screenWidth_, width); }
  void setScreenHeight(double height) { assign(screenHeight_, height); }
  void setRowWidth(double width) { assign(rowWidth_, width); }

  double panelheight() const { return layout::panelHeight(screenHeight_); }
  bool wide() const { return layout::isWide(screenWidth_); }
  QString sizeClass() const { return layout::sizeClassName(layout::sizeClassOf(screenWidth_)); }
  double contentCellWidth() const;
  double toolsCellWidth() const;
  int columnsPerLine() const { return 12 / layout::contentSpan(layout::sizeClassOf(screenWidth_)); }

 signals:
  void changed();

 private:
  void assign(double& member, double value);

  double screenWidth_ = 0.0;
  double screenHeight_ = 0.0;
  double rowWidth_ = 0.0;
};

}  // namespace qm
