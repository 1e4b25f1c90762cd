// The information tree control: search by label, the records its items own, the colours,
// the mouse and keys, the remembered selection.
#include "info/tree/NewsTreeCtrl.h"

#include "InfoRequests.h"
#include "KqFilePath.h"
#include "PublicData.h"
#include "bars/favorites/DlgFavorite.h"
#include "frame/KqChildFrame.h"
#include "infoservice/protocol/InfoServicePacket.h"

// The platform tree control keeps no run-time class of its own.
IMPLEMENT_DYNAMIC(CNewsTreeCtrl, CWnd)

BEGIN_MESSAGE_MAP(CNewsTreeCtrl, CTreeCtrl)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_KEYDOWN()
  ON_WM_MOUSEMOVE()
  ON_COMMAND(CNewsTreeCtrl::kExpandCommand, &CNewsTreeCtrl::OnExpandCommand)
  ON_COMMAND(CNewsTreeCtrl::kCollapseCommand, &CNewsTreeCtrl::OnCollapseCommand)
END_MESSAGE_MAP()

namespace {
constexpr short kInfoBack = 83;    // "资讯背景颜色"
constexpr short kInfoText = 84;    // "资讯前景颜色"
constexpr short kInfoFont = 2009;  // "资讯浏览"
constexpr char kProfileSection[] = "UserData";

// Falls back when either the settings object or the colour entry is absent.
COLORREF InfoColor(short entry, COLORREF fallback) {
  CPublicData* s = GetZetPublicData();
  ColorProperty* c = s ? s->GetColorEntry(entry) : nullptr;
  return c ? (COLORREF)c->m_lColor : fallback;
}
}  // namespace

// The kind decides how the memory is freed, so m_cKind must not change while m_pGroups is set. The
// pointer is cleared afterwards, which lets the destructor call this again without harm.
void InfoTreeItem::ReleaseGroups() {
  if (!m_pGroups) return;
  if (m_cKind == kBlock)
    delete[] static_cast<char*>(m_pGroups);
  else
    delete static_cast<InfoDataRet*>(m_pGroups);
  m_pGroups = nullptr;
}

CNewsTreeCtrl::CNewsTreeCtrl() : m_key(std::make_unique<InfoWindowKey>(this)) {}

CNewsTreeCtrl::~CNewsTreeCtrl() {
  // Once the window is destroyed there are no items left to walk, and OnDestroy has freed their
  // records. A virtual call from a destructor runs this class's version, not an override.
  if (m_hWnd && ::IsWindow(m_hWnd)) DeleteItemData(nullptr);
}

uint32_t CNewsTreeCtrl::GetRequestKey() const { return m_key ? m_key->Get() : 0; }

int CNewsTreeCtrl::OnCreate(LPCREATESTRUCT lpcs) {
  if (CTreeCtrl::OnCreate(lpcs) == -1) return -1;
  ApplyInfoColors();
  return 0;
}

// The label and the records have to be taken care of while the items still exist, so the base
// class comes last. With nothing selected, the label remembered earlier stays in the profile.
void CNewsTreeCtrl::OnDestroy() {
  if (CWinApp* app = AfxGetApp())
    if (HTREEITEM selected = GetSelectedItem())
      app->WriteProfileString(kProfileSection, m_strTreeFileName, GetItemText(selected));
  DeleteItemData(nullptr);
  CTreeCtrl::OnDestroy();
}

BOOL CNewsTreeCtrl::OnEraseBkgnd(CDC* pDC) {
  CRect rc;
  GetClientRect(&rc);
  if (pDC) pDC->FillSolidRect(&rc, InfoColor(kInfoBack, RGB(0, 0, 0)));
  return TRUE;
}

// Works through window messages because the tree may be any CWnd. WM_SETFONT does not hand the
// font over: it stays with the settings and must outlive its use by the tree.
void ApplyInfoTreeLook(CWnd* tree) {
  if (!tree || !::IsWindow(tree->GetSafeHwnd())) return;
  tree->SendMessage(TVM_SETBKCOLOR, 0, (LPARAM)InfoColor(kInfoBack, RGB(0, 0, 0)));
  tree->SendMessage(TVM_SETTEXTCOLOR, 0, (LPARAM)InfoColor(kInfoText, RGB(255, 255, 0)));
  CPublicData* s = GetZetPublicData();
  if (FontProperty* font = s ? s->GetFontEntry(kInfoFont) : nullptr)
    if (CFont* f = font->GetFont()) tree->SendMessage(WM_SETFONT, (WPARAM)f->GetSafeHandle(), TRUE);
}

int CNewsTreeCtrl::ApplyInfoColors() {
  if (!m_hWnd) return 1;
  ApplyInfoTreeLook(this);
  SendMessage(TVM_SETITEMHEIGHT, 20, 0);
  return 1;
}

namespace {
// Recursion goes down the levels and the loop along the siblings. For A with children A1 and A2,
// followed by B, the order is A, A1, A2, B, and the first match wins.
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
  // The search starts at the parent itself and runs on through its later siblings, so an equal
  // label in a following branch also blocks the insertion. Without a parent there is no such check
  // and the item goes to the root level.
  if (under && FindItemByText(label, under)) return nullptr;
  HTREEITEM item = InsertItem(label, kItemImage, kItemSelectedImage, under ? under : TVI_ROOT, TVI_LAST);
  if (!item) return nullptr;
  // From here the item owns the record, and DeleteItemData frees it.
  SetItemData(item, (DWORD_PTR) new InfoTreeItem(kind, label, location));
  if (bExpand) {
    ExpandBranch(item, TVE_EXPAND);
    // Selecting also opens collapsed parents, so the new item comes into view.
    SelectItem(item);
  }
  return item;
}

HTREEITEM CNewsTreeCtrl::AddToRecentFavorites(const FavoritesSearchIndex* entry, BOOL bExpand) {
  if (!entry) return nullptr;
  CString keyFormat, provider, key, infoFile;
  AnalyzeUnionString(CString(entry->m_szUnion, (int)strnlen(entry->m_szUnion, sizeof entry->m_szUnion)), keyFormat,
                     provider, key, infoFile);
  const CString path = ZetFavoritesPath("") + "最近收藏.fav";
  // Runs on each call with an entry, so a null result does not mean that the entry was not passed
  // on for storing.
  AddDataToFavorites(&entry->m_index, &entry->m_code, keyFormat, provider, key, infoFile, path);
  return AddInfoItem("我的收藏", "最近收藏", InfoTreeItem::kFile, path, bExpand);
}

InfoTreeItem* CNewsTreeCtrl::GetRecord(HTREEITEM hItem) const {
  // In mode 1 the item data is a command id, which must not be used as a pointer.
  if (!hItem || m_cMode == kModeFavorites) return nullptr;
  return reinterpret_cast<InfoTreeItem*>(GetItemData(hItem));
}

void CNewsTreeCtrl::DeleteItemData(HTREEITEM hFirst) {
  if (m_cMode == kModeFavorites || !m_hWnd) return;
  for (HTREEITEM item = hFirst ? hFirst : GetRootItem(); item; item = GetNextSiblingItem(item)) {
    delete reinterpret_cast<InfoTreeItem*>(GetItemData(item));
    // The items stay in the tree, so the data is cleared to keep a later pass or GetRecord from
    // meeting a freed record.
    SetItemData(item, 0);
    // A null child must not be passed on: null means the root, and the walk would start over
    // without end.
    if (HTREEITEM child = GetChildItem(item)) DeleteItemData(child);
  }
}

void CNewsTreeCtrl::ExpandBranch(HTREEITEM hItem, UINT nCode) {
  if (!m_hWnd) return;
  // The lambda gets itself as a parameter because it cannot name itself inside its own body.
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

int CNewsTreeCtrl::CopyBranchTo(CTreeCtrl* target, HTREEITEM hFirst, HTREEITEM hParent) {
  if (!target || !m_hWnd) return 1;
  for (HTREEITEM item = hFirst ? hFirst : GetRootItem(); item; item = GetNextSiblingItem(item)) {
    int image = 0, selected = 0;
    GetItemImage(item, image, selected);
    const CString text = GetItemText(item).Left(128);
    HTREEITEM copy = target->InsertItem(text, image, selected, hParent ? hParent : TVI_ROOT, TVI_LAST);
    if (!copy) continue;
    // Both trees now point to the same record, so only one of them may free it, and the other must
    // not use its data after that.
    target->SetItemData(copy, GetItemData(item));
    const UINT state = GetItemState(item, 0xFFFF);
    target->SetItemState(copy, state, 0xFFFF);
    if (HTREEITEM child = GetChildItem(item)) CopyBranchTo(target, child, copy);
  }
  return 1;
}

HTREEITEM CNewsTreeCtrl::SelectSavedItem() {
  CWinApp* app = AfxGetApp();
  if (!app || !m_hWnd) return nullptr;
  // An empty or unknown label finds nothing and leaves the selection alone. Where labels repeat,
  // the first in tree order is selected, which need not be the one that was remembered.
  HTREEITEM item = FindItemByText(app->GetProfileString(kProfileSection, m_strTreeFileName, ""), nullptr);
  if (item) {
    SelectItem(item);
    EnsureVisible(item);
  }
  return item;
}

// ---- mouse and keys -------------------------------------------------------------------------

void CNewsTreeCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  CTreeCtrl::OnLButtonDown(nFlags, point);
  UINT flags = 0;
  HTREEITEM item = HitTest(point, &flags);
  // Only the label opens an item; a click on the expand button or the image is left to the base
  // class.
  if (item && (flags & TVHT_ONITEMLABEL)) OpenItem(item);
}

// Mode-1 leaves send their command to the active page frame on a double click; tree 32801
// keeps data 1 (its folders) to itself.
void CNewsTreeCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CTreeCtrl::OnLButtonDblClk(nFlags, point);
  // In these modes the data is a record pointer and must not be sent as a command id.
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

void CNewsTreeCtrl::OnRButtonDown(UINT nFlags, CPoint point) {
  CTreeCtrl::OnRButtonDown(nFlags, point);
  UINT flags = 0;
  HTREEITEM item = HitTest(point, &flags);
  if (!item) return;
  // The menu commands act on the selected item, so the clicked one has to be selected first.
  SelectItem(item);
  if (!ItemHasChildren(item)) return;
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  const bool expanded = (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
  menu.AppendMenu(MF_STRING, expanded ? kCollapseCommand : kExpandCommand, expanded ? "折叠" : "展开");
  CPoint screen = point;
  ClientToScreen(&screen);
  // This window is the menu's owner, so the chosen command arrives at its own message map.
  menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

// With nothing selected a null item is passed, and ExpandBranch then covers the whole tree.
void CNewsTreeCtrl::OnExpandCommand() { ExpandBranch(GetSelectedItem(), TVE_EXPAND); }
void CNewsTreeCtrl::OnCollapseCommand() { ExpandBranch(GetSelectedItem(), TVE_COLLAPSE); }

void CNewsTreeCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  HTREEITEM item = GetSelectedItem();
  if (nChar == VK_RETURN && item) {
    if (ItemHasChildren(item)) {
      // Enter toggles this one level, unlike the menu commands, which reach the whole branch.
      Expand(item, (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) ? TVE_COLLAPSE : TVE_EXPAND);
      EnsureVisible(item);
    } else {
      OpenItem(item);
    }
    // Enter on a selected item ends here and does not reach the base class; without a selection it
    // does.
    return;
  }
  CTreeCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CNewsTreeCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  CTreeCtrl::OnMouseMove(nFlags, point);
  if (IsWindowVisible()) ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}
