// CZetListCtrlBase: the list types' images, styles and notifications, check toggling, the
// drag loop and owner-drawn rows.
#include "ZetListCtrlBase.h"

#include <algorithm>

#include "GlobalData.h"
#include "SysbenchMessages.h"
#include "listctrl/fit_text.h"

namespace {

// Resources every host carries for the list.
constexpr UINT kListImages = 28601;
constexpr UINT kCheckImages = 28604;
constexpr UINT kCursorOverList = 28547;
constexpr UINT kCursorOffList = 28548;
constexpr COLORREF kListImagesMask = 0x808000;
constexpr COLORREF kCheckImagesMask = 0xFFFFFF;
constexpr COLORREF kFirstImagesMask = 0x0000FF;
constexpr COLORREF kOddRowBk = 0xF7EFF7;
constexpr COLORREF kSelectedFrame = 0xDADADA;
// The codes of the list notification that are not a list type.
constexpr WPARAM kDoubleClick = 0x203;
// One above 23, the highest list type in kTypes, so the parent can tell a button press from a
// selection change, which sends the type itself as its code.
constexpr WPARAM kButtonDown = 24;

// How one list type looks and what its double click and selection change send.
enum class Send { None, Code10, Text, ItemData, Zero, Item };
// One row drives both SendDoubleClick and OnItemChanged. Type 17, for example, sends its item data
// to the grandparent twice over: with code 0x203 on a double click and with code 17 on a selection
// change.
struct TypeRow {
  char type;
  DWORD exStyle;        // 0: left as it is
  bool checkImages;     // 28604 instead of 28601
  WPARAM dblCode;       // 0: nothing
  Send dblValue;
  bool dblToGrandParent;
  bool dblByDragData;   // JW_USER_DRAGDATA instead of the list notification
  bool selChange;
  bool selCodeWithData;  // MAKELONG(type, item data)
  Send selValue;
  bool selToGrandParent;
};

constexpr DWORD kHeaderDrag = LVS_EX_HEADERDRAGDROP, kFullRow = LVS_EX_FULLROWSELECT;
// Type 23 uses code 23 for both events, so the receiver tells them apart by lParam: zero for a
// double click, a CString pointer for a selection change.
const TypeRow kTypes[] = {
    {1, kHeaderDrag, false, kDoubleClick, Send::Code10, false, false, true, false, Send::Text, false},
    {2, kHeaderDrag, false, 2, Send::ItemData, false, false, false, false, Send::None, false},
    {4, kHeaderDrag, false, kDoubleClick, Send::Text, false, false, true, true, Send::Text, false},
    {8, kHeaderDrag, false, kDoubleClick, Send::Code10, false, false, true, true, Send::Text, false},
    {16, kHeaderDrag, false, kDoubleClick, Send::Text, false, false, true, false, Send::Text, false},
    {17, kHeaderDrag, false, kDoubleClick, Send::ItemData, true, false, true, false, Send::ItemData, true},
    {18, 0, true, kDoubleClick, Send::Item, false, true, true, false, Send::Text, false},
    {19, 0, true, kDoubleClick, Send::Item, false, true, true, false, Send::Text, false},
    {20, kFullRow, false, 0, Send::None, false, false, true, false, Send::Text, false},
    {21, kFullRow, false, kDoubleClick, Send::ItemData, false, false, true, false, Send::ItemData, false},
    {22, kFullRow, false, 22, Send::ItemData, false, false, false, false, Send::None, false},
    {23, kHeaderDrag, false, 23, Send::Zero, false, false, true, false, Send::Text, false},
};

// Null for a type without a row. The callers take that as no notifications and the default images.
const TypeRow* RowOf(char type) {
  for (const TypeRow& r : kTypes)
    if (r.type == type) return &r;
  return nullptr;
}

bool ChecksByClick(char type) { return type == 18 || type == 19; }
// Types whose items are never dragged out.
bool NeverDrags(char type) { return type == 4 || type == 16 || type == 17 || type == 21; }

// A cursor loaded by id is stored as a cursor group, so the search for the module that holds it
// has to ask for RT_GROUP_CURSOR.
HCURSOR HostCursor(UINT id) {
  LPCSTR name = MAKEINTRESOURCE(id);
  return ::LoadCursorA(AfxFindResourceHandle(name, RT_GROUP_CURSOR), name);
}

}  // namespace

IMPLEMENT_DYNCREATE(CZetListCtrlBase, CWnd)

char CZetListCtrlBase::m_cUserCreate = 0;

BEGIN_MESSAGE_MAP(CZetListCtrlBase, CListCtrl)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_KEYDOWN()
  ON_WM_LBUTTONDOWN()
  ON_WM_RBUTTONDOWN()
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CZetListCtrlBase::OnCustomDraw)
  ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, &CZetListCtrlBase::OnItemChanged)
  ON_WM_MOUSEMOVE()
  ON_WM_CHAR()
END_MESSAGE_MAP()

CZetListCtrlBase::CZetListCtrlBase() = default;

// OnDestroy has usually emptied the array by now. A second RemoveAll finds nothing to delete, so
// both calls can stay.
CZetListCtrlBase::~CZetListCtrlBase() { RemoveAll(); }

BOOL CZetListCtrlBase::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                              CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
  // The flag is static, so it acts on whichever list is created next, and it is cleared before
  // that window exists. Set it immediately before the Create call it is meant for. With it set,
  // the caller's class, title, style and context are ignored.
  if (!m_cUserCreate) return CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
  m_cUserCreate = 0;
  // LVS_SHAREIMAGELISTS keeps the control from destroying the image list along with its window.
  // m_ImageList owns it.
  const DWORD style =
      WS_BORDER | WS_TABSTOP | LVS_NOSORTHEADER | LVS_SHAREIMAGELISTS | LVS_SHOWSELALWAYS | LVS_SINGLESEL | LVS_REPORT;
  return CWnd::Create("SysListView32", nullptr, style, rect, pParentWnd, nID);
}

int CZetListCtrlBase::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CListCtrl::OnCreate(lpCreateStruct) == -1) return -1;
  if (!m_ImageList.GetSafeHandle()) m_ImageList.Create(kCheckImages, 16, 1, kFirstImagesMask);
  SetBkColor(globalData.m_ctrlColors[6].clrBk);
  SetTextBkColor(globalData.m_ctrlColors[6].clrBk);
  SetExtendedStyle(LVS_EX_HEADERDRAGDROP);
  return 0;
}

void CZetListCtrlBase::OnDestroy() {
  RemoveAll();
  CListCtrl::OnDestroy();
}

// Without a window only the type is stored, so call this again once the window exists to get the
// images and styles.
void CZetListCtrlBase::SetType(char cType) {
  m_cType = cType;
  if (!m_hWnd) return;
  SetBkColor(globalData.m_ctrlColors[6].clrBk);
  SetTextBkColor(globalData.m_ctrlColors[6].clrBk);
  const TypeRow* row = RowOf(cType);
  const bool checks = row && row->checkImages;
  // The old list has to go first, because Create needs an object that holds no image list yet.
  m_ImageList.DeleteImageList();
  m_ImageList.Create(checks ? kCheckImages : kListImages, 16, 1, checks ? kCheckImagesMask : kListImagesMask);
  SetImageList(&m_ImageList, LVSIL_SMALL);
  // This replaces the whole extended style. Types 20 to 22 thus lose the header dragging set in
  // OnCreate, while types 18 and 19, whose entry is 0, keep it.
  if (row && row->exStyle) SetExtendedStyle(row->exStyle);
}

// ---- item data records ---------------------------------------------------------------------

BOOL CZetListCtrlBase::SetItemDataEx(int nItem, DWORD dwValue, void* pData) {
  // The item's data becomes the address of this record, not dwValue itself. The record lives until
  // RemoveAll, even if its item is deleted earlier.
  auto* record = new ItemData{dwValue, pData};
  AddItem(record);
  return SetItemData(nItem, (DWORD_PTR)record);
}

// Takes ownership: RemoveAll deletes each record, so it must come from new and be added only once.
// Null is ignored.
void CZetListCtrlBase::AddItem(ItemData* pData) {
  if (pData) m_ayItemData.Add(pData);
}

void CZetListCtrlBase::RemoveAll() {
  for (INT_PTR i = 0; i < m_ayItemData.GetSize(); ++i) delete m_ayItemData[i];
  m_ayItemData.RemoveAll();
}

// Collects the items whose image index is 1, the checked state. The areas are added to what ar
// already holds, and the result is the size of the whole array, so start with an empty one to get
// the number of checked items. The caller has to delete the areas.
int CZetListCtrlBase::GetCheckData(CArray<StockArea*, StockArea*>& ar) {
  const int n = GetItemCount();
  for (int i = 0; i < n; ++i) {
    char text[256] = {0};
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = i;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    if (!GetItem(&item) || item.iImage != 1) continue;
    auto* area = new StockArea;
    area->m_strText = text;
    area->m_lData = (long)item.lParam;
    ar.Add(area);
  }
  return (int)ar.GetSize();
}

// ---- telling the parent ----------------------------------------------------------------------

LRESULT CZetListCtrlBase::Notify(CWnd* pTo, WPARAM wParam, LPARAM lParam) {
  return pTo ? pTo->SendMessage(WM_ZETLIST_NOTIFY, wParam, lParam) : 0;
}

CWnd* CZetListCtrlBase::GrandParent() const {
  CWnd* parent = GetParent();
  return parent ? parent->GetParent() : nullptr;
}

// The item sits on the sender's stack. SendMessage returns only after the parent has handled it,
// so the pointer is good during the call and must not be kept.
void CZetListCtrlBase::NotifyImage(LVITEM& item) {
  if (CWnd* parent = GetParent()) parent->SendMessage(JW_USER_DRAGDATA, (WPARAM)parent, (LPARAM)&item);
}

void CZetListCtrlBase::ToggleImage(int nItem) {
  LVITEM item{};
  item.mask = LVIF_IMAGE | LVIF_STATE;
  item.iItem = nItem;
  // A full mask makes GetItem fill in all state bits, which the parent then receives with the
  // item. ToggleImage clears the mask again before SetItem, so that only the image changes and
  // selection and focus stay as they are.
  item.stateMask = (UINT)-1;
  if (!GetItem(&item)) return;
  item.iImage = item.iImage == 0 ? 1 : 0;
  item.stateMask = 0;
  SetItem(&item);
  NotifyImage(item);
}

void CZetListCtrlBase::SetAllImages(int nImage) {
  const int n = GetItemCount();
  for (int i = 0; i < n; ++i) {
    LVITEM item{};
    item.mask = LVIF_IMAGE | LVIF_STATE;
    item.iItem = i;
    item.stateMask = (UINT)-1;
    // Items that already show the image are skipped, so the parent hears only of real changes.
    if (!GetItem(&item) || item.iImage == nImage) continue;
    item.iImage = nImage;
    item.stateMask = 0;
    SetItem(&item);
    NotifyImage(item);
  }
}

// Works from the selection mark rather than the pointer position, which lets OnMouseMove call it
// too. Nothing is sent without a mark, a table row or a double click code. Text and item values
// point to locals here, so the receiver has to copy what it wants to keep.
void CZetListCtrlBase::SendDoubleClick() {
  CWnd* parent = GetParent();
  const int mark = GetSelectionMark();
  const TypeRow* row = RowOf(m_cType);
  if (!parent || mark < 0 || !row || !row->dblCode) return;
  CString text = GetItemText(mark, 0);
  LVITEM item{};
  LPARAM value = 0;
  switch (row->dblValue) {
    case Send::None:
    case Send::Zero: break;
    case Send::Code10: value = 10; break;
    case Send::Text: value = (LPARAM)&text; break;
    case Send::ItemData: value = (LPARAM)GetItemData(mark); break;
    case Send::Item:
      item.mask = LVIF_IMAGE | LVIF_STATE;
      item.iItem = mark;
      item.stateMask = (UINT)-1;
      GetItem(&item);
      value = (LPARAM)&item;
      break;
  }
  if (row->dblByDragData) {
    parent->SendMessage(JW_USER_DRAGDATA, row->dblCode, value);
    return;
  }
  Notify(row->dblToGrandParent ? GrandParent() : parent, row->dblCode, value);
  // Type 21 sends the mouse message to the parent as well, after the list notification, with the
  // parameters of the message being handled.
  if (m_cType == 21) {
    const MSG* msg = GetCurrentMessage();
    parent->SendMessage(WM_LBUTTONDBLCLK, msg ? msg->wParam : 0, msg ? msg->lParam : 0);
  }
}

// ---- messages ------------------------------------------------------------------------------

void CZetListCtrlBase::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CListCtrl::OnLButtonDblClk(nFlags, point);
  SendDoubleClick();
}

void CZetListCtrlBase::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* change = (NMLISTVIEW*)pNMHDR;
  *pResult = 0;
  CWnd* parent = GetParent();
  const TypeRow* row = RowOf(m_cType);
  // Only a change that leaves the item both selected and focused counts. The item losing the
  // selection, and changes of image or text, send nothing.
  if (change->uNewState != (LVIS_SELECTED | LVIS_FOCUSED) || change->iItem < 0 || !parent || !row || !row->selChange)
    return;
  CString text = GetItemText(change->iItem, 0);
  const DWORD_PTR data = GetItemData(change->iItem);
  // The type goes in the low word and the low 16 bits of the item data in the high word: type 4
  // with data 3 gives 0x00030004.
  const WPARAM code = row->selCodeWithData ? (WPARAM)MAKELONG(m_cType, data) : (WPARAM)m_cType;
  const LPARAM value = row->selValue == Send::ItemData ? (LPARAM)data : (LPARAM)&text;
  Notify(row->selToGrandParent ? GrandParent() : parent, code, value);
}

void CZetListCtrlBase::OnLButtonDown(UINT nFlags, CPoint point) {
  CWnd* parent = GetParent();
  if (!parent) return CListCtrl::OnLButtonDown(nFlags, point);
  // Sent before the list handles the click, so the parent hears of the press before any selection
  // change it causes.
  Notify(parent, kButtonDown, 0);
  if (ChecksByClick(m_cType)) {
    UINT flags = 0;
    const int hit = HitTest(point, &flags);
    // Type 18 toggles on a hit anywhere on the item, type 19 only on its icon.
    if (hit >= 0 && (m_cType == 18 || (flags & LVHT_ONITEMICON))) ToggleImage(hit);
  }
  CListCtrl::OnLButtonDown(nFlags, point);
}

void CZetListCtrlBase::OnRButtonDown(UINT nFlags, CPoint point) {
  // The list never sees the press, so a right click leaves the selection of a type 20 list alone.
  if (m_cType == 20) {
    if (CWnd* grand = GrandParent()) grand->SendMessage(WM_RBUTTONUP, 0, 0);
    return;
  }
  CListCtrl::OnRButtonDown(nFlags, point);
}

void CZetListCtrlBase::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CWnd* parent = GetParent();
  if (parent && ChecksByClick(m_cType)) {
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0, shift = ::GetKeyState(VK_SHIFT) < 0;
    if (nChar == VK_SPACE) {
      const int mark = GetSelectionMark();
      if (mark >= 0) ToggleImage(mark);
    } else if (nChar == 'A' && ctrl) {
      // Ctrl is tested before Shift, so Ctrl+Shift+A checks everything.
      SetAllImages(1);
    } else if (nChar == 'A' && shift) {
      SetAllImages(0);
    }
  } else if (parent && m_cType == 20) {
    // Type 20 gives up its keys entirely: the list does not move its selection, and lParam carries
    // the grandparent's pointer instead of the usual key flags.
    if (CWnd* grand = GrandParent()) grand->SendMessage(WM_KEYDOWN, nChar, (LPARAM)grand);
    return;
  } else if (parent && m_cType == 21 && (nChar < VK_SPACE || nChar > VK_DOWN) && parent->IsKindOf(RUNTIME_CLASS(CView))) {
    const MSG* msg = GetCurrentMessage();
    parent->SendMessage(WM_KEYDOWN, nChar, msg ? msg->lParam : MAKELONG(nRepCnt, nFlags));
  }
  CListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CZetListCtrlBase::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CWnd* main = AfxGetMainWnd();
  // Type 20 hands the character over and stops, with this list as lParam. Type 21 below only
  // passes on a copy and still lets the list handle it.
  if (m_cType == 20) {
    if (main) main->SendMessage(WM_CHAR, nChar, (LPARAM)this);
    return;
  }
  if (m_cType == 21 && main && main->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
    if (CFrameWnd* active = ((CFrameWnd*)main)->GetActiveFrame())
      active->SendMessage(WM_CHAR, nChar, MAKELONG(nRepCnt, nFlags));
  }
  CListCtrl::OnChar(nChar, nRepCnt, nFlags);
}

void CZetListCtrlBase::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bDragAndDrop && (nFlags & MK_LBUTTON) && !NeverDrags(m_cType)) {
    const int mark = GetSelectionMark();
    // The mark can stay on an item that is no longer selected, so its state is checked before a
    // drag starts.
    if (mark >= 0 && (GetItemState(mark, LVIS_SELECTED) & LVIS_SELECTED)) {
      if (MouseDown(nFlags, point)) {
        SendDoubleClick();
        return;
      }
    }
  }
  CListCtrl::OnMouseMove(nFlags, point);
}

// Runs its own message loop until a button event, Escape, a lost capture or WM_QUIT ends the drag.
// For type 8 the parent gets JW_USER_DRAGDATA with 0 while the pointer is outside the list and
// with 1 at the end, both with screen coordinates. The FALSE result sends OnMouseMove on to the
// default handling.
BOOL CZetListCtrlBase::MouseDown(UINT, CPoint) {
  CRect list;
  GetWindowRect(&list);
  SetCapture();
  const HCURSOR over = HostCursor(kCursorOverList), off = HostCursor(kCursorOffList);
  CWnd* parent = GetParent();
  CPoint at;
  ::GetCursorPos(&at);
  CSize moved(0, 0);
  MSG msg{};
  // The point of each message is where the pointer was when it came, so the loop follows
  // the pointer's path even when it falls behind.
  while (::GetCapture() == m_hWnd) {
    // GetMessage returns 0 for WM_QUIT. It is posted again so that the outer message loop sees it
    // and ends as well.
    if (!::GetMessageA(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage((int)msg.wParam);
      break;
    }
    if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) {
      at = msg.pt;
      break;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
    if (msg.message == WM_MOUSEMOVE) {
      at = msg.pt;
      moved = CSize(at.x - GET_X_LPARAM(msg.lParam), at.y - GET_Y_LPARAM(msg.lParam));
      if (list.PtInRect(at)) {
        ::SetCursor(over);
      } else {
        ::SetCursor(off);
        if (m_cType == 8 && parent) parent->SendMessage(JW_USER_DRAGDATA, 0, MAKELPARAM(at.x, at.y));
      }
      // Moves are not dispatched, which keeps OnMouseMove from starting a second drag loop inside
      // this one.
      continue;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  // moved stays zero until a mouse move arrives, so a press released without one drops nothing.
  if (!list.PtInRect(at) && moved.cx != 0 && moved.cy != 0) {
    if (m_cType == 8 && parent) parent->SendMessage(JW_USER_DRAGDATA, 1, MAKELPARAM(at.x, at.y));
  } else {
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
  }
  return FALSE;
}

void CZetListCtrlBase::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* draw = (NMLVCUSTOMDRAW*)pNMHDR;
  *pResult = CDRF_DODEFAULT;
  // The control asks about single rows only if this stage answers CDRF_NOTIFYITEMDRAW. Without it
  // the row colouring below would never run.
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
    *pResult = CDRF_NOTIFYITEMDRAW;
  } else if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
    if (m_cType == 21 && (draw->nmcd.dwItemSpec & 1)) draw->clrTextBk = kOddRowBk;
  }
}

void CZetListCtrlBase::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  const int nItem = (int)lpDIS->itemID;
  CRect row = lpDIS->rcItem;
  // Covers the colours and background mode changed below, FillSolidRect's background colour
  // included. RestoreDC puts them back for the next user of the DC.
  const int saved = pDC->SaveDC();
  CRect icon;
  GetItemRect(nItem, icon, LVIR_ICON);
  // The width taken by the icon, by which the first column's text is shifted.
  const int x0 = icon.right - row.left;
  pDC->FillSolidRect(row, GetBkColor());
  bool imageDrawn = false;
  if (CImageList* images = GetImageList(LVSIL_SMALL); images && images->GetSafeHandle()) {
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = nItem;
    if (GetItem(&item)) {
      images->Draw(pDC, item.iImage, row.TopLeft(), ILD_TRANSPARENT);
      imageDrawn = true;
    }
  }
  const int width0 = GetColumnWidth(0);
  if (lpDIS->itemState & ODS_SELECTED) {
    const int textWidth = pDC->GetTextExtent(GetItemText(nItem, 0)).cx;
    // The frame starts right of the 16 pixel image and never passes the first column. With a text
    // of 60, x0 of 20 and a column of 200 it ends at 60 + 20 + 10 = 90 pixels from the row's left
    // edge.
    CRect frame(row.left + (imageDrawn ? 16 : 0), row.top, row.left + std::min(textWidth + x0 + x0 / 2, width0),
                row.bottom);
    CBrush brush(kSelectedFrame);
    pDC->FrameRect(frame, &brush);
  }
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(GetTextColor());
  int left = row.left;
  for (int col = 0;; ++col) {
    char text[261] = {0};
    LVITEM item{};
    item.mask = LVIF_TEXT;
    item.iItem = nItem;
    item.iSubItem = col;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    // There is no column count: the first empty cell ends the row.
    if (!GetItem(&item) || !text[0]) break;
    const int width = col == 0 ? width0 : GetColumnWidth(col);
    const int inset = col == 0 ? 4 : 6;
    const int start = col == 0 ? left + x0 : left;
    CRect cell(start, row.top, left + width, row.bottom);
    // With a first column of 120 pixels and x0 of 18, the text gets 120 - 4 - 18 = 98 pixels and
    // starts 22 from the left. A second column of 80 gets 74 and starts at 126.
    CString shown = kr::widgetry::listctrl::FitText(pDC, text, width - inset - (col == 0 ? x0 : 0));
    pDC->ExtTextOut(start + inset, row.top + 2, ETO_CLIPPED, cell, shown, nullptr);
    left += width;
  }
  if (lpDIS->itemState & ODS_FOCUS) pDC->DrawFocusRect(row);
  pDC->RestoreDC(saved);
}
