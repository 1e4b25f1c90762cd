// The formula store the library takes from its host once per process: the host's maps,
// event callback, data source, images and finance field map (request code 0), or three
// empty maps of its own without a host.
#pragma once

#include <afxwin.h>

class CExpValue;
class CExpression;
class CMapVariabile;
class CValue;

namespace formulary {

// A store answer is used only with more than this many entries; the host's holds 11.
constexpr int kMinStoreEntries = 9;
enum : int {
  kStoreExpressions = 0,
  kStoreVariables = 1,
  kStoreFunctions = 2,
  kStoreCallback = 3,
  kStoreDataSource = 4,
  kStoreColors = 5,
  kStoreImages = 6,
  kStoreGroups = 7,
  kStoreFinanceMap = 10,
};

// The handshake: nothing when a map is already taken; asks host (the recorded host window
// when null) with code 0. A store of 8 entries or fewer leaves the maps unset, so that the
// next manager asks again. TRUE when the maps are set afterwards.
BOOL TakeFormulaStore(HWND host);
// Frees the library's own maps, forgets the host's (pointers and the engine's statics), so
// that a later manager takes the store again.
void ForgetFormulaStore();

// The formula event callback of the store, when the host gave one.
void NotifyFormulaEvent(CValue* value, int operation, const char* code);

// Gives a formula another type; a formula the store files under its name and old type is
// filed again under the new one (unless another formula holds that place), so look-ups by
// name and type keep finding it.
void RetypeFormula(CExpression* exp, BYTE type);
// The stored value holds a copy of the formula from now on (texts, parameters, source,
// type and style); the formula it held before goes.
BOOL RefillValue(CExpValue* stored, CExpression* from);

BOOL StoreHoldsType(CMapVariabile* store, BYTE type);
// Adds the engine's system formulas of the type that the store does not hold (by name and
// type). Returns how many were added.
int AddSystemFormulas(CMapVariabile* store, BYTE type);

}  // namespace formulary
