// The receiving end of the quote-server traffic: the communication manager's callbacks for
// a page frame, complete answers unpacked and routed, the fan-out to the windows that want
// answers, the notification window list and the hand-over of answers to the local store.
// Everything here runs on the user-interface thread.
#pragma once

#include <afxwin.h>

#include <CommDataManager.h>
#include <CommunicationDllConnect.h>

#include <cstdint>
#include <functional>

class CKqChildFrame;

// The records the communication library sends. Their pointer fields are real pointers, so
// the layouts mirror the library's own; the size field still tells the kinds apart (16,
// 20, 24, 36: the sizes with 32-bit pointers).
struct CNI_ReceiveData : CNI_General {
  DWORD m_lKind;         // 4: a complete answer; other values are partial deliveries
  DWORD m_lText;         // unused on data events (0 in the records made here)
  DWORD m_nTotal;        // total length of the answer
  DWORD m_nReceived;     // bytes received so far
  const BYTE* m_pData;   // the answer bytes, valid only while the notification runs
};

struct CNI_TextEvent : CNI_General {
  DWORD m_lValue;        // failures: kFailRefused (a refusal) stops the automatic reconnect
  DWORD m_nLength;       // event 4: the login answer's bytes when the library tells them, else 0
  const void* m_pText;   // failure reason or status text (may be null); event 4: the login answer
};
static_assert(sizeof(void*) != 8 || sizeof(CNI_TextEvent) == 32, "the library's text record");

// Events handled by the frame.
enum : DWORD {
  kCommConnecting = 1,
  kCommFailed = 2,
  kCommLoggedIn = 4,
  kCommClosed = 8,
  kCommCloseFrame = 16,
  kCommData = 32,
  kCommStatusText = 256,
  kCommKeepAlive = 512,
};
constexpr DWORD kCommComplete = 4;

// Kinds of a failure record: the connection could not be made, the server (or proxy)
// refused, or the server's data could not be read (the connection ended as after a cut).
enum : DWORD {
  kFailConnect = 0,
  kFailRefused = 1,
  kFailProtocol = 2,
};

// Answer types with a fixed route.
enum : uint16_t {
  kAnsCompressed = 0x8001,
  kAnsComposite = 0x8FFE,
  kAnsReconnect = 0x0206,
  kAnsFileAnswer = 0x0505,
};

// The formula library's last opened application window; a live one gets every data event.
extern CWnd* g_pFormulaAppWnd;

// ---- the local data store --------------------------------------------------------------------
// What the client needs of the local store: its session and its send. The initial data load
// installs the real one; tests install a recording one. Null until then.
class CLocalStoreLink {
 public:
  virtual ~CLocalStoreLink() = default;
  virtual int DqtSendData(DWORD session, const void* wrapper, int length) = 0;
};
void SetLocalStore(CLocalStoreLink* store, DWORD session);
CLocalStoreLink* GetLocalStore();
DWORD GetLocalStoreSession();

#pragma pack(push, 1)
// What an answer or a request travels in to the local store. The packet's address is a
// 32-bit id (DqtAddressToId), released when the store's call returns.
struct LocalStoreWrapper {
  uint16_t m_nType;      // 0x0C11 an answer to store, 0x0C12 a request to answer
  uint32_t m_nValue;     // answers: trading date (YYYYMMDD) or 0; requests: 0
  uint32_t m_nLength;
  uint32_t m_nPacket;
  uint32_t m_nLast;      // answers: the second length; requests: the local mode
};
#pragma pack(pop)
static_assert(sizeof(LocalStoreWrapper) == 18);
constexpr uint16_t kLocalStoreAnswer = 0x0C11;
constexpr uint16_t kLocalStoreRequest = 0x0C12;

// ---- the notification window list ------------------------------------------------------------
// Windows sign up in their constructors and sign off in their destructors. Entries repeat;
// a null pointer is ignored; removing takes every entry of the window.
void RegisterNotifyWindow(CWnd* pWnd);
void UnregisterNotifyWindow(CWnd* pWnd);
// g_nNotifyMessage to every live entry, the last signed up first.
void BroadcastNotifyMessage(WPARAM wParam, LPARAM lParam);
int GetNotifyWindowCount();
// The communication activity level handed to the main frame (CMainFrame::NotifyCommActivity);
// nothing while the main window is no CMainFrame.
void NotifyMainFrameActivity(float level);

// ---- unpacking and the local store ---------------------------------------------------------------
// The packet to handle: itself when not compressed; an unpacked copy (allocated set, the
// record's data, total and received pointing at it) when it is; null on a failure. The
// copy is freed with delete[]. A packet that claims to unpack to more than
// kMaxUnpackedAnswer is refused before anything of that size is allocated.
const BYTE* UncompressPacket(const BYTE* packet, CNI_ReceiveData** ppRecord, int* pAllocated);
// The communication session's own inflation cap (its default limit): an answer is never
// unpacked to more than the session itself would unpack a frame's payload to.
constexpr DWORD kMaxUnpackedAnswer = 64u << 20;
// A whole answer of the given length, unpacked when compressed, copied into out; false
// when it does not unpack.
bool UnpackWholeAnswer(const void* answer, long length, CByteArray& out);
// 0x0C11 hand-over; the store's answer, or 0 when the setting or a missing store says no.
int StoreAnswerLocally(const void* packet, int length, int length2);

// ---- the handlers the dispatch calls outside itself ----------------------------------------------
// The login side and the initial transfer put their entry points here at start; an empty
// slot does nothing (and answers 0).
struct CommAnswerHooks {
  std::function<long(CKqChildFrame*, CNI_ReceiveData*)> onLoginAnswer;      // 0x0102, 0x0107..0x010A, event 4
  std::function<void(CKqChildFrame*, CNI_ReceiveData*)> onServerAnswer;     // 0x0103, 0x0104, 0x010E
  std::function<int(CKqChildFrame*, CNI_ReceiveData*, int, DWORD)> onFileAnswer;  // every other type, first
  // The fixed tool windows of the fan-out, in its order after the view and side bar: each
  // filters the answer itself; an empty slot is a window the client does not have yet.
  std::function<void(CKqChildFrame*, CNI_ReceiveData*)> infoBrowse;     // the information-data browser
  std::function<void(CKqChildFrame*, CNI_ReceiveData*)> priceAlarm;     // the price-alarm list while it runs
  std::function<void(CKqChildFrame*, CNI_ReceiveData*)> uniteAnalysis;  // the linked analysis while visible
  std::function<void(CKqChildFrame*, CNI_ReceiveData*)> brokerList;     // the broker seats while visible
  std::function<void(CKqChildFrame*, CNI_ReceiveData*)> historyWindow;  // the history window
  // 0x0505 named "welcome.htm" / "alt.xml", with the whole answer (valid during the call).
  std::function<void(const char* baseName, const BYTE* answer, DWORD length)> onNamedFile;
  // Trading date of markets 0x1100 and 0x1200 when both agree, else 0.
  std::function<uint32_t()> tradingDate;
};
CommAnswerHooks& GetCommAnswerHooks();

// ---- the frame's side ---------------------------------------------------------------------------
namespace kr::quote::net {
// The frame's notification interface for the communication manager.
class CFrameCommNotify : public CCommDataNotify {
 public:
  explicit CFrameCommNotify(CKqChildFrame* frame) : m_pFrame(frame) {}
  long OnHqsrvCommNotify(UINT wParam, LPARAM lParam) override;
  // The information service's answers (the second service's trees ask there) take the
  // quote answers' road; its other events are the manager's alone.
  long OnZiXunCommNotify(UINT, LPARAM lParam) override;

 private:
  CKqChildFrame* m_pFrame;
};

// CommRequest: the manager's OnCommNotify with the frame's interface.
LRESULT CommRequest(CKqChildFrame* frame, WPARAM wParam, LPARAM lParam);
long OnHqsrvCommNotify(CKqChildFrame* frame, CNI_General* record);
// One complete answer: unpacked, routed, composite members one by one.
void OnCommData(CKqChildFrame* frame, CNI_ReceiveData* record);
// The fan-out: the frame's view, the tool windows, then the window list.
void DispatchAnswer(CKqChildFrame* frame, CNI_ReceiveData* record);
// With a record: whether it is the local store's; without: the quote connection exists and
// has no session.
int IsDisk(CNI_General* record);
// The idle counter event 512 hands to the application object.
LONG& KeepAliveIdleCount();
// Whether the site's stored password is sealed but cannot be opened here (sealed for
// another user's key, or damaged): its login goes without one and must be asked again.
bool StoredPasswordLost(const CString& site, const CString& settingsFile);
// Whether the password a login to the site goes with is lost here: the site's own or the
// shared account's.
bool PasswordLost(const CString& site, const CString& settingsFile);
// Asks the user for the site's password again (the login dialog over owner); true when one
// was given: it is sealed into each lost place of settingsFile (the site's record, the
// shared account) and put into the connection's record and the library's shared one, so
// that the next automatic attempt logs in with it.
bool AskPasswordAgain(CWnd* owner, CCommunicationDllConnect* connection, const CString& site,
                      const CString& settingsFile);
}  // namespace kr::quote::net
