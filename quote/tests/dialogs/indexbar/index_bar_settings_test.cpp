// The index bar settings over the status window's index table: the groups as the table
// holds them, the instruments added and refused, a full group, and what OK writes with and
// without the status window's bindings. The dialog is captured.
#include <gtest/gtest.h>

#include <StockManager.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../../../../common/tests/market_fixture.h"
#include "../dialogs_test_support.h"
#include "dialogs/blocks/DlgSelStock.h"
#include "dialogs/indexbar/DlgIndexUserDef.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/status/StatusModel.h"

namespace {

using namespace kr::quote::dialogs_test;

// The structure is zeroed first and at most six characters are copied, so a shorter code is filled
// up with zeros.
CodeInfo Code(int type, const char* code) {
  CodeInfo c{};
  c.m_marketType = (short)type;
  std::strncpy(c.m_code, code, 6);
  return c;
}

std::vector<std::string> Items(HWND list) {
  std::vector<std::string> out;
  const int n = (int)::SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    // LB_GETTEXT takes no buffer size, so the listed names must stay under 64 bytes with their
    // terminator.
    char buf[64] = {};
    ::SendMessageA(list, LB_GETTEXT, i, (LPARAM)buf);
    out.push_back(buf);
  }
  return out;
}

class IndexBarSettings : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The A shares suffice to fill a group of six and still have one over. 600028 has no name on
    // purpose, to see what the list shows for it.
    ASSERT_NE(sysbench_test::AddMarket(0x1100, 20240603, {{0x1100, "指数"}, {0x1101, "A股"}},
                                       {{0x1100, "1A0001", "上证指数"},
                                        {0x1101, "600000", "浦发银行"},
                                        {0x1101, "600036", "招商银行"},
                                        {0x1101, "600519", "贵州茅台"},
                                        {0x1101, "601398", "工商银行"},
                                        {0x1101, "601988", "中国银行"},
                                        {0x1101, "601857", "中国石油"},
                                        {0x1101, "600028", ""}}),
              nullptr);
    ASSERT_NE(sysbench_test::AddMarket(0x1800, 20240603, {{0x1801, "其他"}}, {{0x1801, "X00001", "其他一"}}), nullptr);
    // The cast is needed because 0xF100 is beyond the positive range of a short.
    ASSERT_NE(sysbench_test::AddMarket((short)0xF100, 20240603, {{0xF101, "外部"}}, {{0xF101, "Y00001", "外部一"}}),
              nullptr);
    set = new UserIndexSet(0);
    SetUserIndexSet(set);
    Slot(0, 0, 0x1100, "1A0001", "上证指数");
    Slot(0, 1, 0x1101, "600000", "浦发银行");
    // A code that no market knows: it stands in the table but must not show up in the dialog's
    // list.
    Slot(1, 0, 0x1101, "999999", "不存在");
    // Placed in slot 3 with empty slots before it, to see that OK closes the gap.
    Slot(2, 3, 0x1101, "600036", "招商银行");
    // Fills the working data with non-zero bytes, so a reset by OK can be told from data left as
    // they were.
    std::memset(set->Entry(2, 3).m_values, 7, sizeof set->Entry(2, 3).m_values);
  }
  void TearDown() override {
    // The shared pointer is cleared before the table it refers to is deleted.
    SetUserIndexSet(nullptr);
    delete set;
    CStockManager::FreeStock();
    MainWindowTest::TearDown();
  }
  // Writes straight into the table, as the state the dialog finds when it opens.
  void Slot(int g, int s, int type, const char* code, const char* name) {
    StockUserInfo& stock = set->Entry(g, s).m_stock;
    stock.m_stockCode = Code(type, code);
    std::strncpy(stock.m_stockName, name, sizeof stock.m_stockName);
  }
  static KqCurKeyInfo Key(int type, const char* code) {
    KqCurKeyInfo key;
    const CodeInfo c = Code(type, code);
    key.Copy(&c);
    return key;
  }
  // Gives a group the focus, as a click in it does.
  static void Focus(HWND dlg, int id) {
    ::SetFocus(::GetDlgItem(dlg, id));
    // Lets messages that the focus change posted run before the next step.
    kr::test::PumpPending();
  }
  // Sends the message a dragged instrument arrives with and returns the dialog's answer.
  // SendMessage is synchronous, so the key may be a temporary of the caller.
  static LRESULT Drop(HWND dlg, const KqCurKeyInfo& key) {
    return ::SendMessageA(dlg, JW_USER_DRAGDATA, 0, (LPARAM)&key);
  }
  std::string SlotCode(int g, int s) {
    const UserIndexEntry& e = set->Entry(g, s);
    return e.IsEmpty() ? std::string() : std::string(e.m_stock.m_stockCode.m_code, 6);
  }

  UserIndexSet* set = nullptr;
};

TEST_F(IndexBarSettings, InstrumentsAreAddedRefusedAndReplacedAndOkWritesTheTable) {
  SendingChild* frame = OpenChild();
  // The frame's start builds the block market afresh: a block comes after it.
  ASSERT_NE(sysbench_test::AddMarket(0x1400, 20240603, {{0x1401, "板块"}}, {{0x1401, "B00001", "银行板块"}}), nullptr);
  // Set beforehand, so the 0 found after OK must have been written by the dialog.
  set->m_bThree = 1;
  std::vector<std::string> groups[3];
  std::vector<std::string> boxes;
  LRESULT noGroup = -1, added = -1, again = -1;
  int selectedAfterAgain = -1;
  std::vector<std::string> full, replacedSelected, replacedLast, dragged;
  {
    kr::UiScript script;
    script.Dialog([&](HWND dlg) {
      for (int g = 0; g < 3; ++g) groups[g] = Items(::GetDlgItem(dlg, std::vector<int>{10158, 16134, 10317}[g]));
      EXPECT_EQ(Text(dlg, CDlgIndexUserDef::kSeconds), "") << "no interval bound";
      EXPECT_EQ(::IsDlgButtonChecked(dlg, CDlgIndexUserDef::kShow), 0u);
      // The first group has the focus at the start; the interval edit takes the group away.
      ::SetFocus(::GetDlgItem(dlg, CDlgIndexUserDef::kSeconds));
      // With the focus in the edit there is no current group, so the drop has nowhere to go and
      // answers 0.
      noGroup = Drop(dlg, Key(0x1101, "600519"));
      // Refused kinds: a block, class 0x1800 and the 0xF000 group.
      Focus(dlg, CDlgIndexUserDef::kGroup2);
      // Emptied here so that the boxes read below come from the next four drops alone.
      kr::UiScript::ClearLog();
      for (const auto& [type, code] : std::vector<std::pair<int, const char*>>{
               {0x1401, "B00001"}, {0x1801, "X00001"}, {0xF101, "Y00001"}, {0x1101, "777777"}})
        Drop(dlg, Key(type, code));
      // Four drops but three boxes: the unknown code 777777 is passed over without a message.
      boxes = BoxTexts();
      added = Drop(dlg, Key(0x1101, "600519"));
      // The stock is in the group already, so the second drop answers 0 instead of the frame's
      // handle.
      again = Drop(dlg, Key(0x1101, "600519"));
      HWND two = ::GetDlgItem(dlg, CDlgIndexUserDef::kGroup2);
      ::SendMessageA(two, LB_SETCURSEL, (WPARAM)-1, 0);
      Drop(dlg, Key(0x1101, "600000"));
      Drop(dlg, Key(0x1101, "600519"));
      // The selection was cleared and 600000 added at index 1, so a result of 0 can only come from
      // finding 600519 again at the top.
      selectedAfterAgain = (int)::SendMessageA(two, LB_GETCURSEL, 0, 0);
      // Four more after 600519 and 600000 bring the group to six, the most it holds.
      for (const char* code : {"600036", "601398", "601988", "601857"}) Drop(dlg, Key(0x1101, code));
      full = Items(two);
      // A seventh replaces the selected entry, or the last one when none is selected.
      ::SendMessageA(two, LB_SETCURSEL, 1, 0);
      // Row 1, 浦发银行, goes out, and the new entry is put at the end, not in the freed place; the
      // rows after it move up.
      Drop(dlg, Key(0x1100, "1A0001"));
      replacedSelected = Items(two);
      ::SendMessageA(two, LB_SETCURSEL, (WPARAM)-1, 0);
      // With nothing selected the last entry, 上证指数, makes way.
      Drop(dlg, Key(0x1101, "600028"));
      replacedLast = Items(two);
      // The second entry of the first group dragged onto the first.
      HWND one = ::GetDlgItem(dlg, CDlgIndexUserDef::kGroup1);
      auto rowPoint = [&](int row) {
        RECT r{};
        ::SendMessageA(one, LB_GETITEMRECT, row, (LPARAM)&r);
        POINT p{r.left + 10, (r.top + r.bottom) / 2};
        return p;
      };
      // The points are in the list's own coordinates. ClientToScreen converts in place, so screen
      // is a copy and from stays usable for the message. The cursor is moved along with the
      // messages, so code that reads either one sees the same point.
      POINT from = rowPoint(1), to = rowPoint(0), screen = from;
      ::ClientToScreen(one, &screen);
      ::SetCursorPos(screen.x, screen.y);
      ::SendMessageA(one, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
      screen = to;
      ::ClientToScreen(one, &screen);
      ::SetCursorPos(screen.x, screen.y);
      ::SendMessageA(one, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
      ::SendMessageA(one, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
      // Read once the button is up, when the drag has been carried out.
      dragged = Items(one);
      Capture(dlg, "index_bar_settings.png");
      Press(dlg, IDOK);
    });
    // Runs the modal dialog with the script inside it; the values gathered in the script are
    // checked after it closes.
    EXPECT_EQ(RunShellDialog(kr::quote::ShellDialog::IndexUserDef, kr::quote::ShellDialogArgs{}), IDOK);
  }
  EXPECT_EQ(groups[0], (std::vector<std::string>{"上证指数", "浦发银行"}));
  EXPECT_TRUE(groups[1].empty()) << "an unknown code is not listed";
  EXPECT_EQ(groups[2], (std::vector<std::string>{"招商银行"}));
  EXPECT_EQ(noGroup, 0) << "nothing without a current group";
  EXPECT_EQ(boxes, std::vector<std::string>(3, "不是有效的代码，请重新选择！"));
  EXPECT_EQ(added, (LRESULT)frame->GetSafeHwnd());
  EXPECT_EQ(again, 0) << "a listed stock is only selected";
  EXPECT_EQ(selectedAfterAgain, 0);
  EXPECT_EQ(full, (std::vector<std::string>{"贵州茅台", "浦发银行", "招商银行", "工商银行", "中国银行", "中国石油"}));
  EXPECT_EQ(replacedSelected,
            (std::vector<std::string>{"贵州茅台", "招商银行", "工商银行", "中国银行", "中国石油", "上证指数"}));
  EXPECT_EQ(replacedLast,
            (std::vector<std::string>{"贵州茅台", "招商银行", "工商银行", "中国银行", "中国石油", "600028"}))
      << "a nameless stock shows its code";

  // OK: every group's slots in list order, the unticked box clears the show flag.
  EXPECT_EQ(set->m_bThree, 0);
  const std::vector<std::string> wantGroup2 = {"600519", "600036", "601398", "601988", "601857", "600028"};
  // The codes behind the names of replacedLast, in the same order.
  for (int s = 0; s < 6; ++s) EXPECT_EQ(SlotCode(1, s), wantGroup2[s]) << s;
  EXPECT_EQ(dragged, (std::vector<std::string>{"浦发银行", "上证指数"}));
  EXPECT_EQ(SlotCode(0, 0), "600000") << "the slots in the dragged order";
  EXPECT_EQ(SlotCode(0, 1), "1A0001");
  EXPECT_EQ(SlotCode(0, 2), "");
  EXPECT_EQ(SlotCode(2, 0), "600036") << "the third group closes up";
  EXPECT_EQ(SlotCode(2, 3), "");
  // The entry moved from slot 3 to slot 0, and the bytes set to 7 at the start did not come along.
  EXPECT_EQ(set->Entry(2, 0).m_values[0], 0) << "the working data start again";
}

// "添加" picks a stock in the stock selection dialog for the group that had the focus.
TEST_F(IndexBarSettings, TheAddButtonPicksAStockForTheCurrentGroup) {
  OpenChild();
  std::vector<std::string> offered, third;
  {
    kr::UiScript script;
    // The answers are used in the order they are queued: the settings dialog first, then the
    // picker that its add button opens.
    script.Dialog([&](HWND dlg) {
      Focus(dlg, CDlgIndexUserDef::kGroup3);
      Press(dlg, CDlgIndexUserDef::kAdd);
      // The press returns only after the picker has closed, so the list already holds the new
      // stock.
      third = Items(::GetDlgItem(dlg, CDlgIndexUserDef::kGroup3));
      Press(dlg, IDOK);
    });
    script.Dialog([&](HWND picker) {
      // The class of the A shares, then its stock.
      HWND classes = ::GetDlgItem(picker, CDlgSelStock::kClasses);
      for (int i = 0; i < (int)::SendMessageA(classes, LVM_GETITEMCOUNT, 0, 0); ++i) {
        char text[64] = {};
        LVITEMA item{};
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendMessageA(classes, LVM_GETITEMTEXTA, i, (LPARAM)&item);
        if (std::string(text) != "A股") continue;
        LVITEMA state{};
        state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageA(classes, LVM_SETITEMSTATE, i, (LPARAM)&state);
      }
      // Lets the choice of class take effect, so the stock list is filled before it is read.
      kr::test::PumpPending();
      HWND stocks = ::GetDlgItem(picker, CDlgSelStock::kStocks);
      const int n = (int)::SendMessageA(stocks, LVM_GETITEMCOUNT, 0, 0);
      for (int i = 0; i < n; ++i) {
        char text[64] = {};
        LVITEMA item{};
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendMessageA(stocks, LVM_GETITEMTEXTA, i, (LPARAM)&item);
        offered.push_back(text);
        // Only the selection mark is moved, without selecting the row, and the picker's OK still
        // finds the stock by it.
        if (std::string(text) == "贵州茅台") ::SendMessageA(stocks, LVM_SETSELECTIONMARK, 0, i);
      }
      Press(picker, IDOK);
    });
    EXPECT_EQ(RunShellDialog(kr::quote::ShellDialog::IndexUserDef, kr::quote::ShellDialogArgs{}), IDOK);
  }
  ASSERT_NE(std::find(offered.begin(), offered.end(), "贵州茅台"), offered.end());
  EXPECT_EQ(third, (std::vector<std::string>{"招商银行", "贵州茅台"}));
  // 招商银行 has closed up from slot 3 to slot 0, so the new stock lands in slot 1.
  EXPECT_EQ(SlotCode(2, 1), "600519");
}

TEST_F(IndexBarSettings, TheStatusWindowsBindingsAreShownAndTakenBack) {
  OpenChild();
  // A typed 0 is a valid interval. "12abc" is refused as a whole: the dialog stays open, and both
  // bound values keep what they had, though the box was ticked.
  struct Case {
    const char* typed;
    bool tick;
    bool closes;
    int seconds;
    unsigned char show;
  } cases[] = {
      {"7", true, true, 7, 1},
      {"0", false, true, 0, 0},
      {"12abc", true, false, 5, 0},
  };
  for (const Case& c : cases) {
    // Declared anew in each pass, so every case starts from 5 and unticked, and the "5" shown
    // cannot come from the case before.
    int seconds = 5;
    unsigned char show = 0;
    std::string shown;
    bool stillOpen = false;
    kr::UiScript script;
    script.Dialog([&](HWND dlg) {
      shown = Text(dlg, CDlgIndexUserDef::kSeconds);
      ::SetDlgItemTextA(dlg, CDlgIndexUserDef::kSeconds, c.typed);
      ::SendDlgItemMessageA(dlg, CDlgIndexUserDef::kShow, BM_SETCHECK, c.tick ? BST_CHECKED : BST_UNCHECKED, 0);
      Press(dlg, IDOK);
      // Taken inside the script, because after RunShellDialog returns the window is gone in either
      // case.
      stillOpen = ::IsWindow(dlg) && ::IsWindowVisible(dlg);
    });
    // The binding holds the addresses of these locals, and the dialog writes through them; they
    // must live until RunShellDialog returns.
    kr::quote::IndexBarBinding binding{&seconds, &show};
    kr::quote::ShellDialogArgs args;
    args.data = &binding;
    const int result = RunShellDialog(kr::quote::ShellDialog::IndexUserDef, args);
    EXPECT_EQ(shown, "5") << c.typed;
    // A refused OK leaves the dialog to be closed by the script, which gives IDCANCEL.
    EXPECT_EQ(result, c.closes ? IDOK : IDCANCEL) << c.typed;
    EXPECT_EQ(stillOpen, !c.closes) << c.typed;
    EXPECT_EQ(seconds, c.seconds) << c.typed;
    EXPECT_EQ(show, c.show) << c.typed;
  }
}

}  // namespace
