// The automatic information prompt: the notice record, its drawing, its presses.
#include "info/prompt/DlgAutoInfoPrompt.h"

#include <cstring>

#include "KqFilePath.h"
#include "KqTools.h"
#include "SysbenchMessages.h"
#include "WriteReadStandardConfig.h"
#include "frame/KqChildFrame.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/browser/InfoTreeDisp.h"
#include "info/panel/HtmlInfoDlg.h"
#include "info/prompt/prompt_res.h"
#include "net/CommDispatch.h"

IMPLEMENT_DYNAMIC(CDlgAutoInfoPrompt, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CDlgAutoInfoPrompt, CZetBaseDialog)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_SETCURSOR()
  ON_WM_TIMER()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgAutoInfoPrompt* CDlgAutoInfoPrompt::s_pPrompt = nullptr;

// "[A]B" gives tag "A" and title "B"; "A]B" gives no tag and title "B"; "A" is all title. The tag
// is emptied before raw is read, so raw must not be the same object as tag.
void SplitPromptTitle(const CString& raw, CString& tag, CString& title) {
  tag.Empty();
  const int close = raw.Find(']');
  if (close < 0) {
    title = raw;
    return;
  }
  const int open = raw.Find('[');
  if (open >= 0 && open < close) tag = raw.Mid(open + 1, close - open - 1);
  title = raw.Mid(close + 1);
}

CString PromptItemName(const CString& path) {
  // Without a separator both searches give -1, and Mid(0) keeps the whole text. "news\abc.txt"
  // ends as "abc".
  const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  CString name = path.Mid(slash + 1);
  // Tested before the extension is cut, so "a..txt" is refused as well.
  if (name.Find("..") >= 0) return CString();
  const int dot = name.ReverseFind('.');
  // A dot in first place is not taken for the start of an extension, so ".abc" keeps its full
  // name.
  if (dot > 0) name = name.Left(dot);
  // The name becomes a key and a value of InfoTree.ini and a request's path.
  if (name.IsEmpty() || name == "." || name.FindOneOf("[]=;\\/") >= 0) return CString();
  // The cast keeps the bytes of Chinese characters, negative as plain char, from being taken for
  // control characters.
  for (int i = 0; i < name.GetLength(); ++i)
    if ((unsigned char)name[i] < 0x20 || name[i] == 0x7F) return CString();
  return name;
}

CDlgAutoInfoPrompt::CDlgAutoInfoPrompt(CWnd* pParent) : CZetBaseDialog(IDD, pParent) {}

CDlgAutoInfoPrompt::~CDlgAutoInfoPrompt() {
  // Both fonts belong to the dialog; they are made in OnInitDialog and stay null if that never
  // ran.
  delete m_pBigFont;
  delete m_pFont;
}

CDlgAutoInfoPrompt* CDlgAutoInfoPrompt::GetPrompt(CWnd* pParent, BOOL bCreate) {
  // The window is tested as well as the pointer, so a slot whose window is gone does not count as
  // a prompt.
  if (s_pPrompt && ::IsWindow(s_pPrompt->GetSafeHwnd())) return s_pPrompt;
  if (!bCreate) return nullptr;
  auto* prompt = new CDlgAutoInfoPrompt(pParent);
  if (!prompt->Create(IDD, pParent)) {
    delete prompt;
    return nullptr;
  }
  // The window's end clears the slot and deletes the prompt.
  s_pPrompt = prompt;
  prompt->SetThisParam(&s_pPrompt);
  // Must follow Create: OnInitDialog may fit the window to its bitmap, and the corner is worked
  // out from that final size.
  prompt->PlaceAtMainCorner();
  return prompt;
}

int CDlgAutoInfoPrompt::IsPromptedItem(int nFlag, int32_t value) {
  CDlgAutoInfoPrompt* prompt = GetPrompt(nullptr, FALSE);
  if (!nFlag || !prompt) return 0;
  int32_t shown = 0;
  // The value is copied out byte by byte, so the record needs no alignment. It is read in this
  // machine's byte order.
  std::memcpy(&shown, prompt->m_record + kValueAt, 4);
  return shown == value ? 1 : 0;
}

void CDlgAutoInfoPrompt::SetNotice(const void* data, long length) {
  // Cleared first, so a shorter notice keeps nothing of the one before. Of 100 bytes received, the
  // title field from 95 on gets five and the rest of it reads as zeros.
  std::memset(m_record, 0, sizeof m_record);
  if (data && length > 0) std::memcpy(m_record, data, (size_t)std::min<long>(length, kRecordSize));
  if (m_hWnd) Invalidate();
}

namespace {
CString FieldText(const uint8_t* p, int width) {
  // A field filled to its full width has no closing zero, so the search for the end stops at the
  // width.
  const int n = (int)strnlen(reinterpret_cast<const char*>(p), (size_t)width);
  return CString(reinterpret_cast<const char*>(p), n);
}
}  // namespace

CString CDlgAutoInfoPrompt::GetTitleText() const {
  CString title = FieldText(m_record + kTitleAt, kTitleSize);
  title.Trim();
  return title;
}

// The path field runs from byte 20 up to 84, 64 bytes in all.
CString CDlgAutoInfoPrompt::GetPathText() const { return FieldText(m_record + kPathAt, kIndexAt - kPathAt); }

CRect CDlgAutoInfoPrompt::ControlRect(UINT id) const {
  // A missing place holder leaves the rectangle empty, and no point lies inside an empty one, so
  // its press does nothing.
  CRect rc;
  // The place holders' handles alone: no window objects are made for them.
  if (HWND c = ::GetDlgItem(m_hWnd, (int)id)) {
    ::GetWindowRect(c, &rc);
    ScreenToClient(&rc);
  }
  return rc;
}

BOOL CDlgAutoInfoPrompt::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  HINSTANCE res = AfxGetResourceHandle();
  // A bitmap that fails to load leaves a null handle; OnPaint tests for that and fills a plain
  // background instead.
  m_bmpBack.Attach(::LoadBitmapA(res, MAKEINTRESOURCEA(IDB_PROMPT_BACK)));
  m_bmpClose.Attach(::LoadBitmapA(res, MAKEINTRESOURCEA(IDB_PROMPT_CLOSE)));
  m_bmpPinned.Attach(::LoadBitmapA(res, MAKEINTRESOURCEA(IDB_PROMPT_PINNED)));
  m_bmpPin.Attach(::LoadBitmapA(res, MAKEINTRESOURCEA(IDB_PROMPT_PIN)));
  m_rcClose = ControlRect(IDC_PROMPT_CLOSE);
  m_rcToggle = ControlRect(IDC_PROMPT_TOGGLE);
  m_rcTitle = ControlRect(IDC_PROMPT_TITLE);
  BITMAP bm{};
  if (m_bmpBack.GetSafeHandle() && m_bmpBack.GetBitmap(&bm)) {
    CRect rc;
    GetClientRect(&rc);
    if (rc.Width() != bm.bmWidth || rc.Height() != bm.bmHeight)
      SetWindowPos(nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  m_pBigFont = CKqTools::CreateFontA(const_cast<char*>("宋体"), 16, 1);
  m_pFont = CKqTools::CreateFontA(const_cast<char*>("宋体"), 14, 1);
  SetTimer(kTimer, 500, nullptr);
  return TRUE;
}

void CDlgAutoInfoPrompt::PlaceAtMainCorner() {
  CWnd* main = AfxGetMainWnd();
  // The prompt itself may be what the application reports as its main window; it is then left
  // where it is.
  if (!main || !::IsWindow(main->GetSafeHwnd()) || main == this) return;
  CRect frame, own;
  main->GetWindowRect(&frame);
  GetWindowRect(&own);
  // With the main window's corner at (1000, 800) and a prompt of 200 by 100, the position is 1000
  // - 4 - 200 = 796 and 800 - 26 - 100 = 674.
  SetWindowPos(nullptr, frame.right - kFromRight - own.Width(), frame.bottom - kFromBottom - own.Height(), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Shown without activation, so the user's typing stays where it was.
  if (!IsWindowVisible()) ShowWindow(SW_SHOWNOACTIVATE);
}

void CDlgAutoInfoPrompt::OnDestroy() {
  KillTimer(kTimer);
  CZetBaseDialog::OnDestroy();
}

LRESULT CDlgAutoInfoPrompt::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The second test keeps WM_NULL, which is 0, from matching while the registered number is still
  // 0.
  if (message == g_nNotifyMessage && message != 0) {
    const auto* rec = reinterpret_cast<const CNI_ReceiveData*>(lParam);
    // Only a completed answer that brought bytes replaces the notice. The length is the smaller of
    // received and total, or received when the total is 0: 400 received of 300 gives 300, which
    // SetNotice limits to its record size.
    if (rec && rec->m_lKind == kCommComplete && rec->m_pData && rec->m_nReceived > 0)
      SetNotice(rec->m_pData, (long)std::min<DWORD>(rec->m_nReceived, rec->m_nTotal ? rec->m_nTotal : rec->m_nReceived));
    return 0;
  }
  return CZetBaseDialog::WindowProc(message, wParam, lParam);
}

void CDlgAutoInfoPrompt::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  // Handles, not objects, are swapped in: nothing temporary is made for the old ones.
  if (m_bmpBack.GetSafeHandle()) {
    // The first handle is kept and selected back at the end, since a bitmap must not stay selected
    // in a context that is going away. The close bitmap replaces the background directly, with no
    // step between.
    HGDIOBJ old = ::SelectObject(mem.GetSafeHdc(), m_bmpBack.GetSafeHandle());
    dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    if (m_bmpClose.GetSafeHandle()) {
      ::SelectObject(mem.GetSafeHdc(), m_bmpClose.GetSafeHandle());
      dc.BitBlt(m_rcClose.left, m_rcClose.top, 16, 16, &mem, 0, 0, SRCCOPY);
    }
    ::SelectObject(mem.GetSafeHdc(), old);
  } else {
    dc.FillSolidRect(&client, RGB(255, 252, 235));
  }
  CString tag, title;
  SplitPromptTitle(GetTitleText(), tag, title);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  HGDIOBJ oldFont = m_pFont ? ::SelectObject(dc.GetSafeHdc(), m_pFont->GetSafeHandle()) : nullptr;
  if (!tag.IsEmpty()) {
    // The tag's line ends 5 pixels before the toggle and is shortened with dots when it is too
    // long.
    CRect rcTag(client.left + 10, client.top + 8, m_rcToggle.left - 5, client.top + 28);
    dc.DrawText(tag, &rcTag, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  }
  CRect rcTitle = m_rcTitle;
  dc.DrawText(title, &rcTitle, DT_LEFT | DT_WORDBREAK);
  if (oldFont) ::SelectObject(dc.GetSafeHdc(), oldFont);
}

// The point is tested against the title's rectangle because the title is drawn by OnPaint and is
// where a press opens the notice.
BOOL CDlgAutoInfoPrompt::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  CPoint pt;
  ::GetCursorPos(&pt);
  ScreenToClient(&pt);
  if (m_rcTitle.PtInRect(pt)) {
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    return TRUE;
  }
  return CZetBaseDialog::OnSetCursor(pWnd, nHitTest, message);
}

bool CDlgAutoInfoPrompt::OpenNotice() {
  const CString item = PromptItemName(GetPathText());
  // The name is checked before any page is opened or entry written, so an unusable path changes
  // nothing.
  if (item.IsEmpty()) return false;
  CKqChildFrame* frame = GetActiveChildFrame(nullptr);
  CDlgKqInfoDataBrowse* browser =
      OpenInfoTreePage(frame, "", nullptr, nullptr, nullptr, nullptr, "", "", "", "", nullptr, 0, 2);
  if (!browser) return false;
  CString value;
  // "%%" leaves a literal "%s" in the entry: item "abc" gives "abc\abc;abc\%s".
  value.Format("%s\\%s;%s\\%%s", (LPCSTR)item, (LPCSTR)item, (LPCSTR)item);
  // The entry is written under the same section and item name that the request then carries.
  CWriteReadStandardConfig::WriteConfigString("_系统信息_", item, value, CKqFilePath::GetPath(4) + "InfoTree.ini");
  return CHtmlInfoDlg::RequestSpecialInfo(item, "_系统信息_", browser);
}

void CDlgAutoInfoPrompt::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_rcClose.PtInRect(point)) {
    // The window's end deletes the prompt, so the handler returns at once and touches no member
    // afterwards.
    DestroyWindow();
    return;
  }
  if (m_rcToggle.PtInRect(point)) {
    m_bToggle = !m_bToggle;
    Invalidate();
    return;
  }
  if (m_rcTitle.PtInRect(point)) {
    // The prompt closes whether or not the notice could be opened.
    OpenNotice();
    DestroyWindow();
    return;
  }
  // Tested after the buttons and the title, so that they still work inside the drag band. The
  // caption message makes Windows move the window as if it had a title bar.
  if (point.y < kDragBand) {
    SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    return;
  }
  CZetBaseDialog::OnLButtonDown(nFlags, point);
}
