// The data download dialog: its tree, kinds and dates, the start of a download and the
// worker's progress, the buttons and the close of the dialog (after its worker).
#include "data/download/DataDownload.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "KqBourseInfo.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "CommDataManager.h"
#include "MarketRecords.h"
#include "StockManager.h"
#include "SysbenchMessages.h"
#include "data/download/DataDownloadTask.h"
#include "data/download/DataDownloadThread.h"
#include "data/download/DayDataMerge.h"
#include "data/download/DownloadServerAnswer.h"
#include "datavault/KqDisk.h"
#include "datavault/KqDiskFile.h"
#include "dialogs/notice/NoticeThread.h"
#include "net/CommDispatch.h"
#include "data/download/download_res.h"
#include "frame/KqChildFrame.h"

namespace dl = kr::quote::download;

namespace {
// Shared by every download dialog of the process, each on its own thread.
std::atomic<int> g_openCount{0};
// Set from any dialog's check box and read in OnCancel: when the last counted dialog goes while
// this is on, the main window is asked to close too.
std::atomic<bool> g_closeMain{false};
// Null until RememberMainWindow is first given a window; OnHideMain and OnCancel still test it
// with IsWindow, since the window may have gone since.
std::atomic<HWND> g_mainWindow{nullptr};

// These two texts are also keys: StartDownload recognises a ticked set by comparing its tree text
// with them, so the tree must show exactly these strings.
constexpr const char* kShanghaiSet = "上证数据";
constexpr const char* kShenzhenSet = "深证数据";

struct Kind {
  const char* text;
  int number;
};
constexpr Kind kKinds[] = {{"1分钟数据", dl::kKindOneMinute}, {"5分钟数据", dl::kKindFiveMinute}, {"日线", dl::kKindDay}};

CString DateText(const CDateTimeCtrl& picker) {
  SYSTEMTIME st{};
  picker.GetTime(&st);
  CString s;
  s.Format("%04d%02d%02d", st.wYear, st.wMonth, st.wDay);
  return s;
}

// The date as one number that sorts by day: 5 March 2024 gives 20240000 + 300 + 5 = 20240305, so
// StartDownload can compare two dates with a plain <.
long DayNumber(const CDateTimeCtrl& picker) {
  SYSTEMTIME st{};
  picker.GetTime(&st);
  return st.wYear * 10000L + st.wMonth * 100L + st.wDay;
}

// Every instrument of the tables whose market type, low four bits cleared, is market.
void AddMarket(std::vector<CodeInfo>& list, int market) {
  // The low four bits tell apart kinds within a market: a type of 0x1101 masks to 0x1100 and is
  // taken for market 0x1100. Null table entries are skipped.
  CArray<StockUserInfo*, StockUserInfo*> all;
  CKqBourseInfo::GetAllStock(&all, 0);
  for (INT_PTR i = 0; i < all.GetSize(); ++i)
    if (all[i] && (all[i]->m_stockCode.m_marketType & 0xFFF0) == market) list.push_back(all[i]->m_stockCode);
}
}  // namespace

IMPLEMENT_DYNAMIC(CDataDownload, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CDataDownload, CZetBaseDialog)
ON_BN_CLICKED(IDC_DL_START, &CDataDownload::OnStart)
ON_CBN_SELCHANGE(IDC_DL_KIND, &CDataDownload::OnKindChange)
ON_BN_CLICKED(IDC_DL_ALL, &CDataDownload::OnAllChanged)
ON_BN_CLICKED(IDC_DL_COMM, &CDataDownload::OnCommSettings)
ON_BN_CLICKED(IDC_DL_RECONNECT, &CDataDownload::OnReconnect)
ON_BN_CLICKED(IDC_DL_ADD, &CDataDownload::OnAddInstrument)
ON_BN_CLICKED(IDC_DL_NEW, &CDataDownload::OnNewDownload)
ON_BN_CLICKED(IDC_DL_HIDE_MAIN, &CDataDownload::OnHideMain)
ON_BN_CLICKED(IDC_DL_CLOSE_MAIN, &CDataDownload::OnCloseMainClicked)
END_MESSAGE_MAP()

CDataDownload::CDataDownload(const CString& server, CWnd* pParent)
    : CZetBaseDialog(IDD_DATA_DOWNLOAD, pParent), m_strServer(server) {
  // Counted from construction, not from the showing of the window; m_bCounted remembers that this
  // dialog still owes one decrement, paid either by OnCancel or by the destructor.
  ++g_openCount;
  m_bCounted = true;
}

CDataDownload::~CDataDownload() {
  // The worker must be joined before the members go: it works on m_task through a raw pointer, and
  // destroying a std::thread that is still joinable ends the process.
  StopWorker();
  if (m_bCounted) --g_openCount;
}

BOOL CDataDownload::CreateDialogWindow(CWnd* pParent, bool ownThread) {
  m_bOwnThread = ownThread;
  // Template 309 is the client's own; a library loaded before may have one of that number.
  HINSTANCE own = ::GetModuleHandleA(nullptr);
  // The executable is searched by its own module handle; only when it has no such template does
  // Create look it up through MFC's usual resource search.
  HRSRC found = ::FindResourceA(own, MAKEINTRESOURCE(IDD_DATA_DOWNLOAD), RT_DIALOG);
  HGLOBAL tmpl = found ? ::LoadResource(own, found) : nullptr;
  return tmpl ? CreateIndirect(tmpl, pParent) : Create(IDD_DATA_DOWNLOAD, pParent);
}

int CDataDownload::OpenCount() { return g_openCount.load(); }
bool CDataDownload::CloseMainFlag() { return g_closeMain.load(); }
void CDataDownload::SetCloseMainFlag(bool on) { g_closeMain = on; }
HWND CDataDownload::MainWindow() { return g_mainWindow.load(); }
void CDataDownload::RememberMainWindow(HWND main) {
  // Only the first window given is kept: the exchange succeeds just while the stored handle is
  // null, and a later call changes nothing. On failure the exchange writes the stored handle into
  // its first argument, hence the local variable.
  HWND none = nullptr;
  g_mainWindow.compare_exchange_strong(none, main);
}

BOOL CDataDownload::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  m_tree.SubclassDlgItem(IDC_DL_TREE, this);
  m_kind.SubclassDlgItem(IDC_DL_KIND, this);
  m_from.SubclassDlgItem(IDC_DL_FROM, this);
  m_to.SubclassDlgItem(IDC_DL_TO, this);
  m_progress.SubclassDlgItem(IDC_DL_PROGRESS, this);
  for (const Kind& k : kKinds) {
    // The position AddString returns is used for the item data and the selection, so both stay
    // right even if the list box sorts its texts.
    const int at = m_kind.AddString(k.text);
    m_kind.SetItemData(at, (DWORD_PTR)k.number);
    if (k.number == dl::kKindDay) m_kind.SetCurSel(at);
  }
  // The flag belongs to the process, so another dialog may already have turned it on; the box
  // starts from its present value.
  CheckDlgButton(IDC_DL_CLOSE_MAIN, CloseMainFlag() ? BST_CHECKED : BST_UNCHECKED);
  SetWindowText("下载数据");
  // The closing backslash is needed: HandleServerAnswer appends a received file's name directly to
  // this folder.
  m_strRealtimeFolder = CKqFilePath::GetPath(21) + "时时数据路径\\";
  CKqTools::CreatPath(m_strRealtimeFolder);
  FillDefaultTree();
  EnableControls();
  // The dialog's own connection, on this thread: its state, the server's list and notices.
  m_comm = std::make_unique<CCommDataManager>();
  // Needs the window to exist already: the connection's events come to this handle as
  // g_nNotifyMessage, which WindowProc passes on to OnCommEvent.
  m_comm->InitAllComm(GetSafeHwnd(), g_nNotifyMessage, 1, 0, 1, 1, 1, 1, 1, nullptr);
  GetDefaultServerParam(&m_param);
  Connect();
  return TRUE;
}

void CDataDownload::Connect() {
  if (!m_comm) return;
  // m_param is handed over only when it holds an address; with an empty one a null pointer goes
  // instead.
  AutoConnectServer(m_comm.get(), GetCurMainSrvType(), 0, 0, m_param.m_szServerAddr[0] ? &m_param : nullptr, 4096);
}

void CDataDownload::SendListRequest() {
  CCommunicationDllConnect* conn = m_comm ? m_comm->GetCommByID((short)GetCurMainSrvType()) : nullptr;
  if (!conn) return;
  // The request carries this window's handle cut to 32 bits.
  std::vector<unsigned char> request = dl::MakeDownloadListRequest((uint32_t)(UINT_PTR)GetSafeHwnd());
  conn->DqtSendData(request.data(), (int)request.size());
}

// Runs on the dialog's thread, called by WindowProc for notifications with wParam 0, after m_comm
// has had the same message.
void CDataDownload::OnCommEvent(const CNI_General* record) {
  switch (record->m_nEvent) {
    case 1: SetStatus("正在尝试连接..."); break;
    case 2: {
      const auto* text = reinterpret_cast<const CNI_TextEvent*>(record);
      // The text pointer is read only when the record is large enough to contain it; a shorter
      // record, or an empty reason, gives the general message.
      const char* reason = record->m_nSize >= sizeof(CNI_TextEvent) ? static_cast<const char*>(text->m_pText) : nullptr;
      SetStatus(reason && *reason ? CString("服务器无权访问，原因：") + reason
                                  : CString("不能够连接到服务器,请确认地址、端口是否正确！"));
      break;
    }
    case 4:
      // The list is asked for only while the tree has no root. OnInitDialog fills a default tree,
      // so the first connection skips this; OnReconnect clears the root, and the next event 4 then
      // fetches the server's list.
      if (m_hRoot) break;
      SetStatus("请求可下载数据列表...");
      SendListRequest();
      break;
    case 32: {
      auto* received = const_cast<CNI_ReceiveData*>(reinterpret_cast<const CNI_ReceiveData*>(record));
      // The library's records say 36 bytes, their layout with 32-bit pointers.
      if (record->m_nSize < 36 || received->m_lKind != 4 || !received->m_pData) break;
      int allocated = 0;
      // received is passed by address and may be changed by the call, so the length is read
      // through it only afterwards. A non-zero allocated means packet is a new buffer that must be
      // freed here; otherwise it is not ours.
      const BYTE* packet = UncompressPacket(received->m_pData, &received, &allocated);
      if (packet) HandleServerAnswer(packet, received->m_nReceived);
      if (allocated) delete[] packet;
      break;
    }
    case 256: SetStatus("正在连接..."); break;
    case 512: {
      // The library waits on this thread: one of its own messages is handled meanwhile (the
      // main thread's idle work is not this thread's to run).
      MSG msg;
      if (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
      }
      break;
    }
    default: break;
  }
}

void CDataDownload::WriteWholeBars(const CodeInfo& code, int period, const unsigned char* data, size_t length,
                                   bool merge) {
  // An empty path or an empty answer returns before any file is opened, so existing bars stay as
  // they are.
  const CString path = CKqDisk::GetDayOfPath(&code, period, 2, "");
  if (path.IsEmpty() || length == 0) return;
  if (merge) {
    // The division counts whole records only: data of two StockDay and a few bytes more merges as
    // 2 records, and the tail is left out.
    dl::MergeDayData(path, reinterpret_cast<const StockDay*>(data), length / sizeof(StockDay));
  } else if (CKqDiskFile* file = CKqDisk::GetFile(path, 0)) {
    file->Write(data, (uint32_t)length);
    file->Close();
    delete file;
  }
  SetStatus(path);
  SetDlgItemText(IDC_DL_CODE, code.GetCode());
}

void CDataDownload::HandleServerAnswer(const unsigned char* data, size_t size) {
  dl::ServerAnswer a;
  if (!dl::ReadServerAnswer(data, size, a)) return;
  auto known = [](const CodeInfo& code) {
    // The lookup takes a pointer to a non-const CodeInfo, so it works on a copy and the answer's
    // own code stays unchanged.
    CodeInfo key = code;
    return CStockManager::GetStockUserInfo(&key, 0) != nullptr;
  };
  switch (a.kind) {
    case dl::ServerAnswer::kNotice: {
      CRect r;
      GetWindowRect(&r);
      ShowNoticeWindow(a.text.c_str(), 0, 360, 200);
      break;
    }
    case dl::ServerAnswer::kList: {
      m_hRoot = m_tree.InsertItem("所有品种", TVI_ROOT, TVI_LAST);
      for (const dl::DownloadSet& set : a.sets) {
        auto entry = std::make_unique<Entry>();
        // instrument stays false for a set, so StartDownload goes by the item's text: a set named
        // otherwise than the two known ones is reported as not downloadable.
        entry->set = set.id;
        HTREEITEM item = m_tree.InsertItem(set.name.c_str(), m_hRoot);
        // The tree holds a bare pointer while m_entries owns the entry. Moving the unique_ptr, or
        // growing the vector, does not move the Entry itself, so the pointer stays valid.
        m_tree.SetItemData(item, (DWORD_PTR)entry.get());
        m_entries.push_back(std::move(entry));
      }
      m_tree.Expand(m_hRoot, TVE_EXPAND);
      SetStatus("");
      break;
    }
    case dl::ServerAnswer::kBars:
    case dl::ServerAnswer::kMergeBars:
      // Counted before the instrument is looked up, so an answer for an unknown one moves the bar
      // as well.
      m_progress.SetPos(++m_nAnswerSteps);
      // The server names the instrument: only one the tables know gets a file.
      if (known(a.code)) WriteWholeBars(a.code, a.period, a.data, a.length, a.kind == dl::ServerAnswer::kMergeBars);
      break;
    case dl::ServerAnswer::kDelete:
      m_progress.SetPos(++m_nAnswerSteps);
      if (known(a.code)) SetStatus(CString("正在删除： ") + a.code.GetCode());
      break;
    case dl::ServerAnswer::kFile: {
      m_progress.SetPos(0);
      if (a.length == 0) break;
      const CString path = m_strRealtimeFolder + a.fileName.c_str();
      if (CKqDiskFile* file = CKqDisk::GetFile(path, 0)) {
        file->Write(a.data, (uint32_t)a.length);
        // Only a file whose Close reports success is listed as received.
        if (file->Close()) m_received.push_back(a.fileName.c_str());
        delete file;
        SetStatus(path);
      }
      break;
    }
    case dl::ServerAnswer::kEnd:
      if (IsDlgButtonChecked(IDC_DL_AUTO_CLOSE) == BST_CHECKED) {
        // OnCancel destroys the window, and PostNcDestroy then deletes this object, so the return
        // must follow at once and no member may be touched after it.
        OnCancel();
        return;
      }
      SetDlgItemText(IDC_DL_START, "&B开始");
      SetStatus("顺利完成");
      SetDlgItemText(IDC_DL_CODE, "");
      m_progress.SetPos(0);
      EnableControls();
      break;
    default: break;
  }
}

void CDataDownload::FillDefaultTree() {
  m_tree.DeleteAllItems();
  // Cleared after the items, which point into it. The default items made below carry no entry, so
  // their item data is null and StartDownload uses their text.
  m_entries.clear();
  m_hRoot = m_tree.InsertItem("所有品种");
  m_tree.InsertItem(kShanghaiSet, m_hRoot);
  m_tree.InsertItem(kShenzhenSet, m_hRoot);
  m_tree.Expand(m_hRoot, TVE_EXPAND);
}

void CDataDownload::EnableControls() {
  // Running means the thread is still joinable, not that it still works: the controls stay off
  // until OnWorkerEnded has joined it.
  const bool idle = !IsRunning();
  for (int id : {IDC_DL_TREE, IDC_DL_KIND, IDC_DL_ALL}) GetDlgItem(id)->EnableWindow(idle);
  const bool dates = idle && IsDlgButtonChecked(IDC_DL_ALL) != BST_CHECKED;
  m_from.EnableWindow(dates);
  m_to.EnableWindow(dates);
  GetDlgItem(IDC_DL_START)->EnableWindow(idle);
}

void CDataDownload::OnKindChange() { EnableControls(); }
void CDataDownload::OnAllChanged() { EnableControls(); }

// Checks connection, kind, dates and ticks in turn, and each failure leaves through return false
// before the previous task is replaced. Only then is the new task stored and the worker started.
bool CDataDownload::StartDownload() {
  if (IsRunning()) return false;
  CCommunicationDllConnect* conn = m_comm ? m_comm->GetCommByID((short)GetCurMainSrvType()) : nullptr;
  if (!conn) {
    SetStatus("没有连接服务器，请关闭重新打开!");
    return false;
  }
  if (!conn->DqtIsConnect()) {
    SetStatus("没有连接服务器，请重新连接!");
    return false;
  }
  // The address of the live connection replaces the one given to the constructor, so the download
  // goes to the server actually connected.
  if (conn->m_sParam.m_szServerAddr[0]) m_strServer = conn->m_sParam.m_szServerAddr;
  m_progress.SetPos(0);
  const int sel = m_kind.GetCurSel();
  // With nothing selected the kind becomes 0, which the next test refuses.
  const int kind = sel >= 0 ? (int)m_kind.GetItemData(sel) : 0;
  if (kind <= 0 || dl::PeriodOfKind(kind) == 0) {
    m_kind.SetFocus();
    return false;
  }
  if (IsDlgButtonChecked(IDC_DL_ALL) != BST_CHECKED && DayNumber(m_to) < DayNumber(m_from)) {
    MessageBox("起始终止日期不对");
    m_from.SetFocus();
    return false;
  }
  m_nPeriod = dl::PeriodOfKind(kind);
  if (!m_hRoot) {
    SetStatus("没有选中要下载的项,同时确认是否连接到服务器!");
    m_tree.SetFocus();
    return false;
  }
  // Built in a local pointer, so an early return drops it and leaves m_task, with its notes,
  // untouched.
  auto task = std::make_unique<dl::DataDownloadTask>();
  CString ignored;
  for (HTREEITEM child = m_tree.GetChildItem(m_hRoot); child; child = m_tree.GetNextSiblingItem(child)) {
    if (!m_tree.GetCheck(child)) continue;
    const CString text = m_tree.GetItemText(child);
    // Null for the default sets, an Entry for server sets and added instruments; just the last
    // kind has instrument set.
    const auto* entry = reinterpret_cast<const Entry*>(m_tree.GetItemData(child));
    if (entry && entry->instrument) {
      // An added instrument fetches itself, in the batch of its market.
      const int market = entry->code.m_marketType & 0xFFF0;
      if (market == 0x1100) task->shanghai.push_back(entry->code);
      else if (market == 0x1200) task->shenzhen.push_back(entry->code);
      else ignored += text + " ";
    } else if (text == kShanghaiSet) {
      AddMarket(task->shanghai, 0x1100);
    } else if (text == kShenzhenSet) {
      AddMarket(task->shenzhen, 0x1200);
    } else {
      // Ticked items that cannot be fetched do not stop the others; their names are gathered and
      // shown in the status line.
      ignored += text + " ";
    }
  }
  if (task->shanghai.empty() && task->shenzhen.empty()) {
    SetStatus(ignored.IsEmpty() ? CString("没有选中要下载的项!") : "没有选中要下载的项! 不能下载: " + ignored);
    m_tree.SetFocus();
    return false;
  }
  CString url;
  url.Format("http://%s:5000/datadl?S=%s&E=%s", m_strServer.GetString(), DateText(m_from).GetString(),
             DateText(m_to).GetString());
  task->url = url.GetString();
  task->kind = kind;
  task->period = m_nPeriod;
  task->progress = m_progress.GetSafeHwnd();
  task->dialog = GetSafeHwnd();
  // Frees the task of the previous download. This is possible only because IsRunning was false
  // above, so no worker still uses it.
  m_task = std::move(task);
  // One unit per instrument: 3 in the Shanghai list and 4 in the Shenzhen list give a range of 0
  // to 7.
  m_progress.SetRange32(0, (int)(m_task->shanghai.size() + m_task->shenzhen.size()));
  SetStatus(ignored.IsEmpty() ? CString("正在下载数据...") : "正在下载数据... 不能下载: " + ignored);
  // The worker gets a plain pointer; m_task keeps the object alive and must not be reset or
  // replaced before the thread is joined.
  dl::DataDownloadTask* running = m_task.get();
  m_worker = std::thread([running] { dl::DownloadThreadProc(running); });
  // Must come after m_worker is assigned, as EnableControls takes the running state from it.
  EnableControls();
  return true;
}

void CDataDownload::OnStart() { StartDownload(); }

void CDataDownload::StopWorker() {
  // Nothing to do when no download was started or the worker was joined already, so OnCancel and
  // the destructor may both call this.
  if (!m_worker.joinable()) return;
  m_task->stop = true;
  // The worker only posts to the dialog, so waiting here cannot hold it up.
  m_worker.join();
}

void CDataDownload::OnWorkerStatus() {
  if (!m_task) return;
  // The posted message carries no text, so the newest note is fetched here; when several messages
  // have queued up, they may all show the same latest note.
  const std::string note = m_task->LastNote();
  // The prefix is 8 characters long with its blank, so substr(8) is the bare path.
  if (note.rfind("written ", 0) == 0) {
    const CString path = note.substr(8).c_str();
    SetStatus(path);
    // Either separator is accepted; with neither, slash is -1 and the whole text is the name. For
    // "d\1101600000.day" the name is "1101600000.day", dropping 4 characters leaves "600000.day",
    // and the part before the dot, "600000", is shown.
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    CString name = path.Mid(slash + 1);
    // The file is named by the market word (4 hex digits), the code and the extension.
    if (name.GetLength() > 4) name = name.Mid(4);
    const int dot = name.Find('.');
    SetDlgItemText(IDC_DL_CODE, dot > 0 ? name.Left(dot) : name);
  } else if (!note.empty()) {
    SetStatus(note.c_str());
  }
}

void CDataDownload::OnWorkerEnded() {
  // The ended message may still be handled after StopWorker has joined the thread; there is then
  // nothing left to report.
  if (!m_worker.joinable()) return;
  m_worker.join();
  // Read after the join, when the worker can no longer change them.
  const int files = m_task->files, dropped = m_task->dropped;
  CString status;
  status.Format("数据下载完成: %d 个文件%s", files, dropped > 0 ? "，部分请求失败" : "");
  if (dropped > 0 && !m_task->LastNote().empty()) status += CString(" (") + m_task->LastNote().c_str() + ")";
  SetStatus(status);
  EnableControls();
  // On this thread, after the worker: a box on the worker would hold up a closing dialog.
  MessageBox("数据下载完成");
}

void CDataDownload::OnCommSettings() {
  if (m_comm) m_comm->DisConnect(-1);
  GetDefaultServerParam(&m_param);
}

void CDataDownload::OnReconnect() {
  if (IsRunning()) return;
  m_tree.DeleteAllItems();
  // A null root is what makes OnCommEvent request the server's list on the new connection; until
  // that list arrives, StartDownload and AddInstrument refuse.
  m_hRoot = nullptr;
  m_entries.clear();
  if (m_comm) m_comm->DisConnect(-1);
  CString title;
  title.Format("从 %s:%i 下载", m_param.m_szServerAddr, (int)m_param.m_nPort);
  SetWindowText(title);
  Connect();
  EnableControls();
  SetDlgItemText(IDC_DL_START, "&B开始");
}

void CDataDownload::OnAddInstrument() {
  // Makes up a key press of '6' on the tree to open the keyboard wizard; the chosen instrument
  // comes back as JW_USER_DRAGDATA and reaches AddInstrument through OnDragData.
  MSG msg{};
  msg.hwnd = m_tree.GetSafeHwnd();
  msg.message = WM_CHAR;
  msg.wParam = '6';
  OpenKeyboardWizardOnKey(this, &msg);
}

void CDataDownload::OnNewDownload() { StartDataDownloadThread(m_strServer); }

void CDataDownload::OnHideMain() {
  HWND main = MainWindow();
  if (!main || !::IsWindow(main)) return;
  // Taken before the switch, because the button must name the opposite action: after hiding the
  // window it offers to show it.
  const bool visible = ::IsWindowVisible(main) != FALSE;
  ::ShowWindow(main, visible ? SW_HIDE : SW_SHOW);
  SetDlgItemText(IDC_DL_HIDE_MAIN, visible ? "显示背后窗口" : "隐藏背后窗口");
}

void CDataDownload::OnCloseMainClicked() { SetCloseMainFlag(IsDlgButtonChecked(IDC_DL_CLOSE_MAIN) == BST_CHECKED); }

bool CDataDownload::AddInstrument(const CodeInfo& code) {
  if (!m_hRoot) return false;
  CodeInfo key = code;
  if (!CStockManager::GetStockUserInfo(&key, 0)) return false;
  for (HTREEITEM child = m_tree.GetChildItem(m_hRoot); child; child = m_tree.GetNextSiblingItem(child)) {
    const auto* entry = reinterpret_cast<const Entry*>(m_tree.GetItemData(child));
    // Duplicates are found by comparing all bytes of the CodeInfo, and only among added
    // instruments; one that also belongs to a ticked set can still be added.
    if (entry && entry->instrument && std::memcmp(&entry->code, &key, sizeof key) == 0) return false;
  }
  auto entry = std::make_unique<Entry>();
  entry->code = key;
  entry->instrument = true;
  HTREEITEM item = m_tree.InsertItem(key.GetCode(), m_hRoot);
  m_tree.SetItemData(item, (DWORD_PTR)entry.get());
  m_tree.SetCheck(item, TRUE);
  m_tree.Expand(m_hRoot, TVE_EXPAND);
  m_entries.push_back(std::move(entry));
  return true;
}

LRESULT CDataDownload::OnDragData(WPARAM wParam, LPARAM lParam) {
  // Only a hand-over of this process: a record made here, never a pointer from outside.
  if (!lParam || (HWND)wParam == GetSafeHwnd() || wParam == 515) return 0;
  CodeInfo code;
  // The CodeInfo starts at byte 260 of the record. It is copied out, so nothing here points into
  // the record after the return.
  std::memcpy(&code, reinterpret_cast<const char*>(lParam) + 260, sizeof code);
  return AddInstrument(code) ? 1 : 0;
}

LRESULT CDataDownload::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == dl::kMsgDownloadStatus) {
    OnWorkerStatus();
    return 0;
  }
  if (message == dl::kMsgDownloadEnded) {
    OnWorkerEnded();
    return 0;
  }
  // This number and g_nNotifyMessage are variables that may be 0; without the test against 0, a
  // WM_NULL message would be taken for one of them.
  if (JW_USER_DRAGDATA != 0 && message == JW_USER_DRAGDATA) return OnDragData(wParam, lParam);
  if (g_nNotifyMessage != 0 && message == g_nNotifyMessage) {
    // m_comm sees the notification before OnCommEvent does. OnCommEvent may close and delete the
    // dialog, so nothing after it touches a member.
    if (m_comm) m_comm->OnCommNotify(nullptr, (UINT)wParam, lParam);
    if (wParam == 0 && lParam) OnCommEvent(reinterpret_cast<const CNI_General*>(lParam));
    return 0;
  }
  return CZetBaseDialog::WindowProc(message, wParam, lParam);
}

void CDataDownload::OnCancel() {
  // The worker goes first, while its task and the window it posts to still exist; the connection
  // is closed next, and the window is destroyed last.
  StopWorker();
  if (m_bCounted) {
    // Cleared so that the destructor does not count this dialog down a second time.
    m_bCounted = false;
    // The decrement and its result are one atomic step, so of dialogs closing on several threads
    // only one sees 0. With two open, the first to close gets 1 and posts nothing; the second gets
    // 0 and may post WM_CLOSE.
    const int left = --g_openCount;
    HWND main = MainWindow();
    if (left == 0 && CloseMainFlag() && main && ::IsWindow(main)) ::PostMessageA(main, WM_CLOSE, 0, 0);
  }
  m_entries.clear();
  if (m_comm) {
    m_comm->DisConnect(-1);
    m_comm.reset();
  }
  DestroyWindow();
}

void CDataDownload::PostNcDestroy() {
  CZetBaseDialog::PostNcDestroy();
  // On its own thread the dialog is the only window: the thread ends with it.
  if (m_bOwnThread) ::PostQuitMessage(0);
  // The object frees itself, so it must have been made with new, and this must stay the last
  // statement.
  delete this;
}
