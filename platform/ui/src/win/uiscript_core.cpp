// The answer queue of modal UI under test and the log of what modal calls got.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

#include "kr/display.h"
#include "kr/gbk.h"
#include "kr/uiscript.h"

namespace kr {
namespace {

std::mutex g_mu;
std::deque<UiScript::Answer>* g_answers = nullptr;  // non-null while a script is installed
std::vector<std::string>& LogStore() {
  static auto* v = new std::vector<std::string>;
  return *v;
}

void Push(UiScript::Answer a) {
  std::lock_guard<std::mutex> lock(g_mu);
  if (g_answers) g_answers->push_back(std::move(a));
}

const char* KindName(UiScript::Kind k) {
  switch (k) {
    case UiScript::Kind::MsgBox: return "message box";
    case UiScript::Kind::PopupMenu: return "popup menu";
    case UiScript::Kind::Dialog: return "dialog";
    case UiScript::Kind::FilePath: return "file dialog";
  }
  return "?";
}

}  // namespace

UiScript::UiScript() {
  std::lock_guard<std::mutex> lock(g_mu);
  delete g_answers;
  g_answers = new std::deque<Answer>;
}

UiScript::~UiScript() {
  std::lock_guard<std::mutex> lock(g_mu);
  delete g_answers;
  g_answers = nullptr;
}

UiScript& UiScript::MsgBox(int id) {
  Answer a;
  a.kind = Kind::MsgBox;
  a.id = id;
  Push(std::move(a));
  return *this;
}

UiScript& UiScript::MsgBoxUntilEnded(std::function<void(HWND)> whenIdle) {
  Answer a;
  a.kind = Kind::MsgBox;
  a.untilEnded = true;
  a.act = std::move(whenIdle);
  Push(std::move(a));
  return *this;
}

UiScript& UiScript::PopupMenu(UINT id) {
  Answer a;
  a.kind = Kind::PopupMenu;
  a.id = (int)id;
  Push(std::move(a));
  return *this;
}

UiScript& UiScript::PopupMenuPath(std::vector<std::string> captions) {
  Answer a;
  a.kind = Kind::PopupMenu;
  a.path = std::move(captions);
  Push(std::move(a));
  return *this;
}

UiScript& UiScript::DismissMenu() {
  Answer a;
  a.kind = Kind::PopupMenu;
  Push(std::move(a));
  return *this;
}

UiScript& UiScript::Dialog(std::function<void(HWND)> act) {
  Answer a;
  a.kind = Kind::Dialog;
  a.act = std::move(act);
  Push(std::move(a));
  return *this;
}

UiScript& UiScript::FilePath(std::string path) {
  Answer a;
  a.kind = Kind::FilePath;
  a.text = std::move(path);
  Push(std::move(a));
  return *this;
}

size_t UiScript::Pending() const {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_answers ? g_answers->size() : 0;
}

bool UiScript::Take(Kind kind, Answer* out) {
  std::string mismatch;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    if (!g_answers || g_answers->empty()) return false;
    if (g_answers->front().kind == kind) {
      *out = std::move(g_answers->front());
      g_answers->pop_front();
      return true;
    }
    mismatch = std::string("UiScript: a ") + KindName(kind) + " was asked, the next answer is for a " +
               KindName(g_answers->front().kind);
  }
  Log(mismatch);
  return false;
}

bool UiScript::Installed() {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_answers != nullptr;
}

void UiScript::Log(const std::string& line) {
  bool scripted = false;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    LogStore().push_back(line);
    scripted = g_answers != nullptr;
  }
  // A script's run, or a headless one where nobody sees the windows, says on standard error
  // what the modal calls got; a user's run on a screen is not talked over.
  if (scripted || Headless()) std::fprintf(stderr, "[ui] %s\n", GbkToUtf8(line).c_str());
}

std::vector<std::string> UiScript::LogLines() {
  std::lock_guard<std::mutex> lock(g_mu);
  return LogStore();
}

void UiScript::ClearLog() {
  std::lock_guard<std::mutex> lock(g_mu);
  LogStore().clear();
}

// Asks the display in use rather than the environment: a display that could not be opened
// leaves the process headless, and a test may put a real display in place itself.
bool UiScript::Headless() { return std::strcmp(kr::display::Current().name(), "headless") == 0; }

}  // namespace kr
