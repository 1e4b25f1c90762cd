// Documents, views, document templates and the document manager.
#include "afx/afxwin_ui.h"

#include <io.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kr/paths.h"

// ---- documents --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
  ON_COMMAND(ID_FILE_CLOSE, &CDocument::OnFileClose)
  ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument() {
  // Views outliving their document must not reach it.
  for (POSITION pos = m_viewList.GetHeadPosition(); pos;) static_cast<CView*>(m_viewList.GetNext(pos))->m_pDocument = nullptr;
  // Emptying the list first leaves no view to act on while the document goes. m_pDocTemplate is
  // null if the template died earlier, since template destructors clear it, so either may be
  // destroyed first.
  m_viewList.RemoveAll();
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle) {
  m_strTitle = lpszTitle ? lpszTitle : "";
  // Each view asks its own frame, so a frame holding two views of this document is refreshed
  // twice.
  for (POSITION pos = GetFirstViewPosition(); pos;)
    if (CFrameWnd* f = GetNextView(pos)->GetParentFrame()) f->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL) {
  m_strPathName = lpszPathName ? lpszPathName : "";
  CString name = m_strPathName;
  // ReverseFind gives -1 when the character is absent, so a bare name yields slash = -1 and Mid(0)
  // keeps all of it. For "C:\docs/a.txt" the separators are at 2 and 7, and Mid(8) gives "a.txt".
  int slash = std::max(name.ReverseFind('\\'), name.ReverseFind('/'));
  SetTitle(name.Mid(slash + 1));
}

void CDocument::AddView(CView* pView) {
  // A view already attached here is skipped, which keeps it from entering the list twice.
  if (!pView || pView->m_pDocument == this) return;
  m_viewList.AddTail(pView);
  pView->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
  if (!pView || pView->m_pDocument != this) return;
  if (POSITION pos = m_viewList.Find(pView)) m_viewList.RemoveAt(pos);
  pView->m_pDocument = nullptr;
  // This must stay the last statement. When the last view has gone and m_bAutoDelete is set, the
  // call ends in "delete this", and no member may be touched afterwards.
  OnChangedViewList();
}

void CDocument::OnChangedViewList() {
  // The last view's end ends the document.
  if (m_viewList.IsEmpty() && m_bAutoDelete) {
    // The view list is empty here, so OnCloseDocument skips its loop, drops the contents and
    // deletes the document.
    OnCloseDocument();
    return;
  }
}

POSITION CDocument::GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
CView* CDocument::GetNextView(POSITION& rPosition) const { return static_cast<CView*>(m_viewList.GetNext(rPosition)); }

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    // GetNextView moves pos on before OnUpdate runs, so the walk doesn't depend on this view's
    // node staying in the list.
    CView* v = GetNextView(pos);
    if (v != pSender) v->OnUpdate(pSender, lHint, pHint);
  }
}

// Also runs on a document that is being reused, so the old contents, path and modified flag all
// have to be cleared here.
BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
  CFile file;
  CFileException fe;
  if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
    fe.ReportError();
    return FALSE;
  }
  // The old contents go only after the file has opened; a path that can't be opened leaves the
  // document as it was.
  DeleteContents();
  try {
    CArchive ar(&file, CArchive::load);
    Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
    // Serialize may have thrown halfway, so what it had loaded so far is dropped rather than shown
    // as a whole document.
    DeleteContents();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

// The document is stored in memory first and then replaces the file in one step, so a
// save that fails or a process killed in the middle leaves the old file whole.
BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName) {
  std::string native;
  DWORD error = ERROR_SUCCESS;
  // A null path stops before ResolvePath and leaves error at ERROR_SUCCESS; the report below then
  // falls back to ERROR_PATH_NOT_FOUND.
  if (!lpszPathName || !kr::ResolvePath(lpszPathName, &native, &error)) {
    CFileException fe(CFileException::OsErrorToException(error ? (LONG)error : ERROR_PATH_NOT_FOUND),
                      (LONG)error, lpszPathName);
    fe.ReportError();
    return FALSE;
  }
  CMemFile file;
  // Gives the memory file the target's name, so Serialize code that asks the archive's file for
  // its path gets the real one.
  file.SetFilePath(lpszPathName);
  try {
    CArchive ar(&file, CArchive::store);
    Serialize(ar);
    // Close flushes the archive's buffer into the memory file. It has to come before the length is
    // read, and inside the try because flushing can throw.
    ar.Close();
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
    return FALSE;
  }
  // Read before Detach, which takes the buffer away from the file and leaves it empty.
  const ULONGLONG length = file.GetLength();
  // The buffer now belongs to this function and is released with free below. It can be null when
  // nothing was written, and the saved file is then empty.
  BYTE* bytes = file.Detach();
  const std::string data = bytes ? std::string(reinterpret_cast<const char*>(bytes), (size_t)length) : std::string();
  const bool saved = kr::WriteFileAtomically(native, data, &error);
  free(bytes);
  if (!saved) {
    CFileException fe(CFileException::OsErrorToException((LONG)error), (LONG)error, lpszPathName);
    fe.ReportError();
    return FALSE;
  }
  // Reached only when the new file is in place; each failure above returns with the document still
  // marked as modified.
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::OnCloseDocument() {
  // Closing frames removes views; keep the document until all are gone.
  BOOL autoDelete = m_bAutoDelete;
  // With the flag still set, removing the last view would re-enter this method through
  // OnChangedViewList and delete the document while the loop is running.
  m_bAutoDelete = FALSE;
  while (!m_viewList.IsEmpty()) {
    // The head is fetched afresh on each turn, because destroying one frame can remove several
    // views and would spoil a saved position.
    CView* v = static_cast<CView*>(m_viewList.GetHead());
    CFrameWnd* f = v->GetParentFrame();
    if (f && f->m_hWnd) {
      PreCloseFrame(f);
      f->DestroyWindow();
    } else {
      // Without a live frame no window teardown will detach the view, so it is detached by hand;
      // otherwise the list would never empty. The view itself isn't deleted.
      RemoveView(v);
    }
  }
  m_bAutoDelete = autoDelete;
  DeleteContents();
  // A caller must not use the document after this method unless it knows m_bAutoDelete was off.
  if (m_bAutoDelete) delete this;
}

// TRUE means the caller may go on and close or replace the document; FALSE means it must stop.
BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
  CString prompt;
  prompt.Format("Save changes to %s?", (LPCTSTR)name);
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL)) {
    case IDCANCEL: return FALSE;
    case IDYES: return m_strPathName.IsEmpty() ? FALSE : OnSaveDocument(m_strPathName);
    default: return TRUE;
  }
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame) {
  // Another frame still showing this document keeps it open without asking.
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CFrameWnd* f = GetNextView(pos)->GetParentFrame();
    if (f && f != pFrame) return TRUE;
  }
  // Only the last frame showing the document gets here, so the question is asked once and not for
  // every window closed.
  return SaveModified();
}

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  OnCloseDocument();
}
void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }

// Mode 0 of _access asks whether the file exists and mode 2 whether it can be written. A path
// whose file doesn't exist yet is not read-only and is saved to directly. Passing null to DoSave
// makes it prompt.
BOOL CDocument::DoFileSave() {
  // A file that exists but cannot be written is saved under a new name.
  bool readOnly = !m_strPathName.IsEmpty() && _access(m_strPathName, 0) == 0 && _access(m_strPathName, 2) != 0;
  return DoSave(m_strPathName.IsEmpty() || readOnly ? nullptr : (LPCTSTR)m_strPathName);
}

// A null or empty path means ask the user. With bReplace FALSE the data is written, but the
// document keeps its own path and title.
BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
  CString name = lpszPathName ? lpszPathName : "";
  if (name.IsEmpty()) {
    CWinApp* app = AfxGetApp();
    // Seeds the dialog with the current path, or with the title if the document has no path yet.
    name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    CDocManager* manager = app ? app->m_pDocManager : nullptr;
    if (!manager ||
        !manager->DoPromptFileName(name, AFX_IDS_SAVEFILE, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST,
                                   FALSE, m_pDocTemplate))
      return FALSE;
  }
  if (!OnSaveDocument(name)) return FALSE;
  // The new name is adopted only after the save worked, so a failed Save As leaves the document
  // tied to its old file.
  if (bReplace) SetPathName(name);
  return TRUE;
}

// Abort closes without throwing, which suits cleanup after an error, while Close can throw. The
// CFile object itself is not deleted here.
void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort) {
  if (!pFile) return;
  if (bAbort)
    pFile->Abort();
  else
    pFile->Close();
}

// The exception's own text comes first; the string for nIDPDefault is used if there is no
// exception or it has nothing to say.
void CDocument::ReportSaveLoadException(LPCTSTR, CException* e, BOOL, UINT nIDPDefault) {
  char text[512] = "";
  if (e && e->GetErrorMessage(text, sizeof text) && text[0]) {
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    return;
  }
  AfxMessageBox(kr::afx::FrameworkString(nIDPDefault), MB_ICONEXCLAMATION);
}

// Commands travel from the view to its document and then to the template, and stop at the first
// one that handles them.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocTemplate ? m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

// ---- views -------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CView, CWnd)
BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_MOUSEACTIVATE()
  ON_MESSAGE(WM_INITIALUPDATE, &CView::OnInitialUpdateMsg)
END_MESSAGE_MAP()

CView::~CView() {
  // If this was the last view of an auto-deleting document, RemoveView deletes the document too.
  // The pointer is null if the document died first.
  if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  // A class name already chosen by the caller or a derived class is kept. The + 1 is the Windows
  // convention for passing a system colour as a class brush.
  if (!cs.lpszClass)
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursorA(nullptr, IDC_ARROW),
                                       (HBRUSH)(COLOR_WINDOW + 1));
  return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  // The creation parameter must be null or a CCreateContext, as the cast can't check it. This is
  // where a view made by a template's frame gets its document, so the link exists before the first
  // update.
  if (auto* ctx = (CCreateContext*)lpcs->lpCreateParams; ctx && ctx->m_pCurrentDoc) ctx->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnPaint() {
  CPaintDC dc(this);
  // Comes before OnDraw so that any mapping mode or origin set there applies to the drawing.
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  int r = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  if (CFrameWnd* f = GetParentFrame()) f->SetActiveView(this);
  return r;
}

LRESULT CView::OnInitialUpdateMsg(WPARAM, LPARAM) {
  OnInitialUpdate();
  return 0;
}

// The first fill uses the same path as later changes: a null sender, no hint. A view that
// overrides OnUpdate must therefore accept a null pHint.
void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }
void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*) {
  if (bActivate && pActivateView == this && m_hWnd) {
    CFrameWnd* f = GetParentFrame();
    // Focus already inside the frame, say in a child control, stays there. IsChild is false for
    // the frame itself, so focus on the frame does move to the view.
    if (f && ::IsChild(f->m_hWnd, ::GetFocus()) == FALSE) SetFocus();
  }
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocument ? m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

// ---- wait cursor, shortcuts, full paths --------------------------------------------------------

CWaitCursor::CWaitCursor() : m_hPrevious(::SetCursor(::LoadCursorA(nullptr, IDC_WAIT))) {}
CWaitCursor::~CWaitCursor() { ::SetCursor(m_hPrevious); }
void CWaitCursor::Restore() { ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT)); }

namespace {
// Begin and End calls must balance across the whole thread, not per target: the nesting is kept
// for each thread and shared by all command targets on it.
struct WaitCursorNesting {
  int depth = 0;
  HCURSOR before = nullptr;
};
thread_local WaitCursorNesting t_wait;
}  // namespace

void CCmdTarget::BeginWaitCursor() {
  HCURSOR previous = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
  // Only the outermost call saves the cursor. With Begin, Begin, End, End the depth runs 1, 2, 1,
  // 0; the second Begin sees the wait cursor as previous and must not store it.
  if (t_wait.depth++ == 0) t_wait.before = previous;
}

void CCmdTarget::EndWaitCursor() {
  // A surplus End is ignored, so the depth can't go negative and upset the next Begin.
  if (t_wait.depth == 0) return;
  if (--t_wait.depth == 0) ::SetCursor(t_wait.before);
}

void CCmdTarget::RestoreWaitCursor() {
  // Brings the wait cursor back after something else, such as a message box, has changed it;
  // outside a Begin and End pair it does nothing.
  if (t_wait.depth > 0) ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
}

namespace {
// The program of a desktop entry's Exec line: its first argument, quotes and escapes undone.
bool DesktopEntryTarget(const std::string& file, std::string* target) {
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  char line[4096];
  bool entry = false, found = false;
  while (std::fgets(line, sizeof line, f)) {
    std::string l(line);
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    if (l == "[Desktop Entry]") entry = true;
    // Exec lines before the [Desktop Entry] header are passed over.
    if (!entry || l.rfind("Exec=", 0) != 0) continue;
    // The entry's own escape first (a doubled backslash), then the argument's quoting.
    std::string v;
    // Starts at 5 to skip "Exec=". Two rounds of unescaping are needed: "/opt/a\\$b" in quotes
    // becomes "/opt/a\$b" here, and the quoted branch below turns that into /opt/a$b.
    for (size_t i = 5; i < l.size(); ++i) {
      if (l[i] == '\\' && i + 1 < l.size() && l[i + 1] == '\\') ++i;
      v += l[i];
    }
    std::string out;
    if (!v.empty() && v[0] == '"') {
      for (size_t i = 1; i < v.size() && v[i] != '"'; ++i) {
        // Stepping over the backslash takes the next character as it is, so an escaped quote
        // doesn't end the argument.
        if (v[i] == '\\' && i + 1 < v.size()) ++i;
        else if (v[i] == '%' && i + 1 < v.size() && v[i + 1] == '%') ++i;
        out += v[i];
      }
    } else {
      // Unquoted, the program ends at the first space; with no space, find gives npos and the
      // whole value is taken.
      out = v.substr(0, v.find(' '));
    }
    // The first Exec line settles the matter, and an empty one counts as not found.
    found = !out.empty();
    *target = out;
    break;
  }
  std::fclose(f);
  return found;
}
}  // namespace

// TRUE means the target was found and fits the buffer. When nothing can be resolved, the output
// receives the input path and the result is FALSE.
BOOL AfxResolveShortcut(CWnd*, LPCTSTR lpszFileIn, LPTSTR lpszFileOut, int cchPath) {
  if (!lpszFileIn || !lpszFileOut || cchPath <= 0) return FALSE;
  auto give = [&](const std::string& s) {
    // snprintf cuts the text to fit and still terminates it. The terminator needs a place, so a
    // path of 4 characters fits in a cchPath of 5 but not 4.
    std::snprintf(lpszFileOut, (size_t)cchPath, "%s", s.c_str());
    return (int)s.size() < cchPath;
  };
  std::string native;
  if (!kr::ResolvePath(lpszFileIn, &native)) {
    give(lpszFileIn);
    return FALSE;
  }
  struct stat st;
  // lstat looks at the link itself; stat would follow it and never report a link.
  if (::lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // With a null buffer realpath allocates the result, which must be freed. It returns null for a
    // dangling link, and the desktop entry check below is then tried.
    char* real = ::realpath(native.c_str(), nullptr);
    if (real) {
      std::string target(real);
      std::free(real);
      return give(target) ? TRUE : FALSE;
    }
  }
  // A shortcut named ".lnk" was written as the desktop entry beside it.
  std::string entry = native;
  // Done only when no ".lnk" file exists: "game.lnk" becomes "game.desktop". The length test
  // demands at least one character before the suffix.
  if (entry.size() > 4 && strcasecmp(entry.c_str() + entry.size() - 4, ".lnk") == 0 && ::access(entry.c_str(), F_OK) != 0)
    entry.replace(entry.size() - 4, 4, ".desktop");
  std::string target;
  if (entry.size() > 8 && strcasecmp(entry.c_str() + entry.size() - 8, ".desktop") == 0 &&
      DesktopEntryTarget(entry, &target))
    return give(target) ? TRUE : FALSE;
  give(lpszFileIn);
  return FALSE;
}

// The output buffer must hold MAX_PATH characters, since no size is passed in.
BOOL AfxFullPath(LPTSTR lpszPathOut, LPCTSTR lpszFileIn) {
  if (!lpszPathOut || !lpszFileIn) return FALSE;
  LPSTR part = nullptr;
  DWORD n = ::GetFullPathNameA(lpszFileIn, MAX_PATH, lpszPathOut, &part);
  // GetFullPathNameA returns 0 on failure and the size it needs when the buffer is too small; in
  // both cases the input is copied instead.
  if (n == 0 || n >= MAX_PATH) {
    std::snprintf(lpszPathOut, MAX_PATH, "%s", lpszFileIn);
    return FALSE;
  }
  return TRUE;
}

// ---- templates -----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
BEGIN_MESSAGE_MAP(CDocTemplate, CCmdTarget)
END_MESSAGE_MAP()

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {
  m_strDocStrings.LoadString(nIDResource);
}
CDocTemplate::~CDocTemplate() = default;

CDocument* CDocTemplate::CreateNewDocument() {
  if (!m_pDocClass) return nullptr;
  auto* doc = dynamic_cast<CDocument*>(m_pDocClass->CreateObject());
  // The call is virtual, so the derived template also records the document in its own store before
  // any frame exists.
  if (doc) AddDocument(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  // The context lives on this stack frame, so windows may use it only while LoadFrame is running.
  CCreateContext ctx;
  ctx.m_pCurrentFrame = pOther;
  ctx.m_pCurrentDoc = pDoc;
  ctx.m_pNewViewClass = m_pViewClass;
  ctx.m_pNewDocTemplate = this;
  if (!m_pFrameClass) return nullptr;
  auto* frame = dynamic_cast<CFrameWnd*>(m_pFrameClass->CreateObject());
  if (!frame) return nullptr;
  // Child frames of a multiple-document program live in the main frame.
  CWnd* parent = dynamic_cast<CMDIChildWnd*>(frame) ? AfxGetMainWnd() : nullptr;
  DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE | (parent ? WS_CHILD : 0);
  if (!frame->LoadFrame(m_nIDResource, style, parent, &ctx)) {
    // A frame whose window never came up frees itself only when it got as far as a handle.
    if (!frame->m_hWnd) delete frame;
    return nullptr;
  }
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }
void CDocTemplate::RemoveDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = nullptr; }

// Parts are split at newlines and counted from 0. In "Main\nNote\n\nText" part 1 starts at 5 and
// ends at 9, giving "Note"; part 2 is empty and returns FALSE, the same as a part that is missing.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
  rString.Empty();
  int part = 0, start = 0;
  const CString& s = m_strDocStrings;
  for (int i = 0; i <= s.GetLength(); ++i) {
    // The end of the string closes a part just as a newline does, so the last part needs no
    // newline after it.
    if (i == s.GetLength() || s[i] == '\n') {
      if (part == (int)index) {
        rString = s.Mid(start, i - start);
        return !rString.IsEmpty();
      }
      ++part;
      start = i + 1;
    }
  }
  return FALSE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  for (POSITION pos = GetFirstDocPosition(); pos;) {
    // GetNextDoc must advance pos first: closing can delete the document and take its node out of
    // the template's list.
    CDocument* doc = GetNextDoc(pos);
    doc->OnCloseDocument();
  }
}

// Stops at the first document that refuses; those saved before it stay saved.
BOOL CDocTemplate::SaveAllModified() {
  for (POSITION pos = GetFirstDocPosition(); pos;)
    if (!GetNextDoc(pos)->SaveModified()) return FALSE;
  return TRUE;
}

void CDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString title;
  if (!GetDocString(title, docName) || title.IsEmpty()) title = "Untitled";
  pDocument->SetTitle(title);
}

namespace {
// The order matters: the frame comes first so the views are attached, then the contents are
// loaded, then the title is set, and only then do the views get their initial update. A null path
// means a new document.
CDocument* OpenWithFrame(CDocTemplate* tmpl, CDocument* doc, bool created, LPCTSTR path, BOOL visible) {
  CFrameWnd* frame = nullptr;
  if (created) {
    frame = tmpl->CreateNewFrame(doc, nullptr);
    if (!frame) {
      doc->m_bAutoDelete = FALSE;
      delete doc;
      return nullptr;
    }
  }
  bool ok = path ? doc->OnOpenDocument(path) : doc->OnNewDocument();
  if (!ok) {
    if (frame) frame->DestroyWindow();  // takes the document with its last view
    // A reused document has no new frame to destroy, so after a failure it stays alive as the
    // template's document.
    return nullptr;
  }
  // Follows the load because OnNewDocument clears the path. SetPathName also sets the title, so
  // only a new document needs the default one.
  if (path)
    doc->SetPathName(path);
  else
    tmpl->SetDefaultTitle(doc);
  if (frame) {
    CWinApp* app = AfxGetApp();
    // The first frame opened becomes the main window if the application hasn't set one.
    if (app && !app->m_pMainWnd) app->m_pMainWnd = frame;
    tmpl->InitialUpdateFrame(frame, doc, visible);
  }
  return doc;
}
}  // namespace

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}
CSingleDocTemplate::~CSingleDocTemplate() {
  // The document may outlive the template, and its destructor would otherwise call RemoveDocument
  // on a dead object.
  if (m_pOnlyDoc) m_pOnlyDoc->m_pDocTemplate = nullptr;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  if (m_pOnlyDoc) {
    // The one document is reused.
    if (!m_pOnlyDoc->SaveModified()) return nullptr;
    return OpenWithFrame(this, m_pOnlyDoc, false, lpszPathName, bMakeVisible);
  }
  CDocument* doc = CreateNewDocument();
  return doc ? OpenWithFrame(this, doc, true, lpszPathName, bMakeVisible) : nullptr;
}
void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
  CDocTemplate::AddDocument(pDoc);
  m_pOnlyDoc = pDoc;
}
void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  // Compared first so that removing some other document can't clear the current one.
  if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
}
POSITION CSingleDocTemplate::GetFirstDocPosition() const {
  // The 1 is only a token for "there is one", not an address. GetNextDoc sets the position to
  // null, so a walk makes exactly one turn.
  return m_pOnlyDoc ? reinterpret_cast<POSITION>(1) : nullptr;
}
CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
  CDocument* d = rPos ? m_pOnlyDoc : nullptr;
  rPos = nullptr;
  return d;
}

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}
CMultiDocTemplate::~CMultiDocTemplate() {
  // The template owns the shared menu but not its documents, which are only told that it has gone.
  if (m_hMenuShared) ::DestroyMenu(m_hMenuShared);
  for (POSITION pos = m_docList.GetHeadPosition(); pos;)
    static_cast<CDocument*>(m_docList.GetNext(pos))->m_pDocTemplate = nullptr;
}
CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* doc = CreateNewDocument();
  if (!doc) return nullptr;
  CDocument* r = OpenWithFrame(this, doc, true, lpszPathName, bMakeVisible);
  // OpenWithFrame has already given the plain default title; this replaces it with a numbered one,
  // such as "Note1" and then "Note2". A failed open uses up no number.
  if (r && !lpszPathName) {
    CString name;
    if (!GetDocString(name, docName) || name.IsEmpty()) name = "Untitled";
    CString title;
    title.Format("%s%u", (LPCTSTR)name, ++m_nUntitledCount);
    r->SetTitle(title);
  }
  return r;
}
void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
  CDocTemplate::AddDocument(pDoc);
  m_docList.AddTail(pDoc);
}
void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  if (POSITION pos = m_docList.Find(pDoc)) m_docList.RemoveAt(pos);
}
POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docList.GetHeadPosition(); }
CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const {
  return static_cast<CDocument*>(m_docList.GetNext(rPos));
}

// ---- the document manager -----------------------------------------------------------------------

CDocManager::~CDocManager() {
  // The manager owns the templates added to it, so they must come from new and not be deleted
  // elsewhere.
  for (POSITION pos = m_templateList.GetHeadPosition(); pos;) delete static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
}
void CDocManager::AddDocTemplate(CDocTemplate* pTemplate) {
  if (pTemplate) m_templateList.AddTail(pTemplate);
}
POSITION CDocManager::GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }
CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const {
  return static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
}
BOOL CDocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                   CDocTemplate* pTemplate) {
  // Filter: the template's (or every template's) documents, then every file.
  CString filter;
  auto add = [&filter](CDocTemplate* t) {
    CString name, ext;
    // A template lacking either string adds nothing. One with "Text" and ".txt" adds
    // "Text|*.txt|".
    if (t->GetDocString(name, CDocTemplate::filterName) && t->GetDocString(ext, CDocTemplate::filterExt))
      filter += name + "|*" + ext + "|";
  };
  if (pTemplate)
    add(pTemplate);
  else
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) add(GetNextDocTemplate(pos));
  // The double bar ends the whole filter list, so nothing may be appended after it.
  filter += "*.*|*.*||";
  CFileDialog dlg(bOpenFileDialog, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | lFlags, filter);
  CString title = kr::afx::FrameworkString(nIDSTitle);
  // The dialog gets bare pointers to title and file, so both must live until DoModal returns.
  dlg.m_ofn.lpstrTitle = title;
  char file[MAX_PATH];
  std::snprintf(file, sizeof file, "%s", (LPCTSTR)fileName);
  dlg.m_ofn.lpstrFile = file;
  dlg.m_ofn.nMaxFile = MAX_PATH;
  if (dlg.DoModal() != IDOK) return FALSE;
  // The dialog writes its choice into the local buffer; on cancel the caller's fileName is left
  // untouched.
  fileName = file;
  return TRUE;
}

void CDocManager::OnFileOpen() {
  CString name;
  if (!DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr)) return;
  // Goes through the application rather than straight to this manager, so an application's own
  // OpenDocumentFile takes part.
  if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(name);
}

// The first template added opens every file, whatever its extension, so the order of
// AddDocTemplate calls matters.
CDocument* CDocManager::OpenDocumentFile(LPCTSTR lpszFileName) {
  if (m_templateList.IsEmpty()) return nullptr;
  return static_cast<CDocTemplate*>(m_templateList.GetHead())->OpenDocumentFile(lpszFileName);
}
void CDocManager::OnFileNew() {
  // The null path asks the template for a new document.
  if (!m_templateList.IsEmpty()) static_cast<CDocTemplate*>(m_templateList.GetHead())->OpenDocumentFile(nullptr);
}
BOOL CDocManager::SaveAllModified() {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
    if (!GetNextDocTemplate(pos)->SaveAllModified()) return FALSE;
  return TRUE;
}
void CDocManager::CloseAllDocuments(BOOL bEndSession) {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

// ---- the application's side ------------------------------------------------------------------------

namespace kr::afx {
// Without a document manager there is nothing to save, which counts as success.
BOOL SaveAllDocuments(CWinApp* app) { return app->m_pDocManager ? app->m_pDocManager->SaveAllModified() : TRUE; }
CDocument* OpenDocument(CWinApp* app, LPCTSTR lpszFileName) {
  return app->m_pDocManager ? app->m_pDocManager->OpenDocumentFile(lpszFileName) : nullptr;
}
}  // namespace kr::afx

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  // The manager is made with the first template, so an application without documents has none and
  // the methods around here must allow for null.
  if (!m_pDocManager) m_pDocManager = new CDocManager;
  m_pDocManager->AddDocTemplate(pTemplate);
}
POSITION CWinApp::GetFirstDocTemplatePosition() const {
  return m_pDocManager ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}
// Has no null check: pos must come from GetFirstDocTemplatePosition, which returns null if there
// is no manager.
CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const { return m_pDocManager->GetNextDocTemplate(pos); }
void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  if (m_pDocManager) m_pDocManager->CloseAllDocuments(bEndSession);
}
void CWinApp::OnFileNew() {
  if (m_pDocManager) m_pDocManager->OnFileNew();
}
void CWinApp::OnFileOpen() {
  if (m_pDocManager) m_pDocManager->OnFileOpen();
}
