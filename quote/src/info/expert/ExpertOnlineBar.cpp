/*
 * Runs a status bar from which the user sends a question about a stock to the experts and which
 * polls for answers. SendQuestion checks the input and hands the one shared pending item to a
 * worker thread; OnSendResult handles the outcome and stores the question. A timer starts list
 * requests on a second thread, whose bytes reach OnListData and then ProcessAnswerList, which
 * feeds the floating window, the favourites and the information modules. At most one list thread
 * runs for a bar, and it must have ended before the window is destroyed.
 */
#include "info/expert/ExpertOnlineBar.h"

#include <CommDataManager.h>
#include <CommunicationDllConnect.h>
#include <InfoRequests.h>
#include <KqBaseMainFrame.h>
#include <PublicData.h>
#include <StockManager.h>
#include <SysbenchMessages.h>

#include <cstring>

#include "evalcore/records.h"
#include "frame/KqChildFrame.h"
#include "info/InfoModule.h"
#include "info/commentary/KqFloatWnd.h"
#include "info/expert/ExpertOnlineItem.h"
#include "info/expert/ExpertService.h"
#include "info/expert/ExportOnlineFile.h"
#include "info/f10/InfoAdvanceFrame.h"

using namespace kr::quote::expert;

namespace {
constexpr char kSection[] = "UserData";
constexpr char kShownKey[] = "ShowExpertOnlineBar";
// Pane id 0 makes SetIndicators load no string; OnCreate sets widths, styles and the caption
// itself.
constexpr UINT kIndicators[] = {0, 0, 0, 0};
constexpr int kInfoFont = 2009;

// One question item for the whole process, null until the first send. It is returned by reference
// so that callers can create, delete and reset it. While its BusyMarker is -1 a send still uses
// it, and it must be neither changed nor deleted.
ExpertOnlineItem*& Pending() {
  static ExpertOnlineItem* item = nullptr;
  return item;
}

void Box(CWnd* owner, LPCSTR text) {
  ::MessageBoxA(owner ? owner->GetSafeHwnd() : nullptr, text, "提示", MB_ICONEXCLAMATION);
}

CCommunicationDllConnect* InfoServer() {
  CCommDataManager* manager = GetCommDataManager();
  return manager ? manager->GetCommByID(3) : nullptr;
}
}  // namespace

// ---- the edit boxes --------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CExpertOnlineEdit, CEdit)
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CExpertOnlineEdit::OnDragData)
END_MESSAGE_MAP()

void CExpertOnlineEdit::OnSetFocus(CWnd* pOldWnd) {
  CEdit::OnSetFocus(pOldWnd);
  m_bFocused = 1;
}

void CExpertOnlineEdit::OnKillFocus(CWnd* pNewWnd) {
  CEdit::OnKillFocus(pNewWnd);
  m_bFocused = 0;
}

BOOL CExpertOnlineEdit::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_CHAR && pMsg->hwnd == m_hWnd) {
    // Enter sends the question instead of adding a line break to the multi-line box. The text is
    // then selected again, so typing replaces it, and TRUE keeps the character from the control.
    if (m_nKind == kQuestion && pMsg->wParam == 13) {
      if (auto* bar = dynamic_cast<CExpertOnlineBar*>(GetParent())) {
        bar->SendQuestion();
        bar->FocusInput(TRUE);
      }
      return TRUE;
    }
    // Only printable ASCII, 0x20 to 0x7E, may open the keyboard wizard: "6" (0x36) qualifies,
    // while Backspace (0x08) goes to the edit control.
    if (m_nKind == kCode && m_bFocused && pMsg->wParam >= 0x20 && pMsg->wParam < 0x7F)
      if (OpenKeyboardWizardOnKey(this, pMsg)) return TRUE;
  }
  return CEdit::PreTranslateMessage(pMsg);
}

LRESULT CExpertOnlineEdit::OnDragData(WPARAM, LPARAM lParam) {
  const auto* key = reinterpret_cast<const KqCurKeyInfo*>(lParam);
  if (!key) return 0;
  if (!GetActiveChildFrame()) return 1;
  CodeInfo code{};
  // Copies a whole CodeInfo starting at m_nMarket, so the fields of KqCurKeyInfo from there on
  // must keep the layout of CodeInfo.
  std::memcpy(&code, &key->m_nMarket, sizeof code);
  const StockUserInfo* stock = CKqBaseMainFrame::GetStockUserInfo(&code, 1);
  if (!stock) return 0;
  auto* bar = dynamic_cast<CExpertOnlineBar*>(GetParent());
  if (bar) bar->SetStock(const_cast<StockUserInfo*>(stock));
  SetSel(0, -1);
  // The stock is now filled in, so the focus moves on to the question box.
  if (bar) bar->FocusInput(TRUE);
  return 1;
}

// ---- the send button -------------------------------------------------------------------

CExpertOnlineButton::CExpertOnlineButton() : m_clrFrame(::GetSysColor(COLOR_BTNSHADOW)) {}

void CExpertOnlineButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  CDC* dc = CDC::FromHandle(lpDIS->hDC);
  CRect rc = lpDIS->rcItem;
  const bool pressed = (lpDIS->itemState & ODS_SELECTED) != 0;
  const bool disabled = (lpDIS->itemState & ODS_DISABLED) != 0;
  dc->FillSolidRect(rc, ::GetSysColor(pressed || m_bHover ? COLOR_WINDOW : COLOR_BTNFACE));
  // The focus colour is painted over the pressed or hover colour, except while m_bButtonDown is
  // set.
  if ((lpDIS->itemState & ODS_FOCUS) && !m_bButtonDown) dc->FillSolidRect(rc, ::GetSysColor(COLOR_INFOBK));
  CBrush frame(m_clrFrame);
  dc->FrameRect(rc, &frame);
  if (m_bDrawEdges) dc->DrawEdge(rc, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  CString text;
  GetWindowText(text);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(disabled ? ::GetSysColor(COLOR_GRAYTEXT) : m_clrText);
  CFont* old = dc->SelectObject(GetFont());
  dc->DrawText(text, rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (old) dc->SelectObject(old);
}

// ---- the bar ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CExpertOnlineBar, CStatusBar)

BEGIN_MESSAGE_MAP(CExpertOnlineBar, CStatusBar)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_CTLCOLOR()
  ON_MESSAGE(WM_EXPERTLIST_DATA, &CExpertOnlineBar::OnListData)
  ON_MESSAGE(WM_EXPERTSEND_RESULT, &CExpertOnlineBar::OnSendResult)
END_MESSAGE_MAP()

CExpertOnlineBar::CExpertOnlineBar()
    : m_clrBack(::GetSysColor(COLOR_BTNFACE)),
      m_clrText(::GetSysColor(COLOR_BTNTEXT)),
      m_clrFrame(::GetSysColor(COLOR_BTNSHADOW)) {
  // OnCtlColor hands out this brush's handle, so the brush has to live as long as the bar.
  m_brBack.CreateSolidBrush(m_clrBack);
  // PreTranslateMessage tells the two boxes apart by this kind, so it is set before their windows
  // exist.
  m_code.m_nKind = CExpertOnlineEdit::kCode;
  m_question.m_nKind = CExpertOnlineEdit::kQuestion;
  if (CWinApp* app = AfxGetApp()) m_bVisible = app->GetProfileInt(kSection, kShownKey, 1);
}

CExpertOnlineBar::~CExpertOnlineBar() {
  if (m_pFloatWnd && ::IsWindow(m_pFloatWnd->GetSafeHwnd())) m_pFloatWnd->DestroyWindow();
  m_pFloatWnd = nullptr;
  // The pending question goes with the bar unless a send still uses it.
  if (Pending() && BusyMarker(Pending()).load() != -1) {
    delete Pending();
    // The pointer is shared by the process, so it is reset for the next SendQuestion to allocate a
    // new item.
    Pending() = nullptr;
  }
}

ExpertOnlineItem* CExpertOnlineBar::PendingQuestion() { return Pending(); }

BOOL CExpertOnlineBar::CreateBar(CFrameWnd* pFrame) {
  if (!Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, kBarId)) return FALSE;
  // CreatePaneControls fills the array only after all three controls exist, so one slot is enough
  // to tell that it succeeded.
  if (!m_paneControls[1]) {
    DestroyWindow();
    return FALSE;
  }
  return TRUE;
}

CSize CExpertOnlineBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CSize size = CStatusBar::CalcFixedLayout(bStretch, bHorz);
  // Keeps a horizontal bar at least 21 pixels high, whatever height the base class works out from
  // its font.
  if (bHorz && size.cy < 21) size.cy = 21;
  return size;
}

int CExpertOnlineBar::OnCreate(LPCREATESTRUCT lpcs) {
  if (CStatusBar::OnCreate(lpcs) == -1) return -1;
  SetIndicators(kIndicators, 4);
  SetPaneInfo(0, 0, SBPS_NOBORDERS, 76);
  SetPaneText(0, "专家在线", FALSE);
  SetPaneInfo(1, 0, SBPS_NOBORDERS, 119);
  // The question pane stretches over the width that the three fixed panes leave.
  SetPaneInfo(2, 0, SBPS_STRETCH, 0);
  SetPaneInfo(3, 0, SBPS_NOBORDERS, 57);
  if (!CreatePaneControls()) return -1;
  // m_nTimer is -1 without a timer and 1 with one; SetPollPeriod and OnDestroy rely on this.
  if (m_nTimer == -1 && SetTimer(kPollTimer, m_nPollMs, nullptr)) m_nTimer = 1;
  return 0;
}

BOOL CExpertOnlineBar::CreatePaneControls() {
  if (!m_code.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 119, 16), this, kCodeId)) return FALSE;
  m_code.SetMargins(1, 1);
  if (!m_question.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL, CRect(0, 0, 240, 16), this, kQuestionId))
    return FALSE;
  m_question.SetMargins(1, 1);
  if (!m_send.Create("发送", WS_CHILD | WS_VISIBLE | BS_VCENTER | BS_OWNERDRAW, CRect(0, 0, 50, 16), this, kSendId))
    return FALSE;
  // The array index is the pane index. Slot 0 stays unused, because OnPaint draws the icon and
  // caption of pane 0 directly.
  m_paneControls[1] = &m_code;
  m_paneControls[2] = &m_question;
  m_paneControls[3] = &m_send;
  SetPaneFonts();
  return TRUE;
}

CFont* CExpertOnlineBar::BarFont() {
  // Prefers the shared information font and falls back to the stock GUI font when any step gives
  // null. The font is not the caller's to delete.
  if (CPublicData* s = GetZetPublicData())
    if (FontProperty* font = s->GetFontEntry(kInfoFont))
      if (CFont* f = font->GetFont()) return f;
  if (!m_fallbackFont.GetSafeHandle()) m_fallbackFont.CreateStockObject(DEFAULT_GUI_FONT);
  return &m_fallbackFont;
}

void CExpertOnlineBar::SetPaneFonts() {
  CFont* font = BarFont();
  for (CWnd* w : m_paneControls)
    if (w && ::IsWindow(w->GetSafeHwnd())) w->SetFont(font, FALSE);
}

void CExpertOnlineBar::OnSize(UINT nType, int cx, int cy) {
  CStatusBar::OnSize(nType, cx, cy);
  for (int i = 1; i <= 3; ++i) {
    CWnd* w = m_paneControls[i];
    // The bar can be sized before its controls are created, so empty slots are skipped.
    if (!w || !::IsWindow(w->GetSafeHwnd())) continue;
    CRect rc;
    GetItemRect(i, &rc);
    // The two edit boxes leave a pixel on each side for the frame lines, and the question box
    // takes its right one back: a pane from 200 to 500 gives 201 to 500. The send button fills its
    // pane.
    if (i < 3) {
      rc.DeflateRect(1, 1);
      if (i == 2) rc.right += 1;
    }
    w->MoveWindow(rc);
  }
}

void CExpertOnlineBar::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  // Everything is drawn into a memory bitmap and copied in one step, which avoids flicker.
  CDC mem;
  mem.CreateCompatibleDC(&paint);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
  CBitmap* oldBitmap = mem.SelectObject(&bitmap);
  mem.FillSolidRect(client, m_clrBack);
  CRect inside = client;
  DrawBorders(&mem, inside);
  CRect first;
  GetItemRect(0, &first);
  if (HICON icon = AfxGetApp() ? AfxGetApp()->LoadIcon(10159) : nullptr) {
    CRect box = first;
    box.DeflateRect(1, 1);
    mem.FillSolidRect(box, m_clrBack);
    ::DrawIconEx(mem.GetSafeHdc(), first.left, first.top + (first.Height() - 15) / 2, icon, 16, 16, 0, nullptr, DI_NORMAL);
  }
  const CString caption = GetPaneText(0);
  if (!caption.IsEmpty()) {
    CFont* oldFont = mem.SelectObject(BarFont());
    mem.SetTextColor(m_clrText);
    mem.SetBkColor(m_clrBack);
    CRect text = first;
    // Leaves room for the 16-pixel icon and a gap of 2.
    text.left += 18;
    mem.DrawText(caption, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (oldFont) mem.SelectObject(oldFont);
  }
  CBrush frame(m_clrFrame);
  // Stops before the last pane: with four panes, 0 to 2 get a frame and the send button's pane
  // gets none.
  for (int i = 0; i + 1 < GetCount(); ++i) {
    CRect rc;
    GetItemRect(i, &rc);
    rc.right += 1;
    mem.FrameRect(rc, &frame);
  }
  paint.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
  // The bitmap has to be deselected before its destructor runs, since GDI does not delete a bitmap
  // that is still selected into a device context.
  mem.SelectObject(oldBitmap);
}

HBRUSH CExpertOnlineBar::OnCtlColor(CDC* pDC, CWnd*, UINT) {
  pDC->SetTextColor(m_clrText);
  pDC->SetBkColor(m_clrBack);
  return (HBRUSH)m_brBack.GetSafeHandle();
}

void CExpertOnlineBar::SetStock(StockUserInfo* pStock) {
  if (!pStock || !::IsWindow(m_code.GetSafeHwnd())) return;
  // The code may fill all six characters without a terminating zero, so its length is bounded. The
  // box then shows code, space and name, which SendQuestion cuts back to six characters.
  const CString code(pStock->m_stockCode.m_code, (int)strnlen(pStock->m_stockCode.m_code, 6));
  const CString name = pStock->GetName();
  m_code.SetWindowText(code.IsEmpty() ? name : code + " " + name);
}

void CExpertOnlineBar::FocusInput(BOOL bQuestion) {
  CExpertOnlineEdit& box = bQuestion ? m_question : m_code;
  if (!::IsWindow(box.GetSafeHwnd())) return;
  box.SetFocus();
  box.SetSel(0, -1);
}

void CExpertOnlineBar::RefreshUserName() {
  CCommunicationDllConnect* c = InfoServer();
  // The user name is empty whenever the information server is not connected; SendQuestion refuses
  // to send then, and ProcessAnswerList compares askers with it.
  m_strUser = c && c->IsConnect() ? CString(c->m_sParam.m_szUserName, (int)strnlen(c->m_sParam.m_szUserName,
                                                                                      sizeof c->m_sParam.m_szUserName))
                                  : CString();
  m_strSpecialist = "全部专家";
}

void CExpertOnlineBar::SendQuestion() {
  // Only one question can be on its way at a time, because the thread works on the shared item
  // itself.
  if (Pending() && BusyMarker(Pending()).load() == -1) {
    ReportError("ExpertOnlineBar", __LINE__, "线程运行中...");
    return;
  }
  CCommunicationDllConnect* c = InfoServer();
  if (!c || !c->IsConnect()) {
    Box(this, "您没有登录到资讯服务器！");
    return;
  }
  CString code, question;
  m_code.GetWindowText(code);
  m_question.GetWindowText(question);
  code.TrimLeft();
  // SetStock may have put the name behind the code: "600000 ABC" becomes "600000".
  if (code.GetLength() > 6) code = code.Left(6);
  RefreshUserName();
  if (code.IsEmpty()) return Box(this, "您必须指定一个股票代码！");
  if (question.IsEmpty()) return Box(this, "您必须输入提问内容！");
  if (m_strUser.IsEmpty()) return Box(this, "您没有以有效的用户名登录到资讯服务器！");
  if (m_bProxyMode) return Box(this, "Sorry, unimplemented by proxy mode! pls update your system...");
  // OnSendResult builds the stored question from these copies, because the boxes may have been
  // edited by the time the result arrives.
  m_strLastCode = code;
  m_strLastQuestion = question;
  // The item is reused from one question to the next; SetQuestion can refuse the new text, and
  // then no thread is started.
  if (!Pending()) Pending() = new ExpertOnlineItem;
  if (!Pending()->SetQuestion(m_strUser, code, question)) return Box(this, "您试图发送相同问题失败!");
  m_send.EnableWindow(FALSE);
  // The window handle must be in the item before the thread receives it.
  Pending()->m_hOwner = GetSafeHwnd();
  HANDLE thread = ::CreateThread(nullptr, 0, &SendThreadProc, Pending(), 0, nullptr);
  // Closing the handle does not stop the thread; nothing waits for it here.
  if (thread) {
    ::CloseHandle(thread);
  } else {
    CString s;
    s.Format("ExpertOnline CreateThread Failed! (%lu)", ::GetLastError());
    ReportError("ExpertOnlineBar", (int)::GetLastError(), s);
    // Without a thread no result message will come to enable the button again.
    m_send.EnableWindow(TRUE);
  }
}

void CExpertOnlineBar::TellModules(int nModule, uint32_t nFlags, uint32_t nOperation, uint32_t lParam, void* pData) {
  CKqChildFrame* frame = GetActiveChildFrame();
  if (!frame) return;
  InfoModuleOperation op;
  // Window handles have only 32 significant bits, so the cast loses nothing even in a 64-bit
  // process.
  op.m_hWnd = (uint32_t)(uintptr_t)GetSafeHwnd();
  op.m_nPosition = 0;
  op.m_nModule = nModule;
  op.m_nFlags = nFlags;
  op.m_nMessage = g_InfoModuleOperateMessage;
  op.m_wParam = nOperation;
  op.m_lParam = lParam;
  op.m_pData = pData;
  // The message is sent, not posted, because op lives on this stack and pData may point to a
  // caller's local; both are valid only until this call returns.
  frame->SendMessage(g_InfoModuleOperateMessage, 0, (LPARAM)&op);
}

LRESULT CExpertOnlineBar::OnSendResult(WPARAM wParam, LPARAM lParam) {
  if (::IsWindow(m_send.GetSafeHwnd()) && !m_send.IsWindowEnabled()) m_send.EnableWindow(TRUE);
  // Zero means the send failed and lParam is the error number; a negative verdict ends quietly.
  // With a positive verdict a negative lParam means the question was not accepted, and any other
  // value leads to storing it.
  const int verdict = (int)wParam;
  if (verdict == 0) {
    CString s;
    s.Format("问题发送失败！ 错误号: (%u)，请检查您的网络设置...", (unsigned)lParam);
    Box(this, s.Left(128));
    return 0;
  }
  if (verdict < 0 || !m_bHandleAnswers) return 0;
  if ((int)lParam < 0) {
    Box(this, "问题提交失败");
    return 0;
  }
  ExpertOnlineItem item;
  item.SetQuestion(m_strUser, m_strLastCode, m_strLastQuestion);
  item.Save();
  // Passes the stored question's date to the list module, so that it can follow the new entry.
  TellModules(kListModule, InfoModuleOperation::kActivate, 3, (uint32_t)item.m_nDate, nullptr);
  return 0;
}

void CExpertOnlineBar::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kPollTimer) {
    OnListTimer();
    return;
  }
  CStatusBar::OnTimer(nIDEvent);
}

void CExpertOnlineBar::SetPollPeriod(UINT ms) {
  m_nPollMs = ms;
  // SetTimer with the same id replaces the running period. Before the timer exists only the value
  // is stored, and OnCreate uses it.
  if (m_nTimer == 1) SetTimer(kPollTimer, m_nPollMs, nullptr);
}

void CExpertOnlineBar::OnListTimer() {
  if (!IsWindowVisible()) return;
  CKqChildFrame* frame = GetActiveChildFrame();
  // Polling pauses while the active child frame is of another kind than the information frame;
  // with no active frame it goes on.
  if (frame && !frame->IsKindOf(RUNTIME_CLASS(CInfoAdvanceFrame))) return;
  CCommunicationDllConnect* c = InfoServer();
  if (!c || !c->IsConnect()) return;
  StartListRequest();
}

void CExpertOnlineBar::StartListRequest() {
  // Ends a request that is still running, so a tick never leaves two list threads behind.
  StopListRequest();
  auto* param = new (std::nothrow) ListParam{};
  if (!param) return;
  param->hWnd = GetSafeHwnd();
  param->nProcessed = m_nProcessed;
  DWORD id = 0;
  m_hListThread = ::CreateThread(nullptr, 0, &ListThreadProc, param, 0, &id);
  if (!m_hListThread) {
    // Once the thread has started, the parameter block belongs to it; it is freed here only when
    // the start failed.
    delete param;
    return;
  }
  m_dwListThreadId = id;
}

void CExpertOnlineBar::StopListRequest() {
  // Sent messages are served during the wait below, so a handler could call this again; the flag
  // turns such a nested call into a no-op.
  if (m_bStopping || !m_hListThread) return;
  m_bStopping = true;
  g_nListAbort.store(1);
  // The thread hands its bytes over by a sent message: serve them while waiting for it.
  while (::MsgWaitForMultipleObjects(1, &m_hListThread, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
    // PeekMessage delivers pending sent messages while it runs, and PM_NOREMOVE leaves the queue
    // as it is, so msg itself needs no handling.
    MSG msg;
    ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  ::CloseHandle(m_hListThread);
  m_hListThread = nullptr;
  m_dwListThreadId = 0;
  // Cleared only after the thread has ended; clearing it earlier could let the old thread miss the
  // abort, and leaving it set would tell the next one to stop.
  g_nListAbort.store(0);
  m_bStopping = false;
}

LRESULT CExpertOnlineBar::OnListData(WPARAM wParam, LPARAM lParam) {
  const int count = (int)wParam;
  // wParam is the total byte length of the list. With 300 bytes processed and 420 now, the first
  // 120 are new. An equal or shorter list brings nothing to process.
  if (count > m_nProcessed && lParam) {
    // Newest first: only the head the last read did not hold is new.
    const int fresh = m_nProcessed ? count - m_nProcessed : count;
    ProcessAnswerList(reinterpret_cast<const char*>(lParam), fresh);
  }
  // Stored even when the list got shorter, so later growth is measured from the new length.
  m_nProcessed = count;
  return 0;
}

int CExpertOnlineBar::ProcessAnswerList(const char* pData, int nLength) {
  if (!pData || nLength <= 0) return 0;
  CStringArray items;
  ExpertOnlineItem::SplitList(pData, nLength, items);
  if (items.GetSize() == 0) return 1;
  // The window is made once and reused for later answers; it stays unshown until there is a line
  // for this user.
  if (!m_pFloatWnd) {
    auto* wnd = new CKqFloatWnd(nullptr);
    if (!wnd->Create(CKqFloatWnd::IDD, this)) {
      delete wnd;
      return 0;
    }
    m_pFloatWnd = wnd;
    wnd->SetThisParam(&m_pFloatWnd);
  }
  RefreshUserName();
  int lines = 0, date = 0;
  for (int i = 0; i < items.GetSize(); ++i) {
    ExpertOnlineItem item;
    item.ParseListItem(items[i]);
    // Takes the first date that is not zero, which is the newest one because the list runs from
    // new to old.
    if (!date) date = item.m_nDate;
    // Only answers to this user's own questions, with stored state 1, become lines. The other
    // items still take part in the favourites step below, which gets the whole list.
    if (item.m_strAsker.CompareNoCase(m_strUser) != 0 || item.GetStoredState() != 1) continue;
    m_pFloatWnd->AddTextItem(item.m_strAsker, item.m_strQuestion, item.m_strExpert, item.m_strAnswer, nullptr, nullptr);
    ++lines;
  }
  if (lines > 0) {
    if (m_pFloatWnd->IsIconic()) m_pFloatWnd->ShowWindow(SW_RESTORE);
    // Shows the window without taking the focus from where the user is typing.
    m_pFloatWnd->ShowWindow(SW_SHOWNOACTIVATE);
  }
  FavoritesSearchIndex record;
  std::memset(&record, 0, sizeof record);
  const int favourites = ExpertOnlineItem::AppendToFavourites(items, &record);
  TellModules(kListModule, InfoModuleOperation::kActivate, 3, (uint32_t)date, nullptr);
  // The tree modules are told only when the favourites step returned 1. They get a pointer to the
  // local record, which works because TellModules waits for the handlers.
  if (favourites == 1)
    for (int module : kInfoTreeModules) TellModules(module, InfoModuleOperation::kNoCreate, 1, 0, &record);
  return 1;
}

void CExpertOnlineBar::OnDestroy() {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(kSection, kShownKey, m_bVisible);
  // The timer goes first, so no further tick can start a request.
  if (m_nTimer != -1) KillTimer(kPollTimer);
  m_nTimer = -1;
  // This has to come before the base class call: the thread may still be sending its bytes to this
  // window, and the wait serves that message.
  StopListRequest();
  CStatusBar::OnDestroy();
}
