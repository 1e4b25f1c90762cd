// The status window's life, layout, timers and the requests and updates it takes part in.
#include "frame/status/KqStatusWnd.h"

#include <CommDataManager.h>
#include <KqBase.h>
#include <KqFilePath.h>
#include <KqView.h>
#include <StockManager.h>
#include <SysbenchMessages.h>

#include <ctime>

#include "app/KqControlApp.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "frame/services/ShellObjects.h"
#include "net/CommSend.h"
#include "net/InitTransfer.h"

// Carries the status window from creation to self-deletion, places its cells and keeps the clock,
// index line and breadth current. OnCreate starts the clock and rotation timers; a rotation tick
// runs ShowSet, whose callback UpdateIndexItems writes texts into the global draw items and has
// the cells repainted. The UserIndexSet is global too: the constructor makes it when absent and
// OnDestroy deletes it, so code reached by a late message tests it for null. Create must have
// succeeded before Instance() returns the window. RequestIndexData blanks the line and asks for
// fresh data.
extern CWnd* g_pStatusWnd;

namespace {
// Set only after CWnd::Create has succeeded, so Instance() is still null while OnCreate runs.
CKqStatusWnd* g_pStatusWindow = nullptr;
// The logo cell's text when there is no logo picture.
const char kStatusText[] = "Quoteboard";
}  // namespace

short CKqStatusWnd::s_nGroupStart[2] = {0, 0};
// While this is 0, RecalcLayout gives the index cell no width, and the breadth cell starts right
// at the logo.
short CKqStatusWnd::s_nLineEnd = 0;

// The font is made on first use, and a failed creation is tried again on the next call. Callers
// share the one object, so they select it out of their DC again and never delete it.
CFont* GetStatusFont() {
  static CFont font;
  if (!font.GetSafeHandle()) font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  return &font;
}

IMPLEMENT_DYNAMIC(CKqStatusWnd, CWnd)

BEGIN_MESSAGE_MAP(CKqStatusWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_DESTROY()
ON_WM_ENABLE()
ON_WM_GETDLGCODE()
ON_REGISTERED_MESSAGE(JW_USER_COMPILEDATA, &CKqStatusWnd::OnCompileData)
END_MESSAGE_MAP()

CKqStatusWnd::CKqStatusWnd(BYTE mode) : m_cMode(mode) {
  // A set that already exists is kept. OnDestroy deletes the set and clears the pointer, so a
  // window made later starts with a new one.
  if (!GetUserIndexSet()) SetUserIndexSet(new UserIndexSet(1));
  StatusRequestHooks& hooks = GetStatusRequestHooks();
  // The hooks capture nothing, so they stay callable after this window is gone; the Instance()
  // test then makes this one answer false.
  hooks.collectCodes = [](CArray<StockUserInfo*, StockUserInfo*>& codes) {
    UserIndexSet* set = Instance() ? GetUserIndexSet() : nullptr;
    return set && set->CollectCodes(codes) > 0;
  };
  hooks.buildRequest = [](CArray<StockUserInfo*, StockUserInfo*>& codes, short& length, int serverType) {
    return CKqBase::GetEveryReqData(codes, 0, length, 0, serverType);
  };
}

CKqStatusWnd::~CKqStatusWnd() {
  // A window that never got registered must not clear the pointers of the one that did.
  if (g_pStatusWindow == this) {
    g_pStatusWindow = nullptr;
    g_pStatusWnd = nullptr;
  }
  FreeIndexItems();
}

void CKqStatusWnd::PostNcDestroy() { delete this; }

CKqStatusWnd* CKqStatusWnd::Instance() { return g_pStatusWindow; }

BOOL CKqStatusWnd::Create(CWnd* pParent, const CRect& rc) {
  // CS_DBLCLKS is needed for OnLButtonDblClk to be called at all. The class has no background
  // brush, which fits OnEraseBkgnd.
  LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr);
  // When creation fails, MFC has already called PostNcDestroy and the object is deleted, so no
  // member may be touched on this path or by the caller afterwards.
  if (!CWnd::Create(cls, "", WS_CHILD | WS_VISIBLE, rc, pParent, kControlId)) return FALSE;
  g_pStatusWindow = this;
  return TRUE;
}

BOOL CKqStatusWnd::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

int CKqStatusWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  CString image = CKqFilePath::GetPath(24);
  // Without the file the bitmap stays empty and RecalcLayout sizes the logo cell for m_strStatus
  // instead. Attach hands the handle to m_bmpLogo, which frees it.
  if (HBITMAP h = (HBITMAP)::LoadImageA(nullptr, image + "icon_logo.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE))
    m_bmpLogo.Attach(h);
  ::SetPropA(m_hWnd, "XPWndProp_MenuXP", (HANDLE)1);
  SetWindowText("离线状态");
  // The clock runs on the local time until SetServerTime replaces both base values.
  m_tClockBase = CTime::GetCurrentTime().GetTime();
  m_dwTickBase = ::GetTickCount();
  m_nClockTimer = SetTimer(kClockTimer, 1000, nullptr);
  m_strStatus = kStatusText;
  UserIndexSet* set = GetUserIndexSet();
  // A delay under one second is replaced, not rounded: 999 becomes 2000, while 1000 stays.
  if (set && set->m_nDelay < 1000) set->m_nDelay = 2000;
  m_nRotationTimer = SetTimer(kRotationTimer, set ? set->m_nDelay : 2000, nullptr);
  return 0;
}

CWnd* CKqStatusWnd::Ticker() const {
  CPtrList& tickers = kr::quote::GetShellObjects().newsTickers;
  auto* t = tickers.IsEmpty() ? nullptr : static_cast<CWnd*>(tickers.GetHead());
  // Only the head of the list is looked at. The parent test rejects a ticker that is hosted
  // elsewhere, which RecalcLayout must not move.
  return t && ::IsWindow(t->GetSafeHwnd()) && t->GetParent() == this ? t : nullptr;
}

bool CKqStatusWnd::TickerShown() const {
  CWnd* t = Ticker();
  const UserIndexSet* set = GetUserIndexSet();
  return t && t->IsWindowVisible() && !(set && set->m_bThree);
}

void CKqStatusWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  RecalcLayout(0);
}

// Claims the background as erased, so the old pixels stay until OnPaint draws over them and the
// line does not flicker.
BOOL CKqStatusWnd::OnEraseBkgnd(CDC*) { return TRUE; }

CFont* GetClockFont() {
  static CFont font;
  if (!font.GetSafeHandle()) font.CreateFont(-14, 0, 0, 0, 700, 0, 0, 0, 1, 2, 1, 0, 0, "宋体");
  return &font;
}

int CKqStatusWnd::ClockTextWidth() {
  CClientDC dc(this);
  CFont* old = dc.SelectObject(GetClockFont());
  const int w = dc.GetTextExtent("00:00:00", 8).cx;
  dc.SelectObject(old);
  return w;
}

CSize CKqStatusWnd::LetterSize() {
  CClientDC dc(this);
  CFont* old = dc.SelectObject(GetStatusFont());
  CSize size = dc.GetTextExtent("A", 1);
  dc.SelectObject(old);
  return size;
}

// Works in two passes: 0 fits the bar's height to the font and then calls itself with 1, which
// computes the cells. Logo, index and breadth are placed from the left, clock and icons from the
// right, and the ticker takes what lies between.
void CKqStatusWnd::RecalcLayout(int bResizeBar) {
  if (!m_hWnd) return;
  const CSize letter = LetterSize();
  if (!bResizeBar) {
    CWnd* bar = GetParent();
    const int wanted = letter.cy + 8;
    const int height = GetStatusBarHeight(bar);
    // The frame's RecalcLayout below can resize this window and come back here through OnSize. By
    // then the stored height equals the wanted one, which ends the recursion. A height of 0 or
    // less leaves the bar alone.
    if (height > 0 && height != wanted) {
      SetStatusBarHeight(bar, wanted);
      if (CWnd* main = AfxGetMainWnd(); main && main->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        static_cast<CFrameWnd*>(main)->RecalcLayout();
    }
    RecalcLayout(1);
    return;
  }
  CRect client;
  GetClientRect(&client);
  // The cells below are offset from this shifted rectangle. A client area from 0 to 20 becomes 2
  // to 21, so the index cell starts at 0, the breadth at 5 and the clock at -1.
  client.top += 2;
  client.bottom += 1;
  const int w = letter.cx;
  m_rcLogo = client;
  BITMAP bm{};
  if (m_bmpLogo.GetSafeHandle() && m_bmpLogo.GetBitmap(&bm))
    m_rcLogo.right = m_rcLogo.left + bm.bmWidth + 8;
  else
    m_rcLogo.right = m_rcLogo.left + m_strStatus.GetLength() * w + 16;
  m_rcIndex = CRect(m_rcLogo.right, client.top - 2, std::max<int>(s_nLineEnd, m_rcLogo.right), client.bottom);
  UserIndexSet* set = GetUserIndexSet();
  m_rcBreadth = CRect(m_rcIndex.right, client.top + 3, m_rcIndex.right + m_nBreadthWidth + 1, client.bottom);
  // Nine letters of the line's font, or the bold clock text when that is wider.
  m_rcClock = CRect(client.right - std::max(9 * w, ClockTextWidth() + 8), client.top - 3, client.right, client.bottom);
  m_rcIcons = CRect(m_rcClock.left - 20, client.top + 1, m_rcClock.left - 1, client.bottom - 1);
  m_rcTicker = CRect(m_rcIndex.right + 1, 4, m_rcIcons.left - 2, client.bottom - 5);
  if (CWnd* ticker = Ticker()) {
    // Breadth and ticker use the same space right of the index line, so the breadth cell is
    // emptied while the ticker shows.
    if (TickerShown()) m_rcBreadth.SetRectEmpty();
    // A hidden ticker is moved as well, so it is already in place when it is shown.
    ticker->MoveWindow(&m_rcTicker);
  }
  (void)set;
  Invalidate(FALSE);
}

// ---- timers ------------------------------------------------------------------------------------
void CKqStatusWnd::OnTimer(UINT_PTR nIDEvent) {
  if (kr::quote::g_bProgramClosing) return;
  if (nIDEvent == kClockTimer) {
    OnClockTick();
  } else if (nIDEvent == kRotationTimer) {
    // Null values make UpdateIndexItems format the numbers already stored in the entry.
    if (UserIndexSet* set = GetUserIndexSet())
      set->ShowSet(-1, [](const CodeInfo& code) { UpdateIndexItems(&code, nullptr); });
  } else if (nIDEvent == kBlinkTimer) {
    m_bBlinkPhase = !m_bBlinkPhase;
    CRect third = m_rcIcons;
    third.left = third.right - third.Width() / 3;
    InvalidateRect(&third, FALSE);
  }
}

void CKqStatusWnd::OnClockTick() {
  // Seconds since the base was set are added to it: set at tick 5000 and read at 12900, that is 7.
  // The unsigned subtraction stays right when the tick counter wraps past zero.
  const __time64_t now = m_tClockBase + (__time64_t)((::GetTickCount() - m_dwTickBase) / 1000);
  char text[16] = {};
  const std::time_t t = (std::time_t)now;
  if (std::tm* tm = std::localtime(&t)) std::strftime(text, sizeof text, "%H:%M:%S", tm);
  m_strTime = text;
  CRect cells;
  cells.UnionRect(&m_rcIcons, &m_rcClock);
  InvalidateRect(&cells, FALSE);

  CKqChildFrame* frame = GetActiveChildFrame();
  // Used when there is no frame, chart or stock, so the lack of an instrument counts as a class of
  // its own.
  int marketClass = 0x1000;
  if (frame)
    if (CView* view = frame->GetCurrentView())
      if (CKqView* chart = dynamic_cast<CKqView*>(view))
        if (StockUserInfo* stock = chart->GetStock()) marketClass = MarketCategory(stock->m_stockCode.m_marketType);
  // The menu is updated only when the class changes, not each second. The remembered class starts
  // at 0, which is never accepted here, so the first usable class counts as a change.
  if (marketClass != 0 && marketClass != m_nLastMarketClass) {
    if (frame) frame->UpdateFrameMenu(0);
    m_nLastMarketClass = marketClass;
  }
  if (++m_nKeepAliveTicks >= 60) {
    // Reset even without a frame, so the next attempt then comes 60 ticks later.
    m_nKeepAliveTicks = 0;
    if (frame) {
      AskData ask{};
      ask.m_type = 0x0103;
      // The quote server answers the time: its type is 1 whatever else is connected.
      frame->SendData(&ask, sizeof ask, 2, 1);
    }
  }
}

// Both values must change together; with the old tick base, the time already elapsed would be
// added to the new server time.
void CKqStatusWnd::SetServerTime(__time64_t serverTime) {
  m_tClockBase = serverTime;
  m_dwTickBase = ::GetTickCount();
}

void CKqStatusWnd::SetTransferProgress(float p) {
  // Nothing to do while no transfer was shown and none begins. The first value of 0 or less after
  // a positive one still gets through, so the bar is painted away once.
  if (p <= 0 && m_fProgress <= 0) return;
  m_fProgress = p;
  if (!m_hWnd) return;
  CRect third = m_rcIcons;
  third.right = third.left + third.Width() / 3;
  InvalidateRect(&third, FALSE);
  InvalidateRect(&m_rcClock, FALSE);
}

LRESULT CKqStatusWnd::OnCompileData(WPARAM wParam, LPARAM) {
  if (wParam == 0) {
    // A repeated start sets the same timer id again, which replaces the running timer, so one
    // KillTimer is enough to stop it.
    m_bBlink = 1;
    m_nBlinkTimer = SetTimer(kBlinkTimer, 500, nullptr);
  } else {
    m_bBlink = m_bBlinkPhase = 0;
    if (m_nBlinkTimer) KillTimer(m_nBlinkTimer);
    m_nBlinkTimer = 0;
    InvalidateRect(&m_rcIcons, FALSE);
  }
  return 0;
}

void CKqStatusWnd::OnDestroy() {
  delete GetUserIndexSet();
  SetUserIndexSet(nullptr);
  // KillTimer needs the live window handle, so this comes before the base class handler. Zeroing
  // the ids keeps a timer from being killed twice.
  for (UINT_PTR* t : {&m_nClockTimer, &m_nRotationTimer, &m_nBlinkTimer}) {
    if (*t) KillTimer(*t);
    *t = 0;
  }
  CWnd::OnDestroy();
}

void CKqStatusWnd::OnEnable(BOOL) {}
UINT CKqStatusWnd::OnGetDlgCode() { return 0; }

// ---- the index line's values and the breadth ---------------------------------------------------
void UpdateIndexItems(const CodeInfo* key, const char* values) {
  if (!key || key->m_marketType == 0 || key->GetCode().IsEmpty()) return;
  CDrawIndexArray* items = GetIndexItems();
  // The items are built on demand, since the array can be empty here; the cells below are indexed
  // without a further check.
  if (items->GetSize() == 0) ResetIndexItems(0);
  const StockUserInfo* stock = CStockManager::GetStockUserInfo(key, 0);
  if (!stock) return;
  UserIndexSet* set = GetUserIndexSet();
  int group = 0;
  UserIndexEntry* entry = set ? set->Find(*key, &group) : nullptr;
  // An instrument that is in no set has no cells on the line.
  if (!entry) return;
  // The caller must supply at least as many bytes as m_values holds.
  if (values) memcpy(entry->m_values, values, sizeof entry->m_values);
  const IndexTexts t =
      FormatIndexTexts(*stock, entry->m_values, (float)CStockManager::GetStockPriceUnit(key));
  // Each group owns five consecutive cells: group 2 uses 10 to 14, with the name first and the
  // four value texts after it.
  DrawIndexInfo** it = items->GetData() + 5 * group;
  it[0]->m_stock.Copy(stock);
  const CString name = stock->GetName().Trim();
  it[0]->m_strText = " " + (name.IsEmpty() ? stock->GetCode() : name);
  it[1]->m_strText = t.price;
  it[2]->m_strText = t.change;
  it[3]->m_strText = t.third;
  it[4]->m_strText = t.amount;
  // A null answer only asks for a repaint; the breadth numbers stay as they are.
  if (CKqStatusWnd* wnd = CKqStatusWnd::Instance()) wnd->UpdateMarketBreadth(nullptr);
}

void CKqStatusWnd::UpdateMarketBreadth(const void* answer, long length) {
  if (!answer) {
    if (m_hWnd) InvalidateRect(&m_rcIndex, FALSE);
    if (m_hWnd) InvalidateRect(&m_rcBreadth, FALSE);
    return;
  }
  const StockUserInfo* a = CStockManager::GetCodeFromPageType(18);
  const StockUserInfo* b = CStockManager::GetCodeFromPageType(27);
  if (!a || !b) return;
  const char* ra = kr::quote::net::FindStatusRecord(a->m_stockCode, answer, length);
  const char* rb = kr::quote::net::FindStatusRecord(b->m_stockCode, answer, length);
  // Both records must be present; with one missing, neither exchange's breadth changes.
  if (!ra || !rb) return;
  WORD na[6], nb[6];
  // Six words are copied from offset 20, so a record must hold at least 32 bytes. memcpy is used
  // because the answer's bytes need not be aligned for WORD.
  memcpy(na, ra + 20, sizeof na);
  memcpy(nb, rb + 20, sizeof nb);
  if (ApplyBreadth(m_breadth[0], m_breadth[1], na, nb) && m_hWnd) {
    InvalidateRect(&m_rcIndex, FALSE);
    InvalidateRect(&m_rcBreadth, FALSE);
  }
}

void CKqStatusWnd::RequestIndexData() {
  // Clears the old texts first, so the line does not show them as current while the answer is
  // awaited.
  ResetIndexItems(0);
  const BYTE index = GetPacketIndex(1);
  CArray<char*, char*> requests;
  CArray<short, short> lengths;
  // With nothing to ask for, no packet is sent.
  if (BuildStatusRequests(requests, lengths) <= 0) return;
  CArray<StockUserInfo*, StockUserInfo*> stocks;
  if (CKqChildFrame* frame = GetActiveChildFrame()) frame->GetEveryStockData(stocks, -1, nullptr, nullptr);
  CKqBase::SendCompData(index, requests, lengths, stocks, 257);
}

