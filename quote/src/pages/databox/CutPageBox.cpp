// The data box: its window class, creation, the values it is handed, its kind, its size
// and its show state.
#include "pages/databox/CutPageBox.h"

#include <KqView.h>
#include <MarketRecords.h>
#include <ZetButton.h>

#include <algorithm>

#include "PublicData.h"
#include "pages/databox/BoxRows.h"

using namespace kr::quote::databox;

IMPLEMENT_DYNAMIC(CCutPageBox, CWnd)

BEGIN_MESSAGE_MAP(CCutPageBox, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_LBUTTONDOWN()
  ON_WM_RBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_KEYDOWN()
  ON_WM_SYSKEYDOWN()
  ON_WM_CHAR()
  ON_WM_SYSCOMMAND()
  ON_COMMAND(CCutPageBox::kPinButtonId, &CCutPageBox::OnPinButton)
  ON_WM_MOUSEMOVE()
  ON_MESSAGE(WM_MOVING, &CCutPageBox::OnMoving)
END_MESSAGE_MAP()

namespace {
// Chart setting ids the box reads.
constexpr short kBackgroundColour = 4;
constexpr short kBoxFont = 2015;
// The widest time a value column must hold.
constexpr const char* kSampleDate = "19990909";
// Only a provisional width: AdjustSize replaces it with a measured one at the end of Create.
constexpr int kFirstWidth = 71;
constexpr int kTopGap = 30;

// The cast also yields null for a null page, so a missing page and one of another class both end
// in black.
COLORREF PageBackground(CWnd* pPageView) {
  if (auto* view = dynamic_cast<CKqView*>(pPageView)) return view->GetBKColor();
  return RGB(0, 0, 0);
}
}  // namespace

CCutPageBox::CCutPageBox(CWnd* pPageView, BYTE bChildMode) : m_bChildMode(bChildMode) {
  // Only mode 1 takes the owner view from the constructor. Otherwise it stays null until SetKind
  // hands one in.
  if (m_bChildMode == 1 && pPageView) {
    m_pOwnerView = pPageView;
    m_hOwnerView = pPageView->GetSafeHwnd();
  }
  m_pStock = new StockUserInfo;
  m_ayTexts.SetSize(9);
  m_rcPinButton.SetRectEmpty();
  m_rcSaved.SetRectEmpty();
  // The class must be registered before Create asks for a window of that name. A virtual call in a
  // constructor runs this class's own version, not an override.
  RegisterWindowClass(pPageView, kClassName);
  // The box starts pinned, and OnCreate reads this bit to choose the button's first image.
  m_dwKind |= kPinned;
}

CCutPageBox::~CCutPageBox() {
  // The window goes while the object can still answer its messages.
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  delete m_pPinButton;
  delete m_pStock;
  delete m_pBkBrush;
}

void CCutPageBox::RegisterWindowClass(CWnd* pPageView, LPCTSTR lpszClassName) {
  delete m_pBkBrush;
  m_pBkBrush = new CBrush(PageBackground(pPageView));
  WNDCLASS wc{};
  // The plain default procedure is enough here: MFC puts its own in place while CreateEx makes the
  // window, and the message map is reached through that.
  wc.lpfnWndProc = ::DefWindowProcA;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hCursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kCursorId));
  wc.hbrBackground = (HBRUSH)m_pBkBrush->GetSafeHandle();
  wc.lpszClassName = lpszClassName;
  if (!AfxRegisterClass(&wc)) AfxThrowResourceException();
}

BOOL CCutPageBox::Create(CWnd* pPageView, CWnd* pOwner, LPCTSTR lpszClassName) {
  m_pOwner = pOwner ? pOwner : CWnd::GetDesktopWindow();
  CRect rc(0, 0, kFirstWidth, 0);
  BOOL created = FALSE;
  // A child is placed in the page's client coordinates, a popup in screen coordinates, hence
  // GetClientRect here and GetWindowRect below. Without a page the rectangle starts out with no
  // height.
  if (m_bChildMode) {
    if (pPageView) pPageView->GetClientRect(&rc);
    rc.top += kTopGap;
    rc.right = rc.left + kFirstWidth;
    created = CreateEx(0, lpszClassName, "", WS_CHILD | WS_CLIPSIBLINGS, rc, pPageView ? pPageView : m_pOwner, 0);
  } else {
    if (pPageView) pPageView->GetWindowRect(&rc);
    rc.top += kTopGap;
    rc.right = rc.left + kFirstWidth;
    created = CreateEx(0, lpszClassName, "", WS_POPUP | WS_BORDER | WS_CLIPSIBLINGS, rc, m_pOwner, 0);
  }
  if (!created) return FALSE;
  if (CFont* font = BoxFont()) SendMessage(WM_SETFONT, (WPARAM)font->GetSafeHandle(), TRUE);
  // With 0 this both fits the size to the text and shows the window. The kind normally has no box
  // bit yet, so the height is one row plus 2 until SetKind makes it taller.
  AdjustSize(0);
  return TRUE;
}

int CCutPageBox::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  m_pPinButton = new CZetButton;
  // A failed button does not stop the box: -1 would abort the whole creation, while 0 lets it live
  // on with a null m_pPinButton. That is why the other handlers test the pointer first.
  if (!m_pPinButton->Create("", WS_CHILD | BS_OWNERDRAW | WS_CLIPSIBLINGS, m_rcPinButton, this, kPinButtonId)) {
    delete m_pPinButton;
    m_pPinButton = nullptr;
    return 0;
  }
  m_pPinButton->SetImage((m_dwKind & kPinned) ? kPinnedImage : kUnpinnedImage);
  m_pPinButton->SetTooltip("锁定");
  if (CPublicData* data = GetZetPublicData())
    if (ColorProperty* c = data->GetColorEntry(kBackgroundColour)) m_pPinButton->SetBKColor(&c->m_lColor);
  m_pPinButton->ShowWindow(SW_HIDE);
  return 0;
}

void CCutPageBox::OnDestroy() {
  KillTimer((UINT_PTR)this);
  CWnd::OnDestroy();
}

// Null when the chart settings or the font entry are missing; the callers then measure and draw
// with the font already in the device context.
CFont* CCutPageBox::BoxFont() {
  CPublicData* data = GetZetPublicData();
  FontProperty* f = data ? data->GetFontEntry(kBoxFont) : nullptr;
  return f ? f->GetFont() : nullptr;
}

// The stored pointer is not followed until its handle proves good. A live handle alone is not
// enough, since Windows may give it to another window, so the permanent map must still lead from
// it to the same object.
CWnd* CCutPageBox::LiveOwnerView() const {
  if (!m_pOwnerView || !::IsWindow(m_hOwnerView)) return nullptr;
  return CWnd::FromHandlePermanent(m_hOwnerView) == m_pOwnerView ? m_pOwnerView : nullptr;
}

void CCutPageBox::SetData(CStringArray& texts, StockUserInfo* pStock, int nKind, CWnd* pOwnerView, CPoint* pPoint) {
  if (!m_hWnd) return;
  BringWindowToTop();
  // Hiding leaves the former texts, kind and owner view as they were.
  if (texts.GetSize() == 0) {
    if (IsWindowVisible()) ShowBox(0);
    return;
  }
  CWnd* main = AfxGetMainWnd();
  // While the main window is hidden or minimised the new values are dropped, not kept for later.
  if (!main || !main->IsWindowVisible() || main->IsIconic()) return;
  SetKind(nKind, pOwnerView, pPoint);
  if (!IsWindowVisible()) ShowBox(1);
  // When the box's own array is passed in, the values are already there, so neither the copy nor
  // the repaint is needed.
  if (&texts != &m_ayTexts) {
    m_ayTexts.Copy(texts);
    // The record has virtual operations: it is copied as a record, never as bytes.
    if (pStock) *m_pStock = *pStock;
    InvalidateRect(nullptr, FALSE);
  }
}

void CCutPageBox::ShowBox(int nShow) {
  if (!m_hWnd) return;
  // The state changes only when the window's visibility really does, so showing a visible box
  // neither records a transition nor repaints.
  const int before = m_nShowState;
  if (nShow == 1) {
    if (!IsWindowVisible()) {
      ShowWindow(SW_SHOW);
      BringWindowToTop();
      m_nShowState = kStateShown;
    }
  } else if (nShow == 0) {
    if (IsWindowVisible()) {
      ShowWindow(SW_HIDE);
      BringWindowToTop();
      m_nShowState = kStateHidden;
    }
  } else {
    m_nShowState = 0;
  }
  if (m_nShowState != before && m_nShowState != 0) Invalidate();
}

void CCutPageBox::SetKind(int nKind, CWnd* pOwnerView, CPoint*) {
  // The owner view is taken over even when the kind is refused below, and the pointer and handle
  // are set as a pair because LiveOwnerView compares them.
  m_pOwnerView = pOwnerView;
  m_hOwnerView = pOwnerView ? pOwnerView->GetSafeHwnd() : nullptr;
  // A kind without a box bit leaves the old kind and size. Otherwise only the low byte changes:
  // 0x1204 handed to a box at 0x0102 gives 0x0104, with the pinned bit kept.
  if (!((DWORD)nKind & kKindBits)) return;
  // The kind is the low byte: bits of a caller's layout word above it are not the box's
  // state.
  m_dwKind = (m_dwKind & 0xFF00) | ((DWORD)nKind & 0xFF);
  // For a K-line and a row height of 16 this is 16 * 18 + 2 = 290. The row height comes from
  // AdjustSize, so that must have run before.
  const int height = m_nRowHeight * RowsForKind((DWORD)nKind) + 2;
  if (!pOwnerView || !m_hWnd) return;
  CRect rc;
  GetWindowRect(&rc);
  if (rc.Height() != height)
    SetWindowPos(nullptr, 0, 0, rc.Width(), height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CCutPageBox::AdjustSize(int nShow) {
  if (!m_hWnd) return;
  CClientDC dc(this);
  CFont* old = nullptr;
  if (CFont* font = BoxFont()) old = dc.SelectObject(font);
  int widest = 0;
  for (INT_PTR i = 0; i < m_ayTexts.GetSize(); ++i) {
    CSize size = dc.GetTextExtent(m_ayTexts[i]);
    widest = std::max(widest, (int)size.cx);
    // One font measures every text, so it does no harm that the last height stays.
    m_nRowHeight = size.cy;
  }
  m_nTextWidth = widest;
  // The column never gets narrower than a date. If the widest text is 40, the date 56 and the date
  // with a space 63, the width becomes 63.
  if (m_nTextWidth < dc.GetTextExtent(kSampleDate).cx) m_nTextWidth = dc.GetTextExtent(CString(kSampleDate) + " ").cx;
  if (m_nRowHeight <= 0) m_nRowHeight = dc.GetTextExtent(kSampleDate).cy;
  if (old) dc.SelectObject(old);
  const int height = m_nRowHeight * RowsForFirstSize(m_dwKind);
  UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  // The show flag is left out only when nShow is 1 and the box is hidden; every other call leaves
  // the box visible.
  if (!(nShow == 1 && !IsWindowVisible())) flags |= SWP_SHOWWINDOW;
  SetWindowPos(nullptr, 0, 0, m_nTextWidth + 2, height + 2, flags);
}

void CCutPageBox::OnSize(UINT, int, int) {
  Default();
  // The row spacing is worked out from the client height, so a new size moves all rows and the
  // whole box is drawn again.
  Invalidate();
}

void CCutPageBox::OnPaint() {
  CPaintDC dc(this);
  PaintBox(&dc);
}
