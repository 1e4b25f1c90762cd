// The page document: the page file's frame, its open with sending held off, the guarded
// close and the saves under a page's name.
#include "pages/document/KqDoc.h"

#include <evalcore/records.h>

#include "KqBaseMainFrame.h"
#include "frame/KqChildFrame.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/table/KqPageInfoSetting.h"
#include "pages/table/PageDefine.h"

// Reads and writes a page file by passing one archive to each view in turn and then to the page
// frame, and closes a page together with its frames. Loading fills views that already exist, so
// the frame must be built before OnOpenDocument runs. The global g_nZETSerializeVer is set before
// the views run, in both directions. Sending is held off during a load and put back at each
// return. Closing stores the page's definition in the page table; writing the file is left to the
// save methods.
IMPLEMENT_DYNCREATE(CKqDoc, CDocument)

BEGIN_MESSAGE_MAP(CKqDoc, CDocument)
  ON_COMMAND(ID_FILE_CLOSE, &CKqDoc::OnFileClose)
  ON_COMMAND(ID_FILE_SAVE, &CKqDoc::OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, &CKqDoc::OnFileSaveAs)
END_MESSAGE_MAP()

namespace {
// The version this program writes its page files with.
constexpr short kPageFileVersion = 2;
// CKqDocManager::OpenDocumentFile writes the same section and key as literals; change both
// together.
constexpr char kLastOpenSection[] = "System";
constexpr char kLastOpenKey[] = "LastOpenDoc";

CView* FirstView(CDocument* doc) {
  POSITION pos = doc->GetFirstViewPosition();
  return pos ? doc->GetNextView(pos) : nullptr;
}

void RememberLastOpened(const CString& path) {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileString(kLastOpenSection, kLastOpenKey, path);
}
}  // namespace

CKqDoc::CKqDoc() = default;

void CKqDoc::Serialize(CArchive& ar) {
  CFrameWnd* frame = nullptr;
  if (ar.IsStoring()) {
    ar << (WORD)m_viewList.GetCount();
    g_nZETSerializeVer = kPageFileVersion;
    ar << (WORD)g_nZETSerializeVer;
    for (POSITION pos = GetFirstViewPosition(); pos;) {
      CView* v = GetNextView(pos);
      if (!frame) frame = v->GetParentFrame();
      // No length or tag separates the records, so loading depends on the same view order and on
      // each view reading back exactly what it wrote.
      v->Serialize(ar);
    }
    if (auto* page = dynamic_cast<CKqChildFrame*>(frame)) page->Serialize(ar);
    return;
  }
  WORD count = 0, version = 0;
  ar >> count >> version;
  g_nZETSerializeVer = (short)version;
  // No exception is thrown here: a file with 3 views read into a frame with 2 sets m_bLoadOk to 0,
  // OnOpenDocument returns that, and CKqMultiDocTemplate destroys the frame.
  if (count != (WORD)m_viewList.GetCount()) {
    m_bLoadOk = 0;
    return;
  }
  const bool single = dynamic_cast<CSingleDocTemplate*>(GetDocTemplate()) != nullptr;
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CView* v = GetNextView(pos);
    auto* cut = dynamic_cast<CViewCutPage*>(v);
    if (single && cut) cut->Delete();
    if (!frame) {
      frame = v->GetParentFrame();
      if (auto* page = dynamic_cast<CKqChildFrame*>(frame)) {
        page->SetFrameKind(0);
        page->SetActiveView(v, TRUE);
      }
    }
    if (auto* scroll = dynamic_cast<CScrollView*>(v); scroll && scroll->GetSafeHwnd()) {
      CRect rc;
      scroll->GetClientRect(&rc);
      // A CScrollView needs its mapping mode and sizes set before use; taking the client size
      // leaves nothing to scroll.
      scroll->SetScrollSizes(MM_TEXT, rc.Size());
    }
    v->Serialize(ar);
    if (cut) cut->AddToViewList(cut->GetFrameViewList());
    if (auto* host = dynamic_cast<CKqBaseMainFrame*>(frame)) host->RequestData();
  }
  if (auto* page = dynamic_cast<CKqChildFrame*>(frame)) page->Serialize(ar);
}

// SetDefaultTitle in the template and CDocument::SetPathName both end up here, so neither changes
// the title.
void CKqDoc::SetTitle(LPCTSTR) {}

BOOL CKqDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

BOOL CKqDoc::OnOpenDocument(LPCTSTR lpszPathName) {
  const int sending = IsSendDataEnabled();
  EnableSendData(0);
  CFile file;
  CFileException fe;
  if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
    if (!IsStartingUp()) ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    EnableSendData(sending);
    return FALSE;
  }
  DeleteContents();
  SetModifiedFlag(TRUE);
  try {
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
    ar.m_pDocument = this;
    CWaitCursor wait;
    // A file of zero bytes skips reading and still counts as opened, with the views as the frame
    // created them.
    if (file.GetLength() != 0) Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    ReleaseFile(&file, TRUE);
    DeleteContents();
    if (!IsStartingUp()) ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    e->Delete();
    EnableSendData(sending);
    return FALSE;
  }
  ReleaseFile(&file, FALSE);
  SetModifiedFlag(FALSE);
  CKqChildFrame* last = CKqChildFrame::GetLastCreated();
  CWinApp* app = AfxGetApp();
  if (auto* main = app ? dynamic_cast<CMDIFrameWnd*>(app->m_pMainWnd) : nullptr; main && last && last->m_hWnd)
    ::SendMessageA(main->m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)last->m_hWnd, 0);
  EnableSendData(sending);
  if (last) {
    // Comes after sending is restored; asked for earlier, the data would fall into the stretch
    // where sending is off.
    last->RequestData();
    last->SetActCutView(nullptr, 0);
  }
  return m_bLoadOk;
}

void CKqDoc::OnCloseDocument() {
  if (!IsClosingAllPages() && (!GetActiveChildFrame() || !HasMultipleFrames())) return;
  const BOOL autoDelete = m_bAutoDelete;
  // Destroying the last frame removes the last view, at which point CDocument would delete itself
  // while this loop still uses it. The flag is put back below, and the deletion then happens as
  // the very last step.
  m_bAutoDelete = FALSE;
  while (CView* v = FirstView(this)) {
    CFrameWnd* frame = v->GetParentFrame();
    if (!frame || !frame->GetSafeHwnd()) {
      // Without a frame window nothing else would take the view off the list, and the loop would
      // not end.
      RemoveView(v);
      continue;
    }
    auto* page = dynamic_cast<CKqChildFrame*>(frame);
    // Stored before DestroyWindow, because the definition is reached through the frame.
    if (PageDefine* def = page ? page->GetPageDefine() : nullptr; def && !def->m_strName.IsEmpty() && !def->m_bNoOverwrite) {
      CKqPageInfoSetting* table = GetPageInfoSetting();
      table->WritePageDefine(def, 0);
      table->LoadPageDefine();
    }
    frame->SetActiveView(nullptr, FALSE);
    if (page) page->ForgetLastCreated();
    PreCloseFrame(frame);
    frame->DestroyWindow();
  }
  m_bAutoDelete = autoDelete;
  DeleteContents();
  if (m_bAutoDelete) delete this;
}

int CKqDoc::SavePageFile(PageDefine* pDefine, int nMode) {
  // A name the page table refuses has no file: nothing is saved (and no dialog asks).
  auto save = [&]() -> int {
    CString path = pDefine->GetPageFilePath(".qte");
    return path.IsEmpty() ? 0 : DoSave(path, TRUE);
  };
  switch (nMode) {
    case 1: return pDefine && !pDefine->m_bNoOverwrite ? save() : 0;
    case 2: return pDefine ? save() : 0;
    case 4:
      if (pDefine && !pDefine->m_bNoOverwrite) save();
      // The answer is 1 even if the save was skipped or failed, or the close was declined.
      OnFileClose();
      return 1;
    default: return 0;
  }
}

void CKqDoc::OnFileClose() {
  if (!SaveModified()) return;
  OnCloseDocument();
}

void CKqDoc::OnFileSave() {
  DoFileSave();
  // Runs whatever DoFileSave answered; after a cancelled save this records the path the document
  // already had.
  RememberLastOpened(GetPathName());
}

void CKqDoc::OnFileSaveAs() {
  DoSave(nullptr, TRUE);
  RememberLastOpened(GetPathName());
}
