// The real host of the login and transfer handlers: every effect lands on the
// communication manager's connections, the application profile, the market stores and the
// frame's windows.
#include "net/FrameNetHost.h"
#include "tables/quote/QuoteColumns.h"

#include "info/prompt/DlgAutoInfoPrompt.h"
#include "frame/info/ServicePage.h"

#include <BlockRecords.h>
#include <ChartMessages.h>
#include <CommDataManager.h>
#include <FinanceData.h>
#include <InfoRequests.h>
#include <KqBase.h>
#include <KqBourseInfo.h>
#include <KqConfigBase.h>
#include <KqFilePath.h>
#include <LoginAnswerSettings.h>
#include <Log.h>
#include <PublicData.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <evalcore/autosetup.h>
#include <evalcore/records.h>

#include <kr/paths.h>

#include <cstring>
#include <map>
#include <string>

#include "app/bindings/ApiCompile.h"
#include "datavault/KqDisk.h"
#include "frame/KqChildFrame.h"
#include "net/AuxRequests.h"
#include "net/CommDispatch.h"
#include "dialogs/notice/NoticeThread.h"
#include "dialogs/progress/ProgressDlg.h"
#include "frame/status/KqStatusWnd.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/commentary/KqFloatWnd.h"
#include "infoservice/protocol/ServiceRequest.h"
#include "net/CommSend.h"
#include "net/InitialLoad.h"
#include "net/Login.h"
#include "settings/DataInitThread.h"

namespace kr::quote::net {

namespace {

// Carries out what the login, transfer and answer handlers ask for, reaching connections by
// session id and windows through the frame. The installed hooks build a host on the stack for one
// answer, so a host has no memory of earlier ones; what must last sits in statics here or in the
// process-wide stores. For the initial transfer the Append methods fill parallel lists of requests
// and lengths, and SendComposite tags and sends them. A frame, connection or window may be gone
// when an answer arrives, so most steps check first. This pointer, when set, replaces the initial
// transfer.
TransferStarter g_starter = nullptr;

// Without a manager the out parameters stay untouched, so callers initialise type and thread
// before the call.
CCommunicationDllConnect* ConnectionOf(DWORD session, short* type = nullptr, CommThreadData** thread = nullptr) {
  CCommDataManager* manager = GetCommDataManager();
  return manager ? manager->GetCommBySessionID((long)session, type, thread) : nullptr;
}

// For fixed-width record fields, which may be filled to the last byte without a terminator.
CString FieldText(const char* p, size_t width) { return CString(p, (int)strnlen(p, width)); }

// The information server's text the login answer carries; kept for the information side.
CString& InfoServerText() {
  // Static because the host that receives the login text is gone once that answer has been
  // handled.
  static CString text;
  return text;
}

// The frame's requester key: one id for its address for as long as the process runs.
uint32_t FrameInfoKey(void* frame) {
  // A query and the later check of its answer come from different hosts, so the key must depend on
  // the frame alone. Repeated calls return the stored id, and a null frame keeps 0.
  static std::map<void*, uint32_t> keys;
  uint32_t& id = keys[frame];
  if (id == 0 && frame != nullptr) id = DqtAddressToId(frame);
  return id;
}

}  // namespace

// Byte 3 keeps its low two bits and loses the rest: 0x01 tagged for server 2 becomes 0x01 | 0x08 =
// 0x09, and an earlier tag is replaced. Types 0 to 7 are what three bits can hold; another type,
// or a request shorter than four bytes, is left unchanged.
void TagServer(char* request, int length, int serverType) {
  // The operator byte's bits 2 to 4 name the server. Requests without an instrument (a
  // 0x0101 without markets is 24 bytes) are tagged as well: untagged, the sender could
  // not tell their server and dropped them.
  if (request == nullptr || length < 4 || serverType < 0 || serverType > 7) return;
  request[3] = (char)((request[3] & 3) | (serverType << 2));
}

// Turns a login code into the code its answer carries, which is the form the host keeps and
// ShowProgress compares with 0x010B. A code that is not in the list passes through unchanged.
int AnswerCodeOfLogin(long loginCode) {
  switch (loginCode) {
    case COMM_LOGIN_QUOTES: return 0x0102;
    case COMM_LOGIN_INFO: return 0x010B;
    case COMM_LOGIN_FUTURES: return 0x0108;
    case COMM_LOGIN_FOREX: return 0x0109;
    case COMM_LOGIN_HK: return 0x0107;
    case COMM_LOGIN_FOREIGN: return 0x010A;
    default: return (int)loginCode;
  }
}

// Recovers the length from the answer itself: a 24-byte head, whose last four bytes declare the
// text length, then the text up to its terminator. A declared 100 with a terminator after 60
// characters gives 84; a declared 0 or less gives 24. The caller must provide at least the 24 head
// bytes, and the declared text range must be readable.
long DeclaredLoginLength(const BYTE* answer) {
  if (answer == nullptr) return 0;
  constexpr long kHead = 24;
  int32_t text = 0;
  memcpy(&text, answer + 20, 4);
  if (text <= 0) return kHead;
  return kHead + (long)strnlen(reinterpret_cast<const char*>(answer + kHead), (size_t)text);
}

// ---- NetHost -----------------------------------------------------------------------------------
void FrameNetHost::PostFrameCode(int code, LPARAM lParam) {
  // The code travels as an offset from g_nGetZetMain, so the receiver has to subtract it again. A
  // successful post passes ownership of a redirection copy to the receiver.
  if (m_pFrame && ::IsWindow(m_pFrame->GetSafeHwnd()) &&
      m_pFrame->PostMessage(g_nGetZetMain, g_nGetZetMain + (WPARAM)code, lParam))
    return;
  // Nobody takes the redirection copy then: it is freed here.
  if (code == kFrameRedirect) delete[] reinterpret_cast<char*>(lParam);
}

// The name and type are written on success only; on false the caller's values remain.
bool FrameNetHost::FindConnection(DWORD session, CString& name, int& serverType) {
  short type = 0;
  CCommunicationDllConnect* c = ConnectionOf(session, &type);
  if (!c) return false;
  name = FieldText(c->m_sParam.m_szServerName, sizeof c->m_sParam.m_szServerName);
  serverType = type;
  return true;
}

void FrameNetHost::SetConnectionServerId(DWORD session, uint16_t id) {
  CommThreadData* thread = nullptr;
  // The server id is kept in the thread record's reserved field, so it lasts as long as that
  // record and not as long as this host.
  if (ConnectionOf(session, nullptr, &thread) && thread) thread->m_dwReserved1 = id;
}

void FrameNetHost::SetConnectionLoginFlags(DWORD session, uint16_t flags) {
  CommThreadData* thread = nullptr;
  if (!ConnectionOf(session, nullptr, &thread) || !thread) return;
  // The flags go to two places, the connection's thread record and SetSupportMarket under that
  // record's id. Both need updating together.
  thread->m_nSupportMarket = (short)flags;
  SetSupportMarket(thread->GetID(), flags);
}

// The client keeps no cookie window yet, so the connection's cookie is cleared with none.
void FrameNetHost::SetConnectionCookie(DWORD session) {
  if (CCommunicationDllConnect* c = ConnectionOf(session)) c->SetCookie(nullptr, 0, nullptr);
}

void FrameNetHost::WriteProfileInt(LPCSTR section, LPCSTR key, int value) {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(section, key, value);
}

int FrameNetHost::GetProfileInt(LPCSTR section, LPCSTR key, int fallback) {
  CWinApp* app = AfxGetApp();
  return app ? (int)app->GetProfileInt(section, key, fallback) : fallback;
}

int FrameNetHost::ApplyLoginText(const void* answer, long length, CStringArray& uses) {
  return WriteAnsLoginData(static_cast<const AnsLogin*>(answer), &InfoServerText(), &uses, length);
}

// The formula engine's data source has no use list yet: the names are only logged.
void FrameNetHost::ResetDataSource(const CStringArray& uses) {
  Log::debug("login names %d formula uses", (int)uses.GetSize());
}

// The leading :: picks the free function. Without it the member would call itself without end;
// IsServerConnected below needs it for the same reason.
void FrameNetHost::ShowNotice(const CString& text) { ::ShowNotice(text); }

void FrameNetHost::LoginSucceeded(DWORD, const CString& connection, bool quoteLogin) {
  NotifyMainFrameActivity(1.0f);
  // A quote login brings the user's rights: the information menu is read again under them.
  if (quoteLogin) kr::quote::ReloadInfoTreeBar();
  // Updates a dialog that is already open but does not open one, so a login without a progress
  // dialog passes quietly here.
  if (CProgressDlg* dlg = CProgressDlg::Current()) {
    dlg->SetPos(1.0f);
    CString text;
    text.Format("%s:", (LPCSTR)connection);
    dlg->AppendText(text + "连接成功");
  }
}

void FrameNetHost::SetStatusClock(long serverTime) {
  if (CKqStatusWnd* status = CKqStatusWnd::Instance()) status->SetServerTime((__time64_t)serverTime);
}

CString FrameNetHost::ProgramFolder() {
  // The zeroed buffer reads as an empty string if the path cannot be fetched, and the result is
  // then empty too.
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  CString s(path);
  // ReverseFind gives -1 for a separator that does not occur, so the larger value is the last
  // separator of either kind. The separator stays in the result: C:\Quote\app.exe gives C:\Quote\,
  // ready for a file name to be appended.
  const int cut = std::max(s.ReverseFind('/'), s.ReverseFind('\\'));
  return cut >= 0 ? s.Left(cut + 1) : CString();
}

CString FrameNetHost::SettingFolder() { return CKqFilePath::GetPath(4); }

bool FrameNetHost::SelectedServer(BYTE mainServer[6], CString& entry) {
  CKqConfigBase config;
  // False means that the shared record could not be read. A record whose type lies outside 1 to 6
  // still returns true, with an empty entry.
  if (config.GetCommonalityInfo(g_DqtCommonalityInfo) <= 0) return false;
  memcpy(mainServer, g_DqtCommonalityInfo.m_cMainServer, 6);
  const int type = SelectedServerType(mainServer);
  // Types count from 1 and the array from 0, so type 3 reads element 2.
  entry = type >= 1 && type <= 6
              ? FieldText(g_DqtCommonalityInfo.m_szCurServer[type - 1], sizeof g_DqtCommonalityInfo.m_szCurServer[0])
              : CString();
  return true;
}

bool FrameNetHost::UnpackAnswer(const void* answer, long length, CByteArray& out) {
  return UnpackWholeAnswer(answer, length, out);
}

void FrameNetHost::Reconnect(DWORD session, const CString& address, int port) {
  CCommunicationDllConnect* c = ConnectionOf(session);
  if (!c) return;
  // Zeroing the structure and copying one byte less than the field keeps the address terminated; a
  // longer address is cut.
  UsedHQCommDllParam use{};
  strncpy(use.m_szServerAddr, address, sizeof use.m_szServerAddr - 1);
  use.m_nPort = (WORD)port;
  AutoConnectServer(GetCommDataManager(), c, &use);
}

// ---- TransferHost ------------------------------------------------------------------------------
bool FrameNetHost::IsServerConnected(int serverType) { return ::IsServerConnected((short)serverType) != 0; }

void FrameNetHost::OpenSendGate() { EnableSendData(1); }

void FrameNetHost::ShowProgress(const CString& text) {
  CCommDataManager* manager = GetCommDataManager();
  // Only an information login asks about the information server's prompt setting; other codes use
  // the quote server's. The check comes before Open, so a server without prompting does not bring
  // up a dialog.
  const short prompt = m_nLoginCode == 0x010B ? COMM_SRV_INFO : COMM_SRV_QUOTES;
  if (!manager || !manager->IsPromptWin(prompt)) return;
  CProgressDlg* dlg = CProgressDlg::Current();
  if (!dlg) dlg = CProgressDlg::Open(m_pFrame, 2);
  if (dlg) dlg->AppendText(GetServerNameByLogin(m_nLoginCode) + text);
}

uint8_t FrameNetHost::NextPacketIndex() { return GetPacketIndex(0); }

void FrameNetHost::KnownMarkets(CArray<TransferMarket, TransferMarket>& markets) {
  CKqMarketMap* map = CKqBourseInfo::GetMap();
  POSITION pos = map->GetStartPosition();
  // GetNextAssoc moves pos on by itself and sets it to null after the last entry. Entries without
  // a market object are skipped.
  while (pos) {
    long key;
    CKqBourseInfo* market;
    map->GetNextAssoc(pos, key, market);
    if (market) markets.Add({(uint16_t)market->m_marketType, market->m_date});
  }
}

void FrameNetHost::AppendFileRequest(RequestList& req, LengthList& len, const char* file, int flag) {
  short n = 0;
  char* p = ZetRequestFile(file, 0, n, flag, 0);
  // The buffer belongs to this method until Add passes it to the list. A request that is null or
  // has no length is released, and neither list grows, which keeps their indexes in step.
  if (!p || n <= 0) {
    delete[] p;
    return;
  }
  // The test for 24 bytes covers the four bytes written at offset 20.
  if (strcmp(file, "clientversion.ini") == 0 && n >= 24) memset(p + 20, 0, 4);
  req.Add(p);
  len.Add(n);
}

// The formula engine's use list does not exist yet, so no formula is asked for.
void FrameNetHost::AppendFormulaRequests(RequestList&, LengthList&, int, uint8_t) {}

void FrameNetHost::AppendStatusRequests(RequestList& req, LengthList& len) { BuildStatusRequests(req, len); }

// The mask 0x1C selects bits 2 to 4, and zero there counts as untagged. A byte of 0x0D gives 0x0C
// and keeps its server; a byte of 0x01 gives 0 and gets the login's server.
void FrameNetHost::SendComposite(uint8_t index, RequestList& req, LengthList& len) {
  // The status requests name their own servers; the rest go to the login's.
  for (int i = 0; i < req.GetSize(); ++i)
    if (req[i] && len[i] >= 4 && (req[i][3] & 0x1C) == 0) TagServer(req[i], len[i], ServerTypeOfLoginCode(m_nLoginCode));
  // Left empty: the requests are complete already, and the list is passed because the call takes
  // one.
  CArray<StockUserInfo*, StockUserInfo*> stocks;
  CKqBase::SendCompData(index, req, len, stocks, 0x1001);
}

long FrameNetHost::StampDate() {
  CKqBourseInfo* market = CKqBourseInfo::GetMarketByID((short)0x1100);
  return market ? (long)market->m_date : 0;
}

int FrameNetHost::ReloadFinance(const CString& path) { return CStockManager::InitFinaceData(path); }
int FrameNetHost::ReloadExRights(const CString& path) { return CStockManager::InitChuQuanData(path); }

// Returns 0 only when there is neither an entry nor a table to add one to. The values must be at
// least as long as HisFinanceData, since the whole structure is overwritten.
int FrameNetHost::ApplyFinanceRecord(const CodeInfo& code, const char* values160) {
  HisFinanceData* data = CStockManager::GetFinaceData(&code);
  if (!data) {
    // A stock the table does not hold yet gets its entry: without one, a first start (no
    // "curfinance.fin" yet) would never come to hold finance data.
    CFinDiscMap* table = CStockManager::m_mapFinDiscData;
    if (!table) return 0;
    data = new HisFinanceData{};
    // The table keeps the pointer, so the entry must stay allocated; the copy below fills the same
    // block through data.
    table->SetAt(code.GetCode(), data);
  }
  memcpy(data, values160, sizeof *data);
  return 1;
}

// Adds or replaces one event in the instrument's list and returns 0 when it has no list. The four
// floats are, in order, bonus, rights, rights price and cash.
int FrameNetHost::ApplyExRights(const CodeInfo& code, const float abcd[4], uint32_t date) {
  CChuQuanArray* list = CStockManager::GetChuQuanAyData(&code);
  if (!list) return 0;
  // One event per instrument and date: an event the list holds already (a second download,
  // a repeated answer) is replaced, a new one goes in date order.
  ChuQuanData* e = nullptr;
  // Starting at the size means append. With dates 10, 30 and 40 held and 20 coming in, the
  // position becomes 1 at the entry 30, and the second condition stops 40 from moving it.
  INT_PTR at = list->GetSize();
  for (INT_PTR i = 0; i < list->GetSize(); ++i) {
    ChuQuanData* held = list->GetAt(i);
    if (!held) continue;
    if (held->m_date == (int32_t)date) {
      e = held;
      break;
    }
    // The search goes on after a position is found, because a later entry could still hold the
    // same date.
    if (held->m_date > (int32_t)date && at == list->GetSize()) at = i;
  }
  if (!e) {
    // The list holds the pointer from here on, and the fields are filled below for new and
    // replaced events alike.
    e = new ChuQuanData{};
    list->InsertAt(at, e);
  }
  e->m_kind = 1;
  e->m_date = (int32_t)date;
  // A bonus of 0.5, rights of 0.25 at a price of 4 and cash of 0.5 give a ratio of 1.75 and an
  // addend of 0.25 * 4 - 0.5 = 0.5. A sum of exactly 0 is stored as 1, so a zero ratio does not
  // reach the list.
  const float ratio = 1.0f + abcd[0] + abcd[1];
  e->m_ratio = ratio == 0.0f ? 1.0f : ratio;
  e->m_addend = abcd[1] * abcd[2] - abcd[3];
  e->m_bonus = abcd[0];
  e->m_rights = abcd[1];
  e->m_rightsPrice = abcd[2];
  e->m_cash = abcd[3];
  return 1;
}

int FrameNetHost::UnpackSectorArchive(const CString& archive) {
  CKqDisk* disk = GetSharedDisk();
  return disk ? disk->DecompressFile(archive, CKqFilePath::GetPath(0)) : 0;
}

void FrameNetHost::SectorsReloaded() {
  if (CPublicData* data = GetZetPublicData()) data->InitBlockToBourseInfo(1);
  LoadKeyboardOrder();
}

void FrameNetHost::ReloadBlock(const CString& name) {
  if (!m_pFrame || !::IsWindow(m_pFrame->GetSafeHwnd())) return;
  KqCurKeyInfo key;
  key.Copy((LPCSTR)name);
  // SendMessage returns after the frame has handled the message, so the key can live on the stack.
  // A posted message would arrive with a dangling pointer.
  m_pFrame->SendMessage(JW_USER_DRAGDATA, 4101, (LPARAM)&key);
}

// A downloaded formula file goes to the formula library before the caller deletes it:
// every formula of it, overwriting, as temporary formulas.
int FrameNetHost::ImportFormula(const CString& path) {
  // The library pointer can be null, and the 0 then tells the caller that nothing was imported.
  if (!g_pApiCompile) {
    Log::info("formula file %s not imported: no formula library", (LPCSTR)path);
    return 0;
  }
  KqExpressAutoSetup setup;
  setup.m_strPath = path;
  setup.m_wFlags = 0x8011;
  KqOpenExpressUseData request(0x910);
  // The request only points to setup, so setup must outlive the OpenExpress call.
  request.m_pData = &setup;
  return static_cast<int>(g_pApiCompile->OpenExpress(0, &request));
}

// No trading container's window is known until the trading link's authentication keeps one.
void FrameNetHost::RelayToTrading(const char*, int) {}

void FrameNetHost::QueueCodeTable(DWORD session, const char* data, long length) {
  // Without a frame the request is still queued, with a null window handle.
  QueueDataInitRequest(session, data, length, m_pFrame ? m_pFrame->GetSafeHwnd() : nullptr);
}

void FrameNetHost::SendUserServiceRequest(DWORD session) {
  CCommunicationDllConnect* connection = ConnectionOf(session);
  if (connection == nullptr) return;
  CHqDataBuffer record;
  const CString user = FieldText(g_DqtCommonalityInfo.m_szCommonUser, sizeof g_DqtCommonalityInfo.m_szCommonUser);
  // The query carries the frame's key, the same value that ServiceAnswerKey returns when the
  // answer comes in. Nothing is sent when the query could not be built.
  if (MakeUserServiceQuery(user, "", record, FrameInfoKey(m_pFrame)) > 0)
    connection->DqtSendData(record.m_lpszBuffer, (int)record.m_cbBuffer);
}

uint32_t FrameNetHost::ServiceAnswerKey() { return FrameInfoKey(m_pFrame); }

// The quote server's service table (plain table text) makes the service page and the
// rights record's service maps; the information service's framed answer fills the
// service-check map under each service's number.
void FrameNetHost::ApplyServiceTable(const char* text, int length) {
  AnswerFieldMap table(10);
  CString error;
  // The plain table form is tried first, and 0 means it was recognised. Only text that fails this
  // test is read as a framed answer.
  if (ParseUserServiceTable(text, length, table, error) == 0) {
    if (m_pFrame) m_pFrame->BuildServicePage(table, text);
    ReleaseAnswerMap(table);
    return;
  }
  // A failed parse may have left columns behind, so the map is emptied before the second reader
  // uses it.
  ReleaseAnswerMap(table);
  const int rc = CheckServiceAnswer(table, text, length, error);
  if (rc != 0) {
    Log::warn("service table refused (%d): %s", rc, (LPCSTR)error);
  } else {
    // These point to arrays held by the map, so they are valid until ReleaseAnswerMap at the end.
    // A column that is missing leaves its pointer null.
    CStringArray *numbers = nullptr, *names = nullptr, *departs = nullptr, *users = nullptr;
    table.Lookup("l_service_no", numbers);
    table.Lookup("vc_service_name", names);
    table.Lookup("l_depart_no", departs);
    table.Lookup("vc_user_no", users);
    // The service number column sets the row count, since each item is filed under its number.
    // Without that column no item is made.
    const INT_PTR n = numbers ? numbers->GetSize() : 0;
    for (INT_PTR i = 0; i < n; ++i) {
      ServiceCheckItem* item = NewServiceCheckItem();
      item->l_service_no = atoi((*numbers)[i]);
      auto copy = [i](char* to, size_t width, const CStringArray* from) {
        // A shorter column leaves the field as it was. At most width - 1 characters are written,
        // so a text that fills the field relies on its last byte already being zero.
        if (from && i < from->GetSize()) strncpy(to, (*from)[i], width - 1);
      };
      copy(item->vc_service_name, sizeof item->vc_service_name, names);
      copy(item->vc_user_no, sizeof item->vc_user_no, users);
      if (departs && i < departs->GetSize()) item->l_depart_no = atoi((*departs)[i]);
      // Filed under the number's text as it came, not under the converted integer.
      SetServiceCheckItem((*numbers)[i], item);
    }
    Log::info("service table: %d services of the user", (int)n);
  }
  ReleaseAnswerMap(table);
}

// The prompt is made for the first notice and shows each one after.
void FrameNetHost::PassToInfoPrompt(const void* answer, long length) {
  if (!answer || length <= 0) return;
  // The prompt may be refused or fail to come up; the notice is then dropped.
  CDlgAutoInfoPrompt* prompt = CDlgAutoInfoPrompt::GetPrompt(nullptr, TRUE);
  if (!prompt) return;
  // Wraps the bare answer in the record form the prompt's message handler takes, with total and
  // received equal to mark it complete. The record and the answer are only borrowed, which works
  // because SendMessage waits for the handler.
  CNI_ReceiveData rec{};
  rec.m_nSize = sizeof rec;
  rec.m_lKind = kCommComplete;
  rec.m_nTotal = rec.m_nReceived = (DWORD)length;
  rec.m_pData = static_cast<const BYTE*>(answer);
  prompt->SendMessage(g_nNotifyMessage, 0, (LPARAM)&rec);
}

uint8_t FrameNetHost::CurrentPacketIndex() { return GetPacketIndex(0); }

// Stores the index records of an information answer in a file of their own, under the name that a
// request for the same information would use. An answer that fails a check is skipped without a
// message; only a failed write is logged.
void KeepInfoIndexAnswer(const void* answer, long length) {
  if (answer == nullptr || length < (long)sizeof(InfoAnswerHead)) return;
  InfoAnswerHead head;
  memcpy(&head, answer, sizeof head);
  // A negative length, or one beyond the bytes after the head, is refused: with 100 bytes after
  // the head, a declared 120 is dropped. This has to precede the split, which reads by the
  // declared length.
  if (head.m_lDataLength < 0 || head.m_lDataLength > length - (long)sizeof head) return;
  const char* data = static_cast<const char*>(answer) + sizeof head;
  const InfoIndex* first = nullptr;
  int count = 0;
  if (!SplitInfoIndexData(data, head.m_lDataLength, &first, &count) || count <= 0) return;
  CString keyFormat, provider, key, infoFile, request, folder;
  AnalyzeUnionString(FieldText(head.m_szUnion, sizeof head.m_szUnion), keyFormat, provider, key, infoFile);
  CodeInfo code = head.m_code;
  // An answer without an instrument passes null below, so that its name is built from the union
  // string's parts alone.
  const bool hasCode = code.m_code[0] != 0;
  if (!ZetGetFileReqName(hasCode ? &code : nullptr, keyFormat, &request, &folder, provider, key, infoFile) ||
      request.IsEmpty())
    return;
  // One separator form is needed before the last one is searched for. Only the part after it is
  // kept, so news/a.idx becomes a.idx and the file lands directly in folder.
  request.Replace('/', '\\');
  const CString leaf = request.Mid(request.ReverseFind('\\') + 1);
  // An empty name and the two dot names stand for a directory, not for a file.
  if (leaf.IsEmpty() || leaf == "." || leaf == "..") return;
  // Whole records only: what the search reads is never a torn file.
  std::string native;
  if (!kr::ResolvePath(folder + leaf, &native)) return;
  if (!kr::WriteFileAtomically(native, std::string(reinterpret_cast<const char*>(first), (size_t)count * sizeof(InfoIndex))))
    Log::warn("information index \"%s\" not kept", (LPCSTR)(folder + leaf));
}

// Sorts answers by their key format. Report paths go into the mark map and redraw the frames;
// other answers belong to the browser window whose key they carry. Without such a window the
// answer is dropped and its index is not kept either.
void FrameNetHost::OnInfoAnswer(const void* answer, long length) {
  if (answer == nullptr || length < (long)sizeof(InfoAnswerHead)) return;
  InfoAnswerHead head;
  memcpy(&head, answer, sizeof head);
  CString keyFormat, provider, key, infoFile;
  AnalyzeUnionString(FieldText(head.m_szUnion, sizeof head.m_szUnion), keyFormat, provider, key, infoFile);
  if (keyFormat.CompareNoCase("%s报表资讯路径") != 0) {
    CDlgKqInfoDataBrowse* browser = CDlgKqInfoDataBrowse::FindByKey(head.m_lKey);
    if (!browser) {
      Log::debug("information answer \"%s\": no information window", (LPCSTR)keyFormat);
      return;
    }
    KeepInfoIndexAnswer(answer, length);
    browser->ShowIndexAnswer(answer, length);
    return;
  }
  // The head's size is taken off first, so the declared length is compared with the bytes that
  // really follow it.
  const long available = length - (long)sizeof head;
  if (head.m_lDataLength < 0 || head.m_lDataLength > available) {
    Log::warn("report-information path of %d bytes runs past the answer; dropped", head.m_lDataLength);
    return;
  }
  AddInfoMarkToMap(static_cast<const char*>(answer) + sizeof head, head.m_lDataLength, &kq::quote::InfoMarkMap());
  // The marks are in the map by now, so the redrawn frames can pick them up. The map is updated
  // even when there is no frame window.
  if (m_pFrame && ::IsWindow(m_pFrame->GetSafeHwnd())) m_pFrame->RefreshAllFrames();
}

// The status window (its instrument and breadth records) is not in the client yet, so its
// answers are not taken.
bool FrameNetHost::HasStatusWindow() { return CKqStatusWnd::Instance() != nullptr; }
void FrameNetHost::UpdateStatusInstrument(const CodeInfo& code, const char* values24) {
  UpdateIndexItems(&code, values24);
}
void FrameNetHost::UpdateStatusBreadth(const void* answer, long length) {
  if (CKqStatusWnd* status = CKqStatusWnd::Instance()) status->UpdateMarketBreadth(answer, length);
}

void FrameNetHost::ShowFloatingCommentary(const void* answer, long length) {
  if (m_pFrame && ::IsWindow(m_pFrame->GetSafeHwnd())) ShowRealtimeInfo(m_pFrame, answer, length);
}

StockUserInfo* FrameNetHost::FindStock(const CodeInfo& code) {
  return const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&code, 1));
}

void FrameNetHost::RefreshStock(StockUserInfo* stock) {
  if (m_pFrame) UpdatePageStock(m_pFrame, stock);
}

void FrameNetHost::RequestData() {
  if (m_pFrame) m_pFrame->RequestData();
}

void FrameNetHost::ShowMessage(const CString& text, const CString& title) {
  // A frame whose window is gone cannot own the box, so the main window takes its place, and
  // failing that the box has no owner.
  CWnd* owner = m_pFrame && ::IsWindow(m_pFrame->GetSafeHwnd()) ? static_cast<CWnd*>(m_pFrame) : AfxGetMainWnd();
  if (owner)
    owner->MessageBox(text, title, MB_ICONEXCLAMATION);
  else
    ::MessageBoxA(nullptr, text, title, MB_ICONEXCLAMATION);
}

// ---- the hooks ---------------------------------------------------------------------------------
void StartFrameTransfer(CKqChildFrame* frame, int showProgress, int loginCode) {
  // A set starter takes over completely: no host is built and no request is sent from here.
  if (g_starter) {
    g_starter(frame, showProgress, loginCode);
    return;
  }
  // The host ends with this function, so StartInitTransfer must not keep a reference to it for
  // later answers.
  FrameNetHost host(frame, loginCode);
  StartInitTransfer(host, showProgress, loginCode);
}

void SetTransferStarterForTest(TransferStarter starter) { g_starter = starter; }

void InstallFrameCommHandlers() {
  // The hooks capture nothing and receive frame and record with each call, so installing them
  // again simply replaces them with equal ones.
  CommAnswerHooks& hooks = GetCommAnswerHooks();
  hooks.onLoginAnswer = [](CKqChildFrame* frame, CNI_ReceiveData* rec) -> long {
    if (!rec || !rec->m_pData) return 0;
    // The connected event's record carries the answer without its length.
    const long length = rec->m_nReceived ? (long)rec->m_nReceived : DeclaredLoginLength(rec->m_pData);
    // The same translated code goes to the host and to OnLoginAnswer, which keeps the progress
    // texts and the answer handling on one login.
    const int code = AnswerCodeOfLogin((long)rec->m_nLoginCode);
    FrameNetHost host(frame, code);
    return OnLoginAnswer(host, rec->m_pData, length, rec->m_hHandle, code);
  };
  // Unlike the login hook, this one and the file hook do not test the record, so their caller must
  // pass a non-null one.
  hooks.onServerAnswer = [](CKqChildFrame* frame, CNI_ReceiveData* rec) {
    FrameNetHost host(frame, AnswerCodeOfLogin((long)rec->m_nLoginCode));
    OnServerAnswer(host, rec->m_pData, (long)rec->m_nReceived, rec->m_hHandle);
  };
  hooks.onFileAnswer = [](CKqChildFrame* frame, CNI_ReceiveData* rec, int length, DWORD session) -> int {
    FrameNetHost host(frame, AnswerCodeOfLogin((long)rec->m_nLoginCode));
    OnFileAnswer(host, rec->m_pData, length, session);
    // The result is 0 whatever the file handler did with the answer.
    return 0;
  };
}

}  // namespace kr::quote::net
