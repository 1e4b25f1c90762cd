// The stock selection dialog.
#include "dialogs/blocks/DlgSelStock.h"

#include <KqBaseMainFrame.h>
#include <KqBourseInfo.h>
#include <KqTools.h>
#include <MarketRecords.h>
#include <PublicData.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>

#include "dialogs/blocks/BlockDialogSupport.h"
#include "frame/KqChildFrame.h"
#include "pages/ViewCutPage.h"

using namespace kr::quote::blocks;

namespace {
// Runs one picker in two shapes. With kClassOrBlock only the left side shows and the choice is
// written into m_pPageInfo; otherwise the left list or tree picks a class or block and the right
// list shows its stocks. List choices arrive in OnListNotify, which refills the right list or
// stores the choice, and a chosen stock goes to Deliver, which acts by mode. The mode, market and
// pointers must be set before OnInitDialog, which builds tabs and lists from them.
constexpr short kStockGroup = 0x1000;
constexpr short kBlockMarket = 0x1400;
constexpr int kUserBlockTab = 2;
constexpr char kOverlayIndex[] = "叠加大盘";

void OneColumn(CListCtrl& list) {
  CRect r;
  list.GetClientRect(&r);
  // A list that already has a column keeps it, so a second call adds nothing.
  if (list.GetHeaderCtrl() && list.GetHeaderCtrl()->GetItemCount() > 0) return;
  list.InsertColumn(0, "", LVCFMT_LEFT, std::max(40, (int)r.Width() - 4));
}
}  // namespace

BEGIN_MESSAGE_MAP(CDlgSelStock, CZetBaseDialog)
  ON_WM_SIZE()
  ON_NOTIFY(TCN_SELCHANGE, kTabs, &CDlgSelStock::OnTabSelChange)
  ON_MESSAGE(WM_ZETLIST_NOTIFY, &CDlgSelStock::OnListNotify)
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CDlgSelStock::OnDragData)
  ON_BN_CLICKED(IDCANCEL, &CDlgSelStock::OnCancelButton)
  ON_NOTIFY(TVN_SELCHANGED, kTree, &CDlgSelStock::OnTreeSelChanged)
END_MESSAGE_MAP()

CDlgSelStock::CDlgSelStock(CWnd* parent) : CZetBaseDialog(kTemplate, parent) {}

// Market 0 means no restriction; otherwise IsMarket must place the market in the stock group. When
// this is false the tree stays empty and ReadBlockIntoStocks only clears the list.
bool CDlgSelStock::BlocksAllowed() const { return m_nMarket == 0 || IsMarket(m_nMarket, kStockGroup); }

BOOL CDlgSelStock::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  m_tab.SubclassDlgItem(kTabs, this);
  m_listClass.SubclassDlgItem(kClasses, this);
  m_tree.SubclassDlgItem(kTree, this);
  m_listStock.SubclassDlgItem(kStocks, this);
  // The tree takes over the class list's rectangle and starts hidden, as both share one place and
  // ShowTree swaps them.
  CRect classes;
  m_listClass.GetWindowRect(&classes);
  ScreenToClient(&classes);
  m_tree.MoveWindow(&classes);
  m_tree.ShowWindow(SW_HIDE);
  if (m_wSelectMode & kPickSeveral) m_listStock.ModifyStyle(LVS_SINGLESEL, 0);
  // OnListNotify branches on these same type numbers: 4 or 8 for the left list, 2 for the stock
  // list. Changing a type here means changing the branch there.
  m_listClass.SetType(4);
  m_listClass.SetSelectStkMode(TRUE);
  OneColumn(m_listClass);
  if (!(m_wSelectMode & kClassOrBlock)) {
    m_listStock.SetType(2);
    OneColumn(m_listStock);
  } else {
    m_listStock.ShowWindow(SW_HIDE);
  }
  CString caption;
  caption.Format((m_wSelectMode & kOverlay) ? "叠加%s" : "选择%s", (LPCSTR)CKqTools::GetMarketName(m_nMarket));
  SetWindowText(caption);

  if (BlocksAllowed()) {
    m_ayCategory.RemoveAll();
    SectionNames(SystemCatalogue(), m_ayCategory);
    if (m_treeImages.GetSafeHandle() == nullptr) m_treeImages.Create(28601, 16, 1, RGB(0, 128, 128));
    m_tree.SetImageList(&m_treeImages, TVSIL_NORMAL);
    // One root per catalogue section with its blocks as children. OnTreeSelChanged relies on these
    // two levels to tell a category from a block.
    for (INT_PTR i = 0; i < m_ayCategory.GetSize(); ++i) {
      if (m_ayCategory[i].IsEmpty()) continue;
      HTREEITEM root = m_tree.InsertItem(m_ayCategory[i], kBlockImage, kBlockImage, TVI_ROOT, TVI_LAST);
      CStringArray keys;
      SectionKeys(SystemCatalogue(), m_ayCategory[i], keys);
      for (INT_PTR k = 0; k < keys.GetSize(); ++k)
        if (!keys[k].IsEmpty()) m_tree.InsertItem(keys[k], kBlockImage, kBlockImage, root, TVI_LAST);
    }
  }

  if ((m_wSelectMode & kClassOrBlock) && m_pPageInfo) {
    // Must be set before the fills below, because FillMarketClasses reads it: index classes are
    // left out unless the page type is 272.
    m_bExcludeIndexes = m_pPageInfo->m_nPageType != 272;
    // Bits 8 to 11 of the options choose the single tab and its contents. For example 0x8245 &
    // 0xF00 is 0x200, which gives the system blocks; a value without a case adds no tab and leaves
    // the list empty.
    switch (m_pPageInfo->m_nOptions & 0xF00) {
      case 0x100:
      case 0x400:
        m_tab.InsertItem(0, "系统分类");
        FillMarketClasses();
        break;
      case 0x200:
        m_tab.InsertItem(0, "系统板块");
        m_listClass.SetType(8);
        FillBlockNames(242);
        break;
      case 0x300:
        m_tab.InsertItem(0, "自定板块");
        m_listClass.SetType(8);
        FillBlockNames(241);
        break;
      case 0x800:
        m_tab.InsertItem(0, "自定板块/系统板块");
        m_listClass.SetType(8);
        FillBlockNames(242);
        FillBlockNames(241);
        break;
      case 0x900:
        m_tab.InsertItem(0, "所有分类");
        m_listClass.SetType(8);
        FillMarketClasses();
        FillBlockNames(242);
        FillBlockNames(241);
        break;
      default:
        break;
    }
    SelectFirstClass();
  } else {
    m_tab.InsertItem(0, "系统分类");
    m_tab.InsertItem(1, "系统板块");
    m_tab.InsertItem(2, "自定板块");
    if ((m_wSelectMode & kOverlay) && BlocksAllowed()) {
      m_tab.InsertItem(3, kOverlayIndex);
      m_tab.SetCurSel(3);
    } else {
      m_tab.SetCurSel(0);
    }
    // SetCurSel sends no TCN_SELCHANGE, so the first fill has to be started by hand.
    OnTabChange();
  }
  // Layout ignores sizes that come before the controls are attached, so it is run here once they
  // are.
  CRect client;
  GetClientRect(&client);
  Layout(client.Width(), client.Height());
  UpdateOk();
  return TRUE;
}

// ---- filling -------------------------------------------------------------------------------

void CDlgSelStock::FillMarketClasses() {
  CKqMarketMap* map = CKqBourseInfo::GetMap();
  CArray<CKqBourseInfo*, CKqBourseInfo*> markets;
  for (POSITION pos = map->GetStartPosition(); pos;) {
    long id = 0;
    CKqBourseInfo* m = nullptr;
    map->GetNextAssoc(pos, id, m);
    if (m) markets.Add(m);
  }
  // The exchanges in the order of their ids: the map's own order is no order.
  for (INT_PTR i = 1; i < markets.GetSize(); ++i)
    for (INT_PTR j = i; j > 0 && (unsigned short)markets[j - 1]->GetMarketId() > (unsigned short)markets[j]->GetMarketId(); --j) {
      // The ids are compared unsigned: as signed shorts, values from 0x8000 up would be negative
      // and sort ahead of 0x1000.
      CKqBourseInfo* t = markets[j];
      markets[j] = markets[j - 1];
      markets[j - 1] = t;
    }
  // Starts below the rows already present, so several fills can share one list.
  int row = m_listClass.GetItemCount();
  for (INT_PTR i = 0; i < markets.GetSize(); ++i) {
    CKqBourseInfo* m = markets[i];
    const unsigned short id = (unsigned short)m->GetMarketId();
    // Leaves out the block market and the ids whose top four bits are all set, for example 0xF200
    // & 0xF000 = 0xF000.
    if (id == (unsigned short)kBlockMarket || (id & 0xF000) == 0xF000) continue;
    if (m_nMarket != 0 && !IsMarket(m_nMarket, (short)id)) continue;
    // Bounded by the array size as well as by m_typeCount, so a count that is too large cannot run
    // past the table.
    for (int t = 0; t < m->m_typeCount && t < (int)(sizeof m->m_types / sizeof m->m_types[0]); ++t) {
      const StockType& type = m->m_types[t];
      CString name;
      // The name is a fixed-size field that may fill its array without a terminating zero; strnlen
      // keeps the read inside it.
      name.Format("%s", CString(type.m_typeName, (int)strnlen(type.m_typeName, sizeof type.m_typeName)).GetString());
      name.Trim();
      if (name.IsEmpty() || type.m_total <= 0) continue;
      const unsigned short code = (unsigned short)type.m_typeCode;
      if (m_bExcludeIndexes && (code == 0x1100 || code == 0x1200)) continue;
      const int item = m_listClass.InsertItem(row++, name);
      m_listClass.SetItemData(item, code);
    }
  }
}

// Appends without clearing. The combined tabs call it for 242 and then 241, so the system blocks
// stand above the user's; callers that want a fresh list empty it first.
void CDlgSelStock::FillBlockNames(int kind) {
  CStringArray names;
  GetZetPublicData()->GetBlockNames(kind, &names);
  int row = m_listClass.GetItemCount();
  for (INT_PTR i = 0; i < names.GetSize(); ++i) m_listClass.InsertItem(row++, names[i], kBlockImage);
}

// Clears before the check, so a market without blocks shows an empty list and not the stocks of
// the previous choice.
void CDlgSelStock::ReadBlockIntoStocks(const CString& block) {
  m_listStock.DeleteAllItems();
  if (!BlocksAllowed()) return;
  GetZetPublicData()->ReadBlock(nullptr, block, 0, nullptr, &m_listStock);
}

// Has the active child frame collect the stocks, by handing it a PageViewInfo whose market is the
// class code. Without an active frame the list stays empty.
void CDlgSelStock::ListClassStocks(short classCode) {
  m_listStock.DeleteAllItems();
  CKqChildFrame* frame = ActiveFrame();
  if (!frame) return;
  PageViewInfo info;
  info.m_nOptions = 0x8100;
  info.m_nMarket = classCode;
  CArray<StockUserInfo*, StockUserInfo*> stocks;
  int count = 0;
  frame->GetStockUserInfo(&info, count, &stocks, nullptr);
  for (INT_PTR i = 0; i < stocks.GetSize(); ++i) {
    StockUserInfo* s = stocks[i];
    if (!s) continue;
    CString text = s->GetName();
    text.Trim();
    if (text.IsEmpty()) text = s->GetCode();
    const int item = m_listStock.InsertItem(m_listStock.GetItemCount(), text);
    // The row only borrows the pointer; OnOK and Deliver read it back from the item data.
    m_listStock.SetItemData(item, (DWORD_PTR)s);
  }
  SelectRow(m_listStock, 0);
}

void CDlgSelStock::SelectFirstClass() {
  if (m_listClass.GetItemCount() > 0) SelectRow(m_listClass, 0);
}

void CDlgSelStock::ShowTree(bool show) {
  m_tree.ShowWindow(show ? SW_SHOW : SW_HIDE);
  m_listClass.ShowWindow(show ? SW_HIDE : SW_SHOW);
}

// Rebuilds the left side for the current tab. The tree tab returns early because it reads its
// first block and enables OK itself; the other tabs share the steps after the switch.
void CDlgSelStock::OnTabChange() {
  const int tab = m_tab.GetCurSel();
  switch (tab) {
    case 1: {
      ShowTree(true);
      m_listStock.DeleteAllItems();
      HTREEITEM root = m_tree.GetRootItem();
      HTREEITEM child = root ? m_tree.GetChildItem(root) : nullptr;
      if (root) m_tree.Expand(root, TVE_EXPAND);
      if (child) {
        m_tree.SelectItem(child);
        // When the child was already selected, SelectItem raises no TVN_SELCHANGED, and the list
        // emptied above would stay empty without this read.
        if (BlocksAllowed()) ReadBlockIntoStocks(m_tree.GetItemText(child));
      }
      m_tree.SetFocus();
      // UpdateOk looks only at the marks of the two lists, which a tree selection does not set, so
      // OK is enabled directly, after any notification from SelectItem.
      if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(TRUE);
      return;
    }
    case kUserBlockTab:
      ShowTree(false);
      // Type 4 although the rows are blocks: the type 4 branch of OnListNotify checks for this tab
      // and then reads the row's text as a block name.
      m_listClass.SetType(4);
      m_listStock.DeleteAllItems();
      m_listClass.DeleteAllItems();
      FillBlockNames(241);
      break;
    case 3:
      ShowTree(false);
      // Type 8 leads to the branch that compares the text with kOverlayIndex and lists the
      // indexes.
      m_listClass.SetType(8);
      m_listClass.DeleteAllItems();
      m_listClass.InsertItem(0, kOverlayIndex, kBlockImage);
      break;
    default:
      ShowTree(false);
      m_listClass.SetType(4);
      m_listStock.DeleteAllItems();
      m_listClass.DeleteAllItems();
      FillMarketClasses();
      break;
  }
  // The list tabs do not fill the stock list themselves; that is left to the notification of the
  // row selected here.
  SelectFirstClass();
  UpdateOk();
}

void CDlgSelStock::OnTabSelChange(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  OnTabChange();
}

void CDlgSelStock::OnTreeSelChanged(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  m_listStock.DeleteAllItems();
  HTREEITEM caret = m_tree.GetSelectedItem();
  if (!caret) {
    ShowTree(true);
    return;
  }
  // An item with children is a category: it only expands, and the stock list stays empty.
  if (m_tree.GetChildItem(caret) == nullptr) ReadBlockIntoStocks(m_tree.GetItemText(caret));
  m_tree.Expand(caret, TVE_EXPAND);
  UpdateOk();
}

// ---- choices -------------------------------------------------------------------------------

LRESULT CDlgSelStock::OnListNotify(WPARAM wParam, LPARAM lParam) {
  UpdateOk();
  if (!lParam) return 0;
  const int low = (int)(wParam & 0xFFFF);
  if (wParam == 0x203) {
    if (m_wSelectMode & kClassOrBlock) EndDialog(IDOK);
    return 0;
  }
  // lParam is a stock pointer here but a CString pointer further down, so this case must return
  // before the cast. With kPickSeveral a single row is not delivered; the rows are gathered on OK.
  if (wParam == 2) {
    if (!(m_wSelectMode & kPickSeveral)) Deliver(reinterpret_cast<StockUserInfo*>(lParam));
    return 0;
  }
  const CString text = *reinterpret_cast<const CString*>(lParam);
  // The high word carries the class code: wParam 0x11000004 gives low 4 and code 0x1100.
  const short code = (short)HIWORD(wParam);
  if (low == 4) {
    if (!(m_wSelectMode & kClassOrBlock)) {
      m_listStock.DeleteAllItems();
      if (m_tab.GetCurSel() == kUserBlockTab) {
        ReadBlockIntoStocks(text);
        SelectRow(m_listStock, 0);
      } else {
        ListClassStocks(code);
      }
    } else if (m_pPageInfo) {
      // In this mode the choice is stored at once, so OK has nothing left to copy.
      m_pPageInfo->m_nMarket = code;
    }
  } else if (low == 8) {
    if ((m_wSelectMode & kOverlay) && text == kOverlayIndex) {
      m_listStock.DeleteAllItems();
      for (const char* index : {"1A0001", "2A01  "}) {
        auto* s = const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(index, 0, 1, 0));
        if (!s) continue;
        CString name = s->GetName();
        name.Trim();
        const int item = m_listStock.InsertItem(m_listStock.GetItemCount(), name.IsEmpty() ? s->GetCode() : name);
        m_listStock.SetItemData(item, (DWORD_PTR)s);
      }
      CKqChildFrame* frame = ActiveFrame();
      // The current stock is asked for only when a cut page is active; without one no index is
      // preselected.
      const StockUserInfo* shown = frame && frame->GetActiveCutPageView() ? frame->GetCurStock() : nullptr;
      if (shown) {
        // The low byte is dropped, so 0x1105 counts as 0x1100. The row numbers follow the order of
        // the codes in the loop above: with both found, 1A0001 is row 0 and 2A01 row 1.
        const int cls = shown->m_stockCode.m_marketType & 0xFF00;
        if (cls == 0x1100) SelectRow(m_listStock, 0);
        if (cls == 0x1200) SelectRow(m_listStock, 1);
      }
    } else if (!(m_wSelectMode & kClassOrBlock)) {
      ReadBlockIntoStocks(text);
    } else if (m_pPageInfo) {
      m_pPageInfo->SetBlockName(text);
      // The name alone does not mark the page as showing a block; the market does. 0x1401 is group
      // 0x1400, the block market, with sub-type 1.
      m_pPageInfo->m_nMarket = 0x1401;
    }
  }
  UpdateOk();
  return 0;
}

// The mode bits are tested in a fixed order and the first one set wins: 0x2100 overlays and
// collects nothing. Only kPickOne closes the dialog here, so overlaying and opening can be
// repeated while it stays up.
void CDlgSelStock::Deliver(StockUserInfo* stock) {
  if (m_wSelectMode & kOverlay) {
    CKqChildFrame* frame = ActiveFrame();
    CViewCutPage* view = frame ? frame->GetActiveCutPageView() : nullptr;
    if (view && stock) {
      // The request lives on this stack frame, so it must be sent and not posted: SendMessage
      // returns only after the page has handled it.
      OverlayRequest request{13, view, stock};
      view->SendMessage(kPageMessage, 0x20000, (LPARAM)&request);
    }
    return;
  }
  if (m_wSelectMode & kOpen) {
    CKqChildFrame* frame = ActiveFrame();
    if (frame && stock) {
      KqCurKeyInfo key;
      key.Copy(&stock->m_stockCode);
      frame->SendMessage(JW_USER_DRAGDATA, 4096, (LPARAM)&key);
    }
    return;
  }
  if (m_wSelectMode & kPickSeveral) {
    if (!m_pResultArray) return;
    // Old results go first, so the caller's array holds just the rows selected now. The stock
    // argument plays no part in this mode.
    m_pResultArray->RemoveAll();
    for (POSITION pos = m_listStock.GetFirstSelectedItemPosition(); pos;) {
      const int row = m_listStock.GetNextSelectedItem(pos);
      if (auto* s = reinterpret_cast<StockUserInfo*>(m_listStock.GetItemData(row))) m_pResultArray->Add(s);
    }
    return;
  }
  if (m_wSelectMode & kPickOne) {
    if (m_pPageInfo && stock) {
      // The copy starts at m_nMarket and runs for the whole size of m_stockCode, so market and
      // code are replaced together. PageViewInfo must keep the fields behind m_nMarket in the same
      // layout as the stock code.
      std::memcpy(&m_pPageInfo->m_nMarket, &stock->m_stockCode, sizeof stock->m_stockCode);
    }
    EndDialog(IDOK);
  }
}

void CDlgSelStock::OnOK() {
  // The selection mark decides which row is delivered. With no mark, as when only a class was
  // chosen, the dialog just closes with IDOK.
  const int mark = m_listStock.GetSelectionMark();
  if (mark >= 0 && mark < m_listStock.GetItemCount())
    Deliver(reinterpret_cast<StockUserInfo*>(m_listStock.GetItemData(mark)));
  // Deliver can run other windows' handlers through SendMessage, so the handle is checked again
  // before it is used.
  if (::IsWindow(m_hWnd)) EndDialog(IDOK);
}

void CDlgSelStock::OnCancelButton() { OnCancel(); }

LRESULT CDlgSelStock::OnDragData(WPARAM, LPARAM lParam) {
  auto* key = reinterpret_cast<KqCurKeyInfo*>(lParam);
  if (!key) return 0;
  CKqChildFrame* frame = ActiveFrame();
  if (!frame) return 1;
  // Zeroed first, so whatever the two copies below do not set stays zero for the lookup.
  CodeInfo code{};
  code.m_marketType = key->m_nMarket;
  std::memcpy(code.m_code, key->m_szCode, sizeof code.m_code);
  auto* stock = const_cast<StockUserInfo*>(CKqBaseMainFrame::GetStockUserInfo(&code, 1));
  // Handled here because Deliver would gather the selected rows in this mode and not the dropped
  // stock. A stock that is not found leaves the array empty.
  if ((m_wSelectMode & kPickSeveral) && m_pResultArray) {
    m_pResultArray->RemoveAll();
    if (stock) m_pResultArray->Add(stock);
  } else {
    Deliver(stock);
  }
  if (::IsWindow(m_hWnd)) EndDialog(IDOK);
  return (LRESULT)frame->GetSafeHwnd();
}

void CDlgSelStock::UpdateOk() {
  CWnd* ok = GetDlgItem(IDOK);
  if (!ok) return;
  ok->EnableWindow(m_listClass.GetSelectionMark() >= 0 || m_listStock.GetSelectionMark() >= 0);
}

int CDlgSelStock::LoadBlockNameLists(BYTE cFlags, int, CListCtrl* pList, CStringArray* pNames) {
  CPublicData* data = GetZetPublicData();
  if (data && (cFlags & 1)) data->GetBlockNames(242, pNames, pList, CString());
  if (data && (cFlags & 2)) data->GetBlockNames(241, pNames, pList, CString());
  return 1;
}

BOOL CDlgSelStock::PreTranslateMessage(MSG* pMsg) {
  // The finder itself tells a plain character key from the rest.
  if (OpenKeyboardWizardOnKey(this, pMsg)) return TRUE;
  return CZetBaseDialog::PreTranslateMessage(pMsg);
}

// ---- layout --------------------------------------------------------------------------------

void CDlgSelStock::OnSize(UINT nType, int cx, int cy) {
  CZetBaseDialog::OnSize(nType, cx, cy);
  Layout(cx, cy);
}

void CDlgSelStock::Layout(int cx, int cy) {
  CWnd* ok = GetDlgItem(IDOK);
  CWnd* cancel = GetDlgItem(IDCANCEL);
  // WM_SIZE can arrive before OnInitDialog has attached the controls; nothing is moved then.
  if (!ok || !cancel || !m_tab.m_hWnd || !m_listClass.m_hWnd) return;
  // Measured once, on the first sizing, for the life of the process.
  static CSize button(0, 0);
  static int classWidth = 0;
  // Zero width means not measured yet. The class list has to be measured before the moves below,
  // while it still has its template width.
  if (button.cx == 0) {
    CRect r;
    ok->GetWindowRect(&r);
    button = r.Size();
    m_listClass.GetWindowRect(&r);
    classWidth = r.Width();
  }
  m_tab.MoveWindow(4, 2, cx - 4, button.cy - 3);
  CRect item0(0, 0, 0, 0);
  m_tab.GetItemRect(0, &item0);
  const int top = item0.Height() + 8;
  const int bottom = cy - 16 - button.cy;
  const int width = (m_wSelectMode & kClassOrBlock) ? cx - 8 : classWidth;
  m_listClass.MoveWindow(6, top, width, bottom - top);
  m_tree.MoveWindow(6, top, width, bottom - top);
  m_listStock.MoveWindow(width + 10, top, cx - 6 - (width + 10), bottom - top);
  // With cx 400, cy 300 and buttons of 75 by 23, bottom is 261, OK starts at 242 and Cancel at
  // 319. That leaves 2 pixels between them, and Cancel ends at 394, level with the stock list's
  // right edge.
  ok->MoveWindow(cx - 2 * button.cx - 8, bottom + 4, button.cx, button.cy);
  cancel->MoveWindow(cx - button.cx - 6, bottom + 4, button.cx, button.cy);
}
