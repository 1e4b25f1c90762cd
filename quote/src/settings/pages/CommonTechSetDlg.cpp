/*
 * Runs a page with two owner-drawn lists: every technical indicator of the formula store, and the
 * ones chosen as common. OnInitDialog fills both; after that a move only edits row texts and rows,
 * where a trailing "*" in the full list marks an indicator as chosen. The lists hold plain
 * pointers to Row records, which m_rows owns until the dialog is destroyed. The formulas' style
 * bits and the default indicator list are touched only in OnOK, which walks the chosen list from
 * top to bottom, so its row order is the order handed on.
 */
#include "settings/pages/CommonTechSetDlg.h"

#include <SysbenchMessages.h>
#include <evalcore/expression.h>
#include <evalcore/records.h>

#include <algorithm>
#include <cstring>

#include "PublicData.h"
#include "app/bindings/ApiCompile.h"
#include "frame/services/ShellServices.h"
#include "settings/pages/settings_pages_res.h"

namespace {

constexpr DWORD kCommonStyle = 1;
constexpr WPARAM kFormulaChanged = 4106;

// Passes null through, so callers can test the result once instead of testing the holder first.
CExpression* ExpressionOf(CValue* holder) { return holder ? holder->GetExp() : nullptr; }

bool IsTechnical(CExpression* e) { return e && e->IsExpressType(1); }

// The store is slot 0 of the exchange array, held as void*; the cast is valid only while that slot
// holds a CMapVariabile. Returns null when the data or the slot is absent.
CMapVariabile* FormulaStore() {
  CPublicData* pub = GetZetPublicData();
  CArray<void*, void*>* exchange = pub ? pub->GetExchangeData() : nullptr;
  return exchange && exchange->GetSize() > 0 ? static_cast<CMapVariabile*>(exchange->GetAt(0)) : nullptr;
}

// The sort key of the all-indicators list: the text as its 64-byte field holds it.
CString SortKey(const CString& text) {
  // 63 bytes plus the terminator fill the field. The loop steps two bytes for a lead byte of 0x80
  // or more, so a double-byte character is never split: after 62 single bytes such a character
  // would end at 64, and the cut stays at 62.
  if (text.GetLength() <= 63) return text;
  int cut = 0;
  while (cut < text.GetLength()) {
    const int step = (unsigned char)text[cut] >= 0x80 ? 2 : 1;
    if (cut + step > 63) break;
    cut += step;
  }
  return text.Left(cut);
}

void TellFormulaLibrary(CExpression* e) {
  if (g_pApiCompile) g_pApiCompile->OnMessage(JW_USER_DRAGDATA, kFormulaChanged, (LPARAM)e);
}

}  // namespace

BEGIN_MESSAGE_MAP(CCommonTechSetDlg, CKqPropertyPageBase)
  ON_BN_CLICKED(IDC_COMMON_ADD, &CCommonTechSetDlg::OnAddClicked)
  ON_BN_CLICKED(IDC_COMMON_REMOVE, &CCommonTechSetDlg::OnRemoveClicked)
  ON_BN_CLICKED(IDC_COMMON_ADD_ALL, &CCommonTechSetDlg::OnAddAll)
  ON_BN_CLICKED(IDC_COMMON_REMOVE_ALL, &CCommonTechSetDlg::OnRemoveAll)
  ON_BN_CLICKED(IDC_COMMON_UP, &CCommonTechSetDlg::OnUp)
  ON_BN_CLICKED(IDC_COMMON_DOWN, &CCommonTechSetDlg::OnDown)
  ON_LBN_SELCHANGE(IDC_COMMON_CHOSEN, &CCommonTechSetDlg::OnChosenChanged)
  ON_LBN_SELCHANGE(IDC_COMMON_ALL, &CCommonTechSetDlg::OnAllChanged)
END_MESSAGE_MAP()

CCommonTechSetDlg::CCommonTechSetDlg(CWnd* pParent) : CKqPropertyPageBase(IDD_SETTING_COMMON_INDICATORS, pParent) {}

// The records are freed here and nowhere else; deleting or resetting list rows leaves them
// allocated.
CCommonTechSetDlg::~CCommonTechSetDlg() {
  for (Row* r : m_rows) delete r;
}

CString CCommonTechSetDlg::TextOf(CValue* pHolder) {
  CExpression* e = ExpressionOf(pHolder);
  if (!e) return CString();
  CString text = e->GetName();
  if (!e->GetDescribe().IsEmpty()) text.Format("%s-%s", (LPCSTR)e->GetName(), (LPCSTR)e->GetDescribe());
  return text;
}

// Registers the record in m_rows before any list sees it, so the pointer stays valid however the
// row is later moved or removed.
CCommonTechSetDlg::Row* CCommonTechSetDlg::NewRow(CValue* pHolder, const CString& text) {
  auto* row = new Row;
  row->pHolder = pHolder;
  row->strText = text;
  m_rows.push_back(row);
  return row;
}

int CCommonTechSetDlg::AddRow(CKqDragListBox& list, CValue* pHolder, const CString& text) {
  // The record's address goes in place of the string. The cast to KqDragListRow first matters
  // because RowAt and TextAt cast the item data back from exactly that base type.
  return list.AddString(reinterpret_cast<LPCTSTR>(static_cast<KqDragListRow*>(NewRow(pHolder, text))));
}

CCommonTechSetDlg::Row* CCommonTechSetDlg::RowAt(CKqDragListBox& list, int nIndex) const {
  if (nIndex < 0 || nIndex >= list.GetCount()) return nullptr;
  const auto data = (ULONG_PTR)list.GetItemData(nIndex);
  // LB_ERR comes back from GetItemData as -1, so both that and 0 mean there is no record to read.
  if (data == 0 || data == (ULONG_PTR)-1) return nullptr;
  return static_cast<Row*>(reinterpret_cast<KqDragListRow*>(data));
}

CString CCommonTechSetDlg::TextAt(CKqDragListBox& list, int nIndex) {
  const auto data = nIndex >= 0 && nIndex < list.GetCount() ? (ULONG_PTR)list.GetItemData(nIndex) : 0;
  return data && data != (ULONG_PTR)-1 ? reinterpret_cast<KqDragListRow*>(data)->strText : CString();
}

void CCommonTechSetDlg::SetRowText(CKqDragListBox& list, int nIndex, const CString& text) {
  if (Row* row = RowAt(list, nIndex)) {
    row->strText = text;
    CRect item;
    // The list box stores only the pointer and cannot notice that the text behind it changed, so
    // the row is repainted by hand.
    if (list.GetItemRect(nIndex, item) != LB_ERR) list.InvalidateRect(item);
  }
}

BOOL CCommonTechSetDlg::OnInitDialog() {
  CKqPropertyPageBase::OnInitDialog();
  m_wndChosen.SubclassDlgItem(IDC_COMMON_CHOSEN, this);
  m_wndAll.SubclassDlgItem(IDC_COMMON_ALL, this);
  m_wndChosen.m_nMode = 3;
  m_wndAll.m_nMode = 3;
  m_wndChosen.ResetContent();
  m_wndAll.ResetContent();
  CPublicData* pub = GetZetPublicData();
  // The chosen rows keep the order of the default list; they are not sorted, since OnUp and OnDown
  // let the user arrange them.
  if (CMapVariabile* def = pub ? pub->GetDefTechAnalysis() : nullptr)
    for (INT_PTR i = 0; i < def->GetValueCount(); ++i)
      if (CValue* holder = def->GetValueAt(i); ExpressionOf(holder)) AddRow(m_wndChosen, holder, TextOf(holder));

  struct Entry {
    CValue* holder;
    CString key, text;
  };
  std::vector<Entry> entries;
  if (CMapVariabile* store = FormulaStore())
    for (INT_PTR i = 0; i < store->GetValueCount(); ++i) {
      CValue* holder = store->GetValueAt(i);
      CExpression* e = ExpressionOf(holder);
      if (!IsTechnical(e)) continue;
      CString text = SortKey(TextOf(holder));
      if (e->GetStyle() & kCommonStyle) text += "*";
      entries.push_back({holder, text, text});
    }
  // The comparison is by bytes, not by locale, and the stable sort keeps store order for equal
  // keys. The "*" is part of the key.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return std::strcmp(a.key, b.key) < 0; });
  for (const Entry& e : entries) AddRow(m_wndAll, e.holder, e.text);
  OnChosenChanged();
  OnAllChanged();
  return TRUE;
}

// Works on the current selection of pSource and returns 1 when it acted, 0 otherwise. From the
// full list the row stays and gains a "*"; from the chosen list the row is taken out.
int CCommonTechSetDlg::MoveIndicator(CKqDragListBox* pSource, const CString& strText) {
  if (!strText.IsEmpty() || !pSource) return 0;
  const int sel = pSource->GetCurSel();
  Row* row = RowAt(*pSource, sel);
  if (!row) return 0;
  if (pSource == &m_wndAll) {
    CString plain = row->strText;
    // Stripping the mark first keeps a second move of the same row from producing "**", and gives
    // the text that the chosen list is searched for.
    if (plain.Right(1) == "*") plain = plain.Left(plain.GetLength() - 1);
    SetRowText(m_wndAll, sel, plain + "*");
    // The selection steps to the next row so that repeated adding walks down the list. With 5
    // rows, row 3 leads to 4, and row 4 stays at 4.
    m_wndAll.SetCurSel(sel + 1 < m_wndAll.GetCount() ? sel + 1 : sel);
    OnAllChanged();
    int found = -1;
    for (int i = 0; i < m_wndChosen.GetCount() && found < 0; ++i)
      if (TextAt(m_wndChosen, i) == plain) found = i;
    // An indicator found in the chosen list is only selected, not added twice. A new row gets its
    // own record with the same holder, so the two lists never share a Row.
    if (found < 0) found = AddRow(m_wndChosen, row->pHolder, plain);
    m_wndChosen.SetCurSel(found);
    OnChosenChanged();
    return 1;
  }
  const CString removed = row->strText;
  m_wndChosen.DeleteString((UINT)sel);
  // The row that moved up is selected, or the new last one: deleting row 2 of 3 selects 1.
  // Deleting the only row gives -1, which clears the selection.
  const int next = sel < m_wndChosen.GetCount() ? sel : sel - 1;
  m_wndChosen.SetCurSel(next);
  OnChosenChanged();
  for (int i = 0; i < m_wndAll.GetCount(); ++i) {
    if (TextAt(m_wndAll, i).Find(removed) < 0) continue;
    SetRowText(m_wndAll, i, removed);
    m_wndAll.SetCurSel(i);
    OnAllChanged();
    break;
  }
  return 1;
}

// MoveIndicator acts on the selection and moves it on, so each pass sets it again. The row count
// stays fixed meanwhile because rows of the full list are only marked.
void CCommonTechSetDlg::OnAddAll() {
  const int remembered = m_wndAll.GetCurSel();
  for (int i = 0; i < m_wndAll.GetCount(); ++i) {
    m_wndAll.SetCurSel(i);
    MoveIndicator(&m_wndAll, CString());
  }
  m_wndAll.SetCurSel(remembered >= 0 ? remembered : 0);
  OnAllChanged();
}

void CCommonTechSetDlg::OnRemoveAll() {
  for (int c = 0; c < m_wndChosen.GetCount(); ++c) {
    const CString text = TextAt(m_wndChosen, c);
    for (int i = 0; i < m_wndAll.GetCount(); ++i)
      if (TextAt(m_wndAll, i).Find(text) >= 0) {
        SetRowText(m_wndAll, i, text);
        break;
      }
  }
  m_wndChosen.ResetContent();
  OnChosenChanged();
  OnAllChanged();
}

// Exchanging the record pointers is enough to swap two rows, as the text lives in the records. The
// selection stays at its index, so callers must move it themselves.
void CCommonTechSetDlg::Swap(int a, int b) {
  const DWORD_PTR da = m_wndChosen.GetItemData(a), db = m_wndChosen.GetItemData(b);
  m_wndChosen.SetItemData(a, db);
  m_wndChosen.SetItemData(b, da);
  m_wndChosen.Invalidate();
}

void CCommonTechSetDlg::OnUp() {
  const int sel = m_wndChosen.GetCurSel();
  if (sel <= 0) return;
  Swap(sel, sel - 1);
  m_wndChosen.SetCurSel(sel - 1);
  OnChosenChanged();
}

void CCommonTechSetDlg::OnDown() {
  const int sel = m_wndChosen.GetCurSel();
  if (sel < 0 || sel + 1 >= m_wndChosen.GetCount()) return;
  Swap(sel, sel + 1);
  m_wndChosen.SetCurSel(sel + 1);
  OnChosenChanged();
}

// SetCurSel sends no LBN_SELCHANGE, so every change of selection made in code must be followed by
// this call or the buttons go stale.
void CCommonTechSetDlg::OnChosenChanged() {
  const int sel = m_wndChosen.GetCurSel();
  const int count = m_wndChosen.GetCount();
  m_nChosenSel = sel;
  if (CWnd* w = GetDlgItem(IDC_COMMON_DOWN)) w->EnableWindow(sel >= 0 && sel < count - 1);
  if (CWnd* w = GetDlgItem(IDC_COMMON_UP)) w->EnableWindow(sel > 0);
  if (CWnd* w = GetDlgItem(IDC_COMMON_REMOVE)) w->EnableWindow(sel >= 0);
}

void CCommonTechSetDlg::OnAllChanged() {
  const int sel = m_wndAll.GetCurSel();
  // A marked row is already chosen and leaves the Add button off; an unmarked one enables it.
  const bool can = sel >= 0 && TextAt(m_wndAll, sel).Right(1) != "*";
  if (CWnd* w = GetDlgItem(IDC_COMMON_ADD)) w->EnableWindow(can);
}

// Until this point no formula has been changed, so cancelling needs no undo. The style bit is
// cleared over the old default list before the "d" operation on that list, and set again for the
// chosen rows afterwards; an indicator in both therefore ends with the bit set.
void CCommonTechSetDlg::OnOK() {
  CPublicData* pub = GetZetPublicData();
  if (CMapVariabile* def = pub ? pub->GetDefTechAnalysis() : nullptr)
    for (INT_PTR i = 0; i < def->GetValueCount(); ++i) {
      CExpression* e = ExpressionOf(def->GetValueAt(i));
      if (!IsTechnical(e)) continue;
      e->RemoveStyle(kCommonStyle);
      TellFormulaLibrary(e);
    }
  CPublicData::OpeDefTech(nullptr, 0, nullptr, "d");
  for (int i = 0; i < m_wndChosen.GetCount(); ++i) {
    Row* row = RowAt(m_wndChosen, i);
    CExpression* e = row ? ExpressionOf(row->pHolder) : nullptr;
    if (!e) continue;
    e->AddStyle(kCommonStyle);
    TellFormulaLibrary(e);
    CPublicData::OpeDefTech(row->pHolder, 0, nullptr, "+");
  }
  KqOpenExpressUseData request(0x2000);
  OpenExpress(0, &request);
  CKqPropertyPageBase::OnOK();
}
