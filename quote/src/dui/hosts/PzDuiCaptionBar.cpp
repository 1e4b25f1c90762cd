// The DirectUI host bars.
#include "dui/hosts/PzDuiCaptionBar.h"

#include "dui/caption/PzDuiCaptionWindow.h"

// Hosts DirectUI windows inside MFC dialog bars. The container bar owns the hosted window, fits it
// to its client area on resizing and destroys it with itself; the caption bar creates the caption
// window and takes its height from it. Calls for the caption window go through GetCaptionWindow,
// which gives null while no native window exists, so they do nothing then.
IMPLEMENT_DYNAMIC(CPzDuiContainerBar, CVnDialogBar)

BEGIN_MESSAGE_MAP(CPzDuiContainerBar, CVnDialogBar)
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CPzDuiContainerBar::CPzDuiContainerBar() = default;

// Covers a bar whose OnDestroy never ran; after OnDestroy the pointer is null and the delete does
// nothing.
CPzDuiContainerBar::~CPzDuiContainerBar() { delete m_pDuiWindow; }

BOOL CPzDuiContainerBar::CreateBar(CWnd* pParent, WORD nTemplate, DWORD dwStyle, UINT nID) {
  return CVnDialogBar::Create(pParent, nTemplate, dwStyle, nID);
}

int CPzDuiContainerBar::GetBarHeight() { return m_nHeight; }

// Both tests are needed: the object can exist before its native window is created or after it is
// gone.
bool CPzDuiContainerBar::HasWindow() const { return m_pDuiWindow && ::IsWindow(m_pDuiWindow->GetHWND()); }

LRESULT CPzDuiContainerBar::SendToDuiWindow(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return HasWindow() ? ::SendMessageA(m_pDuiWindow->GetHWND(), uMsg, wParam, lParam) : 0;
}

void CPzDuiContainerBar::ResetBarHeight(int) { m_nHeight = 20; }

void CPzDuiContainerBar::SetControlColors(int nFlag, const COLORREF* pColors) {
  if (!pColors) return;
  // Reads exactly 16 entries, so the caller must pass that many. Kind 3, for example, has its
  // background at index 6 and its text colour at 7.
  for (int i = 0; i < 16; ++i) m_colors[i] = pColors[i];
  m_nColorFlag = nFlag;
  m_bHasColors = true;
  if (HasWindow()) ::InvalidateRect(m_pDuiWindow->GetHWND(), nullptr, TRUE);
}

CSize CPzDuiContainerBar::CalcDynamicLayout(int nLength, DWORD nMode) {
  m_nBarHeight = GetBarHeight();
  return CVnDialogBar::CalcDynamicLayout(nLength, nMode);
}

void CPzDuiContainerBar::OnSize(UINT nType, int cx, int cy) {
  CVnDialogBar::OnSize(nType, cx, cy);
  // A size message can come before the hosted window has been created.
  if (!HasWindow()) return;
  CRect rc;
  GetClientRect(&rc);
  ::MoveWindow(m_pDuiWindow->GetHWND(), 0, 0, rc.Width(), rc.Height(), TRUE);
}

void CPzDuiContainerBar::OnDestroy() {
  if (m_pDuiWindow) {
    // The native window goes first, while its object can still handle the closing messages. The
    // pointer is then cleared so that neither HasWindow nor the destructor touches a deleted
    // object.
    if (::IsWindow(m_pDuiWindow->GetHWND())) ::DestroyWindow(m_pDuiWindow->GetHWND());
    delete m_pDuiWindow;
    m_pDuiWindow = nullptr;
  }
  CVnDialogBar::OnDestroy();
}

IMPLEMENT_DYNAMIC(CPzDuiCaptionBar, CPzDuiContainerBar)

BEGIN_MESSAGE_MAP(CPzDuiCaptionBar, CPzDuiContainerBar)
  ON_WM_CREATE()
END_MESSAGE_MAP()

BOOL CPzDuiCaptionBar::CreateBar(CWnd* pParent, WORD nTemplate, DWORD dwStyle, UINT nID) {
  if (!CPzDuiContainerBar::CreateBar(pParent, nTemplate, dwStyle, nID)) return FALSE;
  auto* caption = new kr::quote::dui::CPzDuiCaptionWindow;
  m_pDuiWindow = caption;
  caption->Create(m_hWnd, "主标题栏", 0x56000000, 0, 0, 0, 800, 572);
  CRect rc;
  GetClientRect(&rc);
  // The size given at creation is only a starting value; the window is fitted to the bar here
  // without waiting for the next size message.
  if (HasWindow()) ::MoveWindow(caption->GetHWND(), 0, 0, rc.Width(), rc.Height(), TRUE);
  return TRUE;
}

kr::quote::dui::CPzDuiCaptionWindow* CPzDuiCaptionBar::GetCaptionWindow() const {
  return HasWindow() ? static_cast<kr::quote::dui::CPzDuiCaptionWindow*>(m_pDuiWindow) : nullptr;
}

int CPzDuiCaptionBar::GetBarHeight() {
  kr::quote::dui::CPzDuiCaptionWindow* w = GetCaptionWindow();
  return w ? w->GetCaptionHeight() : 40;
}

void CPzDuiCaptionBar::ReinitCaption() {
  if (kr::quote::dui::CPzDuiCaptionWindow* w = GetCaptionWindow()) {
    w->InitWindow();
    w->OnPrepare();
  }
}

void CPzDuiCaptionBar::UpdateSelfStockLayout() {
  if (kr::quote::dui::CPzDuiCaptionWindow* w = GetCaptionWindow()) w->RefreshSelfStockButtons();
}

void CPzDuiCaptionBar::ForwardToCaptionWindow(LPCSTR pszPageName, const StockUserInfo* pStock, int nPageKind) {
  if (kr::quote::dui::CPzDuiCaptionWindow* w = GetCaptionWindow()) w->OnPageChanged(pszPageName, pStock, nPageKind);
}

int CPzDuiCaptionBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CPzDuiContainerBar::OnCreate(lpCreateStruct) == -1) return -1;
  // The frame lays itself out again with the bar in it.
  if (CFrameWnd* frame = dynamic_cast<CFrameWnd*>(GetParent())) frame->RecalcLayout(FALSE);
  return 0;
}

CPzDuiCaptionBar& kr::quote::FrameCaptionBar() {
  static CPzDuiCaptionBar* bar = new CPzDuiCaptionBar;  // lives as long as the process
  return *bar;
}

bool kr::quote::CreateCaptionBar(CFrameWnd* pFrame, UINT nID, DWORD dwStyle) {
  CPzDuiCaptionBar& bar = FrameCaptionBar();
  // The bar object outlives its native window. Destroying a leftover one runs OnDestroy, which
  // frees the old caption window before CreateBar overwrites the pointer to it.
  if (::IsWindow(bar.GetSafeHwnd())) bar.DestroyWindow();
  if (!bar.CreateBar(pFrame, (WORD)nID, dwStyle, nID)) return false;
  bar.EnableDocking(0xA000);
  return true;
}
