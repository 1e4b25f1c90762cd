/*
 * Runs the server test in a window on its own thread while the calling thread keeps handling
 * messages. RunServerTest fills the shared TestState, starts CSrvTestThread and loops until the
 * finished flag is set. The window opens one probe per row, and an answer, the time limit or a
 * stop ends each through Finish. SaveResult queues the rows under the mutex, and StorePending
 * takes them out on the caller's thread, writes the profile and refills the owner's list. The flag
 * is set after the window object is gone.
 */
#include "SrvTest.h"

#include <afxsock.h>

#include <CommDataManager.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

#include "../res/srvtest_res.h"
#include "CommApi.h"
#include "CommModule.h"
#include "CommNotify.h"
#include "FixedField.h"
#include "KqTools.h"
#include "SysbenchMessages.h"
#include "WriteReadStandardConfig.h"
#include "ProfileRewrite.h"

namespace {

using commfield::FieldText;
using commfield::SetField;

const char kOutsideSection[] = "行情服务地址";
const char kTextFailed[] = "连接站点失败";
const char kTextStopped[] = "终止测试";
const char kTextWaiting[] = "准备测试";
const int kSiteListId = 1068;
// The counter and the time limit are shown in milliseconds; a tenth of a second is as
// fine as anyone reads them.
const UINT kTickMs = 100;
// wParam carries the probe's key, lParam the error of the connect, 0 for success.
const UINT WM_SRVTEST_PROBE = WM_APP + 41;
const DWORD kLoginProbeOption = 0x1000;

// What a stop or a close leaves to be stored, in list order. Stored by the caller's thread,
// which owns the shared settings and the windows that show them.
struct SavedRow {
  CString name;  // column 0
  CString address;
  CString port;
};
// outside chooses the way of storing: rows for a caller's combo box go to StoreOutside, the
// library's own to StoreLibrary.
struct SavedResult {
  bool outside = false;
  std::vector<SavedRow> rows;
};

// One test at a time for the process. The caller writes before the thread starts; the
// test thread afterwards (the window and the finished flag), the results through the
// queue.
struct TestState {
  // Lets a second call bring the open window to the front instead of starting another test.
  std::atomic<CSrvTest*> current{nullptr};
  // Starts at 1 because no test is running; the caller's loop ends when it is 1 again.
  std::atomic<int> finished{1};
  CWnd* pOwner = nullptr;
  CString strProfile;
  DWORD dwOptions = 0;
  HWND* phCombo = nullptr;
  DWORD dwCallerThread = 0;
  std::mutex mu;
  std::deque<SavedResult> results;
};

TestState& State() {
  // Allocated once and not freed, so no destructor runs at exit while a test thread could still be
  // using it.
  static TestState* s = new TestState;
  return *s;
}

void WakeCaller() {
  // WM_NULL does nothing when dispatched, but it ends the caller's WaitMessage, after which the
  // loop looks at the queue and the flag again.
  if (State().dwCallerThread) PostThreadMessage(State().dwCallerThread, WM_NULL, 0, 0);
}

// Two clocks are kept for a probe: the ticks order the rows, the whole seconds choose the speed
// class that is shown.
uint32_t NowMs() { return (uint32_t)GetTickCount(); }
int64_t NowSeconds() { return (int64_t)CTime::GetCurrentTime().GetTime(); }



// An outside list's probe: only the connect is timed; nothing is sent to the host.
class CProbeSocket : public CAsyncSocket {
 public:
  // The socket carries a key, not a record pointer: an answer still in the message queue after the
  // record was freed finds no entry in the map and is dropped.
  CProbeSocket(HWND hDlg, DWORD dwKey) : m_hDlg(hDlg), m_dwKey(dwKey) {}
  void OnConnect(int nErrorCode) override {
    // Posted: the dialog frees this socket when it handles the answer.
    ::PostMessage(m_hDlg, WM_SRVTEST_PROBE, m_dwKey, (LPARAM)nErrorCode);
  }

 private:
  HWND m_hDlg;
  DWORD m_dwKey;
};

// The list control passes the item data of two rows, which are record pointers, or 0 for a row
// without a probe.
int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM) {
  return SrvTestCompare(reinterpret_cast<const SrvTestRecord*>(a), reinterpret_cast<const SrvTestRecord*>(b));
}

// The outside list: its section rewritten in the new order, its combo box refilled.
void StoreOutside(const SavedResult& r) {
  TestState& s = State();
  // Without a living combo box nothing is done at all; the profile stays as it was too.
  HWND hCombo = s.phCombo ? *s.phCombo : nullptr;
  if (!hCombo || !::IsWindow(hCombo)) return;
  ::SendMessage(hCombo, CB_RESETCONTENT, 0, 0);
  // No section is moved; the rewrite serves for its temporary file, so a failure half way leaves
  // the old section in the profile.
  CommRewriteProfile(s.strProfile, CStringArray(), [&](LPCSTR temp) {
    // A null key removes the whole section. The rows then enter an empty one in the order of
    // writing; existing keys would have been changed in place and kept their old order.
    WritePrivateProfileStringA(kOutsideSection, nullptr, nullptr, temp);
    for (const SavedRow& row : r.rows)
      if (!WritePrivateProfileStringA(kOutsideSection, row.name, row.address + ":" + row.port, temp)) return 0;
    return 1;
  });
  for (const SavedRow& row : r.rows) ::SendMessage(hCombo, CB_ADDSTRING, 0, (LPARAM)(LPCSTR)row.name);
  if (::SendMessage(hCombo, CB_GETCOUNT, 0, 0) > 0) ::SendMessage(hCombo, CB_SETCURSEL, 0, 0);
}

// The library's list: the quote servers' sections in test order, the first the default
// quote site, and the owner's site list refilled.
void StoreLibrary(const SavedResult& r) {
  TestState& s = State();
  CCommunicationDllApp& app = CommGetApp();
  const CString profile = app.GetProfileName();
  CStringArray sections;
  app.GetServerList(sections, 1, profile);
  CStringArray order;
  std::vector<const SavedRow*> shown;
  for (const SavedRow& row : r.rows) {
    for (INT_PTR i = 0; i < sections.GetSize(); ++i) {
      // The list shows names passed through GetSectionSrcName, so the sections go through it as
      // well before comparing. A row whose section is no longer found is neither moved nor shown.
      if (CKqConfigBase::GetSectionSrcName(sections[i]) != row.name) continue;
      order.Add(sections[i]);
      shown.push_back(&row);
      break;
    }
  }
  // front() needs at least one row; StorePending does not pass an empty result on to here.
  const CString first = CKqConfigBase::GetSectionName((char)1, r.rows.front().name).Left(128);
  const int stored = CommRewriteProfile(profile, order, [&](LPCSTR temp) {
    CKqConfigBase cfg;
    return cfg.WriteDefaultSrv(first, 1, temp) ? 1 : 0;
  });
  // The shared settings follow only when the profile was replaced, so that memory and file name
  // the same default.
  if (stored) {
    DqtCommonalityInfo& info = app.GetSharedInfo();
    SetField(info.m_szCurServer[0], sizeof info.m_szCurServer[0], first);
  }

  // The owner's window may have closed while the test ran; the profile is stored by then and only
  // the refill is left out.
  if (!s.pOwner || !::IsWindow(s.pOwner->GetSafeHwnd())) return;
  HWND hList = ::GetDlgItem(s.pOwner->m_hWnd, kSiteListId);
  if (!hList) return;
  ::SendMessage(hList, CB_RESETCONTENT, 0, 0);
  for (const SavedRow* row : shown) {
    CString entry = row->name + "(" + row->address + ")";
    ::SendMessage(hList, CB_ADDSTRING, 0, (LPARAM)(LPCSTR)entry);
  }
  if (::SendMessage(hList, CB_GETCOUNT, 0, 0) > 0) ::SendMessage(hList, CB_SETCURSEL, 0, 0);
}

void StorePending() {
  for (;;) {
    SavedResult r;
    {
      // The lock covers just the taking out. Storing writes files and sends messages to windows,
      // and would otherwise hold up the test thread in SaveResult.
      std::lock_guard<std::mutex> lock(State().mu);
      if (State().results.empty()) return;
      r = std::move(State().results.front());
      State().results.pop_front();
    }
    if (r.outside)
      StoreOutside(r);
    else if (!r.rows.empty())
      StoreLibrary(r);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Helpers

CString SrvTestSpeedClass(int nSeconds) {
  // Upper bounds belong to their class: 5 seconds is still the second class, 6 the third. A
  // negative span, possible when the clock is set back, falls into the first.
  if (nSeconds <= 0) return "最快 (<=0)";
  if (nSeconds <= 5) return "较快 (>0 <=5)";
  if (nSeconds <= 10) return "一般 (>5 <=10)";
  if (nSeconds <= 15) return "较慢 (>10 <=15)";
  return "最慢 (>15)";
}

int SrvTestCompare(const SrvTestRecord* a, const SrvTestRecord* b) {
  // Measured rows rank first, rows without a time next, rows without a record last.
  auto rank = [](const SrvTestRecord* r) { return !r ? 2 : r->m_dwElapsedMs != SRVTEST_NO_TIME ? 0 : 1; };
  const int ra = rank(a), rb = rank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  if (ra == 2) return 0;
  if (ra == 0 && a->m_dwElapsedMs != b->m_dwElapsedMs) return a->m_dwElapsedMs < b->m_dwElapsedMs ? -1 : 1;
  // Equal rows keep the order they had at the start. Times of 80 in rows 0 and 2 and a failure in
  // row 1 sort as 0, 2, 1.
  return a->m_nRow < b->m_nRow ? -1 : a->m_nRow > b->m_nRow ? 1 : 0;
}

CString GetDefaultSiteName(const DqtCommonalityInfo& info, int nType) {
  // Types start at 1, the array at 0. Type 7 has a field of its own, and other types give an empty
  // name.
  if (nType >= 1 && nType <= 6) return FieldText(info.m_szCurServer[nType - 1], sizeof info.m_szCurServer[0]);
  if (nType == 7) return FieldText(info.m_szCurServer7, sizeof info.m_szCurServer7);
  return CString();
}

CSrvTest* SrvTestCurrentWindow() { return State().current.load(); }

// ---------------------------------------------------------------------------------------
// The test thread

class CSrvTestThread : public CWinThread {
  DECLARE_DYNCREATE(CSrvTestThread)

 public:
  BOOL InitInstance() override {
    // Makes this module's MFC state current for the call, so that the dialog's resources are
    // looked up here.
    AFX_MANAGE_STATE(CommModuleState());
    // The dialog gets the address of m_pMainWnd because it deletes itself and must clear the
    // pointer when it does.
    auto* dlg = new CSrvTest(&m_pMainWnd);
    if (!dlg->GetSafeHwnd()) {
      // Without a window the dialog's own cleanup in PostNcDestroy has nothing to start it, so the
      // object is freed here; ExitInstance then releases the caller.
      delete dlg;
      return FALSE;
    }
    m_pMainWnd = dlg;
    State().current = dlg;
    return TRUE;
  }
  int ExitInstance() override {
    int code = CWinThread::ExitInstance();
    // A thread that could not make its window never sets the flag through the window.
    if (!State().current.load() && !State().finished.exchange(1)) WakeCaller();
    return code;
  }
};
IMPLEMENT_DYNCREATE(CSrvTestThread, CWinThread)

int RunServerTest(CWnd* pOwner, LPCSTR pszProfile, DWORD dwOptions, HWND* phCombo) {
  TestState& s = State();
  if (CSrvTest* open = s.current.load()) {
    HWND h = open->GetSafeHwnd();
    if (h) {
      ::ShowWindow(h, ::IsIconic(h) ? SW_RESTORE : SW_SHOW);
      ::SetForegroundWindow(h);
    }
    return 1;
  }
  const bool hasProfile = pszProfile && *pszProfile;
  if (!hasProfile && s.phCombo) return 0;
  s.pOwner = pOwner;
  s.phCombo = phCombo;
  s.dwOptions = dwOptions;
  // Cleared before the thread starts; done later, it could wipe out the 1 of a thread that has
  // already ended, and the loop would not stop.
  s.finished = 0;
  if (hasProfile) s.strProfile = pszProfile;
  // WakeCaller posts to this id, so it too must be known before the test thread runs.
  s.dwCallerThread = GetCurrentThreadId();
  {
    std::lock_guard<std::mutex> lock(s.mu);
    // Rows left over from an earlier run would otherwise be stored with this run's profile and
    // combo box.
    s.results.clear();
  }

  MSG msg;
  // The queue exists before the test thread can post to it.
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
  if (!AfxBeginThread(RUNTIME_CLASS(CSrvTestThread), THREAD_PRIORITY_NORMAL)) {
    // No thread exists to set the flag, so it goes back to its resting value here.
    s.finished = 1;
    return 0;
  }
  for (;;) {
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // The quit is meant for the caller's outer loop: pending rows are stored, then the message
      // is posted again, since PM_REMOVE has taken it.
      if (msg.message == WM_QUIT) {
        StorePending();
        PostQuitMessage((int)msg.wParam);
        return (int)msg.wParam;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    StorePending();
    if (s.finished.load()) break;
    // A wake posted after the check above is already in the queue, so this returns at once and no
    // change is slept through.
    WaitMessage();
  }
  // The window can queue its last rows between the StorePending in the loop and the check of the
  // flag; this call collects them.
  StorePending();
  return 1;
}

extern "C" int WINAPI ZetSrvTest(LPCSTR pszProfile, DWORD dwOptions, HWND* phCombo) {
  // The entry point is exported, so the caller may come with another module's MFC state.
  AFX_MANAGE_STATE(CommModuleState());
  return RunServerTest(nullptr, pszProfile, dwOptions, phCombo);
}

// ---------------------------------------------------------------------------------------
// CSrvTest

BEGIN_MESSAGE_MAP(CSrvTest, CZetBaseDialog)
  ON_REGISTERED_MESSAGE(g_nNotifyMessage, &CSrvTest::OnCommNotify)
  ON_MESSAGE(WM_SRVTEST_PROBE, &CSrvTest::OnProbeConnected)
  ON_WM_TIMER()
  ON_BN_CLICKED(IDC_SRVTEST_LIMIT_CHECK, &CSrvTest::OnLimitCheck)
END_MESSAGE_MAP()

CSrvTest::CSrvTest(CWnd** ppMainWnd, CWnd* pParent) : CZetBaseDialog(IDD, pParent), m_ppMainWnd(ppMainWnd) {
  m_mapProbe.InitHashTable(10);
  // Without a main window slot no window is made here; OnCancel and PostNcDestroy then leave
  // closing to the base class.
  if (!m_ppMainWnd) return;
  if (Create(IDD, pParent)) {
    ShowWindow(SW_SHOW);
    // Posted, not called: the press of IDOK is handled in the thread's message loop, after
    // InitInstance has recorded the window, and starts the first test.
    PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }
}

// The list window may be gone by now; FreeProbes checks for that and still frees the records.
CSrvTest::~CSrvTest() { FreeProbes(); }

void CSrvTest::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SRVTEST_LIST, m_list);
  DDX_Control(pDX, IDC_SRVTEST_LIMIT, m_editLimit);
}

BOOL CSrvTest::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  // Wide enough for a five-digit port and the longest speed class.
  m_list.InsertColumn(0, "服务器名称", LVCFMT_LEFT, 210);
  m_list.InsertColumn(1, "服务器地址", LVCFMT_LEFT, 104);
  m_list.InsertColumn(2, "端口", LVCFMT_LEFT, 48);
  m_list.InsertColumn(3, "测试状态", LVCFMT_LEFT, 120);
  if (m_images.Create(IDB_SRVTEST_SERVERS, 16, 1, RGB(255, 255, 255))) {
    m_list.SetImageList(&m_images, LVSIL_SMALL);
    m_list.SetImageList(&m_images, LVSIL_NORMAL);
  }
  TestState& s = State();
  // Three cases: a combo box means the caller's list, no options mean the library's list, and
  // options without a combo box leave the list empty.
  if (s.phCombo) {
    m_bOutside = TRUE;
    FillOutsideList();
  } else if (s.dwOptions == 0) {
    FillLibraryList();
  }
  CenterWindow();
  return TRUE;
}

void CSrvTest::FillOutsideList() {
  CStringArray keys;
  CWriteReadStandardConfig::ReadConfigSectionEntry(kOutsideSection, keys, State().strProfile);
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    CString value;
    CWriteReadStandardConfig::ReadConfigString(kOutsideSection, keys[i], value, State().strProfile);
    CStringArray parts;
    if (CKqTools::AnalyzeStr(value, ":", parts) < 1 || parts.GetSize() < 1) continue;
    DqtConnectParam server{};
    SetField(server.m_szServerName, sizeof server.m_szServerName, keys[i]);
    SetField(server.m_szServerAddr, sizeof server.m_szServerAddr, parts[0]);
    // An entry "alpha=host1:8001" becomes the row alpha, host1, 8001; without the part after the
    // colon the port is 9999.
    server.m_nPort = parts.GetSize() > 1 ? (WORD)atoi(parts[1]) : 9999;
    AddRow(server);
    const int row = m_list.GetItemCount() - 1;
    m_list.EnsureVisible(row, FALSE);
    m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetSelectionMark(row);
  }
}

void CSrvTest::FillLibraryList() {
  CCommunicationDllApp& app = CommGetApp();
  const CString profile = app.GetProfileName();
  const CString defaultSite = GetDefaultSiteName(app.GetSharedInfo(), 1);
  CStringArray sections;
  CWriteReadStandardConfig::ReadConfigSectionEntry(nullptr, sections, profile);
  for (INT_PTR i = 0; i < sections.GetSize(); ++i) {
    DqtConnectParam server{};
    // The profile has other sections as well; one that gives no server of type 1 gets no row.
    if (!app.GetDqtConnectParam(sections[i], server, 1, profile)) continue;
    AddRow(server);
    // Every server has its row by now; only the default site is also selected and scrolled into
    // view.
    if (FieldText(server.m_szServerName, sizeof server.m_szServerName).CompareNoCase(defaultSite) != 0) continue;
    const int row = m_list.GetItemCount() - 1;
    m_list.EnsureVisible(row, FALSE);
    m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetSelectionMark(row);
  }
}

void CSrvTest::AddRow(const DqtConnectParam& server) {
  const int row = m_list.GetItemCount();
  CString name = CKqConfigBase::GetSectionSrcName(FieldText(server.m_szServerName, sizeof server.m_szServerName));
  // The new row starts with image 1, waiting, and item data 0, which stands for no record until
  // StartTest sets one.
  m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, row, name, 0, 0, 1, 0);
  m_list.SetItemText(row, 1, FieldText(server.m_szServerAddr, sizeof server.m_szServerAddr));
  CString port;
  port.Format("%u", (unsigned)server.m_nPort);
  m_list.SetItemText(row, 2, port);
  m_list.SetItemText(row, 3, kTextWaiting);
}

int CSrvTest::GetRowCount() const { return m_list.GetItemCount(); }
CString CSrvTest::GetRowStatus(int nRow) const { return m_list.GetItemText(nRow, 3); }
const SrvTestRecord* CSrvTest::GetRowRecord(int nRow) const {
  return reinterpret_cast<const SrvTestRecord*>(m_list.GetItemData(nRow));
}

int CSrvTest::RowOf(const SrvTestRecord* pRecord) const {
  // Rows move when the list is sorted; the record's own row is where it started.
  LVFINDINFO find{};
  // Item data holds the record's address, so it identifies the row wherever sorting has put it;
  // the result is -1 when no row carries it.
  find.flags = LVFI_PARAM;
  find.lParam = (LPARAM)pRecord;
  return m_list.FindItem(&find);
}

SrvTestRecord* CSrvTest::RecordOf(DWORD hConnect) {
  SrvTestRecord* pRecord = nullptr;
  // 0 is not a valid handle here. FreeProbes empties the map, so answers for freed records give
  // nullptr and the handlers ignore them.
  return hConnect && m_mapProbe.Lookup(hConnect, pRecord) ? pRecord : nullptr;
}

// The button starts and stops by turns, so the base class, whose OnOK would close the dialog, is
// not called.
void CSrvTest::OnOK() {
  if (m_bTesting)
    StopTest();
  else
    StartTest();
}

void CSrvTest::StartTest() {
  // Records of the previous run go first; this also resets the rows' item data and drops that
  // run's late answers.
  FreeProbes();
  m_bTesting = TRUE;
  SetDlgItemText(IDOK, "停止");
  KillTimer((UINT_PTR)this);
  SetTimer((UINT_PTR)this, kTickMs, nullptr);
  // 0 means no limit; otherwise the number is compared with elapsed milliseconds in OnTimer.
  m_nLimit = 0;
  if (IsDlgButtonChecked(IDC_SRVTEST_LIMIT_CHECK)) m_nLimit = (int)GetDlgItemInt(IDC_SRVTEST_LIMIT, nullptr, FALSE);
  const int rows = m_list.GetItemCount();
  for (int row = 0; row < rows; ++row) {
    m_list.SetItemText(row, 3, kTextWaiting);
    m_list.SetItemData(row, (DWORD_PTR)StartProbe(row));
  }
}

SrvTestRecord* CSrvTest::StartProbe(int nRow) {
  const CString address = m_list.GetItemText(nRow, 1);
  const UINT port = (UINT)atoi(m_list.GetItemText(nRow, 2));
  auto* pRecord = new SrvTestRecord;
  pRecord->m_tStart = NowSeconds();
  pRecord->m_dwStartMs = NowMs();
  // The row at the start of this run, which SrvTestCompare uses to break ties after the list has
  // been sorted.
  pRecord->m_nRow = nRow;
  m_records.push_back(pRecord);

  if (m_bOutside) {
    // A host of another program's list gets no credentials of ours: the connect alone
    // is timed.
    const DWORD key = m_dwNextKey++;
    auto* socket = new CProbeSocket(m_hWnd, key);
    pRecord->m_pSocket = socket;
    pRecord->m_hConnect = key;
    // The key goes into the map before the connect, so the answer can find its record.
    m_mapProbe.SetAt(key, pRecord);
    // An asynchronous connect normally reports WSAEWOULDBLOCK: it is under way and OnConnect will
    // tell the outcome. Any other error ends the probe now.
    if (!socket->Create() ||
        (!socket->Connect(address, port) && socket->GetLastError() != WSAEWOULDBLOCK)) {
      Finish(pRecord, kTextFailed);
    }
    return pRecord;
  }

  auto* manager = new CCommDataManager;
  manager->SetAutoTimer(0);
  UsedHQCommDllParam param{};
  SetField(param.m_szServerAddr, sizeof param.m_szServerAddr, address);
  param.m_nPort = (WORD)port;
  manager->InitAllComm(m_hWnd, CommGetNotifyMessage(), 1, 0, 0, 0, 0, 0, 1, &param);
  AutoConnectServer(manager, 1, 0, 0, &param, (int)(State().dwOptions | kLoginProbeOption));
  CCommunicationDllConnect* conn = manager->GetCommByID(1);
  // Without a connection everything done so far is undone. pop_back removes the right record
  // because it was the last one added, and nullptr makes the timer pass over the row and the sort
  // put it last.
  if (!conn) {
    manager->SetAllThreadExit();
    delete manager;
    m_records.pop_back();
    delete pRecord;
    return nullptr;
  }
  pRecord->m_pManager = manager;
  pRecord->m_hConnect = conn->m_hConnect;
  // A handle of 0 is left out, since RecordOf takes 0 to mean no connection.
  if (conn->m_hConnect) m_mapProbe.SetAt(conn->m_hConnect, pRecord);
  return pRecord;
}

void CSrvTest::Finish(SrvTestRecord* pRecord, LPCSTR pszText) {
  // State 2 is set before CloseProbe: closing can bring further events, and the handlers ignore a
  // record in this state.
  pRecord->m_nState = 2;
  pRecord->m_tEnd = NowSeconds();
  // A null text means success. Only then is a time written, and SrvTestCompare ranks the row by
  // it.
  if (!pszText) pRecord->m_dwElapsedMs = NowMs() - pRecord->m_dwStartMs;
  ShowTestState(pRecord, pszText);
  CloseProbe(pRecord);
}

void CSrvTest::CloseProbe(SrvTestRecord* pRecord) {
  if (pRecord->m_pSocket) {
    pRecord->m_pSocket->Close();
    delete pRecord->m_pSocket;
    // Cleared so that FreeProbes can call this again for a finished record. The manager stays
    // alive here, is only disconnected, and is deleted by FreeProbes.
    pRecord->m_pSocket = nullptr;
  }
  if (pRecord->m_pManager) {
    CCommunicationDllConnect* conn = pRecord->m_pManager->GetConnectedByID(1);
    if (!conn) conn = pRecord->m_pManager->GetCommByID(1);
    if (conn && conn->IsConnect()) conn->DqtDisconnect();
  }
}

// m_nResult changes its meaning with the state: a marker when a text is shown, milliseconds while
// the probe runs, whole seconds once it has succeeded. OnTimer relies on the second when it checks
// the limit.
void CSrvTest::ShowTestState(SrvTestRecord* pRecord, LPCSTR pszText) {
  const int row = RowOf(pRecord);
  CString status;
  if (pszText) {
    status = pszText;
    pRecord->m_nResult = SRVTEST_RESULT_TEXT;
  } else if (pRecord->m_nState != 2) {
    pRecord->m_nResult = (int)(NowMs() - pRecord->m_dwStartMs);
    status.Format("%i ", pRecord->m_nResult);
  } else {
    // A start at second 100 and an end at 107 give 7, shown as the class for more than 5 and up to
    // 10.
    pRecord->m_nResult = (int)(pRecord->m_tEnd - pRecord->m_tStart);
    status = SrvTestSpeedClass(pRecord->m_nResult);
  }
  if (row >= 0) {
    m_list.SetItemText(row, 3, status);
    // Image 1 is a probe still running, 2 one that ended with a text, 0 a success.
    m_list.SetItem(row, 0, LVIF_IMAGE, nullptr, pRecord->m_nState != 2 ? 1 : pszText ? 2 : 0, 0, 0, 0);
  }
}

LRESULT CSrvTest::OnCommNotify(WPARAM wParam, LPARAM lParam) {
  if (wParam != 0 || !lParam) return 0;
  auto* rec = reinterpret_cast<const CommNotifyRecord*>(lParam);
  SrvTestRecord* pRecord = RecordOf(rec->m_hHandle);
  switch (rec->m_dwEvent) {
    case COMM_EVENT_CLOSED:
      // A close counts as a failure only while the row is waiting; the disconnect after a finished
      // probe changes nothing.
      if (pRecord && pRecord->m_nState != 2) Finish(pRecord, kTextFailed);
      return 0;
    case COMM_EVENT_FAILURE: {
      // A finished row keeps what it showed: a late text must not overwrite it.
      if (!pRecord || pRecord->m_nState == 2) return 0;
      const char* text = nullptr;
      // The record's size tells whether a text follows; without one, or with an empty one, the
      // standard failure text is used.
      if (rec->m_dwSize >= COMM_RECORD_TEXT) text = (const char*)((const CommNotifyText*)rec)->m_pData;
      Finish(pRecord, text && *text ? text : kTextFailed);
      return 0;
    }
    case COMM_EVENT_READY:
      if (pRecord && pRecord->m_nState != 2) Finish(pRecord, nullptr);
      return 1;
    default:
      return 0;
  }
}

LRESULT CSrvTest::OnProbeConnected(WPARAM wParam, LPARAM lParam) {
  SrvTestRecord* pRecord = RecordOf((DWORD)wParam);
  if (pRecord && pRecord->m_nState != 2) Finish(pRecord, lParam ? kTextFailed : nullptr);
  return 0;
}

void CSrvTest::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != (UINT_PTR)this) {
    CZetBaseDialog::OnTimer(nIDEvent);
    return;
  }
  bool pending = false;
  const int rows = m_list.GetItemCount();
  for (int row = 0; row < rows; ++row) {
    auto* pRecord = reinterpret_cast<SrvTestRecord*>(m_list.GetItemData(row));
    if (!pRecord || pRecord->m_nState == 2) continue;
    pending = true;
    ShowTestState(pRecord, nullptr);
    // ShowTestState has just stored the running milliseconds in m_nResult. With a limit of 3000
    // the row is stopped at the first tick that finds more than 3000, so somewhat after the limit
    // itself.
    if (m_nLimit > 0 && pRecord->m_nResult > m_nLimit) Finish(pRecord, kTextStopped);
  }
  if (pending) return;

  bool closed = false;
  for (SrvTestRecord* pRecord : m_records) {
    if (!pRecord->m_pManager) continue;
    CCommunicationDllConnect* conn = pRecord->m_pManager->GetConnectedByID(1);
    if (conn && conn->m_hConnect) {
      conn->DqtDisconnect();
      closed = true;
    }
  }
  // Connections still up after the last answer are told to disconnect and looked at again on the
  // next tick; the test ends only when none is left.
  if (closed) return;

  KillTimer((UINT_PTR)this);
  SortRows();
  m_bTesting = FALSE;
  SetDlgItemText(IDOK, "测试");
  // OnCancel deletes this object, so nothing may follow it. It also queues the rows; a test that
  // runs to its end without auto-close is stored when the window is closed.
  if (IsDlgButtonChecked(IDC_SRVTEST_AUTOCLOSE)) OnCancel();
}

void CSrvTest::OnLimitCheck() {
  m_editLimit.EnableWindow(IsDlgButtonChecked(IDC_SRVTEST_LIMIT_CHECK) == BST_CHECKED);
}

void CSrvTest::StopTest() {
  m_bTesting = FALSE;
  SetDlgItemText(IDOK, "测试");
  // The timer stops before the rows are closed, so no tick can end the test a second time.
  KillTimer((UINT_PTR)this);
  const int rows = m_list.GetItemCount();
  for (int row = 0; row < rows; ++row) {
    auto* pRecord = reinterpret_cast<SrvTestRecord*>(m_list.GetItemData(row));
    if (pRecord && pRecord->m_nState == 1) Finish(pRecord, kTextStopped);
  }
  // Sorted before saving, because the list order is what gets stored and the first row becomes the
  // default of the library's list.
  SortRows();
  SaveResult();
}

void CSrvTest::SortRows() { m_list.SortItems(&CompareRows, 0); }

void CSrvTest::SaveResult() {
  TestState& s = State();
  SavedResult result;
  if (s.phCombo) {
    // The caller's list is saved whatever the options are. The library's is saved only for a call
    // without options and with at least one row.
    result.outside = true;
  } else if (s.dwOptions != 0 || m_list.GetItemCount() == 0) {
    return;
  }
  const int rows = m_list.GetItemCount();
  for (int row = 0; row < rows; ++row)
    result.rows.push_back(SavedRow{m_list.GetItemText(row, 0), m_list.GetItemText(row, 1), m_list.GetItemText(row, 2)});
  {
    std::lock_guard<std::mutex> lock(s.mu);
    s.results.push_back(std::move(result));
  }
  // Woken after the rows are in the queue, so the caller finds them when it looks.
  WakeCaller();
}

void CSrvTest::FreeProbes() {
  // From the destructor the list has no window any more and no row to reset. Otherwise the item
  // data goes to 0 first, so that no row points to a deleted record.
  const int rows = m_list.GetSafeHwnd() ? m_list.GetItemCount() : 0;
  for (int row = 0; row < rows; ++row) m_list.SetItemData(row, 0);
  for (SrvTestRecord* pRecord : m_records) {
    CloseProbe(pRecord);
    if (pRecord->m_pManager) {
      // The manager's threads are told to exit before the object they belong to is deleted.
      pRecord->m_pManager->SetAllThreadExit();
      delete pRecord->m_pManager;
    }
    delete pRecord;
  }
  m_records.clear();
  m_mapProbe.RemoveAll();
}

void CSrvTest::OnCancel() {
  KillTimer((UINT_PTR)this);
  // The rows are read from the list control, so they must be saved before the window is destroyed.
  // The probes are freed while the window they report to still exists.
  SaveResult();
  FreeProbes();
  if (m_ppMainWnd)
    DestroyWindow();
  else
    CZetBaseDialog::OnCancel();
}

void CSrvTest::PostNcDestroy() {
  if (!m_ppMainWnd) {
    CZetBaseDialog::PostNcDestroy();
    return;
  }
  *m_ppMainWnd = nullptr;
  // Cleared before the delete, so that RunServerTest cannot pick up a pointer to a deleted window.
  State().current = nullptr;
  delete this;
  // Only the shared state may be touched after the delete. The flag comes before the wake, so the
  // caller's loop finds it set and returns.
  State().finished = 1;
  WakeCaller();
}
