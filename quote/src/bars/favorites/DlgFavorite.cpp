// The favourites bar: its caption strip, its three folders and the trees it fills.
#include "bars/favorites/DlgFavorite.h"

#include <DrawTransparent.h>
#include <TykCoolOutBarCtrl.h>

#include "KqFilePath.h"
#include "PublicData.h"
#include "WriteReadStandardConfig.h"
#include "frame/services/ShellObjects.h"
#include "frame/services/ShellServices.h"
#include "info/tree/NewsTreeCtrl.h"
#include "pages/cutpage/ViewCutPage.h"

IMPLEMENT_DYNAMIC(CDlgFavorite, CDlgToolBarBase)

BEGIN_MESSAGE_MAP(CDlgFavorite, CDlgToolBarBase)
  ON_WM_CTLCOLOR()
  ON_WM_GETMINMAXINFO()
  ON_MESSAGE(CTykCoolOutBarCtrl::WM_OUTBAR_NOTIFY, &CDlgFavorite::OnOutBarNotify)
END_MESSAGE_MAP()

namespace {
constexpr short kInfoBack = 83;    // "资讯背景颜色"
constexpr short kInfoText = 84;    // "资讯前景颜色"
constexpr short kInfoFont = 2009;  // "资讯浏览"
constexpr int kTopNode = 29, kInnerNode = 30, kLeaf = 42, kSelectedLeaf = 65;
// A COLORREF is laid out as 0x00BBGGRR, so this is red 0xD6, green 0xD3, blue 0xCE.
constexpr COLORREF kBitmapBack = 0xCED3D6;
constexpr DWORD kOutBarFlags = 0x1FC;
// Buttons at the root too: the nine menu nodes and the three stock nodes are all the trader
// sees at first, and each must show it opens.
constexpr DWORD kTreeStyle =
    WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;

// The list is borrowed from the public data: the bar never deletes it, and it is null while there
// is no public data.
CImageList* SharedImages() {
  CPublicData* s = GetZetPublicData();
  return s ? reinterpret_cast<CImageList*>(s->GetExpressImages(0)) : nullptr;
}

// A null parent means the root, so a caller whose parent node failed to insert must stop, or the
// children would land at the top level.
HTREEITEM Insert(CTreeCtrl* tree, const CString& text, int image, int selected, HTREEITEM parent, DWORD_PTR data) {
  HTREEITEM item = tree->InsertItem(text, image, selected, parent ? parent : TVI_ROOT, TVI_LAST);
  if (item) tree->SetItemData(item, data);
  return item;
}
}  // namespace

CDlgFavorite::CDlgFavorite(CWnd* pFrame) {
  (void)pFrame;
  m_sizeDefault = CSize(180, 200);
  m_sizeRestore = CSize(180, 200);
}

// The trees are child windows of the outlook bar and are deleted before it. Deleting a null member
// does nothing, so a bar whose OnCreate stopped early needs no special case.
CDlgFavorite::~CDlgFavorite() {
  delete m_pFunctionTree;
  delete m_pStockTree;
  delete m_pOutBar;
  delete m_pToolTip;
}

// ---- creation and layout --------------------------------------------------------------------

int CDlgFavorite::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CDlgToolBarBase::OnCreate(lpCreateStruct) == -1) return -1;
  m_pToolTip = new CToolTipCtrl;
  // A failed tip is not fatal, but it leaves an object without a window; hence the later tests of
  // GetSafeHwnd as well as of the pointer.
  if (m_pToolTip->Create(this)) {
    m_pToolTip->AddTool(this, kDisplayName);
    m_pToolTip->Activate(TRUE);
  }
  m_pOutBar = new CTykCoolOutBarCtrl;
  // Created empty and hidden; RepositionContents gives it its size and shows it. If this fails,
  // the bar still comes up, without folders.
  if (m_pOutBar->Create(WS_CHILD, CRect(0, 0, 0, 0), this, kOutBarId, kOutBarFlags)) {
    m_pOutBar->SetOwner(AfxGetMainWnd());
    CImageList* images = SharedImages();
    m_pOutBar->SetImageList(images, 2);
    m_pOutBar->SetImageList(images, 1);
    m_pOutBar->SetSmallIconView(true);
    // A member is set only after its tree's Create succeeded, so a non-null member had a window,
    // and one tree's failure does not stop the other. The trees stay empty here; AddFunctionTree
    // and LoadStockTree fill them.
    for (auto [tree, id] : {std::pair{&m_pFunctionTree, kFunctionTreeId}, std::pair{&m_pStockTree, kStockTreeId}}) {
      auto* t = new CNewsTreeCtrl;
      t->m_cMode = CNewsTreeCtrl::kModeFavorites;
      if (!t->Create(kTreeStyle, CRect(0, 0, 0, 0), m_pOutBar, id)) {
        delete t;
        continue;
      }
      if (images) t->SetImageList(images, TVSIL_NORMAL);
      *tree = t;
    }
  }
  SetBorders(0, 0, 0, 0);
  // The strip's fill reaches below the caption: the outlook bar keeps its own pixels.
  ModifyStyle(0, WS_CLIPCHILDREN);
  return 0;
}

void CDlgFavorite::OnDestroy() {
  CDlgToolBarBase::OnDestroy();
  // The window's end deletes the bar: the shell must not keep it.
  CWnd*& held = kr::quote::GetShellObjects().pFavoriteBar;
  // The test keeps the entry when the shell already holds another bar.
  if (held == this) held = nullptr;
}

void CDlgFavorite::OnSize(UINT nType, int cx, int cy) {
  CDlgToolBarBase::OnSize(nType, cx, cy);
  RepositionContents();
}

void CDlgFavorite::RepositionContents() {
  // A size message can come before OnCreate has made the outlook bar, or after making it failed.
  if (!m_pOutBar || !m_pOutBar->GetSafeHwnd()) return;
  CRect rc;
  GetClientRect(&rc);
  // A client area of 180 x 200 puts the outlook bar at y = 19 with a size of 180 x 181; the rows
  // above it are the caption strip that OnPaint draws.
  m_pOutBar->SetWindowPos(nullptr, rc.left, kCaptionHeight, rc.Width(), rc.Height() - kCaptionHeight,
                          SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(CRect(rc.left, 0, rc.right, kCaptionHeight), FALSE);
  if (!m_pOutBar->IsWindowVisible()) m_pOutBar->ShowWindow(SW_SHOW);
}

void CDlgFavorite::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  lpMMI->ptMinTrackSize = CPoint(120, 120);
  Default();
}

// A system colour brush belongs to the system, so nothing here may delete it, and handing it out
// on each call leaks nothing.
HBRUSH CDlgFavorite::OnCtlColor(CDC*, CWnd*, UINT) { return ::GetSysColorBrush(COLOR_BTNFACE); }

// The outlook bar's label edits are taken as they are.
LRESULT CDlgFavorite::OnOutBarNotify(WPARAM wParam, LPARAM) { return wParam == 2 || wParam == 3 ? 1 : 0; }

BOOL CDlgFavorite::PreTranslateMessage(MSG* pMsg) {
  // The tip control sees mouse movement only through this relay, so it must come before the
  // message is handled.
  if (m_pToolTip && m_pToolTip->GetSafeHwnd()) m_pToolTip->RelayEvent(pMsg);
  // Typed keys stay in the trees: the bars' hand-over to the page view is not wanted here.
  return CDialogBarBase::PreTranslateMessage(pMsg);
}

// ---- the caption strip ---------------------------------------------------------------------------

BOOL CDlgFavorite::OnEraseBkgnd(CDC*) { return TRUE; }

// OnEraseBkgnd claims the background is done, so the caption shows only what is filled here.
void CDlgFavorite::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  const int w = rc.Width();
  const CRect strip(0, 0, w, 128);
  dc.FillSolidRect(strip, ::GetSysColor(COLOR_SCROLLBAR));
  CBitmap close;
  // Attach fails on a null handle, which leads to the drawn X instead. On success the CBitmap owns
  // the handle and frees it when the function ends, so the bitmap is loaded afresh for each paint.
  if (close.Attach(::LoadBitmapA(AfxGetInstanceHandle(), MAKEINTRESOURCE(kCloseBitmap)))) {
    DrawTransparent(&dc, &close, w - 23, 1, kBitmapBack);
  } else {
    dc.FillSolidRect(strip, ::GetSysColor(COLOR_SCROLLBAR));
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    CRect box(w - 15, 2, w, 128);
    dc.DrawText("X", box, DT_SINGLELINE);
  }
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  HGDIOBJ oldFont = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
  const COLORREF grip = ::GetSysColor(COLOR_BTNSHADOW);
  // Dots on every second pixel, four rows deep. At w = 180, k runs from 0 to 85 and x from 4 to
  // 174.
  for (int k = 0; 2 * k < w - 8; ++k)
    for (int y = 4; y <= 7; ++y) dc.SetPixel(4 + 2 * k, y, grip);
  dc.SetBkMode(oldMode);
  // The old font goes back before the paint DC ends; the stock font itself is never deleted.
  dc.SelectObject(oldFont);
}

void CDlgFavorite::OnMouseMove(UINT nFlags, CPoint point) {
  CRect rc;
  GetClientRect(&rc);
  // For a width of 180 the box covers x 159 to 172, since PtInRect leaves out the right and bottom
  // edges.
  const bool inside = CloseBox(rc.Width()).PtInRect(point) != FALSE;
  // The text changes only when the pointer crosses the box's edge, not on each move.
  if (m_pToolTip && m_pToolTip->GetSafeHwnd() && inside != m_bInCloseBox)
    m_pToolTip->UpdateTipText(inside ? "关闭" : kDisplayName, this);
  m_bInCloseBox = inside;
  CDlgToolBarBase::OnMouseMove(nFlags, point);
}

void CDlgFavorite::OnLButtonDown(UINT nFlags, CPoint point) {
  CRect rc;
  GetClientRect(&rc);
  if (CloseBox(rc.Width()).PtInRect(point)) {
    // Goes through the shell's function rather than ShowWindow, because the main window must be
    // laid out again once the bar is gone. The return keeps the click from the base class.
    ShowFavoritesBar(nullptr, IsWindowVisible() ? SW_HIDE : SW_SHOW);
    return;
  }
  CDlgToolBarBase::OnLButtonDown(nFlags, point);
}

// ---- the scheme ------------------------------------------------------------------------------------

void CDlgFavorite::ApplyScheme(CWnd* pWnd) {
  // Callers pass trees and folder windows that may not exist, so null and dead windows are simply
  // skipped.
  if (!pWnd || !::IsWindow(pWnd->GetSafeHwnd())) return;
  CPublicData* s = GetZetPublicData();
  ColorProperty* back = s ? s->GetColorEntry(kInfoBack) : nullptr;
  ColorProperty* text = s ? s->GetColorEntry(kInfoText) : nullptr;
  // Raw messages work on a plain CWnd, so the formula folder's window needs no tree class here.
  // Without a colour entry the fallback is yellow text on black.
  pWnd->SendMessage(TVM_SETBKCOLOR, 0, (LPARAM)(back ? (COLORREF)back->m_lColor : RGB(0, 0, 0)));
  pWnd->SendMessage(TVM_SETTEXTCOLOR, 0, (LPARAM)(text ? (COLORREF)text->m_lColor : RGB(255, 255, 0)));
  FontProperty* font = s ? s->GetFontEntry(kInfoFont) : nullptr;
  CFont* f = font ? font->GetFont() : nullptr;
  // A null font makes the control use the system font. The control does not take the font over, so
  // the font entry must outlive its use there.
  pWnd->SendMessage(WM_SETFONT, (WPARAM)(f ? f->GetSafeHandle() : nullptr), TRUE);
}

LRESULT CDlgFavorite::ApplyDisplaySettings(WPARAM, LPARAM) {
  ApplyScheme(m_pFunctionTree);
  ApplyScheme(m_pStockTree);
  ApplyScheme(GetFavoriteFolderWnd(kFolderFormulas));
  return 0;
}

BOOL CDlgFavorite::RefreshDisplay() {
  ApplyDisplaySettings(0, 0);
  return TRUE;
}

// ---- folders ------------------------------------------------------------------------------------------

int CDlgFavorite::AddFolder(CWnd* pChild, int nKind) {
  // Colours the child before adding it and stores the kind as the folder's data, which is the key
  // FindFolderChild searches by. An unknown kind still gets a folder, with an empty name.
  if (!m_pOutBar || !m_pOutBar->GetSafeHwnd()) return -1;
  ApplyScheme(pChild);
  const char* name = nKind == kFolderFunctions ? "功能" : nKind == kFolderFormulas ? "公式" : nKind == kFolderStocks ? "股票" : "";
  if (!pChild) return m_pOutBar->AddFolder(name, (DWORD)nKind);
  return m_pOutBar->AddFolder(name, pChild, (DWORD)nKind, m_pOutBar);
}

CWnd* CDlgFavorite::FindFolderChild(DWORD dwKind) {
  if (!m_pOutBar || !m_pOutBar->GetSafeHwnd()) return nullptr;
  for (int i = 0; i < m_pOutBar->GetFolderCount(); ++i) {
    if (m_pOutBar->GetFolderData(i) != dwKind) continue;
    CWnd* child = m_pOutBar->GetFolderChild(i);
    // The outlook bar stands in for a missing child, so null can only mean that there is no such
    // folder or no outlook bar.
    return child ? child : m_pOutBar;
  }
  return nullptr;
}

// ---- the trees -------------------------------------------------------------------------------------------

void CDlgFavorite::AddMenuToTree(CMenu* pMenu, CTreeCtrl* pTree, HTREEITEM hParent) {
  // Copies the menu depth first, so tree order is menu order. The tree keeps its own copy of the
  // texts, and the menu can be destroyed afterwards.
  if (!pMenu || !pTree) return;
  const int count = pMenu->GetMenuItemCount();
  for (int i = 0; i < count; ++i) {
    CString text;
    pMenu->GetMenuString(i, text, MF_BYPOSITION);
    // Submenus are dealt with before the id is read, because GetMenuItemID gives -1 for them and 0
    // for a separator.
    if (CMenu* sub = pMenu->GetSubMenu(i)) {
      HTREEITEM node = Insert(pTree, text, hParent ? kInnerNode : kTopNode, hParent ? kInnerNode : kTopNode, hParent,
                              (DWORD_PTR)-1);
      // If the node failed, its whole submenu is dropped; going on with a null parent would put
      // the items at the root.
      if (node) AddMenuToTree(sub, pTree, node);
      continue;
    }
    const UINT id = pMenu->GetMenuItemID(i);
    if (id == 0) continue;
    Insert(pTree, text, kLeaf, kSelectedLeaf, hParent, id);
  }
}

// Nothing is cleared first, so a second call on the same tree would double its items. The trade
// entry is added even when the menu resource cannot be loaded.
void CDlgFavorite::AddFunctionTree(CTreeCtrl* pTree) {
  if (!pTree || !pTree->GetSafeHwnd()) return;
  CMenu menu;
  if (menu.LoadMenu(kFunctionMenu)) AddMenuToTree(&menu, pTree, nullptr);
  Insert(pTree, "交易委托", kLeaf, kSelectedLeaf, nullptr, kTradeCommand);
}

void CDlgFavorite::LoadStockTree() {
  CTreeCtrl* tree = m_pStockTree;
  if (!tree || !tree->GetSafeHwnd()) return;
  // Emptying the tree first makes the call repeatable; if that fails, nothing is added to the old
  // content.
  if (!tree->DeleteAllItems()) return;
  HTREEITEM classes = Insert(tree, "系统分类", kTopNode, kTopNode, nullptr, 0);
  CMenu menu;
  // The popup is never shown: it only collects items for AddMenuToTree, and its destructor
  // destroys it at the end of the block.
  if (classes && menu.CreatePopupMenu()) {
    for (short market : {(short)0x1100, (short)0x1200, (short)0x4000, (short)0x1140})
      AppendMarketClassItems(&menu, market);
    AddMenuToTree(&menu, tree, classes);
  }
  HTREEITEM blocks = Insert(tree, "系统板块", kTopNode, kTopNode, nullptr, 0);
  CMenu blockMenu;
  if (blocks && blockMenu.CreatePopupMenu()) {
    CViewCutPage::MenuList subMenus;
    CViewCutPage::CreateBlockMenu(nullptr, &blockMenu, kFirstCategoryBlock, &subMenus, 0xF1, nullptr, 0, "");
    AddMenuToTree(&blockMenu, tree, blocks);
    // The collected submenus are this function's to delete, and only after the walk above, since a
    // CMenu's destructor destroys its menu handle.
    for (INT_PTR i = 0; i < subMenus.GetSize(); ++i) delete subMenus[i];
  }
  // Unlike the two nodes before it, this one carries its block type as item data, the same value
  // LoadBlockChildren takes as wType.
  HTREEITEM own = Insert(tree, "自定义板块", kTopNode, kTopNode, nullptr, kUserBlocks);
  if (own) LoadBlockChildren(tree, (WORD)kUserBlocks, own);
}

void CDlgFavorite::LoadBlockChildren(CTreeCtrl* pTree, WORD wType, HTREEITEM hParent) {
  if (!pTree || !hParent || !pTree->GetSafeHwnd()) return;
  while (HTREEITEM child = pTree->GetChildItem(hParent)) pTree->DeleteItem(child);
  // Two levels are built here: a null section name reads the categories, then each category's name
  // is the section for its entries.
  if (wType == kUserCategories) {
    const CString file = CKqFilePath::GetPath(0) + "UsrDefblock.def";
    CPublicData* settings = GetZetPublicData();
    // The old children are already gone at this point, so without public data the node stays
    // empty.
    if (!settings) return;
    CStringArray categories;
    settings->ReadConfigSectionEntry(nullptr, categories, file);
    // The number runs on across categories. With 3, 0 and 2 entries the leaves get 26280 to 26282
    // and then 26283 and 26284; the empty category gets neither a node nor a number.
    DWORD next = kFirstCategoryBlock;
    for (INT_PTR i = 0; i < categories.GetSize(); ++i) {
      CStringArray entries;
      settings->ReadConfigSectionEntry(categories[i], entries, file);
      if (entries.IsEmpty()) continue;
      HTREEITEM node = Insert(pTree, categories[i], kLeaf, kLeaf, hParent, 0);
      for (INT_PTR j = 0; j < entries.GetSize(); ++j)
        if (node) Insert(pTree, entries[j], kLeaf, kSelectedLeaf, node, next++);
    }
    return;
  }
  CStringArray names;
  if (CPublicData* s = GetZetPublicData()) s->GetBlockNames(0xF1, &names, nullptr, "");
  // A leaf's number is its position in the list just read: the third name gets 26254. When the
  // list changes, the node must be refilled to keep the numbers matching.
  for (INT_PTR i = 0; i < names.GetSize(); ++i)
    Insert(pTree, names[i], kLeaf, kSelectedLeaf, hParent, kFirstUserBlock + (DWORD)i);
}
