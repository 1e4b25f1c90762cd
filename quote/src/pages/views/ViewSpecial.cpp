#include "pages/views/ViewSpecial.h"

#include <InfoPlugin.h>
#include <SysbenchMessages.h>

#include <cstring>

#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"

IMPLEMENT_DYNCREATE(CViewSpecial, CViewCutPage)

namespace {
// The record of a notice: kind at byte 6, two values at 10 and 14.
constexpr size_t kKindAt = 6, kFirstAt = 10, kSecondAt = 14;

// The library's one close request; a record the library put in place of ours is its own.
int SendClose(const char* name) {
  // A bare name is looked for in the program folder only (never the search path).
  CKqDLLInterface library{CString(name)};
  if (!library.m_pfnGetOutData) return 0;
  short close = CViewSpecial::kCloseRequest;
  KqDLLOutputData in(0, nullptr);
  in.m_pData = reinterpret_cast<char*>(&close);
  in.m_lLength = sizeof close;
  KqDLLOutputData* out = &in;
  library.GetOutData(&in, out, 0);
  // Our record does not own the value it points at; nothing of the library's is freed here.
  in.m_pData = nullptr;
  in.m_lLength = 0;
  return 1;
}
}  // namespace

int CViewSpecial::OnCreate(LPCREATESTRUCT lpcs) { return CViewCutPage::OnCreate(lpcs) == -1 ? -1 : 0; }

void CViewSpecial::OnSize(UINT nType, int cx, int cy) {
  CViewCutPage::OnSize(nType, cx, cy);
  SetSize(CRect(), -1);
}

void CViewSpecial::OnDestroy() {
  Delete();
  CViewCutPage::OnDestroy();
}

void CViewSpecial::Delete() {
  if (!m_bDeleted) {
    m_bDeleted = true;
    (SendCloseToLibrary ? SendCloseToLibrary : &SendClose)(kNewsLibrary);
  }
  CViewCutPage::Delete();
}

LRESULT CViewSpecial::OnCommNotify(WPARAM, LPARAM lParam) {
  if (!lParam) return 0;
  const char* record = reinterpret_cast<const char*>(lParam);
  DWORD kind = 0, first = 0, second = 0;
  std::memcpy(&kind, record + kKindAt, 4);
  std::memcpy(&first, record + kFirstAt, 4);
  std::memcpy(&second, record + kSecondAt, 4);
  if (kind == kKeyNotice) {
    if (first != VK_ESCAPE) return 0;
    SendMessage(WM_KEYDOWN, VK_ESCAPE, (LPARAM)second);
    return 1;
  }
  if (kind == kCharNotice) {
    SendMessage(WM_CHAR, first, (LPARAM)second);
    return 1;
  }
  if (kind == EXPRESS_ZiXun_Data_Request) {
    // The main frame hands the request to its information window.
    for (CWnd* w = GetParentFrame(); w; w = w->GetParent())
      if (auto* main = dynamic_cast<CMainFrame*>(w)) {
        main->SendMessage(EXPRESS_ZiXun_Data_Request, first, (LPARAM)second);
        break;
      }
  }
  return 0;
}
