/*
 * Compares recorded window messages with an expected sequence and words the difference for a test
 * report. MatchesSequence walks both lists once and builds its text with Describe, which also
 * serves the test framework's printing. The second half is a parent window procedure that records
 * the notifications of its child controls in Notes and answers WM_NOTIFY with NotifyAnswer. Both
 * are static and keep their contents from one test to the next unless a test resets them.
 */
#include "kr/test/messages.h"

#include <sstream>
#include <string>

#include "win/commctrl_api.h"

namespace kr::test {
namespace {

const char* Name(UINT m) {
  switch (m) {
    case WM_CREATE: return "WM_CREATE";
    case WM_DESTROY: return "WM_DESTROY";
    case WM_SIZE: return "WM_SIZE";
    case WM_SETFOCUS: return "WM_SETFOCUS";
    case WM_KILLFOCUS: return "WM_KILLFOCUS";
    case WM_PAINT: return "WM_PAINT";
    case WM_SETTEXT: return "WM_SETTEXT";
    case WM_NOTIFY: return "WM_NOTIFY";
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_CHAR: return "WM_CHAR";
    case WM_COMMAND: return "WM_COMMAND";
    case WM_TIMER: return "WM_TIMER";
    case WM_HSCROLL: return "WM_HSCROLL";
    case WM_VSCROLL: return "WM_VSCROLL";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    default: return nullptr;
  }
}

// Parameters are printed as signed decimals, so a notification code such as -2 reads as it is
// written in a test. A message without a name appears in hex.
std::string Describe(UINT message, WPARAM w, LPARAM l, unsigned flags) {
  std::ostringstream os;
  if (const char* n = Name(message))
    os << n;
  else
    os << "message 0x" << std::hex << message << std::dec;
  os << " wParam ";
  if (flags & kAnyWParam)
    os << "any";
  else
    os << (long long)w;
  os << " lParam ";
  if (flags & kAnyLParam)
    os << "any";
  else
    os << (long long)l;
  if (flags & kOptional) os << " (optional)";
  return os.str();
}

bool Matches(const ExpectedMessage& e, const Message& m) {
  return e.message == m.message && ((e.flags & kAnyWParam) || e.wParam == m.wParam) &&
         ((e.flags & kAnyLParam) || e.lParam == m.lParam);
}

}  // namespace

void PrintTo(const Message& m, std::ostream* os) { *os << Describe(m.message, m.wParam, m.lParam, 0); }

::testing::AssertionResult MatchesSequence(const std::vector<Message>& seen, std::span<const ExpectedMessage> want) {
  // s counts messages consumed and w entries tried. The walk never goes back: an entry takes the
  // message at s or is passed over, so an optional entry cannot match a message that comes after
  // its place.
  size_t s = 0, w = 0;
  std::string problem;
  for (; w < want.size(); ++w) {
    const ExpectedMessage& e = want[w];
    if (s < seen.size() && Matches(e, seen[s])) {
      ++s;
      continue;
    }
    // A missing optional entry consumes no message; the next entry is tried against the same one.
    if (e.flags & kOptional) continue;
    std::ostringstream os;
    os << "expected entry " << w << " (" << Describe(e.message, e.wParam, e.lParam, e.flags) << ") at message " << s
       << ", got ";
    if (s < seen.size())
      os << Describe(seen[s].message, seen[s].wParam, seen[s].lParam, 0);
    else
      os << "nothing more";
    problem = os.str();
    break;
  }
  if (problem.empty() && s < seen.size()) {
    problem = "message " + std::to_string(s) + " (" + Describe(seen[s].message, seen[s].wParam, seen[s].lParam, 0) +
              ") comes after the whole expected sequence";
  }
  if (problem.empty()) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  failure << problem << "\n  expected:";
  for (const ExpectedMessage& e : want) failure << "\n    " << Describe(e.message, e.wParam, e.lParam, e.flags);
  failure << "\n  seen:";
  for (const Message& m : seen) failure << "\n    " << Describe(m.message, m.wParam, m.lParam, 0);
  return failure;
}

std::vector<Message>& Notes() {
  static std::vector<Message> v;
  return v;
}

LRESULT& NotifyAnswer() {
  static LRESULT r = 0;
  return r;
}

LRESULT CALLBACK NotifyParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COMMAND && l) {
    // WM_COMMAND packs the control id in the low word and the code in the high word: wParam
    // 0x0001000A is recorded as id 10, code 1. Commands without a control handle in lParam, as
    // from menus, go to the default procedure.
    Notes().push_back({WM_COMMAND, LOWORD(w), HIWORD(w)});
    return 0;
  }
  if (m == WM_NOTIFY) {
    auto* hdr = (NMHDR*)l;
    // Custom draw requests come with painting, so they are answered but kept out of the record.
    if (hdr->code == NM_CUSTOMDRAW) return CDRF_DODEFAULT;
    // The code is unsigned in NMHDR; going through int keeps its sign in a wider LPARAM, so
    // 0xFFFFFFFE is recorded as -2.
    Notes().push_back({WM_NOTIFY, (WPARAM)hdr->idFrom, (LPARAM)(int)hdr->code});
    return NotifyAnswer();
  }
  return DefWindowProcA(h, m, w, l);
}

const char* NotifyParentClass() {
  // A function's static is initialised once, so repeated calls do not register the class again.
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = NotifyParentProc;
    wc.lpszClassName = "KrTestNotifyParent";
    return RegisterClassA(&wc) != 0;
  }();
  (void)registered;
  return "KrTestNotifyParent";
}

}  // namespace kr::test
