// The session bus: every process with top-level windows lists them (handle, class,
// title) in a file of the session's bus folder and answers on a Unix-domain socket
// beside it. FindWindow looks through the lists; WM_COPYDATA and the registered and
// application messages travel to another process's window on its socket, sent ones
// synchronously with the receiver's result; the window calls of bus_window.cpp travel the
// same way. Only peers of this user are served, and every length on the wire is bounded.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "kr/paths.h"
#include "win/winbase.h"
#include "wnd_tree.h"

namespace kr::ui {
namespace {

// Lets windows of one user's processes find and call each other through files and sockets in a
// shared folder. BusWindowChanged publishes this process's window list and starts its server;
// lookups reread the other processes' lists through OtherProcesses. BusSend and BusWindowCall find
// the owner of a handle, fill a Request and pass it to Exchange, which uses one connection per
// request. In the receiver, Serve runs on a thread of its own per connection, checks the request,
// carries it out and writes back one Reply. g_busMu covers publishing and server start, while
// g_embedMu covers the table of foreign windows embedded in ours.
constexpr uint32_t kMagic = 0x3142524B;  // "KRB1"
constexpr uint32_t kMaxData = 16u << 20;
enum : uint32_t { kSend = 1, kPost = 2, kCall = 3 };
// Reply statuses. Serve casts a BusCallStatus straight into Reply::status, so the two sets of
// numbers must stay equal.
enum : uint32_t { kOk = 0, kNoWindow = 1, kRefused = 2, kTimeout = 3 };
static_assert((uint32_t)BusCallStatus::kOk == kOk && (uint32_t)BusCallStatus::kNoWindow == kNoWindow &&
                  (uint32_t)BusCallStatus::kRefused == kRefused && (uint32_t)BusCallStatus::kTimeout == kTimeout,
              "window call answers travel as bus statuses");

#pragma pack(push, 1)
// Fixed head of a request, followed by len bytes of data, which only WM_COPYDATA may have. For
// kCall, msg holds a BusWindowOp instead of a message number. A timeoutMs of 0 means no limit for
// a sent message, but 5000 ms for a window call or a repaint. Both ends must agree on this layout,
// so it is packed.
struct Request {
  uint32_t magic;
  uint32_t kind;
  uint32_t hwnd;
  uint32_t msg;
  uint64_t wParam;
  int64_t lParam;
  uint64_t dwData;
  uint32_t len;
  uint32_t timeoutMs;
};
// The single answer to a Request. Exchange hands result on only when status is kOk.
struct Reply {
  uint32_t magic;
  uint32_t status;
  int64_t result;
};
#pragma pack(pop)
static_assert(sizeof(Request) == 48, "bus request layout");
static_assert(sizeof(Reply) == 16, "bus reply layout");

// Held by BusWindowChanged while it starts the server and writes the list; g_serverStarted is read
// and set under it.
std::mutex g_busMu;
bool g_serverStarted = false;
// Set with the first complaint about the folder, so that later lookups do not repeat the message.
bool g_folderBad = false;

std::string Folder() { return kr::RuntimeFolder() + "/kr-bus"; }

// The folder must be ours and closed to others; otherwise the bus stays off.
bool EnsureFolder() {
  std::string f = Folder();
  // The result is ignored because the folder usually exists already; the lstat below decides.
  // lstat does not follow a symbolic link, so a link in the folder's place fails the directory
  // test. Any group or other permission bit also fails: 0750 & 077 leaves 050.
  mkdir(f.c_str(), 0700);
  struct stat st;
  if (lstat(f.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077)) {
    if (!g_folderBad) fprintf(stderr, "window bus: %s is not a private folder of this user; bus disabled\n", f.c_str());
    g_folderBad = true;
    return false;
  }
  return true;
}

// A list line is split at tabs and ends at a newline, so these characters must not appear raw in a
// class name or title. The backslash is doubled to keep the coding reversible.
std::string Escape(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == '\\') o += "\\\\";
    else if (c == '\t') o += "\\t";
    else if (c == '\n') o += "\\n";
    else if (c == '\r') o += "\\r";
    else o += c;
  }
  return o;
}
// Undoes Escape. A backslash before any other character yields that character, and one at the very
// end is kept as it is.
std::string Unescape(const std::string& s) {
  std::string o;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      o += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else {
      o += s[i];
    }
  }
  return o;
}

// One line of another process's list; pid comes from the file's name, not from the line.
struct Entry {
  uint32_t hwnd;
  std::string cls;
  std::string title;
  DWORD pid;
};

// Reads exactly n bytes or fails. The timeout bounds each wait for more bytes, not the whole read;
// an end of stream before n bytes is a failure too.
bool ReadAll(int fd, void* buf, size_t n, int timeoutMs) {
  auto* p = (char*)buf;
  while (n) {
    pollfd pf{fd, POLLIN, 0};
    int r = poll(&pf, 1, timeoutMs);
    if (r <= 0) return false;
    ssize_t got = read(fd, p, n);
    if (got <= 0) return false;
    p += got;
    n -= (size_t)got;
  }
  return true;
}
bool WriteAll(int fd, const void* buf, size_t n) {
  auto* p = (const char*)buf;
  while (n) {
    // MSG_NOSIGNAL turns a peer that has closed its end into an error return; without it SIGPIPE
    // would by default end the process.
    ssize_t put = send(fd, p, n, MSG_NOSIGNAL);
    if (put <= 0) return false;
    p += put;
    n -= (size_t)put;
  }
  return true;
}

// Ended, or ended and not yet waited for by its parent: its windows are gone either way.
bool ProcessGone(pid_t pid) {
  // Signal 0 only asks whether the process exists. Errors other than ESRCH, such as a lack of
  // permission, do not prove it gone.
  if (kill(pid, 0) != 0 && errno == ESRCH) return true;
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
  FILE* fp = fopen(path, "r");
  // When in doubt the process counts as alive, since the caller deletes the files of one that is
  // gone.
  if (!fp) return false;
  char buf[512];
  size_t n = fread(buf, 1, sizeof buf - 1, fp);
  fclose(fp);
  buf[n] = 0;
  // The program name stands in parentheses and may itself contain a ")", so the last one is
  // searched for. In "12 (a) b) Z 1" the state letter is the Z two places after it.
  const char* close = strrchr(buf, ')');
  return close && (close[1] == ' ') && (close[2] == 'Z' || close[2] == 'X');
}

// Reads the lists afresh on every call, so the result is a snapshot: a window in it may be gone by
// the time it is used. Entries come in directory order, which says nothing about stacking order.
std::vector<Entry> OtherProcesses() {
  std::vector<Entry> out;
  if (!EnsureFolder()) return out;
  std::string f = Folder();
  DIR* d = opendir(f.c_str());
  if (!d) return out;
  DWORD self = (DWORD)getpid();
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name.size() < 5 || name.compare(name.size() - 4, 4, ".win") != 0) continue;
    // A name that does not start with a number gives 0 and is skipped. Our own list is skipped
    // too, so these lookups never return a window of this process.
    DWORD pid = (DWORD)strtoul(name.c_str(), nullptr, 10);
    if (!pid || pid == self) continue;
    std::string path = f + "/" + name;
    // A process that ended without running its exit handler leaves its list and socket behind;
    // whoever looks next removes them.
    if (ProcessGone((pid_t)pid)) {
      unlink(path.c_str());
      unlink((f + "/" + std::to_string(pid) + ".sock").c_str());
      continue;
    }
    struct stat st;
    // Takes only a regular file of this user, at most 1 MiB long; a symbolic link is passed over.
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_size > (1 << 20))
      continue;
    FILE* fp = fopen(path.c_str(), "r");
    if (!fp) continue;
    char line[4096];
    while (fgets(line, sizeof line, fp)) {
      std::string l = line;
      if (!l.empty() && l.back() == '\n') l.pop_back();
      // In "000A0012", tab, "Edit", tab, "Hello" the tabs are at 8 and 13, so the class is the 4
      // characters from 9 and the title starts at 14. A line with fewer than two tabs is dropped.
      size_t t1 = l.find('\t');
      size_t t2 = t1 == std::string::npos ? t1 : l.find('\t', t1 + 1);
      if (t2 == std::string::npos) continue;
      Entry en;
      en.hwnd = (uint32_t)strtoul(l.substr(0, t1).c_str(), nullptr, 16);
      en.cls = Unescape(l.substr(t1 + 1, t2 - t1 - 1));
      en.title = Unescape(l.substr(t2 + 1));
      en.pid = pid;
      if (en.hwnd) out.push_back(en);
    }
    fclose(fp);
  }
  closedir(d);
  return out;
}

// Finds the list entry of a handle; a null handle, or one listed by no other process, gives false
// and leaves *out alone.
bool FindEntry(HWND hwnd, Entry* out) {
  uint32_t v = (uint32_t)(uintptr_t)hwnd;
  if (!v) return false;
  for (auto& e : OtherProcesses())
    if (e.hwnd == v) {
      *out = e;
      return true;
    }
  return false;
}

// WM_PAINT carries no pointers: a host repaints a window of another process it embeds
// (served as a repaint of that window's whole tree).
bool MessageTravels(UINT msg) {
  // Checked in BusSend and again in Serve. Many system messages below WM_USER carry pointers,
  // which mean nothing in another address space, so just these few pass. The range from WM_USER up
  // takes in WM_APP and the registered messages from 0xC000 to 0xFFFF.
  return msg == WM_COPYDATA || msg == WM_NULL || msg == WM_CLOSE || msg == WM_PAINT ||
         (msg >= WM_USER && msg <= 0xFFFF);
}

void Serve(int fd) {
  BusServingThread() = true;
  struct ucred cred {};
  socklen_t len = sizeof cred;
  Request rq{};
  // Starts out as a refusal, so a request that fails the checks below can be answered with it
  // unchanged.
  Reply rp{kMagic, kRefused, 0};
  // The kernel reports who connected. A peer of another user is cut off without an answer.
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != geteuid()) {
    close(fd);
    return;
  }
  // The sender's process id is taken from the socket's credentials, as the request has no field
  // for it.
  BusSenderPid() = (DWORD)cred.pid;
  // Everything is checked before len is used to allocate: a known kind, a message that may travel,
  // and data only with WM_COPYDATA, up to 16 MiB. For kCall the message test is left out because
  // msg is an operation there, which BusServeWindowCall judges.
  if (!ReadAll(fd, &rq, sizeof rq, 5000) || rq.magic != kMagic || rq.len > kMaxData ||
      (rq.kind != kSend && rq.kind != kPost && rq.kind != kCall) || (rq.kind == kCall && rq.len) ||
      (rq.kind != kCall && !MessageTravels(rq.msg)) || (rq.msg != WM_COPYDATA && rq.len)) {
    WriteAll(fd, &rp, sizeof rp);
    close(fd);
    return;
  }
  std::vector<char> data(rq.len);
  if (rq.len && !ReadAll(fd, data.data(), rq.len, 5000)) {
    close(fd);
    return;
  }
  HWND hwnd = (HWND)(uintptr_t)rq.hwnd;
  bool call = rq.kind == kCall;
  // The sender worked from a list that may be out of date, so the window is looked up again here.
  if (!IsLiveWindow(hwnd)) {
    rp.status = kNoWindow;
  } else if (call) {
    LRESULT result = 0;
    rp.status = (uint32_t)BusServeWindowCall(hwnd, rq.msg, (WPARAM)rq.wParam, (LPARAM)rq.lParam,
                                             rq.timeoutMs ? rq.timeoutMs : 5000, &result);
    rp.result = (int64_t)result;
  } else if (rq.kind != kPost && rq.msg == WM_PAINT) {
    // A posted WM_PAINT does not come here; it goes to the queue like other posts.
    rp.status = (uint32_t)BusServeRepaint(hwnd, rq.timeoutMs ? rq.timeoutMs : 5000);
  } else if (rq.kind == kPost) {
    // WM_COPYDATA cannot be posted: its data lives in this function's buffer, which is gone before
    // a queued message would be handled.
    rp.status = (rq.msg != WM_COPYDATA && PostMessageA(hwnd, rq.msg, (WPARAM)rq.wParam, (LPARAM)rq.lParam)) ? kOk : kRefused;
  } else {
    // The sender's pointer is useless here, so the structure is rebuilt around the bytes received.
    // It stays valid during the send because the call below waits.
    COPYDATASTRUCT cds{(ULONG_PTR)rq.dwData, rq.len, rq.len ? data.data() : nullptr};
    LPARAM l = rq.msg == WM_COPYDATA ? (LPARAM)&cds : (LPARAM)rq.lParam;
    DWORD_PTR result = 0;
    UINT timeout = rq.timeoutMs ? rq.timeoutMs : INFINITE;
    if (SendMessageTimeoutA(hwnd, rq.msg, (WPARAM)rq.wParam, l, SMTO_NORMAL, timeout, &result)) {
      rp.status = kOk;
      rp.result = (int64_t)result;
    } else {
      // A failed send does not say why, so a window that still lives is reported as timed out and
      // one that has gone as missing.
      rp.status = IsLiveWindow(hwnd) ? kTimeout : kNoWindow;
    }
  }
  WriteAll(fd, &rp, sizeof rp);
  close(fd);
}

// Opens this process's socket and starts the thread that accepts connections. It runs under
// g_busMu. A failure to create, bind or listen leaves g_serverStarted false, so the next window
// change tries again.
void StartServer() {
  if (g_serverStarted || !EnsureFolder()) return;
  std::string path = Folder() + "/" + std::to_string(getpid()) + ".sock";
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) {
    fprintf(stderr, "window bus: socket path too long: %s\n", path.c_str());
    // The path will not get shorter, so the attempt counts as done and neither it nor the message
    // is repeated.
    g_serverStarted = true;
    return;
  }
  strcpy(addr.sun_path, path.c_str());
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  // A socket file left by an earlier process with the same id would make bind fail.
  unlink(path.c_str());
  // The mask closes the new socket file to group and others. It applies to the whole process, so
  // it is put back right after bind.
  mode_t old = umask(077);
  int ok = bind(fd, (sockaddr*)&addr, sizeof addr);
  umask(old);
  if (ok != 0 || listen(fd, 16) != 0) {
    close(fd);
    return;
  }
  g_serverStarted = true;
  std::thread([fd] {
    for (;;) {
      int c = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // A thread per connection keeps one slow window from holding up other requests, including
      // those that arrive while a send is still being answered.
      std::thread(Serve, c).detach();
    }
  }).detach();
  static bool registered = [] {
    atexit([] {
      // The names are built when the process exits, so a forked child that exits removes files
      // under its own id, not its parent's.
      std::string base = Folder() + "/" + std::to_string(getpid());
      unlink((base + ".win").c_str());
      unlink((base + ".sock").c_str());
    });
    return true;
  }();
  (void)registered;
}

// One request to the process that owns the window and its answer; false (with the last
// error set) when it cannot be asked or does not answer in time.
bool Exchange(const Entry& e, const Request& rq, const void* data, DWORD timeoutMs, Reply* out) {
  std::string path = Folder() + "/" + std::to_string(e.pid) + ".sock";
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != geteuid()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  if (connect(fd, (sockaddr*)&addr, sizeof addr) != 0) {
    close(fd);
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  bool ok = WriteAll(fd, &rq, sizeof rq) && (!rq.len || WriteAll(fd, data, rq.len));
  Reply rp{};
  if (ok) {
    // Wait for the answer while serving sends to our own windows: the receiver may call
    // back into this process before it answers.
    auto start = std::chrono::steady_clock::now();
    size_t got = 0;
    while (got < sizeof rp) {
      pollfd pf{fd, POLLIN, 0};
      // Waits in slices of 10 ms so that incoming sends are served in between. A closed connection
      // also ends the poll, and the read then returns 0 and leaves the loop.
      int r = poll(&pf, 1, 10);
      if (r > 0) {
        ssize_t n = read(fd, (char*)&rp + got, sizeof rp - got);
        if (n <= 0) break;
        got += (size_t)n;
        continue;
      }
      ServeIncomingSends();
      // The receiver applies the same timeout, and the extra second lets its own timeout answer
      // arrive first: with 5000 ms, waiting here stops after about 6000 ms. INFINITE waits until
      // an answer comes or the connection closes.
      if (timeoutMs != INFINITE &&
          std::chrono::steady_clock::now() - start > std::chrono::milliseconds(timeoutMs) + std::chrono::seconds(1))
        break;
    }
    ok = got == sizeof rp && rp.magic == kMagic;
  }
  close(fd);
  if (!ok || rp.status != kOk) {
    // ERROR_TIMEOUT is set only when the receiver itself reports a timeout; a refusal, a missing
    // window and a lost connection share the other error.
    SetLastError(ok && rp.status == kTimeout ? ERROR_TIMEOUT : ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  *out = rp;
  return true;
}

}  // namespace

// Rewrites the whole list whatever window changed, so the argument is not used.
void BusWindowChanged(HWND) {
  std::string list;
  bool any = false;
  std::vector<HWND> listed = TopLevelWindows();
  {
    // Our windows embedded in another process's stay reachable to it.
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    for (auto& [key, w] : wnd::Windows())
      if (w->parent && !w->destroying && !GetWindowRecord(w->parent)) listed.push_back(w->hwnd);
  }
  for (HWND h : listed) {
    auto w = GetWindowRecord(h);
    // Message-only windows stay out of the list and so cannot be found from other processes.
    if (!w || w->destroying || w->messageOnly) continue;
    char hex[16];
    snprintf(hex, sizeof hex, "%08X", (unsigned)(uintptr_t)h);
    list += std::string(hex) + "\t" + Escape(w->cls->name) + "\t" + Escape(w->text) + "\n";
    any = true;
  }
  std::lock_guard<std::mutex> lock(g_busMu);
  // A process that has had no window to list leaves the bus alone. Once the server runs, an empty
  // list is written too, or closed windows would remain visible to others.
  if (!any && !g_serverStarted) return;
  if (!EnsureFolder()) return;
  // The socket is set up before the list is published, so that a handle read from the list can be
  // reached.
  StartServer();
  kr::WriteFileAtomically(Folder() + "/" + std::to_string(getpid()) + ".win", list);
}

bool BusIsRemoteWindow(HWND hwnd) {
  Entry e;
  return FindEntry(hwnd, &e);
}

// Each out pointer may be null when the caller does not want that part.
bool BusWindowInfo(HWND hwnd, std::string* cls, std::string* title, DWORD* pid) {
  Entry e;
  if (!FindEntry(hwnd, &e)) return false;
  if (cls) *cls = e.cls;
  if (title) *title = e.title;
  if (pid) *pid = e.pid;
  return true;
}

// A null class or title matches anything; the class is compared without regard to case, the title
// exactly. With after set, matching begins behind that entry: for A, B, C and after = A, B is
// tried first. An after that is not listed gives null.
HWND BusFindWindow(LPCSTR cls, LPCSTR title, HWND after) {
  bool skipping = after != nullptr;
  for (auto& e : OtherProcesses()) {
    if (skipping) {
      if (e.hwnd == (uint32_t)(uintptr_t)after) skipping = false;
      continue;
    }
    if (cls && strcasecmp(e.cls.c_str(), cls) != 0) continue;
    if (title && e.title != title) continue;
    return (HWND)(uintptr_t)e.hwnd;
  }
  return nullptr;
}

// A post also waits for the reply, which then says only that the message was queued. On failure
// *result is 0 and the function returns false.
bool BusSend(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool post, DWORD timeoutMs, LRESULT* result) {
  *result = 0;
  Entry e;
  if (!FindEntry(hwnd, &e)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (!MessageTravels(msg) || (post && msg == WM_COPYDATA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const COPYDATASTRUCT* cds = msg == WM_COPYDATA ? (const COPYDATASTRUCT*)lParam : nullptr;
  // Checked here so that an oversized block, or a size without a pointer, is never sent.
  if (msg == WM_COPYDATA && (!cds || cds->cbData > kMaxData || (cds->cbData && !cds->lpData))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // For WM_COPYDATA the lParam is a local pointer and goes as 0; its dwData and size travel in
  // fields of their own. INFINITE is sent as 0, which Serve turns back.
  Request rq{kMagic, post ? kPost : kSend, (uint32_t)(uintptr_t)hwnd, msg, (uint64_t)wParam,
             cds ? 0 : (int64_t)lParam, cds ? (uint64_t)cds->dwData : 0, cds ? cds->cbData : 0,
             timeoutMs == INFINITE ? 0 : timeoutMs};
  Reply rp{};
  if (!Exchange(e, rq, cds ? cds->lpData : nullptr, timeoutMs, &rp)) return false;
  *result = (LRESULT)rp.result;
  return true;
}

// Asks the owner to carry out one window operation, with a fixed limit of 5 seconds. True means
// the owner answered kOk; whether the operation itself succeeded is in *result.
bool BusWindowCall(HWND hwnd, BusWindowOp op, WPARAM arg, LRESULT* result, LPARAM arg2) {
  *result = 0;
  Entry e;
  if (!FindEntry(hwnd, &e)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  constexpr DWORD kCallTimeoutMs = 5000;
  Request rq{kMagic, kCall, (uint32_t)(uintptr_t)hwnd, (uint32_t)op, (uint64_t)arg, (int64_t)arg2, 0, 0, kCallTimeoutMs};
  Reply rp{};
  if (!Exchange(e, rq, nullptr, kCallTimeoutMs, &rp)) return false;
  *result = (LRESULT)rp.result;
  return true;
}

std::vector<HWND> BusOtherWindows() {
  std::vector<HWND> out;
  for (auto& e : OtherProcesses()) out.push_back((HWND)(uintptr_t)e.hwnd);
  return out;
}

// ---- windows of other processes embedded in ours ------------------------------------------

namespace {
struct Embedded {
  HWND child;   // the other process's window
  HWND parent;  // ours
};
std::mutex g_embedMu;
// Foreign windows that have a parent of ours, at most one entry per child, guarded by g_embedMu.
std::vector<Embedded> g_embedded;

// The top left corner of the client area on the screen, from which a foreign child's position is
// reckoned.
POINT ClientOrigin(HWND hwnd) {
  RECT c{0, 0, 0, 0};
  ClientScreenRect(hwnd, &c);
  return POINT{c.left, c.top};
}
}  // namespace

bool BusAdoptWindow(HWND child, HWND parent) {
  LRESULT r = 0;
  // Adoption comes first because the owner refuses kEmbed for a window without a foreign parent.
  if (!BusWindowCall(child, BusWindowOp::kAdopt, (WPARAM)parent, &r, (LPARAM)PackPoint(ClientOrigin(parent))))
    return false;
  // On a screen the child's own screen window goes inside ours; headless there is none.
  if (uint64_t native = DisplayNativeWindow(TopLevelOf(parent))) BusWindowCall(child, BusWindowOp::kEmbed, (WPARAM)native, &r);
  // The lock is taken only after the calls are done. While they wait they serve incoming sends,
  // which may move a window and enter BusHostMoved, and that takes this same non-recursive lock.
  std::lock_guard<std::mutex> lock(g_embedMu);
  std::erase_if(g_embedded, [&](const Embedded& e) { return e.child == child; });
  g_embedded.push_back({child, parent});
  return true;
}

// A move of any window of ours may move a parent we lent: its children hear the new
// place (a move they cannot hear of any more forgets them).
void BusHostMoved(HWND moved) {
  std::vector<Embedded> list;
  {
    std::lock_guard<std::mutex> lock(g_embedMu);
    if (g_embedded.empty()) return;
    // Works on a copy so that the lock is not held during the calls below, which can serve sends
    // that come back here.
    list = g_embedded;
  }
  for (auto& e : list) {
    // A child is affected when its parent is the moved window or lies anywhere beneath it.
    if (e.parent != moved && !IsChild(moved, e.parent)) continue;
    LRESULT r = 0;
    // The owner answers with r = 0 when the window no longer has a foreign parent, which drops the
    // entry just as a failed call does.
    bool ok = IsLiveWindow(e.parent) &&
              BusWindowCall(e.child, BusWindowOp::kHostMoved, (WPARAM)PackPoint(ClientOrigin(e.parent)), &r) && r;
    if (!ok) {
      std::lock_guard<std::mutex> lock(g_embedMu);
      std::erase_if(g_embedded, [&](const Embedded& x) { return x.child == e.child; });
    }
  }
}

}  // namespace kr::ui
