// The wizard's stock page.
#include "dialogs/blocks/PMOBlockPPageT.h"

#include <KqBaseMainFrame.h>
#include <KqBlock.h>
#include <KqBourseInfo.h>
#include <KqTools.h>
#include <StockManager.h>
#include <evalcore/records.h>

#include <algorithm>
#include <cstring>

#include "dialogs/blocks/BlockDialogSupport.h"
#include "frame/KqChildFrame.h"

using namespace kr::quote::blocks;

namespace {
// Fills two list boxes with instrument rows and moves rows between them. The group combo decides
// what the market combo offers, and both decide which instruments the active child frame is asked
// for, so a change of group refills the markets first and the candidates after. The item data of
// each row points to a record in m_rows, and ChosenKeys takes its keys from those records, not
// from the text. LoadBlock fills the chosen list from a block, and the order the user leaves there
// is the order ChosenKeys returns.
struct Group {
  const char* name;
  int value;
};
const Group kGroups[] = {{"股票", 0x1000}, {"港股", 0x2000}, {"期货", 0x4000}, {"外盘", 0x5000}, {"外汇", 0x8000}};
constexpr unsigned short kBlockMarket = 0x1400;

// A null stock falls back to the bare code, so a key without a record still gets a row that can be
// seen and moved.
CString RowText(const CodeInfo& key, const StockUserInfo* stock) {
  if (stock) return RowTextOf(stock);
  return key.GetCode();
}
}  // namespace

BEGIN_MESSAGE_MAP(PMOBlockPPageT, CZetBaseDialog)
  ON_CBN_SELCHANGE(kGroup, &PMOBlockPPageT::OnGroupChange)
  ON_CBN_SELCHANGE(kMarket, &PMOBlockPPageT::OnMarketChange)
  ON_BN_CLICKED(kFilter, &PMOBlockPPageT::OnFilter)
  ON_BN_CLICKED(kAdd, &PMOBlockPPageT::OnAdd)
  ON_BN_CLICKED(kAddAll, &PMOBlockPPageT::OnAddAll)
  ON_BN_CLICKED(kRemove, &PMOBlockPPageT::OnRemove)
  ON_BN_CLICKED(kRemoveAll, &PMOBlockPPageT::OnRemoveAll)
  ON_BN_CLICKED(kUp, &PMOBlockPPageT::OnUp)
  ON_BN_CLICKED(kDown, &PMOBlockPPageT::OnDown)
  ON_LBN_DBLCLK(kCandidates, &PMOBlockPPageT::OnCandidateDoubleClick)
  ON_LBN_DBLCLK(kChosen, &PMOBlockPPageT::OnChosenDoubleClick)
END_MESSAGE_MAP()

PMOBlockPPageT::PMOBlockPPageT() : CZetBaseDialog(kTemplate, nullptr) {}

// The address returned becomes a list row's item data, so it must outlive later additions. A
// deque's push_back leaves existing elements where they are; a vector would move them and leave
// the rows with dangling pointers. Records stay in m_rows after their row is gone.
PMOBlockPPageT::Row* PMOBlockPPageT::NewRow(const CodeInfo& key, StockUserInfo* stock) {
  m_rows.push_back(Row{key, stock});
  return &m_rows.back();
}

// The order matters: the list boxes are attached before anything fills them, and FillMarkets runs
// before FillCandidates, which reads the classes from the market combo.
BOOL PMOBlockPPageT::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  m_candidates.SubclassDlgItem(kCandidates, this);
  m_chosen.SubclassDlgItem(kChosen, this);
  auto* group = static_cast<CComboBox*>(GetDlgItem(kGroup));
  // The value goes to the index AddString returned, so it stays with its name wherever the combo
  // puts it.
  for (const Group& g : kGroups) group->SetItemData(group->AddString(g.name), (DWORD_PTR)g.value);
  group->SetCurSel(0);
  m_nGroup = kGroups[0].value;
  FillMarkets();
  auto* field = static_cast<CComboBox*>(GetDlgItem(kField));
  field->SetItemData(field->AddString("代码"), 0);
  field->SetItemData(field->AddString("名称"), 1);
  field->SetCurSel(0);
  FillCandidates(false);
  return TRUE;
}

// Lists the classes whose code has the same top hex digit as the group. With group 0x1000 a class
// 0x1100 is offered, since 0x1100 & 0xF000 is 0x1000, and a class 0x2100 is not. Entry 0 stands
// for all of them.
void PMOBlockPPageT::FillMarkets() {
  auto* market = static_cast<CComboBox*>(GetDlgItem(kMarket));
  auto* group = static_cast<CComboBox*>(GetDlgItem(kGroup));
  const int g = group->GetCurSel() >= 0 ? (int)group->GetItemData(group->GetCurSel()) : m_nGroup;
  market->ResetContent();
  market->SetItemData(market->AddString("全部"), 0);
  CArray<CKqBourseInfo*, CKqBourseInfo*> markets;
  CKqMarketMap* map = CKqBourseInfo::GetMap();
  for (POSITION pos = map->GetStartPosition(); pos;) {
    long id = 0;
    CKqBourseInfo* m = nullptr;
    map->GetNextAssoc(pos, id, m);
    if (m) markets.Add(m);
  }
  // The map hands out its entries in no useful order, so the markets are sorted by id. The cast to
  // unsigned keeps ids from 0x8000 up behind the smaller ones instead of turning them negative.
  std::sort(markets.GetData(), markets.GetData() + markets.GetSize(), [](CKqBourseInfo* a, CKqBourseInfo* b) {
    return (unsigned short)a->GetMarketId() < (unsigned short)b->GetMarketId();
  });
  for (INT_PTR i = 0; i < markets.GetSize(); ++i) {
    CKqBourseInfo* m = markets[i];
    const unsigned short id = (unsigned short)m->GetMarketId();
    if (id == kBlockMarket || id == 0xF000) continue;
    // The count comes with the record, so it is also held to the size of the array.
    for (int t = 0; t < m->m_typeCount && t < (int)(sizeof m->m_types / sizeof m->m_types[0]); ++t) {
      const StockType& type = m->m_types[t];
      // strnlen stops at the end of the field, so a name that fills it without a terminating zero
      // is still read within bounds.
      CString name(type.m_typeName, (int)strnlen(type.m_typeName, sizeof type.m_typeName));
      name.TrimLeft();
      if (name.IsEmpty() || type.m_total <= 0 || (type.m_typeCode & 0xF000) != (g & 0xF000)) continue;
      market->SetItemData(market->AddString(name), (DWORD_PTR)(unsigned short)type.m_typeCode);
    }
  }
  market->SetCurSel(0);
}

// Appends to the candidates without clearing them, so FillCandidates can call it once per class.
// Without an active child frame it adds nothing.
void PMOBlockPPageT::AddClassInstruments(short classCode, bool filter, int field, const CString& text) {
  CKqChildFrame* frame = ActiveFrame();
  if (!frame) return;
  auto* group = static_cast<CComboBox*>(GetDlgItem(kGroup));
  const int g = group->GetCurSel() >= 0 ? (int)group->GetItemData(group->GetCurSel()) : m_nGroup;
  PageViewInfo info;
  info.m_nOptions = 0x8100;
  info.m_nMarket = (short)(classCode | g);
  CArray<StockUserInfo*, StockUserInfo*> stocks;
  int count = 0;
  frame->GetStockUserInfo(&info, count, &stocks, nullptr);
  for (INT_PTR i = 0; i < stocks.GetSize(); ++i) {
    StockUserInfo* s = stocks[i];
    if (!s) continue;
    const CString row = RowTextOf(s);
    // Field 0 looks for the text anywhere in the code, any other field anywhere in the row's text.
    // Find respects case.
    if (filter && (field == 0 ? s->GetCode().Find(text) : row.Find(text)) < 0) continue;
    const int at = m_candidates.AddString(row);
    m_candidates.SetItemDataPtr(at, NewRow(s->m_stockCode, s));
  }
}

// Entry 0 of the market combo, or no selection, means every class listed after it; hence the test
// for chosen > 0 and the loop from 1. Entry 0 must stay the one for all.
void PMOBlockPPageT::FillCandidates(bool filter) {
  m_candidates.ResetContent();
  auto* market = static_cast<CComboBox*>(GetDlgItem(kMarket));
  auto* fieldBox = static_cast<CComboBox*>(GetDlgItem(kField));
  const int field = fieldBox->GetCurSel() >= 0 ? (int)fieldBox->GetItemData(fieldBox->GetCurSel()) : 0;
  CString text;
  GetDlgItemText(kFilterText, text);
  const int chosen = market->GetCurSel();
  if (chosen > 0) {
    AddClassInstruments((short)market->GetItemData(chosen), filter, field, text);
    return;
  }
  for (int i = 1; i < market->GetCount(); ++i) AddClassInstruments((short)market->GetItemData(i), filter, field, text);
}

void PMOBlockPPageT::OnGroupChange() {
  FillMarkets();
  FillCandidates(false);
}

void PMOBlockPPageT::OnMarketChange() { FillCandidates(false); }

// An empty filter text brings back the whole list.
void PMOBlockPPageT::OnFilter() {
  CString text;
  GetDlgItemText(kFilterText, text);
  FillCandidates(!text.IsEmpty());
}

// Looks for a row that begins with the text, not one equal to it: "600000 ABC" answers a search
// for "600000", but not the other way round. Returns the first such row, or -1.
int PMOBlockPPageT::StartsWithRow(CListBox& list, const CString& text) const {
  for (int i = 0; i < list.GetCount(); ++i) {
    CString row;
    list.GetText(i, row);
    if (row.GetLength() >= text.GetLength() && row.Left(text.GetLength()).CompareNoCase(text) == 0) return i;
  }
  return -1;
}

// Text and pointer are read before DeleteString, which discards both. The row leaves its list even
// when the other one already has a match; then no second row is added there.
void PMOBlockPPageT::MoveSelected(CListBox& from, CListBox& to, bool keepIndex) {
  const int at = from.GetCurSel();
  if (at < 0) return;
  CString text;
  from.GetText(at, text);
  void* row = from.GetItemDataPtr(at);
  from.DeleteString(at);
  // Selects the row that moved up into the gap, so repeated clicks walk down the list. Taking row
  // 4 of 5 leaves 4 rows, and min(4, 3) selects the last.
  if (keepIndex && from.GetCount() > 0) from.SetCurSel(std::min(at, from.GetCount() - 1));
  int there = StartsWithRow(to, text);
  if (there < 0) {
    there = to.AddString(text);
    to.SetItemDataPtr(there, row);
  }
  to.SetCurSel(there);
}

void PMOBlockPPageT::OnAdd() { MoveSelected(m_candidates, m_chosen, true); }
void PMOBlockPPageT::OnCandidateDoubleClick() { OnAdd(); }
void PMOBlockPPageT::OnRemove() { MoveSelected(m_chosen, m_candidates, true); }
void PMOBlockPPageT::OnChosenDoubleClick() { OnRemove(); }

// Ends because each pass takes row 0 out of the candidates, whether or not it is added to the
// other list.
void PMOBlockPPageT::OnAddAll() {
  while (m_candidates.GetCount() > 0) {
    m_candidates.SetCurSel(0);
    MoveSelected(m_candidates, m_chosen, false);
  }
  m_candidates.ResetContent();
  if (m_chosen.GetCount() > 0) m_chosen.SetCurSel(0);
}

void PMOBlockPPageT::OnRemoveAll() {
  while (m_chosen.GetCount() > 0) {
    m_chosen.SetCurSel(0);
    MoveSelected(m_chosen, m_candidates, false);
  }
  m_chosen.ResetContent();
}

// A list box cannot move a row, so it is deleted and inserted again, and its pointer must be set
// anew or ChosenKeys would lose the key. The test covers both no selection (-1) and the top row.
void PMOBlockPPageT::OnUp() {
  const int at = m_chosen.GetCurSel();
  if (at <= 0) return;
  CString text;
  m_chosen.GetText(at, text);
  void* row = m_chosen.GetItemDataPtr(at);
  m_chosen.DeleteString(at);
  m_chosen.InsertString(at - 1, text);
  m_chosen.SetItemDataPtr(at - 1, row);
  m_chosen.SetCurSel(at - 1);
}

// After the deletion the next row sits at the old index, so at + 1 is the place behind it: with A,
// B, C and A selected, the list becomes B, C and then B, A, C.
void PMOBlockPPageT::OnDown() {
  const int at = m_chosen.GetCurSel();
  if (at < 0 || at + 1 >= m_chosen.GetCount()) return;
  CString text;
  m_chosen.GetText(at, text);
  void* row = m_chosen.GetItemDataPtr(at);
  m_chosen.DeleteString(at);
  m_chosen.InsertString(at + 1, text);
  m_chosen.SetItemDataPtr(at + 1, row);
  m_chosen.SetCurSel(at + 1);
}

// Replaces the chosen list. The keys are gathered first, from the raw records or else from the
// known stocks, and one loop then makes the rows for both cases.
void PMOBlockPPageT::LoadBlock(const CString& block) {
  m_chosen.ResetContent();
  // A file of the older layout is converted first where it can be.
  CKqTools::ReadBlock(nullptr, block);
  std::vector<CodeInfo> keys;
  CZetAllocBuffer buffer;
  CString name = block;
  const int n = ReadBlock(buffer, name.GetBuffer());
  name.ReleaseBuffer();
  if (n > 0 && buffer.m_hMem) {
    keys.resize((size_t)n);
    std::memcpy(keys.data(), ::GlobalLock(buffer.m_hMem), (size_t)n * sizeof(CodeInfo));
  } else {
    // An older file that could not be converted: its known members.
    CArray<StockUserInfo*, StockUserInfo*> known;
    CKqTools::ReadBlock(&known, block);
    for (INT_PTR i = 0; i < known.GetSize(); ++i) keys.push_back(known[i]->m_stockCode);
  }
  for (const CodeInfo& key : keys) {
    // The result may be null; the row is made all the same and keeps the key as it was read.
    auto* stock = const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&key, 0));
    const CString text = RowText(key, stock);
    if (StartsWithRow(m_chosen, text) >= 0) continue;
    const int at = m_chosen.AddString(text);
    m_chosen.SetItemDataPtr(at, NewRow(key, stock));
  }
}

// Rows without a record are passed over. Duplicate keys are not removed here; the wizard does that
// before it writes.
std::vector<CodeInfo> PMOBlockPPageT::ChosenKeys() const {
  std::vector<CodeInfo> keys;
  for (int i = 0; i < m_chosen.GetCount(); ++i)
    if (const auto* row = static_cast<const Row*>(m_chosen.GetItemDataPtr(i))) keys.push_back(row->key);
  return keys;
}
