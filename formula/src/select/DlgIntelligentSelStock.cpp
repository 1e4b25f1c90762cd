/*
 * Shows the notes of a chosen formula and the stocks the selection file lists under its name.
 * Opening reads the groups into tabs, gives the host the table control and starts a batch request;
 * the dialog then shows itself when the host answers 0 or when code 4 arrives. From there a tab
 * change refills the list, selecting its first row raises an item notice, and that notice looks up
 * notes and stocks and passes the stocks to the host. m_names ties the rows to formula names, so
 * it is rebuilt together with the list.
 */
#include "select/DlgIntelligentSelStock.h"

#include <KqFilePath.h>
#include <MarketRecords.h>
#include <SysbenchMessages.h>
#include <evalcore/expression.h>
#include <kr/paths.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/ModuleState.h"
#include "manager/formulary_res.h"
#include "select/SelectRequest.h"
#include "select/select_res.h"

using formulary::select::AskHost;

namespace {

// These codes go out through AskHost, while kShowResults and kStartBatch below come in through
// OnCompileData. kHostToBlock and kStartBatch are both 8 without clashing, as they travel in
// opposite directions.
constexpr WPARAM kHostResultTable = 37;
constexpr WPARAM kHostResults = 21;
constexpr WPARAM kHostStock = 19;
constexpr WPARAM kHostToBlock = 8;
constexpr WPARAM kHostBatchRun = 48;
constexpr WPARAM kHostDialogGone = 20;
constexpr WPARAM kShowResults = 4;
constexpr WPARAM kStartBatch = 8;
// Used twice and to be kept the same in both: as the type of the batch's conditions and as the
// type under which ShowFormula looks a name up in the formula store.
constexpr BYTE kConditionType = 2;
constexpr BYTE kConditionHolds = 8;
constexpr WORD kBatchFlags = 0x8000;

// The file made empty when missing; its native path.
std::string EnsureFile(const CString& path) {
  // An empty string comes back when the path cannot be resolved, and ReadNames takes that as an
  // empty list.
  std::string native;
  if (!kr::ResolvePath(path, &native)) return std::string();
  std::error_code ec;
  if (!std::filesystem::exists(native, ec)) kr::WriteFileAtomically(native, std::string());
  return native;
}

// The profile's list (section names with section null, else a section's keys), read with
// a buffer as large as the file: blank names left out, the rest trimmed.
CStringArray* ReadNames(const CString& path, const char* section, CStringArray& out) {
  // Emptied first, so a caller may reuse one array for several sections and a failed read leaves
  // no names of the section before.
  out.RemoveAll();
  const std::string native = EnsureFile(path);
  std::error_code ec;
  const auto size = native.empty() ? 0 : std::filesystem::file_size(native, ec);
  if (ec || size == 0) return &out;
  std::string buffer(static_cast<size_t>(size) + 1, '\0');
  // With a null key the profile call returns the section's key names, not their values. The names
  // come back each ended by a null, and n counts those nulls but not the last one that closes the
  // list.
  const DWORD n = section ? ::GetPrivateProfileStringA(section, nullptr, "", buffer.data(), (DWORD)buffer.size(), path)
                          : ::GetPrivateProfileSectionNamesA(buffer.data(), (DWORD)buffer.size(), path);
  for (DWORD at = 0; at < n;) {
    CString name(buffer.c_str() + at);
    // Steps over the name and its null. For the names A and BC, n is 5: the offset goes 0, 2, 5
    // and the loop ends.
    at += (DWORD)std::strlen(buffer.c_str() + at) + 1;
    name.Trim();
    if (!name.IsEmpty()) out.Add(name);
  }
  return &out;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgIntelligentSelStock, CZetBaseDialog)
  ON_WM_DESTROY()
  ON_NOTIFY(TCN_SELCHANGE, IDC_SMART_TABS, &CDlgIntelligentSelStock::OnTabChange)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_SMART_LIST, &CDlgIntelligentSelStock::OnItemChanged)
  ON_BN_CLICKED(IDC_SMART_NOTES_BUTTON, &CDlgIntelligentSelStock::OnNotesButton)
  ON_BN_CLICKED(IDC_SMART_TO_BLOCK, &CDlgIntelligentSelStock::OnToBlock)
  ON_REGISTERED_MESSAGE(JW_USER_COMPILEDATA, &CDlgIntelligentSelStock::OnCompileData)
END_MESSAGE_MAP()

CDlgIntelligentSelStock::CDlgIntelligentSelStock(CWnd* parent) : CZetBaseDialog(IDD_INTELLIGENT_SELECT, parent) {}

CDlgIntelligentSelStock::~CDlgIntelligentSelStock() = default;

// The name is joined on without a separator, so the folder path has to end in one.
CString CDlgIntelligentSelStock::GroupFilePath() { return CKqFilePath::GetPath(4) + "IntelligentGroup.ini"; }
CString CDlgIntelligentSelStock::SelectFilePath() { return CKqFilePath::GetPath(4) + "IntelligentSelect.ini"; }

void CDlgIntelligentSelStock::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SMART_TABS, m_wndTab);
  DDX_Control(pDX, IDC_SMART_LIST, m_wndList);
}

BOOL CDlgIntelligentSelStock::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  ShowWindow(SW_HIDE);
  m_wndList.InsertColumn(0, "名称", LVCFMT_CENTER, 128);
  m_wndList.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_TWOCLICKACTIVATE | LVS_EX_UNDERLINEHOT);
  if (m_images.Create(IDB_FORMULA_IMAGES, 16, 1, 0x808000)) m_wndList.SetImageList(&m_images, LVSIL_SMALL);
  ReadNames(GroupFilePath(), nullptr, m_groups);
  EnsureFile(SelectFilePath());
  for (INT_PTR i = 0; i < m_groups.GetSize(); ++i) m_wndTab.InsertItem((int)i, m_groups[i]);
  // GetWindowRect gives screen coordinates and MoveWindow wants the dialog's own, hence the
  // conversion. The notes then lie exactly over the table, and OnNotesButton swaps the two.
  CRect place;
  GetDlgItem(IDC_SMART_TABLE)->GetWindowRect(&place);
  ScreenToClient(&place);
  GetDlgItem(IDC_SMART_NOTES)->MoveWindow(&place);
  GetDlgItem(IDC_SMART_NOTES)->ShowWindow(SW_HIDE);
  m_wndTab.SetCurSel(0);
  GetDlgItem(IDCANCEL)->SetFocus();
  // The host must have the table before the batch starts, because the request may come straight
  // back to ShowFirstGroup and on to sending results.
  AskHost(kHostResultTable, reinterpret_cast<LPARAM>(GetDlgItem(IDC_SMART_TABLE)));
  SendMessage(JW_USER_COMPILEDATA, kStartBatch, 0);
  // FALSE keeps the focus set by hand above; TRUE would let the dialog manager move it to the
  // first control.
  return FALSE;
}

// SetCurSel sends no TCN_SELCHANGE, so the list has to be filled by a direct call.
void CDlgIntelligentSelStock::ShowFirstGroup() {
  m_wndTab.SetCurSel(0);
  FillList(0);
  ShowWindow(SW_SHOW);
}

LRESULT CDlgIntelligentSelStock::OnCompileData(WPARAM wParam, LPARAM) {
  if (wParam == kShowResults) ShowFirstGroup();
  if (wParam == kStartBatch) BatchRun();
  return 0;
}

void CDlgIntelligentSelStock::BatchRun() {
  ShowWindow(SW_HIDE);
  // Code 8 can start a batch again, so the union of the run before is released before m_pGroups is
  // overwritten.
  m_union.Free();
  m_union.m_pGroups = new CArray<UnionSelConditionSub*, UnionSelConditionSub*>;
  auto* group = new UnionSelConditionSub;
  group->m_strLabel = "批量选股";
  group->m_cAll = 0;
  group->m_pConditions = new CArray<SingleSelCondition*, SingleSelCondition*>;
  m_union.m_pGroups->Add(group);
  CStringArray keys;
  // All the groups' formulas go into one condition group. A formula listed under two tabs is added
  // twice, since nothing here looks for repeats.
  for (INT_PTR g = 0; g < m_groups.GetSize(); ++g) {
    ReadNames(GroupFilePath(), m_groups[g], keys);
    for (INT_PTR k = 0; k < keys.GetSize(); ++k) {
      auto* c = new SingleSelCondition;
      c->m_nType = kConditionType;
      c->m_strExp = keys[k];
      c->m_cCompare = kConditionHolds;
      group->m_pConditions->Add(c);
    }
  }
  m_request = SelStockCondition();
  m_request.m_wFlags = kBatchFlags;
  // The request points at the member union and does not own a copy, so both are members and
  // outlive this call. Freeing or rebuilding m_union while a run still reads the request would
  // break that run.
  m_request.m_pUnion = &m_union;
  m_request.m_nEndDate = formulary::select::TodayDate();
  m_request.m_nBeginDate = 0;
  m_request.m_nRun = 0;
  // No host runs the batch yet (it answers 0): the dialog then shows what the selection file
  // holds from before, as it would once a run had ended.
  if (AskHost(kHostBatchRun, reinterpret_cast<LPARAM>(&m_request)) == 0) ShowFirstGroup();
}

void CDlgIntelligentSelStock::FillList(int group) {
  m_wndList.DeleteAllItems();
  m_names.clear();
  // GetCurSel gives -1 when there are no tabs; the list is then left empty.
  if (group < 0 || group >= m_groups.GetSize()) return;
  CStringArray keys;
  ReadNames(GroupFilePath(), m_groups[group], keys);
  for (INT_PTR k = 0; k < keys.GetSize(); ++k) {
    m_names.push_back(keys[k]);
    const int item = m_wndList.InsertItem((int)k, keys[k], 0);
    // The row carries its index into m_names, which OnItemChanged reads back instead of the
    // displayed text.
    m_wndList.SetItemData(item, static_cast<DWORD_PTR>(k));
  }
  if (m_wndList.GetItemCount() > 0) {
    m_wndList.SetFocus();
    // This raises LVN_ITEMCHANGED, and so ShowFormula for the first row; m_names must therefore be
    // complete by now.
    m_wndList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
}

void CDlgIntelligentSelStock::OnTabChange(NMHDR*, LRESULT* pResult) {
  FillList(m_wndTab.GetCurSel());
  *pResult = 0;
}

void CDlgIntelligentSelStock::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* change = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
  *pResult = 0;
  constexpr UINT kChosen = LVIS_SELECTED | LVIS_FOCUSED;
  // Acts only as a row becomes both selected and focused, so one choice does not query the host
  // repeatedly. With focused as 1 and selected as 2, new 3 after old 0 goes on, while new 2, or
  // new 3 after old 3, returns.
  if ((change->uNewState & kChosen) != kChosen || (change->uOldState & kChosen) == kChosen) return;
  const size_t at = static_cast<size_t>(m_wndList.GetItemData(change->iItem));
  if (at < m_names.size()) ShowFormula(m_names[at]);
}

// Notes come from the formula store and are blanked when the name is unknown there. The stocks
// come from the section of that name in the selection file, whose keys are turned into codes and
// resolved by the host.
void CDlgIntelligentSelStock::ShowFormula(const CString& name) {
  CValue* value = nullptr;
  CMapVariabile* store = CExpression::m_pExternExpression;
  if (store && store->Lookup(name, kConditionType, value) && value && value->GetExp())
    SetDlgItemText(IDC_SMART_NOTES, value->GetExp()->GetNotes());
  else
    SetDlgItemText(IDC_SMART_NOTES, "");
  m_results.RemoveAll();
  CStringArray keys;
  ReadNames(SelectFilePath(), name, keys);
  for (INT_PTR k = 0; k < keys.GetSize(); ++k) {
    const CString& key = keys[k];
    // A key needs one market character and six code characters; anything between them in a longer
    // key is ignored.
    if (key.GetLength() < 7) continue;
    // Zeroed because the whole record is compared with memcmp below.
    CodeInfo code{};
    // The market character is taken as signed: '1' gives 49, but a byte of 0x91 gives -111. In the
    // key 1123456 the market is 49 and the code 123456.
    code.m_marketType = static_cast<short>(static_cast<signed char>(key[0]));
    std::memcpy(code.m_code, key.Right(6).GetString(), 6);
    auto* stock = reinterpret_cast<StockUserInfo*>(AskHost(kHostStock, reinterpret_cast<LPARAM>(&code)));
    // A host may answer an unknown code with its default instrument: that is no answer.
    if (stock && std::memcmp(&stock->m_stockCode, &code, sizeof code) == 0) m_results.Add(stock);
  }
  AskHost(kHostResults, reinterpret_cast<LPARAM>(&m_results));
  CString count;
  count.Format("共选中%d支股票！", (int)m_results.GetSize());
  SetDlgItemText(IDC_SMART_COUNT, count);
}

// The button names the view the next press will bring, so its text changes together with the two
// controls.
void CDlgIntelligentSelStock::OnNotesButton() {
  CWnd* notes = GetDlgItem(IDC_SMART_NOTES);
  const bool toNotes = !notes->IsWindowVisible();
  notes->ShowWindow(toNotes ? SW_SHOW : SW_HIDE);
  GetDlgItem(IDC_SMART_TABLE)->ShowWindow(toNotes ? SW_HIDE : SW_SHOW);
  SetDlgItemText(IDC_SMART_NOTES_BUTTON, toNotes ? "选出股票..." : "注释...");
}

void CDlgIntelligentSelStock::OnToBlock() { AskHost(kHostToBlock, reinterpret_cast<LPARAM>(this)); }

void CDlgIntelligentSelStock::OnDestroy() {
  m_names.clear();
  // Sent before the base class handles the message, while the table lent to the host still exists
  // as a window.
  AskHost(kHostDialogGone, 0);
  CZetBaseDialog::OnDestroy();
}
