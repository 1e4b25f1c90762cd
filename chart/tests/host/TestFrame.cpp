/*
 * Closes the loop between the communication manager and the views under test: packets are logged
 * and sent on, and the manager's window message comes back through FrameProc to the registered
 * views.
 */
#include "TestFrame.h"

#include "ChartMessages.h"
#include "SysbenchMessages.h"
#include "TestView.h"

namespace {
const char kFrameClass[] = "ChartTestFrame";
}

CTestFrame::CTestFrame() {
  // The static initialiser registers the window class once per process, however many frames are
  // made.
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = &CTestFrame::FrameProc;
    wc.lpszClassName = kFrameClass;
    return RegisterClass(&wc) != 0;
  }();
  (void)registered;
  m_hWnd = CreateWindow(kFrameClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // Stored after creation, so FrameProc sees null during CreateWindow and falls through to
  // DefWindowProc.
  SetWindowLongPtr(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
}

CTestFrame::~CTestFrame() {
  if (m_hWnd != nullptr) DestroyWindow(m_hWnd);
}

int CTestFrame::SendUnit(void* packet, int length, int flags, long server) {
  // Logged before the lookup, so a packet for a server without a connection is still recorded
  // although 0 is returned.
  m_sent.push_back({std::string(static_cast<const char*>(packet), (size_t)length), flags, server});
  CCommunicationDllConnect* conn = GetCommDataManager()->GetConnectedByID((short)server);
  return conn != nullptr ? conn->DqtSendData(packet, length) : 0;
}

long CTestFrame::Deliver(UINT wParam, LPARAM lParam) {
  for (CTestView* view : m_views) view->DeliverAnswer(wParam, lParam);
  return 1;
}

LRESULT CALLBACK CTestFrame::FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* self = reinterpret_cast<CTestFrame*>(GetWindowLongPtr(h, GWLP_USERDATA));
  if (self != nullptr && m == g_nNotifyMessage) return GetCommDataManager()->OnCommNotify(self, (UINT)w, l);
  if (self != nullptr && m == g_nGetZetMain) return (LRESULT)self->m_pAnswer;
  return DefWindowProc(h, m, w, l);
}
