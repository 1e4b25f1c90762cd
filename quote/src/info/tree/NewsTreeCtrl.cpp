// The information tree control: search by label, the records its items own, the colours.
#include "info/tree/NewsTreeCtrl.h"

#include "PublicData.h"
#include "bars/favorites/DlgFavorite.h"
#include "frame/KqChildFrame.h"

// The platform tree control keeps no run-time class of its own.
IMPLEMENT_DYNAMIC(CNewsTreeCtrl, CWnd)

BEGIN_MESSAGE_MAP(CNewsTreeCtrl, CTreeCtrl)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

namespace {
constexpr short kInfoBack = 83;    // "资讯背景颜色"
constexpr short kInfoText = 84;    // "资讯前景颜色"
constexpr short kInfoFont = 2009;  // "资讯浏览"
}  // namespace

CNewsTreeCtrl::CNewsTreeCtrl() = default;

CNewsTreeCtrl::~CNewsTreeCtrl() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DeleteItemData(nullptr);
}

int CNewsTreeCtrl::OnCreate(LPCREATESTRUCT lpcs) {
  if (CTreeCtrl::OnCreate(lpcs) == -1) return -1;
  ApplyInfoColors();
  return 0;
}

void CNewsTreeCtrl::OnDestroy() {
  DeleteItemData(nullptr);
  CTreeCtrl::OnDestroy();
}

int CNewsTreeCtrl::ApplyInfoColors() {
  if (!m_hWnd) return 1;
  CPublicData* s = GetZetPublicData();
  ColorProperty* back = s ? s->GetColorEntry(kInfoBack) : nullptr;
  ColorProperty* text = s ? s->GetColorEntry(kInfoText) : nullptr;
  SendMessage(TVM_SETBKCOLOR, 0, (LPARAM)(back ? (COLORREF)back->m_lColor : RGB(0, 0, 0)));
  SendMessage(TVM_SETTEXTCOLOR, 0, (LPARAM)(text ? (COLORREF)text->m_lColor : RGB(255, 255, 0)));
  if (FontProperty* font = s ? s->GetFontEntry(kInfoFont) : nullptr)
    if (CFont* f = font->GetFont()) SendMessage(WM_SETFONT, (WPARAM)f->GetSafeHandle(), TRUE);
  SendMessage(TVM_SETITEMHEIGHT, 20, 0);
  return 1;
}

namespace {
HTREEITEM FindFrom(CTreeCtrl& tree, const CString& text, HTREEITEM item) {
  for (; item; item = tree.GetNextSiblingItem(item)) {
    if (tree.GetItemText(item).CompareNoCase(text) == 0) return item;
    if (HTREEITEM child = tree.GetChildItem(item))
      if (HTREEITEM found = FindFrom(tree, text, child)) return found;
  }
  return nullptr;
}
}  // namespace

HTREEITEM CNewsTreeCtrl::FindItemByText(const CString& text, HTREEITEM hStart) {
  if (text.IsEmpty() || !m_hWnd) return nullptr;
  return FindFrom(*this, text, hStart ? hStart : GetRootItem());
}

HTREEITEM CNewsTreeCtrl::AddInfoItem(const CString& parent, const CString& label, uint8_t kind,
                                     const CString& location, BOOL bExpand) {
  if (!m_hWnd) return nullptr;
  HTREEITEM under = FindItemByText(parent, nullptr);
  if (under && FindItemByText(label, under)) return nullptr;
  HTREEITEM item = InsertItem(label, 42, 65, under ? under : TVI_ROOT, TVI_LAST);
  if (!item) return nullptr;
  SetItemData(item, (DWORD_PTR) new InfoTreeItem(kind, label, location));
  if (bExpand) {
    ExpandBranch(item, TVE_EXPAND);
    SelectItem(item);
  }
  return item;
}

InfoTreeItem* CNewsTreeCtrl::GetRecord(HTREEITEM hItem) const {
  if (!hItem || m_cMode == kModeFavorites) return nullptr;
  return reinterpret_cast<InfoTreeItem*>(GetItemData(hItem));
}

void CNewsTreeCtrl::DeleteItemData(HTREEITEM hFirst) {
  if (m_cMode == kModeFavorites || !m_hWnd) return;
  for (HTREEITEM item = hFirst ? hFirst : GetRootItem(); item; item = GetNextSiblingItem(item)) {
    delete reinterpret_cast<InfoTreeItem*>(GetItemData(item));
    SetItemData(item, 0);
    if (HTREEITEM child = GetChildItem(item)) DeleteItemData(child);
  }
}

void CNewsTreeCtrl::ExpandBranch(HTREEITEM hItem, UINT nCode) {
  if (!m_hWnd) return;
  auto one = [&](HTREEITEM item, auto& self) -> void {
    Expand(item, nCode);
    for (HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c)) self(c, self);
  };
  if (hItem) {
    one(hItem, one);
    return;
  }
  for (HTREEITEM r = GetRootItem(); r; r = GetNextSiblingItem(r)) one(r, one);
}

// Mode-1 leaves send their command to the active page frame on a double click; tree 32801
// keeps data 1 (its folders) to itself.
void CNewsTreeCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CTreeCtrl::OnLButtonDblClk(nFlags, point);
  if (m_cMode == kModeViews || m_cMode == kModeLeftBar) return;
  UINT flags = 0;
  HTREEITEM item = HitTest(point, &flags);
  if (!item || !(flags & TVHT_ONITEMLABEL)) return;
  const DWORD_PTR data = GetItemData(item);
  CKqChildFrame* frame = GetActiveChildFrame(nullptr);
  if (!frame || data == 0) return;
  const int id = GetDlgCtrlID();
  if (id == 32801 && data == 1) return;
  if (id == 32801 || id == 32802) frame->SendMessage(WM_COMMAND, (WPARAM)data, 0);
  // The user's blocks are read again at each opening, so new and renamed blocks show.
  if (id == 32802 && (data == 241 || data == 242)) CDlgFavorite::LoadBlockChildren(this, (WORD)data, item);
}

void CNewsTreeCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  HTREEITEM item = GetSelectedItem();
  if (nChar == VK_RETURN && item && ItemHasChildren(item)) {
    Expand(item, (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) ? TVE_COLLAPSE : TVE_EXPAND);
    EnsureVisible(item);
    return;
  }
  CTreeCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}
