// The page template: new and file-backed page documents in page frames of resource 129.
#include "pages/document/KqMultiDocTemplate.h"

#include <io.h>

#include "frame/KqChildFrame.h"
#include "pages/table/PageDefine.h"

IMPLEMENT_DYNAMIC(CKqMultiDocTemplate, CMultiDocTemplate)

namespace {
constexpr int kSplitPage = 26043;  // the page type whose page is its file
}  // namespace

CKqMultiDocTemplate::CKqMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                         CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CDocument* CKqMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  return OpenPageDocument(lpszPathName, bMakeVisible, nullptr);
}

void CKqMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString name, title;
  if (GetDocString(name, docName) && !name.IsEmpty())
    title.Format("%s%d", (LPCTSTR)name, (int)m_nUntitledCount + 1);
  else
    title = kr::afx::FrameworkString(AFX_IDS_UNTITLED);
  pDocument->SetTitle(title);
}

CKqChildFrame* CKqMultiDocTemplate::CreatePageFrame(CDocument* pDoc, CFrameWnd* pOther, PageDefine* pDefine) {
  CCreateContext ctx;
  ctx.m_pCurrentFrame = pOther;
  ctx.m_pCurrentDoc = pDoc;
  ctx.m_pNewViewClass = m_pViewClass;
  ctx.m_pNewDocTemplate = this;
  ctx.m_pLastView = nullptr;
  auto* frame = m_pFrameClass ? dynamic_cast<CKqChildFrame*>(m_pFrameClass->CreateObject()) : nullptr;
  if (!frame) return nullptr;
  if (pDefine) frame->UpdatePageInfo(pDefine, 0);
  if (!frame->LoadFrame(kFrameResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &ctx)) {
    // A frame that got a window frees itself as the window goes.
    if (!frame->m_hWnd) delete frame;
    return nullptr;
  }
  return frame;
}

CDocument* CKqMultiDocTemplate::OpenPageDocument(LPCTSTR lpszPathName, BOOL bMakeVisible, PageDefine* pDefine) {
  CDocument* doc = CreateNewDocument();
  if (!doc) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return nullptr;
  }
  const bool newPage = !lpszPathName || !*lpszPathName;
  if (!newPage && _access(lpszPathName, 4) != 0) {
    delete doc;
    return nullptr;
  }
  const BOOL autoDelete = doc->m_bAutoDelete;
  doc->m_bAutoDelete = FALSE;
  CKqChildFrame* frame = CreatePageFrame(doc, nullptr, pDefine);
  doc->m_bAutoDelete = autoDelete;
  if (!frame) {
    if (newPage) AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    delete doc;
    return nullptr;
  }
  if (newPage) {
    SetDefaultTitle(doc);
    if (!bMakeVisible) doc->m_bEmbedded = TRUE;
    if (!doc->OnNewDocument()) {
      frame->DestroyWindow();
      return nullptr;
    }
    ++m_nUntitledCount;
  } else {
    CWaitCursor wait;
    if (!doc->OnOpenDocument(lpszPathName)) {
      frame->SetActiveView(nullptr, FALSE);
      frame->DestroyWindow();
      return nullptr;
    }
    doc->SetPathName(lpszPathName, TRUE);
  }
  InitialUpdateFrame(frame, doc, bMakeVisible);
  EnsureUserAuthenticated(frame);
  return doc;
}

CFrameWnd* CKqMultiDocTemplate::OpenPageFile(PageDefine* pDefine) {
  if (!pDefine) return nullptr;
  CKqChildFrame* found = FindOpenPageByName(pDefine->m_strName);
  if (!found) {
    CString path = pDefine->GetPageFilePath(".qte");
    if (path.IsEmpty()) return nullptr;
    // Only a split page is its file; a page of another type builds itself from its
    // template, so a missing file opens it new (a saved one keeps its layout).
    if (pDefine->m_nPageID != kSplitPage && _access(path, 4) != 0) path.Empty();
    if (!OpenPageDocument(path.IsEmpty() ? nullptr : (LPCTSTR)path, TRUE, pDefine)) return nullptr;
    return GetActiveChildFrame();
  }
  CWinApp* app = AfxGetApp();
  auto* main = app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr;
  CFrameWnd* active = main ? main->GetActiveFrame() : nullptr;
  if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(main)) active = mdi->MDIGetActive();
  auto* previous = dynamic_cast<CKqChildFrame*>(active);
  if (previous) previous->m_dwState |= CKqChildFrame::kStateSwitching;
  // No request goes out between the one page's deactivation and the other's activation;
  // afterwards sending is as it was before.
  const int sending = IsSendDataEnabled();
  EnableSendData(0);
  if (found != main) found->ActivateFrame(-1);
  if (previous) previous->m_dwState &= ~CKqChildFrame::kStateSwitching;
  EnableSendData(sending);
  return found;
}

CFrameWnd* CKqMultiDocTemplate::OpenNewPage() {
  if (!OpenPageDocument(nullptr, TRUE, nullptr)) return nullptr;
  return GetActiveChildFrame();
}
