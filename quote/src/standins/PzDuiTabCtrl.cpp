// The tab bar stand-in: its item lists, what choosing an item does, and a plain face.
#include "standins/PzDuiTabCtrl.h"

#include <algorithm>

#include "Log.h"
#include "SysbenchMessages.h"
#include "WidgetryMessages.h"
#include "frame/KqChildFrame.h"

BEGIN_MESSAGE_MAP(CPzDuiTabCtrl, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {
// One handler serves all bars. The function-local static is built on first use, so a handler can
// be installed even from another file's static initializer.
CPzDuiTabCtrl::SideItemHandler& TheSideHandler() {
  static CPzDuiTabCtrl::SideItemHandler handler;
  return handler;
}
}  // namespace

void CPzDuiTabCtrl::SetSideItemHandler(SideItemHandler handler) { TheSideHandler() = std::move(handler); }

CPzDuiTabCtrl::CPzDuiTabCtrl() = default;
// Destroys the window while the object is still a whole CPzDuiTabCtrl, before its item lists and
// font go.
CPzDuiTabCtrl::~CPzDuiTabCtrl() {
  if (::IsWindow(m_hWnd)) DestroyWindow();
}

// The font is made once and kept if the window is created again. Its height of -12 asks for
// 12-pixel characters, which ItemWidth counts on.
BOOL CPzDuiTabCtrl::Create(CWnd* pParent, DWORD dwStyle, UINT nID) {
  if (!m_font.GetSafeHandle())
    m_font.CreateFont(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
  return CWnd::Create(AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW)), "DuiTabCtrl",
                      dwStyle | WS_CHILD, CRect(0, 0, 800, 572), pParent, nID);
}

// This comes to 6 pixels a byte plus 12 of padding: a two-byte Chinese character gets 12 pixels, a
// text of 4 bytes is 36 wide, and a null or empty one 12.
int CPzDuiTabCtrl::ItemWidth(const char* text) { return ((text ? (int)std::strlen(text) : 0) * 3 + 6) * 2; }

// The window check lets the item lists be filled and changed before Create.
void CPzDuiTabCtrl::Changed() {
  if (::IsWindow(m_hWnd)) Invalidate();
}

// ---- tab items

bool CPzDuiTabCtrl::AddItem(const char* text, uintptr_t tag, int kind, bool selected) {
  m_items.push_back({text ? text : "", tag, kind});
  Changed();
  // Adding a selected item also runs its kind's action, before AddItem returns.
  if (selected) SelectItem((int)m_items.size() - 1, true);
  return true;
}

bool CPzDuiTabCtrl::SelectItem(int index, bool notify) {
  if (index < 0 || index >= (int)m_items.size()) return true;
  m_nCurSel = index;
  Changed();
  // The action runs after m_nCurSel is set, so a parent that handles the message and asks
  // GetCurSel already sees the new item.
  if (notify) RunKind(index);
  return true;
}

// Takes the first item with the tag. False means that no item has it, unlike SelectItem, which
// answers true even for an index out of range.
bool CPzDuiTabCtrl::SelectItemByTag(uintptr_t tag, bool notify) {
  for (int i = 0; i < (int)m_items.size(); ++i)
    if (m_items[i].tag == tag) return SelectItem(i, notify);
  return false;
}

void CPzDuiTabCtrl::RunKind(int index) {
  // A copy, because the parent's handler runs inside SendMessage and may add or remove items,
  // which would leave a reference into m_items dangling.
  const Item item = m_items[index];
  if (item.kind == KindNotify) {
    if (CWnd* parent = GetParent()) parent->SendMessage(BCGM_CHANGE_ACTIVE_TAB, (WPARAM)-1, (LPARAM)item.tag);
    return;
  }
  CKqChildFrame* frame = GetActiveChildFrame(nullptr);
  if (item.kind == KindCommand) {
    if (frame) frame->PostMessage(WM_COMMAND, (WPARAM)item.tag, 0);
    // A command item does not stay chosen: picking item 2 sets m_nCurSel to 2 and here back to -1,
    // even when there is no active frame to post to.
    if (m_nCurSel == index) m_nCurSel = -1;
    Changed();
  } else if (item.kind == KindKeyRecord) {
    if (frame) frame->SendMessage(JW_USER_DRAGDATA, 4098, (LPARAM)item.tag);
  }
}

// The pointer leads into the m_items vector, so it must not be kept across adding or removing
// items.
const void* CPzDuiTabCtrl::GetItemAt(int index) const {
  return index >= 0 && index < (int)m_items.size() ? &m_items[index] : nullptr;
}

CString CPzDuiTabCtrl::GetItemText(int index) const {
  return index >= 0 && index < (int)m_items.size() ? CString(m_items[index].text.c_str()) : CString();
}

// 0 is also the answer for an index out of range, so a stored tag of 0 cannot be told from a
// missing item; GetItemKind's -1 can.
uintptr_t CPzDuiTabCtrl::GetItemTag(int index) const {
  return index >= 0 && index < (int)m_items.size() ? m_items[index].tag : 0;
}

int CPzDuiTabCtrl::GetItemKind(int index) const {
  return index >= 0 && index < (int)m_items.size() ? m_items[index].kind : -1;
}

bool CPzDuiTabCtrl::SetItemText(int index, const char* text) {
  if (index < 0 || index >= (int)m_items.size()) return false;
  m_items[index].text = text ? text : "";
  Changed();
  return true;
}

bool CPzDuiTabCtrl::RemoveItemAt(int index) {
  if (index < 0 || index >= (int)m_items.size()) return false;
  m_items.erase(m_items.begin() + index);
  // Keeps the selection on the same item as the list closes up: with item 3 selected, removing
  // item 1 makes it 2, removing item 3 makes it -1, and removing item 5 leaves it. No action is
  // run.
  if (m_nCurSel == index)
    m_nCurSel = -1;
  else if (m_nCurSel > index)
    --m_nCurSel;
  Changed();
  return true;
}

bool CPzDuiTabCtrl::RemoveAllItems() {
  m_items.clear();
  m_nCurSel = -1;
  Changed();
  return true;
}

// ---- side items

bool CPzDuiTabCtrl::AddSideItem(const char* text, uintptr_t tag) {
  m_side.push_back({text ? text : "", tag, KindNotify});
  m_bSideShown = true;
  Changed();
  return true;
}

CString CPzDuiTabCtrl::GetSideItemText(int index) const {
  return index >= 0 && index < (int)m_side.size() ? CString(m_side[index].text.c_str()) : CString();
}

uintptr_t CPzDuiTabCtrl::GetSideItemTag(int index) const {
  return index >= 0 && index < (int)m_side.size() ? m_side[index].tag : 0;
}

bool CPzDuiTabCtrl::RemoveAllSideItems() {
  m_side.clear();
  m_bSideShown = false;
  Changed();
  return true;
}

// ---- geometry and face

CRect CPzDuiTabCtrl::GetItemRect(int index, bool side) const {
  CRect client;
  // Without a window the layout is worked out for a bar 800 wide, the width Create starts with.
  if (::IsWindow(m_hWnd))
    GetClientRect(&client);
  else
    client = CRect(0, 0, 800, kBarHeight);
  const int height = std::min<int>(client.Height(), kBarHeight);
  // Side items sit at the right end, tab items from the left up to them.
  int sideWidth = 0;
  for (const Item& it : m_side) sideWidth += ItemWidth(it.text.c_str());
  if (side) {
    if (index < 0 || index >= (int)m_side.size()) return CRect();
    // The side row is packed against the right edge. In an 800-wide bar, side items 36 and 48 wide
    // take 84, so the first lies at 716 to 752 and the second at 752 to 800.
    int x = client.right - sideWidth;
    for (int i = 0; i < index; ++i) x += ItemWidth(m_side[i].text.c_str());
    return CRect(x, 0, x + ItemWidth(m_side[index].text.c_str()), height);
  }
  if (index < 0 || index >= (int)m_items.size()) return CRect();
  int x = 0;
  for (int i = 0; i < index; ++i) x += ItemWidth(m_items[i].text.c_str());
  CRect rc(x, 0, x + ItemWidth(m_items[index].text.c_str()), height);
  // A tab item that would reach into the side row gets an empty rectangle instead of being cut
  // off, so it is neither painted nor hit. With the side row starting at 716, an item ending at
  // 717 disappears, and so do those after it.
  if (rc.right > client.right - sideWidth) return CRect();
  return rc;
}

// Uses the same rectangles as OnPaint, so a click finds what is drawn there. When nothing is hit,
// *side is left as it was.
int CPzDuiTabCtrl::HitTest(CPoint point, bool* side) const {
  for (int i = 0; i < (int)m_side.size(); ++i)
    if (GetItemRect(i, true).PtInRect(point)) {
      if (side) *side = true;
      return i;
    }
  for (int i = 0; i < (int)m_items.size(); ++i)
    if (GetItemRect(i, false).PtInRect(point)) {
      if (side) *side = false;
      return i;
    }
  return -1;
}

void CPzDuiTabCtrl::OnLButtonDown(UINT, CPoint point) {
  bool side = false;
  const int index = HitTest(point, &side);
  if (index < 0) return;
  if (!side) {
    // A click on the item already selected runs its action again, since SelectItem does not
    // compare the old and new index.
    SelectItem(index, true);
    return;
  }
  if (TheSideHandler())
    TheSideHandler()(this, index, m_side[index].tag);
  else
    Log::info("标签栏侧项: %s", m_side[index].text.c_str());
}

void CPzDuiTabCtrl::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // The side items hang on the right edge, so a new width moves them and the whole bar must be
  // redrawn.
  Invalidate();
}

// Reports the background as erased to avoid flicker; OnPaint fills the whole client area itself.
BOOL CPzDuiTabCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CPzDuiTabCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_3DFACE));
  CFont* old = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
  dc.SetBkMode(TRANSPARENT);
  auto paint = [&](const Item& it, const CRect& rc, bool selected, bool side) {
    if (rc.IsRectEmpty()) return;
    dc.FillSolidRect(&rc, selected ? RGB(255, 255, 255) : side ? RGB(224, 232, 244) : ::GetSysColor(COLOR_3DFACE));
    dc.Draw3dRect(&rc, ::GetSysColor(COLOR_3DHILIGHT), ::GetSysColor(COLOR_3DDKSHADOW));
    dc.SetTextColor(selected ? RGB(0, 0, 160) : RGB(0, 0, 0));
    CRect text = rc;
    dc.DrawText(it.text.c_str(), (int)it.text.size(), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  };
  for (int i = 0; i < (int)m_items.size(); ++i) paint(m_items[i], GetItemRect(i, false), i == m_nCurSel, false);
  for (int i = 0; i < (int)m_side.size(); ++i) paint(m_side[i], GetItemRect(i, true), false, true);
  if (old) dc.SelectObject(old);
}
