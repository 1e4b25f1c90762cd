// The shortcut key map: values of ShortKeys.ini to bindings (or skipped), bound keys
// answered with their description and consumed, everything else passed on, and a load
// that finds nothing keeping the bindings it had.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KqFilePath.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "kr/uiscript.h"
#include "settings/keys/ShortKeyMap.h"

namespace {

namespace input = kr::ui::testinput;

// The folder text and the file name are joined as they stand, so GetPath(4) has to end in a
// separator.
CString IniPath() { return CKqFilePath::GetPath(4) + "ShortKeys.ini"; }

// The file holds exactly these lines.
void WriteIni(const std::string& text) {
  ::CreateDirectoryA(CKqFilePath::GetPath(4), nullptr);
  ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, IniPath());  // drop the cached copy
  CFile f;
  // modeCreate empties an existing file, so no line of an earlier case survives. A failed ASSERT
  // here leaves only this helper, and the calling test goes on.
  ASSERT_TRUE(f.Open(IniPath(), CFile::modeCreate | CFile::modeWrite));
  f.Write(text.data(), (UINT)text.size());
  f.Close();
}

struct Binding {
  uint32_t code;
  uint8_t modifiers;
  std::string description;
  bool operator==(const Binding&) const = default;
};

// Walks the codes 0 to 255 upwards and keeps the map's own order within a code. The comparisons
// are by position, so both orders count. A code without bindings may answer null.
std::vector<Binding> AllBindings(const ShortKeyMap& map) {
  std::vector<Binding> v;
  for (uint32_t code = 0; code < 256; ++code)
    if (const auto* records = map.BindingsOf(code))
      for (const ShortKeyRecord& r : *records) v.push_back({code, r.nModifiers, r.szDescription});
  return v;
}

// The number left of "=" picks the function and with it the description; the key on the right
// never changes that text. So "3=Ctrl+Shift:A" is still described as "Ctrl+A". Function keys count
// from 0x70: F5 is 0x70 + 4 = 0x74.
TEST(ShortKeys, ValuesBecomeBindingsOrAreSkipped) {
  constexpr uint8_t C = ShortKeyRecord::kCtrl, S = ShortKeyRecord::kShift, A = ShortKeyRecord::kAlt;
  struct Row {
    const char* entry;  // "name=value"
    std::vector<Binding> bindings;
  } rows[] = {
      {"3=Ctrl+Shift:A", {{'A', C | S, "Ctrl+A"}}},
      {"1=Ctrl:F5", {{0x74, C, "Ctrl+Shift+Alt+F1"}}},
      {"2=NUM1", {{0x61, 0, "Ctrl+Shift+Alt+NUM0"}}},
      {"4=F5", {{0x74, 0, "Shift+A"}}},
      {"5=shift:f2", {{0x71, S, "Alt+A"}}},
      {"3=Ctrl+Shift+Alt:9", {{'9', C | S | A, "Ctrl+A"}}},
      {"3=alt:NUM0", {{0x60, A, "Ctrl+A"}}},
      {"3=ctrl:F12", {{0x7B, C, "Ctrl+A"}}},
      // Outside the grammar: each would bind a key nobody named.
      {"3=ctrl+f5", {}},
      {"3=F13", {}},
      {"3=F0", {}},
      {"3=NUMX", {}},
      {"3=Ctrl:;", {}},
      {"3=Ctrl:a1", {}},
      // No function of that number, or no number at all.
      {"7=Ctrl:B", {}},
      {"word=Ctrl:B", {}},
      {"Fixed=1", {}},
      {"fixed=Ctrl:B", {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.entry);
    WriteIni(std::string("[Config]\nCurrentSet=Mine\n[Mine]\n") + r.entry + "\n");
    ShortKeyMap map;
    // An empty name means the set that CurrentSet names. The result is 1 even for the rows that
    // bind nothing: the section was found and had an entry, which is enough for the load to count.
    EXPECT_EQ(map.Load(""), 1);
    EXPECT_EQ(AllBindings(map), r.bindings);
  }
}

TEST(ShortKeys, TheFirstOfEqualBindingsWinsAndAFailedLoadKeepsTheBindings) {
  WriteIni("[Config]\nCurrentSet=Mine\n[Mine]\nFixed=1\n3=Ctrl:A\n5=Ctrl:A\n[Empty]\n[Other]\n4=Shift:B\n");
  ShortKeyMap map;
  ASSERT_EQ(map.Load(nullptr), 1);
  // Functions 3 and 5 both ask for Ctrl+A. Both records stay under the code 'A', in the order of
  // the file.
  const std::vector<Binding> mine = {{'A', ShortKeyRecord::kCtrl, "Ctrl+A"}, {'A', ShortKeyRecord::kCtrl, "Alt+A"}};
  EXPECT_EQ(AllBindings(map), mine);
  // Descriptions go by function number and need no binding: function 2 is not in the file. A
  // number past the five gives an empty text.
  EXPECT_EQ(map.GetDescription(2), "Ctrl+Shift+Alt+NUM0");
  EXPECT_EQ(map.GetDescription(6), "");
  EXPECT_EQ(map.GetCommand(3), 0u);

  EXPECT_EQ(map.Load("Nowhere"), 0);
  EXPECT_EQ(map.Load("Empty"), 0);
  EXPECT_EQ(AllBindings(map), mine);
  // [Mine] would bind Shift+B here, so a load that fell back to it without a current set would
  // show up in the final comparison.
  WriteIni("[Config]\nCurrentSet=\n[Mine]\n4=Shift:B\n");
  EXPECT_EQ(map.Load(""), 0);
  WriteIni("[Mine]\n4=Shift:B\n");
  EXPECT_EQ(map.Load(""), 0);
  ASSERT_TRUE(::DeleteFileA(IniPath()));
  EXPECT_EQ(map.Load("Mine"), 0);
  EXPECT_EQ(AllBindings(map), mine);
}

// Keys typed at a window of the test, each message offered to the map as the main frame
// offers it; the messages the map took, as "message:key".
class Typing : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new CFrameWnd;  // deletes itself when destroyed
    ASSERT_TRUE(frame->Create(nullptr, "keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 200, 100)));
    if (CWinApp* app = AfxGetApp()) app->m_pMainWnd = frame;
    frame->SetFocus();
    // Takes the messages of creation and focus off the queue, so that Offer sees only what a test
    // typed.
    kr::test::PumpPending();
    WriteIni("[Config]\nCurrentSet=Mine\n[Mine]\n3=Ctrl:A\n1=F1\n");
    ASSERT_EQ(map.Load(""), 1);
  }
  void TearDown() override {
    // MFC posts a quit message when the application's main window is destroyed, so the frame gives
    // up that role first.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == frame) app->m_pMainWnd = nullptr;
    frame->DestroyWindow();
  }

  std::vector<std::string> Offer() {
    std::vector<std::string> taken;
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_COMMAND) commands.push_back((UINT)msg.wParam);
      // 0x100 to 0x109 is the whole keyboard range, characters and key-ups included, so the map
      // itself must tell a key-down from the rest.
      if (msg.message >= 0x100 && msg.message <= 0x109 && map.TranslateKey(&msg)) {
        taken.push_back(std::to_string(msg.message) + ":" + std::to_string(msg.wParam));
        // A taken message is neither translated nor dispatched, so it yields no character either.
        continue;
      }
      ::TranslateMessage(&msg);
      if (msg.message == WM_CHAR) chars += (char)msg.wParam;
      ::DispatchMessageA(&msg);
    }
    return taken;
  }

  CFrameWnd* frame = nullptr;
  ShortKeyMap map;
  std::vector<UINT> commands;
  std::string chars;
};

TEST_F(Typing, OnlyTheBoundCombinationsKeyDownIsTakenAndShowsItsDescription) {
  kr::UiScript script;
  kr::UiScript::ClearLog();
  const std::string ctrlA = std::to_string(WM_KEYDOWN) + ":" + std::to_string('A');
  struct Row {
    std::vector<UINT> held;
    bool taken;
  } rows[] = {
      {{VK_CONTROL}, true},
      {{}, false},
      {{VK_CONTROL, VK_SHIFT}, false},
      {{VK_CONTROL, VK_MENU}, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.held.size());
    // All the keys are up again before Offer reads the queue, so a press must be judged by the
    // modifiers that held at its own message.
    for (UINT k : r.held) input::KeyDown(k);
    input::PressKey('A');
    for (UINT k : r.held) input::KeyUp(k);
    std::vector<std::string> taken = Offer();
    EXPECT_EQ(taken, r.taken ? std::vector<std::string>{ctrlA} : std::vector<std::string>{});
  }
  std::vector<std::string> log = kr::UiScript::LogLines();
  // Four presses, one line: only the exact combination opens a box, and an extra Shift or Alt is
  // enough to miss.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("\"Ctrl+A\""), std::string::npos) << log[0];
  EXPECT_TRUE(commands.empty()) << "the five functions post nothing";
}

TEST_F(Typing, KeyUpAndCharactersOfABoundCodePassOn) {
  kr::UiScript script;
  kr::UiScript::ClearLog();
  // "p" is 0x70 as a character, the code of F1; the F1 key itself is taken.
  input::Type("p");
  EXPECT_EQ(Offer(), std::vector<std::string>{});
  EXPECT_EQ(chars, "p");
  input::KeyDown(VK_F1);
  EXPECT_EQ(Offer(), std::vector<std::string>{std::to_string(WM_KEYDOWN) + ":" + std::to_string(VK_F1)});
  // The key-up carries the same code as the press, 0x70, and must still reach the window.
  input::KeyUp(VK_F1);
  EXPECT_EQ(Offer(), std::vector<std::string>{});
  EXPECT_EQ(kr::UiScript::LogLines().size(), 1u) << "one box for one press";
}

}  // namespace
