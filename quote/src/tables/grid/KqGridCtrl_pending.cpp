// Temporary bodies of the grid operations whose own files are still being written: each
// goes from here to its concern's file (_geometry, _paint, _keys, _scroll, _mouse, _edit,
// _drag, _sort, _text) together with its real body, until this file is empty and removed.
#include "tables/grid/KqGridCtrl.h"

// ---- editing and drags (KqGridCtrl_edit.cpp, _drag.cpp) -------------------------------------
