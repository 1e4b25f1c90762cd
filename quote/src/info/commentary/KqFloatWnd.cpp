/*
 * Shows pushed commentary in a small window, at most one per frame, tracked in the Windows map.
 * ShowRealtimeInfo takes a packet, creates the window when the packet has something to show, and
 * passes it to OnRealtimeInfo, which adds the items through AddInfoItem and AddLine. Each list
 * item points to an entry made on the heap, and FreeEntries deletes these while the list still
 * exists. The caption strip is painted by hand, so ButtonAt works out from the mouse position
 * which of its words was hit.
 */
#include "info/commentary/KqFloatWnd.h"

#include <HQTimeMan.h>
#include <InfoRequests.h>

#include <cstdlib>
#include <map>

#include "datavault/KqDisk.h"
#include "frame/KqChildFrame.h"
#include "info/commentary/CommentaryPacket.h"
#include "info/commentary/commentary_res.h"
#include "info/browser/InfoTreeDisp.h"

IMPLEMENT_DYNAMIC(CKqFloatWnd, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CKqFloatWnd, CZetBaseDialog)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SETCURSOR()
  ON_WM_DESTROY()
  ON_WM_CLOSE()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

constexpr LPCSTR kDefaultTitle = "实时解盘";
constexpr COLORREF kListText = 0xE1CEC0;

CString Trimmed(CString s) {
  s.Trim();
  return s;
}

}  // namespace

// The profile text lists the kinds to hide; force overrides the open switch but not this list.
// With "3;7" and kind 7, the first pass takes "3" from 0 to 1, the second takes "7" from 2 to the
// end and gives FALSE. Blanks around a number and empty parts do no harm.
BOOL IsRealtimeInfoShown(int kind, BOOL force) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return TRUE;
  if (app->GetProfileInt("UserData", "RealtimeInfoOpen", 1) == 0 && !force) return FALSE;
  const CString kinds = app->GetProfileString("UserData", "实时解盘", "");
  int start = 0;
  while (start <= kinds.GetLength()) {
    int end = kinds.Find(';', start);
    if (end < 0) end = kinds.GetLength();
    const CString part = Trimmed(kinds.Mid(start, end - start));
    if (!part.IsEmpty() && atoi(part) == kind) return FALSE;
    start = end + 1;
  }
  return TRUE;
}

CKqFloatWnd::CKqFloatWnd(CWnd* pParent) : CZetBaseDialog(IDD, pParent) {
  m_bmpCaption.Attach(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_REALTIME_INFO_CAPTION)));
  m_pen.CreatePen(PS_SOLID, 2, ::GetSysColor(COLOR_BTNTEXT));
}

CKqFloatWnd::~CKqFloatWnd() = default;

int CKqFloatWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CZetBaseDialog::OnCreate(lpCreateStruct) == -1) return -1;
  // The list does not exist yet, so OnSize returns early for the size message of this move.
  MoveWindow(0, 0, kWidth, kHeight);
  CRect rc;
  GetClientRect(&rc);
  rc.DeflateRect(m_rcInsets.left, m_rcInsets.top, m_rcInsets.right, m_rcInsets.bottom);
  m_wndList.CreateEx(WS_EX_TRANSPARENT, "LISTBOX", nullptr,
                     WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_DISABLENOSCROLL | LBS_OWNERDRAWVARIABLE, rc, this,
                     IDC_REALTIME_INFO_LIST);
  return 0;
}

BOOL CKqFloatWnd::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // Placed here, where the dialog's creation leaves it for good.
  MoveWindow(::GetSystemMetrics(SM_CXSCREEN) - kFromRight, ::GetSystemMetrics(SM_CYSCREEN) - kFromBottom, kWidth,
             kHeight);
  return TRUE;
}

void CKqFloatWnd::OnSize(UINT nType, int cx, int cy) {
  CZetBaseDialog::OnSize(nType, cx, cy);
  if (!::IsWindow(m_wndList.GetSafeHwnd())) return;
  // The list keeps clear of the caption strip, whose buttons it would otherwise cover.
  CRect rc;
  GetClientRect(&rc);
  rc.DeflateRect(m_rcInsets.left, m_rcInsets.top, m_rcInsets.right, m_rcInsets.bottom);
  m_wndList.MoveWindow(&rc);
  if (!m_wndList.IsWindowVisible()) m_wndList.ShowWindow(SW_SHOW);
}

BOOL CKqFloatWnd::OnRealtimeInfo(const void* packet, long length) {
  if (packet == nullptr) return FALSE;
  CommentaryPacket p;
  if (!ReadCommentaryPacket(packet, length, p)) {
    // Too short to name its type: only a commentary answer is read further.
    return length >= 2 && (static_cast<const unsigned char*>(packet)[0] | static_cast<const unsigned char*>(packet)[1] << 8) != kCommentaryAnswer;
  }
  if (p.m_nType != kCommentaryAnswer) return TRUE;
  // FALSE keeps ShowRealtimeInfo from bringing up the window for a kind the user has hidden.
  if (p.m_nCount < 1 || !IsRealtimeInfoShown(p.m_nKind, FALSE)) return FALSE;
  for (const CommentaryItem& item : p.m_ayItems) AddInfoItem(&item);
  const CString name = CKqDisk::GetRealtimeInfoTypeName(p.m_nKind);
  // The title does double duty: OpenInfoItem builds the name of the favourites file from it.
  m_strTitle = name.IsEmpty() ? CString(kDefaultTitle) : name;
  SetWindowText(m_strTitle);
  Invalidate();
  return TRUE;
}

int CKqFloatWnd::AddLine(const CString& text, uint32_t date, uint32_t time, const CString& timeText, uint16_t more) {
  if (!::IsWindow(m_wndList.GetSafeHwnd())) return -1;
  const int height = m_wndList.MeasureText(text);
  const int index = m_wndList.AddString(text);
  if (index < 0) return index;
  // The list is created without LBS_HASSTRINGS, so AddString keeps the pointer it was given and
  // not the text; the entry takes its place before that text goes out of scope. FreeEntries
  // deletes the entry later.
  auto* entry = new RealTimeInfoEntry{date, time, timeText, more, text};
  m_wndList.SetItemDataPtr(index, entry);
  m_wndList.SetItemHeight(index, height);
  return index;
}

int CKqFloatWnd::AddInfoItem(const CommentaryItem* item) {
  if (item == nullptr) return -1;
  CString timeText;
  timeText.Format("%s\r\n", (LPCSTR)CHQTimeMan::TransTime((long)item->m_lDate, (long)item->m_lTime));
  CString shown;
  // The value 1 shortens the item to its title and a line inviting a click; other values show the
  // full text.
  if (item->m_nMore == 1)
    shown.Format("%s...\r\n(点击查看更多)\r\n", (LPCSTR)item->m_strTitle);
  else
    shown.Format("%s\r\n", (LPCSTR)item->m_strText);
  return AddLine(timeText + shown, item->m_lDate, item->m_lTime, timeText, item->m_nMore);
}

BOOL CKqFloatWnd::AddTextItem(LPCSTR text1, LPCSTR text2, LPCSTR text3, LPCSTR text4, LPCSTR id, LPCSTR) {
  const CString idText = id ? id : "";
  CString first, second;
  first.Format("%s : %s\r\n", text1 ? text1 : "", text2 ? text2 : "");
  second.Format("%s : %s[%s]\r\n", text3 ? text3 : "", text4 ? text4 : "", (LPCSTR)idText);
  // A 14-character id splits into 8 characters of date and 6 of time. A shorter one overlaps, so
  // "123" gives 123 for both, and a missing id gives 0.
  const uint32_t date = (uint32_t)atol(idText.Left(8)), time = (uint32_t)atol(idText.Right(6));
  AddLine(first + second, date, time, CString(), 0);
  return TRUE;
}

void CKqFloatWnd::OpenInfoItem(const RealTimeInfoEntry* entry) {
  if (entry == nullptr) return;
  // The favourites folder's path ends in its separator.
  const CString file = ZetFavoritesPath(kDefaultTitle) + (m_strTitle.IsEmpty() ? CString("none") : m_strTitle) + ".fav";
  int count = 0;
  FavoritesSearchIndex* records = GetDataByFavorites(count, file);
  if (records == nullptr || count <= 0) {
    delete[] records;
    return;
  }
  // Date and time together pick the record, and the first match wins. Without a match this stays
  // null and the page still opens with the whole array.
  const FavoritesSearchIndex* select = nullptr;
  for (int i = 0; i < count && !select; ++i)
    if ((uint32_t)records[i].m_index.m_lDate == entry->m_lDate && (uint32_t)records[i].m_index.m_lTime == entry->m_lTime)
      select = &records[i];
  OpenInfoTreePage(this, CString(), select, nullptr, nullptr, nullptr, m_strTitle, m_strTitle, CString(), CString(),
                   records, count, 0);
  // select points into this array, so it is freed after the page call has returned.
  delete[] records;
}

CKqFloatWnd::Button CKqFloatWnd::ButtonAt(CPoint pt) const {
  CRect rc;
  GetClientRect(&rc);
  if (pt.y < 0 || pt.y >= kStrip) return Button::kNone;
  const int r = rc.right;
  // In a client area 300 wide, close spans 274 to 300, settings 242 to 268 and view 210 to 236;
  // the gaps between them belong to no button.
  if (pt.x >= r - 26 && pt.x <= r) return Button::kClose;
  if (pt.x >= r - 58 && pt.x <= r - 32) return Button::kSettings;
  if (pt.x >= r - 90 && pt.x <= r - 64) return Button::kView;
  return Button::kNone;
}

LRESULT CKqFloatWnd::OnNcHitTest(CPoint point) {
  CPoint client = point;
  ScreenToClient(&client);
  CRect rc;
  GetClientRect(&rc);
  // Calling the top band a caption lets the system drag the window by it; clicks on the painted
  // buttons then come as non-client clicks.
  if (client.y >= 0 && client.y < kCaption && client.x >= 0 && client.x < rc.right) return HTCAPTION;
  return CZetBaseDialog::OnNcHitTest(point);
}

void CKqFloatWnd::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  CPoint client = point;
  ScreenToClient(&client);
  switch (nHitTest == HTCAPTION ? ButtonAt(client) : Button::kNone) {
    case Button::kClose:
      // Posted, not sent: closing ends in the deletion of this object, which must not happen while
      // this handler still runs. The buttons return before the base call, which would start a
      // drag.
      PostMessage(WM_CLOSE);
      return;
    case Button::kSettings:
      if (CKqChildFrame* frame = GetActiveChildFrame()) frame->ShowSystemSettings(kSettingsPage);
      return;
    case Button::kView:
      if (CKqChildFrame* frame = GetActiveChildFrame()) frame->SendMessage(WM_COMMAND, kViewCommand);
      return;
    case Button::kNone:
      break;
  }
  CZetBaseDialog::OnNcLButtonDown(nHitTest, point);
}

BOOL CKqFloatWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (nHitTest == HTCAPTION) {
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    if (ButtonAt(pt) != Button::kNone) {
      ::SetCursor(CRealTimeInfoListBox::HandCursor());
      return TRUE;
    }
  }
  return CZetBaseDialog::OnSetCursor(pWnd, nHitTest, message);
}

void CKqFloatWnd::OnPaint() {
  CPaintDC dc(this);
  if (IsIconic()) return;
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, CRealTimeInfoListBox::kBack);
  if (m_bmpCaption.GetSafeHandle()) {
    BITMAP bm{};
    m_bmpCaption.GetBitmap(&bm);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(&m_bmpCaption);
    dc.StretchBlt(0, 0, rc.Width(), kStrip, &mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    mem.SelectObject(old);
  }
  CFont* font = m_wndList.InfoFont();
  CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(255, 255, 255));
  CRect strip(m_rcInsets.left, 0, rc.right - 1, kStrip);
  dc.DrawText(m_strTitle, &strip, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The words stand in the order of ButtonAt's zones; a change of text or font has to be matched
  // there.
  dc.DrawText("查看 设置 关闭", &strip, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (oldFont) dc.SelectObject(oldFont);
  dc.SetTextColor(kListText);
}

// The list shows through to the window's body below its last line.
HBRUSH CKqFloatWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (pWnd && pWnd->GetSafeHwnd() == m_wndList.GetSafeHwnd()) {
    // The system paints with the brush after this returns, so it is made once and kept in a
    // member.
    if (!m_brBack.GetSafeHandle()) m_brBack.CreateSolidBrush(CRealTimeInfoListBox::kBack);
    pDC->SetTextColor(kListText);
    pDC->SetBkColor(CRealTimeInfoListBox::kBack);
    return (HBRUSH)m_brBack.GetSafeHandle();
  }
  return CZetBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CKqFloatWnd::FreeEntries() {
  if (!::IsWindow(m_wndList.GetSafeHwnd())) return;
  for (int i = 0; i < m_wndList.GetCount(); ++i) delete m_wndList.EntryAt(i);
  m_wndList.ResetContent();
}

void CKqFloatWnd::OnDestroy() {
  // A parent gets WM_DESTROY before its children do, so the list still holds its entries here.
  FreeEntries();
  CZetBaseDialog::OnDestroy();
}

// ---- the frame's one window ----------------------------------------------------------------
namespace {
std::map<CWnd*, CKqFloatWnd*>& Windows() {
  static std::map<CWnd*, CKqFloatWnd*> windows;
  return windows;
}
}  // namespace

CKqFloatWnd* FindRealtimeInfoWnd(CWnd* frame) {
  auto it = Windows().find(frame);
  // A slot can hold null, for instance after a failed creation, and then counts as no window.
  return it != Windows().end() && it->second && ::IsWindow(it->second->GetSafeHwnd()) ? it->second : nullptr;
}

CKqFloatWnd* ShowRealtimeInfo(CWnd* frame, const void* packet, long length) {
  CKqFloatWnd* wnd = FindRealtimeInfoWnd(frame);
  if (wnd == nullptr) {
    // Only a packet with lines to show brings the window up.
    CommentaryPacket p;
    if (!ReadCommentaryPacket(packet, length, p) || p.m_nType != kCommentaryAnswer || p.m_nCount < 1 ||
        !IsRealtimeInfoShown(p.m_nKind, FALSE))
      return nullptr;
    wnd = new CKqFloatWnd(frame);
    // std::map leaves its nodes in place when others are added, so the slot's address, handed to
    // the window below, stays good.
    CKqFloatWnd*& slot = Windows()[frame];
    if (!wnd->Create(CKqFloatWnd::IDD, frame)) {
      delete wnd;
      return nullptr;
    }
    // Closing destroys the window, which clears the slot and deletes it.
    slot = wnd;
    wnd->SetThisParam(&slot);
  }
  // Shown without taking the focus from the user's work. A refused packet leaves the visibility as
  // it was, and the window is returned all the same.
  if (wnd->OnRealtimeInfo(packet, length)) wnd->ShowWindow(SW_SHOWNOACTIVATE);
  return wnd;
}
