/*
 * Builds and runs the window that lists information items above the text pane, either floating or
 * as a pane in a page. FillInfoList copies the caller's records into m_copies, describes the shown
 * ones as Rows in m_rows and tells the virtual list their number; OnGetDispInfo then serves text
 * and image from m_rows while the list draws. Sorting reorders m_rows but leaves the copies in
 * place, so an item's address identifies it until Clear. RecalcLayout places list, title, tool bar
 * and text pane, using the placement read in OnInitDialog and written in OnDestroy.
 * ShowInfoDataBrowse picks the page view or the floating browser.
 */
#include "info/browser/DlgKqInfoDataBrowse.h"

#include <cstring>
#include <vector>

#include "KqBaseMainFrame.h"
#include "KqTools.h"
#include "PublicData.h"
#include "SysbenchMessages.h"
#include "frame/KqChildFrame.h"
#include "info/browser/BrowseRows.h"
#include "info/browser/browser_res.h"
#include "info/prompt/DlgAutoInfoPrompt.h"
#include "infoservice/protocol/InfoServicePacket.h"
#include "infoservice/protocol/ServiceRequest.h"
#include "net/CommDispatch.h"
#include "pages/views/ViewInfo.h"

using namespace kr::quote::info::browse;

namespace {

const char kSection[] = "信息地雷";
// Keys, defaults and the index enum below run in parallel: entry 5 is "sizeTopCtrlCY", default
// 100, read as kListHeight. Insert or reorder in all three together.
const char* const kPlacementKeys[8] = {"PosInfoMineTopLeftX", "PosInfoMineTopLeftY", "sizeInfoMineCX",
                                       "sizeInfoMineCY",      "sizeTopCtrlCX",       "sizeTopCtrlCY",
                                       "sizeBottomCtrlCX",    "sizeBottomCtrlCY"};
const int kPlacementDefaults[8] = {135, 24, 500, 528, 500, 100, 500, 398};
enum { kLeft, kTop, kWidth, kHeight, kListWidth, kListHeight, kPaneWidth, kPaneHeight };

constexpr COLORREF kTextColour = RGB(255, 255, 0);
constexpr COLORREF kBackColour = RGB(125, 125, 255);
constexpr UINT kToolBarId = 59392;
constexpr int kToolbarButtonHeight = 23;
constexpr UINT kTradeCommand = 28905;
// The id is handed out by Windows at run time, so it cannot be a case label or a plain ON_MESSAGE
// constant; the message map refers to this variable through ON_REGISTERED_MESSAGE.
const UINT kClickUrlMessage = ::RegisterWindowMessageA("HTML_MSG_CLICKURL");

// A function-local static, built on the first call, so it does not depend on the order in which
// globals of other modules are initialised. The constructor adds the browser and the destructor
// takes it out, so FindByKey meets no deleted pointer.
CList<CDlgKqInfoDataBrowse*, CDlgKqInfoDataBrowse*>& LiveBrowsers() {
  static CList<CDlgKqInfoDataBrowse*, CDlgKqInfoDataBrowse*> live;
  return live;
}

void ReportError(const char* text) {
  CKqTools::WriteError(CString("Quoteboard DlgKqInfoDataBrowse: ") + text);
}

// The login's rights block turns the star grades on with its information-service word.
bool GradeSwitchOn() { return InfoServiceFlag() != 0; }

// The fan-out's information-browse slot: the floating browser filters every answer itself.
void ForwardToSingleton(CKqChildFrame*, CNI_ReceiveData* rec) {
  CDlgKqInfoDataBrowse* browser = CDlgKqInfoDataBrowse::s_pSingleton;
  // The singleton pointer is set before Create runs, so a non-null pointer does not yet prove a
  // window. SendMessage is synchronous: the browser has finished with rec before this returns.
  if (browser && ::IsWindow(browser->GetSafeHwnd())) browser->SendMessage(g_nNotifyMessage, 0, (LPARAM)rec);
}

// The lambda runs while the module's globals are initialised, so the hook is installed without an
// explicit call from elsewhere. The bool exists just to give that code an initialiser to live in.
const bool g_hooked = [] {
  GetCommAnswerHooks().infoBrowse = &ForwardToSingleton;
  return true;
}();

}  // namespace

CDlgKqInfoDataBrowse* CDlgKqInfoDataBrowse::s_pSingleton = nullptr;
int CDlgKqInfoDataBrowse::s_nPageFile = 0;

IMPLEMENT_DYNAMIC(CDlgKqInfoDataBrowse, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CDlgKqInfoDataBrowse, CZetBaseDialog)
  ON_WM_SIZE()
  ON_WM_CTLCOLOR()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_NOTIFY(LVN_COLUMNCLICK, IDC_INFO_BROWSE_LIST, &CDlgKqInfoDataBrowse::OnColumnClick)
  ON_NOTIFY(LVN_GETDISPINFO, IDC_INFO_BROWSE_LIST, &CDlgKqInfoDataBrowse::OnGetDispInfo)
  ON_MESSAGE(WM_ZETLIST_NOTIFY, &CDlgKqInfoDataBrowse::OnListNotify)
  ON_MESSAGE(CKqSplitterBase::kMovedMessage, &CDlgKqInfoDataBrowse::OnSplitterMoved)
  ON_REGISTERED_MESSAGE(g_nNotifyMessage, &CDlgKqInfoDataBrowse::OnNotifyMessage)
  ON_REGISTERED_MESSAGE(kClickUrlMessage, &CDlgKqInfoDataBrowse::OnClickUrlMessage)
  ON_COMMAND_RANGE(ID_INFO_BROWSE_FAVORITE, ID_INFO_BROWSE_FIND, &CDlgKqInfoDataBrowse::OnCommandRange)
  ON_COMMAND(34485, &CDlgKqInfoDataBrowse::OnGradeCommand)
END_MESSAGE_MAP()

CDlgKqInfoDataBrowse::CDlgKqInfoDataBrowse(CWnd* pParent, CDlgKqInfoDataBrowse** ppHolder, const void* pSelect,
                                           UINT nDialogId)
    : m_pSelect(pSelect), m_nDialogId(nDialogId), m_ppHolder(ppHolder) {
  // -1 marks a placement that has not been read. RecalcLayout tests the list height for it,
  // because a size message may ask for a layout before OnInitDialog has read the profile.
  for (int& v : m_placement) v = -1;
  m_key = std::make_unique<InfoWindowKey>(this);
  LiveBrowsers().AddTail(this);
  // The holder names the browser while its window lives; the window's end clears it and
  // deletes the browser.
  if (m_ppHolder) {
    *m_ppHolder = this;
    SetThisParam(m_ppHolder);
  }
  // The dialog template is loaded and OnInitDialog runs inside this call, so the dialog id, key
  // and holder must be set before it.
  Create(nDialogId, pParent);
  // A pane registers for notifications itself; the floating browser gets its answers through
  // ForwardToSingleton instead. The destructor undoes the registration under the same condition.
  if (m_nDialogId == IDD_INFO_BROWSE_PANE) RegisterNotifyWindow(this);
}

CDlgKqInfoDataBrowse::~CDlgKqInfoDataBrowse() {
  if (m_nDialogId == IDD_INFO_BROWSE_PANE) UnregisterNotifyWindow(this);
  if (POSITION pos = LiveBrowsers().Find(this)) LiveBrowsers().RemoveAt(pos);
  // Deleted by its owner while the window lives: the window goes without a second delete.
  if (m_ppHolder && *m_ppHolder == this) *m_ppHolder = nullptr;
  // This must come before FreeItems: OnDestroy still measures the child windows, and the list may
  // ask for row text for as long as it exists.
  if (::IsWindow(GetSafeHwnd())) DestroyWindow();
  FreeItems();
  FreeInfoAnnexes(m_annexes);
}

// Walks the live browsers from the head and returns the first with this key. 0 is refused up front
// because GetKey returns it for a browser without a key object, which would otherwise match.
CDlgKqInfoDataBrowse* CDlgKqInfoDataBrowse::FindByKey(uint32_t key) {
  if (key == 0) return nullptr;
  for (POSITION pos = LiveBrowsers().GetHeadPosition(); pos;) {
    CDlgKqInfoDataBrowse* b = LiveBrowsers().GetNext(pos);
    if (b->GetKey() == key) return b;
  }
  return nullptr;
}

uint32_t CDlgKqInfoDataBrowse::GetKey() const { return m_key ? m_key->Get() : 0; }

void CDlgKqInfoDataBrowse::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  Zet_DDX_Control(pDX, IDC_INFO_BROWSE_LIST, m_list);
  Zet_DDX_Control(pDX, IDC_INFO_BROWSE_TITLE, m_title);
}

// Falls through three steps: the public data, its font entry, the font of that entry. If one of
// them is null the dialog's own font is used.
CFont* CDlgKqInfoDataBrowse::PublicFont() {
  CPublicData* data = GetZetPublicData();
  FontProperty* f = data ? data->GetFontEntry(2009) : nullptr;
  CFont* font = f ? f->GetFont() : nullptr;
  return font ? font : GetFont();
}

int CDlgKqInfoDataBrowse::CharWidth() {
  CClientDC dc(this);
  CFont* old = dc.SelectObject(PublicFont());
  const int w = dc.GetTextExtent("A").cx;
  // The borrowed font must leave the device context before dc is destroyed at the end of the
  // function.
  dc.SelectObject(old);
  // A failed measurement gives 0, which would collapse the columns sized as multiples of this
  // width; 7 pixels stands in for it.
  return w > 0 ? w : 7;
}

void CDlgKqInfoDataBrowse::ReadPlacement() {
  CWinApp* app = AfxGetApp();
  for (int i = 0; i < 8; ++i)
    m_placement[i] = app ? app->GetProfileInt(kSection, kPlacementKeys[i], kPlacementDefaults[i]) : kPlacementDefaults[i];
  // Makes the next RecalcLayout take the list height from the profile values just read instead of
  // from the list's present size.
  m_bFirstLayout = TRUE;
}

void CDlgKqInfoDataBrowse::WritePlacement() {
  CWinApp* app = AfxGetApp();
  if (!app || !::IsWindow(GetSafeHwnd())) return;
  CRect rc, list, pane;
  GetWindowRect(rc);
  // A pane's position is stored relative to its parent, the floating window's in screen
  // coordinates.
  if (m_nDialogId == IDD_INFO_BROWSE_PANE && GetParent()) GetParent()->ScreenToClient(rc);
  const int values[4] = {rc.left, rc.top, rc.Width(), rc.Height()};
  for (int i = 0; i < 4; ++i) app->WriteProfileInt(kSection, kPlacementKeys[i], values[i]);
  if (::IsWindow(m_list.GetSafeHwnd())) {
    m_list.GetWindowRect(list);
    app->WriteProfileInt(kSection, kPlacementKeys[kListWidth], list.Width());
    // Without the text pane the list fills the whole client area. Saving that height would leave
    // no room for the pane at the next opening, so the earlier value stays.
    if (m_bTextPane) app->WriteProfileInt(kSection, kPlacementKeys[kListHeight], list.Height());
  }
  if (m_pTextPane && ::IsWindow(m_pTextPane->GetSafeHwnd())) {
    m_pTextPane->GetWindowRect(pane);
    app->WriteProfileInt(kSection, kPlacementKeys[kPaneWidth], pane.Width());
    app->WriteProfileInt(kSection, kPlacementKeys[kPaneHeight], pane.Height());
  }
}

BOOL CDlgKqInfoDataBrowse::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  if (m_nDialogId == IDD_INFO_BROWSE) {
    ModifyStyle(0, WS_POPUP | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  } else {
    m_list.ModifyStyle(LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER, 0);
  }
  ReadPlacement();
  if (m_nDialogId == IDD_INFO_BROWSE)
    SetWindowPos(nullptr, m_placement[kLeft], m_placement[kTop], m_placement[kWidth], m_placement[kHeight],
                 SWP_NOZORDER | SWP_NOACTIVATE);
  FillStarTable();

  // The list type's own drawing gives the rows their colours.
  m_list.SetType(kTextPaneList);
  m_list.SetFont(PublicFont());
  m_list.ModifyStyle(0, LVS_SHOWSELALWAYS);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  if (CHeaderCtrl* header = m_list.GetHeaderCtrl()) {
    header->SetFont(PublicFont());
    header->ShowWindow(SW_HIDE);
  }
  m_title.SetFont(PublicFont());

  m_pTextPane = new CViewInfo;
  // If the pane cannot be made the pointer becomes null, and Clear, WritePlacement, RecalcLayout
  // and OnSplitterMoved test for that. RecalcLayout then leaves the windows where they are.
  if (!m_pTextPane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, 256, nullptr)) {
    m_pTextPane = nullptr;
  } else {
    m_pTextPane->SetShowAddressBar(0);
    m_pTextPane->OnInitialUpdate();
  }
  if (m_toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0), kToolBarId))
    m_toolBar.LoadToolBar(IDR_INFO_BROWSE_TOOLBAR);
  m_toolBar.SetOwner(this);

  // The splitter needs both panes before the first layout, so this follows the creation of the
  // text pane and precedes RecalcLayout.
  SetFirstPane(&m_list);
  SetSecondPane(m_pTextPane);
  Init(this, &m_list, m_pTextPane, kHorizontal);
  RecalcLayout();
  if (m_nDialogId == IDD_INFO_BROWSE) CenterWindow(GetParent());
  ShowWindow(SW_SHOW);
  return TRUE;
}

// ---- filling -------------------------------------------------------------------------------------

void* CDlgKqInfoDataBrowse::GetRowItem(int nRow) const {
  return nRow >= 0 && nRow < (int)m_rows.size() ? m_rows[(size_t)nRow].item : nullptr;
}

// The image doubles as the row kind. In a browser's virtual list this query comes back through
// OnGetDispInfo, which answers with row.kind: 0 for a server item, 1 for a favourite.
int ListRowImage(const CListCtrl& list, int row) {
  if (row < 0 || row >= list.GetItemCount()) return -1;
  LVITEM item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  if (!const_cast<CListCtrl&>(list).GetItem(&item)) return -1;
  return item.iImage;
}

int CDlgKqInfoDataBrowse::GetRowKind(int nRow) const {
  return nRow >= 0 && nRow < (int)m_rows.size() ? m_rows[(size_t)nRow].kind : -1;
}

// The list keeps its mark independently of m_rows, so the mark is checked against the rows before
// it is used as an index.
int CDlgKqInfoDataBrowse::GetMarkedRow() const {
  const int mark = m_list.GetSelectionMark();
  return mark >= 0 && mark < (int)m_rows.size() ? mark : -1;
}

CString CDlgKqInfoDataBrowse::GetAttachmentName(int i) const {
  if (i < 0 || i >= m_annexes.GetSize()) return CString();
  const tagZiXunNoticeAnnexInfo* a = m_annexes[i];
  // The name field has a fixed size and may be filled to its last byte without a terminator;
  // strnlen stops at the field's end in that case.
  return CString(a->m_szFileName, (int)strnlen(a->m_szFileName, sizeof a->m_szFileName));
}

// Rows hold bare pointers into m_copies, so they go first and no row is left pointing at freed
// memory.
void CDlgKqInfoDataBrowse::FreeItems() {
  m_rows.clear();
  m_copies.clear();
}

// The block belongs to m_copies and lives until FreeItems. The count is raised to at least 1, so n
// = 0 with size 256 still gives 256 bytes and a null result means a failed allocation alone.
// Callers must test for null.
char* CDlgKqInfoDataBrowse::NewCopies(size_t n, size_t size) {
  m_copies.emplace_back(new (std::nothrow) char[std::max<size_t>(n, 1) * size]);
  if (!m_copies.back()) ReportError("malloc memory fail");
  return m_copies.back().get();
}

void CDlgKqInfoDataBrowse::ResetAttachRecord() {
  m_pAttachRecord.reset();
  FreeInfoAnnexes(m_annexes);
}

// The argument is ignored: columns stay whatever is passed. The list is emptied before its rows
// are freed, so it does not go on showing a count for rows that are gone.
void CDlgKqInfoDataBrowse::Clear(BOOL) {
  if (m_pTextPane) m_pTextPane->ClearInfo(0);
  ResetAttachRecord();
  if (::IsWindow(m_list.GetSafeHwnd())) m_list.DeleteAllItems();
  FreeItems();
  if (m_pTextPane) m_pTextPane->WriteInfoHtml("", -1);
  if (::IsWindow(m_title.GetSafeHwnd())) m_title.SetWindowText("");
}

void CDlgKqInfoDataBrowse::EnsureColumns() {
  CHeaderCtrl* header = m_list.GetHeaderCtrl();
  // Columns are inserted once, while the header has none; later fills reuse them. The first column
  // gets what two columns of 12 characters and a 30-pixel margin leave: with a 500-pixel list and
  // w = 7 that is 500 - 168 - 30 = 302.
  if (header && header->GetItemCount() == 0) {
    CRect rc;
    m_list.GetClientRect(rc);
    const int w = CharWidth();
    m_list.InsertColumn(0, "标题列表", LVCFMT_LEFT, rc.Width() - 24 * w - 30);
    m_list.InsertColumn(1, "作者", LVCFMT_LEFT, 96);
    m_list.InsertColumn(2, "来源", LVCFMT_LEFT, 96);
    m_sortFlags.SetSize(3);
    for (int i = 0; i < 3; ++i) m_sortFlags[i] = 0;
  }
  m_list.ModifyStyle(LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER, 0);
  if (header) header->ShowWindow(SW_SHOW);
}

// Sets the selection, the focus and the selection mark together, because GetMarkedRow reads the
// mark and not the selected state. Row 0 of an empty list is out of range and is ignored, so
// callers need no test of their own.
void CDlgKqInfoDataBrowse::SelectRow(int nRow) {
  if (nRow < 0 || nRow >= m_list.GetItemCount() || nRow >= (int)m_rows.size()) return;
  m_list.EnsureVisible(nRow, FALSE);
  m_list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_list.SetSelectionMark(nRow);
}

// Clear frees the previous copies first, so the records passed in must not be this browser's own
// row items. The returns that follow it leave the list empty. The records are copied, so the
// caller may free its arrays afterwards.
void CDlgKqInfoDataBrowse::FillInfoList(const CString& strKey, const void* pSelect, StockUserInfo* pStock,
                                        InfoDataRet* pDays, CArray<InfoIndex*, InfoIndex*>* pServers,
                                        const CString& strTitle, const CString& strFile, const CString& strParam1,
                                        const CString& strParam2, const FavoritesSearchIndex* pFavorites,
                                        int nFavorites, int nMode) {
  if (!::IsWindow(m_list.GetSafeHwnd())) return;
  Clear(TRUE);
  if (nMode == kFillFocus || nMode == kEmptyOnly) m_list.SetFocus();
  if (nMode == kEmptyOnly) return;
  m_strSource[0] = strKey;
  m_strSource[1] = strFile;
  m_strSource[2] = strParam1;
  m_strSource[3] = strParam2;
  // The choice is matched by address against the caller's records further down; an equal copy of a
  // record would not be found.
  m_pSelect = pSelect;
  EnsureColumns();

  const bool hasServers = pServers && pServers->GetSize() > 0;
  const bool hasDays = pDays && pDays->GetSize() > 0;
  const bool hasFavorites = pFavorites && nFavorites > 0;
  if (!hasServers && !hasDays && !hasFavorites) return;

  m_pStock = nullptr;
  if (pStock) {
    // The caller's stock serves just as a lookup code. What is kept is the record the main frame
    // returns for it, and the fill ends with an empty list when there is none.
    const StockUserInfo* own =
        GetActiveChildFrame() ? CKqBaseMainFrame::GetStockUserInfo(&pStock->m_stockCode, 1) : nullptr;
    if (!own) return;
    m_pStock = const_cast<StockUserInfo*>(own);
  }
  CString title = strTitle;
  if (title.IsEmpty() && m_pStock) title.Format("%s-信息地雷", (LPCSTR)m_pStock->GetName());
  SetWindowText(title);

  m_toolBar.GetToolBarCtrl().EnableButton(ID_INFO_BROWSE_FAVORITE, TRUE);
  m_toolBar.GetToolBarCtrl().EnableButton(ID_INFO_BROWSE_CLEAR, FALSE);
  if (hasFavorites) {
    // While the recent-favourites file itself is shown, adding to favourites is switched off.
    // Clearing is offered for favourites lists and disabled for the others.
    if (strFile.Find("最近收藏.fav") >= 0) m_toolBar.GetToolBarCtrl().EnableButton(ID_INFO_BROWSE_FAVORITE, FALSE);
    m_toolBar.GetToolBarCtrl().EnableButton(ID_INFO_BROWSE_CLEAR, TRUE);
  }

  int chosen = -1;
  // One block holds the records back to back, record i at i * sizeof rec. A failed allocation
  // yields no favourite rows, and the fill carries on.
  if (char* block = hasFavorites ? NewCopies((size_t)nFavorites, sizeof(FavoritesSearchIndex)) : nullptr) {
    for (int i = 0; i < nFavorites; ++i) {
      const FavoritesSearchIndex& rec = pFavorites[i];
      char* copy = block + (size_t)i * sizeof rec;
      std::memcpy(copy, &rec, sizeof rec);
      if (pSelect == &rec) chosen = (int)m_rows.size();
      m_rows.push_back(Row{copy, kFavoriteItem, false, 0, -1});
    }
  }

  if (hasServers) {
    if (strKey.CompareNoCase("%s特色资讯路径") == 0) m_pSelect = pSelect = pServers->GetAt(0);
    m_bClickColumns = FALSE;
    // Whatever columns an earlier list added go, also when the grade switch changed since.
    CHeaderCtrl* header = m_list.GetHeaderCtrl();
    while (header && header->GetItemCount() > 3) m_list.DeleteColumn(3);
    // Shrinks the flags along with the deleted columns, so that the Add calls below land at index
    // 3 and 4 and match the columns inserted there.
    m_sortFlags.SetSize(header ? header->GetItemCount() : 3);
    bool decided = false;
    auto* copies = reinterpret_cast<InfoIndex*>(NewCopies((size_t)pServers->GetSize(), sizeof(InfoIndex)));
    for (INT_PTR i = 0; copies && i < pServers->GetSize(); ++i) {
      const InfoIndex* rec = pServers->GetAt(i);
      if (!rec) continue;
      if (CKqBaseMainFrame::m_sSrvCheckInfo.IsValid() && rec->IsExtended()) {
        const bool statistics = rec->Statistics() != -1;
        // The first extended record settles the extra columns for the whole list. If its
        // Statistics() is -1 no click column appears, even when a later record has a count.
        if (!decided) {
          decided = true;
          if (statistics) {
            m_list.InsertColumn(3, "点击率", LVCFMT_LEFT, 96);
            m_sortFlags.Add(0);
            if (GradeSwitchOn()) {
              m_list.InsertColumn(4, "星级", LVCFMT_LEFT, 96);
              m_sortFlags.Add(0);
            }
            m_bClickColumns = TRUE;
          }
        }
        // Skipped before the copy pointer moves on, so the copies stay packed and the block, sized
        // for the full server list, cannot overflow.
        if (statistics && rec->State() != 1) continue;
      }
      InfoIndex* copy = copies++;
      std::memcpy(copy, rec, sizeof *copy);
      // The last field keeps the index in the server's list, which differs from the row once
      // records are skipped or sorted: with record 0 skipped, the first row pushed carries
      // position 1.
      m_rows.push_back(Row{copy, kServerItem, false, 0, (int)i});
      // The item a pushed notice prompted for is the one the trader came to read.
      if (CDlgAutoInfoPrompt::IsPromptedItem(1, (int32_t)i)) {
        m_bKeepCount = TRUE;
        m_pSelect = pSelect = nullptr;
      } else if (rec == pSelect) {
        m_bKeepCount = TRUE;
      }
    }
    // The rows come newest first.
    OrderRows(0, TRUE);
    if (!ShowRowCount()) {
      ReportError("插入失败");
      return;
    }
    // The row the fill shows is the program's choice, not a read.
    m_bKeepCount = TRUE;
    SelectRow(0);
    if (m_list.GetItemCount() > 0) m_list.EnsureVisible(0, FALSE);
    // Replaces a choice made among favourites above: with a server list present, the first row is
    // shown.
    chosen = m_list.GetItemCount() > 0 ? 0 : -1;
    // Columns may have been added or removed, so the widths must be shared out again.
    RecalcLayout();
  }

  if (hasDays) {
    std::vector<InfoIndexSub*> groups;
    for (INT_PTR i = 0; i < pDays->GetSize(); ++i)
      if (pDays->GetAt(i)) groups.push_back(pDays->GetAt(i));
    // Newest day first. The sort is stable, so groups with equal dates keep the caller's order:
    // dates 3, 5a, 5b become 5a, 5b, 3.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const InfoIndexSub* a, const InfoIndexSub* b) { return a->m_lDate > b->m_lDate; });
    // The caller's array is rewritten too: it comes back in the sorted order and without its null
    // entries.
    pDays->RemoveAll();
    size_t total = 0;
    for (InfoIndexSub* g : groups) {
      pDays->Add(g);
      // Null records are counted here although they are skipped below, so the total is an upper
      // bound for the copies.
      total += (size_t)g->m_ayData.GetSize();
    }
    auto* copies = reinterpret_cast<InfoIndex*>(NewCopies(total, sizeof(InfoIndex)));
    for (InfoIndexSub* g : groups) {
      for (INT_PTR j = 0; copies && j < g->m_ayData.GetSize(); ++j) {
        const InfoIndex* rec = g->m_ayData[j];
        if (!rec) continue;
        InfoIndex* copy = copies++;
        std::memcpy(copy, rec, sizeof *copy);
        if (rec == pSelect) chosen = (int)m_rows.size();
        // The group's date travels with the row because RowText needs it, and -1 says that the
        // item has no place in a server list.
        m_rows.push_back(Row{copy, kServerItem, true, g->m_lDate, -1});
      }
    }
  }

  if (!ShowRowCount()) {
    ReportError("插入失败");
    return;
  }
  // With nothing matched, chosen is -1 and the first row is taken.
  SelectRow(chosen >= 0 ? chosen : 0);
  RedrawWindow();
}

// The list stores a count and no rows. Reading the count back is how a refusal shows, and
// Invalidate makes the visible rows ask for their text again, which matters after a sort, when the
// count is unchanged.
bool CDlgKqInfoDataBrowse::ShowRowCount() {
  m_list.SetItemCountEx((int)m_rows.size());
  m_list.Invalidate();
  return m_list.GetItemCount() == (int)m_rows.size();
}

void CDlgKqInfoDataBrowse::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  LVITEM& item = reinterpret_cast<NMLVDISPINFO*>(pNMHDR)->item;
  // A draw request may carry a row beyond the present rows; it is left unanswered.
  if (item.iItem < 0 || item.iItem >= (int)m_rows.size()) return;
  const Row& row = m_rows[(size_t)item.iItem];
  if (item.mask & LVIF_IMAGE) item.iImage = row.kind;
  if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
    const CString text = RowText(row, item.iSubItem);
    // One byte is kept for the terminator: a text of 40 bytes in a buffer of 32 is cut to 31 and
    // then closed with a zero.
    const int n = std::min(text.GetLength(), item.cchTextMax - 1);
    std::memcpy(item.pszText, (LPCSTR)text, (size_t)n);
    item.pszText[n] = '\0';
  }
}

// Checks lengths before touching data: the answer must hold a whole head, and the length the head
// declares must lie between 0 and the bytes after it. With 300 bytes left and 512 declared it
// returns 0 and the present list stays.
int CDlgKqInfoDataBrowse::ShowIndexAnswer(const void* answer, long length) {
  if (!answer || length < (long)sizeof(InfoAnswerHead)) return 0;
  InfoAnswerHead head;
  std::memcpy(&head, answer, sizeof head);
  const long available = length - (long)sizeof head;
  if (head.m_lDataLength < 0 || head.m_lDataLength > available) return 0;
  const InfoIndex* first = nullptr;
  int count = 0;
  if (!SplitInfoIndexData(static_cast<const char*>(answer) + sizeof head, head.m_lDataLength, &first, &count)) return 0;
  CString sources[4];
  AnalyzeUnionString(CString(head.m_szUnion, (int)strnlen(head.m_szUnion, sizeof head.m_szUnion)), sources[0],
                     sources[1], sources[2], sources[3]);
  // FillInfoList takes an array of writable pointers, so the records are copied out of the
  // read-only answer. The vector must not grow once its addresses are in the list; it may die on
  // return because the fill makes its own copies.
  std::vector<InfoIndex> records((size_t)count);
  if (count > 0) std::memcpy(records.data(), first, (size_t)count * sizeof(InfoIndex));
  CArray<InfoIndex*, InfoIndex*> list;
  for (InfoIndex& r : records) list.Add(&r);
  // Fill without focus, so an arriving answer does not pull the keyboard away from what the user
  // is doing.
  FillInfoList(sources[0], nullptr, nullptr, nullptr, &list, CString(), sources[1], sources[2], sources[3], nullptr,
               0, kFillOnly);
  return 1;
}

// ---- sorting -------------------------------------------------------------------------------------

void CDlgKqInfoDataBrowse::OnHeaderClick(int nColumn) {
  CHeaderCtrl* header = m_list.GetHeaderCtrl();
  const int columns = header ? header->GetItemCount() : 0;
  if (columns <= 0 || nColumn < 0) return;
  if (nColumn >= columns) nColumn = columns - 1;
  if (m_sortFlags.GetSize() < columns) m_sortFlags.SetSize(columns);
  SortByColumn(nColumn, m_sortFlags[nColumn] == 1);
  const BYTE mine = m_sortFlags[nColumn];
  for (INT_PTR i = 0; i < m_sortFlags.GetSize(); ++i) m_sortFlags[i] = 0;
  m_sortFlags[nColumn] = mine ? 0 : 1;
}

void CDlgKqInfoDataBrowse::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  OnHeaderClick(reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem);
}

CString CDlgKqInfoDataBrowse::ColumnText(const InfoIndex& r, int nColumn) const {
  switch (nColumn) {
    case 0: return ServerRowText(r);
    case 1: return r.Author();
    case 2: return r.Source();
    case 3: {
      CString clicks;
      clicks.Format("%d", r.Clicks());
      return clicks;
    }
    case 4: return StarName(r.Star());
    default: return CString();
  }
}

// Decides by row kind what a column shows. Favourites and rows grouped by day have text in column
// 0 alone; the click columns stay blank unless the fill added them.
CString CDlgKqInfoDataBrowse::RowText(const Row& row, int nColumn) const {
  if (row.kind == kFavoriteItem)
    return nColumn == 0 ? FavoriteRowText(*static_cast<const FavoritesSearchIndex*>(row.item)) : CString();
  const auto& r = *static_cast<const InfoIndex*>(row.item);
  if (row.byDay) return nColumn == 0 ? DayRowText(row.day, r) : CString();
  if (nColumn >= kClickColumn && !m_bClickColumns) return CString();
  return ColumnText(r, nColumn);
}

// Computes the keys once, sorts indexes and rebuilds the rows from them: order {2, 0, 1} puts the
// old row 2 first. It does not tell the list, so callers follow it with ShowRowCount.
void CDlgKqInfoDataBrowse::OrderRows(int nColumn, BOOL bDescending) {
  std::vector<CString> keys;
  keys.reserve(m_rows.size());
  for (const Row& row : m_rows) keys.push_back(SortKey(RowText(row, nColumn), nColumn));
  const std::vector<int> order = SortOrder(keys, bDescending != FALSE);
  std::vector<Row> sorted;
  sorted.reserve(order.size());
  for (int i : order) sorted.push_back(m_rows[(size_t)i]);
  m_rows.swap(sorted);
}

void CDlgKqInfoDataBrowse::SortByColumn(int nColumn, BOOL bDescending) {
  if (nColumn < 0 || m_rows.empty()) return;
  const int mark = GetMarkedRow();
  // The item's address survives the reordering while its row number does not, so the address is
  // used to find the marked item again.
  void* remembered = mark >= 0 ? GetRowItem(mark) : nullptr;
  // The states belong to places, not items: they go before the rows move.
  m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  m_list.SetSelectionMark(-1);
  OrderRows(nColumn, bDescending);
  ShowRowCount();
  if (remembered) {
    for (size_t i = 0; i < m_rows.size(); ++i)
      if (m_rows[i].item == remembered) {
        // Set before SelectRow, since reselecting the same item after a sort is no new read by the
        // user.
        m_bKeepCount = TRUE;
        SelectRow((int)i);
        break;
      }
  }
}

// ---- layout, colours, keys, mouse ----------------------------------------------------------------

void CDlgKqInfoDataBrowse::RecalcLayout() {
  if (!::IsWindow(m_list.GetSafeHwnd()) || !::IsWindow(m_title.GetSafeHwnd()) || !m_pTextPane) return;
  m_list.SetType(m_bTextPane ? kTextPaneList : kListOnlyList);
  m_pTextPane->ShowWindow(m_bTextPane ? SW_SHOW : SW_HIDE);
  m_title.ShowWindow(m_bTextPane ? SW_SHOW : SW_HIDE);
  const int w = CharWidth();
  // The strip holds the title and the tool bar's 16-pixel pictures whole.
  const int h = std::max(w + 6, kToolbarButtonHeight - 3);
  CRect client;
  GetClientRect(client);
  CRect list;
  m_list.GetWindowRect(list);
  // After the first layout the list's present height is kept, so a position set by dragging the
  // splitter survives resizing.
  int listHeight = list.Height();
  if (!m_bTextPane) {
    listHeight = client.Height();
  } else if (m_bFirstLayout) {
    // A first layout after construction finds no placement read: the profile's height.
    if (m_placement[kListHeight] < 0) ReadPlacement();
    listHeight = m_placement[kListHeight];
    m_bFirstLayout = FALSE;
  }
  // Keeps a stored or dragged height inside the client area when the window has become smaller.
  listHeight = std::max(0, std::min(listHeight, (int)client.Height()));
  m_list.MoveWindow(0, 0, client.Width(), listHeight);
  m_list.ShowWindow(SW_SHOW);
  const int titleTop = listHeight;
  m_title.MoveWindow(0, titleTop, std::max(0, client.Width() - kToolbarWidth), h + 3);
  if (::IsWindow(m_toolBar.GetSafeHwnd()))
    m_toolBar.MoveWindow(std::max(0, client.Width() - kToolbarWidth), titleTop, kToolbarWidth, h + 3);
  const int paneTop = titleTop + h + 3;
  m_pTextPane->MoveWindow(0, paneTop, client.Width(), std::max(0, (int)client.Height() - paneTop));

  CHeaderCtrl* header = m_list.GetHeaderCtrl();
  const int columns = header ? header->GetItemCount() : 0;
  const int width = client.Width();
  if (columns == 1) {
    m_list.SetColumnWidth(0, width - 30);
  } else if (columns >= 2) {
    for (int c = 1; c < columns; ++c) m_list.SetColumnWidth(c, 12 * w);
    // The first column takes what the others leave, but no less than 12 characters. At 500 pixels
    // and w = 7, three columns give it 500 - 30 - 168 = 302 and five give it 134.
    m_list.SetColumnWidth(0, std::max(12 * w, width - 30 - (columns - 1) * 12 * w));
  }
  m_title.Invalidate();
  if (IsZoomed() && m_nDialogId == IDD_INFO_BROWSE) {
    if (CKqChildFrame* frame = GetActiveChildFrame()) {
      CRect rc;
      frame->GetWindowRect(rc);
      rc.left += 4;
      rc.top += 2;
      CRect mine;
      GetWindowRect(mine);
      // MoveWindow sends a size message that leads back into this function. The comparison ends
      // that recursion once the maximised window fits the active frame.
      if (!rc.IsRectEmpty() && mine != rc) MoveWindow(rc);
    }
  }
}

void CDlgKqInfoDataBrowse::OnSize(UINT nType, int cx, int cy) {
  CZetBaseDialog::OnSize(nType, cx, cy);
  RecalcLayout();
}

HBRUSH CDlgKqInfoDataBrowse::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // Buttons and the text pane's scroll bars keep the system's colours.
  if (nCtlColor == CTLCOLOR_BTN || nCtlColor == CTLCOLOR_SCROLLBAR) return CZetBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  // Windows paints with the returned brush after this handler has ended, so it has to be a member
  // and not a local. It is made on first use, here or in OnEraseBkgnd.
  if (!m_brush.GetSafeHandle()) m_brush.CreateSolidBrush(kBackColour);
  pDC->SetTextColor(kTextColour);
  pDC->SetBkMode(TRANSPARENT);
  return (HBRUSH)m_brush.GetSafeHandle();
}

BOOL CDlgKqInfoDataBrowse::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(client);
  if (!m_brush.GetSafeHandle()) m_brush.CreateSolidBrush(kBackColour);
  pDC->FillRect(client, &m_brush);
  if (::IsWindow(m_title.GetSafeHwnd()) && m_bTextPane) {
    CRect title;
    m_title.GetWindowRect(title);
    ScreenToClient(title);
    // The strip right of the title lies behind the tool bar, so it gets the button colour instead
    // of the window's blue.
    pDC->FillSolidRect(title.right, title.top, client.right - title.right, title.Height(), ::GetSysColor(COLOR_BTNFACE));
  }
  return TRUE;
}

BOOL CDlgKqInfoDataBrowse::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    if (pMsg->wParam == VK_F12) {
      // The key is consumed even when no child frame is active, so it does not reach the control
      // with the focus.
      if (CKqChildFrame* frame = GetActiveChildFrame()) frame->SendMessage(WM_COMMAND, kTradeCommand, 0);
      return TRUE;
    }
    if (pMsg->wParam == VK_ESCAPE) {
      OnCancel();
      return TRUE;
    }
  }
  if (pMsg->message == WM_MOUSEMOVE && ::IsWindow(m_toolBar.GetSafeHwnd()) &&
      (pMsg->hwnd == m_toolBar.GetSafeHwnd())) {
    CPoint pt(pMsg->lParam);
    const int hit = (int)m_toolBar.SendMessage(TB_HITTEST, 0, (LPARAM)&pt);
    // The hit test gives a negative value for separators and for points outside the buttons, so
    // the index is valid for TB_GETBUTTON here.
    if (hit >= 0) {
      TBBUTTON button{};
      if (m_toolBar.SendMessage(TB_GETBUTTON, hit, (LPARAM)&button) && button.idCommand != 0) {
        CString tip;
        tip.LoadString(button.idCommand);
        const int nl = tip.Find('\n');
        // The button's resource string is cut at its first line break: "A\nB" shows "A", and a
        // string without a break is shown whole.
        if (nl >= 0) tip = tip.Left(nl);
        CPoint screen = pt;
        m_toolBar.ClientToScreen(&screen);
        if (!tip.IsEmpty()) CPublicData::OpenTip(screen, tip, tip, this);
      }
    }
  }
  return CZetBaseDialog::PreTranslateMessage(pMsg);
}

// A pane must not destroy itself inside its page, so it asks the owning view to go back. The
// floating window ends here, and OnDestroy saves its placement.
void CDlgKqInfoDataBrowse::OnCancel() {
  if (m_nDialogId == IDD_INFO_BROWSE_PANE) {
    if (m_pOwnerView) m_pOwnerView->OnBack(1);
    return;
  }
  DestroyWindow();
}

void CDlgKqInfoDataBrowse::OnDestroy() {
  // The list and the text pane are still alive at this point and can be measured; this has to stay
  // ahead of the base class's handling.
  WritePlacement();
  CZetBaseDialog::OnDestroy();
}

void CDlgKqInfoDataBrowse::ActivateOwnerPage() {
  if (m_nDialogId != IDD_INFO_BROWSE_PANE || !m_pOwnerView) return;
  if (CKqChildFrame* frame = m_pOwnerView->GetChildFrame()) frame->ActivatePageView(m_pOwnerView);
}

void CDlgKqInfoDataBrowse::OnMouseMove(UINT nFlags, CPoint point) {
  // The splitter sees the mouse first, then the dialog gets its normal handling; the button
  // handlers below do the same.
  CKqSplitterBase::OnMouseMove(point, this);
  CZetBaseDialog::OnMouseMove(nFlags, point);
}

void CDlgKqInfoDataBrowse::OnLButtonDown(UINT nFlags, CPoint point) {
  ActivateOwnerPage();
  CKqSplitterBase::OnLButtonDown(point);
  CZetBaseDialog::OnLButtonDown(nFlags, point);
}

void CDlgKqInfoDataBrowse::OnLButtonUp(UINT nFlags, CPoint point) {
  CKqSplitterBase::OnLButtonUp(point, this);
  CZetBaseDialog::OnLButtonUp(nFlags, point);
}

// lParam is the signed distance of the drag. The list's edge and the text pane's opposite edge
// shift by it, so one grows by what the other loses.
LRESULT CDlgKqInfoDataBrowse::OnSplitterMoved(WPARAM, LPARAM lParam) {
  const int delta = (int)lParam;
  OffsetWindowSide(&m_list, delta, 1, FALSE);
  if (m_pTextPane) OffsetWindowSide(m_pTextPane, delta, 0, FALSE);
  CRect title;
  // Measured once, before the title moves, because title and tool bar share the same top: at 100
  // with a delta of 20 both go to 120.
  m_title.GetWindowRect(title);
  ScreenToClient(title);
  OffsetWindowSide(&m_title, title.top + delta, 2, FALSE);
  if (::IsWindow(m_toolBar.GetSafeHwnd())) OffsetWindowSide(&m_toolBar, title.top + delta, 2, FALSE);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  return 0;
}

// ---- the program's entry -------------------------------------------------------------------------

CWnd* ShowInfoDataBrowse(CWnd* pParent, const CString& strKey, const void* pSelect, StockUserInfo* pStock,
                         InfoDataRet* pDays, CArray<InfoIndex*, InfoIndex*>* pServers, const CString& strTitle,
                         const CString& strFile, const CString& strParam1, const CString& strParam2,
                         const FavoritesSearchIndex* pFavorites, int nFavorites, char cMode, BOOL bInPage) {
  // With bInPage set, a parent that is a page frame decides the outcome: its active information
  // view is filled, or null is returned when the active view is of another type. A parent that is
  // no such frame falls through to the floating browser.
  if (bInPage) {
    auto* frame = dynamic_cast<CKqChildFrame*>(pParent);
    if (frame) {
      auto* view = dynamic_cast<CViewInfo*>(frame->GetActiveCutPageView());
      if (!view) return nullptr;
      view->FillInfoList(strKey, static_cast<const InfoIndex*>(pSelect), pStock, pDays, pServers, strTitle, strFile,
                         strParam1, strParam2, pFavorites, nFavorites);
      return view;
    }
  }
  (void)cMode;
  // The result of new is not kept because the constructor stores the object in s_pSingleton
  // through the holder argument. Later calls reuse that browser until its window ends.
  if (!CDlgKqInfoDataBrowse::s_pSingleton)
    new CDlgKqInfoDataBrowse(pParent, &CDlgKqInfoDataBrowse::s_pSingleton, pSelect, IDD_INFO_BROWSE);
  CDlgKqInfoDataBrowse* browser = CDlgKqInfoDataBrowse::s_pSingleton;
  if (!browser || !::IsWindow(browser->GetSafeHwnd())) return nullptr;
  browser->FillInfoList(strKey, pSelect, pStock, pDays, pServers, strTitle, strFile, strParam1, strParam2, pFavorites,
                        nFavorites, CDlgKqInfoDataBrowse::kFillFocus);
  // Restored after the fill, so a minimised browser comes back with the new items already in it.
  if (browser->IsIconic()) browser->ShowWindow(SW_SHOWNORMAL);
  return browser;
}
