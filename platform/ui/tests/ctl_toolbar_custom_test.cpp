// Tool bar customising: buttons kept in the registry store and the customise dialog.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "afxcmn.h"
#include "ctl_test_support.h"
#include "kr/uiscript.h"
#include "win/registry.h"

namespace {

using ctltest::CtlTest;

// The fixture's SetUp deletes this key, so each of its tests begins with nothing saved under it.
// SaveRestore, WriteValue and ReadValue share it.
constexpr char kKey[] = "Software\\KrTest\\ToolBar";
constexpr char kValue[] = "Standard Tool Bar";
// The customise dialog's controls.
constexpr int kAvail = 201, kCurrent = 202, kAdd = 203, kRemove = 204, kReset = 205;

// Fields not passed in stay zero. TBSTYLE_BUTTON is itself 0, which is why the expected shapes
// further down write a plain button's style as 0.
TBBUTTON Btn(int image, int id, BYTE state = TBSTATE_ENABLED, BYTE style = TBSTYLE_BUTTON, DWORD_PTR data = 0) {
  TBBUTTON b{};
  b.iBitmap = image;
  b.idCommand = id;
  b.fsState = state;
  b.fsStyle = style;
  b.dwData = data;
  return b;
}
TBBUTTON Sep() { return Btn(0, 0, TBSTATE_ENABLED, TBSTYLE_SEP); }

// A button as the tests compare it: image, command, state, style.
struct Shape {
  // dwData is left out, so comparing shapes says nothing about a button's data; a test that cares
  // reads it with TB_GETBUTTON.
  int image, id, state, style;
  bool operator==(const Shape&) const = default;
};
// GoogleTest finds this by argument-dependent lookup to print a failed comparison, so it has to
// stay in the same namespace as Shape.
void PrintTo(const Shape& s, std::ostream* os) { *os << "{" << s.image << "," << s.id << "," << s.state << "," << s.style << "}"; }

// Reads the bar afresh through its messages, so a result taken before a change serves as a
// snapshot to compare with one taken after it.
std::vector<Shape> Shapes(HWND tb) {
  std::vector<Shape> v;
  int n = (int)SendMessageA(tb, TB_BUTTONCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    TBBUTTON b{};
    SendMessageA(tb, TB_GETBUTTON, i, (LPARAM)&b);
    v.push_back({b.iBitmap, b.idCommand, b.fsState, b.fsStyle});
  }
  return v;
}

// A nonzero save writes the bar to the registry value and zero reads it back. The result is the
// bar's own answer, which the tests check for both directions.
BOOL SaveRestore(HWND tb, BOOL save, const char* value = kValue) {
  TBSAVEPARAMSA p{HKEY_CURRENT_USER, kKey, value};
  return (BOOL)SendMessageA(tb, TB_SAVERESTOREA, save, (LPARAM)&p);
}

// Plants raw bytes of any registry type, creating the key if needed, so a test can store what the
// bar itself would not write. A failed ASSERT_EQ leaves only this helper; the calling test carries
// on.
void WriteValue(DWORD type, const std::vector<BYTE>& bytes) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr), ERROR_SUCCESS);
  RegSetValueEx(k, kValue, 0, type, bytes.data(), (DWORD)bytes.size());
  RegCloseKey(k);
}

// Gives an empty vector when the key or the value is missing. A value over 4096 bytes also comes
// back empty, because the query then fails for lack of room.
std::vector<BYTE> ReadValue() {
  HKEY k = nullptr;
  std::vector<BYTE> v(4096);
  DWORD size = (DWORD)v.size(), type = 0;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &k) != ERROR_SUCCESS) return {};
  if (RegQueryValueEx(k, kValue, nullptr, &type, v.data(), &size) != ERROR_SUCCESS) size = 0;
  RegCloseKey(k);
  v.resize(size);
  return v;
}

// The owner of the bar: offers buttons, records the customise notifications and answers
// the questions; like the quote client's bar, it saves the bar on TBN_BEGINADJUST and
// restores it on TBN_RESET when asked to.
struct Owner {
  // The position in this list is the iItem that TBN_GETBUTTONINFOA asks for.
  std::vector<std::pair<TBBUTTON, std::string>> offer;
  // Toolbar notifications in order of arrival, compared as a whole with what Adjusted builds.
  std::vector<UINT> codes;
  bool allowInsert = true, allowDelete = true, saveOnBegin = false;
  WNDPROC base = nullptr;
};
// A window procedure gets no pointer to the fixture, so OwnerProc reaches the current test's Owner
// through this. SetUp sets it and TearDown clears it.
Owner* g_owner = nullptr;

LRESULT CALLBACK OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NOTIFY && g_owner) {
    auto* nm = (NMTOOLBARA*)l;
    UINT code = nm->hdr.code;
    // These codes are negative numbers held in a UINT and count downwards from TBN_FIRST, so the
    // first code is the largest and the comparisons run the opposite way to what one expects.
    if (code <= TBN_FIRST && code >= TBN_DROPDOWN) {
      g_owner->codes.push_back(code);
      switch (code) {
        case TBN_GETBUTTONINFOA:
          // FALSE for an index past the end tells the bar that the list is finished. With four
          // buttons offered, indexes 0 to 3 are answered TRUE and index 4 gets FALSE.
          if (nm->iItem < 0 || nm->iItem >= (int)g_owner->offer.size()) return FALSE;
          nm->tbButton = g_owner->offer[(size_t)nm->iItem].first;
          strncpy(nm->pszText, g_owner->offer[(size_t)nm->iItem].second.c_str(), (size_t)nm->cchText - 1);
          return TRUE;
        case TBN_BEGINADJUST:
          // Runs inside the notification, before the dialog has changed anything, so the stored
          // value is the bar as it was when customising began.
          if (g_owner->saveOnBegin) SaveRestore(nm->hdr.hwndFrom, TRUE);
          return 0;
        case TBN_RESET: SaveRestore(nm->hdr.hwndFrom, FALSE); return 1;
        case TBN_QUERYINSERT: return g_owner->allowInsert;
        case TBN_QUERYDELETE: return g_owner->allowDelete;
        default: return 0;
      }
    }
  }
  return CallWindowProcA(g_owner->base, h, m, w, l);
}

class ToolbarCustomTest : public CtlTest {
 protected:
  // The base SetUp comes first because Make needs parent_. Both values the tests write are removed
  // before the key, so the case that expects no key at all really finds none.
  void SetUp() override {
    CtlTest::SetUp();
    HKEY k = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, &k) == ERROR_SUCCESS) {
      RegDeleteValue(k, kValue);
      RegDeleteValue(k, "other");
      RegCloseKey(k);
      RegDeleteKey(HKEY_CURRENT_USER, kKey);
    }
    tb_ = Make("ToolbarWindow32", "", 0, 300, 0, 0, 400, 30);
    // One plain button, one separator and one checked button, so that a round trip has differing
    // styles and states to keep. The data values 0xA0 and 0xA1 tell the two commands apart.
    TBBUTTON b[] = {Btn(0, 100, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0xA0), Sep(),
                    Btn(1, 101, TBSTATE_ENABLED | TBSTATE_CHECKED, TBSTYLE_CHECK, 0xA1)};
    SendMessageA(tb_, TB_ADDBUTTONSA, 3, (LPARAM)b);
    // Commands 100 and 101 are already on the bar, while 102 and 103 are not, so the dialog has
    // something to list on both sides.
    owner_.offer = {{Btn(0, 100), "新建"}, {Btn(1, 101), "打开"}, {Btn(2, 102), "保存"}, {Btn(3, 103), "打印"}};
    // The bar notifies its parent, so the parent's procedure is replaced. The old one is kept for
    // the messages OwnerProc does not answer and for TearDown.
    owner_.base = (WNDPROC)SetWindowLongPtrA(parent_, GWLP_WNDPROC, (LONG_PTR)OwnerProc);
    g_owner = &owner_;
  }
  void TearDown() override {
    // The old procedure goes back before g_owner is cleared, since OwnerProc uses g_owner to pass
    // messages on, and the base TearDown still destroys the window.
    SetWindowLongPtrA(parent_, GWLP_WNDPROC, (LONG_PTR)owner_.base);
    g_owner = nullptr;
    CtlTest::TearDown();
  }
  // Selects the list item with this text in a list box of the dialog.
  static void Choose(HWND dlg, int list, const char* text) {
    // Starting from -1 searches the whole list from its top. A missing text fails the test but
    // returns only from this helper.
    LRESULT i = SendMessageA(GetDlgItem(dlg, list), LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
    ASSERT_GE(i, 0) << text;
    SendMessageA(GetDlgItem(dlg, list), LB_SETCURSEL, (WPARAM)i, 0);
  }
  // The click is sent, not posted, so its handling is over when this returns and the next line of
  // a script can read the result.
  static void Press(HWND dlg, int id) { SendMessageA(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
  static std::vector<std::string> Items(HWND dlg, int list) {
    std::vector<std::string> v;
    HWND lb = GetDlgItem(dlg, list);
    for (int i = 0; i < (int)SendMessageA(lb, LB_GETCOUNT, 0, 0); ++i) {
      char buf[256] = "";
      SendMessageA(lb, LB_GETTEXT, i, (LPARAM)buf);
      v.push_back(buf);
    }
    return v;
  }
  // Builds the full notification sequence of one customise session around the given middle part.
  // The extra TBN_GETBUTTONINFOA is the request that gets FALSE: four offers make five requests.
  std::vector<UINT> Adjusted(std::vector<UINT> middle) const {
    std::vector<UINT> v{TBN_BEGINADJUST};
    v.insert(v.end(), owner_.offer.size() + 1, TBN_GETBUTTONINFOA);
    v.insert(v.end(), middle.begin(), middle.end());
    v.push_back(TBN_ENDADJUST);
    return v;
  }
  HWND tb_ = nullptr;
  Owner owner_;
};

TEST_F(ToolbarCustomTest, RestoreGivesBackTheSavedButtonsInOrder) {
  std::vector<Shape> saved = Shapes(tb_);
  ASSERT_TRUE(SaveRestore(tb_, TRUE));
  // A 12-byte header and 12 bytes for each of the three buttons, 48 in all.
  EXPECT_EQ(ReadValue().size(), 12u + 3u * 12u);

  // The edits turn 100, separator, 101 into 107, separator, 101, separator, with 101 unchecked and
  // disabled. Restoring must therefore remove, add, reorder and reset states. Command 101 stays on
  // the bar throughout, which the data check below relies on.
  SendMessageA(tb_, TB_DELETEBUTTON, 0, 0);
  TBBUTTON extra[] = {Btn(7, 107), Sep()};
  SendMessageA(tb_, TB_INSERTBUTTONA, 0, (LPARAM)&extra[0]);
  SendMessageA(tb_, TB_ADDBUTTONSA, 1, (LPARAM)&extra[1]);
  SendMessageA(tb_, TB_CHECKBUTTON, 101, FALSE);
  SendMessageA(tb_, TB_ENABLEBUTTON, 101, FALSE);
  ASSERT_NE(Shapes(tb_), saved);

  ASSERT_TRUE(SaveRestore(tb_, FALSE));
  EXPECT_EQ(Shapes(tb_), saved);
  // Data of a command still on the bar stays with it.
  TBBUTTON b{};
  SendMessageA(tb_, TB_GETBUTTON, 2, (LPARAM)&b);
  EXPECT_EQ(b.dwData, 0xA1u);
  EXPECT_EQ(SendMessageA(tb_, TB_COMMANDTOINDEX, 107, 0), -1);

  // An empty bar round-trips too.
  while (SendMessageA(tb_, TB_DELETEBUTTON, 0, 0)) {
  }
  // Saves a bar with no buttons; the button added next must vanish on restore, which shows that a
  // stored count of zero is obeyed and not taken for a missing value.
  ASSERT_TRUE(SaveRestore(tb_, TRUE));
  SendMessageA(tb_, TB_ADDBUTTONSA, 1, (LPARAM)&extra[0]);
  ASSERT_TRUE(SaveRestore(tb_, FALSE));
  EXPECT_TRUE(Shapes(tb_).empty());
}

TEST_F(ToolbarCustomTest, MissingOrDamagedValueLeavesTheButtonsAlone) {
  std::vector<Shape> before = Shapes(tb_);
  EXPECT_FALSE(SaveRestore(tb_, FALSE));  // no key yet
  // Saving under another name creates the key but not kValue, so the next restore gets past
  // opening the key and fails on the value.
  ASSERT_TRUE(SaveRestore(tb_, TRUE, "other"));
  EXPECT_FALSE(SaveRestore(tb_, FALSE));  // key without the value
  EXPECT_EQ(Shapes(tb_), before);

  // A good value of one button to damage.
  std::vector<BYTE> good = {'K', 'R', 'T', 'B', 1, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0, TBSTATE_ENABLED, 0, 0, 0};
  struct Case {
    const char* what;
    DWORD type;
    std::vector<BYTE> bytes;
  };
  // Changes one byte in a copy of the good value. The count is little-endian at offset 8, so byte
  // 8 set to 2 claims two records where one is stored, and byte 11 set to 0x7F claims 0x7F000001.
  auto with = [&](size_t at, BYTE v) {
    auto b = good;
    b[at] = v;
    return b;
  };
  // Keeps the first n of 24 bytes: 7 ends inside the 12-byte header, and 20 leaves only 8 of the
  // record's 12 bytes.
  auto cut = [&](size_t n) { return std::vector<BYTE>(good.begin(), good.begin() + (long)n); };
  auto longer = good;
  longer.push_back(0);
  const Case cases[] = {
      {"empty", REG_BINARY, {}},
      {"header cut", REG_BINARY, cut(7)},
      {"record cut", REG_BINARY, cut(20)},
      {"trailing byte", REG_BINARY, longer},
      {"count too large", REG_BINARY, with(8, 2)},
      {"count beyond any bar", REG_BINARY, with(11, 0x7F)},
      {"zero count with a record", REG_BINARY, with(8, 0)},
      {"foreign magic", REG_BINARY, with(0, 'X')},
      {"unknown format", REG_BINARY, with(4, 9)},
      {"not binary", REG_SZ, {'a', 'b', 0}},
  };
  for (const Case& c : cases) {
    WriteValue(c.type, c.bytes);
    // The shapes are compared after each refusal too, so a restore that changed the bar before
    // giving up would show.
    EXPECT_FALSE(SaveRestore(tb_, FALSE)) << c.what;
    EXPECT_EQ(Shapes(tb_), before) << c.what;
  }
  // The undamaged value is taken.
  WriteValue(REG_BINARY, good);
  EXPECT_TRUE(SaveRestore(tb_, FALSE));
  EXPECT_EQ(Shapes(tb_), (std::vector<Shape>{{5, 9, TBSTATE_ENABLED, 0}}));
}

TEST_F(ToolbarCustomTest, CustomiseAddsAndRemovesAskingTheOwnerFirst) {
  // The dialog is modal, so its script has to be queued before TB_CUSTOMIZE is sent, and the
  // script must close the dialog itself with IDCANCEL.
  kr::UiScript script;
  std::vector<std::string> avail, current;
  script.Dialog([&](HWND dlg) {
    avail = Items(dlg, kAvail);
    current = Items(dlg, kCurrent);
    Choose(dlg, kAvail, "保存");
    Choose(dlg, kCurrent, "打开");
    Press(dlg, kAdd);  // before the chosen button
    Choose(dlg, kCurrent, "新建");
    Press(dlg, kRemove);
    Press(dlg, IDCANCEL);
  });
  SendMessageA(tb_, TB_CUSTOMIZE, 0, 0);
  // Nothing left pending means the dialog did open and the script ran; otherwise the lists below
  // would merely be empty.
  EXPECT_EQ(script.Pending(), 0u);
  // The available list offers a separator and what is not on the bar yet.
  EXPECT_EQ(avail, (std::vector<std::string>{"分隔符", "保存", "打印"}));
  EXPECT_EQ(current, (std::vector<std::string>{"新建", "分隔符", "打开"}));
  // Each change is a question followed by TBN_TOOLBARCHANGE once it is made. 保存 goes in before 打开,
  // then 新建 is removed, which leaves separator, 保存, 打开.
  EXPECT_EQ(owner_.codes, Adjusted({TBN_QUERYINSERT, TBN_TOOLBARCHANGE, TBN_QUERYDELETE, TBN_TOOLBARCHANGE}));
  EXPECT_EQ(Shapes(tb_), (std::vector<Shape>{{0, 0, TBSTATE_ENABLED, TBSTYLE_SEP},
                                             {2, 102, TBSTATE_ENABLED, 0},
                                             {1, 101, TBSTATE_ENABLED | TBSTATE_CHECKED, TBSTYLE_CHECK}}));
}

TEST_F(ToolbarCustomTest, RefusedChangesLeaveTheBarAlone) {
  struct Case {
    const char* what;
    bool allowInsert, allowDelete;
    int list, button;
    const char* item;
    UINT asked;
  };
  const Case cases[] = {
      {"delete refused", true, false, kCurrent, kRemove, "打开", TBN_QUERYDELETE},
      {"insert refused", false, true, kAvail, kAdd, "打印", TBN_QUERYINSERT},
  };
  for (const Case& c : cases) {
    // The same Owner serves both cases, so codes left from the first would spoil the second
    // comparison.
    owner_.codes.clear();
    owner_.allowInsert = c.allowInsert;
    owner_.allowDelete = c.allowDelete;
    std::vector<Shape> before = Shapes(tb_);
    std::vector<std::string> after;
    kr::UiScript script;
    script.Dialog([&](HWND dlg) {
      Choose(dlg, c.list, c.item);
      Press(dlg, c.button);
      after = Items(dlg, kCurrent);
      Press(dlg, IDCANCEL);
    });
    SendMessageA(tb_, TB_CUSTOMIZE, 0, 0);
    // The question is the only code in the middle: a refused change sends no TBN_TOOLBARCHANGE.
    EXPECT_EQ(owner_.codes, Adjusted({c.asked})) << c.what;
    EXPECT_EQ(Shapes(tb_), before) << c.what;
    EXPECT_EQ(after, (std::vector<std::string>{"新建", "分隔符", "打开"})) << c.what;
  }
}

TEST_F(ToolbarCustomTest, ResetBringsBackWhatTheOwnerSavedAtTheStart) {
  owner_.saveOnBegin = true;
  std::vector<Shape> before = Shapes(tb_);
  std::vector<std::string> afterReset;
  kr::UiScript script;
  script.Dialog([&](HWND dlg) {
    Choose(dlg, kAvail, "分隔符");
    Press(dlg, kAdd);
    Choose(dlg, kCurrent, "新建");
    Press(dlg, kRemove);
    Press(dlg, kReset);
    // Read while the dialog is still open, to show that its list follows the restored bar at once.
    afterReset = Items(dlg, kCurrent);
    Press(dlg, IDCANCEL);
  });
  SendMessageA(tb_, TB_CUSTOMIZE, 0, 0);
  EXPECT_EQ(Shapes(tb_), before);
  EXPECT_EQ(afterReset, (std::vector<std::string>{"新建", "分隔符", "打开"}));
  EXPECT_EQ(owner_.codes, Adjusted({TBN_QUERYINSERT, TBN_TOOLBARCHANGE, TBN_QUERYDELETE, TBN_TOOLBARCHANGE, TBN_RESET,
                                    TBN_TOOLBARCHANGE}));
}

TEST_F(ToolbarCustomTest, HeadlessWithoutAnAnswerClosesWithNothingChanged) {
  std::vector<Shape> before = Shapes(tb_);
  // No script is queued, yet the call must return by itself. The offers are still asked for
  // between the begin and end notifications.
  SendMessageA(tb_, TB_CUSTOMIZE, 0, 0);
  EXPECT_EQ(Shapes(tb_), before);
  EXPECT_EQ(owner_.codes, Adjusted({}));
}

}  // namespace

namespace {

// The class-library form: the bar answers its own customise notifications, reflected to it
// by its parent window, and keeps its state through SaveState/RestoreState.
class SelfCustomisingBar : public CToolBarCtrl {
 public:
  std::vector<UINT> codes;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message != WM_NOTIFY) return CToolBarCtrl::OnChildNotify(message, wParam, lParam, pResult);
    auto* nm = (NMTOOLBARA*)lParam;
    // Records every WM_NOTIFY code with no range check, so the expected list in the test has to
    // account for all of them.
    codes.push_back(nm->hdr.code);
    switch (nm->hdr.code) {
      case TBN_GETBUTTONINFOA:
        *pResult = nm->iItem < 3;
        // Items 0 to 2 become commands 500 to 502, named cmd0 to cmd2; item 3 gets a zero result,
        // which ends the listing. The TRUE returned afterwards only says the notification was
        // handled, while the bar's answer travels in *pResult.
        if (*pResult) {
          nm->tbButton = Btn(nm->iItem, 500 + nm->iItem);
          snprintf(nm->pszText, (size_t)nm->cchText, "cmd%d", nm->iItem);
        }
        return TRUE;
      case TBN_BEGINADJUST: SaveState(HKEY_CURRENT_USER, kKey, kValue); return TRUE;
      case TBN_RESET: RestoreState(HKEY_CURRENT_USER, kKey, kValue); *pResult = 1; return TRUE;
      case TBN_QUERYINSERT:
      case TBN_QUERYDELETE: *pResult = 1; return TRUE;
      default: return TRUE;
    }
  }
};

TEST_F(ToolbarCustomTest, ReflectedNotificationsDriveTheCustomiseDialog) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
  SelfCustomisingBar bar;
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 30), &frame, 400));
  TBBUTTON first = Btn(0, 500);
  bar.AddButtons(1, &first);
  std::vector<std::string> avail;
  kr::UiScript script;
  script.Dialog([&](HWND dlg) {
    avail = Items(dlg, kAvail);
    Choose(dlg, kAvail, "cmd2");
    Press(dlg, kAdd);
    // Checked inside the script because the reset that follows takes the added button away again.
    EXPECT_EQ(Shapes(bar.m_hWnd), (std::vector<Shape>{{0, 500, TBSTATE_ENABLED, 0}, {2, 502, TBSTATE_ENABLED, 0}}));
    Press(dlg, kReset);
    Press(dlg, IDCANCEL);
  });
  bar.Customize();
  EXPECT_EQ(avail, (std::vector<std::string>{"分隔符", "cmd1", "cmd2"}));
  EXPECT_EQ(Shapes(bar.m_hWnd), (std::vector<Shape>{{0, 500, TBSTATE_ENABLED, 0}}));
  // Three offers make four requests. The reset is followed by a TBN_TOOLBARCHANGE of its own, just
  // as the insertion was.
  EXPECT_EQ(bar.codes, (std::vector<UINT>{TBN_BEGINADJUST, TBN_GETBUTTONINFOA, TBN_GETBUTTONINFOA, TBN_GETBUTTONINFOA,
                                          TBN_GETBUTTONINFOA, TBN_QUERYINSERT, TBN_TOOLBARCHANGE, TBN_RESET,
                                          TBN_TOOLBARCHANGE, TBN_ENDADJUST}));
  bar.DestroyWindow();
  frame.DestroyWindow();
}

}  // namespace
