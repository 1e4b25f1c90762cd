// The expert service over plain http: the question post on a raw socket (SendThreadProc)
// and the answer list through the Internet API (ListThreadProc, FetchAnswerList). Both
// workers reach the bar only by window messages.
#pragma once

#include <afxwin.h>

#include <atomic>

struct ExpertOnlineItem;

namespace kr::quote::expert {

constexpr UINT WM_EXPERTLIST_DATA = WM_USER + 3000;    // wParam bytes read, lParam the bytes
constexpr UINT WM_EXPERTSEND_RESULT = WM_USER + 3001;  // see SendThreadProc
constexpr char kQuestionPath[] = "/zjjp/kq_info/ques_deal.asp";
constexpr char kListPath[] = "/zjjp/kq_info/ques_list.asp";
// A server that never answers ends the exchange after this long without a byte.
constexpr DWORD kReceiveTimeoutMs = 30000;
// A list the server says is longer is not read.
constexpr DWORD kMaxListBytes = 1u << 20;

// The service's host and port: the current "资讯站点" entry of Communication.ini (port 80
// when it gives none). False without an entry.
bool ServiceAddress(CString* host, int* port);
// A test's own service; an empty host goes back to the setting.
void SetServiceAddress(const CString& host, int port);

// The question's request: the header lines, each ending in CR LF, an empty line, the body.
CString BuildPostRequest(LPCSTR pszPath, LPCSTR pszHost, int nPort, const CString& body);

// The busy marker of the pending question: -1 while a send runs.
std::atomic_ref<int> BusyMarker(ExpertOnlineItem* item);

// Posts WM_EXPERTSEND_RESULT to the item's owner window: (1, 1) "问题提交成功", (1, -1)
// "问题提交失败", (0, socket error) a network failure or the time-out, (-1, 0) six empty
// receives. Returns 1 after an attempt, 0 when it does not start.
DWORD WINAPI SendThreadProc(LPVOID pItem);

// The list thread's parameter block, made zero-filled with new; the thread deletes it.
struct ListParam {
  HWND hWnd;
  int nProcessed;
  char szUrl[261];  // empty: the answer list of the service
};
DWORD WINAPI ListThreadProc(LPVOID pParam);
// One GET of the list; the bytes go to the window as WM_EXPERTLIST_DATA while the call
// waits. Reads only when the status is 200 and Content-Length is above the processed
// length and at most kMaxListBytes. The bytes read, or 0.
int FetchAnswerList(HWND hWnd, LPCSTR pszPath, LPCSTR pszHost, int nPort, int nProcessed);
// Set while the bar waits for its list thread: the thread stops at its next step.
extern std::atomic<int> g_nListAbort;

}  // namespace kr::quote::expert
