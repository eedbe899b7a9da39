#pragma once
// How many connections run from one object's signal to another object, read from Qt's own
// list of the signal's receivers: for code that connects to items it does not own, where a
// connection made twice runs its slot twice.

#include <QByteArray>
#include <QMetaMethod>
#include <QObject>

namespace apptest {

// The connections from `signal` of `sender` to `receiver`, each counted as often as it was
// made. Qt tells the number of a signal's receivers but not who they are (QML's own count
// among them): each of the receiver's methods is cut from the signal to see how much the
// number drops, then connected again as often, as a direct connection.
inline int connectionsBetween(QObject* sender, const QMetaMethod& signal, QObject* receiver) {
  // QObject::receivers is protected; a pointer to it, formed in a class derived from QObject,
  // may be used on any object.
  struct Receivers : QObject {
    static int of(const QObject* object, const QMetaMethod& signal) {
      const QByteArray code = QByteArray::number(QSIGNAL_CODE) + signal.methodSignature();
      return (object->*(&Receivers::receivers))(code.constData());
    }
  };
  int count = 0;
  const QMetaObject* type = receiver->metaObject();
  for (int i = 0; i < type->methodCount(); ++i) {
    const QMetaMethod method = type->method(i);
    const int before = Receivers::of(sender, signal);
    if (!QObject::disconnect(sender, signal, receiver, method)) continue;
    const int cut = before - Receivers::of(sender, signal);
    for (int again = 0; again < cut; ++again) QObject::connect(sender, signal, receiver, method);
    count += cut;
  }
  return count;
}

}  // namespace apptest
