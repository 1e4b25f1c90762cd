// The page documents' stand-ins: registration by page id and the page look-up.
#include "pages/KqDocManager.h"

#include "UIConfigKeys.h"

// Page templates are registered under an integer page id, and that id is the key for finding or
// opening a page's frame. OpenPageByType looks the template up, then prefers the frame of a
// document already open to making a new one. OnFileNew works out the id of the start page from the
// configuration and opens it through the free function OpenPageFrame.
IMPLEMENT_DYNAMIC(CKqMultiDocTemplate, CMultiDocTemplate)
IMPLEMENT_DYNCREATE(CQuoteboardDoc, CDocument)

CKqMultiDocTemplate::CKqMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                         CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

void CKqMultiDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  CMultiDocTemplate::InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
  if (auto* child = dynamic_cast<CMDIChildWnd*>(pFrame); child && bMakeVisible) child->MDIMaximize();
}

int CQuoteboardDoc::GetPageType() const {
  auto* t = dynamic_cast<CKqMultiDocTemplate*>(const_cast<CQuoteboardDoc*>(this)->GetDocTemplate());
  return t ? t->m_nPageType : 0;
}

void CKqDocManager::RegisterTemplateType(int nPageType, CKqMultiDocTemplate* pTemplate) {
  if (!pTemplate) return;
  pTemplate->m_nPageType = nPageType;
  // A later registration under the same id replaces the earlier one. The map holds plain pointers
  // and does not delete the templates.
  m_byType[nPageType] = pTemplate;
}

CKqMultiDocTemplate* CKqDocManager::GetTemplate(int nPageType) const {
  auto it = m_byType.find(nPageType);
  return it == m_byType.end() ? nullptr : it->second;
}

namespace {
CFrameWnd* FrameOfDocument(CDocument* doc) {
  POSITION pos = doc->GetFirstViewPosition();
  CView* view = pos ? doc->GetNextView(pos) : nullptr;
  return view ? view->GetParentFrame() : nullptr;
}
}  // namespace

CFrameWnd* CKqDocManager::OpenPageByType(int nPageType, int bCreate, long, long, long) {
  CKqMultiDocTemplate* t = GetTemplate(nPageType);
  if (!t) return nullptr;
  // A document without a view yields no frame and is passed over, so the search goes on with the
  // next document.
  for (POSITION pos = t->GetFirstDocPosition(); pos;)
    if (CFrameWnd* f = FrameOfDocument(t->GetNextDoc(pos))) return f;
  if (!bCreate) return nullptr;
  CDocument* doc = t->OpenDocumentFile(nullptr);
  return doc ? FrameOfDocument(doc) : nullptr;
}

CFrameWnd* OpenPageFrame(int nPageType, int bCreate, long lParam1, long lParam2, long lParam3);

void CKqDocManager::OnFileNew() {
  if (!UIConfigText(UIKey::EnvHomePage).IsEmpty()) {
    OpenPageFrame(28691, 1, 0, 0, 0);
    return;
  }
  int trade = UIConfigInt(UIKey::VersionTrade);
  int command = trade == 1 ? 26236 : trade == 2 ? 26238 : 26203;
  // Every page command of the report range opens the report page.
  int page = command >= 26201 && command <= 28401 ? 26201 : command;
  // Trade 1 gives command 26236, which lies between 26201 and 28401, so page 26201 opens.
  OpenPageFrame(page, 1, 0, 0, 0);
}
