// The initial transfer of a server that accepted the login, and the file answers that
// come back: every name the server gives is checked before a file is made of it.
#include "net/InitTransfer.h"

#include <InfoRequests.h>
#include <KqBourseInfo.h>
#include <KqFilePath.h>
#include <Log.h>
#include <MarketRecords.h>
#include <afxwin.h>
#include <kr/paths.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <string>

#include "frame/info/InfoItems.h"
#include "net/Login.h"
#include "net/WireRead.h"

namespace kr::quote::net {

namespace {

// Profile section of the stamps: WriteStamp stores them here once data is applied, and
// BuildInitRequests reads them back for the next request.
constexpr char kStamps[] = "LastUpdated";

std::mutex g_formulaLock;
// Names are kept in lower case and stay after their answer arrives, so a repeated answer is
// accepted until ForgetAskedFormulas clears the set.
std::set<std::string> g_askedFormulas;

// The stamped steps asked and not yet applied. A transfer cut by a lost connection leaves
// them here, so the next login to the same site finishes it.
std::mutex g_stepLock;
std::set<uint16_t> g_pendingSteps;

// The steps are keyed by request type; marking one twice changes nothing, and one MarkStepDone
// clears it.
void MarkStepPending(uint16_t type) {
  std::lock_guard<std::mutex> g(g_stepLock);
  g_pendingSteps.insert(type);
}

void MarkStepDone(uint16_t type) {
  std::lock_guard<std::mutex> g(g_stepLock);
  g_pendingSteps.erase(type);
}

// The result is compared with the top four bits of a market type. Those give 0 to 0xF000, so the
// -1 of an unlisted code matches no market.
int MarketClassOf(int loginCode) {
  switch (loginCode) {
    case 0x0102: return 0x1000;
    case 0x0107: return 0x2000;
    case 0x0108: return 0x4000;
    case 0x0109: return 0x8000;
    case 0x010A: return 0x5000;
    default: return -1;
  }
}

// Zeroed so that head fields the builders leave alone go out as 0. The block comes from new[] and
// belongs to the caller until it is appended to a request list.
char* NewRequest(int length) {
  char* p = new char[length];
  memset(p, 0, (size_t)length);
  return p;
}

// Keeps the two lists parallel: entry i of len is the size of entry i of req. The size is stored
// as a short, so a request must stay below 32768 bytes.
void Append(RequestList& req, LengthList& len, char* p, int n) {
  req.Add(p);
  len.Add((short)n);
}

bool FileExists(const CString& path) {
  CFileStatus st;
  return CFile::GetStatus(path, st) != FALSE;
}

void WriteStamp(TransferHost& host, const char* key) { host.WriteProfileInt(kStamps, key, (int)host.StampDate()); }

}  // namespace

// Tells the server which code tables are already held, with their stamps. A showProgress of 2
// sends the bare 24-byte head without any, and so does not limit the answer by what is known here.
// The caller owns the returned block.
char* BuildMarketInfoRequest(uint8_t index, int& length, int showProgress, int loginCode,
                             const CArray<TransferMarket, TransferMarket>& markets) {
  const int cls = MarketClassOf(loginCode);
  CArray<TransferMarket, TransferMarket> chosen;
  if (showProgress != 2) {
    for (int i = 0; i < markets.GetSize(); ++i) {
      const TransferMarket& m = markets[i];
      // A market without a stamp has nothing to compare against, so it is not listed.
      if (m.stamp == 0 || m.type == 0x1400 || m.type == 0xF000) continue;
      if ((m.type & 0xF000) != cls) continue;
      chosen.Add(m);
    }
  }
  const int n = (int)chosen.GetSize();
  length = 24 + 8 * n;
  char* p = NewRequest(length);
  const uint16_t type = 0x0101;
  memcpy(p, &type, 2);
  p[2] = (char)index;
  if (showProgress != 2) {
    // The count at 16 is two more than the number of markets at 20: three markets give a length of
    // 48, a count of 5 and a number of 3. Each 8-byte record holds the type at 0 and the stamp at
    // 4; the two bytes between stay zero.
    const uint16_t count = (uint16_t)(n + 2), un = (uint16_t)n;
    memcpy(p + 16, &count, 2);
    memcpy(p + 20, &un, 2);
    memcpy(p + 22, &kCodeTableRequestTag, 2);
    for (int i = 0; i < n; ++i) {
      memcpy(p + 24 + 8 * i, &chosen[i].type, 2);
      memcpy(p + 24 + 8 * i + 4, &chosen[i].stamp, 4);
    }
  }
  return p;
}

// Gives a 28-byte block owned by the caller; the last four bytes stay zero. A stamp of 0 stands
// for no local data.
char* BuildStampRequest(uint16_t type, uint8_t index, int& length, uint32_t stamp) {
  length = 28;
  char* p = NewRequest(length);
  memcpy(p, &type, 2);
  p[2] = (char)index;
  p[3] = type == 0x0B01 ? 12 : 0;
  const uint16_t count = 1;
  memcpy(p + 16, &count, 2);
  // The stamp follows the 20-byte head: the server sends only what is newer.
  memcpy(p + 20, &stamp, 4);
  return p;
}

char* BuildReportInfoPathRequest(uint8_t index, long requester, short& length) {
  char* info = GetInfoRequestData(nullptr, index, length, 0x0502, "%s报表资讯路径", requester, nullptr, "",
                                  "%s报表资讯路径", "infopath.ini");
  // The 16 bytes from 20 to 35 are cleared, so a shorter block cannot be used. It is freed and the
  // length reset to 0, which leaves the caller nothing to append.
  if (info && length >= 36) {
    memset(info + 20, 0, 16);
    return info;
  }
  delete[] info;
  length = 0;
  return nullptr;
}

// Appends the requests of one transfer and returns how many were added, leaving what the lists
// already held. The calls to IsCurrentServerType decide between three sizes: the full set with
// files and formulas, the stamped steps still pending, or neither.
int BuildInitRequests(TransferHost& host, uint8_t index, RequestList& req, LengthList& len, int showProgress,
                      int loginCode) {
  if (loginCode == 0x010B) return 0;
  const int before = (int)req.GetSize();
  CArray<TransferMarket, TransferMarket> markets;
  host.KnownMarkets(markets);
  int n = 0;
  char* p = BuildMarketInfoRequest(index, n, showProgress, loginCode, markets);
  Append(req, len, p, n);
  if (loginCode == 0x0102) {
    // The report page's information path, under the transfer's index so that its answer
    // counts as current.
    short infoLength = 0;
    if (char* info = BuildReportInfoPathRequest(index, host.RequesterKey(), infoLength))
      Append(req, len, info, infoLength);
  }
  const bool files = IsCurrentServerType(host, loginCode, -1, true) != 0;
  // The same site again: only the stamped steps that an earlier transfer did not finish.
  const bool unfinished = !files && IsCurrentServerType(host, loginCode, -1, false) != 0;
  if (files) {
    static const struct {
      const char* name;
      int flag;  // -1: the show-progress argument
    } kFiles[] = {{"dynnews.ini", -1}, {"welcome.htm", 1}, {"alt.xml", 1},
                  {"clientversion.ini", -1}, {"tvqwel.ini", -1}, {"condition.ini", -1}};
    // A flag of -1 takes the caller's showProgress: with showProgress 2, dynnews.ini is asked with
    // 2 and welcome.htm still with 1.
    for (const auto& f : kFiles) host.AppendFileRequest(req, len, f.name, f.flag < 0 ? showProgress : f.flag);
    // Must come before the host appends its formula requests: clearing afterwards would drop names
    // remembered during that call, and OnFileAnswer would refuse their answers.
    ForgetAskedFormulas();
    host.AppendFormulaRequests(req, len, loginCode, index);
  }
  p = BuildStampRequest(0x0103, 0, n, 0);
  Append(req, len, p, n);
  if (files || unfinished) {
    const CString setting = host.SettingFolder();
    // The probe is the local file that proves the data is present. It differs from the stamp's key
    // for the ex-rights, which are kept in default.PWR but stamped under exright.dat.
    static const struct {
      uint16_t type;
      const char* key;
      const char* probe;
    } kStampFiles[] = {{0x0806, "sysblock", "sysblock"}, {0x0803, "exright.dat", "default.PWR"},
                       {0x0801, "curfinance.fin", "curfinance.fin"}};
    for (const auto& s : kStampFiles) {
      if (!files && !IsTransferStepPending(s.type)) continue;
      // Marked before anything is sent, so a connection lost at any later point still leaves the
      // step to be asked again.
      MarkStepPending(s.type);
      uint32_t stamp = 0;
      // A stored stamp counts only while its file exists. If curfinance.fin was deleted, the stamp
      // stays 0 and the data is asked for in full, whatever the profile says.
      if (showProgress != 2 && FileExists(setting + s.probe)) stamp = (uint32_t)host.GetProfileInt(kStamps, s.key, 0);
      p = BuildStampRequest(s.type, index, n, stamp);
      Append(req, len, p, n);
    }
  }
  host.AppendStatusRequests(req, len);
  return (int)req.GetSize() - before;
}

// The send gate is opened before the checks, so it is open even when no transfer follows. The
// packet index is taken after them, so a login code without a connected server uses none up.
void StartInitTransfer(TransferHost& host, int showProgress, int loginCode) {
  host.OpenSendGate();
  const int serverType = ServerTypeOfLoginCode(loginCode);
  if (serverType == 0 || !host.IsServerConnected(serverType)) return;
  if (showProgress) host.ShowProgress(":正在传输初始化数据...");
  const uint8_t index = host.NextPacketIndex();
  RequestList req;
  LengthList len;
  if (BuildInitRequests(host, index, req, len, showProgress, loginCode) > 0) host.SendComposite(index, req, len);
}

// Accepts a name that can be joined to a folder without leaving it: separators, drive colons,
// control characters and ".." are refused. The terminator must lie inside the field, so a 32-byte
// field holds at most 31 bytes of name. "sector1" passes; "..\x", "C:x" and "a..b" do not.
bool IsPlainServerName(const char* name, int width) {
  const int n = name ? (int)strnlen(name, (size_t)width) : 0;
  if (n == 0 || n == width) return false;  // empty, or not terminated inside its field
  for (int i = 0; i < n; ++i) {
    const unsigned char c = (unsigned char)name[i];
    if (c >= 0x81 && c <= 0xFE && i + 1 < n) {
      ++i;  // a GBK pair: its trail byte may be 0x5C and is no separator
      continue;
    }
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return !(strcmp(name, ".") == 0 || strstr(name, "..") != nullptr);
}

// Lowered in the same way as in WasAsked, so a request for "Ma.FUN" matches an answer named
// "ma.fun".
void RememberAskedFormula(const CString& name) {
  std::lock_guard<std::mutex> g(g_formulaLock);
  CString lower = name;
  lower.MakeLower();
  g_askedFormulas.insert((LPCSTR)lower);
}

void ForgetAskedFormulas() {
  std::lock_guard<std::mutex> g(g_formulaLock);
  g_askedFormulas.clear();
}

bool IsTransferStepPending(uint16_t type) {
  std::lock_guard<std::mutex> g(g_stepLock);
  return g_pendingSteps.count(type) != 0;
}

// Afterwards a login to the same site asks for no stamped step, since BuildInitRequests finds none
// pending.
void ForgetPendingTransferSteps() {
  std::lock_guard<std::mutex> g(g_stepLock);
  g_pendingSteps.clear();
}

namespace {

bool WasAsked(const CString& name) {
  std::lock_guard<std::mutex> g(g_formulaLock);
  CString lower = name;
  lower.MakeLower();
  return g_askedFormulas.count((LPCSTR)lower) != 0;
}

// A killed client leaves the old file or the new one, never a part of either.
bool WriteBytes(const CString& path, const char* data, long n) {
  std::string native;
  // A negative length is refused here because it would turn into a huge size_t below; a length of
  // 0 writes an empty file.
  if (n < 0 || !kr::ResolvePath(path, &native)) return false;
  return kr::WriteFileAtomically(native, std::string(data, (size_t)n));
}

// Walks a list of instruments from offset 20. Each has a 16-byte head starting with its code, then
// 20-byte records of a date and four floats, then the mark FFFFFFFF; a second mark in place of a
// head ends the list. An instrument with two records takes 16 + 40 + 4 = 60 bytes, so the next
// head is at 80.
void ExRights(TransferHost& host, const WireView& a) {
  const int32_t bytes = a.Get<int32_t>(16);
  long end = 20 + (bytes > 0 ? bytes : 0);
  if (!a.Has(20, end - 20)) {
    Log::warn("ex-rights list of %d bytes runs past the answer; read up to its end", bytes);
    end = a.Length();
  }
  long off = 20;
  while (off + 4 <= end && a.Get<uint32_t>(off) != 0xFFFFFFFFu) {
    if (off + 16 > end) break;
    CodeInfo code;
    memcpy(&code, a.At(off), sizeof(code));
    off += 16;
    while (off + 4 <= end && a.Get<uint32_t>(off) != 0xFFFFFFFFu) {
      if (off + 20 > end) {
        Log::warn("ex-rights record cut short; dropped");
        // Moving to the end stops both loops: the step over the end mark below then puts off past
        // end.
        off = end;
        break;
      }
      float abcd[4];
      memcpy(abcd, a.At(off + 4), 16);
      host.ApplyExRights(code, abcd, a.Get<uint32_t>(off));
      off += 20;
    }
    off += 4;  // the instrument's end mark
  }
  WriteStamp(host, "exright.dat");
  host.ReloadExRights(host.SettingFolder() + "default.PWR");
  MarkStepDone(0x0803);
}

// Each record of an answer that counts its records at 16 and lists them from 20, all of one
// width: fn gets the record's offset. A count the answer cannot hold is cut with a warning.
template <class Fn>
void ForEachRecord(const WireView& a, long width, const char* what, Fn fn) {
  // The count is signed, so a negative one runs no record.
  const int16_t n = a.Get<int16_t>(16);
  for (int i = 0; i < n; ++i) {
    const long off = 20 + width * i;
    // Checked for the full width, so fn can read its record without checks of its own. With width
    // 32, a count of 5 and 120 bytes, the records at 20, 52 and 84 fit, and the fourth would end
    // at 148.
    if (!a.Has(off, width)) {
      Log::warn("%s says %d records, %d fit; the rest are dropped", what, n, i);
      return;
    }
    fn(off);
  }
}

void Finance(TransferHost& host, const WireView& a) {
  // A record is 168 bytes: 8 of code, then the 160 bytes of values handed to the host.
  ForEachRecord(a, 168, "finance answer", [&](long off) {
    CodeInfo code;
    memcpy(&code, a.At(off), sizeof(code));
    host.ApplyFinanceRecord(code, a.At(off + 8));
  });
  WriteStamp(host, "curfinance.fin");
  host.ReloadFinance(host.SettingFolder() + "curfinance.fin");
  MarkStepDone(0x0801);
}

// The content of a file answer: path at 224, length at 416, bytes from 420.
bool FileContent(const WireView& a, CString& path, const char*& data, int32_t& n) {
  // On success data points into the answer itself, so it must be used before the answer is
  // released. On failure path and data are left unset.
  if (!a.Has(0, 420)) return false;
  n = a.Get<int32_t>(416);
  if (n < 0 || !a.Has(420, n)) {
    Log::warn("file answer of %d bytes runs past the answer; dropped", n);
    return false;
  }
  path = a.Text(224, 416 - 224);
  data = a.At(420);
  return true;
}

// Set while one thread writes hkstatic.dat, so that two answers do not write the file at once.
std::atomic<bool> g_hkStaticBusy{false};

void FileAnswer(TransferHost& host, const WireView& a) {
  CString path;
  const char* data = nullptr;
  int32_t n = 0;
  if (!FileContent(a, path, data, n)) return;
  // What follows the last separator of either kind is compared; without a separator both searches
  // give -1 and the whole path is the name. The server's folder is ignored, and the files written
  // below use fixed names in the setting folder.
  const int cut = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  const CString base = path.Mid(cut + 1);
  // The help file the help command asked for, while it is awaited.
  if (base.CompareNoCase("help.chm") == 0) {
    kr::quote::info::TakeHelpFileAnswer(data, n);
    return;
  }
  // The day's news goes into the setting folder before the ticker hears of the answer and
  // reads it again.
  if (base.CompareNoCase("dynnews.ini") == 0) {
    if (!WriteBytes(host.SettingFolder() + "dynnews.ini", data, n)) Log::warn("dynnews.ini could not be written");
    return;
  }
  // "welcome.htm" is opened by the dispatch; only the Hong Kong static data is kept here.
  if (base.CompareNoCase("hkstatic.dat") != 0) return;
  bool idle = false;
  // Succeeds for the one caller that finds the flag false and sets it in the same step; a separate
  // test and set would let two through.
  if (!g_hkStaticBusy.compare_exchange_strong(idle, true)) {
    Log::info("hkstatic.dat is being written; a second answer is ignored");
    return;
  }
  WriteBytes(host.SettingFolder() + "hkstatic.dat", data, n);
  // Cleared whether or not the write succeeded; otherwise later answers would be ignored for the
  // rest of the run.
  g_hkStaticBusy = false;
}

void StatusAnswer(TransferHost& host, const WireView& a) {
  if (!host.HasStatusWindow()) return;
  // Each 32-byte record is an 8-byte code and the 24 bytes of values handed to the status window.
  ForEachRecord(a, 32, "status answer", [&](long off) {
    CodeInfo code;
    memcpy(&code, a.At(off), sizeof(code));
    host.UpdateStatusInstrument(code, a.At(off + 8));
  });
  host.UpdateStatusBreadth(a.At(0), a.Length());
}

void InstrumentUpdate(TransferHost& host, const WireView& a) {
  bool changed = false;
  ForEachRecord(a, 32, "instrument update", [&](long off) {
    CodeInfo code;
    memcpy(&code, a.At(off + 16), sizeof(code));
    StockUserInfo* stock = host.FindStock(code);
    // Leaves the lambda, so an unknown instrument is skipped and the remaining records are still
    // read.
    if (stock == nullptr) return;
    const int32_t first = a.Get<int32_t>(off + 24), second = a.Get<int32_t>(off + 28);
    if (first == stock->m_prevClose || (uint32_t)second == stock->m_fiveDayVolume) return;
    stock->m_prevClose = first;
    stock->m_fiveDayVolume = (uint32_t)second;
    CKqBourseInfo::AnyRecordChanged();
    host.RefreshStock(stock);
    changed = true;
  });
  // One request after the loop serves all changed instruments, rather than one per record.
  if (changed) host.RequestData();
}

}  // namespace

// Returns the path written, or an empty string when there is no content or the write fails. Calls
// without a name share temp.txt, so the file must be read before the next such call replaces it.
CString WriteTempAnswer(TransferHost& host, const void* content, long length, const char* name) {
  if (content == nullptr || length <= 0) return CString();
  const CString path = host.SettingFolder() + (name && *name ? name : "temp.txt");
  return WriteBytes(path, static_cast<const char*>(content), length) ? path : CString();
}

// Puts an 8-byte head before the text: the value 35 and the total size including the head. A
// 12-byte text gives 20 bytes with the head 35, 20. An empty text still gives 8 bytes, so an empty
// vector means that the length was bad.
std::vector<char> BuildTradingRelay(const void* answer, long length) {
  std::vector<char> out;
  WireView a(answer, length);
  const int32_t L = a.Get<int32_t>(16);
  if (L < 0 || !a.Has(20, L)) return out;
  out.resize((size_t)L + 8);
  const uint32_t head[2] = {35u, (uint32_t)L + 8};
  memcpy(out.data(), head, 8);
  memcpy(out.data() + 8, a.At(20), (size_t)L);
  return out;
}

// Returns the first record whose code matches, ignoring case and surrounding blanks, or null. The
// pointer leads into the answer and is valid as long as that is.
const char* FindStatusRecord(const CodeInfo& code, const void* answer, long length) {
  WireView a(answer, length);
  const int16_t n = a.Get<int16_t>(16);
  CString want = code.GetCode();
  want.Trim();
  for (int i = 0; i < n && a.Has(20 + 32L * i, 32); ++i) {
    const char* rec = a.At(20 + 32L * i);
    CString have(rec + 2, (int)strnlen(rec + 2, 6));
    have.Trim();
    if (have.CompareNoCase(want) == 0) return rec;
  }
  return nullptr;
}

// Handles one answer by the type in its first two bytes; types not listed are ignored. Lengths and
// names come from the server, so each case compares them with the bytes received before it copies
// or writes anything.
void OnFileAnswer(TransferHost& host, const void* answer, long length, DWORD session) {
  WireView a(answer, length);
  if (!a.Has(0, 16)) return;
  switch (a.Get<uint16_t>(0)) {
    case 0x0408: {
      if (a.Get<uint32_t>(4) != 0x6A45 || !a.Has(0, 52)) return;
      const uint32_t n = a.Get<uint32_t>(48);
      if (!a.Has(52, (long)n)) {
        Log::warn("block answer of %u bytes runs past the answer; dropped", n);
        return;
      }
      // The name becomes part of a path in the program folder, so it is checked before the path is
      // built.
      if (!IsPlainServerName(a.At(16), 32)) {
        Log::warn("block answer names \"%s\"; refused", (LPCSTR)a.Text(16, 32));
        return;
      }
      const CString name = a.Text(16, 32);
      if (WriteBytes(CKqFilePath::GetPath(0) + name + ".BLK", a.At(52), (long)n)) host.ReloadBlock(name);
      return;
    }
    case 0x0708: {
      // The name fills 24 to 279, the content length is at 280 and the content starts at 284.
      if (!a.Has(0, 284)) return;
      const uint32_t n = a.Get<uint32_t>(280);
      const CString name = a.Text(24, 256);
      if (!a.Has(284, (long)n) || !IsPlainServerName(a.At(24), 256)) return;
      // More than four characters are required so that a bare ".fun" without a name is refused.
      if (name.GetLength() <= 4 || name.Right(4).CompareNoCase(".fun") != 0 || !WasAsked(name)) {
        Log::warn("formula answer \"%s\" was not asked for; ignored", (LPCSTR)name);
        return;
      }
      const CString path = CKqFilePath::GetPath(23) + name;
      if (WriteBytes(path, a.At(284), (long)n)) {
        // The file serves the import alone and is deleted whatever the import returns.
        host.ImportFormula(path);
        ::DeleteFileA(path);
      }
      return;
    }
    case 0x0D04: {
      const std::vector<char> relay = BuildTradingRelay(answer, length);
      if (relay.empty()) {
        Log::warn("trading answer's text does not fit the answer; dropped");
        return;
      }
      host.RelayToTrading(relay.data(), (int)relay.size());
      // Sent after the relay; an answer dropped above triggers no service request.
      host.SendUserServiceRequest(session);
      return;
    }
    case 0x0C0A: {
      // The quote server's own service list after a login names no requester (key 0);
      // answers under another window's key are that window's.
      const uint32_t key = host.ServiceAnswerKey();
      // With a key of 0 any answer is taken; with a key of 7, answers carrying 7 or 0 pass and one
      // carrying 9 is ignored.
      if (key != 0 && (!a.Has(0, 8) || (a.Get<uint32_t>(4) != key && a.Get<uint32_t>(4) != 0))) return;
      const int32_t n = a.Get<int32_t>(16);
      if (n < 0 || !a.Has(20, n)) {
        Log::warn("service table of %d bytes does not fit the answer; dropped", n);
        return;
      }
      host.ApplyServiceTable(a.At(20), n);
      return;
    }
    case 0x0906:
      host.PassToInfoPrompt(answer, length);
      return;
    case 0x0505:
      FileAnswer(host, a);
      return;
    case 0x0502:
      // Byte 2 is where the request builders put the packet index, so an answer to an earlier
      // transfer is dropped once a newer index is current.
      if (a.Get<uint8_t>(2) == host.CurrentPacketIndex()) host.OnInfoAnswer(answer, length);
      return;
    case 0x0A02:
      StatusAnswer(host, a);
      return;
    case 0x0A08:
      host.ShowFloatingCommentary(answer, length);
      return;
    case 0x0105:
      InstrumentUpdate(host, a);
      return;
    case 0x010C: {
      const CString text = a.Text(24, a.Length());
      if (!text.IsEmpty()) host.ShowMessage(text, "修改密码");
      return;
    }
    case 0x0405:
      ApplyServerConfigFile(host, answer, length);
      return;
    case 0x0806: {
      if (!a.Has(0, 420)) return;
      const int32_t n = a.Get<int32_t>(416);
      if (n <= 0 || !a.Has(420, n)) return;
      const CString archive = host.SettingFolder() + "sysblock";
      if (!WriteBytes(archive, a.At(420), n)) return;
      // The stamp waits for a successful unpacking. If it fails, the old stamp and the pending
      // mark remain, and a later transfer can ask for the archive again.
      if (host.UnpackSectorArchive(archive)) {
        WriteStamp(host, "sysblock");
        host.SectorsReloaded();
        MarkStepDone(0x0806);
      }
      return;
    }
    case 0x0811:
    case 0x0813: {
      if (!a.Has(0, 420)) return;
      const int32_t n = a.Get<int32_t>(416);
      if (n <= 0 || !a.Has(420, n)) return;
      // Both kinds go through the shared temp.txt, which is read back at once below.
      const CString temp = WriteTempAnswer(host, a.At(420), n);
      if (temp.IsEmpty()) return;
      // A file that yields no records leaves the stamp, so the next start asks again.
      if (a.Get<uint16_t>(0) == 0x0811) {
        if (host.ReloadFinance(temp) > 0) {
          WriteStamp(host, "curfinance.fin");
          // The pending set holds request types, so an answer of type 0x0811 completes step
          // 0x0801, and 0x0813 completes 0x0803.
          MarkStepDone(0x0801);
        }
      } else {
        if (host.ReloadExRights(temp) > 0) {
          WriteStamp(host, "exright.dat");
          MarkStepDone(0x0803);
        }
      }
      return;
    }
    case 0x0801:
      Finance(host, a);
      return;
    case 0x0803:
      ExRights(host, a);
      return;
    case 0x0101:
      if (length > 0) host.QueueCodeTable(session, static_cast<const char*>(answer), length);
      return;
    default:
      return;
  }
}

}  // namespace kr::quote::net
