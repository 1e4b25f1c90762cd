// CKqDataTip: requesting, measuring, placing and hiding the tip; its buttons and colours.
// The hooks and the exports are in KqDataTipHooks.cpp.
#include "KqDataTip.h"

#include <cstdlib>

#include "KqTools.h"
#include "WidgetryMessages.h"
#include "ZetButton.h"
#include "datatip/tip_shared.h"
#include "images/library_module.h"

using namespace kr::widgetry::datatip;

namespace {

constexpr char kClassName[] = "CKqDataTip";
constexpr UINT kTextAreaId = 10001;
constexpr UINT_PTR kShowTimerId = 1;
constexpr UINT_PTR kHideTimerId = 2;
// Gap between the cursor and a tip placed by it. SetSize widens the window by 4 and 2 pixels on
// each side, so its corner ends up 10 pixels right of and 12 below the cursor.
constexpr int kDefaultOffset = 14;
constexpr UINT kBmpLockOpen = 28595;
constexpr UINT kBmpLocked = 28594;
constexpr UINT kBmpClose = 140;
constexpr char kTipLockOpen[] = "打开总是显示锁定";
constexpr char kTipLocked[] = "取消总是显示锁定";
constexpr char kTipClose[] = "关闭提示";
// The kind OnCtlColor gets for an edit control's request.
constexpr UINT kCtlColorEdit = 1;

// GBK characters of s: a lead byte and its trail count as one.
int CharCount(const CString& s) {
  int n = 0;
  // The five bytes D6 D0 41 CE C4 count as three characters. A lead byte that ends the string has
  // no trail byte to skip and counts as one by itself.
  for (int i = 0; i < s.GetLength(); ++i, ++n)
    if ((unsigned char)s[i] >= 0x81 && i + 1 < s.GetLength()) ++i;
  return n;
}

// The desktop window's rectangle, from the screen's metrics: the desktop window's own
// rectangle is not kept as the screen's here.
CRect DesktopRect() { return CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)); }

// The main window of the calling thread, NULL without a thread object.
CWnd* ThreadMainWnd() {
  CWinThread* thread = AfxGetThread();
  return thread ? thread->m_pMainWnd : nullptr;
}

template <class Fn>
void ForEachButton(CMapWordToOb& buttons, Fn fn) {
  // The position moves on before fn runs, so fn may delete the button it gets. The map still holds
  // the old pointer then, and the caller has to empty it, as RemoveAllButton does.
  POSITION pos = buttons.GetStartPosition();
  while (pos) {
    WORD id;
    CObject* obj;
    buttons.GetNextAssoc(pos, id, obj);
    fn(static_cast<CZetButton*>(obj));
  }
}

}  // namespace

namespace kr::widgetry::datatip {

// The system colours are read once, here; the Get...Color methods fall back on them for a colour
// that no caller has given.
Colours::Colours() {
  defaults[kTextBk] = GetSysColor(COLOR_INFOBK);
  defaults[kText] = GetSysColor(COLOR_INFOTEXT);
  defaults[kTitleBk] = GetSysColor(COLOR_INFOBK);
  defaults[kTitleText] = GetSysColor(COLOR_INFOTEXT);
}

Brushes::~Brushes() {
  if (classBrush) DeleteObject(classBrush);
  if (textArea) DeleteObject(textArea);
}

void Brushes::SetTextArea(COLORREF colour) {
  // The new brush is in place before the old one is deleted, so OnCtlColor cannot hand out a
  // deleted brush.
  HBRUSH old = textArea;
  textArea = CreateSolidBrush(colour);
  if (old) DeleteObject(old);
}

SharedTip::~SharedTip() {
  if (!tip) return;
  // The window system may already be gone at unload: the object goes, its windows stay.
  tip->DropWindows();
  // With the handles cleared by DropWindows, the destructor skips its DestroyWindow and unhook
  // calls and only frees memory.
  delete tip;
  tip = nullptr;
}

}  // namespace kr::widgetry::datatip

// ---- CTipEdit -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTipEdit, CEdit)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

void CTipEdit::OnLButtonDown(UINT, CPoint point) {
  // The press on the text drags the whole tip, as a press on a caption would.
  ClientToScreen(&point);
  // Non-client messages carry screen coordinates, hence the conversion. CEdit's own handler is not
  // called, so the press neither moves the caret nor starts a selection.
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

// Left empty so that the edit control does not see the move.
void CTipEdit::OnMouseMove(UINT, CPoint) {}

BOOL CTipEdit::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  // TRUE ends the handling here; otherwise the edit would put its I-beam back over text that
  // serves as a drag handle.
  return TRUE;
}

// ---- CKqDataTip: construction -------------------------------------------------------------

IMPLEMENT_DYNCREATE(CKqDataTip, CWnd)

constinit short CKqDataTip::_count = 0;
// The tip last shown by Display. It is shared by all tips, so that showing one can hide the one
// before; Hide, DestroyWindow and the destructor clear it.
constinit CKqDataTip* CKqDataTip::_current = nullptr;
// Milliseconds the cursor must rest before a tip that is not anchored appears; an anchored one
// waits 250.
constinit short CKqDataTip::_delay = 800;
// Rows shown before the text area gets a scroll bar. SetDispTextSize notes the value it measured
// with, so a change here leads to a new measurement even for the same text.
constinit short CKqDataTip::m_nMaxDispRow = 8;
constinit short CKqDataTip::m_nHidedelay = 5000;
// Both hooks are shared by all tips: the first one sets them, the last one to be destroyed removes
// them.
constinit HHOOK CKqDataTip::_hookProc = nullptr;
constinit HHOOK CKqDataTip::_hookMouseProc = nullptr;
constinit BOOL CKqDataTip::_registered = FALSE;

BEGIN_MESSAGE_MAP(CKqDataTip, CWnd)
  ON_WM_PAINT()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_TIMER()
  ON_WM_WINDOWPOSCHANGED()
  ON_REGISTERED_MESSAGE(ZET_OPEN_DATA_TIP_MSG, &CKqDataTip::OpenDataTipMsg)
  ON_WM_CTLCOLOR()
  ON_COMMAND_RANGE(4096, 4352, &CKqDataTip::OnCommandRange)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CKqDataTip::CKqDataTip() {
  m_pTitleFont = CKqTools::CreateFontA(const_cast<char*>("Arial"), 12, 2);
  m_pTextFont = CKqTools::CreateFontA(const_cast<char*>("Arial"), 12, 0);
  Initialise();
  // Paired with the decrement in the destructor, which releases the hooks at zero.
  ++_count;
}

CKqDataTip::~CKqDataTip() {
  if (_current == this) _current = nullptr;
  if (--_count == 0) {
    if (_hookProc) UnhookWindowsHookEx(_hookProc);
    if (_hookMouseProc) UnhookWindowsHookEx(_hookMouseProc);
    // Cleared so that a tip made later sets the hooks again in Initialise.
    _hookProc = _hookMouseProc = nullptr;
  }
  // The edit goes before the fonts are deleted, since it was given m_pTextFont by WM_SETFONT and
  // does not own it.
  if (m_pEdit) {
    if (m_pEdit->m_hWnd) m_pEdit->DestroyWindow();
    delete m_pEdit;
    m_pEdit = nullptr;
  }
  RemoveAllButton();
  delete m_pTitleFont;
  delete m_pTextFont;
  m_pTitleFont = m_pTextFont = nullptr;
  // Called here, while the object is still a CKqDataTip, so that the override runs and stops the
  // timers; from the base destructor only CWnd's version would run.
  if (m_hWnd) DestroyWindow();
}

void CKqDataTip::DropWindows() {
  // Dropped, not detached: the handle maps belong to a thread that may have ended.
  ForEachButton(m_buttons, [](CZetButton* button) {
    // The CWnd destructor destroys a window whose handle is still set, so the button's tooltip, a
    // window of its own, must be cleared too.
    button->GetToolTipCtrl().m_hWnd = nullptr;
    button->m_hWnd = nullptr;
  });
  if (m_pEdit) m_pEdit->m_hWnd = nullptr;
  m_hWnd = nullptr;
  _hookProc = _hookMouseProc = nullptr;
  m_bCreated = FALSE;
}

void CKqDataTip::Initialise() {
  // Runs for every tip, but the brush, the window class and the hooks are made only when absent.
  // The brush has to come first, because RegisterWnd puts it into the class.
  Brushes& brushes = TheBrushes();
  if (!brushes.classBrush) brushes.classBrush = CreateSolidBrush(GetSysColor(COLOR_INFOBK));
  RegisterWnd();
  // The hook covers only the thread that makes the tip. For a thread of the same process, with the
  // procedure in that process, the module argument is null.
  if (!_hookProc) _hookProc = SetWindowsHookExA(WH_KEYBOARD, KeyboardHookCallback, nullptr, GetCurrentThreadId());
  if (!_hookMouseProc) _hookMouseProc = SetWindowsHookExA(WH_MOUSE, MouseProcCallback, nullptr, GetCurrentThreadId());
}

void CKqDataTip::RegisterWnd() {
  if (_registered) return;
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  // The class itself has only the default procedure; MFC puts its own in place while CreateEx
  // runs, and that leads to the message map.
  wc.lpfnWndProc = ::DefWindowProcA;
  wc.hInstance = kr::widgetry::LibraryModule();
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = TheBrushes().classBrush;
  wc.lpszClassName = kClassName;
  if (!AfxRegisterClass(&wc)) AfxThrowResourceException();
  // Set only after success: a failed registration throws, and the next tip tries again.
  _registered = TRUE;
}

BOOL CKqDataTip::Create(CWnd*, DWORD dwStyle) {
  // These are the tip's own Style... flags, not window styles; the window styles are fixed in the
  // CreateEx call below. The parent argument is ignored, so the popup has no owner.
  m_dwStyle = dwStyle;
  m_sizeContent = CSize(MinWidth, 0);
  // A tip made without SetCurFontClr would otherwise draw its text on a black brush.
  TheBrushes().SetTextArea(*GetBkColor());
  m_bCreated = CreateEx(WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP | WS_CLIPSIBLINGS | WS_BORDER, 0, 0, MinWidth, 0,
                        nullptr, nullptr);
  if (!m_bCreated) return FALSE;
  m_pEdit = new CTipEdit;
  m_pEdit->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                  CRect(0, 0, MinWidth, 0), this, kTextAreaId);
  // The edit must use the font that SetDispTextSize measures with: the width comes from
  // m_pTextFont, but the line count comes from the edit's own wrapping.
  if (m_pTextFont) m_pEdit->SendMessage(WM_SETFONT, (WPARAM)m_pTextFont->m_hObject, TRUE);
  AddButton(IdLock);
  AddButton(IdClose);
  return m_bCreated;
}

BOOL CKqDataTip::DestroyWindow() {
  // The timers belong to the window and must be stopped while its handle is still valid. Clearing
  // m_bCreated then makes Display, Hide and SetSize return at once.
  if (m_nShowTimer) KillTimer(m_nShowTimer);
  if (m_nHideTimer) KillTimer(m_nHideTimer);
  m_nShowTimer = m_nHideTimer = 0;
  if (_current == this) _current = nullptr;
  m_bCreated = FALSE;
  return CWnd::DestroyWindow();
}

BOOL CKqDataTip::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

// ---- buttons ------------------------------------------------------------------------------

void CKqDataTip::AddButton(WORD nId) {
  // Asking again for a button that exists does nothing, so Set can call this on every immediate
  // request.
  if (GetButton(nId) || (nId != IdLock && nId != IdClose)) return;
  CRect rect(0, 0, ButtonSize, ButtonSize);
  if (nId == IdClose) {
    CRect client;
    GetClientRect(&client);
    // The close button sits at the right end of the title band, and OnSize moves it there again
    // whenever the width changes. The lock button stays at the top left and needs no moving.
    rect = CRect(client.right - ButtonSize, client.top, client.right, client.top + ButtonSize);
  }
  auto* button = new CZetButton;
  button->Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, this, nId);
  button->m_nFlatStyle = CZetButton::BorderFlat;
  button->SetImage(nId == IdLock ? kBmpLockOpen : kBmpClose);
  button->SetTooltip(nId == IdLock ? kTipLockOpen : kTipClose);
  // From here the map owns the button; RemoveAllButton deletes it.
  m_buttons.SetAt(nId, button);
}

CZetButton* CKqDataTip::GetButton(WORD nId) {
  CObject* obj = nullptr;
  return m_buttons.Lookup(nId, obj) ? static_cast<CZetButton*>(obj) : nullptr;
}

void CKqDataTip::RemoveAllButton() {
  ForEachButton(m_buttons, [](CZetButton* button) {
    // The window goes before its object, and the map is emptied last, once its pointers are stale.
    if (button->m_hWnd) button->DestroyWindow();
    delete button;
  });
  m_buttons.RemoveAll();
}

void CKqDataTip::SetLockLook(BOOL bLocked) {
  if (CZetButton* lock = GetButton(IdLock)) {
    lock->SetImage(bLocked ? kBmpLocked : kBmpLockOpen);
    lock->SetTooltip(bLocked ? kTipLocked : kTipLockOpen);
  }
}

void CKqDataTip::OnButtonMsg(UINT nId) {
  CZetButton* button = GetButton((WORD)nId);
  if (!button) return;
  if (nId == IdLock) {
    // m_bLocked, the button's look and StyleLocked change together. StyleLocked is the one that
    // Set and SetSize test.
    m_bLocked = !m_bLocked;
    SetLockLook(m_bLocked);
    if (m_bLocked)
      AddStyle(StyleLocked);
    else
      RemoveStyle(StyleLocked);
  } else if (nId == IdClose) {
    m_bLocked = FALSE;
    // Hide also removes StyleLocked and restores the open-lock look, so the next showing starts
    // unlocked. The buttons survive it, which keeps the pointer used below valid.
    Hide();
  }
  if (button->m_hWnd) button->Invalidate();
}

// ---- requesting and measuring -------------------------------------------------------------

void CKqDataTip::Set(CPoint point, const CString& strTitle, const CString& strText, int, int, CWnd* pReference,
                     DWORD dwStyle) {
  // Only the lock survives a new request; the other flags come from the caller. A locked, anchored
  // tip asked for with style 0 ends up locked and no longer anchored.
  m_dwStyle = (m_dwStyle & StyleLocked) | dwStyle;
  if (IsStyle(StyleImmediate) && !IsStyle(StyleLocked)) AddButton(IdLock);
  // The caller's point counts only for an anchored tip with x of at least 1. Otherwise the cursor
  // position is taken, and if it cannot be read the request is dropped.
  if (!IsStyle(StyleAnchored) || point.x < 1) {
    if (!GetCursorPos(&point)) return;
  }
  // A repeat at the same point must not restart the show timer, or a stream of mouse messages
  // would keep putting the tip off. The point alone decides, whatever the title and text are.
  if (point == m_ptRequested && !(dwStyle & StyleImmediate)) return;
  m_ptRequested = point;
  m_strTitle = strTitle;
  // The size has to be known before the edges are checked below.
  SetDispTextSize(strText, 0, 0);
  if (dwStyle & StyleImmediate) {
    Display();
    return;
  }
  // A locked tip on screen has its new text by now and keeps its place, so no timer is needed.
  if (m_hWnd && IsWindowVisible() && IsStyle(StyleLocked)) return;
  if (m_nShowTimer) {
    KillTimer(m_nShowTimer);
    m_nShowTimer = 0;
  }
  CRect ref = DesktopRect();
  if (pReference && pReference->m_hWnd) ::GetWindowRect(pReference->m_hWnd, &ref);
  if (!(dwStyle & StyleAnchored)) {
    // The rectangle the tip would fill at the default offset, used to test the edges. With x =
    // 1000, a width of 200 and ref.right = 1200, tip.right is 1218 and the offset becomes -30;
    // SetSize then puts the window from 966 to 1174, 26 pixels inside the edge.
    CRect tip(point.x, point.y, point.x + m_sizeContent.cx + kDefaultOffset, point.y + m_sizeContent.cy + kDefaultOffset);
    tip.InflateRect(4, 2);
    Extents& ext = TheExtents();
    if (tip.right > ref.right) {
      ext.flipX = 10;
      m_offset.x = ref.right - tip.right - 12;
    } else {
      ext.flipX = 0;
      m_offset.x = kDefaultOffset;
    }
    if (tip.bottom > ref.bottom) {
      ext.flipY = 10;
      m_offset.y = ref.bottom - tip.bottom - 12;
    } else {
      ext.flipY = 0;
      m_offset.y = kDefaultOffset;
    }
  }
  // A hide still pending from an earlier showing must not take the new tip away.
  if (m_nHideTimer) {
    KillTimer(m_nHideTimer);
    m_nHideTimer = 0;
  }
  if (m_bCreated) m_nShowTimer = SetTimer(kShowTimerId, (dwStyle & StyleAnchored) ? 250 : _delay, nullptr);
}

void CKqDataTip::SetDispTextSize(CString strText, int, int) {
  // Set runs on every mouse move, mostly with the text it already shows: the text area
  // keeps its text, width and rows then, and only the window moves.
  if (m_bMeasured && strText == m_strText && m_nMeasuredRowLimit == m_nMaxDispRow) {
    // The point (0, 0) makes SetSize use m_ptRequested. Anchored tips are placed in Display
    // instead, once their alignment is worked out.
    if (!IsStyle(StyleAnchored)) SetSize(CPoint(0, 0));
    return;
  }
  m_strText = strText;
  CStringArray parts;
  CKqTools::AnalyzeStr(strText, "\r", parts);
  CString longest = strText;
  if (parts.GetSize() > 0) {
    // The longest line is chosen by character count, the first one winning a tie, and only that
    // line is measured in pixels. Lines that turn out wider than the edit wrap and add to its row
    // count.
    longest = parts[0];
    for (INT_PTR i = 1; i < parts.GetSize(); ++i)
      if (CharCount(parts[i]) > CharCount(longest)) longest = parts[i];
  }
  // A "\r\n" line keeps its "\n" at the front of the next piece; it takes no width.
  longest.TrimLeft('\n');
  Extents& ext = TheExtents();
  if (m_pEdit && m_pEdit->m_hWnd && m_pTextFont) {
    CClientDC dc(m_pEdit);
    // A fresh DC holds the system font, not the edit's, so the font is selected for measuring and
    // put back before the DC is released.
    CFont* old = dc.SelectObject(m_pTextFont);
    CSize size = dc.GetTextExtent(longest);
    dc.SelectObject(old);
    ext.lineCx = size.cx;
    ext.lineCy = size.cy;
    m_sizeContent.cx = size.cx + 16;
  }
  if (m_sizeContent.cx < MinWidth) m_sizeContent.cx = MinWidth;
  const CRect desktop = DesktopRect();
  // Applied last, so half the screen wins over the minimum: on a screen 1920 wide the content is
  // at most 960, and longer lines wrap.
  if (m_sizeContent.cx > desktop.Width() / 2) m_sizeContent.cx = desktop.Width() / 2;
  int rows = 1;
  if (m_pEdit && m_pEdit->m_hWnd) {
    // The edit gets its new width before the text is counted, since wrapping, and with it the
    // number of rows, depends on that width.
    m_pEdit->SetWindowPos(nullptr, 0, 0, m_sizeContent.cx + 4, m_rectText.Height(),
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pEdit->SetWindowText(strText);
    rows = (int)m_pEdit->SendMessage(EM_GETLINECOUNT);
    LONG style = ::GetWindowLongA(m_pEdit->m_hWnd, GWL_STYLE);
    // With a limit of 8, a text of 12 rows gets the scroll bar and a height of 8 rows; one of 5
    // rows loses the bar and keeps 5. An empty text still counts as one row.
    LONG want = rows > m_nMaxDispRow ? (style | WS_VSCROLL) : (style & ~WS_VSCROLL);
    if (rows > m_nMaxDispRow) rows = m_nMaxDispRow;
    if (want != style) {
      ::SetWindowLongA(m_pEdit->m_hWnd, GWL_STYLE, want);
      // The bar comes and goes with the frame, not with the style word alone.
      m_pEdit->SetWindowPos(nullptr, 0, 0, 0, 0,
                            SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
  }
  m_sizeContent.cy = rows * ext.lineCy + TitleHeight;
  // Stays false when there was no edit or font to measure with, so the next call does the whole
  // work again instead of taking the short way out.
  m_bMeasured = m_pEdit && m_pEdit->m_hWnd && m_pTextFont;
  m_nMeasuredRowLimit = m_nMaxDispRow;
  if (!IsStyle(StyleAnchored)) SetSize(CPoint(0, 0));
}

// ---- size and place -----------------------------------------------------------------------

void CKqDataTip::LayOutTextArea() {
  // The text takes all of the client area below the title band. SetDispTextSize reads the height
  // kept here when it resizes the edit.
  GetClientRect(&m_rectText);
  m_rectText.top += TitleHeight;
  if (m_pEdit && m_pEdit->m_hWnd) m_pEdit->MoveWindow(&m_rectText, TRUE);
}

void CKqDataTip::SetSize(CPoint point) {
  if (!m_bCreated || !m_hWnd) return;
  // (0, 0) stands for "at the requested point" and cannot be used as a real position.
  if (point == CPoint(0, 0)) point = m_ptRequested;
  // A locked tip changes size only, because the user may have dragged it elsewhere. The title band
  // is redrawn by hand so that a new title shows.
  if (IsStyle(StyleLocked)) {
    SetWindowPos(nullptr, 0, 0, m_sizeContent.cx, m_sizeContent.cy + 2,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    LayOutTextArea();
    CRect client;
    GetClientRect(&client);
    CRect band(client.left + TitleHeight, client.top, client.right, client.top + TitleHeight);
    InvalidateRect(&band);
    return;
  }
  CRect rect(point.x, point.y, point.x + m_sizeContent.cx, point.y + m_sizeContent.cy);
  // Display repeats this margin and the offset when it works out its start point; the two must
  // stay in step, or the window would jump on being shown.
  rect.InflateRect(4, 2);
  rect.OffsetRect(m_offset);
  SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  LayOutTextArea();
}

void CKqDataTip::Display() {
  if (!m_bCreated || !m_hWnd) return;
  // Comes before _current is set below, since Hide clears it. When this tip is itself the current
  // one, it loses its lock and pending timers here.
  if (_current) _current->Hide();
  CWnd* main = ThreadMainWnd();
  CPoint start = m_ptRequested;
  if (IsStyle(StyleAnchored)) {
    // Without a main window the screen bounds the tip.
    CRect bound(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (main && main->m_hWnd) {
      CRect client;
      main->GetClientRect(&client);
      bound = CRect(0, 0, client.Width(), client.Height());
    }
    const int x = m_ptRequested.x, y = m_ptRequested.y, w = m_sizeContent.cx, h = m_sizeContent.cy;
    CRect tip;
    // The requested point is the tip's right edge, its centre or its left edge. For x = 300 and a
    // width of 200, the left side is at 100, 200 or 300.
    if (IsStyle(StyleAlignRight)) {
      tip.left = x - w;
    } else if (IsStyle(StyleAlignHCenter)) {
      tip.left = x - w / 2;
    } else {
      tip.left = x;
    }
    tip.right = tip.left + w;
    if (IsStyle(StyleAlignBottom)) {
      tip.top = y - h;
    } else if (IsStyle(StyleAlignVCenter)) {
      tip.top = y - h / 2;
    } else {
      tip.top = y;
    }
    tip.bottom = tip.top + h;
    // Pushes the tip 2 pixels inside the bound: a left side at -10 against 0 gives an offset of
    // 12, and a right side at 1010 against 1000 gives -12. The left is tested first, so a tip
    // wider than the bound keeps its left side in view.
    m_offset.x = tip.left < bound.left ? bound.left - tip.left + 2 : tip.right > bound.right ? bound.right - tip.right - 2 : 0;
    m_offset.y = tip.top < bound.top ? bound.top - tip.top + 2 : tip.bottom > bound.bottom ? bound.bottom - tip.bottom - 2 : 0;
    // m_offset must be set by now, because SetSize adds it.
    SetSize(tip.TopLeft());
    start = tip.TopLeft();
  }
  start.Offset(-4, -2);
  start.Offset(m_offset);
  CSize extent(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  if (main && main->m_hWnd) {
    CRect client;
    main->GetClientRect(&client);
    extent = client.Size();
  }
  // Pulls the tip back from the far edges: a start of 900 with a width of 200 and an extent of
  // 1000 becomes 798, which leaves 2 pixels free.
  if (start.x + m_sizeContent.cx + 2 > extent.cx) start.x -= start.x + m_sizeContent.cx + 2 - extent.cx;
  if (start.y + m_sizeContent.cy + 2 > extent.cy) start.y -= start.y + m_sizeContent.cy + 2 - extent.cy;
  ::SetWindowPos(m_hWnd, HWND_TOP, start.x, start.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  Invalidate(TRUE);
  _current = this;
}

void CKqDataTip::Hide() {
  if (!m_bCreated || !m_hWnd) return;
  if (IsWindowVisible()) ShowWindow(SW_HIDE);
  if (m_nShowTimer) KillTimer(m_nShowTimer);
  if (m_nHideTimer) KillTimer(m_nHideTimer);
  m_nShowTimer = m_nHideTimer = 0;
  // The lock does not outlast the showing, so the flag and the button's look are reset together.
  if (IsStyle(StyleLocked)) {
    SetLockLook(FALSE);
    RemoveStyle(StyleLocked);
  }
  m_bLocked = FALSE;
  _current = nullptr;
}

void CKqDataTip::OnTimer(UINT_PTR nIDEvent) {
  // The member test drops a tick that was already queued when the timer was killed. Both timers
  // are killed at their first tick, so they fire once.
  if (nIDEvent == kShowTimerId && m_nShowTimer) {
    KillTimer(m_nShowTimer);
    m_nShowTimer = 0;
    if (!IsStyle(StyleAnchored)) {
      CPoint cursor;
      // If the cursor has moved since the request, the tip stays hidden until a new one comes.
      // Anchored tips do not depend on the cursor.
      if (!GetCursorPos(&cursor) || cursor != m_ptRequested) return;
    }
    Display();
  } else if (nIDEvent == kHideTimerId && m_nHideTimer) {
    KillTimer(m_nHideTimer);
    m_nHideTimer = 0;
    Hide();
  }
}

// ---- fonts, colours, painting -------------------------------------------------------------

DWORD* CKqDataTip::GetBkColor() {
  Colours& c = TheColours();
  // A given colour is held by pointer, not by value, so the caller's DWORD must stay alive, and a
  // change to it shows at the next painting. The text area's brush is the exception: it keeps its
  // colour until SetTextArea runs again.
  return c.given[kTextBk] ? c.given[kTextBk] : &c.defaults[kTextBk];
}
DWORD* CKqDataTip::GetFgColor() {
  Colours& c = TheColours();
  return c.given[kText] ? c.given[kText] : &c.defaults[kText];
}
DWORD* CKqDataTip::GetBkTitleColor() {
  Colours& c = TheColours();
  return c.given[kTitleBk] ? c.given[kTitleBk] : &c.defaults[kTitleBk];
}
DWORD* CKqDataTip::GetFgTitleColor() {
  Colours& c = TheColours();
  return c.given[kTitleText] ? c.given[kTitleText] : &c.defaults[kTitleText];
}

namespace {
void CopyFontInto(CFont* from, CFont*& into) {
  // The description is read before the old font is deleted, so a caller may pass the tip's own
  // font. On failure the member becomes null, which its users test for.
  LOGFONT lf{};
  bool read = from->GetLogFont(&lf) != 0;
  delete into;
  into = new CFont;
  if (!read || !into->CreateFontIndirect(&lf)) {
    delete into;
    into = nullptr;
  }
}
}  // namespace

void CKqDataTip::SetCurFontClr(CFont* pTextFont, CFont* pTitleFont, DWORD* pTextBk, DWORD* pText, DWORD* pTitleBk,
                               DWORD* pTitleText) {
  Colours& c = TheColours();
  DWORD* given[4] = {pTextBk, pText, pTitleBk, pTitleText};
  // A null pointer keeps the colour already given; it does not bring back the default.
  for (int i = 0; i < 4; ++i)
    if (given[i]) c.given[i] = given[i];
  if (pTextFont) {
    CopyFontInto(pTextFont, m_pTextFont);
    // The same text has another size in the new font, so the shortcut in SetDispTextSize must not
    // apply.
    m_bMeasured = FALSE;
  }
  if (pTitleFont) CopyFontInto(pTitleFont, m_pTitleFont);
  if (!pTextFont) return;
  if (m_pTextFont) {
    if (m_hWnd) SendMessage(WM_SETFONT, (WPARAM)m_pTextFont->m_hObject, TRUE);
    if (m_pEdit && m_pEdit->m_hWnd) {
      m_pEdit->SendMessage(WM_SETFONT, (WPARAM)m_pTextFont->m_hObject, TRUE);
      CClientDC dc(m_pEdit);
      CFont* old = dc.SelectObject(m_pTextFont);
      // A provisional line size from one letter, until the next text is measured.
      CSize size = dc.GetTextExtent("A", 1);
      dc.SelectObject(old);
      TheExtents().lineCx = size.cx;
      TheExtents().lineCy = size.cy;
    }
  }
  TheBrushes().SetTextArea(*GetBkColor());
}

void CKqDataTip::OnPaint() {
  CPaintDC dc(this);
  CRect band;
  GetClientRect(&band);
  // Only the title band is painted here; the text below it is drawn by the edit, with colours from
  // OnCtlColor.
  band.bottom = band.top + TitleHeight;
  dc.FillSolidRect(&band, *GetBkTitleColor());
  CFont* old = m_pTitleFont ? dc.SelectObject(m_pTitleFont) : nullptr;
  dc.SetTextColor(*GetFgTitleColor());
  dc.SetBkMode(TRANSPARENT);
  dc.DrawText(m_strTitle, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // A font still selected into a DC cannot be deleted, and SetCurFontClr may replace this one
  // later.
  if (old) dc.SelectObject(old);
}

HBRUSH CKqDataTip::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
  if (nCtlColor != kCtlColorEdit) return brush;
  pDC->SetTextColor(*GetFgColor());
  pDC->SetBkColor(*GetBkColor());
  // The background colour set above lies behind the characters and this brush fills the rest of
  // the edit, so both must have the same colour. The brush stays owned by TheBrushes.
  return TheBrushes().textArea;
}

void CKqDataTip::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  CZetButton* close = GetButton(IdClose);
  // The first size message comes while the window is being created, before there is a close
  // button.
  if (std::abs(cx) + std::abs(cy) > 0 && close && close->m_hWnd) {
    CRect client;
    GetClientRect(&client);
    close->MoveWindow(client.right - ButtonSize, client.top, ButtonSize, ButtonSize, TRUE);
  }
}

// ---- mouse, sound, the registered message -------------------------------------------------

void CKqDataTip::OnMouseMove(UINT, CPoint) { Default(); }

void CKqDataTip::OnLButtonDown(UINT, CPoint point) {
  Default();
  ClientToScreen(&point);
  // A press on the tip's own surface is passed off as one on a caption, so the system's window
  // dragging moves the tip.
  PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

void CKqDataTip::OnLButtonUp(UINT, CPoint) {}

void CKqDataTip::OnWindowPosChanged(WINDOWPOS* lpwndpos) {
  // The default handling of this message is what sends WM_SIZE; without the base call OnSize would
  // not run and the close button would stay behind.
  CWnd::OnWindowPosChanged(lpwndpos);
  if ((lpwndpos->flags & SWP_SHOWWINDOW) && m_bSound && !m_strSoundFile.IsEmpty()) PlayPopSound();
}

void CKqDataTip::SetPopupSound(BOOL bOn, CString strFile) {
  m_bSound = bOn;
  m_strSoundFile = strFile;
}

BOOL CKqDataTip::PlayPopSound() {
  // No program sets a sound; the path is made as a player would want it and nothing plays.
  char folder[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, folder);
  CString path = CString(folder) + "\\" + m_strSoundFile;
  (void)path;
  return TRUE;
}
