#pragma once
// The bar arithmetic and bar numbers, for the QML bar components. QML binds a bar's width
// to Bars.width(kind, value, scale) with the scale field as an argument, so a rebuild that
// changes the value or the scale re-evaluates it.

#include <QtQml/qqml.h>

#include <QObject>
#include <QString>

namespace qm {

class Bars : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  // Damage bars use dmgscale, Stat and Hp segments statscale, Percent segments no scale.
  enum Kind { Damage, Stat, Hp, Percent };
  Q_ENUM(Kind)

  using QObject::QObject;

  // Logical pixels: never negative, never absurdly large, 0 for a value that is not a
  // finite number.
  Q_INVOKABLE double width(int kind, double value, double scale) const;
  // The value with one decimal (12.6, -3.2, NaN), as written on the damage bars.
  Q_INVOKABLE QString oneDecimal(double value) const;
};

}  // namespace qm
