// The outlook bar: folders, their items, geometry and hit test, painting, the mouse, the
// folder menu and renaming in place.
#include "TykCoolOutBarCtrl.h"

#include <algorithm>
#include <cstring>

namespace {
// Null gives a new empty string, so names and item texts are always the holder's own buffer and
// can go to delete[] without a test.
char* CopyText(const char* s) {
  if (!s) s = "";
  size_t n = std::strlen(s);
  char* p = new char[n + 1];
  std::memcpy(p, s, n + 1);
  return p;
}
}  // namespace

IMPLEMENT_DYNCREATE(CTykCoolOutBarCtrl, CWnd)

BEGIN_MESSAGE_MAP(CTykCoolOutBarCtrl, CWnd)
  ON_WM_CREATE()
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONDBLCLK()
  ON_WM_CAPTURECHANGED()
  ON_WM_KEYDOWN()
  ON_WM_SETCURSOR()
  ON_WM_SIZE()
  ON_WM_RBUTTONDOWN()
  ON_MESSAGE(WM_USER + 1, &CTykCoolOutBarCtrl::OnEndLabelEdit)
  ON_COMMAND_RANGE(0xFF10, 0xFF1A, &CTykCoolOutBarCtrl::OnFolderMenu)
END_MESSAGE_MAP()

// ---- folders and items ----------------------------------------------------------------------

CTykCoolOutBarCtrl::CBarItem::CBarItem(const char* name, int image, DWORD data)
    : iImageIndex(image), cItem(CopyText(name)), dwData(data) {}

CTykCoolOutBarCtrl::CBarItem::~CBarItem() { delete[] cItem; }

CTykCoolOutBarCtrl::CBarFolder::CBarFolder(const char* name, DWORD data) : cName(CopyText(name)), dwData(data) {}

// The folder owns its name and its items. The child window and the image lists it points at are
// not deleted here and stay with whoever made them.
CTykCoolOutBarCtrl::CBarFolder::~CBarFolder() {
  delete[] cName;
  for (int i = 0; i < GetItemCount(); ++i) delete Item(i);
  arItems.RemoveAll();
}

int CTykCoolOutBarCtrl::CBarFolder::InsertItem(int index, const char* text, int image, DWORD data) {
  // An index out of range appends: with three items, -1 and 7 both become 3. The index 3 itself is
  // valid and also means the end.
  if (index < 0 || index > GetItemCount()) index = GetItemCount();
  arItems.InsertAt(index, new CBarItem(text, image, data));
  return index;
}

CTykCoolOutBarCtrl::CTykCoolOutBarCtrl()
    : crTextColor(::GetSysColor(COLOR_WINDOW)),
      cr3dFace(::GetSysColor(COLOR_BTNFACE)),
      crLightBorder(::GetSysColor(COLOR_3DLIGHT)),
      crHilightBorder(::GetSysColor(COLOR_BTNHIGHLIGHT)),
      crShadowBorder(::GetSysColor(COLOR_BTNSHADOW)),
      crDkShadowBorder(::GetSysColor(COLOR_3DDKSHADOW)),
      m_pBlackPen(new CPen(PS_SOLID, 1, RGB(0, 0, 0))) {}

CTykCoolOutBarCtrl::~CTykCoolOutBarCtrl() {
  for (int i = 0; i < GetFolderCount(); ++i) delete Folder(i);
  m_arFolder.RemoveAll();
  delete m_pBlackPen;
}

BOOL CTykCoolOutBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwFlag) {
  // The flags are stored first because CreateEx already sends messages to the window, and their
  // handlers may read them.
  m_dwFlags = dwFlag;
  return CWnd::CreateEx(WS_EX_STATICEDGE, nullptr, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

int CTykCoolOutBarCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CWnd::OnCreate(lpCreateStruct); }

void CTykCoolOutBarCtrl::SetSmallIconView(bool set) {
  // The view starts from its first item again after the switch. Flag and position change even
  // without a window; only the repaint needs one.
  m_iFirstItem = 0;
  if (set) m_dwFlags |= fSmallIcon;
  else m_dwFlags &= ~(DWORD)fSmallIcon;
  if (!m_hWnd) return;
  CRect rc;
  GetInsideRect(rc);
  InvalidateRect(rc, FALSE);
}

void CTykCoolOutBarCtrl::ModifyFlag(const DWORD& dwRemove, const DWORD& dwAdd, UINT redraw) {
  // Removal comes before adding, so a bit named in both ends up set: flags 5, remove 4, add 6
  // gives 1 | 6 = 7.
  m_dwFlags = (m_dwFlags & ~dwRemove) | dwAdd;
  if (!m_hWnd) return;
  // A nonzero redraw is passed on as SetWindowPos flags, for example SWP_FRAMECHANGED; size,
  // position and order are held fixed.
  if (redraw) SetWindowPos(nullptr, 0, 0, 0, 0, redraw | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
  else Invalidate();
}

int CTykCoolOutBarCtrl::AddFolder(const char* cFolderName, DWORD exData) {
  m_arFolder.Add(new CBarFolder(cFolderName, exData));
  if (m_hWnd) Invalidate();
  return GetFolderCount() - 1;
}

int CTykCoolOutBarCtrl::AddFolder(const char* cFolderName, CWnd* pWndChild, DWORD exData, CWnd* pParent) {
  int i = AddFolder(cFolderName, exData);
  Folder(i)->pChild = pWndChild;
  // The new parent comes first because MoveWindow reads its rectangle in the parent's coordinates.
  // The child of a folder that is not selected is stored but neither moved nor shown here.
  if (pWndChild && pParent) pWndChild->SetParent(pParent);
  if (pWndChild && i == m_iSelFolder && m_hWnd) {
    CRect rc;
    GetInsideRect(rc);
    pWndChild->MoveWindow(rc);
    pWndChild->ShowWindow(SW_SHOW);
  }
  return i;
}

void CTykCoolOutBarCtrl::RemoveFolder(int index) {
  if (!ValidFolder(index)) return;
  CBarFolder* f = Folder(index);
  // The child is hidden, not destroyed, and this has to happen while the folder that points at it
  // still exists.
  if (f->pChild && f->pChild->m_hWnd && index == m_iSelFolder) f->pChild->ShowWindow(SW_HIDE);
  delete f;
  m_arFolder.RemoveAt(index);
  if (m_iSelFolder > index) {
    m_iSelFolder--;  // the same folder, one place up: its scroll and selection stay
  } else if (m_iSelFolder == index) {
    // With folder 2 selected, removing 0 above leaves selection 1, the same folder. Removing 2
    // itself selects 1 from its first item. Removing a selected folder 0 keeps the index 0, which
    // is now the next folder or, in an empty bar, none; ValidFolder below catches that case.
    if (m_iSelFolder > 0) m_iSelFolder--;
    m_iFirstItem = 0;
    m_iSelItem = -1;
    if (ValidFolder(m_iSelFolder) && Folder(m_iSelFolder)->pChild && m_hWnd) {
      CRect rc;
      GetInsideRect(rc);
      Folder(m_iSelFolder)->pChild->MoveWindow(rc);
      Folder(m_iSelFolder)->pChild->ShowWindow(SW_SHOW);
    }
  }
  // The folders behind the removed one have moved up, so a remembered hot index could name the
  // wrong one.
  m_iHotFolder = m_iHotItem = -1;
  if (m_hWnd) Invalidate();
}

void CTykCoolOutBarCtrl::SetFolderText(int index, const char* text) {
  if (!ValidFolder(index)) return;
  delete[] Folder(index)->cName;
  Folder(index)->cName = CopyText(text);
  if (m_hWnd) Invalidate();
}

CWnd* CTykCoolOutBarCtrl::GetFolderChild(int iFolder) {
  // A negative index means the selected folder, here and in GetFolderData.
  if (iFolder < 0) iFolder = m_iSelFolder;
  return ValidFolder(iFolder) ? Folder(iFolder)->pChild : nullptr;
}

DWORD CTykCoolOutBarCtrl::GetFolderData(int iFolder) {
  if (iFolder < 0) iFolder = m_iSelFolder;
  // An invalid folder also gives 0, so the caller cannot tell it from a stored 0.
  return ValidFolder(iFolder) ? Folder(iFolder)->dwData : 0;
}

CImageList* CTykCoolOutBarCtrl::SetImageList(CImageList* pImageList, int nImageList) {
  // List 1 is the small one and 2 the large one. Binding the reference writes nothing, and for
  // other numbers the next line leaves both lists as they were. The old list goes back to the
  // caller, undeleted.
  CImageList*& slot = nImageList == 1 ? m_pSmallImageList : m_pLargeImageList;
  if (nImageList != 1 && nImageList != 2) return nullptr;
  CImageList* old = slot;
  slot = pImageList;
  return old;
}

CImageList* CTykCoolOutBarCtrl::GetImageList(CImageList*, int nImageList) {
  return nImageList == 1 ? m_pSmallImageList : nImageList == 2 ? m_pLargeImageList : nullptr;
}

CImageList* CTykCoolOutBarCtrl::SetFolderImageList(int folder, CImageList* pImageList, int nImageList) {
  if (!ValidFolder(folder) || (nImageList != 1 && nImageList != 2)) return nullptr;
  // Setting null here returns the folder to the bar's own list, since GetFolderImageList falls
  // back to that when the folder has none.
  CImageList*& slot = nImageList == 1 ? Folder(folder)->pSmallImageList : Folder(folder)->pLargeImageList;
  CImageList* old = slot;
  slot = pImageList;
  return old;
}

CImageList* CTykCoolOutBarCtrl::GetFolderImageList(int index, bool bSmall) const {
  if (!ValidFolder(index)) return nullptr;
  CImageList* own = bSmall ? Folder(index)->pSmallImageList : Folder(index)->pLargeImageList;
  if (own) return own;
  return bSmall ? m_pSmallImageList : m_pLargeImageList;
}

CImageList* CTykCoolOutBarCtrl::ViewImageList(int iFolder) const { return GetFolderImageList(iFolder, IsSmallIconView()); }

int CTykCoolOutBarCtrl::InsertItem(int folder, int index, const char* text, int image, DWORD exData) {
  if (!ValidFolder(folder)) return -1;
  // The returned place can differ from the index asked for, because the folder turns an index out
  // of range into an append. An invalid folder gives -1.
  int at = Folder(folder)->InsertItem(index, text, image, exData);
  if (m_hWnd && folder == m_iSelFolder) Invalidate();
  return at;
}

// The functions that take just an item index mean the selected folder. This check guards them, and
// it also fails when no folder is selected.
bool CTykCoolOutBarCtrl::IsValidItem(int index) const {
  return ValidFolder(m_iSelFolder) && index >= 0 && index < Folder(m_iSelFolder)->GetItemCount();
}

void CTykCoolOutBarCtrl::RemoveItem(int index) {
  if (!IsValidItem(index)) return;
  CBarFolder* f = Folder(m_iSelFolder);
  delete f->Item(index);
  f->arItems.RemoveAt(index);
  // The selection follows its item: with 4 selected, removing 2 makes it 3, and removing 4 leaves
  // nothing selected.
  if (m_iSelItem == index) m_iSelItem = -1;
  else if (m_iSelItem > index) m_iSelItem--;
  m_iHotItem = -1;
  if (m_hWnd) Invalidate();
}

int CTykCoolOutBarCtrl::GetItemCount() const {
  // -1 means there is no valid folder, while an empty folder gives 0.
  return ValidFolder(m_iSelFolder) ? Folder(m_iSelFolder)->GetItemCount() : -1;
}

CString CTykCoolOutBarCtrl::GetItemText(int index) {
  return IsValidItem(index) ? CString(Folder(m_iSelFolder)->Item(index)->cItem) : CString();
}

void CTykCoolOutBarCtrl::SetItemText(int index, const char* text) {
  if (!IsValidItem(index)) return;
  CBarItem* it = Folder(m_iSelFolder)->Item(index);
  delete[] it->cItem;
  it->cItem = CopyText(text);
  if (m_hWnd) Invalidate();
}

DWORD CTykCoolOutBarCtrl::GetItemData(int index) {
  return IsValidItem(index) ? Folder(m_iSelFolder)->Item(index)->dwData : 0;
}

void CTykCoolOutBarCtrl::SetItemData(int index, DWORD dwData) {
  if (IsValidItem(index)) Folder(m_iSelFolder)->Item(index)->dwData = dwData;
}

int CTykCoolOutBarCtrl::GetItemImage(int index) const {
  // The 0 for an invalid item is also a usable image index, so callers that care must check
  // IsValidItem first.
  return IsValidItem(index) ? Folder(m_iSelFolder)->Item(index)->iImageIndex : 0;
}

void CTykCoolOutBarCtrl::SetItemImage(int index, int iImage) {
  if (!IsValidItem(index)) return;
  Folder(m_iSelFolder)->Item(index)->iImageIndex = iImage;
  if (m_hWnd) Invalidate();
}

void CTykCoolOutBarCtrl::SetAnimSelHighlight(int iTime) {
  if (m_hWnd) {
    // Zero or less stops the animation. Setting the timer again under the same id replaces the
    // running one, and the count below starts over with the new time.
    if (iTime <= 0) KillTimer(TimerSelAnim);
    else SetTimer(TimerSelAnim, (UINT)iTime, nullptr);
  }
  m_iSelAnimTiming = iTime;
  m_iSelAnimCount = 0;
}

// ---- the owner ---------------------------------------------------------------------------

CWnd* CTykCoolOutBarCtrl::NotifyTarget() {
  CWnd* w = GetOwner();
  return w ? w : GetParent();
}

LRESULT CTykCoolOutBarCtrl::Notify(WPARAM code, LPARAM lParam) {
  CWnd* w = NotifyTarget();
  // Sent rather than posted, so the target's answer comes back to the caller. Without a target the
  // result is 0, the same as a handler that returns 0.
  return w ? w->SendMessage(WM_OUTBAR_NOTIFY, code, lParam) : 0;
}

bool CTykCoolOutBarCtrl::FocusInChild() const {
  HWND focus = ::GetFocus();
  // Windows at any depth below the bar count, so a control inside a folder's child is found too.
  // The focus on the bar itself does not count.
  return focus && focus != m_hWnd && ::IsChild(m_hWnd, focus);
}
