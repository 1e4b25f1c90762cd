#include <algorithm>
#include <string>
#include <vector>

#include "afx/ctl_datetime.h"
#include "ctl_test_support.h"

namespace ti = kr::ui::testinput;
using ctltest::CtlTest;

namespace {

struct FieldNote {
  int field, value;
};
std::vector<FieldNote> g_fields;
std::vector<int> g_commands;  // EN_* codes from the control
int g_replace = -2;           // a value the parent puts in place of the one typed (-2: none)

LRESULT CALLBACK IpParent(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NOTIFY && ((NMHDR*)l)->code == IPN_FIELDCHANGED) {
    auto* nm = (NMIPADDRESS*)l;
    g_fields.push_back({nm->iField, nm->iValue});
    if (g_replace != -2) nm->iValue = g_replace;
    return 0;
  }
  if (m == WM_COMMAND && l && LOWORD(w) == 401) {
    g_commands.push_back(HIWORD(w));
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

class IpTest : public CtlTest {
 protected:
  void SetUp() override {
    CtlTest::SetUp();
    SetWindowLongPtrA(parent_, GWLP_WNDPROC, (LONG_PTR)IpParent);
    g_fields.clear();
    g_commands.clear();
    g_replace = -2;
    ip_ = Make(WC_IPADDRESS, "", WS_BORDER, 401, 10, 10, 160, 24);
    other_ = Make("Edit", "", 0, 402, 10, 50, 100, 24);
  }
  void TearDown() override {
    SetWindowLongPtrA(parent_, GWLP_WNDPROC, (LONG_PTR)ctltest::ParentProc);
    CtlTest::TearDown();
  }
  std::string Address(int* filled = nullptr) {
    DWORD a = 0xDEADBEEF;
    int n = (int)SendMessageA(ip_, IPM_GETADDRESS, 0, (LPARAM)&a);
    if (filled) *filled = n;
    char buf[32];
    snprintf(buf, sizeof buf, "%u.%u.%u.%u", FIRST_IPADDRESS(a), SECOND_IPADDRESS(a), THIRD_IPADDRESS(a),
             FOURTH_IPADDRESS(a));
    return buf;
  }
  HWND Field(int k) { return GetDlgItem(ip_, k); }
  // Keys go to the window that has the focus when they are pressed, so each waits its turn.
  void Type(const std::string& s) {
    for (char c : s) {
      ti::Type(std::string(1, c));
      Pump();
    }
  }
  void Press(UINT vk, int times = 1) {
    for (int i = 0; i < times; ++i) {
      ti::PressKey(vk);
      Pump();
    }
  }
  HWND ip_ = nullptr, other_ = nullptr;
};

TEST_F(IpTest, MessagesSetReadAndClear) {
  int filled = -1;
  EXPECT_TRUE(SendMessageA(ip_, IPM_ISBLANK, 0, 0));
  EXPECT_EQ(Address(&filled), "0.0.0.0");
  EXPECT_EQ(filled, 0);
  SendMessageA(ip_, IPM_SETADDRESS, 0, MAKEIPADDRESS(10, 0, 255, 7));
  EXPECT_EQ(Address(&filled), "10.0.255.7");
  EXPECT_EQ(filled, 4);
  EXPECT_FALSE(SendMessageA(ip_, IPM_ISBLANK, 0, 0));
  EXPECT_EQ(Text(Field(2)), "255");
  SendMessageA(ip_, IPM_CLEARADDRESS, 0, 0);
  EXPECT_TRUE(SendMessageA(ip_, IPM_ISBLANK, 0, 0));
  EXPECT_EQ(Address(&filled), "0.0.0.0");
  EXPECT_EQ(filled, 0);
  struct Range {
    WPARAM field;
    int lo, hi;
    LRESULT result;
  } ranges[] = {{0, 1, 223, TRUE}, {3, 200, 100, FALSE}, {4, 0, 10, FALSE}};
  for (const Range& r : ranges)
    EXPECT_EQ(SendMessageA(ip_, IPM_SETRANGE, r.field, MAKEIPRANGE(r.lo, r.hi)), r.result) << r.field;
  // The program's own changes are not announced.
  EXPECT_TRUE(g_fields.empty());
}

TEST_F(IpTest, TypedAddressMovesThroughTheFields) {
  SetFocus(ip_);
  Pump();
  EXPECT_EQ(GetFocus(), Field(0));
  Type("192.168.1.20");
  Pump();
  EXPECT_EQ(GetFocus(), Field(3));
  SetFocus(other_);
  Pump();
  int filled = 0;
  EXPECT_EQ(Address(&filled), "192.168.1.20");
  EXPECT_EQ(filled, 4);
  // Each field is announced as it is left; a dot right after a full field is not a move.
  std::vector<std::pair<int, int>> seen;
  for (auto& f : g_fields) seen.push_back({f.field, f.value});
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 192}, {1, 168}, {2, 1}, {3, 20}}));
  ASSERT_FALSE(g_commands.empty());
  EXPECT_EQ(g_commands.front(), EN_SETFOCUS);
  EXPECT_EQ(g_commands.back(), EN_KILLFOCUS);
  EXPECT_EQ(std::count(g_commands.begin(), g_commands.end(), EN_CHANGE), 9);  // one per digit
}

TEST_F(IpTest, RangesClampAndKeysMoveBack) {
  SendMessageA(ip_, IPM_SETRANGE, 0, MAKEIPRANGE(1, 223));
  SendMessageA(ip_, IPM_SETFOCUS, 0, 0);
  Pump();
  Type("300");  // over the field's top: held at 223 when the caret moves on
  Pump();
  EXPECT_EQ(GetFocus(), Field(1));
  EXPECT_EQ(Text(Field(0)), "223");
  Type("0.99");
  Pump();
  EXPECT_EQ(Text(Field(1)), "0");
  EXPECT_EQ(Text(Field(2)), "99");
  EXPECT_EQ(GetFocus(), Field(2));
  Type("\b\b\b");  // the third at the start of an empty field: back into the one before
  Pump();
  EXPECT_EQ(GetFocus(), Field(1));
  EXPECT_EQ(Text(Field(2)), "");
  Press(VK_LEFT, 2);  // the caret was after "0"
  Pump();
  EXPECT_EQ(GetFocus(), Field(0));
  // The parent may put its own value in a field it is told about.
  g_replace = 7;
  SendMessageA(ip_, IPM_SETFOCUS, 3, 0);
  Type("12");
  SetFocus(other_);
  Pump();
  EXPECT_EQ(Text(Field(3)), "7");
  // Focus to "the first blank field".
  SendMessageA(ip_, IPM_SETFOCUS, 99, 0);
  Pump();
  EXPECT_EQ(GetFocus(), Field(2));
}

TEST_F(IpTest, AddressCtrlWrapper) {
  CIPAddressCtrl c;
  c.Attach(ip_);
  c.SetAddress(127, 0, 0, 1);
  BYTE a, b, d, e;
  EXPECT_EQ(c.GetAddress(a, b, d, e), 4);
  EXPECT_EQ((int)a, 127);
  EXPECT_EQ((int)e, 1);
  c.ClearAddress();
  EXPECT_TRUE(c.IsBlank());
  c.Detach();
}

}  // namespace
