#pragma once
// A wrapping layout of runs for the Options tiles. Items stand side by side with `spacing`
// between them and wrap to a new line when the next one does not fit; each line centres
// its items vertically, and a line whose first item has `centred` set is also centred
// across the width. An item with `lineEnd` set ends the run: it takes no place itself,
// the next item starts a new line and a gap of `spacing` stands between the runs; each
// further `lineEnd` in a row adds one more gap (a run that is not shown keeps its gaps).
// An item with `boxWidth` above 0 opens a box that wide (or as wide as its content), which
// holds it and the rest of its run centred, each followed by `spacing`; the box wraps as
// one piece and is no wider than the layout, and a box whose content is wider than the
// layout places its items as unboxed ones.

#include <QtQml/qqmlregistration.h>

#include <QQuickItem>

namespace qm {

class RunFlow : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)

 public:
  explicit RunFlow(QQuickItem* parent = nullptr);

  qreal spacing() const { return spacing_; }
  void setSpacing(qreal spacing);

 signals:
  void spacingChanged();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void updatePolish() override;

 private:
  qreal spacing_ = 10;
};

}  // namespace qm
