/*
 * Searches the local information index by dates or words on a worker thread and shows the hits.
 * Window and worker are tied by g_infoSearchState: 0 is idle, 1 starting, 2 running, and two
 * further values ask the worker to end. OnOK stores the query, claims the state and waits until
 * the worker has copied it. The worker walks two tree files and then sends a message that brings
 * OnSearchFinished onto the window's thread. That handler sets the state idle, adds the result to
 * the trees and opens it.
 */
#include "info/search/DlgInfoSearch.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <system_error>
#include <thread>

#include "InfoRequests.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "Log.h"
#include "SysbenchMessages.h"
#include "WriteReadStandardConfig.h"
#include "bars/infotree/DlgToolBarInfoTree.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "info/InfoModule.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/search/search_res.h"

// One state for the whole program, so a second search window cannot start while a search runs.
std::atomic<long> g_infoSearchState{0};

namespace {

const char kStart[] = "开始检索";
const char kStop[] = "停止检索";
const char kDateQuery[] = "时间查找：从";
constexpr UINT kInfoTreeBar = 4101;

bool StartThread(CDlgInfoSearch* dlg) {
  try {
    // The thread is detached and nobody joins it; the dialog outlives its work because OnCancel
    // does not close the window while the state is not 0.
    std::thread([dlg] { dlg->RunSearch(); }).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

uint32_t DateOf(CDateTimeCtrl& picker) {
  SYSTEMTIME st{};
  if (picker.GetTime(&st) != GDT_VALID || st.wYear == 0) return 0;
  // 5 March 2024 becomes 20240305, so dates compare as plain numbers; a picker without a date
  // gives 0, which OnOK refuses.
  return (uint32_t)(st.wYear * 10000 + st.wMonth * 100 + st.wDay);
}

// A query that names a file inside the results folder, nothing more.
bool IsPlainName(const CString& name) {
  if (name.IsEmpty() || name == "." || name == "..") return false;
  for (int i = 0; i < name.GetLength(); ++i) {
    const unsigned char c = (unsigned char)name[i];
    // A lead byte takes the next byte with it: the second byte of a Chinese character may have the
    // value of "\" or "|" without being one.
    if (c >= 0x81 && i + 1 < name.GetLength()) {
      ++i;
      continue;
    }
    // The control test comes first and also catches a zero byte, which strchr would otherwise find
    // at the end of its list.
    if (c < 0x20 || std::strchr("/\\:*?\"<>|", c)) return false;
  }
  return true;
}

}  // namespace

// Starts the worker and can be replaced; false must mean that no worker will run, because OnOK
// then sets the state back to idle itself.
bool (*CDlgInfoSearch::s_startWorker)(CDlgInfoSearch* dlg) = &StartThread;

IMPLEMENT_DYNAMIC(CDlgInfoSearch, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CDlgInfoSearch, CZetBaseDialog)
  ON_COMMAND_RANGE(IDC_SEARCH_BY_DATE, IDC_SEARCH_BY_AUTHOR, &CDlgInfoSearch::OnModeClicked)
  ON_REGISTERED_MESSAGE(g_nNotifyMessage, &CDlgInfoSearch::OnSearchFinished)
END_MESSAGE_MAP()

CDlgInfoSearch::CDlgInfoSearch(CWnd* pParent, BOOL bModeless)
    : CZetBaseDialog(IDD_INFO_SEARCH, pParent), m_nMode(IDC_SEARCH_BY_KEY), m_bModeless(bModeless) {
  // OnInitDialog runs inside this call and reads m_nMode, which the initialiser list has already
  // set.
  if (bModeless) Create(IDD_INFO_SEARCH, pParent);
}

CDlgInfoSearch::~CDlgInfoSearch() = default;

void CDlgInfoSearch::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  Zet_DDX_Control(pDX, IDC_SEARCH_FROM, m_from);
  Zet_DDX_Control(pDX, IDC_SEARCH_TO, m_to);
  Zet_DDX_Control(pDX, IDC_SEARCH_KEYS, m_keys);
  Zet_DDX_Control(pDX, IDC_SEARCH_AUTHORS, m_authors);
  Zet_DDX_Control(pDX, IDC_SEARCH_STATUS, m_status);
}

BOOL CDlgInfoSearch::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  const CTime low(1978, 1, 1, 0, 0, 0), high(2038, 1, 1, 0, 0, 0);
  for (CDateTimeCtrl* picker : {&m_from, &m_to}) {
    picker->SetFormat("yyyy年MM月dd日 dddd");
    picker->SetRange(&low, &high);
  }
  // 259200 seconds are three days, so the range starts three days back.
  const CTime from(std::time(nullptr) - 259200);
  m_from.SetTime(&from);
  CenterWindow(GetParent());
  SelectSearchMode(m_nMode);
  FillSavedQueries(ZetSearchPath());
  // SelectSearchMode has placed the focus; TRUE would let the dialog manager move it to the first
  // control.
  return FALSE;
}

void CDlgInfoSearch::FillSavedQueries(const CString& folder) {
  CString at = folder;
  // Brings the folder to one form with a single closing backslash: "c:/a/" becomes "c:\a\".
  at.Replace('/', '\\');
  at.TrimRight('\\');
  at += '\\';
  WIN32_FIND_DATAA fd;
  HANDLE h = ::FindFirstFileA(at + "*.*", &fd);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    const CString name = fd.cFileName;
    if (name == "." || name == ".." || (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    const int dot = name.ReverseFind('.');
    const CString title = dot > 0 ? name.Left(dot) : name;
    // Saved date searches are left out, since their names are not words to search for again.
    if (title.Find(kDateQuery) >= 0) continue;
    m_keys.AddString(title);
    m_authors.AddString(title);
  } while (::FindNextFileA(h, &fd));
  ::FindClose(h);
}

void CDlgInfoSearch::SelectSearchMode(int nMode) {
  m_from.EnableWindow(nMode == IDC_SEARCH_BY_DATE);
  m_to.EnableWindow(nMode == IDC_SEARCH_BY_DATE);
  m_keys.EnableWindow(nMode == IDC_SEARCH_BY_KEY);
  m_authors.EnableWindow(nMode == IDC_SEARCH_BY_AUTHOR);
  // The radio buttons' ids must be consecutive with these two at the ends; the message map relies
  // on the same range.
  CheckRadioButton(IDC_SEARCH_BY_DATE, IDC_SEARCH_BY_AUTHOR, nMode);
  if (nMode == IDC_SEARCH_BY_DATE) m_from.SetFocus();
  if (nMode == IDC_SEARCH_BY_KEY) m_keys.SetFocus();
  if (nMode == IDC_SEARCH_BY_AUTHOR) m_authors.SetFocus();
}

void CDlgInfoSearch::OnModeClicked(UINT nID) {
  m_nMode = (int)nID;
  SelectSearchMode(m_nMode);
}

// The name serves as the result file's name, as the tree item and in the results title. Words "a"
// and "b" give "a+b"; without words the two dates are used, so the keywords must be filled before
// the call.
CString CDlgInfoSearch::QueryName() const {
  CString name;
  if (m_keywords.GetSize() == 0) {
    name.Format("%s%i到%i", kDateQuery, (int)m_lFromDate, (int)m_lToDate);
    return name;
  }
  for (INT_PTR i = 0; i < m_keywords.GetSize(); ++i) name += (i ? "+" : "") + m_keywords[i];
  return name;
}

void CDlgInfoSearch::OnOK() {
  CString button;
  GetDlgItemText(IDOK, button);
  // The button's own text tells whether a press means start or stop.
  if (button == kStop) {
    if (MessageBox("是否停止检索?", "提示", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES) {
      g_infoSearchState.store(kInfoSearchStop);
      SetDlgItemText(IDOK, kStart);
    }
    return;
  }
  // After a stop the worker may still be finishing; a new start is ignored until the state is
  // idle.
  if (g_infoSearchState.load() != 0) return;
  m_lFromDate = m_lToDate = 0;
  CString text;
  if (m_nMode == IDC_SEARCH_BY_DATE) {
    m_lFromDate = (long)DateOf(m_from);
    m_lToDate = (long)DateOf(m_to);
    // Equal dates pass and mean a single day.
    if (m_lFromDate < 1 || m_lToDate < 1 || m_lToDate < m_lFromDate) {
      MessageBox("日期输入不合法!");
      m_from.SetFocus();
      return;
    }
  } else {
    CComboBox& box = m_nMode == IDC_SEARCH_BY_KEY ? m_keys : m_authors;
    box.GetWindowText(text);
    if (text.IsEmpty()) {
      MessageBox("请输入关键字!");
      box.SetFocus();
      return;
    }
  }
  SetDlgItemText(IDOK, kStop);
  m_keywords.RemoveAll();
  if (m_nMode != IDC_SEARCH_BY_DATE) {
    CStringArray parts;
    CKqTools::AnalyzeStr(text, "+", parts);
    for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
      CString piece = parts[i];
      // Blanks around a word are dropped, so "a + b" and "a+b" give the same query name and result
      // file.
      piece.Trim();
      if (!piece.IsEmpty()) m_keywords.Add(piece);
    }
  }
  const CString query = QueryName();
  // A query that cannot be a file name gets no result file, and OnSearchFinished then reports that
  // nothing was found.
  m_strResult = IsPlainName(query) ? ZetSearchPath() + query + ".fav" : CString();
  long idle = 0;
  // Going from 0 to 1 in one step lets a single caller win. The query members are complete before
  // this line, because the worker reads them as soon as it starts.
  if (!g_infoSearchState.compare_exchange_strong(idle, 1)) return;
  // A worker that cannot start leaves the dialog idle, never waiting for it.
  if (!s_startWorker(this)) {
    g_infoSearchState.store(0);
    SetDlgItemText(IDOK, kStart);
    m_status.SetWindowText("");
    Log::warn("information search: the worker did not start");
    return;
  }
  while (g_infoSearchState.load() == 1) ::Sleep(20);
}

void CDlgInfoSearch::RunSearch() {
  // The query is taken while the window waits for the start; after it the worker reaches
  // the window only through its handles.
  const CString result = m_strResult;
  // A copy of its own: once OnOK stops waiting, the window's thread may change the members.
  CStringArray keywords;
  keywords.Copy(m_keywords);
  const long from = m_lFromDate, to = m_lToDate;
  // Handles and not CWnd objects, because MFC keeps its window map per thread.
  const HWND status = m_status.GetSafeHwnd(), dialog = GetSafeHwnd();
  long starting = 1;
  // Leaving state 1 ends the wait in OnOK. The exchange acts only on 1, so a stop or cancel
  // already stored is not overwritten.
  g_infoSearchState.compare_exchange_strong(starting, 2);
  const CString setting = CKqFilePath::GetPath(4);
  // Both tree files add to the same result file. After a stop the second call reads the section
  // names and leaves its loop at once.
  SearchInfoFiles(setting + "infopath.ini", result, "infopath.ini", keywords, from, to, status);
  SearchInfoFiles(setting + "InfoTree.ini", result, "InfoTree.ini", keywords, from, to, status);
  ::SetWindowTextA(status, "查找完毕!");
  // The window ends the search on its own thread (the state goes idle there, before it
  // acts on a close asked meanwhile); a window that is gone leaves that to the worker.
  if (::SendMessageA(dialog, g_nNotifyMessage, 0, 0) == 0) g_infoSearchState.store(0);
}

void SearchInfoFiles(const CString& treeFile, const CString& resultFile, const CString& treeName,
                     const CStringArray& keywords, long fromDate, long toDate, HWND status) {
  // Asked before every section and every key, so a stop takes effect between two index files;
  // FindKeyInIndex gets the state as well.
  auto stopped = [] {
    const long v = g_infoSearchState.load();
    return v == kInfoSearchStop || v == kInfoSearchCancel;
  };
  CStringArray sections;
  // With a null section the entries read are the section names themselves.
  CWriteReadStandardConfig::ReadConfigSectionEntry(nullptr, sections, treeFile);
  if (sections.GetSize() == 0) return;
  const CString folder = CKqFilePath::GetPath(10);
  for (INT_PTR s = sections.GetSize() - 1; s >= 0 && !stopped(); --s) {
    CStringArray keys;
    CWriteReadStandardConfig::ReadConfigSectionEntry(sections[s], keys, treeFile);
    for (INT_PTR k = 0; k < keys.GetSize() && !stopped(); ++k) {
      CString value;
      CWriteReadStandardConfig::ReadConfigString(sections[s], keys[k], value, treeFile);
      CStringArray pieces;
      CKqTools::AnalyzeStr(value, ";", pieces);
      if (pieces.GetSize() < 2) continue;
      const CString first = pieces[0];
      const int dot = first.ReverseFind('.');
      const int slash = std::max(first.ReverseFind('/'), first.ReverseFind('\\'));
      // The extension comes from the first piece of the value: "a\b.htm;c" gives ".htm". In
      // "a.b\c" the dot belongs to the folder, so there is none and the entry is skipped.
      const CString ext = dot > slash ? first.Mid(dot) : CString();
      if (ext.IsEmpty()) continue;
      FindKeyInIndex(folder + sections[s] + "\\" + keys[k], keywords, fromDate, toDate, sections[s], keys[k], treeName,
                     resultFile, ext, status, g_infoSearchState);
    }
  }
}

LRESULT CDlgInfoSearch::OnSearchFinished(WPARAM, LPARAM) {
  // Reads the close request and sets the state idle in one step. This must come before OnCancel,
  // which would otherwise just note a cancel again and leave the window open.
  const bool close = g_infoSearchState.exchange(0) == kInfoSearchCancel;
  SetDlgItemText(IDOK, kStart);
  CFileStatus fs;
  const bool found = !m_strResult.IsEmpty() && CFile::GetStatus(m_strResult, fs);
  if (!found) m_status.SetWindowText("没有找到任何数据!");
  auto* main = found ? dynamic_cast<CMainFrame*>(AfxGetMainWnd()) : nullptr;
  if (main) {
    const CString query = QueryName();
    if (auto* bar = dynamic_cast<CDlgToolBarInfoTree*>(main->GetControlBar(kInfoTreeBar)))
      bar->AddTreeItem("我的检索", query, m_strResult, 5, 1);
    if (CKqChildFrame* frame = GetActiveChildFrame()) {
      InfoTreeItemOp op;
      op.m_strParent = "我的检索";
      op.m_strItem = query;
      op.m_nKind = 5;
      op.m_strLocation = m_strResult;
      op.m_bExpand = 1;
      TellInfoTreeModules(frame, this, op);
    }
    ShowSearchResults("资讯检索结果 - " + query, m_strResult);
  }
  // Shown results end the window, as a close asked while the worker ran does.
  if (main || close) OnCancel();
  // Tells RunSearch that the window has set the state idle; sending to a window that is gone gives
  // 0. OnCancel may have deleted the dialog by now, so no member is read here.
  return 1;
}

void ShowSearchResults(const CString& title, const CString& file) {
  int count = 0;
  FavoritesSearchIndex* records = GetDataByFavorites(count, file);
  if (records && count >= 1)
    ShowInfoDataBrowse(GetActiveChildFrame(), "", nullptr, nullptr, nullptr, nullptr, title, file, "", "", records,
                       count, 45, FALSE);
  // The records belong to this function and are freed whether or not there was anything to show.
  delete[] records;
}

void CDlgInfoSearch::OnCancel() {
  // While a search runs the close is only noted, because the worker still uses the window's
  // handles; OnSearchFinished calls again once the state is idle.
  if (g_infoSearchState.load() != 0) {
    g_infoSearchState.store(kInfoSearchCancel);
    return;
  }
  if (m_bModeless)
    DestroyWindow();
  else
    EndDialog(IDCANCEL);
}

void CDlgInfoSearch::PostNcDestroy() {
  CZetBaseDialog::PostNcDestroy();
  // A modal dialog belongs to the code that ran it and must not delete itself.
  if (m_bModeless) delete this;
}

CWnd* ShowInfoSearch(CWnd* pParent) {
  // A modeless dialog deletes itself in PostNcDestroy, so the caller must not delete the window it
  // gets back.
  auto* dlg = new CDlgInfoSearch(pParent, TRUE);
  if (!::IsWindow(dlg->GetSafeHwnd())) {
    delete dlg;
    return nullptr;
  }
  dlg->ShowWindow(SW_SHOW);
  return dlg;
}
