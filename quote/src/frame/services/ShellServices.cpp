// The shell services many windows call.
#include "frame/services/ShellServices.h"

#include "PublicData.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "KqBourseInfo.h"
#include "Log.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "KqView.h"
#include "MarketRecords.h"
#include "StockManager.h"
#include <ZetMenu.h>
#include "SysbenchMessages.h"
#include "app/bindings/ApiCompile.h"
#include "app/bindings/ApiDownLoad.h"
#include "evalcore/records.h"
#include "app/QuoteboardApp.h"
#include "frame/KqChildFrame.h"
#include "pages/views/ViewInfo.h"

namespace {
// Both window pointers are borrowed: nothing here deletes them, and they change only through their
// setters below.
CWnd* g_pFocusBaseView = nullptr;
CWnd* g_pPriceAlarmList = nullptr;

// The market class of a 16-bit market word, as a sign-extended 16-bit value.
int MarketClassOf(int nWord) { return static_cast<int16_t>(nWord & 0xF000); }
}  // namespace

INT_PTR OpenExpress(int nType, void* pRequest) {
  return g_pApiCompile ? g_pApiCompile->OpenExpress(nType, pRequest) : 0;
}

int MenuIdForMarket(int nMenuBase, int nMarketClass) {
  bool isMarketMenu = false;
  for (int base : kMarketMenuBases) isMarketMenu |= base == nMenuBase;
  // A foreign base leaves before the class is looked at, so -1 can come back only for a
  // market-menu base. Base 24200 with class 0x5000 gives 24203.
  if (!isMarketMenu) return nMenuBase;
  // The chart settings keep no current market yet: the client shows the stock market.
  const int cls = nMarketClass == -1 ? 0x1000 : (nMarketClass & 0xF000);
  switch (cls) {
    case 0x1000: return nMenuBase + 1;
    case 0x2000: return nMenuBase + 2;
    case 0x4000:
    case 0x5000: return nMenuBase + 3;
    case 0x8000: return nMenuBase + 5;
    default: return -1;
  }
}

// A missing view or stock also answers 1, so the caller treats "nothing to compare" as a match.
// Only the top four bits are compared: stocks of 0x1101 and 0x1202 are both class 0x1000 and
// match.
int IsViewStockInMarket(CKqView* pView, int nMarketClass, StockUserInfo* pStock) {
  if ((nMarketClass & 0xF000) != 0x1000 || !pView || !pStock) return 1;
  StockUserInfo* shown = pView->GetStock();
  if (!shown) return 0;
  return MarketClassOf(shown->m_stockCode.m_marketType) == MarketClassOf(pStock->m_stockCode.m_marketType);
}

void SetFocusBaseViewWindow(CWnd* pWnd) { g_pFocusBaseView = pWnd; }

// The order matters: pWnd is focused last and so ends up with the focus, while the registered
// window still gets its focus handling on the way.
void FocusViewWindow(CWnd* pWnd) {
  if (g_pFocusBaseView && ::IsWindow(g_pFocusBaseView->GetSafeHwnd())) g_pFocusBaseView->SetFocus();
  if (pWnd && ::IsWindow(pWnd->GetSafeHwnd())) pWnd->SetFocus();
}

void RightButtonHelpOrFocus(CWnd* pView) {
  CPublicData* s = GetZetPublicData();
  if (s && s->IsStyle(0x10000000)) {
    if (CWnd* main = AfxGetMainWnd())
      main->SendMessage(WM_COMMAND, 57669, 0);
    else
      s->RemoveStyle(0x10000000);
    return;
  }
  FocusViewWindow(pView);
}

int IsBeforeMarketOpenAt(int nMinuteOfDay) {
  const BourseInfo* info = CStockManager::GetBourseInfo(0x1100);
  if (!info) return 0;
  // The comparison is strict and in minutes of the day: with an opening time of 570, 569 (09:29)
  // answers 1 and 570 answers 0. Only the first period of the first type counts.
  return static_cast<int16_t>(nMinuteOfDay) < info->m_types[0].m_periods[0].m_nOpenTime;
}

int IsBeforeMarketOpen() {
  // The time is the computer's local time; no conversion to the exchange's time zone is made.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return IsBeforeMarketOpenAt(local.tm_hour * 60 + local.tm_min);
}

namespace kr::quote {
CPoint PlacementOrigin(const CRect& rcWindow, const CRect& rcClient, const CRect& rcMainFrame, int nMode) {
  switch (nMode) {
    case 0: return rcClient.TopLeft();
    case 1:
      // Half of the spare room goes to each side: a frame from 100 to 1100 and a window 400 wide
      // give 100 + (1000 - 400) / 2 = 400. A window larger than the frame gets a negative offset
      // and sticks out evenly.
      return CPoint(rcMainFrame.left + (rcMainFrame.Width() - rcWindow.Width()) / 2,
                    rcMainFrame.top + (rcMainFrame.Height() - rcWindow.Height()) / 2);
    // The window's own bottom-right goes to the corner, so that it stays on the screen.
    case 2: return CPoint(rcClient.right - rcWindow.Width(), rcClient.bottom - rcWindow.Height());
    // Any other mode answers the present corner, so the window stays where it is.
    default: return rcWindow.TopLeft();
  }
}
}  // namespace kr::quote

void PlaceWindowAtMDIClient(CWnd* pWnd, int nMode) {
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  if (!pWnd || !pWnd->GetSafeHwnd() || !main || !main->m_hWndMDIClient) return;
  CRect rcClient, rcMain, rcWindow;
  ::GetWindowRect(main->m_hWndMDIClient, &rcClient);
  main->GetWindowRect(&rcMain);
  pWnd->GetWindowRect(&rcWindow);
  CPoint pt = kr::quote::PlacementOrigin(rcWindow, rcClient, rcMain, nMode);
  // SetWindowPos takes parent client coordinates for a child but screen coordinates for a
  // top-level window. The style test is needed because GetParent also answers the owner of a
  // popup, whose position must not be converted.
  if (HWND parent = ::GetParent(pWnd->m_hWnd); parent && (pWnd->GetStyle() & WS_CHILD))
    ::ScreenToClient(parent, &pt);
  pWnd->SetWindowPos(nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int AppendMarketClassItems(CMenu* pMenu, short nMarket, short nChecked, const std::vector<short>* pExclusions) {
  if (pMenu == nullptr) return 0;
  const bool combined = (WORD)nMarket == 0x1140;
  // 0x1140 is looked up under 0x1100, since its classes are kept in that exchange's record.
  const BourseInfo* info = CStockManager::GetBourseInfo(combined ? (short)0x1100 : nMarket);
  if (info == nullptr || info->m_typeCount <= 0) return 0;
  // The combined classes sit from position 30 to the end of the exchange's types.
  const int first = combined ? 30 : 0;
  // The count comes from the record, so it is capped at the array size before it bounds the loop.
  const int end = std::min<int>(info->m_typeCount, kMaxStockTypes);
  // CMenu::AppendMenu is not virtual, so a CZetMenu has to be called through its own type for its
  // own version to run.
  auto* owned = dynamic_cast<CZetMenu*>(pMenu);
  int added = 0;
  for (int i = first; i < end; ++i) {
    const StockType& type = info->m_types[i];
    // The name may fill its field without a terminator; strnlen keeps the read inside it.
    CString caption(type.m_typeName, (int)strnlen(type.m_typeName, sizeof type.m_typeName));
    caption.Trim();
    // Exclusions compare the low four bits, the check mark the low byte: a type code ending in
    // 0x42 is excluded by category 2 but checked by 0x42.
    const short category = (short)(type.m_typeCode & 0xF);
    const bool excluded =
        pExclusions && std::find(pExclusions->begin(), pExclusions->end(), category) != pExclusions->end();
    // Unnamed types and those without a positive command id get no item and are not counted in the
    // result.
    if (caption.IsEmpty() || excluded || info->m_menuIds[i] <= 0) continue;
    const UINT flags = MF_STRING | ((type.m_typeCode & 0xFF) == (nChecked & 0xFF) ? MF_CHECKED : 0);
    if (owned)
      owned->AppendMenu(flags, (UINT)info->m_menuIds[i], caption);
    else
      pMenu->AppendMenu(flags, (UINT)info->m_menuIds[i], caption);
    ++added;
  }
  return added;
}

int StartDayListDownload(DayListDownloadRecord* pRecord) {
  if (!g_pApiDownLoad || !pRecord) return 0;
  CString address;
  if (!address.LoadString(30656) || address.IsEmpty()) return 0;
  // The record is cleared only after the address is known, so a failed call leaves the caller's
  // record as it was.
  std::memset(pRecord, 0, sizeof *pRecord);
  const CString folder = CKqFilePath::GetPath(8);
  lstrcpyn(pRecord->szAddress, address, MAX_PATH);
  lstrcpyn(pRecord->szTargetFolder, folder, MAX_PATH);
  CWnd* frame = GetActiveChildFrame();
  if (!frame) frame = AfxGetMainWnd();
  pRecord->hNotify = frame ? frame->GetSafeHwnd() : nullptr;
  pRecord->nProgressMessage = m_ZET_DOWNLOADDATA_MSG;
  pRecord->nMode = 1;
  lstrcpyn(pRecord->szProgramFolder, CKqTools::ZetGetCurrentExeBasePath(), MAX_PATH);
  lstrcpyn(pRecord->szSaveFolder, folder, MAX_PATH);
  // The library receives the caller's own record, not a copy. The 1 below says that the request
  // was handed over, not that the download succeeded.
  g_pApiDownLoad->OperatorA(pRecord);
  return 1;
}

int ReportDownloadError(const CString& strText) {
  CString text = "错误提示...\r\n\r\n" + strText;
  CKqChildFrame* frame = GetActiveChildFrame();
  if (!frame || !::IsWindow(frame->GetSafeHwnd())) {
    AfxMessageBox(text);
    return 0;
  }
  struct {
    BYTE status;
    const char* text;
  } record{0, text.GetString()};
  // SendMessage returns after the frame has handled the message, so the record and its text may
  // live on this stack. A posted message would find both gone.
  frame->SendMessage(m_ZET_DOWNLOADDATA_MSG, 8, reinterpret_cast<LPARAM>(&record));
  return 1;
}

void SetPriceAlarmListWindow(CWnd* pWnd) { g_pPriceAlarmList = pWnd; }

int IsAlertWindowReady() {
  if (!g_pPriceAlarmList || !::IsWindow(g_pPriceAlarmList->GetSafeHwnd())) return 0;
  // The list window itself is asked on each call, and any answer other than 1 counts as not ready.
  return g_pPriceAlarmList->SendMessage(JW_USER_COMPILEDATA, 5, 0) == 1;
}

int DataServiceFieldGroup(int nRequestCode) {
  static constexpr struct {
    int first, last, group;
  } kGroups[] = {{29857, 29861, 137}, {29863, 29863, 134}, {29865, 29865, 144},
                 {29889, 29889, 144}, {29890, 29890, 135}, {29906, 29909, 136}};
  // Both ends of a range belong to it, and gaps fall through: 29907 gives 136, 29862 gives -1.
  for (const auto& g : kGroups)
    if (nRequestCode >= g.first && nRequestCode <= g.last) return g.group;
  return -1;
}

int PageIdForPageInfo(const PageViewInfo* pInfo) {
  if (!pInfo) return -1;
  if (pInfo->m_nPageType == 130) return 26201;
  // Only the low byte is tested, and 'J' is 0x4A. Options 330 (0x14A) therefore give 29849 and 320
  // (0x140) gives 26201; a number packed into the top byte does not disturb the test.
  if (pInfo->m_nPageType == 272) return (pInfo->m_nOptions & 0xFF) == 'J' ? 29849 : 26201;
  return -1;
}

namespace {
// The information page 28691's view, its frame opened when needed.
CViewInfo* InfoPageView() {
  CFrameWnd* frame = OpenPageFrame(28691, 1, nullptr, nullptr, 0);
  // Null covers two cases: no frame could be opened, or its base view is of another class. Both
  // callers below test for it.
  return frame ? dynamic_cast<CViewInfo*>(FindOwnerBaseView(frame)) : nullptr;
}
}  // namespace

int OpenInfoPageWithText(const CString& strText) {
  CViewInfo* view = InfoPageView();
  if (!view) return 0;
  view->WriteInfoHtml(strText, 1);
  return 1;
}

void ShowInInfoPage(LPCSTR lpszAddress) {
  if (CViewInfo* view = InfoPageView()) view->OpenInBrowser(lpszAddress ? lpszAddress : "");
}

CWnd* g_pStatusWnd = nullptr;
CWnd* GetStatusWnd() { return g_pStatusWnd; }
