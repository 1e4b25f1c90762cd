// The login answer: the user's login type and rights, Hong Kong's delay, the accepted
// configuration, and the start of that server's initial transfer.
#include "net/Login.h"

#include <KqBaseMainFrame.h>
#include <Log.h>
#include <WriteReadStandardConfig.h>
#include <afxwin.h>
#include <kr/paths.h>

#include <string>

#include "net/WireRead.h"

namespace kr::quote::net {

// Turns login and server answers into connection state, user rights and work for the page frame,
// and writes configuration files a server sends. A login answer is unpacked if needed and its
// fixed head read; the id, rights, delay and flags are stored before the host judges the text.
// Longer work is posted as a frame code, and HandleLoginFrameCode carries it out later, so the
// packing of lParam here must match the unpacking there. Configuration answers take a separate
// path: the target name is resolved first, then the file is either replaced whole or merged key by
// key.
uint32_t g_nUserLoginType = 0;

namespace {

constexpr uint16_t kQuoteLogin = 0x0102;
constexpr uint16_t kFlagDone = 0x0020;
constexpr uint16_t kFlagDelayed = 0x0080;
constexpr uint16_t kFlagRights = 0x0200;
constexpr int kRightsLength = 78;
// The text starts at this offset, and the rights block follows directly after the text.
constexpr long kLoginHead = 24;

#pragma pack(push, 1)
struct WireRights {
  uint32_t reserved;
  int32_t infoOperator;
  int32_t userAttribute;
  int32_t salesDepartment;
  int32_t sender;
  int32_t area;
  char tail[54];
};
#pragma pack(pop)
static_assert(sizeof(WireRights) == kRightsLength);

// The caller must have checked that 78 bytes are there. The block follows a text of any length and
// may be unaligned, hence the memcpy into a local record.
void CopyRights(const char* block) {
  WireRights w;
  memcpy(&w, block, sizeof(w));
  SrvCheckInfoEx& r = CKqBaseMainFrame::m_sSrvCheckInfo;
  r.m_dwReserved = w.reserved;
  r.m_nInfoOperator = w.infoOperator;
  r.m_nUserAttribute = w.userAttribute;
  r.m_nSalesDepartment = w.salesDepartment;
  r.m_nSender = w.sender;
  r.m_nArea = w.area;
  memcpy(r.m_cReserved, w.tail, sizeof(w.tail));
  r.SetValid(1);
}

// The entry last accepted by IsCurrentServerType with remember set.
CString g_lastServerEntry;

}  // namespace

int LoginCodeOfServerType(int type) {
  switch (type) {
    case 1: return 0x0102;
    case 2: return 0x0108;
    case 3: return 0x010B;
    case 4: return 0x0109;
    case 5: return 0x0107;
    case 6: return 0x010A;
    default: return 0;
  }
}

// Inverts LoginCodeOfServerType by trying each type, so the pairs stand in one place only; 0 means
// no such code.
int ServerTypeOfLoginCode(int loginCode) {
  for (int t = 1; t <= 6; ++t)
    if (LoginCodeOfServerType(t) == loginCode) return t;
  return 0;
}

// The value of the first non-zero byte counts, not its position: {0, 0, 4, 0, 0, 0} gives 4.
int SelectedServerType(const BYTE mainServer[6]) {
  // The bytes name the selected type; adding them would turn two set bytes into a third type.
  for (int i = 0; i < 6; ++i)
    if (mainServer[i] != 0) return mainServer[i];
  return 0;
}

// With a serverType other than -1 only the types are compared, and loginCode and remember play no
// part. Otherwise the login code decides, and remember lets each change of entry through once: a
// repeated call with the same entry gives 0. Without a selection from the host every server counts
// as current.
int IsCurrentServerType(NetHost& host, int loginCode, int serverType, bool remember) {
  BYTE bytes[6] = {};
  CString entry;
  if (!host.SelectedServer(bytes, entry)) return 1;
  const int selected = SelectedServerType(bytes);
  if (serverType != -1) return serverType == selected;
  const int code = LoginCodeOfServerType(selected);
  // An empty selection maps to code 0; testing for it keeps a loginCode of 0 from matching.
  if (code == 0 || code != loginCode) return 0;
  if (!remember) return 1;
  if (entry.CompareNoCase(g_lastServerEntry) == 0) return 0;
  g_lastServerEntry = entry;
  return 1;
}

// Returns 1 only when kFlagDone ends the handling early. An accepted login gives 0 just as a
// refused or dropped one does, so the result does not tell success.
int OnLoginAnswer(NetHost& host, const void* answer, long length, DWORD session, int recordCode) {
  if (answer == nullptr || length < 2) return 0;
  CByteArray unpacked;
  WireView a(answer, length);
  // The unpacked array lives at function scope because the head, text and rights are read from its
  // bytes until the end.
  if (a.Get<uint16_t>(0) == 0x8001) {
    if (!host.UnpackAnswer(answer, length, unpacked) || unpacked.GetSize() == 0) return 0;
    a = WireView(unpacked.GetData(), (long)unpacked.GetSize());
  }
  if (!a.Has(0, kLoginHead)) {
    Log::warn("login answer of %ld bytes is shorter than its head; dropped", a.Length());
    return 0;
  }
  const uint16_t type = a.Get<uint16_t>(0);
  const uint32_t id = a.Get<uint32_t>(4);
  const uint16_t code = a.Get<uint16_t>(8);
  const uint16_t flags = a.Get<uint16_t>(10);
  const int32_t textLength = a.Get<int32_t>(20);
  // A text longer than what arrived is cut to the bytes received, and then no block follows.
  const bool textFits = textLength >= 0 && a.Has(kLoginHead, textLength);
  if (textLength >= 0 && !textFits) Log::warn("login answer text of %d bytes runs past the answer", textLength);
  // A 100-byte answer claiming a text of 90 bytes keeps 100 - 24 = 76. A negative length becomes
  // -1, so no notice is shown for it.
  const long text = textFits ? textLength : (textLength < 0 ? -1 : a.Length() - kLoginHead);

  const bool quote = code == kQuoteLogin;
  if (quote) g_nUserLoginType = id;
  CString name;
  int serverType = 0;
  const bool known = host.FindConnection(session, name, serverType);
  if (known) {
    // The connection keeps the low 16 bits, the profile the whole id: 0x00012345 is stored as
    // 0x2345 and 0x12345.
    host.SetConnectionServerId(session, (uint16_t)(id & 0xFFFF));
    host.WriteProfileInt("服务器标识", name, (int)id);
  }
  // The id is already recorded here; rights, delay, login flags and the transfer are left
  // untouched.
  if (flags & kFlagDone) return 1;

  if (quote) {
    if (a.Get<uint16_t>(16) == 0 && textLength >= 0 && (flags & kFlagRights)) {
      if (a.Get<uint16_t>(18) == kRightsLength) {
        if (textFits && a.Has(kLoginHead + text, kRightsLength)) {
          CopyRights(a.At(kLoginHead + text));
          // The parameter points at the static record, not at a copy, so the receiver must not
          // free it.
          host.PostFrameCode(kFrameRightsArrived, (LPARAM)&CKqBaseMainFrame::m_sSrvCheckInfo);
        } else {
          Log::warn("user-rights block runs past the login answer; rights left as they were");
        }
      }
    } else {
      CKqBaseMainFrame::m_sSrvCheckInfo.Empty();
    }
  }
  if (type == 0x0107) {
    if (!(flags & kFlagDelayed)) {
      CKqBaseMainFrame::m_bDelayUser = 0;
    } else {
      const int8_t units = a.Get<int8_t>(3);
      // 3 units give 30. Zero or a negative byte gives 1, so that a delayed user never has the
      // value 0, which stands for no delay.
      CKqBaseMainFrame::m_bDelayUser = units > 0 ? 10 * units : 1;
    }
  }
  if (known) host.SetConnectionLoginFlags(session, flags);

  CStringArray uses;
  const int accepted = host.ApplyLoginText(a.At(0), a.Length(), uses);
  // Runs for a refused login too, with whatever uses the text yielded.
  host.ResetDataSource(uses);
  if (!accepted) {
    if (text > 0) host.ShowNotice(CString(a.At(kLoginHead), (int)text));
    return 0;
  }
  host.LoginSucceeded(session, name, quote);
  // Record code 0x0102 with flags 0x0201 gives 0x01020201. The receiver looks at the low five bits
  // first and falls back on the high word only when they are all clear.
  host.PostFrameCode(kFrameStartTransfer, (LPARAM)(((recordCode & 0xFFFF) << 16) | flags));
  host.SetConnectionCookie(session);
  return 0;
}

void OnServerAnswer(NetHost& host, const void* answer, long length, DWORD session) {
  WireView a(answer, length);
  if (!a.Has(0, 2)) return;
  switch (a.Get<uint16_t>(0)) {
    case 0x0104: {
      const int32_t n = a.Get<int32_t>(16);
      if (n <= 0) return;
      if (!a.Has(20, n)) {
        Log::warn("server message of %d bytes runs past the answer; dropped", n);
        return;
      }
      host.ShowNotice(CString(a.At(20), n));
      return;
    }
    case 0x010E: {
      if (!a.Has(0, 52)) {
        Log::warn("redirection answer of %ld bytes is short; dropped", a.Length());
        return;
      }
      // The posted copy outlives the answer and belongs to the handler of kFrameRedirect. Bytes 44
      // to 47 are overwritten with the session, which tells that handler which connection to move.
      char* copy = new char[52];
      memcpy(copy, a.At(0), 52);
      memcpy(copy + 44, &session, 4);
      host.PostFrameCode(kFrameRedirect, (LPARAM)copy);
      return;
    }
    case 0x0103: {
      CString name;
      int serverType = 0;
      host.FindConnection(session, name, serverType);
      const int32_t t = a.Get<int32_t>(60);
      // Only the selected server may set the clock; the refresh below is posted in either case.
      if (a.Has(60, 4) && t > 0 && IsCurrentServerType(host, -1, serverType, false)) host.SetStatusClock(t);
      host.PostFrameCode(kFrameRefreshViews, 0);
      return;
    }
    default:
      return;
  }
}

// True means the code is one of the login codes, even if nothing had to be done for it. For
// kFrameRedirect the call takes over lParam and frees it.
bool HandleLoginFrameCode(NetHost& host, int code, LPARAM lParam,
                          void (*startTransfer)(NetHost&, int showProgress, int loginCode)) {
  switch (code) {
    case kFrameStartTransfer: {
      static const int kBits[][2] = {{1, 0x0102}, {2, 0x0107}, {4, 0x010A}, {8, 0x0108}, {16, 0x0109}};
      // Several bits start several transfers: 3 starts 0x0102 and then 0x0107.
      if (lParam & 0x1F) {
        for (const auto& b : kBits)
          if (lParam & b[0]) startTransfer(host, 1, b[1]);
      } else {
        startTransfer(host, 1, (int)((lParam >> 16) & 0xFFFF));
      }
      return true;
    }
    case kFrameRedirect: {
      char* copy = reinterpret_cast<char*>(lParam);
      if (copy == nullptr) return true;
      WireView r(copy, 52);
      // A zero at offset 42 skips the reconnection, but the copy is freed all the same.
      if (r.Get<uint16_t>(42) != 0) host.Reconnect(r.Get<uint32_t>(44), r.Text(20, 20), r.Get<uint16_t>(40));
      delete[] copy;
      return true;
    }
    case kFrameRefreshViews:
    case kFrameRightsArrived:
      return true;
    default:
      return false;
  }
}

// ---- The server's configuration file ----

CString ResolveConfigTarget(const CString& programFolder, const char* name) {
  if (name == nullptr || *name == '\0') return CString();
  CString t(name);
  for (int i = 0; i < t.GetLength(); ++i)
    if ((unsigned char)t[i] < 0x20) return CString();
  // Done before the checks, so that they need to know one separator only.
  t.Replace('\\', '/');
  if (t[0] == '/' || (t.GetLength() >= 2 && t[1] == ':')) return CString();
  CString out;
  int start = 0;
  while (start <= t.GetLength()) {
    int end = t.Find('/', start);
    if (end < 0) end = t.GetLength();
    CString part = t.Mid(start, end - start);
    start = end + 1;
    // Empty and "." parts vanish: "Setting//./a.ini" becomes "Setting/a.ini".
    if (part.IsEmpty() || part == ".") continue;
    if (part == ".." || part.Find(':') >= 0) return CString();
    if (!out.IsEmpty()) out += '/';
    out += part;
  }
  if (out.IsEmpty()) return CString();
  // Only a settings file: an INI file in the settings folders. A server can thereby never
  // replace the client's programs, libraries or anything else it keeps.
  const int slash = out.Find('/');
  // A bare "a.ini" has no folder and is refused. Only the first folder is compared below, so
  // deeper folders under it are accepted.
  if (slash <= 0) return CString();
  const CString folder = out.Left(slash);
  if (folder.CompareNoCase("Setting") != 0 && folder.CompareNoCase("Default") != 0) return CString();
  // The last test refuses a name that is nothing but the extension, as in "Setting/.ini".
  if (out.GetLength() < 4 || out.Right(4).CompareNoCase(".ini") != 0 || out[out.GetLength() - 5] == '/')
    return CString();
  CString base = programFolder;
  if (!base.IsEmpty() && base[base.GetLength() - 1] != '/' && base[base.GetLength() - 1] != '\\') base += '/';
  return base + out;
}

namespace {

bool WriteWhole(const CString& path, const char* data, long n) {
  std::string native;
  if (n < 0 || !kr::ResolvePath(path, &native)) return false;
  return kr::WriteFileAtomically(native, std::string(data, (size_t)n));
}

// Lists the section's keys from the received text, then writes them one by one; keys found only in
// the local file stay.
void MergeSection(const CString& section, const char* text, long n, const CString& file) {
  CStringArray keys;
  CWriteReadStandardConfig::ReadConfigSectionEntry(section, nullptr, nullptr, &keys, text, (int)n);
  for (int i = 0; i < keys.GetSize(); ++i) {
    CString value;
    CWriteReadStandardConfig::ReadConfigSectionEntry(section, keys[i], &value, nullptr, text, (int)n);
    CWriteReadStandardConfig::WriteConfigString(section, keys[i], value, file);
  }
}

}  // namespace

// Gives -1 when the answer is dropped or refused, 0 after a merge, and 1 whenever the forced
// branch was taken, even if the old file could not be moved.
int ApplyServerConfigFile(NetHost& host, const void* answer, long length) {
  WireView a(answer, length);
  // The head is 20 bytes, a name field of 256 and the text length at 276, which puts the text at
  // 280.
  if (!a.Has(0, 280)) {
    Log::warn("server configuration answer of %ld bytes is short; dropped", a.Length());
    return -1;
  }
  const int32_t n = a.Get<int32_t>(276);
  if (n < 0 || !a.Has(280, n)) {
    Log::warn("server configuration file of %d bytes runs past the answer; dropped", n);
    return -1;
  }
  const CString requested = a.Text(20, 256);
  const CString target = ResolveConfigTarget(host.ProgramFolder(), requested);
  if (target.IsEmpty()) {
    Log::warn("server configuration target \"%s\" is no settings file of the program folder; refused",
              (LPCSTR)requested);
    return -1;
  }
  const char* text = a.At(280);
  static const char kSite[] = "站点公共信息";
  CString version, force;
  CWriteReadStandardConfig::ReadConfigSectionEntry(kSite, "当前版本号", &version, nullptr, text, n);
  CWriteReadStandardConfig::ReadConfigSectionEntry(kSite, "强制使用服务器配置", &force, nullptr, text, n);
  // A missing or non-numeric value reads as 0 and leads to the merge.
  if (atol(force) != 0) {
    const CString bak = target + "Bak";
    CFileStatus st;
    const bool had = CFile::GetStatus(target, st);
    if (had) {
      // MoveFileA fails when the destination exists, so an older backup has to go first.
      if (CFile::GetStatus(bak, st)) ::DeleteFileA(bak);
      if (!::MoveFileA(target, bak)) return 1;
    }
    // A failed write puts the backup back; with no earlier file there is nothing to restore.
    if (!WriteWhole(target, text, n) && had) {
      ::DeleteFileA(target);
      ::MoveFileA(bak, target);
    }
    return 1;
  }
  CStringArray received;
  CWriteReadStandardConfig::ReadConfigSectionEntry(nullptr, nullptr, nullptr, &received, text, n);
  CWriteReadStandardConfig::WriteConfigString(kSite, "当前版本号", version, target);
  CStringArray local;
  CWriteReadStandardConfig::ReadConfigSectionEntry(nullptr, local, target);
  for (int i = 0; i < local.GetSize(); ++i) {
    // Skipped here, this section stays in the received list, and the last loop merges it.
    if (local[i] == kSite) continue;
    for (int j = 0; j < received.GetSize(); ++j) {
      if (received[j] != local[i]) continue;
      MergeSection(received[j], text, n, target);
      // Taken off the list so that the last loop handles only sections not merged yet; the break
      // follows because the indexes have shifted.
      received.RemoveAt(j);
      break;
    }
  }
  for (int j = 0; j < received.GetSize(); ++j) MergeSection(received[j], text, n, target);
  return 0;
}

}  // namespace kr::quote::net
