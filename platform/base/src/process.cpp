// Processes: spawning with posix_spawn, process objects that a thread can wait on, the
// process list from /proc, and the command line of this process.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <thread>

#include "kr/paths.h"
#include "synch_internal.h"
#include "win/winbase.h"

// Win32-style process calls are carried out with POSIX ones. A command line is split into
// arguments, FindProgram turns the name into a native path, and Spawn starts it and returns a
// ProcessObject that handles refer to. Each spawned child gets a detached Reap thread that
// collects its exit status and wakes waiters, while a process opened by id is polled. WaitLock
// guards the end state and exit code in Reap, GetExitCodeProcess and TerminateProcess, and
// g_childMu guards the map from pid to child object. The exported functions at the end translate
// handles and report most failures through SetLastError.
extern char** environ;

namespace kr {

// A null or blank line leaves args empty, so callers must check before using args[0]. The first
// token follows simpler rules than the rest, because a program path may hold backslashes that must
// not act as escapes.
void SplitCommandLine(const char* cl, std::vector<std::string>* args) {
  args->clear();
  if (!cl) return;
  const char* p = cl;
  while (*p == ' ' || *p == '\t') ++p;
  if (!*p) return;
  // The program name: quotes group, backslashes are plain.
  std::string prog;
  // Only a quote at the very start groups the name: "C:\My App\a.exe" -v gives C:\My App\a.exe and
  // then -v. A missing closing quote takes the rest of the line as the name.
  if (*p == '"') {
    ++p;
    while (*p && *p != '"') prog += *p++;
    if (*p == '"') ++p;
  } else {
    while (*p && *p != ' ' && *p != '\t') prog += *p++;
  }
  args->push_back(prog);
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    std::string arg;
    // Blanks end an argument only while this is false. A bare "" turns it on and off again without
    // adding text, so an empty argument is still pushed.
    bool quoted = false;
    while (*p) {
      if (!quoted && (*p == ' ' || *p == '\t')) break;
      if (*p == '\\') {
        size_t n = 0;
        while (p[n] == '\\') ++n;
        // Before a quote, each pair of backslashes stands for one, and an odd one left over makes
        // the quote literal. Three backslashes and a quote give one backslash and a quote. Two and
        // a quote give one backslash, and the quote stays at p so that the next pass toggles the
        // grouping.
        if (p[n] == '"') {
          arg.append(n / 2, '\\');
          p += n;
          if (n % 2) {
            arg += '"';
            ++p;
          }
        } else {
          arg.append(n, '\\');
          p += n;
        }
        continue;
      }
      if (*p == '"') {
        // Inside quotes a doubled quote is one literal quote and the grouping goes on: "a""b"
        // yields a"b.
        if (quoted && p[1] == '"') {
          arg += '"';
          p += 2;
          continue;
        }
        quoted = !quoted;
        ++p;
        continue;
      }
      arg += *p++;
    }
    args->push_back(arg);
  }
}

// Builds a line that SplitCommandLine takes apart into the same arguments, provided the program
// name holds no quote. For example x, "a b" and an empty argument become x "a b" "".
std::string JoinCommandLine(const std::vector<std::string>& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (i) out += ' ';
    if (i == 0) {
      // The program name cannot carry a quote; only blanks need the quotes.
      bool blank = a.empty() || a.find_first_of(" \t") != std::string::npos;
      out += blank ? "\"" + a + "\"" : a;
      continue;
    }
    // An empty argument must take the quoted path, since written bare it would vanish between two
    // blanks.
    if (!a.empty() && a.find_first_of(" \t\"") == std::string::npos) {
      out += a;
      continue;
    }
    out += '"';
    // Backslashes are counted and held back, because how they must be written depends on what
    // follows them.
    size_t slashes = 0;
    for (char c : a) {
      if (c == '\\') {
        ++slashes;
        continue;
      }
      if (c == '"') {
        // One backslash before a quote is written as 1 * 2 + 1 = 3 backslashes and the quote,
        // which the splitter reads back as one backslash and a literal quote.
        out.append(slashes * 2 + 1, '\\');
      } else {
        out.append(slashes, '\\');
      }
      slashes = 0;
      out += c;
    }
    // Trailing backslashes are doubled because the closing quote comes next; a single one would
    // escape it and run this argument into the next.
    out.append(slashes * 2, '\\');
    out += '"';
  }
  return out;
}

namespace detail {
namespace {

// Whole-file read through the system calls: a /proc file whose process ends between the
// open and the read fails the read with ESRCH, which a stream turns into an exception.
std::string ReadFileText(const std::string& path) {
  std::string out;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Text gathered before a failed read is dropped. Callers get either what was read up to the
      // end of the file or an empty string, which they take to mean that nothing is known.
      out.clear();
      break;
    }
    if (n == 0) break;
    out.append(buf, (size_t)n);
  }
  close(fd);
  return out;
}

// Covers two sorts of process. For a child, Reap sets the end state and exit code; for another
// process, IsSignaled finds the end by probing, and no exit status is obtained.
class ProcessObject : public Waitable {
 public:
  ProcessObject(pid_t p, bool child) : pid(p), isChild(child) {}
  const char* TypeName() const override { return "Process"; }
  bool IsSignaled(DWORD) override {
    // The answer is latched once the process is gone, since the system may later give the same pid
    // to a different process. A child is not probed here, because its end counts only after Reap
    // has stored the exit code.
    if (!ended && !isChild && !Alive()) ended = true;
    return ended;
  }
  // Reap calls WakeWaiters when a child ends, so a child needs no polling. Nothing announces the
  // end of another process, so it is looked at every 50 ms.
  uint32_t PollIntervalMs() const override { return isChild ? 0 : 50; }

  // A process we did not start: alive while it exists and is not a zombie.
  bool Alive() const {
    // Signal 0 delivers nothing and only tests for existence. Failing with EPERM still means the
    // process is there, so only ESRCH counts as gone.
    if (kill(pid, 0) != 0 && errno == ESRCH) return false;
    std::string s = ReadFileText("/proc/" + std::to_string(pid) + "/stat");
    // The name in parentheses may itself contain blanks and parentheses, so the last ')' is the
    // one that ends it. In "42 (a) b) Z 1" the state letter is two places after that. A stat file
    // that cannot be read counts as alive.
    size_t close = s.rfind(')');
    return close == std::string::npos || close + 2 >= s.size() || s[close + 2] != 'Z';
  }

  const pid_t pid;
  const bool isChild;
  bool ended = false;
  // Set by TerminateProcess to tell Reap that exitCode already holds the code the caller chose.
  bool terminated = false;
  DWORD exitCode = STILL_ACTIVE;
};

// The main thread of a started process, for PROCESS_INFORMATION::hThread.
class ProcessThreadObject : public Waitable {
 public:
  explicit ProcessThreadObject(std::shared_ptr<ProcessObject> p) : proc(std::move(p)) {}
  const char* TypeName() const override { return "Thread"; }
  bool IsSignaled(DWORD tid) override { return proc->IsSignaled(tid); }
  uint32_t PollIntervalMs() const override { return proc->PollIntervalMs(); }
  // Shared ownership keeps the process object usable through hThread even after hProcess has been
  // closed.
  std::shared_ptr<ProcessObject> proc;
};

// Stands for the running process itself. It is never signaled, because no code of this process
// could still be waiting once it had ended.
class SelfProcess : public Waitable {
 public:
  const char* TypeName() const override { return "Process"; }
  bool IsSignaled(DWORD) override { return false; }
};

// Never destroyed: a reaping thread may still be finishing while the process exits.
std::mutex& g_childMu = *new std::mutex;
// Lets OpenProcess hand out the object that will receive the child's exit code instead of a second
// one without it. The pointers are weak so that the map does not keep objects alive; the Reap
// thread holds the strong reference while the child runs.
std::map<pid_t, std::weak_ptr<ProcessObject>>& g_children = *new std::map<pid_t, std::weak_ptr<ProcessObject>>;

// Runs on its own thread for each child and owns a reference, so the exit status is collected even
// when every handle was closed long before.
void Reap(std::shared_ptr<ProcessObject> proc) {
  int status = 0;
  while (waitpid(proc->pid, &status, 0) < 0 && errno == EINTR) {
  }
  {
    std::lock_guard<std::mutex> lock(WaitLock());
    // A code stored by TerminateProcess must survive, or the SIGKILL it sends would show up as 128
    // + 9 = 137. Otherwise exit(3) gives 3, and death by a signal gives 128 plus its number.
    if (!proc->terminated)
      proc->exitCode = WIFEXITED(status) ? (DWORD)WEXITSTATUS(status) : 128u + (DWORD)WTERMSIG(status);
    // Set after the exit code and under the same lock, so whoever sees ended while holding
    // WaitLock also sees the final code.
    proc->ended = true;
  }
  WakeWaiters();
  std::lock_guard<std::mutex> lock(g_childMu);
  g_children.erase(proc->pid);
}

bool IsExecutable(const std::string& path) {
  struct stat st;
  // The regular-file test matters because directories usually carry the execute bit too and would
  // pass access alone.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool EndsWithExe(const std::string& s) {
  // The size must exceed 4 so that stripping the ending in FindProgram leaves a name that is not
  // empty.
  return s.size() > 4 && EqualNoCaseGbk(s.substr(s.size() - 4), ".exe");
}

std::string ExeFolder() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string p(buf, (size_t)n);
  // The trailing '/' is kept because callers append a file name directly.
  return p.substr(0, p.rfind('/') + 1);
}

// The desktop's calculator found on PATH, the first of the usual ones; empty when none.
std::string DesktopCalculator() {
  const char* path = std::getenv("PATH");
  if (!path) return "";
  // The name loop is the outer one, so the order of this list wins over the order of PATH:
  // gnome-calculator in the last folder is chosen before kcalc in the first.
  for (const char* name : {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "xcalc"}) {
    std::stringstream ss(path);
    std::string d;
    while (std::getline(ss, d, ':'))
      if (!d.empty() && IsExecutable(d + "/" + name)) return d + "/" + name;
  }
  return "";
}

// Finds the program to run; empty with *error set when there is none.
std::string FindProgram(const std::string& name, const std::string& baseDir, DWORD* error) {
  *error = ERROR_FILE_NOT_FOUND;
  if (name.empty()) return "";
  std::vector<std::string> names{name};
  // The name as given is tried first, then without its ending: tool.exe also finds a native
  // program called tool.
  if (EndsWithExe(name)) names.push_back(name.substr(0, name.size() - 4));
  bool hasFolder = name.find_first_of("/\\") != std::string::npos;
  std::vector<std::string> dirs;
  if (hasFolder) {
    // A name with a folder part is looked for in one place only and never on PATH. A baseDir that
    // is given must end in '/', as ResolveFolder leaves it.
    dirs.push_back(name[0] == '/' || baseDir.empty() ? "" : baseDir);
  } else {
    // The program's own folders come before baseDir and PATH, and both spellings are tried in one
    // folder before the next. An empty entry hands the bare name to ResolvePath.
    dirs = {ProgramFolder(), ExeFolder(), baseDir.empty() ? "" : baseDir};
    if (const char* path = std::getenv("PATH")) {
      std::stringstream ss(path);
      std::string d;
      while (std::getline(ss, d, ':'))
        if (!d.empty()) dirs.push_back(d + "/");
    }
  }
  for (const auto& d : dirs)
    for (const auto& n : names) {
      std::string native;
      DWORD err = 0;
      if (!ResolvePath((d + n).c_str(), &native, &err)) {
        *error = err;
        continue;
      }
      if (IsExecutable(native)) return native;
      struct stat st;
      // A plain file that cannot be executed changes the reported error, but the search goes on,
      // as a later folder may still have a runnable one.
      if (stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode)) *error = ERROR_BAD_EXE_FORMAT;
    }
  return "";
}

DWORD SpawnErrorToWin32(int e) {
  switch (e) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENOMEM:
    case EAGAIN: return ERROR_NOT_ENOUGH_MEMORY;
    default: return Win32ErrorFromErrno(e);
  }
}

// Starts program with args; env: a Windows environment block or NULL for ours.
std::shared_ptr<ProcessObject> Spawn(const std::string& program, const std::vector<std::string>& args,
                                     const char* env, const std::string& workDir, bool searchPath, DWORD* error) {
  std::vector<char*> argv;
  // The pointers borrow the strings in args, which must stay unchanged until the spawn call
  // returns. args[0] is only the name the new program sees and may differ from the path that is
  // started.
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  // The block is a run of NUL-terminated strings closed by an empty one: A=1\0B=2\0\0 gives two
  // entries. They point into the caller's block and are not copied.
  if (env)
    for (const char* e = env; *e; e += std::strlen(e) + 1) envp.push_back(const_cast<char*>(e));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The folder is changed in the child only, so this process and its other threads keep their
  // current directory.
  if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&fa, workDir.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Blocked and ignored signals are inherited across exec. Clearing the mask and restoring SIGPIPE
  // and SIGCHLD keeps the settings of this process from leaking into the new program.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  auto spawn = searchPath ? posix_spawnp : posix_spawn;
  int rc = spawn(&pid, program.c_str(), &fa, &attr, argv.data(), env ? envp.data() : environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  // posix_spawn returns the error number instead of setting errno, so rc is what gets translated.
  if (rc != 0) {
    *error = SpawnErrorToWin32(rc);
    return nullptr;
  }
  auto proc = std::make_shared<ProcessObject>(pid, true);
  {
    std::lock_guard<std::mutex> lock(g_childMu);
    // The entry must be in the map before the Reap thread starts. A child that ends at once would
    // otherwise be erased first and then inserted, leaving a stale entry.
    g_children[pid] = proc;
  }
  std::thread(Reap, proc).detach();
  return proc;
}

bool ResolveFolder(LPCSTR dir, std::string* native, DWORD* error) {
  native->clear();
  // No folder is a success with an empty result, which Spawn takes as keeping the current
  // directory.
  if (!dir || !*dir) return true;
  if (!ResolvePath(dir, native, error)) return false;
  struct stat st;
  if (stat(native->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = ERROR_DIRECTORY;
    return false;
  }
  if (native->back() != '/') *native += '/';
  return true;
}

std::shared_ptr<ProcessObject> LookupProcess(HANDLE h) {
  return LookupKernelObjectAs<ProcessObject>(h);
}

pid_t PidOf(HANDLE h) {
  // The value -1 is what GetCurrentProcess returns; it is no registered object, so it is handled
  // before the look-up. A result of 0 means the handle is not a process.
  if (h == (HANDLE)(LONG_PTR)-1) return getpid();
  auto p = LookupProcess(h);
  return p ? p->pid : 0;
}

bool IsUrl(const std::string& s) {
  size_t colon = s.find(':');
  if (colon == std::string::npos || colon < 2) return false;  // "C:" is a drive
  // No slashes are required after the colon, so mailto:a counts as a URL, while dir/ab:c does not
  // because '/' is not allowed before the colon.
  for (size_t i = 0; i < colon; ++i)
    if (!std::isalnum((unsigned char)s[i]) && s[i] != '+' && s[i] != '-' && s[i] != '.') return false;
  return std::isalpha((unsigned char)s[0]) != 0;
}

// The common part of ShellExecute and ShellExecuteEx: a result above 32 on success.
UINT_PTR ShellRun(LPCSTR verb, LPCSTR file, LPCSTR params, LPCSTR dir, std::shared_ptr<ProcessObject>* out) {
  if (verb && *verb && strcasecmp(verb, "open") != 0 && strcasecmp(verb, "explore") != 0) return SE_ERR_NOASSOC;
  if (!file || !*file) return SE_ERR_FNF;
  std::string work;
  DWORD err = 0;
  if (!ResolveFolder(dir, &work, &err)) return SE_ERR_PNF;
  std::string target(file);
  std::string opener;  // what xdg-open is given
  std::string program;
  if (EqualNoCaseGbk(target, "calc.exe")) {
    // The system's calculator is the desktop's own; a command-line "calc" is no such thing.
    program = DesktopCalculator();
    if (program.empty()) return SE_ERR_FNF;
  } else if (IsUrl(target)) {
    opener = target;
  } else {
    std::string native;
    std::string base = work.empty() || target[0] == '/' || target[0] == '\\' ? "" : work;
    if (!ResolvePath((base + target).c_str(), &native, &err)) return err == ERROR_PATH_NOT_FOUND ? SE_ERR_PNF : SE_ERR_FNF;
    struct stat st;
    // Something that exists but is not a runnable file, such as a document or a folder, goes to
    // xdg-open. Anything else goes to FindProgram, which also searches PATH for a bare name that
    // is not in the folder.
    if (stat(native.c_str(), &st) == 0 && !IsExecutable(native)) {
      opener = native;
    } else {
      program = FindProgram(target, work, &err);
      if (program.empty()) return err == ERROR_BAD_EXE_FORMAT ? ERROR_BAD_EXE_FORMAT : SE_ERR_FNF;
    }
  }
  std::shared_ptr<ProcessObject> proc;
  if (!program.empty()) {
    std::vector<std::string> args;
    // The leading x fills the program slot so that params is split by the argument rules
    // throughout. With params -a "b c" the result is x, -a, b c, and the x is then replaced by the
    // target.
    SplitCommandLine(("x " + std::string(params ? params : "")).c_str(), &args);
    args[0] = target;
    proc = Spawn(program, args, nullptr, work, false, &err);
  } else {
    proc = Spawn("xdg-open", {"xdg-open", opener}, nullptr, work, true, &err);
    if (!proc) return err == ERROR_FILE_NOT_FOUND ? SE_ERR_NOASSOC : SE_ERR_ACCESSDENIED;
  }
  if (!proc) return err == ERROR_NOT_ENOUGH_MEMORY ? SE_ERR_OOM : (err == ERROR_BAD_EXE_FORMAT ? err : SE_ERR_ACCESSDENIED);
  if (out) *out = proc;
  return 42;
}


// The full name of a process's program as that process's GetModuleFileName reports it:
// its KR_HOME folder when it has one, else the executable's own folder.
bool ProcessExePath(pid_t pid, std::string* out) {
  std::string proc = "/proc/" + std::to_string(pid);
  char buf[4096];
  ssize_t n = readlink((proc + "/exe").c_str(), buf, sizeof buf - 1);
  if (n <= 0) return false;
  std::string exe(buf, (size_t)n);
  // The kernel adds this suffix to the link when the executable file has been removed or replaced
  // while running.
  const std::string deleted = " (deleted)";
  if (exe.size() > deleted.size() && exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
    exe.resize(exe.size() - deleted.size());
  // A process that has just been started may not have its environment in place yet (the
  // spawner resumes while the kernel is still setting up the new program).
  std::string env;
  // The wait is bounded at roughly 50 ms. If the environment stays empty or unreadable, the loop
  // below finds nothing and the path of the executable is used.
  for (int tries = 0; tries < 50; ++tries) {
    env = ReadFileText(proc + "/environ");
    if (!env.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (size_t i = 0; i < env.size();) {
    size_t end = env.find('\0', i);
    if (end == std::string::npos) end = env.size();
    // The match is made only at the start of an entry, and an empty value is ignored. With
    // KR_HOME=/opt/a and the executable /usr/bin/app, the result is /opt/a/app.
    if (env.compare(i, 8, "KR_HOME=") == 0 && end > i + 8) {
      std::string home = env.substr(i + 8, end - i - 8);
      if (home.back() != '/') home += '/';
      *out = home + exe.substr(exe.rfind('/') + 1);
      return true;
    }
    i = end + 1;
  }
  *out = exe;
  return true;
}

struct ProcEntry {
  DWORD pid = 0;
  DWORD ppid = 0;
  DWORD threads = 1;
  std::string exeFile;
};

std::vector<ProcEntry> ListProcesses() {
  std::vector<ProcEntry> list;
  DIR* d = opendir("/proc");
  if (!d) return list;
  while (dirent* e = readdir(d)) {
    char* end = nullptr;
    long pid = std::strtol(e->d_name, &end, 10);
    // /proc also holds entries that are not processes; only names that are numbers to the last
    // character pass.
    if (!end || *end || pid <= 0) continue;
    ProcEntry pe;
    pe.pid = (DWORD)pid;
    std::string dir = std::string("/proc/") + e->d_name;
    std::string stat = ReadFileText(dir + "/stat");
    size_t close = stat.rfind(')');
    // The process ended between the directory listing and the read, so it is left out.
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    // The state letter is read separately, so fields[k] is field k + 4 of the stat line. Zeroes
    // remain where the line is too short.
    long fields[18] = {};
    rest >> state;
    for (long& f : fields) rest >> f;
    pe.ppid = (DWORD)fields[0];      // field 4
    pe.threads = (DWORD)fields[16];  // field 20
    std::string exe;
    char buf[4096];
    ssize_t n = readlink((dir + "/exe").c_str(), buf, sizeof buf - 1);
    if (n > 0) {
      exe.assign(buf, (size_t)n);
      exe = exe.substr(exe.rfind('/') + 1);
      const std::string deleted = " (deleted)";
      if (exe.size() > deleted.size() && exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
        exe.resize(exe.size() - deleted.size());
    } else {
      // Another user's process: the kernel's short name is all there is.
      exe = ReadFileText(dir + "/comm");
      while (!exe.empty() && exe.back() == '\n') exe.pop_back();
      if (exe.empty()) continue;  // it ended while we were reading it
    }
    pe.exeFile = exe;
    list.push_back(pe);
  }
  closedir(d);
  return list;
}

// The list is taken once and does not change afterwards. The position belongs to the handle, so
// threads that share one handle also share the walk, and mu makes each step take a different
// entry.
class Snapshot : public KernelObject {
 public:
  const char* TypeName() const override { return "Snapshot"; }
  std::mutex mu;
  std::vector<ProcEntry> entries;
  size_t next = 0;
};

BOOL FillEntry(HANDLE h, LPPROCESSENTRY32 pe, bool first) {
  auto snap = LookupKernelObjectAs<Snapshot>(h);
  if (!snap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!pe || pe->dwSize < sizeof(PROCESSENTRY32)) {
    SetLastError(ERROR_BAD_LENGTH);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(snap->mu);
  if (first) snap->next = 0;
  if (snap->next >= snap->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  const ProcEntry& e = snap->entries[snap->next++];
  // The caller's size is saved because the memset below wipes it, and the next call checks it
  // again.
  DWORD size = pe->dwSize;
  std::memset(pe, 0, sizeof(PROCESSENTRY32));
  pe->dwSize = size;
  pe->th32ProcessID = e.pid;
  pe->cntThreads = e.threads;
  pe->th32ParentProcessID = e.ppid;
  pe->pcPriClassBase = 8;
  std::snprintf(pe->szExeFile, sizeof pe->szExeFile, "%s", e.exeFile.c_str());
  return TRUE;
}

// Returns the length without the NUL. A name that is too long is cut and still counts as a result:
// ten characters into a buffer of 5 copy 4, return 4 and set the error.
DWORD CopyName(const std::string& s, LPSTR buf, DWORD size) {
  if (!buf || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  DWORD n = (DWORD)std::min<size_t>(s.size(), size - 1);
  std::memcpy(buf, s.data(), n);
  buf[n] = '\0';
  if (n < s.size()) SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return n;
}

std::string g_commandLine;

}  // namespace

std::shared_ptr<Waitable> CurrentProcessWaitable() {
  static auto self = std::make_shared<SelfProcess>();
  return self;
}

}  // namespace detail
}  // namespace kr

using namespace kr::detail;

extern "C" {

BOOL CreateProcess(LPCSTR app, LPSTR cmdLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD flags,
                   LPVOID env, LPCSTR curDir, LPSTARTUPINFOA, LPPROCESS_INFORMATION pi) {
  // A Unicode environment is refused because Spawn reads the block as byte strings.
  if ((flags & (CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT | DEBUG_PROCESS)) || (!app && !cmdLine)) {
    SetLastError((flags & (CREATE_SUSPENDED | DEBUG_PROCESS)) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<std::string> args;
  kr::SplitCommandLine(cmdLine, &args);
  // app decides which program runs, while the arguments still come from cmdLine, so the program
  // may see a different name in its first argument.
  std::string name = app && *app ? std::string(app) : (args.empty() ? "" : args[0]);
  if (args.empty()) args.push_back(name);
  DWORD err = 0;
  std::string work;
  if (!ResolveFolder(curDir, &work, &err)) {
    SetLastError(err);
    return FALSE;
  }
  // curDir takes no part in the search; it only becomes the child's working directory.
  std::string program = FindProgram(name, "", &err);
  if (program.empty()) {
    SetLastError(err);
    return FALSE;
  }
  auto proc = Spawn(program, args, (const char*)env, work, false, &err);
  if (!proc) {
    SetLastError(err);
    return FALSE;
  }
  // Without pi no handle is made, and the Reap thread still collects the child. With it, the
  // caller owns two handles and must close both.
  if (pi) {
    pi->hProcess = kr::RegisterKernelObject(proc);
    pi->hThread = kr::RegisterKernelObject(std::make_shared<ProcessThreadObject>(proc));
    pi->dwProcessId = (DWORD)proc->pid;
    pi->dwThreadId = (DWORD)proc->pid;
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

UINT WinExec(LPCSTR cmdLine, UINT) {
  if (!cmdLine) return 0;
  std::string cl(cmdLine);
  PROCESS_INFORMATION pi{};
  if (!CreateProcess(nullptr, cl.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi)) {
    DWORD e = GetLastError();
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND || e == ERROR_BAD_EXE_FORMAT ? e : 0;
  }
  // Closing the handles does not affect the child, since its Reap thread keeps the object.
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return 33;
}

HINSTANCE ShellExecute(HWND, LPCSTR verb, LPCSTR file, LPCSTR params, LPCSTR dir, INT) {
  return (HINSTANCE)ShellRun(verb, file, params, dir, nullptr);
}

BOOL ShellExecuteEx(SHELLEXECUTEINFOA* info) {
  if (!info || info->cbSize != sizeof(SHELLEXECUTEINFOA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::shared_ptr<ProcessObject> proc;
  UINT_PTR r = ShellRun(info->lpVerb, info->lpFile, info->lpParameters, info->lpDirectory, &proc);
  info->hInstApp = (HINSTANCE)r;
  info->hProcess = nullptr;
  if (r <= 32) {
    SetLastError(r == SE_ERR_NOASSOC ? 1155u /* ERROR_NO_ASSOCIATION */ : (DWORD)r);
    return FALSE;
  }
  if ((info->fMask & SEE_MASK_NOCLOSEPROCESS) && proc) info->hProcess = kr::RegisterKernelObject(proc);
  return TRUE;
}

HANDLE OpenProcess(DWORD, BOOL, DWORD pid) {
  if (pid == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The object made for this process is recognised later by its pid, which GetExitCodeProcess and
  // TerminateProcess compare with getpid.
  if ((pid_t)pid == getpid()) return kr::RegisterKernelObject(std::make_shared<ProcessObject>(getpid(), false));
  {
    std::lock_guard<std::mutex> lock(g_childMu);
    auto it = g_children.find((pid_t)pid);
    // A running child keeps its one shared object, so a handle opened by pid reports the real exit
    // code as well.
    if (it != g_children.end())
      if (auto p = it->second.lock()) return kr::RegisterKernelObject(p);
  }
  auto p = std::make_shared<ProcessObject>((pid_t)pid, false);
  if (!p->Alive()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return kr::RegisterKernelObject(p);
}

BOOL GetExitCodeProcess(HANDLE h, LPDWORD code) {
  if (!code) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (h == (HANDLE)(LONG_PTR)-1) {
    *code = STILL_ACTIVE;
    return TRUE;
  }
  auto p = LookupProcess(h);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(kr::WaitLock());
  if (p->pid == getpid()) {
    *code = STILL_ACTIVE;
    return TRUE;
  }
  // For a process that is not a child this probes it now. One that ended without a known code
  // still holds STILL_ACTIVE, so 0 is reported to keep the caller from taking it for running.
  bool ended = p->IsSignaled(0);
  *code = ended ? (p->exitCode == STILL_ACTIVE ? 0 : p->exitCode) : STILL_ACTIVE;
  return TRUE;
}

BOOL TerminateProcess(HANDLE h, UINT code) {
  if (h == (HANDLE)(LONG_PTR)-1) _exit((int)code);
  auto p = LookupProcess(h);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (p->pid == getpid()) _exit((int)code);
  {
    std::lock_guard<std::mutex> lock(kr::WaitLock());
    // An ended process is refused before any signal is sent, because its pid may already belong to
    // another one.
    if (p->IsSignaled(0)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // The mark and the code must be in place before the kill, since Reap can run as soon as the
    // signal lands and would otherwise store 137.
    p->terminated = true;
    p->exitCode = code;
  }
  if (kill(p->pid, SIGKILL) != 0) {
    SetLastError(kr::Win32ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

// Runs exit handlers and static destructors, unlike TerminateProcess on this process, which leaves
// through _exit.
void ExitProcess(UINT code) { std::exit((int)code); }
DWORD GetCurrentProcessId() { return (DWORD)getpid(); }
HANDLE GetCurrentProcess() { return (HANDLE)(LONG_PTR)-1; }

DWORD GetProcessId(HANDLE h) {
  pid_t pid = PidOf(h);
  if (!pid) SetLastError(ERROR_INVALID_HANDLE);
  return (DWORD)pid;
}

LPSTR GetCommandLine() {
  // The system keeps only the separate arguments, so the line is rebuilt once with fresh quoting.
  // Every call returns the same buffer, and a caller's changes to it stay visible.
  static std::once_flag once;
  std::call_once(once, [] {
    std::string raw = ReadFileText("/proc/self/cmdline");
    std::vector<std::string> args;
    for (size_t i = 0; i < raw.size();) {
      size_t end = raw.find('\0', i);
      if (end == std::string::npos) end = raw.size();
      args.push_back(raw.substr(i, end - i));
      i = end + 1;
    }
    g_commandLine = kr::JoinCommandLine(args);
  });
  return g_commandLine.data();
}

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD) {
  if (!(flags & TH32CS_SNAPPROCESS)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return INVALID_HANDLE_VALUE;
  }
  auto snap = std::make_shared<Snapshot>();
  snap->entries = ListProcesses();
  return kr::RegisterKernelObject(snap);
}

BOOL Process32First(HANDLE h, LPPROCESSENTRY32 pe) { return FillEntry(h, pe, true); }
BOOL Process32Next(HANDLE h, LPPROCESSENTRY32 pe) { return FillEntry(h, pe, false); }

BOOL EnumProcesses(DWORD* ids, DWORD cb, LPDWORD needed) {
  if (!ids || !needed) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto list = ListProcesses();
  // Only whole ids that fit are written: cb of 10 allows two. The size returned is what was
  // written, so a value that fills the buffer may mean there are more processes.
  DWORD n = std::min<DWORD>(cb / sizeof(DWORD), (DWORD)list.size());
  for (DWORD i = 0; i < n; ++i) ids[i] = list[i].pid;
  *needed = n * (DWORD)sizeof(DWORD);
  return TRUE;
}

BOOL EnumProcessModules(HANDLE h, HMODULE* mods, DWORD cb, LPDWORD needed) {
  if (!PidOf(h)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!needed) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *needed = sizeof(HMODULE);
  // One module is reported for any process, and this process's own main handle stands for it.
  // GetModuleFileNameExA accepts that same handle for other processes.
  if (mods && cb >= sizeof(HMODULE)) mods[0] = GetModuleHandle(nullptr);
  return TRUE;
}

DWORD GetModuleFileNameExA(HANDLE h, HMODULE mod, LPSTR buf, DWORD size) {
  pid_t pid = PidOf(h);
  if (!pid) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (pid == getpid()) return GetModuleFileName(mod, buf, size);
  if (mod && mod != GetModuleHandle(nullptr)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  std::string path;
  if (!ProcessExePath(pid, &path)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  return CopyName(path, buf, size);
}

DWORD GetModuleBaseNameA(HANDLE h, HMODULE mod, LPSTR buf, DWORD size) {
  char full[4096];
  DWORD n = GetModuleFileNameExA(h, mod, full, sizeof full);
  if (n == 0) return 0;
  std::string s(full, n);
  return CopyName(s.substr(s.rfind('/') + 1), buf, size);
}

}  // extern "C"

extern "C" DWORD GetProcessImageFileNameA(HANDLE hProcess, LPSTR lpImageFileName, DWORD nSize) {
  char full[4096];
  DWORD n = GetModuleFileNameExA(hProcess, nullptr, full, sizeof full);
  if (n == 0) return 0;
  // A name that does not fit together with its NUL is refused instead of cut, unlike in CopyName.
  if (!lpImageFileName || n + 1 > nSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(lpImageFileName, full, n + 1);
  return n;
}
