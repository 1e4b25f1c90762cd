/*
 * Edits one alert: a condition chosen from the formula tree, the stocks or block it watches, and
 * its option flags. The constructor and OnInitDialog copy the record into working members;
 * OnSelectFormula changes the condition, while AddStock, OnRemove and LoadBlockStocks change
 * m_ayStock. UpdateOk and EnableRemove bring the buttons in line with that state, so a new way of
 * changing stocks or block has to call them too. Stock and block lookups go to the host through
 * AskHost. OnOK hands the condition to the record, copies the rest, and Release frees what is
 * left.
 */
#include "alarm/DlgAlarmSet.h"

#include <BlockRecords.h>
#include <MarketRecords.h>
#include <SysbenchMessages.h>

#include "alarm/DlgAlarmParamSet.h"
#include "alarm/alarm_res.h"
#include "app/ModuleState.h"
#include "dialogs/DlgNotesAndEidolon.h"
#include "manager/DlgFormulaMan.h"
#include "select/SelectRequest.h"
#include "select/UnionTree.h"
#include "store/CategoryNames.h"

using formulary::select::AskHost;
using formulary::g_strUnion;
using formulary::kCategoryCondition;
using formulary::kCategoryTrading;

namespace {

constexpr UINT kTreeNotify = WM_USER + 104;
constexpr WPARAM kChoseFormula = 0x800000;
constexpr WPARAM kChoseUnion = 0x8000000;
constexpr WPARAM kChoseNode = 7;
constexpr WPARAM kHostStock = 19;
constexpr WPARAM kHostKeyboard = 23;
constexpr WPARAM kHostBlockNames = 24;
constexpr WPARAM kHostBlockMembers = 30;
constexpr WPARAM kHostBlockCount = 31;
constexpr WPARAM kManagerNameInUse = 4;
constexpr int kUnionKind = 17;
constexpr int kUnionImage = 27;
constexpr int kDayPeriod = 6;
constexpr UINT kPanelId = 1001;
// Byte offset of the CodeInfo inside the dragged data, used by OnDragData.
constexpr size_t kCodeInDragData = 260;

#pragma pack(push, 1)
// The host receives the address of this record as a bare LPARAM, so member order and packing are
// part of the agreement with it.
struct KeyHandOff {
  MSG* message;
  CWnd* window;
};
#pragma pack(pop)

// Takes exactly 8 characters, so the source needs no terminator, then cuts at the first NUL: two
// letters followed by six NULs give a name of length 2.
CString NameOf(const StockUserInfo* stock) {
  return CString(stock->m_stockName, 8).SpanExcluding(CString('\0', 1));
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgAlarmSet, CZetBaseDialog)
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_ASET_ADD, &CDlgAlarmSet::OnAdd)
  ON_BN_CLICKED(IDC_ASET_REMOVE, &CDlgAlarmSet::OnRemove)
  ON_BN_CLICKED(IDC_ASET_BLOCK_MODE, &CDlgAlarmSet::OnBlockMode)
  ON_BN_CLICKED(IDC_ASET_NOTES, &CDlgAlarmSet::OnNotes)
  ON_BN_CLICKED(IDC_ASET_ADVANCED, &CDlgAlarmSet::OnAdvanced)
  ON_CBN_SELCHANGE(IDC_ASET_BLOCKS, &CDlgAlarmSet::OnBlockChange)
  ON_CBN_SETFOCUS(IDC_ASET_BLOCKS, &CDlgAlarmSet::OnBlockFocus)
  ON_EN_CHANGE(IDC_ASET_NAME, &CDlgAlarmSet::OnNameChange)
  ON_NOTIFY(NM_CLICK, IDC_ASET_STOCKS, &CDlgAlarmSet::OnStockClick)
  ON_MESSAGE(kTreeNotify, &CDlgAlarmSet::OnTreeNotify)
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CDlgAlarmSet::OnDragData)
  ON_REGISTERED_MESSAGE(JW_USER_COMPILEDATA, &CDlgAlarmSet::OnCompileData)
END_MESSAGE_MAP()

CDlgAlarmSet::CDlgAlarmSet(CWnd* parent, CAdvancedAlarmData* alarm, StockUserInfo* stock, HWND manager)
    : CZetBaseDialog(IDD_ALARM_SET, parent), m_pAlarm(alarm), m_pEntered(stock), m_hManager(manager),
      m_nKind(alarm ? alarm->m_nKind : ALARM_KIND_SINGLE) {
  m_unionNode.m_cType = kUnionKind;
  // The dialog always holds a working condition of the record's kind.
  if (m_nKind == ALARM_KIND_SINGLE) {
    m_pSingle = new SingleSelCondition;
    // A copy, so the record's own condition stays untouched while the user tries others. Without a
    // record the condition starts empty.
    if (alarm && alarm->m_pSingle) m_pSingle->Copy(*alarm->m_pSingle);
  } else {
    m_pUnion = new UnionSelCondition;
    if (alarm && alarm->m_pUnion) m_pUnion->Copy(*alarm->m_pUnion);
  }
}

CDlgAlarmSet::~CDlgAlarmSet() {
  // OnOK and OnCancel have usually run Release already; it nulls what it deletes, so a second run
  // does no harm.
  Release();
  formulary::select::FreeUnionList(m_saved);
}

void CDlgAlarmSet::Release() {
  delete m_pSingle;
  m_pSingle = nullptr;
  delete m_pUnion;
  m_pUnion = nullptr;
  // Drops the pointers without deleting the stocks, which this dialog does not own.
  m_ayStock.RemoveAll();
}

void CDlgAlarmSet::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ASET_TREE, m_wndTab);
  DDX_Control(pDX, IDC_ASET_STOCKS, m_wndStocks);
  DDX_Control(pDX, IDC_ASET_PERIOD, m_wndPeriod);
  DDX_Control(pDX, IDC_ASET_BLOCKS, m_wndBlocks);
}

BOOL CDlgAlarmSet::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  static const char* const kPeriods[] = {"分笔成交", "1分钟线", "5分钟线", "15分钟线", "30分钟线",
                                         "60分钟线", "日线",    "周线",    "月线",     "多日线"};
  // kDayPeriod (6) is the zero-based place of "日线" in this array, so the two must change together.
  for (const char* p : kPeriods) m_wndPeriod.AddString(p);
  // 1. The condition formulas and trading systems, and the saved combined conditions.
  CDlgFormulaMan* manager = GetFormulaManDlg();
  if (CTreeCtrlFormula* tree = m_wndTab.EnsureTree()) {
    tree->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    if (manager) {
      manager->SetupFormulaTreeImages(tree);
      tree->m_pOwner = manager;
    }
    tree->ClearTree();
    const int categories[] = {kCategoryCondition, kCategoryTrading};
    for (int i = 0; i < 2; ++i)
      if (CTreeCtrlFormula* page = manager ? manager->FindPageByType(categories[i]) : nullptr)
        tree->CopyFrom(page, i == 0 ? CTreeCtrlFormula::kCopyClearFirst : CTreeCtrlFormula::kCopyFromPage, 0);
    HTREEITEM root = tree->InsertItem(g_strUnion, kUnionImage, kUnionImage, TVI_ROOT, TVI_LAST);
    // The tree item keeps the address of a member, so the node lives as long as the dialog object.
    tree->SetItemData(root, reinterpret_cast<DWORD_PTR>(&m_unionNode));
    formulary::select::FillUnionConditions(tree, root, m_saved);
  }
  // 2. The parameter panel in the placeholder's rectangle.
  if (CWnd* place = GetDlgItem(IDC_ASET_PARAMS)) {
    CRect rect;
    // GetWindowRect gives screen coordinates, but a child window is created in its parent's client
    // coordinates.
    place->GetWindowRect(&rect);
    ScreenToClient(&rect);
    m_pPanel = new CEditEidolon;
    m_pPanel->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, rect, this, kPanelId);
    m_pPanel->SetFont(GetFont(), FALSE);
  }
  // 3. The record's formula chosen as if by the user.
  if (m_nKind == ALARM_KIND_SINGLE && m_pSingle && !m_pSingle->m_strExp.IsEmpty()) {
    CMapVariabile* store = CExpression::m_pExternExpression;
    CValue* value = nullptr;
    if (store && store->Lookup(m_pSingle->m_strExp, m_pSingle->m_nType, value) && value) {
      if (CExpression* exp = value->GetExp()) {
        if (GetTree()) GetTree()->SelectExpression(exp, 0);
        // This also puts a name built from the formula into the name box, which is why the
        // record's own name is set later, in step 7.
        OnSelectFormula(kChoseFormula, reinterpret_cast<LPARAM>(exp));
      }
    }
  }
  // 4. and 5. The check boxes and the block.
  const WORD flags = m_pAlarm ? m_pAlarm->m_nFlags : ALARM_FLAG_DEFAULT;
  CheckDlgButton(IDC_ASET_BLOCK_MODE, (flags & ALARM_FLAG_BLOCK) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_ASET_SOUND, (flags & ALARM_FLAG_SOUND) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_ASET_POPUP, (flags & ALARM_FLAG_POPUP) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_ASET_KEEP, (flags & ALARM_FLAG_KEEP) ? BST_CHECKED : BST_UNCHECKED);
  // A record that names a block counts as block mode even when its flag is clear; the box is then
  // ticked below to match.
  const bool blockMode = (flags & ALARM_FLAG_BLOCK) || (m_pAlarm && !m_pAlarm->m_strBlock.IsEmpty());
  if (m_pAlarm && !m_pAlarm->m_strBlock.IsEmpty()) {
    m_strBlock = m_strCombo = m_pAlarm->m_strBlock;
    m_wndBlocks.AddString(m_strBlock);
    m_wndBlocks.SetCurSel(0);
  }
  if (blockMode) {
    CheckDlgButton(IDC_ASET_BLOCK_MODE, BST_CHECKED);
    m_wndBlocks.EnableWindow(TRUE);
    // EnableRemove looks at the state of Add, so disabling Add here keeps Remove off for block
    // mode as well.
    GetDlgItem(IDC_ASET_ADD)->EnableWindow(FALSE);
  }
  // 6. The stocks, and the caller's.
  m_wndStocks.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
  m_images.Create(IDB_ALARM_IMAGES, 16, 1, RGB(255, 255, 255));
  m_wndStocks.SetImageList(&m_images, LVSIL_SMALL);
  m_wndStocks.InsertColumn(0, "股票代码", LVCFMT_CENTER, 70);
  m_wndStocks.InsertColumn(1, "股票名称", LVCFMT_CENTER, 70);
  if (m_pAlarm) m_pAlarm->CopyStocksTo(m_ayStock);
  // The new stock is the last element: with two stocks from the record it becomes index 2. A null
  // or an already listed stock leaves m_nEnteredRow at -1.
  if (m_pEntered && AddStock(m_pEntered)) m_nEnteredRow = static_cast<int>(m_ayStock.GetSize()) - 1;
  // 7. The name, the OK state, the list.
  SetDlgItemText(IDC_ASET_NAME, m_pAlarm ? m_pAlarm->m_strName : CString());
  UpdateOk();
  // AddStock filled the list before m_nEnteredRow was known, so it is filled again to give the
  // caller's stock its own image.
  FillStocks();
  EnableRemove(false);
  return TRUE;
}

// ---- the condition --------------------------------------------------------------------------

LRESULT CDlgAlarmSet::OnTreeNotify(WPARAM wParam, LPARAM lParam) {
  OnSelectFormula(wParam, lParam);
  return 0;
}

// The kind says what the object pointer is: a UnionSelCondition for kChoseUnion, a CExpression for
// kChoseFormula. The condition of the other kind is not deleted; m_nKind alone decides which one
// is described and stored.
void CDlgAlarmSet::OnSelectFormula(WPARAM kind, LPARAM object) {
  if (kind == kChoseNode) return;
  if (kind == kChoseUnion && object) {
    const auto* chosen = reinterpret_cast<const UnionSelCondition*>(object);
    if (!m_pUnion) m_pUnion = new UnionSelCondition;
    // Copied because the chosen object belongs to the sender, while m_pUnion may later be handed
    // to the record.
    m_pUnion->Copy(*chosen);
    m_nKind = ALARM_KIND_UNION;
    if (m_pPanel && m_pPanel->GetSafeHwnd()) {
      m_pPanel->SetText(formulary::alarm::DescribeUnionCondition(m_pUnion), nullptr, 0);
      m_pPanel->Invalidate();
    }
    SetDlgItemText(IDC_ASET_NAME, chosen->m_strName + "系统");
  } else if (kind == kChoseFormula && object) {
    auto* exp = reinterpret_cast<CExpression*>(object);
    if (!m_pSingle) m_pSingle = new SingleSelCondition;
    // The type is the low byte of the express type; the store lookup in OnInitDialog uses the same
    // value with the name as its key.
    const int type = exp->GetExpressType() & 0xFF;
    m_pSingle->m_nType = type;
    m_pSingle->m_strExp = exp->GetName();
    // The compare code follows from the type alone: type 4 gives 9, other types give 8, replacing
    // whatever was copied from the record.
    m_pSingle->m_cCompare = type == 4 ? 9 : 8;
    m_nKind = ALARM_KIND_SINGLE;
    if (m_pPanel && m_pPanel->GetSafeHwnd()) {
      // The default lines are fetched only when the formula has no text of its own, and are used
      // only when there are at least two. The array is a member, so it outlives the call that
      // passes its address.
      if (exp->GetEidolon().IsEmpty() && exp->GetDefEidolon(m_ayDefaultLines) > 1)
        m_pPanel->SetText(&m_ayDefaultLines, exp->GetParamVar(), 0);
      else
        m_pPanel->SetText(exp->GetEidolon(), exp->GetParamVar(), 0);
      m_pPanel->Invalidate();
    }
    SetDlgItemText(IDC_ASET_NAME, exp->GetName() + "系统");
  }
  // Reached for each kind except kChoseNode, so choosing a formula puts the period back to "日线".
  m_wndPeriod.SetCurSel(kDayPeriod);
}

CString CDlgAlarmSet::ConditionText() const {
  if (m_nKind == ALARM_KIND_UNION) return formulary::alarm::DescribeUnionCondition(m_pUnion);
  CString text;
  if (m_pSingle) m_pSingle->GetDescribe(text);
  return text;
}

void CDlgAlarmSet::OnNotes() {
  EnableRemove(false);
  CDlgFormulaMan* manager = GetFormulaManDlg();
  CDlgNotesAndEidolon* notes = manager ? manager->UsageNotesDialog() : nullptr;
  if (!notes) return;
  CString name;
  // Follows m_nKind just as ConditionText() does, so that text and name describe the same
  // condition when both objects exist.
  if (m_nKind == ALARM_KIND_UNION && m_pUnion) name = m_pUnion->m_strName;
  else if (m_pSingle) name = m_pSingle->m_strExp;
  notes->ShowUsage(ConditionText(), name);
  notes->Show(SW_SHOW);
}

void CDlgAlarmSet::OnAdvanced() {
  EnableRemove(false);
  if (!m_pAlarm) return;
  // The one-alert constructor: the sound is stored through m_pAlarm when that dialog is confirmed.
  CDlgAlarmParamSet dialog(m_pAlarm, this);
  dialog.DoModal();
}

// ---- stocks ---------------------------------------------------------------------------------

void CDlgAlarmSet::FillStocks() {
  // Rebuilds the list from m_ayStock. OnRemove uses the clicked row as an array index, so rows
  // must keep the array's order; sorting the control would remove the wrong stock.
  m_wndStocks.DeleteAllItems();
  for (INT_PTR i = 0; i < m_ayStock.GetSize(); ++i) {
    const StockUserInfo* s = m_ayStock[i];
    if (!s) continue;
    const int row = m_wndStocks.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, static_cast<int>(i),
                                           s->m_stockCode.GetCode(), 0, 0, i == m_nEnteredRow ? 3 : 2,
                                           static_cast<LPARAM>(i));
    m_wndStocks.SetItemText(row, 1, NameOf(s));
  }
}

// Keeps the pointer, not a copy, so the stock has to stay alive while the dialog holds it.
bool CDlgAlarmSet::AddStock(StockUserInfo* stock) {
  if (!stock) return false;
  const CString code = stock->m_stockCode.GetCode();
  for (INT_PTR i = 0; i < m_ayStock.GetSize(); ++i) {
    // Compared by code, not by pointer, so a second object for the same stock is refused too.
    if (m_ayStock[i] && m_ayStock[i]->m_stockCode.GetCode() == code) {
      MessageBox("已包含股票" + code + ".", "提示...", MB_OK | MB_ICONINFORMATION);
      return false;
    }
  }
  m_ayStock.Add(stock);
  // Before the list window exists the stock is merely recorded; there is nothing to draw or select
  // yet.
  if (!m_wndStocks.GetSafeHwnd()) return true;
  FillStocks();
  const int last = m_wndStocks.GetItemCount() - 1;
  m_wndStocks.SetItemState(last, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_nCurStock = last;
  EnableRemove(true);
  UpdateOk();
  return true;
}

LRESULT CDlgAlarmSet::HandKeyToHost(MSG* msg) {
  // The record is a local, so its address is good only until AskHost returns.
  KeyHandOff record{msg, this};
  return AskHost(kHostKeyboard, reinterpret_cast<LPARAM>(&record));
}

void CDlgAlarmSet::OnAdd() {
  EnableRemove(false);
  // A zeroed message sent as WM_CHAR with wParam 0 carries no character, so the host is called as
  // for a key press but gets no typed letter.
  MSG msg{};
  msg.hwnd = GetSafeHwnd();
  msg.message = WM_CHAR;
  HandKeyToHost(&msg);
}

BOOL CDlgAlarmSet::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR) {
    CWnd* focus = GetFocus();
    CWnd* name = GetDlgItem(IDC_ASET_NAME);
    bool overPanel = false;
    // Tested by position because the focus may be on a child inside the panel: what counts is
    // whether its top left corner lies in the panel's rectangle.
    if (focus && GetDlgItem(IDC_ASET_PARAMS)) {
      CRect panel, at;
      GetDlgItem(IDC_ASET_PARAMS)->GetWindowRect(&panel);
      focus->GetWindowRect(&at);
      overPanel = panel.PtInRect(at.TopLeft()) != FALSE;
    }
    // The hand-off comes last because it has effects in the host. A nonzero answer means the key
    // was used and goes no further. Tab, Enter and Escape are offered to the host as well before
    // the dialog sees them.
    if (focus != name && !IsDlgButtonChecked(IDC_ASET_BLOCK_MODE) && !overPanel && HandKeyToHost(pMsg)) return TRUE;
  }
  return CZetBaseDialog::PreTranslateMessage(pMsg);
}

LRESULT CDlgAlarmSet::OnDragData(WPARAM, LPARAM lParam) {
  if (!lParam) return -1;
  const auto* code = reinterpret_cast<const CodeInfo*>(reinterpret_cast<const char*>(lParam) + kCodeInDragData);
  // The dragged data carries only a code; the host turns it into a stock. An unknown code returns
  // -1, while a duplicate that AddStock refuses still returns 0.
  auto* stock = reinterpret_cast<StockUserInfo*>(AskHost(kHostStock, reinterpret_cast<LPARAM>(code)));
  if (!stock) return -1;
  AddStock(stock);
  return 0;
}

void CDlgAlarmSet::OnRemove() {
  if (m_nCurStock < 0 || m_nCurStock >= m_ayStock.GetSize()) return;
  m_ayStock.RemoveAt(m_nCurStock);
  // Keeps the mark on the same stock: with the entered row at 3, removing row 1 moves it to 2, and
  // removing row 3 clears it.
  if (m_nEnteredRow == m_nCurStock) m_nEnteredRow = -1;
  else if (m_nEnteredRow > m_nCurStock) --m_nEnteredRow;
  // The old index would now point at the following stock, so a second press must find nothing
  // chosen.
  m_nCurStock = -1;
  FillStocks();
  UpdateOk();
  EnableRemove(false);
}

void CDlgAlarmSet::OnStockClick(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* item = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
  // A click beside the rows gives iItem -1, which disables Remove and which OnRemove ignores.
  m_nCurStock = item->iItem;
  EnableRemove(item->iItem >= 0);
  *pResult = 0;
}

void CDlgAlarmSet::EnableRemove(bool on) {
  CWnd* add = GetDlgItem(IDC_ASET_ADD);
  // Remove can be enabled only while Add is, which keeps it off in block mode whatever the caller
  // asks for.
  const bool addOn = add && add->IsWindowEnabled();
  if (CWnd* remove = GetDlgItem(IDC_ASET_REMOVE)) remove->EnableWindow(on && addOn);
}

// ---- blocks ---------------------------------------------------------------------------------

void CDlgAlarmSet::OnBlockMode() {
  // Single stocks and block members share m_ayStock, so switching the mode in either direction
  // starts from an empty array.
  m_ayStock.RemoveAll();
  m_nEnteredRow = -1;
  if (IsDlgButtonChecked(IDC_ASET_BLOCK_MODE)) {
    int at = m_wndBlocks.GetCurSel();
    if (at >= 0) m_wndBlocks.GetLBText(at, m_strBlock);
    GetDlgItem(IDC_ASET_ADD)->EnableWindow(FALSE);
    GetDlgItem(IDC_ASET_REMOVE)->EnableWindow(FALSE);
    m_wndBlocks.EnableWindow(TRUE);
    // OnCompileData fills the box with block names. The search below finds only names already
    // there, so the host's answer has to arrive before AskHost returns.
    if (m_wndBlocks.GetCount() == 0) AskHost(kHostBlockNames, reinterpret_cast<LPARAM>(this));
    at = m_strCombo.IsEmpty() ? -1 : m_wndBlocks.FindStringExact(-1, m_strCombo);
    m_wndBlocks.SetCurSel(at);
    // Taking the focus triggers OnBlockFocus, which loads the members. The box must be enabled by
    // then, since a disabled window takes no focus.
    m_wndBlocks.SetFocus();
  } else {
    // With both names cleared, UpdateOk needs a stock again and OnOK stores an empty block name.
    m_strCombo.Empty();
    m_strBlock.Empty();
    GetDlgItem(IDC_ASET_ADD)->EnableWindow(TRUE);
    m_wndBlocks.EnableWindow(FALSE);
    FillStocks();
  }
  UpdateOk();
}

void CDlgAlarmSet::OnBlockChange() {
  const int at = m_wndBlocks.GetCurSel();
  if (at < 0) return;
  m_wndBlocks.GetLBText(at, m_strCombo);
  m_strBlock = m_strCombo;
  LoadBlockStocks(m_strBlock);
  UpdateOk();
}

void CDlgAlarmSet::OnBlockFocus() {
  if (!m_wndBlocks.IsWindowEnabled()) return;
  int at = m_wndBlocks.GetCurSel();
  CString text;
  if (at >= 0) m_wndBlocks.GetLBText(at, text);
  // Without a usable selection the first non-empty name is chosen: for the entries "" and "A" the
  // loop stops at index 1. SetCurSel sends no CBN_SELCHANGE, so the members are loaded here
  // directly.
  for (int i = 0; text.IsEmpty() && i < m_wndBlocks.GetCount(); ++i) {
    m_wndBlocks.SetCurSel(i);
    m_wndBlocks.GetLBText(i, text);
    at = i;
  }
  if (text.IsEmpty()) return;
  m_strBlock = m_strCombo = text;
  LoadBlockStocks(m_strBlock);
  UpdateOk();
}

void CDlgAlarmSet::LoadBlockStocks(const CString& block) {
  const LRESULT count = AskHost(kHostBlockCount, reinterpret_cast<LPARAM>(&block));
  BlockInfo info;
  info.m_strName = block;
  // The array is sized before the host is asked for members; a negative count becomes 0.
  info.m_ayStock.SetSize(count > 0 ? count : 0);
  // Any answer but 1 is a failure: the stocks held so far stay in place and a message is shown.
  if (AskHost(kHostBlockMembers, reinterpret_cast<LPARAM>(&info)) == 1) {
    m_ayStock.RemoveAll();
    for (INT_PTR i = 0; i < info.m_ayStock.GetSize(); ++i)
      if (info.m_ayStock[i]) m_ayStock.Add(info.m_ayStock[i]);
  } else {
    MessageBox("由于未知的原因,不能得到此板块股票信息,请另选!^_^", "提示...", MB_OK | MB_ICONINFORMATION);
  }
  // The members belong to the host's tables.
  info.m_ayStock.RemoveAll();
  FillStocks();
}

LRESULT CDlgAlarmSet::OnCompileData(WPARAM wParam, LPARAM lParam) {
  // Only wParam 0 carries block names; with a null lParam the box is just emptied.
  if (wParam != 0) return 0;
  m_wndBlocks.ResetContent();
  if (const auto* names = reinterpret_cast<const CStringArray*>(lParam))
    for (INT_PTR i = 0; i < names->GetSize(); ++i) m_wndBlocks.AddString((*names)[i]);
  return 0;
}

// ---- OK and cancel --------------------------------------------------------------------------

void CDlgAlarmSet::OnNameChange() {
  UpdateOk();
  EnableRemove(false);
}

void CDlgAlarmSet::UpdateOk() {
  CString name;
  GetDlgItemText(IDC_ASET_NAME, name);
  // A block name is enough even when its members could not be loaded; without one, at least one
  // stock is needed.
  const bool ok = !name.IsEmpty() && (m_ayStock.GetSize() > 0 || !m_strBlock.IsEmpty());
  if (CWnd* button = GetDlgItem(IDOK)) button->EnableWindow(ok);
}

void CDlgAlarmSet::OnOK() {
  CString name;
  GetDlgItemText(IDC_ASET_NAME, name);
  m_pAlarm->m_strName = name;
  // Only a new alert is checked, and only while the manager window exists. SendMessage waits for
  // the reply, so passing the address of the local name is fine. A reply above 0 keeps the dialog
  // open.
  if (m_bNewMode && m_hManager && ::IsWindow(m_hManager) &&
      ::SendMessage(m_hManager, JW_USER_COMPILEDATA, kManagerNameInUse, reinterpret_cast<LPARAM>(&name)) > 0) {
    MessageBox("预警名重复,请从新输入!", "提示...", MB_OK | MB_ICONINFORMATION);
    if (auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_ASET_NAME))) {
      edit->SetSel(0, -1);
      edit->SetFocus();
    }
    return;
  }
  // Clears the low four bits and keeps the higher ones: 0x0035 becomes 0x0030 before the ticked
  // boxes are added.
  WORD flags = m_pAlarm->m_nFlags & static_cast<WORD>(~0x000F);
  if (IsDlgButtonChecked(IDC_ASET_BLOCK_MODE)) flags |= ALARM_FLAG_BLOCK;
  if (IsDlgButtonChecked(IDC_ASET_SOUND)) flags |= ALARM_FLAG_SOUND;
  if (IsDlgButtonChecked(IDC_ASET_POPUP)) flags |= ALARM_FLAG_POPUP;
  if (IsDlgButtonChecked(IDC_ASET_KEEP)) flags |= ALARM_FLAG_KEEP;
  m_pAlarm->m_nFlags = flags;
  m_pAlarm->m_nKind = m_nKind;
  if (m_nKind == ALARM_KIND_SINGLE) {
    // True means the record has taken the object over, so the pointer is nulled to keep Release
    // from deleting it; otherwise Release frees it.
    if (m_pSingle && m_pAlarm->SetSingle(m_pSingle)) m_pSingle = nullptr;
  } else {
    if (m_pUnion && m_pAlarm->SetUnion(m_pUnion)) m_pUnion = nullptr;
  }
  // Format copies the characters, where a plain assignment could share the string buffer.
  m_pAlarm->m_strBlock.Format("%s", m_strBlock.GetString());
  // Must come before Release, which empties m_ayStock.
  m_pAlarm->CopyStocksFrom(m_ayStock);
  Release();
  CZetBaseDialog::OnOK();
}

void CDlgAlarmSet::OnCancel() {
  Release();
  CZetBaseDialog::OnCancel();
}

void CDlgAlarmSet::OnDestroy() {
  if (m_pPanel) {
    // The window is destroyed before its object is deleted, and the null pointer makes later panel
    // checks in OnSelectFormula skip it.
    if (m_pPanel->GetSafeHwnd()) m_pPanel->DestroyWindow();
    delete m_pPanel;
    m_pPanel = nullptr;
  }
  CZetBaseDialog::OnDestroy();
}
