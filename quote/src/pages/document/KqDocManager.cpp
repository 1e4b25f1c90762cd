// The document manager: page files, the page-type map, find-or-open and the start page.
#include "pages/document/KqDocManager.h"

#include <cstring>
#include <map>

#include "KqFilePath.h"
#include "UIConfigKeys.h"
#include "app/QuoteboardApp.h"
#include "ZetFileDialogBase.h"
#include "frame/KqChildFrame.h"
#include "pages/table/KqPageInfoSetting.h"
#include "pages/table/PageDefine.h"
#include "pages/table/PageNames.h"

namespace {
// The template map, one for the process; the first registration is the default template.
struct TemplateMap {
  std::map<int, CKqMultiDocTemplate*> byType;
  CKqMultiDocTemplate* first = nullptr;
};
// A function-local static is built on first use, so a registration works however early it runs.
TemplateMap& Templates() {
  static TemplateMap map;
  return map;
}

constexpr int kInfoPage = 28691;
constexpr int kReportPage = 26201;
constexpr int kDefaultKeyCommand = 30006;

CFrameWnd* FrameOfFirstView(CDocument* doc) {
  POSITION pos = doc->GetFirstViewPosition();
  CView* v = pos ? doc->GetNextView(pos) : nullptr;
  return v ? v->GetParentFrame() : nullptr;
}

CFrameWnd* ActiveMainChild() {
  CWinApp* app = AfxGetApp();
  auto* main = app ? dynamic_cast<CMDIFrameWnd*>(app->m_pMainWnd) : nullptr;
  return main ? main->MDIGetActive() : nullptr;
}

bool InPageCommandRange(int type) {
  return type >= CKqChildFrame::kFirstPageCommand && type <= CKqChildFrame::kLastPageCommand;
}
}  // namespace

void CKqDocManager::RegisterTemplateType(int nPageType, CKqMultiDocTemplate* pTemplate) {
  if (!pTemplate) return;
  TemplateMap& m = Templates();
  // Registering a type again replaces its entry here, but the default template stays the one
  // registered first.
  m.byType[nPageType] = pTemplate;
  if (!m.first) m.first = pTemplate;
}

CKqMultiDocTemplate* CKqDocManager::GetTemplateByType(int nPageType) {
  TemplateMap& m = Templates();
  auto it = m.byType.find(nPageType);
  return it == m.byType.end() ? nullptr : it->second;
}

int CKqDocManager::GetTypeOfTemplate(const CDocTemplate* pTemplate) {
  // The map runs in ascending type order, so a template registered under 26203 and then 26201
  // answers 26201, whichever came first. A template that is not in the map gives 0, which callers
  // must treat as no type.
  for (const auto& [type, t] : Templates().byType)
    if (t == pTemplate) return type;
  return 0;
}

// Drops the map and the default pointer together; the manager's destructor calls this so that
// neither outlives the templates.
void CKqDocManager::ClearTemplateTypes() { Templates() = TemplateMap{}; }

CDocument* CKqDocManager::OpenDocumentFile(LPCTSTR lpszFileName) {
  CWinApp* app = AfxGetApp();
  // Records the name as it was passed in, quotes included, and before it is known whether the file
  // opens.
  if (app) app->WriteProfileString("System", "LastOpenDoc", lpszFileName ? lpszFileName : "");
  const char* in = lpszFileName ? lpszFileName : "";
  // With "C:\pages\a.qte" in quotes, this skips the first quote and the strrchr below cuts at the
  // last one, leaving C:\pages\a.qte; text after the closing quote is dropped too.
  if (*in == '"') ++in;
  char copy[MAX_PATH + 1] = {};
  // Copies at most MAX_PATH characters into a zeroed buffer one longer, so the copy stays
  // terminated even when the name is cut.
  std::strncpy(copy, in, MAX_PATH);
  if (char* quote = std::strrchr(copy, '"')) *quote = 0;
  char full[MAX_PATH];
  AfxFullPath(full, copy);
  char target[MAX_PATH];
  if (AfxResolveShortcut(app ? app->m_pMainWnd : nullptr, full, target, MAX_PATH)) std::strcpy(full, target);
  CKqMultiDocTemplate* t = GetTemplateByType(kDefaultPageType);
  return t ? t->OpenDocumentFile(full, TRUE) : nullptr;
}

namespace {
// The dialog record's size the page files' dialog is made with, and its own flags.
constexpr DWORD kPageDialogSize = 88;
constexpr DWORD kPageDialogFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

// Builds the Windows filter format: pairs of shown text and pattern, each ended by a null
// character. The CString's own terminator supplies the second null that ends the whole list, so
// pairs can be appended in any number.
void AppendFilter(CString& filter, const CString& shown, const CString& pattern) {
  filter += shown;
  filter += '\0';
  filter += pattern;
  filter += '\0';
}

int AppendTemplateFilter(CString& filter, CDocTemplate* pTemplate) {
  CString shown, ext;
  if (!pTemplate || !pTemplate->GetDocString(shown, CDocTemplate::filterName) || shown.IsEmpty()) return 0;
  if (!pTemplate->GetDocString(ext, CDocTemplate::filterExt) || ext.IsEmpty()) return 0;
  AppendFilter(filter, shown, "*" + ext);
  return 1;
}
}  // namespace

BOOL CKqDocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                     CDocTemplate* pTemplate) {
  CZetFileDialogBase dialog(bOpenFileDialog, nullptr, nullptr, kPageDialogFlags, nullptr, nullptr, kPageDialogSize);
  CString title;
  if (!title.LoadString(nIDSTitle)) title = bOpenFileDialog ? "打开" : "另存为";
  dialog.m_ofn.Flags |= lFlags;
  CString filter;
  int templates = 0;
  if (pTemplate) {
    templates = AppendTemplateFilter(filter, pTemplate);
  } else {
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) templates += AppendTemplateFilter(filter, GetNextDocTemplate(pos));
  }
  AppendFilter(filter, "页面文件 (*.qte)", "*.qte");
  AppendFilter(filter, "所有文件 (*.*)", "*.*");
  // A name typed without extension gets the page files' one.
  dialog.m_ofn.nFilterIndex = (DWORD)templates + 1;
  // The dialog record keeps bare pointers, so filter, title and buffer must live until DoModal
  // returns.
  dialog.m_ofn.lpstrFilter = filter;
  dialog.m_ofn.lpstrTitle = title;
  char buffer[MAX_PATH + 1] = {};
  std::strncpy(buffer, fileName, MAX_PATH);
  dialog.m_ofn.lpstrFile = buffer;
  dialog.m_ofn.nMaxFile = MAX_PATH;
  dialog.m_ofn.lpstrDefExt = "qte";
  const INT_PTR answer = dialog.DoModal();
  // Written back on Cancel as well; callers must look at the result before using the name.
  fileName = buffer;
  return answer == IDOK;
}

void CKqDocManager::OnFileOpen() {
  CString name;
  if (!DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr)) return;
  if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(name);
}

void CKqDocManager::SetDialogFolder(CString* pSettings) {
  // Writes the second element, so a non-null pSettings must point to at least two strings.
  if (pSettings) pSettings[1] = CKqFilePath::GetPath(5);
}

int GetHomePageType() {
  switch (UIConfigInt(UIKey::VersionTrade)) {
    case 1: return 26236;
    case 2: return 26238;
    default: return 26203;
  }
}

void CKqDocManager::OnFileNew() {
  if (Templates().byType.empty()) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return;
  }
  CString home = UIConfigText(UIKey::EnvHomePage);
  int type = GetHomePageType();
  CFrameWnd* frame = nullptr;
  if (!home.IsEmpty()) {
    frame = OpenPageFrame(kInfoPage, 1, nullptr, nullptr, 0);
    // The information view shows the address once it exists.
  } else {
    // A type in the page command range is not opened as a page of its own: the report page 26201
    // is opened and the type goes on to OpenDefaultStock as the command. Any other type is opened
    // directly.
    frame = OpenPageFrame(InPageCommandRange(type) ? kReportPage : type, 1, nullptr, nullptr, 0);
    if (auto* page = dynamic_cast<CKqChildFrame*>(frame)) page->OpenDefaultStock(&type, 0, 0, nullptr);
  }
  if (frame) EnsureUserAuthenticated(frame);
}

namespace {

// A page opened by its type is its template's system page: its frame carries that page's
// name and id, so the next look-up by type finds it instead of opening another.
CKqChildFrame* NewSystemPage(CKqMultiDocTemplate* pTemplate) {
  pTemplate->OpenDocumentFile(nullptr, TRUE);
  CKqChildFrame* frame = GetActiveChildFrame();
  // The new frame is picked up as the active child, not from OpenDocumentFile's result. One that
  // already has a name is returned as it is.
  if (!frame || !frame->GetPageDefine() || !frame->GetPageDefine()->m_strName.IsEmpty()) return frame;
  const int type = CKqDocManager::GetTypeOfTemplate(pTemplate);
  const CString name = LookupSystemPageName(type);
  if (name.IsEmpty()) return frame;
  // Works on a copy so that the other settings of the frame's definition are handed back unchanged
  // along with the new name and id.
  PageDefine def = *frame->GetPageDefine();
  def.m_strName = name;
  def.m_nPageID = type;
  frame->UpdatePageInfo(&def, 0);
  return frame;
}

}  // namespace

CFrameWnd* OpenPageInTemplate(CKqMultiDocTemplate* pTemplate, int nPageType, int bCreate, KqCurKeyInfo* pKey,
                              int* pCommand) {
  if (!pTemplate) return nullptr;
  if (!pTemplate->GetFirstDocPosition()) {
    if (!bCreate) return nullptr;
    CKqChildFrame* frame = NewSystemPage(pTemplate);
    if (nPageType == -1 && frame) {
      int command = kDefaultKeyCommand;
      // The caller's command wins; with only a key given, 30006 is used; with neither,
      // OpenDefaultStock gets a null command.
      int* cmd = pCommand ? pCommand : (pKey ? &command : nullptr);
      frame->OpenDefaultStock(cmd, 0, 0, pKey);
      frame->ActivateFrame(-1);
      frame->OnUpdateFrameTitle(TRUE);
    }
    return frame;
  }
  bool anyFrame = false;
  for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;) {
    CFrameWnd* f = FrameOfFirstView(pTemplate->GetNextDoc(pos));
    if (!f) continue;
    anyFrame = true;
    auto* page = dynamic_cast<CKqChildFrame*>(f);
    // Frames showing user pages are passed over, so asking for a type does not land on a user's
    // saved page built from the same template.
    if (!page || !PageDefine::IsSystemPage(page->GetPageDefine())) continue;
    // A plain look-up, with bCreate 0, returns the page without bringing it to the front.
    if (bCreate && page != ActiveMainChild()) page->ActivateFrame(-1);
    return page;
  }
  // Documents without any frame give null, which OpenPageByType answers with a new page when
  // bCreate is set.
  if (!anyFrame) return nullptr;
  return NewSystemPage(pTemplate);
}

CFrameWnd* CKqDocManager::OpenPageByType(int nPageType, int bCreate, KqCurKeyInfo* pKey, int* pCommand) {
  CKqMultiDocTemplate* t = GetTemplateByType(nPageType);
  if (!t) {
    TemplateMap& m = Templates();
    if (m.byType.empty()) return nullptr;
    // The first registered template stands in for an unregistered type. The type is passed on
    // unchanged, so -1 still reaches the branch that opens the default stock.
    return OpenPageInTemplate(m.first, nPageType, bCreate, pKey, pCommand);
  }
  CFrameWnd* f = OpenPageInTemplate(t, nPageType, bCreate, pKey, pCommand);
  if (!f && bCreate) f = NewSystemPage(t);
  return f;
}

int OpenNamedPage(LPCTSTR lpszName, CFrameWnd** ppFrame) {
  CKqPageInfoSetting* table = GetPageInfoSetting();
  CString name = lpszName ? lpszName : "";
  if (name.IsEmpty()) name = table->GetDefaultPage();
  PageDefine def;
  const int kind = PageDefine::ReadFromIni(table, name, &def);
  if (kind == 0) return 0;
  CFrameWnd* frame = nullptr;
  // Kind 1 goes through the page's file and is found again by name if it is already open; any
  // other nonzero kind is found or opened by its page type.
  if (kind == 1) {
    CKqMultiDocTemplate* t = CKqDocManager::GetTemplateByType(def.m_nPageID);
    if (!t) return 0;
    frame = t->OpenPageFile(&def);
    if (!frame) {
      table->CheckPage(&def);
      return 0;
    }
  } else {
    frame = OpenPageFrame(def.m_nPageID, 1, nullptr, nullptr, 0);
    if (!frame) return 0;
    if (def.m_nPageID == kReportPage)
      if (auto* page = dynamic_cast<CKqChildFrame*>(frame)) {
        // The report page needs a command to know what to list, and a page opened by name brings
        // none, so 26203 is given here.
        int command = 26203;
        page->OpenDefaultStock(&command, 0, 0, nullptr);
      }
  }
  if (auto* page = dynamic_cast<CKqChildFrame*>(frame)) page->UpdatePageInfo(&def, 1);
  EnsureUserAuthenticated(frame);
  // Set only on success; after a 0 the caller's pointer still holds its earlier value.
  if (ppFrame) *ppFrame = frame;
  return 1;
}
