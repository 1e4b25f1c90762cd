// The main frame's message table: what it forwards to the active page frame, the window
// messages it takes itself, and the messages other programs send it.
#include <cstdlib>

#include "ChartMessages.h"
#include "KqBaseMainFrame.h"
#include "MarketRecords.h"
#include "SysbenchMessages.h"
#include "WidgetryMessages.h"
#include "app/KqControlApp.h"
#include "app/QuoteboardApp.h"
#include "app/program_statics.h"
#include "dui/hosts/PzDuiCaptionBar.h"
#include "frame/KqChildFrame.h"
#include "controls/menuxp/MenuXP.h"
#include "frame/MainFrame.h"
#include "frame/MainFrameParts.h"
#include "frame/jobs/DayFileJobs.h"
#include "frame/menus/MenuBuilders.h"
#include "frame/trade/TxTradeManager.h"
#include "standins/FrameStandIns.h"
#include "pages/ViewCutPage.h"
#include "tables/quote/KqGridTable.h"
#include "kr/ui_internal.h"

#include <evalcore/records.h>

#ifndef FWS_PREFIXTITLE
// Routes what reaches the main window. Many registered messages go through Forward, which sends
// them on to the page frame found by ActiveChild, waits for the answer and gives 0 when there is
// no frame. The sizing, painting and full-frame handlers keep the frame in step with the caption
// bar, and the menu handlers share the work between MenuXP and the base class. Requests from
// outside are checked before use, by record size for copy data and by sending process for text
// pointers, and only then open pages or look up stocks.
#define FWS_PREFIXTITLE 0x00004000L
#endif

namespace {

// Text pointers in lParam are only good inside this process: another process's address
// means nothing here.
bool SentFromThisProcess() {
  return kr::ui::SenderProcessId() == ::GetCurrentProcessId();
}
}  // namespace

// The registered entries refer to the variables, not to fixed numbers, so each variable must hold
// its registered number before its message can be matched. Several messages share OnForward and
// OnForwardZero, which tell them apart by the current message. OnShowCodeNumber is reachable both
// by WM_USER + 6 and by a registered message.
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_INITMENUPOPUP()
  ON_WM_MEASUREITEM()
  ON_WM_DRAWITEM()
  ON_MESSAGE(WM_MENUCHAR, &CMainFrame::OnMenuCharXP)
  ON_WM_CLOSE()
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_WM_GETMINMAXINFO()
  ON_WM_COPYDATA()
  ON_WM_NCPAINT()
  ON_WM_SIZE()
  ON_WM_SYSCOMMAND()
  ON_MESSAGE(WM_HOTKEY, &CMainFrame::OnHotKeyMessage)
  ON_MESSAGE(WM_ACTIVATETOPLEVEL, &CMainFrame::OnActivateTopLevel)
  ON_MESSAGE(CMainFrame::kMsgOpenPageByKey, &CMainFrame::OnOpenPageByKey)
  ON_MESSAGE(CMainFrame::kMsgShowStock, &CMainFrame::OnShowStock)
  ON_MESSAGE(WM_USER + 6, &CMainFrame::OnShowCodeNumber)
  ON_REGISTERED_MESSAGE(g_msgShowCode, &CMainFrame::OnShowCodeNumber)
  ON_REGISTERED_MESSAGE(g_nNotifyMessage, &CMainFrame::OnNotifyMessage)
  ON_REGISTERED_MESSAGE(g_WindowDataExchangeMessage, &CMainFrame::OnWindowDataExchange)
  ON_REGISTERED_MESSAGE(m_ZET_DOWNLOADDATA_Other_MSG, &CMainFrame::OnForwardZero)
  ON_REGISTERED_MESSAGE(EXPRESS_ZiXun_Data_Request, &CMainFrame::OnForwardZero)
  ON_REGISTERED_MESSAGE(m_ZET_DOWNLOADDATA_MSG, &CMainFrame::OnForward)
  ON_REGISTERED_MESSAGE(g_msgDirectExit, &CMainFrame::OnDirectExit)
  ON_REGISTERED_MESSAGE(JW_USER_COMPILEDATA, &CMainFrame::OnCompileData)
  ON_REGISTERED_MESSAGE(JW_USER_UPDATEDATA, &CMainFrame::OnUpdateData)
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CMainFrame::OnDragData)
  ON_REGISTERED_MESSAGE(g_msgDownloadNotify, &CMainFrame::OnDownloadNotify)
  ON_REGISTERED_MESSAGE(g_nGetZetMain, &CMainFrame::OnGetZetMain)
  ON_REGISTERED_MESSAGE(g_msgMenuSelect, &CMainFrame::OnMenuSelectMsg)
  ON_REGISTERED_MESSAGE(BCGM_CHANGE_ACTIVE_TAB, &CMainFrame::OnChangeActiveTab)
  ON_REGISTERED_MESSAGE(BCGM_ONRBUP_ACTIVE_TAB, &CMainFrame::OnTabRightButtonUp)
  ON_COMMAND(30441, &CMainFrame::OnHelpTopics)
  ON_COMMAND(38888, &CMainFrame::OnHomePage)
  ON_COMMAND(16905, &CMainFrame::OnFullFrame)
  ON_UPDATE_COMMAND_UI(16905, &CMainFrame::OnUpdateFullFrame)
  ON_COMMAND(38889, &CMainFrame::OnPagePopupMenu)
  ON_COMMAND(57669, &CMainFrame::OnContextHelp)
  ON_UPDATE_COMMAND_UI(28872, &CMainFrame::OnUpdateKeepAsIs)
  ON_UPDATE_COMMAND_UI(28573, &CMainFrame::OnUpdateMenuBuilder)
  ON_UPDATE_COMMAND_UI(28513, &CMainFrame::OnUpdateMenuBuilder)
  ON_UPDATE_COMMAND_UI(41122, &CMainFrame::OnUpdateMenuBuilder)
  ON_UPDATE_COMMAND_UI(28895, &CMainFrame::OnUpdateMenuBuilder)
  ON_UPDATE_COMMAND_UI(57649, &CMainFrame::OnUpdateMenuBuilder)
END_MESSAGE_MAP()

// ---- forwarding ----------------------------------------------------------------------------

CKqChildFrame* CMainFrame::ActiveChild() {
  // The look-up falls back to the page frame created last when the active one is not a page frame,
  // so the result need not be the frame in front.
  CKqChildFrame* child = GetActiveChildFrame(this);
  // The main frame itself is refused as a result: forwarding a message to it would bring the
  // message straight back to the same handler, without end.
  if (!child || static_cast<CWnd*>(child) == static_cast<CWnd*>(this) || !::IsWindow(child->GetSafeHwnd()))
    return nullptr;
  return child;
}

// Sent, not posted, so the page frame's result can be returned and pointers in lParam remain good
// until it has finished.
LRESULT CMainFrame::Forward(UINT message, WPARAM wParam, LPARAM lParam) {
  CKqChildFrame* child = ActiveChild();
  return child ? child->SendMessage(message, wParam, lParam) : 0;
}

LRESULT CMainFrame::OnForward(WPARAM wParam, LPARAM lParam) {
  // The handler's arguments do not include the message number, so it is taken from the message
  // being handled. A call from outside message handling would forward whatever number was current
  // last.
  const MSG* m = GetCurrentMessage();
  // The page frame hears a forwarded message as this process's: a data job's address is
  // checked against its sender here.
  if (m && m->message == m_ZET_DOWNLOADDATA_MSG && kr::quote::jobs::RefusesForeignJobAddress((int)wParam, lParam))
    return 0;
  return m ? Forward(m->message, wParam, lParam) : 0;
}

LRESULT CMainFrame::OnForwardZero(WPARAM wParam, LPARAM lParam) {
  // The page frame's answer is dropped on purpose of the signature's contract: the sender of these
  // messages gets 0 whether a frame took them or not.
  OnForward(wParam, lParam);
  return 0;
}

// Names its message itself, so unlike OnForward it does not depend on the current message.
LRESULT CMainFrame::OnNotifyMessage(WPARAM wParam, LPARAM lParam) { return Forward(g_nNotifyMessage, wParam, lParam); }
LRESULT CMainFrame::OnWindowDataExchange(WPARAM wParam, LPARAM lParam) {
  Forward(g_WindowDataExchangeMessage, wParam, lParam);
  return 0;
}
// The host-request protocol's three handlers are in frame/host/HostRequests.cpp.
LRESULT CMainFrame::OnDownloadNotify(WPARAM wParam, LPARAM lParam) {
  return Forward(g_msgDownloadNotify, wParam, lParam);
}
LRESULT CMainFrame::OnGetZetMain(WPARAM wParam, LPARAM lParam) { return Forward(g_nGetZetMain, wParam, lParam); }
LRESULT CMainFrame::OnMenuSelectMsg(WPARAM wParam, LPARAM lParam) { return Forward(g_msgMenuSelect, wParam, lParam); }

void CMainFrame::OnContextHelp() { Forward(WM_COMMAND, 57669, 0); }

// The colour-list item is filled by the page frame's own update; here it is left as it is.
void CMainFrame::OnUpdateKeepAsIs(CCmdUI* pCmdUI) { (void)pCmdUI; }

// The placeholders replaced by what the settings folder lists, as their menu opens.
void CMainFrame::OnUpdateMenuBuilder(CCmdUI* pCmdUI) {
  using namespace kr::quote::menus;
  // A further placeholder needs both a line in the message map and a case here. With the map line
  // alone it ends in the default branch and its item stays unchanged.
  switch (pCmdUI->m_nID) {
    case kMainMenuEntries: BuildMainMenuEntries(pCmdUI); return;
    case kInfoEntries: BuildInfoEntries(pCmdUI); return;
    case kServiceList: BuildServiceList(pCmdUI); return;
    case kExternalPrograms: BuildExternalPrograms(pCmdUI); return;
    case kWindowMenuTrim: TrimWindowMenu(pCmdUI); return;
    default: return;
  }
}

void CMainFrame::ChildShowLoginDialog() {
  if (CKqChildFrame* child = ActiveChild()) child->ShowLoginDialog();
}

void CMainFrame::ChildDisconnectAll() {
  if (CKqChildFrame* child = ActiveChild()) child->DisconnectAll();
}

char* CMainFrame::ChildForwardToPageView(StockUserInfo*& stock, int packetIndex, short& length, int option,
                                         CArray<StockUserInfo*, StockUserInfo*>* stocks,
                                         CArray<char*, char*>* requests, CArray<short, short>* lengths) {
  // Cleared before the look-up, so a caller that gets a null result for want of a page frame also
  // finds a length of 0 and not an old value.
  length = 0;
  CKqChildFrame* child = ActiveChild();
  return child ? child->ForwardToPageView(stock, packetIndex, length, option, stocks, requests, lengths) : nullptr;
}

int CMainFrame::ChildGetEveryStockDataForDll(CArray<StockUserInfo*, StockUserInfo*>& stocks, int option,
                                             CArray<char*, char*>* requests, CArray<short, short>* lengths) {
  CKqChildFrame* child = ActiveChild();
  return child ? child->GetEveryStockDataForDll(stocks, option, requests, lengths) : 0;
}

// ---- window messages -----------------------------------------------------------------------

void CMainFrame::OnPaint() { ::ValidateRect(m_hWnd, nullptr); }

// The caption strip draws the top of the window. The plain strip draws only its own client
// area, so the frame's edges and menu bar are left to the system.
void CMainFrame::OnNcPaint() {
  if (!kr::quote::FrameCaptionBar().DrawsWindowFrame()) Default();
}

// Answering here keeps the base frame's own handling of this message from running.
LRESULT CMainFrame::OnActivateTopLevel(WPARAM, LPARAM) { return 0; }

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  CRect work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // The maximised size follows the work area, which leaves the taskbar free: on a 1920 by 1080
  // screen with a 40-pixel taskbar at the bottom it is 1920 by 1040. The track size sets the same
  // limit for sizing by hand.
  lpMMI->ptMaxSize = CPoint(work.Width(), work.Height());
  lpMMI->ptMaxTrackSize = CPoint(work.Width(), work.Height());
  lpMMI->ptMaxPosition = CPoint(0, 0);
  Default();
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
  // The base class lays out the bars and the MDI client on each size change, which is not wanted
  // while the program is being taken down.
  if (kr::quote::g_bProgramClosing) return;
  CMDIFrameWnd::OnSize(nType, cx, cy);
}

void CMainFrame::OnSysCommand(UINT nID, LPARAM lParam) {
  // Must come first: the frame has then already been maximised or restored when the caption window
  // reads its state.
  Default();
  // The caption window switches its maximise and restore buttons by the frame's state.
  if (GetCaptionBar()) kr::quote::FrameCaptionBar().SendToDuiWindow(WM_SYSCOMMAND, nID, lParam);
}

void CMainFrame::OnFullFrame() {
  if (!m_bFullFrame) {
    // GetWindowPlacement requires the length to be filled in. The placement holds the show state
    // along with the normal rectangle, so a frame that was maximised before comes back maximised.
    m_fullFramePlacement.length = sizeof m_fullFramePlacement;
    GetWindowPlacement(&m_fullFramePlacement);
    // The complete style is kept, so leaving the mode puts back exactly what was there and need
    // not know which bits were taken away.
    m_fullFrameStyle = GetWindowLongA(m_hWnd, GWL_STYLE);
    ::SetWindowLongA(m_hWnd, GWL_STYLE, m_fullFrameStyle & ~(WS_CAPTION | WS_THICKFRAME));
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN),
                   SWP_NOZORDER | SWP_FRAMECHANGED);
    m_bFullFrame = true;
  } else {
    ::SetWindowLongA(m_hWnd, GWL_STYLE, m_fullFrameStyle);
    // The style is already restored at this point, so the old placement applies to a window with
    // its caption and border again. The call after it moves nothing; its SWP_FRAMECHANGED makes
    // the system take up the changed frame style.
    SetWindowPlacement(&m_fullFramePlacement);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
    m_bFullFrame = false;
  }
  // Both directions change the client area, so the bars and the MDI client are fitted to it again.
  RecalcLayout();
}

void CMainFrame::OnUpdateFullFrame(CCmdUI* pCmdUI) {
  pCmdUI->Enable(TRUE);
  pCmdUI->SetCheck(m_bFullFrame ? 1 : 0);
}

CWnd* CMainFrame::GetCaptionBar() {
  CPzDuiCaptionBar& bar = kr::quote::FrameCaptionBar();
  // The bar counts only while its window lives and is a direct child of this frame; otherwise the
  // result is null, which callers must test.
  return ::IsWindow(bar.GetSafeHwnd()) && ::GetParent(bar.m_hWnd) == m_hWnd ? &bar : nullptr;
}

// ---- outside messages ----------------------------------------------------------------------

BOOL CMainFrame::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct) {
  if (pCopyDataStruct && pCopyDataStruct->dwData >= 256 && pCopyDataStruct->dwData <= 260) {
    (void)pWnd;
    // The size must match the record exactly, so the trade manager is not handed a shorter or
    // longer block under these ids. Other dwData values take the default handling below.
    if (pCopyDataStruct->cbData != sizeof(TradeLinkRecord)) return FALSE;
    return g_TxTradeManager.OnCopyData(static_cast<DWORD>(pCopyDataStruct->dwData), pCopyDataStruct->lpData,
                                       pCopyDataStruct->cbData);
  }
  return static_cast<BOOL>(Default());
}

LRESULT CMainFrame::OnOpenPageByKey(WPARAM, LPARAM lParam) {
  // The sender gets 0 in every case and cannot tell a refused request from one that was carried
  // out.
  if (!lParam || !SentFromThisProcess()) return 0;
  CString key(reinterpret_cast<LPCSTR>(lParam));
  kr::quote::OpenPageByKey(key);
  return 0;
}

// Splits "market code" at the first space: "1 600000" gives market 1 and code "600000". Text
// without a space, or with one at the very start, leaves valid false. The market is read with
// atoi, so "abc 600000" counts as valid with market 0.
kr::quote::ShowStockRequest kr::quote::ParseShowStockText(LPCSTR text) {
  ShowStockRequest r;
  if (!text) return r;
  CString s(text);
  int space = s.Find(' ');
  if (space <= 0) return r;
  r.valid = true;
  r.market = std::atoi(s.Left(space));
  r.code = s.Mid(space + 1);
  r.code.Trim();
  return r;
}

LRESULT CMainFrame::OnShowStock(WPARAM wParam, LPARAM lParam) {
  if (!lParam || !SentFromThisProcess()) return 0;
  kr::quote::ShowStockRequest r = kr::quote::ParseShowStockText(reinterpret_cast<LPCSTR>(lParam));
  if (!r.valid) return 0;
  CKqChildFrame* quotePage = nullptr;
  // A valid request with a negative market or an empty code opens no page. The view below is then
  // null and cases 2 and 3 do nothing, while the posted commands still go out.
  if (r.market >= 0 && !r.code.IsEmpty()) {
    CodeInfo ci{};
    ci.m_marketType = static_cast<short>(r.market);
    // At most six characters are copied, and a shorter code is followed by the zeros ci was
    // initialised with.
    CString six = r.code.Left(6);
    std::memcpy(ci.m_code, static_cast<LPCSTR>(six), six.GetLength());
    if (const StockUserInfo* stock = CKqBaseMainFrame::GetStockUserInfo(&ci, 0))
      OpenStockTrendPage(const_cast<StockUserInfo*>(stock), nullptr, nullptr, 0);
    // Opened even when the stock was not found, as only the trend page depends on the look-up. The
    // cast gives null for a frame of another class.
    quotePage = dynamic_cast<CKqChildFrame*>(OpenPageFrame(-1, 1, nullptr, nullptr, 0));
  }
  CViewCutPage* view = quotePage ? quotePage->GetActiveCutPageView() : nullptr;
  switch (wParam) {
    // Posted, so the command runs after this handler has returned to the sender, and after the
    // pages above are open.
    case 0: PostMessage(WM_COMMAND, 30006, 0); break;
    case 1: PostMessage(WM_COMMAND, 30005, 0); break;
    case 2:
      if (view) view->OnF10Down(view);
      break;
    case 3:
      if (view) view->OnF1Down(view);
      break;
    case 4: PostMessage(WM_COMMAND, 29850, 0); break;
    case 5: PostMessage(WM_COMMAND, 30038, 0); break;
    case 9: ::MessageBoxA(m_hWnd, "求该股技术锦囊", nullptr, MB_OK); break;
    default: break;
  }
  return 0;
}

CString kr::quote::CodeTextOfNumber(WPARAM wParam) {
  CString s;
  // The hexadecimal digits of the number are the code: 0x600000 gives "600000", and 0x1 is filled
  // up with zeros to "000001". A decimal 600000 would come out as "0927c0" instead.
  s.Format("%06x", static_cast<unsigned>(wParam));
  return s;
}

LRESULT CMainFrame::OnShowCodeNumber(WPARAM wParam, LPARAM) {
  if (!IsCreated()) return 0;
  CString code = kr::quote::CodeTextOfNumber(wParam);
  CKqChildFrame* child = ActiveChild();
  if (!child) return 0;
  const StockUserInfo* stock = CStockManager::GetStockUserInfo(code, 0, 1, 1);
  if (!stock) return 0;
  KqCurKeyInfo key;
  key.Copy(&stock->m_stockCode);
  // The key lives on this stack, so the message has to be sent: a posted one would arrive after
  // the key is gone.
  child->SendMessage(JW_USER_DRAGDATA, 4096, reinterpret_cast<LPARAM>(&key));
  return 0;
}

// ---- the flat popup menus ----------------------------------------------------------------------

void CMainFrame::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  // The base class runs the update handlers, which also replace the placeholder items, so MenuXP
  // has to come second to see the finished menu.
  CMDIFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
  MenuXP_OnInitMenuPopup(this, pPopupMenu, MenuXP_IsSubclassed(this));
}

void CMainFrame::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  // Only menu items belong to MenuXP here; owner-drawn controls go to the base class.
  if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType == ODT_MENU)
    MenuXP_OnMeasureItem(lpMeasureItemStruct);
  else
    CMDIFrameWnd::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

void CMainFrame::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (!MenuXP_OnDrawItem(lpDrawItemStruct)) CMDIFrameWnd::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

LRESULT CMainFrame::OnMenuCharXP(WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // When the call does not claim the character, result is not used and the system's own search for
  // a menu mnemonic takes over.
  if (kr::menuxp::HostMenuChar(wParam, lParam, &result)) return result;
  return Default();
}
