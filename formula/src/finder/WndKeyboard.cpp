// The finder window: how it opens and where, how keys move between the line and the list,
// and when it hides itself.
#include "finder/WndKeyboard.h"

#include <KqTools.h>
#include <Log.h>
#include <ZetButton.h>
#include <evalcore/records.h>

#include "app/ModuleState.h"

namespace formulary {
// Assigned only after the window has been created, so a failed creation leaves it null. The window
// can still vanish later with its owner, which is why users test the handle as well.
CWndKeyboard* g_pWndKeyboard = nullptr;
}
using namespace formulary;

namespace {
const char kClassName[] = "CWndKeyboard";
}

// The window class outlives a finder, so a second finder in the same process finds it already
// registered and skips that step. A failed registration throws, and no finder comes out of the
// constructor.
CWndKeyboard::CWndKeyboard() {
  WNDCLASSA wc{};
  HINSTANCE instance = AfxGetInstanceHandle();
  if (!::GetClassInfoA(instance, kClassName, &wc)) {
    wc = WNDCLASSA{};
    wc.style = CS_SAVEBITS | CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kClassName;
    if (!AfxRegisterClass(&wc)) AfxThrowResourceException();
  }
  m_brush.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
  m_wndInput.m_pFinder = this;
}

// The window must go down here, while the object is still a CWndKeyboard: its WindowProc handles
// WM_DESTROY and stops the timer. The font is deleted after that, when no window uses it.
CWndKeyboard::~CWndKeyboard() {
  if (GetSafeHwnd()) DestroyWindow();
  delete m_pFont;
  delete m_pPin;
  delete m_pClose;
  CKeyboardDataList::FreePool();
}

// CreateEx sends WM_CREATE before it returns, so the children exist and OnCreateWindow has already
// replaced the size given here. That is why UpdateKeyboardFromHost can pass zeros.
BOOL CWndKeyboard::CreateKeyboard(CWnd* owner, int left, int top, int right, int bottom) {
  return CreateEx(WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP | WS_BORDER | WS_THICKFRAME,
                  CRect(left, top, right, bottom), owner, 0);
}

int CWndKeyboard::OnCreateWindow() {
  char face[] = "宋体";
  m_pFont = CKqTools::CreateFontA(face, 12, 0);  // 9 points
  if (m_pFont) SetFont(m_pFont);
  m_pPin = new CZetButton;
  m_pPin->Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, kCaption, kCaption), this, kPinId);
  m_pPin->SetImage(28595);
  m_pPin->SetTooltip("总是显示");
  m_pClose = new CZetButton;
  m_pClose->Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, kCaption, kCaption), this, kCloseId);
  m_pClose->SetImage(140);
  m_pClose->SetTooltip("关闭");
  m_wndList.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_USETABSTOPS | LBS_HASSTRINGS |
                       LBS_OWNERDRAWFIXED | LBS_NOTIFY,
                   CRect(0, 0, 10, 10), this, kListId);
  m_wndInput.CreateEx(WS_EX_CLIENTEDGE, "Edit", "",
                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_WANTRETURN | ES_AUTOHSCROLL | ES_UPPERCASE,
                      CRect(0, 0, 10, kInputHeight), this, kInputId);
  m_wndInput.SetLimitText(6);
  int width = 200, height = 160;
  {
    // The list's font has to be selected before measuring, or the metrics would be those of the
    // DC's default font.
    CClientDC dc(&m_wndList);
    CFont* font = m_wndList.GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    if (old) dc.SelectObject(old);
    // With a 6-pixel average character, a 2-pixel edge and a scroll metric of 17 this gives 114 +
    // 8 + 16 + 17 = 155. The height is ten text lines.
    width = 19 * tm.tmAveCharWidth + 4 * ::GetSystemMetrics(SM_CYEDGE) + 16 + ::GetSystemMetrics(SM_CYVSCROLL);
    height = 10 * (tm.tmHeight + tm.tmExternalLeading);
  }
  CRect frame(0, 0, width + 4, kCaption + height + kBelowList);
  SetWindowPos(nullptr, 0, 0, frame.Width(), frame.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  SetTimer(kTimerId, 800, nullptr);
  return 0;
}

// A WM_SIZE that comes before the list exists is ignored; the buttons are made before the list, so
// they are there once this test passes. In a client area 160 high the list runs from 15 to 138 and
// the input line from 139 to 160.
void CWndKeyboard::Layout() {
  if (!m_wndList.GetSafeHwnd()) return;
  CRect rc;
  GetClientRect(&rc);
  int listBottom = rc.bottom - kBelowList;
  m_wndList.MoveWindow(0, kCaption, rc.Width(), std::max(0, listBottom - kCaption));
  m_wndInput.MoveWindow(0, listBottom + 1, rc.Width(), kInputHeight);
  m_pClose->MoveWindow(rc.right - kCaption, 0, kCaption, kCaption);
  m_pPin->MoveWindow(rc.right - 2 * kCaption, 0, kCaption, kCaption);
}

void CWndKeyboard::Paint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  CRect strip(kCaption, 0, rc.right - 2 * kCaption, kCaption);
  dc.FillRect(&strip, &m_brush);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 255));
  CFont* old = m_pFont ? dc.SelectObject(m_pFont) : nullptr;
  strip.OffsetRect(0, -1);
  dc.DrawText("键盘精灵", &strip, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  if (old) dc.SelectObject(old);
}

void CWndKeyboard::FocusHost() {
  if (g_hHostWnd && ::IsWindow(g_hHostWnd)) ::SetFocus(g_hHostWnd);
}

// Emptying a line that has text raises EN_CHANGE, so WindowProc starts a search for the empty text
// before this returns. The held lead byte goes too, or it would pair up with a byte typed later.
void CWndKeyboard::ClearLine() {
  if (m_wndInput.GetSafeHwnd()) m_wndInput.SetWindowText("");
  m_nHeldByte = 0;
}

// Hiding clears the line even when the window is already hidden, so the next opening does not
// start with old text.
void CWndKeyboard::ShowKeyboard(int command) {
  if (command == SW_HIDE) {
    ClearLine();
    if (IsWindowVisible()) ShowWindow(SW_HIDE);
  } else if (command == SW_SHOW) {
    if (!IsWindowVisible()) ShowWindow(SW_SHOW);
  } else {
    ShowWindow(command);
  }
}

void CWndKeyboard::SetPinned(bool pinned) {
  if (pinned) {
    m_dwFlags |= kPinned;
    if (m_pPin) m_pPin->SetImage(28594);
  } else {
    m_dwFlags &= ~kPinned;
    if (m_pPin) m_pPin->SetImage(28595);
  }
}

// The steps run in this order, and the align styles have the last word. With kAlignRight, width
// 200 and a given right edge of 400, left becomes 200; with a right edge of 150 it would be -50,
// so the finder takes 0 to 200 instead.
CRect CWndKeyboard::Place(const CRect& given, DWORD style, int width, int height) {
  CRect r = given;
  if (style & KqShowKeyboardInfo::kKeepWidth) {
    r.right = r.left + width;
    if (r.left < 0) r.left = 0, r.right = width;
  }
  if (style & KqShowKeyboardInfo::kKeepHeight) r.bottom = r.top + height;
  if (style & KqShowKeyboardInfo::kAlignRight) {
    r.left = r.right - width;
    if (r.left < 0) r.left = 0, r.right = width;
  }
  if (style & KqShowKeyboardInfo::kAlignBottom) {
    r.top = r.bottom - height;
    if (r.top < 0) r.top = 0, r.bottom = height;
  }
  return r;
}

// Returns 1 when the key is used up and 0 when the sender should handle it itself; CKeyboardEdit
// passes the key on to the edit only on 0. A null sender gets nothing but Escape.
LRESULT CWndKeyboard::OnKeyInput(WPARAM key, CWnd* sender) {
  if (key == VK_ESCAPE) {
    ClearLine();
    CKeyboardDataList::LastGoodText().Empty();
    // The host gets the focus first, so a pinned finder can take it back into its line with the
    // next call.
    FocusHost();
    if (IsPinned()) m_wndInput.SetFocus();
    else ShowKeyboard(SW_HIDE);
    return 1;
  }
  if (sender == &m_wndInput) {
    switch (key) {
      case VK_RETURN:
        ClearLine();
        m_wndList.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
        return 1;
      case VK_PRIOR:
      case VK_NEXT:
      case VK_UP:
      case VK_DOWN:
        if (m_wndList.GetCount() <= 0) return 0;
        // The list gets the focus and the same key, so the first arrow press already moves the
        // selection.
        m_wndList.SetFocus();
        m_wndList.SendMessage(WM_KEYDOWN, key, 0);
        return 1;
      default:
        // Swallowing the key-down loses no text: TranslateMessage has posted the character
        // separately, and WM_CHAR reaches the edit untouched.
        return 1;
    }
  }
  if (sender == &m_wndList) {
    switch (key) {
      case VK_RETURN:
        ClearLine();
        return 1;
      case 10: case 11: case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_UP: case VK_DOWN:
        return 0;
      case VK_LEFT:
      case VK_RIGHT:
        m_wndInput.SetFocus();
        return 0;
      default:
        break;
    }
    CString text;
    m_wndInput.GetWindowText(text);
    // A double-byte character arrives as two calls. For 公 the byte 0xB9 is held and nothing
    // changes on screen; 0xAB then completes the pair, and both are appended together.
    if (key > 127) {
      if (!m_nHeldByte) {
        m_nHeldByte = static_cast<int>(key);
        return 1;
      }
      char both[3] = {static_cast<char>(m_nHeldByte), static_cast<char>(key), 0};
      m_nHeldByte = 0;
      text += both;
    } else if (key == VK_BACK) {
      text = text.Left(std::max(0, text.GetLength() - 1));
    } else {
      text += static_cast<char>(key);
    }
    // This also starts the search, through EN_CHANGE. SetWindowText leaves the caret at the start,
    // so it is moved to the end for the next character.
    m_wndInput.SetWindowText(text);
    m_wndInput.SetFocus();
    m_wndInput.SetSel(text.GetLength(), text.GetLength());
    m_wndInput.SendMessage(EM_SCROLLCARET, 0, 0);
    return 1;
  }
  return 0;
}

// A minimised owner hides even a pinned finder; the loss of focus hides only an unpinned one.
void CWndKeyboard::OnTimerTick() {
  if (!IsWindowVisible()) return;
  CWnd* owner = GetOwner();
  if (owner && owner->IsIconic()) {
    ShowKeyboard(SW_HIDE);
    FocusHost();
    return;
  }
  if (IsPinned()) return;
  // GetFocus knows only windows of this thread's queue and gives null while another program is in
  // front. Null matches none of our windows, so the finder hides then too.
  HWND focus = ::GetFocus();
  HWND ours[] = {GetSafeHwnd(), m_wndList.GetSafeHwnd(), m_wndInput.GetSafeHwnd(),
                 m_pPin ? m_pPin->GetSafeHwnd() : nullptr, m_pClose ? m_pClose->GetSafeHwnd() : nullptr};
  for (HWND h : ours)
    if (focus && focus == h) return;
  ShowKeyboard(SW_HIDE);
}

LRESULT CWndKeyboard::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      if (CWnd::WindowProc(msg, wParam, lParam) == -1) return -1;
      return OnCreateWindow();
    case WM_SIZE:
      CWnd::WindowProc(msg, wParam, lParam);
      Layout();
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_LBUTTONDOWN:
      // The window has no title bar, so a press on its own client area is passed off as one on a
      // caption, which lets the user drag it.
      PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, lParam);
      return 0;
    case kMsgKeyInput: {
      auto from = reinterpret_cast<HWND>(lParam);
      CWnd* sender = nullptr;
      if (from && from == m_wndList.GetSafeHwnd()) sender = &m_wndList;
      else if (from && from == m_wndInput.GetSafeHwnd()) sender = &m_wndInput;
      return OnKeyInput(wParam, sender);
    }
    case WM_CHAR:
      return SendMessage(kMsgKeyInput, wParam, 0);
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        ClearLine();
        CKeyboardDataList::LastGoodText().Empty();
        if (IsPinned()) {
          m_wndInput.SetFocus();
        } else {
          FocusHost();
          ShowKeyboard(SW_HIDE);
        }
        return 0;
      }
      break;
    case WM_TIMER:
      if (wParam == kTimerId) {
        OnTimerTick();
        return 0;
      }
      break;
    case WM_COMMAND:
      // Changes made by code arrive here as well as typing, so no caller that sets the line has to
      // start the search itself.
      if (LOWORD(wParam) == kInputId && HIWORD(wParam) == EN_CHANGE) {
        CString text;
        m_wndInput.GetWindowText(text);
        Log::debug("关键字 改变 to %s", (LPCTSTR)text);
        m_wndList.StartSearch(text);
        return 0;
      }
      if (LOWORD(wParam) == kPinId && HIWORD(wParam) == BN_CLICKED) {
        if (IsPinned()) {
          SetPinned(false);
          ShowKeyboard(SW_HIDE);
        } else {
          SetPinned(true);
        }
        m_wndInput.SetFocus();
        return 0;
      }
      if (LOWORD(wParam) == kCloseId && HIWORD(wParam) == BN_CLICKED) {
        ShowKeyboard(SW_HIDE);
        FocusHost();
        SetPinned(false);
        return 0;
      }
      break;
    case WM_DESTROY:
      KillTimer(kTimerId);
      break;
    default:
      break;
  }
  return CWnd::WindowProc(msg, wParam, lParam);
}

// Caret and delete keys stay with the edit, Backspace on an empty line closes the finder, and
// other keys are offered to OnKeyInput first.
LRESULT CKeyboardEdit::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYDOWN && m_pFinder) {
    switch (wParam) {
      case VK_END: case VK_HOME: case VK_LEFT: case VK_RIGHT: case VK_DELETE:
        break;
      case VK_BACK:
        if (GetWindowTextLength() == 0) {
          m_pFinder->ShowKeyboard(SW_HIDE);
          if (g_hKeyboardTarget && ::IsWindow(g_hKeyboardTarget)) ::SetFocus(g_hKeyboardTarget);
          return 0;
        }
        break;
      default: {
        LRESULT r = m_pFinder->SendMessage(CWndKeyboard::kMsgKeyInput, wParam, reinterpret_cast<LPARAM>(GetSafeHwnd()));
        if (wParam == VK_RETURN) {
          // Return has already been translated into a waiting WM_CHAR; it is taken out of the
          // queue so that the edit never receives it.
          MSG next;
          ::PeekMessageA(&next, GetSafeHwnd(), WM_CHAR, WM_CHAR, PM_REMOVE);
        }
        if (r) return 0;
        break;
      }
    }
  }
  return CEdit::WindowProc(msg, wParam, lParam);
}

// ---- the library's side ----------------------------------------------------------------
INT_PTR formulary::UpdateKeyboardFromHost(int command, KqOpenExpressUseData* request) {
  // A finder whose window went with its owner (a host window destroyed) is made again.
  if (g_pWndKeyboard && !::IsWindow(g_pWndKeyboard->GetSafeHwnd())) DestroyKeyboard();
  if (!g_pWndKeyboard) {
    auto* finder = new CWndKeyboard;
    if (!finder->CreateKeyboard(CWnd::FromHandle(g_hHostWnd), 0, 0, 0, 0)) {
      delete finder;
      return 0;
    }
    finder->ShowWindow(SW_HIDE);
    g_pWndKeyboard = finder;
  }
  g_pWndKeyboard->m_wndList.UpdateFromHost(command, request);
  return 0;
}

void formulary::DestroyKeyboard() {
  delete g_pWndKeyboard;
  g_pWndKeyboard = nullptr;
}

// Never makes a finder: request 0x500 must have done so. The window is shown last, after the text
// and the position are set, so it does not appear in its old place first.
INT_PTR OpenKeyboardWizard(int showCommand, KqOpenExpressUseData* request) {
  CWndKeyboard* finder = g_pWndKeyboard;
  if (!finder || !finder->GetSafeHwnd()) return 0;
  CString* text = request ? request->m_pText : nullptr;
  // The signed cast makes a lead byte negative: 0xB9 becomes -71, which fails the unsigned test
  // against 127 below, so the line is not reset for it. Masking with 0xFF later restores 0xB9.
  int ch = text && !text->IsEmpty() ? static_cast<int>(static_cast<signed char>((*text)[0])) : 0;
  if (showCommand == SW_SHOW && !finder->IsWindowVisible() && static_cast<unsigned>(ch) <= 127) {
    finder->m_wndInput.SetWindowText("");
    finder->m_wndInput.SetFocus();
    CKeyboardDataList::LastGoodText().Empty();
  }
  // The list is named as the sender because OnKeyInput appends characters only for it; from the
  // input line they would just be swallowed.
  if (text) finder->SendMessage(CWndKeyboard::kMsgKeyInput, static_cast<WPARAM>(ch & 0xFF),
                                reinterpret_cast<LPARAM>(finder->m_wndList.GetSafeHwnd()));
  auto* place = request ? static_cast<KqShowKeyboardInfo*>(request->m_pData) : nullptr;
  if (place) {
    if (place->m_pWnd) g_hKeyboardTarget = place->m_pWnd->GetSafeHwnd();
    // Left and top both 0 count as no position given, and a pinned finder stays where it is.
    if (!finder->IsPinned() && (place->m_nLeft || place->m_nTop)) {
      CRect now;
      finder->GetWindowRect(&now);
      CRect r = CWndKeyboard::Place(CRect(place->m_nLeft, place->m_nTop, place->m_nRight, place->m_nBottom),
                                    place->m_dwStyle, now.Width(), now.Height());
      if (r != now) finder->MoveWindow(&r);
    }
  }
  finder->ShowKeyboard(showCommand);
  return reinterpret_cast<INT_PTR>(finder->GetSafeHwnd());
}
