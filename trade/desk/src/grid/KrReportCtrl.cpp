/*
 * Builds the trading lists on the report control: columns come from the stored configuration, and
 * a row gets a cell for each column whose kind holds one, reached by column key. LoadColumns has
 * to run before rows are added, because BuildRecord takes the cells from the columns present at
 * that moment. Writes go through the row setters to the record and its cell; numbers are read back
 * from the displayed caption. Rows are found by key through an index over the record list, and the
 * list can be exported as comma-separated text.
 */
#include "grid/KrReportCtrl.h"

#include <cstdlib>
#include <vector>

#include "dealboard/core/profile_db.h"
#include "dialogs/ConfirmDialog.h"
#include "grid/ColumnDefs.h"
#include "kr/paths.h"

namespace {

constexpr UINT kExportCommand = 256;

const char* FormatOfKind(int kind) {
  switch (kind) {
    case dealboard::grid::kKindInteger: return "%.0f";
    case dealboard::grid::kKindDecimal: return "%.2f";
    case dealboard::grid::kKindPercent: return "%.2f%%";
    default: return nullptr;
  }
}

int DrawAlignment(int align) { return align == 1 ? DT_RIGHT : (align == 2 ? DT_CENTER : DT_LEFT); }

// The cell a column of a kind holds; null for kinds that hold none.
CXTPReportRecordItem* MakeItem(int kind, bool child) {
  if (const char* fmt = FormatOfKind(kind)) return new CXTPReportRecordItemNumber(0, fmt);
  if (kind == dealboard::grid::kKindString) return new CXTPReportRecordItemText("");
  if (kind == dealboard::grid::kKindCheck) {
    auto* t = new CXTPReportRecordItemText("");
    t->HasCheckbox(TRUE);
    return t;
  }
  if (kind == dealboard::grid::kKindButton && !child) {
    auto* t = new CXTPReportRecordItemText("");
    t->AddButton("test", 22);
    return t;
  }
  return nullptr;
}

// atof and strtoll stop at the first comma, so "1,234.50" would read as 1 without this.
CString WithoutCommas(const CString& s) {
  CString out = s;
  out.Remove(',');
  return out;
}

}  // namespace

// ---- the row ------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CKrReportRecord, CXTPReportRecord, VERSIONABLE_SCHEMA | 1)

CKrReportRecord::CKrReportRecord() = default;
CKrReportRecord::~CKrReportRecord() = default;

namespace {
// 32-bit FNV-1a. It only sorts out mismatches quickly in FindCell, where the full key still
// decides, so colliding keys do no harm.
uint32_t KeyHash(std::string_view key) {
  uint32_t h = 2166136261u;
  for (unsigned char c : key) h = (h ^ c) * 16777619u;
  return h;
}
}  // namespace

// Takes the cell over only when it returns true; on false, for a null cell or a key already
// present, the caller still owns it. A null key counts as the empty one.
bool CKrReportRecord::AddItem(LPCSTR key, CXTPReportRecordItem* pItem) {
  if (!pItem) return false;
  const std::string_view k = key ? key : "";
  if (!m_mapItems.emplace(std::string(k), pItem).second) return false;
  m_cells.push_back({KeyHash(k), std::string(k), pItem, dynamic_cast<CXTPReportRecordItemNumber*>(pItem)});
  CXTPReportRecord::AddItem(pItem);
  return true;
}

const CKrReportRecord::Cell* CKrReportRecord::FindCell(std::string_view key) const {
  const uint32_t h = KeyHash(key);
  for (const Cell& c : m_cells)
    if (c.hash == h && c.key == key) return &c;
  return nullptr;
}

CXTPReportRecordItem* CKrReportRecord::FindItem(std::string_view key) const {
  const Cell* c = FindCell(key);
  return c ? c->item : nullptr;
}

// A key with no cell, or with a cell that is no number, is ignored without a sign to the caller.
void CKrReportRecord::SetDouble(LPCSTR key, double value, COLORREF clr) {
  const Cell* c = FindCell(key);
  if (auto* n = c ? c->number : nullptr) {
    // A number set again replaces a text such as "+∞" shown in its place.
    n->SetCaption("");
    n->SetValue(value);
    n->SetTextColor(clr);
  }
}
// A double holds whole numbers exactly up to 2^53; 9007199254740993 would become 9007199254740992.
void CKrReportRecord::SetUInt64(LPCSTR key, uint64_t value, COLORREF clr) {
  SetDouble(key, static_cast<double>(value), clr);
}
void CKrReportRecord::SetUInt(LPCSTR key, uint32_t value, COLORREF clr) {
  SetDouble(key, static_cast<double>(value), clr);
}
void CKrReportRecord::SetInt64(LPCSTR key, int64_t value, COLORREF clr) {
  SetDouble(key, static_cast<double>(value), clr);
}
void CKrReportRecord::SetInt(LPCSTR key, int value, COLORREF clr) { SetDouble(key, value, clr); }

void CKrReportRecord::SetText(LPCSTR key, const CString& text, COLORREF clr) {
  CXTPReportRecordItem* item = FindItem(key);
  if (!item) return;
  // A number cell takes the text as a caption over its value, which lasts until SetDouble clears
  // it.
  if (auto* t = dynamic_cast<CXTPReportRecordItemText*>(item))
    t->SetValue(text);
  else
    item->SetCaption(text);
  item->SetTextColor(clr);
}

CString CKrReportRecord::GetText(LPCSTR key) const {
  CXTPReportRecordItem* item = FindItem(key);
  return item ? item->GetCaption(nullptr) : CString();
}

CString CKrReportRecord::GetTextAt(int nIndex) const {
  CXTPReportRecordItem* item = GetItem(nIndex);
  return item ? item->GetCaption(nullptr) : CString();
}

// Reads the caption, not the stored value, so the result has the displayed precision: 1.236 in a
// "%.2f" cell gives 1.24. Text that does not start with a number, such as "+∞", gives 0.
double CKrReportRecord::GetDouble(LPCSTR key) const {
  CXTPReportRecordItem* item = FindItem(key);
  if (!item) return 0;
  const CString text = item->GetCaption(nullptr);
  if (text.GetLength() >= 64) return std::atof(WithoutCommas(text));
  // Read on every quote for every row: the commas go without another string.
  char buf[64];
  size_t n = 0;
  for (const char* p = text; *p; ++p)
    if (*p != ',') buf[n++] = *p;
  buf[n] = '\0';
  return std::atof(buf);
}

int64_t CKrReportRecord::GetAvailHold() const {
  return std::strtoll(WithoutCommas(GetText("column_availhold")), nullptr, 10);
}

BOOL CKrReportRecord::IsChecked() const {
  CXTPReportRecordItem* item = FindItem("column_check");
  return item && item->IsChecked();
}

void CKrReportRecord::SetChecked(BOOL bChecked) {
  if (CXTPReportRecordItem* item = FindItem("column_check")) item->SetChecked(bChecked);
}

// ---- the grid -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CKrReportCtrl, CXTPReportControl)

BEGIN_MESSAGE_MAP(CKrReportCtrl, CXTPReportControl)
  ON_NOTIFY_REFLECT_EX(NM_RCLICK, &CKrReportCtrl::OnRClick)
END_MESSAGE_MAP()

CKrReportCtrl::CKrReportCtrl() = default;
CKrReportCtrl::~CKrReportCtrl() = default;

BOOL CKrReportCtrl::CreateInPlace(UINT nID, CWnd* pParent) {
  if (!pParent) return FALSE;
  CWnd* placeholder = pParent->GetDlgItem(static_cast<int>(nID));
  if (!placeholder) return FALSE;
  CRect rc;
  // The rectangle has to be taken before the placeholder is destroyed, and turned from screen into
  // parent coordinates, which Create expects for a child window.
  placeholder->GetWindowRect(&rc);
  pParent->ScreenToClient(&rc);
  placeholder->DestroyWindow();
  if (!Create(WS_CHILD | WS_VISIBLE, rc, pParent, nID)) return FALSE;
  ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
  GetReportHeader()->SetAutoColumnSizing(FALSE);
  SetNoItemsText("");
  return TRUE;
}

// Reads two levels: the group's value lists the column keys, and each key's value is the
// definition. Position n is both the column's item index and the number in a fallback caption.
// Returns how many columns were added, 0 when the list is empty.
int CKrReportCtrl::LoadColumns(const CString& strGroup) {
  using namespace dealboard;
  CProfileDB& db = ConfigStore();
  const std::vector<std::string> keys = grid::SplitFields(db.GetValue(PROFILE_COL, "group", std::string(strGroup)));
  if (keys.empty()) return 0;
  int n = 0;
  for (const std::string& key : keys) {
    const grid::ColumnDef d = grid::ParseColumnDef(db.GetValue(PROFILE_COL, "columns", key), n);
    auto* c = new CKrReportColumn(n, d.caption.c_str(), d.width, d.autoSize, d.sortable);
    c->SetHeaderAlignment(DrawAlignment(d.align));
    AddColumn(c);
    c->m_strKey = key.c_str();
    c->m_strCaption = d.caption.c_str();
    c->m_nKind = d.kind;
    c->m_nAlign = d.align;
    c->m_nWidth = d.width;
    c->m_clrColumn = d.colour;
    ++n;
  }
  return n;
}

CKrReportRecord* CKrReportCtrl::BuildRecord(const CString& strKey, bool child) {
  auto* rec = new CKrReportRecord;
  CXTPReportColumns* cols = GetColumns();
  for (int i = 0; i < cols->GetCount(); ++i) {
    auto* c = static_cast<CKrReportColumn*>(cols->GetAt(i));
    // The button and no-sort kinds lie above kKindCheck in the enum, so a child row skips them;
    // reordering the enum would change this.
    if (child && c->m_nKind > dealboard::grid::kKindCheck) continue;
    CXTPReportRecordItem* item = MakeItem(c->m_nKind, child);
    if (!item) continue;
    item->SetAlignment(DrawAlignment(c->m_nAlign));
    // When two columns share a key, the second cell is refused and would leak if not deleted here.
    if (!rec->AddItem(c->m_strKey, item)) delete item;
  }
  rec->m_strKey = strKey;
  return rec;
}

CKrReportRecord* CKrReportCtrl::AddRecord(const CString& strKey) {
  CKrReportRecord* rec = BuildRecord(strKey, false);
  CXTPReportControl::AddRecord(rec);
  return rec;
}

// The child hangs under its parent and not in the control's own list, so FindRecord and ExportText
// do not reach it.
CKrReportRecord* CKrReportCtrl::AddChildRecord(CKrReportRecord* pParent, const CString& strKey) {
  if (!pParent) return nullptr;
  CKrReportRecord* rec = BuildRecord(strKey, true);
  pParent->GetChilds()->Add(rec);
  return rec;
}

CKrReportRecord* CKrReportCtrl::AddBlankRecord() {
  auto* rec = new CKrReportRecord;
  // Cells are keyed "0", "1" and so on, all of them text, so such a row is filled by position with
  // SetItemTextAt rather than by column key.
  for (int i = 0; i < GetColumns()->GetCount(); ++i) {
    CString k;
    k.Format("%d", i);
    rec->AddItem(k, new CXTPReportRecordItemText(""));
  }
  CXTPReportControl::AddRecord(rec);
  return rec;
}

CKrReportRecord* CKrReportCtrl::GetRecordAt(int nRow) const {
  return static_cast<CKrReportRecord*>(const_cast<CKrReportCtrl*>(this)->GetRecords()->GetAt(nRow));
}

namespace {
// "cu2501-0" gives "cu2501"; without a dash find returns npos and the whole key is the code.
std::string_view CodeOfKey(std::string_view key) { return key.substr(0, key.find('-')); }
}  // namespace

// Gives the rows of one code in list order. The reference points into the index, so it must not be
// kept past a change of the list; kNone gives a miss something lasting to refer to.
const std::vector<CKrReportRecord*>& CKrReportCtrl::FindCodeRecords(std::string_view code) const {
  static const std::vector<CKrReportRecord*> kNone;
  CXTPReportRecords* recs = const_cast<CKrReportCtrl*>(this)->GetRecords();
  // The generation number tells whether the list is still the one indexed. Changing m_strKey of a
  // listed row does not show there, which is why BuildRecord sets the key before the row is added.
  if (m_byCodeGeneration != recs->GetGeneration()) {
    m_byCode.clear();
    for (int i = 0; i < recs->GetCount(); ++i) {
      auto* r = static_cast<CKrReportRecord*>(recs->GetAt(i));
      const std::string_view code2 = CodeOfKey(static_cast<LPCSTR>(r->m_strKey));
      auto it = m_byCode.find(code2);
      if (it == m_byCode.end()) it = m_byCode.emplace(std::string(code2), std::vector<CKrReportRecord*>()).first;
      it->second.push_back(r);
    }
    m_byCodeGeneration = recs->GetGeneration();
  }
  auto it = m_byCode.find(code);
  return it == m_byCode.end() ? kNone : it->second;
}

// Only rows sharing the code are compared in full; of equal keys the first in the list wins.
CKrReportRecord* CKrReportCtrl::FindRecord(const CString& strKey) const {
  for (CKrReportRecord* r : FindCodeRecords(CodeOfKey(static_cast<LPCSTR>(strKey))))
    if (r->m_strKey == strKey) return r;
  return nullptr;
}

CString CKrReportCtrl::GetRecordKey(int nRow) const {
  CKrReportRecord* r = GetRecordAt(nRow);
  return r ? r->m_strKey : CString();
}

CKrReportColumn* CKrReportCtrl::FindColumn(const CString& key) const {
  CXTPReportColumns* cols = const_cast<CKrReportCtrl*>(this)->GetColumns();
  for (int i = 0; i < cols->GetCount(); ++i) {
    auto* c = static_cast<CKrReportColumn*>(cols->GetAt(i));
    if (c->m_strKey == key) return c;
  }
  return nullptr;
}

// FALSE means there is no such row. An unknown key still gives TRUE, because the record's setters
// pass over it silently.
#define KR_ROW_SETTER(Name, Setter, Type)                                               \
  BOOL CKrReportCtrl::Name(int nRow, const CString& key, Type value, COLORREF clr) {    \
    CKrReportRecord* r = GetRecordAt(nRow);                                             \
    if (!r) return FALSE;                                                               \
    r->Setter(key, value, clr);                                                         \
    return TRUE;                                                                        \
  }
KR_ROW_SETTER(SetItemDouble, SetDouble, double)
KR_ROW_SETTER(SetItemUInt64, SetUInt64, uint64_t)
KR_ROW_SETTER(SetItemUInt, SetUInt, uint32_t)
KR_ROW_SETTER(SetItemInt64, SetInt64, int64_t)
KR_ROW_SETTER(SetItemInt, SetInt, int)
KR_ROW_SETTER(SetItemText, SetText, const CString&)
#undef KR_ROW_SETTER

BOOL CKrReportCtrl::SetItemTextAt(int nRow, int nIndex, const CString& text, COLORREF clr) {
  CKrReportRecord* r = GetRecordAt(nRow);
  if (!r) return FALSE;
  if (CXTPReportRecordItem* item = r->GetItem(nIndex)) {
    if (auto* t = dynamic_cast<CXTPReportRecordItemText*>(item))
      t->SetValue(text);
    else
      item->SetCaption(text);
    item->SetTextColor(clr);
  }
  return TRUE;
}

void CKrReportCtrl::RemoveAllRows() {
  ResetContent();
  Populate();
}

void CKrReportCtrl::SetRowChecked(int nRow, BOOL bChecked) {
  if (CKrReportRecord* r = GetRecordAt(nRow)) r->SetChecked(bChecked);
}

BOOL CKrReportCtrl::IsRowChecked(int nRow) {
  CKrReportRecord* r = GetRecordAt(nRow);
  return r && r->IsChecked();
}

CString CKrReportCtrl::GetItemText(int nRow, const CString& key) const {
  CKrReportRecord* r = GetRecordAt(nRow);
  return r ? r->GetText(key) : CString();
}

double CKrReportCtrl::GetItemDouble(int nRow, const CString& key) const {
  return std::atof(WithoutCommas(GetItemText(nRow, key)));
}

// Commas are taken out of cell texts because they separate the fields: "1,234" goes out as 1234.
// No columns gives an empty text, no rows the header line alone.
std::string CKrReportCtrl::ExportText() {
  std::string out;
  CXTPReportColumns* cols = GetColumns();
  const int n = cols->GetCount();
  if (n == 0) return out;
  for (int i = 0; i < n; ++i) {
    if (i) out += ',';
    out += static_cast<LPCSTR>(cols->GetAt(i)->GetCaption());
  }
  out += "\r\n";
  CXTPReportRecords* recs = GetRecords();
  for (int r = 0; r < recs->GetCount(); ++r) {
    auto* rec = static_cast<CKrReportRecord*>(recs->GetAt(r));
    for (int i = 0; i < n; ++i) {
      if (i) out += ',';
      out += static_cast<LPCSTR>(WithoutCommas(rec->GetTextAt(i)));
    }
    out += "\r\n";
  }
  return out;
}

bool CKrReportCtrl::ExportTo(const CString& path) {
  std::string native;
  if (!kr::ResolvePath(path, &native)) return false;
  return kr::WriteFileAtomically(native, ExportText());
}

BOOL CKrReportCtrl::OnRClick(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  // A parent with its own menu shows it (and the export with it).
  if (m_bParentMenu) return FALSE;
  // TRUE keeps the reflected notification from the parent, while the FALSE above lets the parent
  // handle it. Without the "Export" setting, off by default, the click ends here with no menu.
  if (!dealboard::ConfigStore().GetEnvFlag(dealboard::PROFILE_CFG, "Export", false)) return TRUE;
  CMenu menu;
  if (!menu.CreatePopupMenu()) return TRUE;
  menu.AppendMenu(MF_STRING, kExportCommand, "导出数据...");
  CPoint pt;
  ::GetCursorPos(&pt);
  // TPM_RETURNCMD makes the call return the chosen id, 0 when the menu is dismissed, instead of
  // sending a command message, so the choice is handled right here.
  const UINT cmd = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, pt.x, pt.y, this);
  if (cmd == kExportCommand) ExportWithDialog();
  return TRUE;
}

void CKrReportCtrl::ExportWithDialog() {
  CFileDialog dlg(FALSE, "csv", "表格数据.csv", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, "CSV文件|*.csv||", this);
  if (dlg.DoModal() != IDOK) return;
  // A failed export keeps the old file and says so, instead of leaving it emptied.
  if (!ExportTo(dlg.GetPathName())) ShowAlert("导出数据失败", "导出数据", nullptr, this);
}
