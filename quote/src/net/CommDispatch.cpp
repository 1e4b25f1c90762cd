// Complete answers from the quote servers: unpacked, routed by type, split when composite,
// handed to the local store and fanned out to the frame's view and the signed-up windows.
#include "net/CommDispatch.h"

#include <ChartMessages.h>
#include <PublicData.h>
#include <SysbenchMessages.h>
#include <basekit/compress.h>
#include <datavault/KqDisk.h>

#include <cstring>
#include <memory>
#include <vector>

#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "Log.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "net/InitialLoad.h"
#include "dialogs/notice/NoticeThread.h"
#include "dialogs/progress/ProgressDlg.h"
#include "pages/ViewCutPage.h"
#include "pages/base/KqBaseView.h"
#include "standins/ShellStandIns.h"

// Receives the communication manager's events and turns complete answers into stored data and
// window messages. OnHqsrvCommNotify switches on the event; data events reach OnCommData, which
// unpacks, routes by the leading type word, and is entered again for each member of a composite.
// Ordinary answers go to StoreAnswerLocally unless they are shown-only or came from the store, and
// then to DispatchAnswer. The store link with its session, the hook table and the window list are
// shared, unlocked state, so calls must stay on one thread. Answer bytes are borrowed: a receiver
// that needs them after its call returns must copy them.
CWnd* g_pFormulaAppWnd = nullptr;

namespace {
// Borrowed: nothing here deletes the link, so it must outlive its use or be replaced through
// SetLocalStore.
CLocalStoreLink* g_localStore = nullptr;
// 0 means no store session. It also serves IsDisk, which recognises the store's own answers by
// this handle.
DWORD g_localSession = 0;
std::vector<CWnd*> g_notifyWindows;

// Copied with memcpy because a packet may start at an odd address: composite members lie back to
// back. The caller must have made sure that two bytes exist.
uint16_t TypeOf(const BYTE* p) {
  uint16_t t;
  std::memcpy(&t, p, 2);
  return t;
}
// Does no bounds check: the caller proves that offset + sizeof(T) lies inside the packet.
template <typename T>
T ReadAt(const BYTE* p, size_t offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}

// The two login sets differ at the top end: 0x010B counts as a code inside a reconnect answer, but
// as an answer type it is not a login answer and takes the general route.
bool IsLoginAnswer(uint16_t t) { return t == 0x0102 || (t >= 0x0107 && t <= 0x010A); }
bool IsLoginCode(uint16_t c) { return c == 0x0102 || (c >= 0x0107 && c <= 0x010B); }
// These types skip the local-read setting in StoreAnswerLocally; they still need a store and a
// session.
bool IsAlwaysStored(uint16_t t) { return (t >= 0x0501 && t <= 0x0505) || t == 0x0A08; }
// OnCommData never hands these to the local store, though hooks and windows still get them.
bool IsShownOnly(uint16_t t) {
  return t == 0x010F || t == 0x0403 || (t >= 0x0A01 && t <= 0x0A04) || t == 0x0A09;
}

// Setting 26209 ("自动从本地盘读取数据"): -1 absent, else whether it begins with "1".
int LocalReadSetting() {
  CPublicData* data = GetZetPublicData();
  ZetSettingProperty* p = data ? data->GetSettingProperty((int)26209) : nullptr;
  if (!p) return -1;
  return p->m_strValue.GetLength() > 0 && p->m_strValue[0] == '1' ? 1 : 0;
}

CString ConnectionName(CCommunicationDllConnect* c) { return c ? CString(c->m_sParam.m_szServerName) : CString(); }
}  // namespace

// Link and session belong together: with either one null or 0, StoreAnswerLocally sends nothing.
void SetLocalStore(CLocalStoreLink* store, DWORD session) {
  g_localStore = store;
  g_localSession = session;
}
CLocalStoreLink* GetLocalStore() { return g_localStore; }
DWORD GetLocalStoreSession() { return g_localSession; }

// Built on first use and returned by reference, so slots can be filled or replaced at any time;
// the dispatch looks at them afresh for each answer.
CommAnswerHooks& GetCommAnswerHooks() {
  static CommAnswerHooks hooks;
  return hooks;
}

// ---- the notification window list ----------------------------------------------------------------
void RegisterNotifyWindow(CWnd* pWnd) {
  if (pWnd) g_notifyWindows.push_back(pWnd);
}

void UnregisterNotifyWindow(CWnd* pWnd) {
  if (!pWnd) return;
  // Walking down keeps the indexes still to be visited valid after an erase. With [A, B, A] and A
  // leaving, index 2 goes, B at 1 stays, index 0 goes, and [B] remains.
  for (size_t i = g_notifyWindows.size(); i-- > 0;)
    if (g_notifyWindows[i] == pWnd) g_notifyWindows.erase(g_notifyWindows.begin() + (ptrdiff_t)i);
}

int GetNotifyWindowCount() { return (int)g_notifyWindows.size(); }

// Levels from data events are received/total fractions; a failed or closed connection passes -1.
void NotifyMainFrameActivity(float level) {
  CWinApp* app = AfxGetApp();
  if (auto* main = app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr) main->NotifyCommActivity(level);
}

void BroadcastNotifyMessage(WPARAM wParam, LPARAM lParam) {
  // A receiver may sign windows up or off while it handles the message: walk by index and
  // re-check the bound, never an iterator.
  for (size_t i = g_notifyWindows.size(); i-- > 0;) {
    // If handling the message at index 4 shrinks the list to two entries, indexes 3 and 2 are
    // skipped and the walk goes on at 1.
    if (i >= g_notifyWindows.size()) continue;
    // A window that is gone answers nothing to SendMessage: no separate IsWindow look-up,
    // which would cost as much as the send itself.
    CWnd* w = g_notifyWindows[i];
    // The list holds bare pointers and the object is read here, so a CWnd must sign off before it
    // is destroyed; only its window handle may be gone.
    if (HWND h = w ? w->GetSafeHwnd() : nullptr) ::SendMessage(h, g_nNotifyMessage, wParam, lParam);
  }
}

// ---- unpacking -------------------------------------------------------------------------------------
const BYTE* UncompressPacket(const BYTE* packet, CNI_ReceiveData** ppRecord, int* pAllocated) {
  // Cleared before any return, so a caller that gets null or the original packet never frees
  // anything.
  if (pAllocated) *pAllocated = 0;
  if (!packet) return nullptr;
  CNI_ReceiveData* rec = ppRecord ? *ppRecord : nullptr;
  // The packet's own bytes bound every read: a record without a length is trusted only
  // for the type word it was routed by.
  const DWORD have = rec ? rec->m_nReceived : 0;
  // Without a record no received length is known and the checks against it are skipped; such a
  // caller must vouch for the packet's size itself.
  if (rec && have < 2) return nullptr;
  if (TypeOf(packet) != kAnsCompressed) return packet;
  if (rec && have < 12) {
    Log::warn("compressed answer of %u bytes has no length fields; dropped", (unsigned)have);
    return nullptr;
  }
  // Layout of a compressed packet: type at 0, packed length at 4, unpacked length at 8, packed
  // bytes from 12.
  const int32_t packed = ReadAt<int32_t>(packet, 4);
  const int32_t unpacked = ReadAt<int32_t>(packet, 8);
  // Tested while still signed: a negative length cast to unsigned would turn into a huge one.
  if (packed <= 0 || unpacked <= 0) return nullptr;
  // The claim is the peer's word: above the cap it is refused, not allocated.
  if ((DWORD)unpacked > kMaxUnpackedAnswer) {
    Log::warn("compressed answer claims %d unpacked bytes, above the limit of %u; dropped", unpacked,
              (unsigned)kMaxUnpackedAnswer);
    return nullptr;
  }
  // The subtraction cannot wrap, since fewer than 12 bytes were refused above. With 100 bytes
  // received, at most 88 packed bytes may be claimed.
  if (rec && (uint64_t)packed > (uint64_t)have - 12) {
    Log::warn("compressed answer claims %d packed bytes, %u received; dropped", packed, (unsigned)have);
    return nullptr;
  }
  // The nothrow form makes a failed allocation a null answer instead of an exception inside the
  // notification.
  std::unique_ptr<BYTE[]> copy(new (std::nothrow) BYTE[(size_t)unpacked]);
  if (!copy) return nullptr;
  unsigned long outLen = (unsigned long)unpacked;
  const int rc = basekit::uncompress(copy.get(), &outLen, packet + 12, (unsigned long)packed);
  // The result must fill the claimed size exactly; a shorter one would leave uninitialised bytes
  // at the end of the buffer that the record then counts as data.
  if (rc != basekit::kOk || outLen != (unsigned long)unpacked) return nullptr;
  // Data and both lengths change together, so later bounds checks measure the unpacked bytes
  // rather than the packed ones.
  if (rec) {
    rec->m_pData = copy.get();
    rec->m_nTotal = rec->m_nReceived = (DWORD)unpacked;
  }
  if (pAllocated) *pAllocated = 1;
  // Ownership passes to the caller here, while the record keeps only a plain pointer to the same
  // bytes.
  return copy.release();
}

bool UnpackWholeAnswer(const void* answer, long length, CByteArray& out) {
  // A private record lets UncompressPacket check its reads against the given length and report the
  // final size back. A null answer or one shorter than two bytes ends in false.
  CNI_ReceiveData rec{};
  rec.m_lKind = kCommComplete;
  rec.m_nTotal = rec.m_nReceived = (DWORD)length;
  rec.m_pData = static_cast<const BYTE*>(answer);
  CNI_ReceiveData* r = &rec;
  int allocated = 0;
  const BYTE* p = UncompressPacket(rec.m_pData, &r, &allocated);
  if (!p) return false;
  // The received count is now the unpacked size for a compressed answer and the original length
  // for a plain one.
  out.SetSize(rec.m_nReceived);
  memcpy(out.GetData(), p, rec.m_nReceived);
  // Without the flag, p is the caller's own buffer and must not be freed.
  if (allocated) delete[] p;
  return true;
}

// ---- the local store -----------------------------------------------------------------------------
int StoreAnswerLocally(const void* packet, int length, int length2) {
  if (!packet) return 0;
  // The length test comes first, so the type word is not read from a packet too short to hold one.
  if (length < 2 || !IsAlwaysStored(TypeOf((const BYTE*)packet))) {
    // Only a setting that is present and off stops the hand-over; an absent one (-1) lets it
    // through like an on (1).
    if (LocalReadSetting() == 0) return 0;
  }
  if (!g_localStore || !g_localSession) return 0;
  const auto& hooks = GetCommAnswerHooks();
  LocalStoreWrapper w{};
  w.m_nType = kLocalStoreAnswer;
  w.m_nValue = hooks.tradingDate ? hooks.tradingDate() : 0;
  w.m_nLength = (uint32_t)length;
  w.m_nPacket = DqtAddressToId(const_cast<void*>(packet));
  w.m_nLast = (uint32_t)length2;
  const int result = g_localStore->DqtSendData(g_localSession, &w, 4);
  // The id lasts just for the send. The packet may be a temporary unpacked copy that OnCommData
  // frees soon after, so its address must not stay registered.
  DqtReleaseAddressId(w.m_nPacket);
  return result;
}

namespace kr::quote::net {

LONG& KeepAliveIdleCount() {
  static LONG count = 0;
  return count;
}

int IsDisk(CNI_General* record) {
  // The test for 0 keeps a record with handle 0 from passing as the store's while no session is
  // open.
  if (record) return g_localSession != 0 && record->m_hHandle == g_localSession;
  CCommDataManager* manager = GetCommDataManager();
  CCommunicationDllConnect* quote = manager ? manager->GetCommByID(COMM_SRV_QUOTES) : nullptr;
  return quote && !quote->IsConnect();
}

LRESULT CommRequest(CKqChildFrame* frame, WPARAM wParam, LPARAM lParam) {
  CCommDataManager* manager = GetCommDataManager();
  if (!manager) return 0;
  // The sink lives on the stack and is valid for this one call only.
  CFrameCommNotify sink(frame);
  return manager->OnCommNotify(&sink, (UINT)wParam, lParam);
}

long CFrameCommNotify::OnHqsrvCommNotify(UINT, LPARAM lParam) {
  // The full qualification is needed: inside the class the bare name finds the member function,
  // which hides the free one.
  return kr::quote::net::OnHqsrvCommNotify(m_pFrame, reinterpret_cast<CNI_General*>(lParam));
}

long CFrameCommNotify::OnZiXunCommNotify(UINT, LPARAM lParam) {
  auto* record = reinterpret_cast<CNI_General*>(lParam);
  if (!record || record->m_nEvent != kCommData) return 1;
  // A session the manager does not know came through the quote road already.
  short type = -1;
  CCommDataManager* manager = GetCommDataManager();
  // Each path returns 1, whatever the quote road answers. Only data events of a session known to
  // be the information service's are passed on, which keeps an answer from being handled twice.
  if (!manager || !manager->GetCommBySessionID((long)record->m_hHandle, &type, nullptr) || type != COMM_SRV_INFO) return 1;
  kr::quote::net::OnHqsrvCommNotify(m_pFrame, record);
  return 1;
}

bool StoredPasswordLost(const CString& site, const CString& settingsFile) {
  if (site.IsEmpty()) return false;
  char stored[1024] = {};
  ::GetPrivateProfileStringA(site, "密码", "", stored, sizeof stored, settingsFile);
  // Both tests are needed: a password stored unsealed is not lost, and a sealed one is lost only
  // when opening it yields nothing.
  return CKqConfigBase::IsSealedPassword(stored) && CKqConfigBase::OpenPassword(stored).IsEmpty();
}

bool PasswordLost(const CString& site, const CString& settingsFile) {
  CKqConfigBase config;
  return StoredPasswordLost(site, settingsFile) || config.IsSharedPasswordLost(settingsFile);
}

// Works out which stored passwords are lost, prompts once, then writes the one reply to each lost
// place that could be read. Returns false, with nothing changed, when there is no site, nothing is
// lost or the user cancels.
bool AskPasswordAgain(CWnd* owner, CCommunicationDllConnect* connection, const CString& site,
                      const CString& settingsFile) {
  if (site.IsEmpty()) return false;
  CKqConfigBase config;
  // Kept as two separate answers, because each lost place is written back on its own below.
  const bool siteLost = StoredPasswordLost(site, settingsFile);
  const bool sharedLost = config.IsSharedPasswordLost(settingsFile) != 0;
  if (!siteLost && !sharedLost) return false;
  DqtConnectParam stored{};
  const bool known = config.GetDqtConnectParam(site, stored, 20, settingsFile) > 0;
  DqtCommonalityInfo shared{};
  const bool sharedRead = config.GetCommonalityInfo(shared, settingsFile) > 0;
  // The fields are fixed-size arrays that may be full without a terminator; strnlen stops at the
  // array's end.
  auto text = [](const char* field, size_t size) { return CString(field, (int)strnlen(field, size)); };
  CSitePasswordPrompt dialog;
  dialog.m_strSite = site;
  // The user of the account whose password is asked: the shared one's when that is lost.
  if (sharedLost && sharedRead) dialog.m_strUser = text(shared.m_szCommonUser, sizeof shared.m_szCommonUser);
  else if (known) dialog.m_strUser = text(stored.m_szUserName, sizeof stored.m_szUserName);
  else if (connection) dialog.m_strUser = text(connection->m_sParam.m_szUserName, sizeof connection->m_sParam.m_szUserName);
  if (dialog.DoModal(owner) != IDOK) return false;
  // lstrcpynA cuts to the field's size minus one and terminates, so an over-long entry is
  // shortened and cannot overrun.
  auto put = [&](char* user, size_t userSize, char* password, size_t passwordSize) {
    lstrcpynA(user, dialog.m_strUser, (int)userSize);
    lstrcpynA(password, dialog.m_strPassword, (int)passwordSize);
  };
  // Each lost seal is made again for this user; a failed write leaves the old value.
  if (siteLost && known) {
    // Only user and password are replaced in the record read earlier; its other settings go back
    // to the file as they were.
    put(stored.m_szUserName, sizeof stored.m_szUserName, stored.m_szPassword, sizeof stored.m_szPassword);
    if (!config.WriteDqtConnectParam(site, stored, settingsFile))
      Log::warn("the password of %s could not be saved", (LPCSTR)site);
    memset(stored.m_szPassword, 0, sizeof stored.m_szPassword);
  }
  if (sharedLost && sharedRead) {
    put(shared.m_szCommonUser, sizeof shared.m_szCommonUser, shared.m_szCommonPwd, sizeof shared.m_szCommonPwd);
    if (!config.WriteCommonalityInfo(shared, settingsFile)) Log::warn("the shared account's password could not be saved");
    // The shared record in memory is updated even when the file write failed, so the new password
    // still serves the running program.
    put(g_DqtCommonalityInfo.m_szCommonUser, sizeof g_DqtCommonalityInfo.m_szCommonUser,
        g_DqtCommonalityInfo.m_szCommonPwd, sizeof g_DqtCommonalityInfo.m_szCommonPwd);
    memset(shared.m_szCommonPwd, 0, sizeof shared.m_szCommonPwd);
  }
  if (connection) {
    put(connection->m_sParam.m_szUserName, sizeof connection->m_sParam.m_szUserName, connection->m_sParam.m_szPassword,
        sizeof connection->m_sParam.m_szPassword);
    // The library logs in with its own copy of the shared record: it reads the file again.
    if (sharedLost) connection->DqtSetCommOptions(4);
  }
  dialog.m_strPassword.Empty();
  // True means the user gave a password, not that it was saved; failed writes are only logged.
  return true;
}

namespace {
// Handles a failed connection in order: show it, ask again for a lost password, raise the notice,
// then record the status. The order matters because askedAgain decides whether the notice appears
// and whether reconnecting is switched off.
void OnFailure(CKqChildFrame* frame, CNI_TextEvent* rec, CCommunicationDllConnect* conn, CommThreadData* thread) {
  // Smaller records carry no text pointer, so the size is checked before the field is read.
  const char* reason = rec->m_nSize >= 24 ? static_cast<const char*>(rec->m_pText) : nullptr;
  try {
    // A refusal ends the automatic reconnect: the user is shown why, in a progress dialog
    // opened for it when none is (a failure that is tried again speaks only in an open one).
    CProgressDlg* dlg = CProgressDlg::Current();
    if (!dlg && rec->m_lValue == kFailRefused) dlg = CProgressDlg::Open(frame, 1);
    if (dlg) {
      dlg->SetPos(1.0f);
      CString text;
      if (reason)
        text.Format("登陆失败,服务器%s:%s", (LPCSTR)ConnectionName(conn), reason);
      else
        text.Format("登陆失败,服务器%s:请查看网络", (LPCSTR)ConnectionName(conn));
      dlg->AppendText(text);
      dlg->SetPos(0.0f);
      if (rec->m_lValue == kFailRefused && dlg->GetSafeHwnd() != nullptr && !dlg->IsWindowVisible()) {
        dlg->CenterWindow();
        dlg->ShowWindow(SW_SHOWNA);
      }
    }
  } catch (...) {
    // An error while showing the dialog is logged and swallowed, so the password prompt and the
    // status update below still run.
    CString text;
    text.Format("模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s", "Quoteboard", "KqChildFrameSocket2", 356, "出错了");
    CKqTools::WriteError(text);
  }
  NotifyMainFrameActivity(-1.0f);
  // Refused because the saved password could not be opened for this user: it is asked
  // again, and once given the connection goes on trying with it. No attempt runs while the
  // user types (each would be refused and ask once more).
  static bool s_asking = false;
  bool askedAgain = false;
  // The prompt is modal and handles messages while open, so another failure can arrive here
  // meanwhile; s_asking keeps it from opening a second prompt.
  if (rec->m_lValue == kFailRefused && frame != nullptr && !s_asking) {
    const CString site = ConnectionName(conn), file = CKqFilePath::GetPath(4) + "Communication.ini";
    if (PasswordLost(site, file)) {
      CCommDataManager* manager = GetCommDataManager();
      // Switched off for this login code before the prompt opens and back on only after a password
      // is given; after a cancel it stays off.
      if (manager) manager->SetForceAllAuto(0, (long)rec->m_nLoginCode, 1);
      CWinApp* app = AfxGetApp();
      s_asking = true;
      askedAgain = AskPasswordAgain(app && app->m_pMainWnd ? app->m_pMainWnd : frame, conn, site, file);
      s_asking = false;
      if (askedAgain && manager) manager->SetForceAllAuto(1, (long)rec->m_nLoginCode, 1);
      // The user waits for the login: the next attempt goes at the next beat.
      if (askedAgain && thread) thread->SetMaxTry(0);
    }
  }
  // A refusal's reason also reaches the notice window, unless the password was just asked
  // again (the user is then answering it).
  if (rec->m_lValue == kFailRefused && reason && *reason && !askedAgain) ShowNotice(reason);
  if (!thread) return;
  // No reason means no status: an old text is cleared and the tip below is not shown.
  if (!reason) {
    if (!thread->m_strStatus.IsEmpty()) thread->m_strStatus.Empty();
    return;
  }
  thread->m_strStatus = reason;
  // Not tested for null: the caller obtains thread through the manager, so a thread implies a
  // manager.
  CCommDataManager* manager = GetCommDataManager();
  // Only a refusal stops the automatic reconnect; a connection that failed or spoke
  // garbage is tried again like one that was cut.
  if (rec->m_lValue == kFailRefused && !askedAgain) manager->SetForceAllAuto(0, (long)rec->m_nLoginCode, 1);
  if (manager->IsPromptError()) {
    CRect rc;
    frame->GetClientRect(&rc);
    // 5 pixels in from the right and 18 up from the bottom of the client area: an 800 x 600 area
    // gives (795, 582), which is then turned into screen coordinates.
    CPoint pt(rc.right - 5, rc.bottom - 18);
    frame->ClientToScreen(&pt);
    CPublicData::OpenTip(pt, "连接/断开", manager->GetAllConnectInfo(-1), nullptr, 0x4B000000);
    // Cleared once the tip is up, so later failures stay quiet until the flag is set again.
    manager->SetPromptError(0);
  }
}

// Gives the application one turn: idle work while the queue is empty, then at most one message.
// Returns 1 if a message was pumped, 0 if there was none.
long KeepAlivePass() {
  CWinApp* app = AfxGetApp();
  if (!app) return 0;
  MSG msg;
  LONG& idle = KeepAliveIdleCount();
  // PM_NOREMOVE leaves the message in the queue for PumpMessage to fetch. The loop ends when a
  // message arrives or OnIdle has no more to do.
  while (!::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (!app->OnIdle(idle++)) break;
  }
  // Looked at again because the loop also ends with an empty queue, and PumpMessage would then
  // block until something came.
  if (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    app->PumpMessage();
    // The count carries over between calls, so idle work continues where it stopped; only a
    // handled message starts it from 0 again.
    idle = 0;
    return 1;
  }
  return 0;
}
}  // namespace

// Connection and thread may both be null for a session the manager does not know, as with the
// local store's, so the cases below must cope with that.
long OnHqsrvCommNotify(CKqChildFrame* frame, CNI_General* record) {
  if (!record) return 0;
  CCommDataManager* manager = GetCommDataManager();
  CommThreadData* thread = nullptr;
  CCommunicationDllConnect* conn =
      manager ? manager->GetCommBySessionID((long)record->m_hHandle, nullptr, &thread) : nullptr;
  switch (record->m_nEvent) {
    case kCommConnecting:
      if (manager && manager->IsPromptWin((long)record->m_hHandle)) {
        CProgressDlg* dlg = CProgressDlg::Current();
        if (!dlg) dlg = CProgressDlg::Open(frame, 1);
        if (dlg) dlg->AppendText("正在尝试连接...");
      }
      return 0;
    case kCommFailed:
      OnFailure(frame, static_cast<CNI_TextEvent*>(record), conn, thread);
      return 0;
    case kCommLoggedIn: {
      auto* text = static_cast<CNI_TextEvent*>(record);
      // The login event has the text record's layout, while the handler expects a data record: the
      // common head is copied and the rest filled in by hand.
      CNI_ReceiveData data{};
      static_cast<CNI_General&>(data) = *record;
      data.m_lKind = kCommComplete;
      data.m_pData = record->m_nSize >= 24 ? static_cast<const BYTE*>(text->m_pText) : nullptr;
      // The answer's length when the library gives it; without it the login handler reads
      // no more than the head and the text.
      if (data.m_pData) data.m_nTotal = data.m_nReceived = text->m_nLength;
      const auto& hooks = GetCommAnswerHooks();
      return hooks.onLoginAnswer ? hooks.onLoginAnswer(frame, &data) : 0;
    }
    case kCommClosed:
      NotifyMainFrameActivity(-1.0f);
      return 0;
    case kCommCloseFrame:
      // The frame must not be touched after this call, hence the immediate return.
      if (frame && ::IsWindow(frame->GetSafeHwnd())) frame->DestroyWindow();
      return 0;
    case kCommData: {
      // The record is cast to the larger data layout only once its size shows that it has those
      // fields.
      if (record->m_nSize < 36) return 0;
      auto* data = static_cast<CNI_ReceiveData*>(record);
      const bool fromDisk = IsDisk(record);
      // A type of 0 stands for "no type word" and fails the range test below.
      const uint16_t type = data->m_pData && data->m_nReceived >= 2 ? TypeOf(data->m_pData) : 0;
      // Partial deliveries pass here too, which is what moves the progress display. The total is
      // tested because it is the divisor: 512 of 2048 bytes gives 0.25.
      if (!fromDisk && type >= 0x0100 && type <= 0x8FFF && data->m_nTotal != 0) {
        // The formula window sees the record as it arrived, possibly partial and still compressed,
        // before OnCommData works on it.
        if (g_pFormulaAppWnd && ::IsWindow(g_pFormulaAppWnd->GetSafeHwnd()))
          ::SendMessage(g_pFormulaAppWnd->GetSafeHwnd(), g_nNotifyMessage, 0, (LPARAM)record);
        const float fraction = (float)data->m_nReceived / (float)data->m_nTotal;
        CProgressDlg* dlg = CProgressDlg::Current();
        // Type 0x0A02 leaves the dialog's bar alone and shows as main-frame activity even while a
        // dialog is open.
        if (dlg && type != 0x0A02)
          dlg->SetPos(fraction);
        else
          NotifyMainFrameActivity(fraction);
      }
      OnCommData(frame, data);
      return 0;
    }
    case kCommStatusText: {
      auto* text = static_cast<CNI_TextEvent*>(record);
      CProgressDlg* dlg = CProgressDlg::Current();
      if (dlg && manager && manager->IsPromptWin((long)record->m_hHandle) && record->m_nSize >= 24 && text->m_pText)
        dlg->SetStatusText(static_cast<const char*>(text->m_pText));
      return 0;
    }
    case kCommKeepAlive:
      return KeepAlivePass();
    default:
      return 0;
  }
}

namespace {
// 0x0505: the name at offset 224 picks a follow-up.
void CheckFileAnswerName(const BYTE* p, DWORD length) {
  // The name starts at 224, so a packet of exactly 224 bytes has none; this also keeps the
  // subtraction below above zero.
  if (length <= 224) return;
  const char* start = reinterpret_cast<const char*>(p + 224);
  const size_t n = strnlen(start, length - 224);
  if (n == length - 224) return;  // no end inside the packet
  // Ends just past the last slash of either kind: "a\b/welcome.htm" yields "welcome.htm". The
  // pointer stays inside the packet and is valid only during the hook's call.
  const char* base = start;
  for (const char* s = start; *s; ++s)
    if (*s == '\\' || *s == '/') base = s + 1;
  const auto& hooks = GetCommAnswerHooks();
  if ((strcasecmp(base, "welcome.htm") == 0 || strcasecmp(base, "alt.xml") == 0) && hooks.onNamedFile)
    hooks.onNamedFile(base, p, length);
}

// Layout: member count at 16, a table of 16-bit lengths from 18, then the members back to back.
// Three members put the table's end at 18 + 6 = 24; with lengths 10 and 20 first, they start at
// 24, 34 and 54.
void SplitComposite(CKqChildFrame* frame, CNI_ReceiveData* rec, const BYTE* p) {
  const DWORD have = rec->m_nReceived;
  if (have < 18) {
    Log::warn("composite answer of %u bytes has no count; dropped", (unsigned)have);
    return;
  }
  const int16_t n = ReadAt<int16_t>(p, 16);
  if (n <= 0) return;
  const size_t tableEnd = 18 + 2 * (size_t)n;
  if (tableEnd > have) {
    Log::warn("composite answer: a table of %d lengths does not fit %u bytes; dropped", n, (unsigned)have);
    return;
  }
  size_t at = tableEnd;
  for (int i = 0; i < n; ++i) {
    const int16_t len = ReadAt<int16_t>(p, 18 + 2 * (size_t)i);
    // Each start depends on the lengths before it, so one bad length makes the rest unfindable.
    // Members already dispatched stay handled.
    if (len <= 0 || at + (size_t)len > have) {
      Log::warn("composite answer: member %d of %d (%d bytes at %zu) does not fit %u bytes; the rest dropped", i, n,
                len, at, (unsigned)have);
      return;
    }
    // A fresh record for each member leaves the parent's fields alone. It keeps the parent's
    // handle, so IsDisk judges member and parent alike.
    CNI_ReceiveData member{};
    static_cast<CNI_General&>(member) = *rec;
    member.m_lKind = kCommComplete;
    member.m_lText = 0;
    member.m_nTotal = member.m_nReceived = (DWORD)len;
    member.m_pData = p + at;
    // Goes through the full entry point, so a member may itself be compressed or composite. Its
    // bytes lie in the parent's buffer, which OnCommData holds until this loop is done.
    OnCommData(frame, &member);
    at += (size_t)len;
  }
}
}  // namespace

void OnCommData(CKqChildFrame* frame, CNI_ReceiveData* rec) {
  if (!rec || rec->m_lKind != kCommComplete) return;
  // Comes before the content checks: a complete delivery closes the dialog even when it carries no
  // usable data.
  if (CProgressDlg* dlg = CProgressDlg::Current()) {
    CCommDataManager* manager = GetCommDataManager();
    if (CCommunicationDllConnect* c = manager ? manager->GetCommBySessionID((long)rec->m_hHandle) : nullptr) {
      CString text;
      text.Format("%s:初始化传输完成", (LPCSTR)ConnectionName(c));
      dlg->AppendText(text);
    }
    dlg->Close();
  }
  if (!rec->m_pData || rec->m_nReceived < 2) return;
  uint16_t type = TypeOf(rec->m_pData);
  if (type < 0x0100 || type > 0x8FFF) return;

  // UncompressPacket redirects the record to a temporary copy, so the caller's values are kept for
  // restoring at the end.
  const BYTE* savedData = rec->m_pData;
  const DWORD savedTotal = rec->m_nTotal, savedReceived = rec->m_nReceived;
  int allocated = 0;
  CNI_ReceiveData* r = rec;
  const BYTE* p = UncompressPacket(rec->m_pData, &r, &allocated);
  if (!p) return;
  // Frees the unpacked copy on leaving the function; for a plain packet it holds null, as those
  // bytes belong to the caller.
  std::unique_ptr<const BYTE[]> copy(allocated ? p : nullptr);
  // Read again because the outer type only said "compressed"; the routing below goes by the
  // unpacked type. Less than two bytes gives 0, which matches no route.
  type = rec->m_nReceived >= 2 ? TypeOf(p) : 0;
  const auto& hooks = GetCommAnswerHooks();

  // A reconnect answer that is too short or carries another code is not dropped: it falls through
  // to the general branch like an ordinary answer.
  if (type == kAnsReconnect && rec->m_nReceived >= 18 && IsLoginCode(ReadAt<uint16_t>(p, 16))) {
    if (CCommDataManager* manager = GetCommDataManager())
      manager->SetForceAllAuto(1, (long)ReadAt<uint16_t>(p, 16), 1);
  } else if (type == 0x0103 || type == 0x0104 || type == 0x010E) {
    if (hooks.onServerAnswer) hooks.onServerAnswer(frame, rec);
  } else if (type == kAnsComposite) {
    SplitComposite(frame, rec, p);
  } else if (IsLoginAnswer(type)) {
    if (hooks.onLoginAnswer) hooks.onLoginAnswer(frame, rec);
  } else if (type >= 0x0100) {
    // Runs before storing and fan-out; its result is not used, so it cannot hold an answer back.
    if (hooks.onFileAnswer) hooks.onFileAnswer(frame, rec, (int)rec->m_nReceived, rec->m_hHandle);
    // Answers read from the store are not handed back to it, which would only store its own data
    // again.
    const bool fromDisk = IsDisk(rec);
    if (IsShownOnly(type) || fromDisk) {
      if (type == 0x0413 && fromDisk)
        Log::debug("收到日线数据(DiskID:%lu - CommID:%lu)", (unsigned long)g_localSession,
                   (unsigned long)rec->m_hHandle);
    } else {
      // The unpacked bytes are what gets stored, with the unpacked size as both lengths.
      StoreAnswerLocally(p, (int)rec->m_nReceived, (int)rec->m_nReceived);
      if (type == kAnsFileAnswer) CheckFileAnswerName(p, rec->m_nReceived);
    }
    // The newest quote of each instrument, which the formula alerts read.
    if (type == 0x0201 || type == 0x0A01) {
      // Applies to the store's answers as well as the server's.
      if (CKqDisk* disk = GetSharedDisk()) disk->KeepNowData(p, rec->m_nReceived);
    }
    DispatchAnswer(frame, rec);
  }
  if (allocated) {
    // The copy is about to be freed; without this the caller's record would point at released
    // memory with the wrong lengths.
    rec->m_pData = savedData;
    rec->m_nTotal = savedTotal;
    rec->m_nReceived = savedReceived;
  }
}

void DispatchAnswer(CKqChildFrame* frame, CNI_ReceiveData* rec) {
  // A missing or destroyed frame skips only its view and side bar; the tool windows and the
  // signed-up windows still get the answer.
  if (frame && ::IsWindow(frame->GetSafeHwnd())) {
    CCommDataManager* manager = GetCommDataManager();
    CCommunicationDllConnect* quote = manager ? manager->GetCommByID(COMM_SRV_QUOTES) : nullptr;
    // 1 tells the view that the answer came over another session than the quote connection's;
    // without a quote connection it is 0.
    const WPARAM w = quote && quote->m_hConnect != rec->m_hHandle ? 1 : 0;
    CWnd* view = nullptr;
    // The frame's first child is taken when it is a base view; otherwise the active cut page
    // supplies the view.
    CWnd* first = frame->GetWindow(GW_CHILD);
    if (first && dynamic_cast<CKqBaseView*>(first))
      view = first;
    else
      view = frame->GetActiveCutPageView();
    if (view && ::IsWindow(view->GetSafeHwnd())) view->SendMessage(g_nNotifyMessage, w, (LPARAM)rec);
    CControlBar* bar = nullptr;
    // The side bar gets its own pointer as wParam, not the session mark the view gets.
    if (frame->GetBarMap().Lookup(0x1001, bar) && bar && ::IsWindow(bar->GetSafeHwnd()))
      bar->SendMessage(g_nNotifyMessage, (WPARAM)bar, (LPARAM)rec);
  }
  const auto& hooks = GetCommAnswerHooks();
  for (const auto* slot : {&hooks.infoBrowse, &hooks.priceAlarm, &hooks.uniteAnalysis, &hooks.brokerList,
                           &hooks.historyWindow})
    if (*slot) (*slot)(frame, rec);
  // SendMessage returns only after the receiver has handled the answer, so the record and its
  // bytes need to last no longer than this function.
  BroadcastNotifyMessage(0, (LPARAM)rec);
}

}  // namespace kr::quote::net
