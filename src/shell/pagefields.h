#pragma once
// The page state's scalar fields as QML reads them: one typed, read-only property per
// field of the field list (HomePage.fields.level), each with its own change signal. The
// properties are declared from the field list, so the QML tooling and compiler see every
// field with its type, and a binding is woken only by the fields it reads.

#include <QtQml/qqml.h>

#include <QObject>
#include <QString>
#include <QVariant>

// Hidden from moc, which reads an included file only once: the field list must reach it
// inside the class below, not through the record's declaration.
#ifndef Q_MOC_RUN
#include "state/state.h"
#endif

namespace qm {

class PageFields : public QObject {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  explicit PageFields(QObject* parent = nullptr) : QObject(parent) {}

  // Shows the given state: the fields that differ from the shown ones announce their
  // change once the whole state is in place, so a binding that reads several fields
  // never sees half a rebuild.
  void show(const MyHomePageState& next);
  // A scalar field by name, as published; invalid for a name that is no scalar field.
  QVariant value(const QString& name) const;

  // Per field: the property, its getter and its change signal, in one expansion because
  // moc reads an included file only once. Whole numbers reach QML as numbers, which hold
  // every integer the page uses exactly.
#define QM_FIELD(type, name, read)                     \
  Q_PROPERTY(type name READ name NOTIFY name##Changed) \
 public:                                               \
  type name() const {                                  \
    return read;                                       \
  }                                                    \
  Q_SIGNAL void name##Changed();
#define QM_INT(name, def) QM_FIELD(double, name, static_cast<double>(shown_.name))
#define QM_REAL(name, def) QM_FIELD(double, name, shown_.name)
#define QM_BOOL(name, def) QM_FIELD(bool, name, shown_.name)
#define QM_TEXT(name, def) QM_FIELD(QString, name, QString::fromStdString(shown_.name))
#define QM_TABLE(type, name, init)
#include "state/fields.def"
#undef QM_FIELD
#undef QM_INT
#undef QM_REAL
#undef QM_BOOL
#undef QM_TEXT
#undef QM_TABLE

 private:
  MyHomePageState shown_;
};

}  // namespace qm
