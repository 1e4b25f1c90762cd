// The comparison and finance item lists of a selection condition.
#include "services/ConditionLists.h"

#include <afxwin.h>

#include <ColumnCatalogue.h>
#include <evalcore/expression.h>
#include <evalcore/records.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/ModuleState.h"

namespace {

// Quote fields a selection condition never tests (the stock-selection dialogs add the quote
// group through here too).
constexpr WORD kLeftOut[] = {10047, 10058, 10068, 10073, 10074, 10125};
// AddFinanceItems preselects this item when the group contains it; otherwise the combo's selection
// is not set there.
constexpr WORD kFirstChoice = 11151;

// The catalogue has two levels: a group name leads to a map, and that map leads from an id to its
// column. Null stands for an unset catalogue as well as for an unknown group.
CMapWordToPtrEx* FinanceGroup(const char* group) {
  void* map = nullptr;
  if (!formulary::g_pGroupMap || !group || !formulary::g_pGroupMap->Lookup(group, map)) return nullptr;
  return static_cast<CMapWordToPtrEx*>(map);
}

CZetTableColProperty* FinanceItem(const char* group, WORD id) {
  CMapWordToPtrEx* map = FinanceGroup(group);
  void* item = nullptr;
  if (!map || !map->Lookup(id, item)) return nullptr;
  return static_cast<CZetTableColProperty*>(item);
}

}  // namespace

void FillComparisonList(CComboBox* combo, int count) {
  if (!combo || !combo->GetSafeHwnd()) return;
  combo->ResetContent();
  const int all = GetSelCompareCount();
  // A negative count asks for the whole list and one too large is capped: with 8 comparisons, -1
  // and 20 both give 8, while 3 gives the first three.
  const int n = count < 0 ? all : std::min(count, all);
  for (int i = 0; i < n; ++i) combo->AddString(GetSelCompareStr(i));
  combo->SetCurSel(0);
}

// Appends without clearing, so calls for several groups can fill one combo; a caller that wants a
// fresh list resets it first.
void AddFinanceItems(CComboBox* combo, const char* group) {
  if (!combo || !combo->GetSafeHwnd()) return;
  CMapWordToPtrEx* map = FinanceGroup(group);
  if (!map) return;
  // The map's own order is its hash's: the user reads the items in their id order.
  std::vector<std::pair<WORD, CZetTableColProperty*>> items;
  for (POSITION pos = map->GetStartPosition(); pos;) {
    WORD id = 0;
    void* item = nullptr;
    map->GetNextAssoc(pos, id, item);
    if (item && std::find(std::begin(kLeftOut), std::end(kLeftOut), id) == std::end(kLeftOut))
      items.emplace_back(id, static_cast<CZetTableColProperty*>(item));
  }
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [id, item] : items) {
    int at = combo->AddString(item->m_strName);
    if (at < 0) continue;
    // Uses the position AddString returned, not a running index, because the combo may already
    // hold items. The id stored here is what ties an entry back to its field.
    combo->SetItemData(at, id);
    if (id == kFirstChoice) combo->SetCurSel(at);
  }
}

CString GetFinanceItemName(const char* id) {
  if (!id || !*id) return CString();
  char* end = nullptr;
  unsigned long value = std::strtoul(id, &end, 10);
  // The whole text must be a decimal number that fits a WORD. Without the upper limit, 70000 would
  // be cut to 4464 by the cast below and could name another item.
  if (*end || value > 0xFFFF) return CString();
  // The groups are tried in this order, so an id present in both takes its name from the first.
  for (const char* group : {"股本数据", "财务数据"})
    if (CZetTableColProperty* item = FinanceItem(group, static_cast<WORD>(value))) return item->m_strName;
  return CString();
}

void FillLineList(CComboBox* combo, CExpression* exp) {
  combo->ResetContent();
  // The output lines are asked for only after compiling. Neither pointer is checked here, so both
  // must be valid.
  if (!exp->IsCompile()) exp->Compile();
  CArray<char*, char*> lines;
  const int n = exp->GetDraw(lines);
  if (n == 0 || (n == 1 && (!lines[0] || !*lines[0]))) {
    combo->AddString("第1条指标线");
  } else {
    // An unnamed line among several still gets an empty entry, which keeps the entries in step
    // with the line numbers.
    for (int i = 0; i < n; ++i) combo->AddString(lines[i] ? lines[i] : "");
  }
  // The names belong to this function once GetDraw has filled the array; the combo holds its own
  // copies of the text.
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) delete[] lines[i];
  // Selects the last line: with three entries, index 2.
  combo->SetCurSel(combo->GetCount() - 1);
}
