// CKqChildFrame: the block, market and report commands of the pages' menus and tab strips
// (26201-28401) reach the active cut page, or the report page when the active page is none.
// The router's own commands of this range (the stock pool, the screen capture, the server
// selection, the table settings, adding the current stock to a block) come with the router.
#include <cstring>

#include "frame/KqChildFrame.h"
#include "pages/cutpage/CutPageKeys.h"
#include "pages/cutpage/ViewCutPage.h"

namespace {

constexpr UINT kReportPage = 26201;

bool IsClassNamed(const CObject* obj, const char* name) {
  for (const CRuntimeClass* cls = obj->GetRuntimeClass(); cls; cls = cls->m_pBaseClass)
    if (std::strcmp(cls->m_lpszClassName, name) == 0) return true;
  return false;
}

CViewCutPage* ReportPageView() {
  auto* frame = dynamic_cast<CKqChildFrame*>(kr::quote::OpenCutPageFrame((int)kReportPage));
  return frame ? frame->GetActiveCutPageView() : nullptr;
}

// The router's commands of the range, which no page takes.
bool IsRouterCommand(UINT id) {
  return id == 27346 || id == 27206 || id == 27205 || id == 27204 || id == 26227 || id == 27235 ||
         (id >= 26272 && id <= 26277) || (id >= 26580 && id <= 26590);
}

}  // namespace

void CKqChildFrame::OnBlockCommand(UINT nID) {
  m_nLastBlockCommand = (int)nID;
  if (IsRouterCommand(nID)) return;
  CView* active = GetActivePageView();
  auto* page = dynamic_cast<CViewCutPage*>(active);
  if (!page || IsClassNamed(page, "CViewInfo")) page = ReportPageView();
  if (!page) return;
  // The table commands go to the report page's table.
  if (nID >= 27236 && nID <= 27295) page = ReportPageView();
  if (page) page->OnReportCommand(nID);
}
