/*
 * Runs one asynchronous dial from a modal dialog. OnInitDialog starts it with a static notifier,
 * which posts each state to the window held in s_hCurrent; OnDialEvent turns those messages into
 * status text, an error box or the end of the dialog. Success, failure and the user's cancel all
 * finish in OnCancel, which hangs up unless the connected state came first. The icon animation
 * runs from its own timer.
 */
#include "DlgDialStatus.h"

#include <cstdio>
#include <cstring>

#include "DialRas.h"
#include "DialogText.h"

// Atomic because the window's thread sets it while the notifier may read it on another thread.
std::atomic<HWND> CDlgDialStatus::s_hCurrent{nullptr};

namespace {
const UINT_PTR kAnimationTimer = 1;
const UINT kAnimationPeriod = 500;
// Longest title the window takes.
const int kMaxTitle = 79;
const int kMaxErrorText = 256;

HICON LoadOwnIcon(UINT nID) {
  LPCSTR name = MAKEINTRESOURCE(nID);
  return ::LoadIconA(AfxFindResourceHandle(name, RT_GROUP_ICON), name);
}
}  // namespace

// The caller's handle must be 0 on entry, since HangUp takes a nonzero one for a connection of
// this dialog. With no place given the pointer goes to m_hOwnConn, so the methods dereference it
// unchecked.
CDlgDialStatus::CDlgDialStatus(HRASCONN* phConn, RASDIALPARAMSA* pParams, CWnd* pParent)
    : CZetBaseDialog(IDD, pParent), m_phConn(phConn ? phConn : &m_hOwnConn) {
  memset(&m_params, 0, sizeof m_params);
  if (pParams) m_params = *pParams;
  // Set after the copy, which would otherwise bring in the caller's value; RasDial checks this
  // size.
  m_params.dwSize = sizeof m_params;
  m_strEntry = CommFieldText(m_params.szEntryName, sizeof m_params.szEntryName);
}

CDlgDialStatus::~CDlgDialStatus() {
  // The copy of the parameters holds the password.
  memset(m_params.szPassword, 0, sizeof m_params.szPassword);
}

HWND CDlgDialStatus::CurrentDialWindow() { return s_hCurrent.load(); }

void CDlgDialStatus::DialNotifier(UINT unMsg, RASCONNSTATE state, DWORD dwError) {
  if (unMsg != WM_RASDIALEVENT) return;
  HWND hWnd = s_hCurrent.load();
  if (hWnd && ::IsWindow(hWnd)) ::PostMessageA(hWnd, kDialEvent, (WPARAM)state, (LPARAM)dwError);
}

BEGIN_MESSAGE_MAP(CDlgDialStatus, CZetBaseDialog)
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_WM_DESTROY()
  ON_MESSAGE(kDialEvent, &CDlgDialStatus::OnDialEvent)
END_MESSAGE_MAP()

BOOL CDlgDialStatus::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  CString title;
  GetWindowText(title);
  CString filled;
  // The caption from the resource is the format itself, so it may hold one %s for the entry name
  // and no other conversion.
  filled.Format(title, (LPCSTR)m_strEntry);
  SetWindowText(CommCutText(filled, kMaxTitle));
  if (CWnd* pSpare = GetDlgItem(IDC_DIAL_SPARE)) pSpare->MoveWindow(0, 0, 0, 0);
  m_hIcon = LoadOwnIcon(IDI_DIAL);
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  for (int i = 0; i < kFrames; ++i) m_frames[i] = LoadOwnIcon(IDI_DIAL_FRAME0 + i);
  SetTimer(kAnimationTimer, kAnimationPeriod, nullptr);
  // Shows frame 0 without waiting the first 500 ms.
  PostMessage(WM_TIMER, kAnimationTimer);
  // Must come before the dial call, as the notifier drops events while this is null.
  s_hCurrent.store(m_hWnd);

  auto dial = commdial::Function<commdial::DialFn>(commdial::kDial);
  DWORD err = dial ? dial(nullptr, nullptr, &m_params, 0, (LPVOID)&CDlgDialStatus::DialNotifier, m_phConn)
                   : (DWORD)ERROR_DEVICE_DOES_NOT_EXIST;
  // A dial that cannot start takes the same path as a later failure: the nonzero error is handled
  // before the state is looked at, so -1 is never matched.
  if (err != ERROR_SUCCESS) PostMessage(kDialEvent, (WPARAM)-1, (LPARAM)err);
  return TRUE;
}

void CDlgDialStatus::ShowState(UINT nString) {
  CString text;
  text.LoadString(nString);
  SetDlgItemText(IDC_DIAL_STATE, text);
}

// Clears the handle even if the hang-up function is not found, so the caller reads 0 and a second
// call does nothing.
void CDlgDialStatus::HangUp() {
  if (!*m_phConn) return;
  if (auto hangUp = commdial::Function<commdial::HangUpFn>(commdial::kHangUp)) hangUp(*m_phConn);
  *m_phConn = nullptr;
}

LRESULT CDlgDialStatus::OnDialEvent(WPARAM wParam, LPARAM lParam) {
  if (m_bEnded) return 0;
  DWORD state = (DWORD)wParam;
  DWORD err = (DWORD)lParam;
  if (err != 0) {
    ShowState(IDS_DIAL_HANGUP);
    HangUp();
    char text[kMaxErrorText + 1] = {};
    auto errorString = commdial::Function<commdial::ErrorStringFn>(commdial::kErrorString);
    if (!errorString || errorString((UINT)err, text, sizeof text) != ERROR_SUCCESS)
      snprintf(text, sizeof text, "拨号错误 %u。", (unsigned)err);
    MessageBox(text, "拨号网络", MB_OK | MB_ICONWARNING);
    OnCancel();
    return 0;
  }
  switch (state) {
    case RASCS_OpenPort: ShowState(IDS_DIAL_INIT); break;
    case RASCS_PortOpened: ShowState(IDS_DIAL_DIALLING); break;
    case RASCS_Authenticate:
    case RASCS_StartAuthentication: ShowState(IDS_DIAL_AUTH); break;
    case RASCS_LogonNetwork: ShowState(IDS_DIAL_LOGON); break;
    case RASCS_Connected:
      // Must be set before OnCancel, which would otherwise hang up the new connection.
      m_bConnected = TRUE;
      OnCancel();
      break;
    case RASCS_Disconnected: OnCancel(); break;
    default: break;
  }
  return 0;
}

void CDlgDialStatus::OnCancel() {
  if (m_bEnded) return;
  m_bEnded = TRUE;
  if (!m_bConnected) HangUp();
  CZetBaseDialog::OnCancel();
}

void CDlgDialStatus::OnDestroy() {
  KillTimer(kAnimationTimer);
  HWND hWnd = m_hWnd;
  // Clears the entry only if it still names this window; a newer dial window keeps receiving its
  // events.
  s_hCurrent.compare_exchange_strong(hWnd, nullptr);
  CZetBaseDialog::OnDestroy();
}

CRect CDlgDialStatus::FramePlace() {
  CRect place(0, 0, 0, 0);
  if (CWnd* pPicture = GetDlgItem(IDC_DIAL_ANIMATION)) {
    pPicture->GetWindowRect(&place);
    ScreenToClient(&place);
  }
  return CRect(place.TopLeft(), CSize(kFrameSize, kFrameSize));
}

void CDlgDialStatus::DrawFrame(CDC* pDC) {
  if (m_nFrame < 0 || m_nFrame >= kFrames) return;
  CDC mem;
  if (!mem.CreateCompatibleDC(pDC)) return;
  CBitmap bitmap;
  if (!bitmap.CreateCompatibleBitmap(pDC, kFrameSize, kFrameSize)) return;
  CBitmap* pOld = mem.SelectObject(&bitmap);
  // The frame is composed on grey in memory and copied in one step, so the window does not flicker
  // and the previous frame does not show through the icon's transparent parts.
  mem.FillSolidRect(0, 0, kFrameSize, kFrameSize, RGB(192, 192, 192));
  if (m_frames[m_nFrame]) mem.DrawIcon(0, 0, m_frames[m_nFrame]);
  CRect place = FramePlace();
  pDC->BitBlt(place.left, place.top, kFrameSize, kFrameSize, &mem, 0, 0, SRCCOPY);
  // The bitmap is destroyed before the memory DC and cannot be deleted while still selected into
  // it.
  mem.SelectObject(pOld);
}

void CDlgDialStatus::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kAnimationTimer) return CZetBaseDialog::OnTimer(nIDEvent);
  // There and back: 0, 1, 2, 3, 2, 1, 0, 1 ...
  m_nFrame += m_nStep;
  // The step turns as soon as an end is reached: at 3 it becomes -1 and the next tick gives 2. A
  // full swing takes 6 ticks, or 3 seconds.
  if (m_nFrame <= 0) {
    m_nFrame = 0;
    m_nStep = 1;
  } else if (m_nFrame >= kFrames - 1) {
    m_nFrame = kFrames - 1;
    m_nStep = -1;
  }
  if (IsIconic()) return;
  CClientDC dc(this);
  DrawFrame(&dc);
}

void CDlgDialStatus::OnPaint() {
  CPaintDC dc(this);
  if (IsIconic()) {
    CRect client;
    GetClientRect(&client);
    int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
    dc.DrawIcon((client.Width() - cx + 1) / 2, (client.Height() - cy + 1) / 2, m_hIcon);
  } else {
    DrawFrame(&dc);
  }
  OnNcPaint();
}
