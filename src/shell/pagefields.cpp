/*
 * Publishes a state to QML. show compares each scalar field of fields.def with the copy shown so
 * far and collects the change signals of those that differ. It then stores the new state and emits
 * those signals. value reads a shown field by name through the registry's member pointers.
 */
#include "shell/pagefields.h"

#include <cstring>
#include <vector>

#include "state/registry.h"

namespace qm {
namespace {

// Bit-for-bit, so a NaN that stays NaN is not announced again on every rebuild.
bool sameReal(Real a, Real b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

void PageFields::show(const MyHomePageState& next) {
  using Signal = void (PageFields::*)();
  std::vector<Signal> changed;
#define QM_SAME(name, def) \
  if (shown_.name != next.name) changed.push_back(&PageFields::name##Changed);
#define QM_INT QM_SAME
#define QM_BOOL QM_SAME
#define QM_TEXT QM_SAME
#define QM_REAL(name, def) \
  if (!sameReal(shown_.name, next.name)) changed.push_back(&PageFields::name##Changed);
// Tables are neither compared nor announced.
#define QM_TABLE(type, name, init)
#include "state/fields.def"
#undef QM_SAME
#undef QM_INT
#undef QM_REAL
#undef QM_BOOL
#undef QM_TEXT
#undef QM_TABLE
  // Copied before any signal, so every handler reads the complete new state.
  shown_ = next;
  for (Signal signal : changed) emit(this->*signal)();
}

QVariant PageFields::value(const QString& name) const {
  const FieldInfo* f = findField(name.toStdString());
  if (!f) return {};
  switch (f->kind) {
    case FieldKind::Int:
      return QVariant::fromValue<qlonglong>(shown_.*f->intField);
    case FieldKind::Real:
      return shown_.*f->realField;
    case FieldKind::Bool:
      return shown_.*f->boolField;
    case FieldKind::Text:
      return QString::fromStdString(shown_.*f->textField);
    case FieldKind::Table:
      break;
  }
  return {};
}

}  // namespace qm
