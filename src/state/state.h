#pragma once
// MyHomePageState: the one record of the calculator. Every input, every built-in
// table, every derived value and the page's own state is a plain member, declared
// from fields.def with its default.

#include <string>

#include "state/tables.h"
#include "state/tabletypes.h"

namespace qm {

struct MyHomePageState {
#define QM_INT(name, def) Int name = def;
#define QM_REAL(name, def) Real name = def;
#define QM_BOOL(name, def) bool name = def;
#define QM_TEXT(name, def) std::string name = def;
#define QM_TABLE(type, name, init) type name = init;
#include "state/fields.def"
#undef QM_INT
#undef QM_REAL
#undef QM_BOOL
#undef QM_TEXT
#undef QM_TABLE
};

}  // namespace qm
