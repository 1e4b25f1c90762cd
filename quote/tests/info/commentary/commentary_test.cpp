// The floating commentary window: the packet walk within its bytes, which kinds are shown,
// the lines of commentary and free text items, the click on a line that has more, and the
// caption strip's buttons.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <InfoRequests.h>
#include <KqFilePath.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "info/commentary/CommentaryPacket.h"
#include "info/commentary/KqFloatWnd.h"
#include "kr/test/pump.h"
#include "info/browser/InfoTreeDisp.h"

namespace {

// Checks the floating commentary window from raw bytes up to mouse clicks. Packet turns Item
// records into a binary answer, which the tests feed either to ReadCommentaryPacket alone or,
// through the fixture's Take, to OnRealtimeInfo of a real window whose list is then read back with
// Line. The window tests take their settings from a profile file named after the process and
// removed after each test. The click test also installs a callback that records page openings,
// which TearDown takes out again.
struct Item {
  uint32_t date, time;
  std::string title;
  uint16_t more;
  std::string text;
  int declared = -1;  // the text length written, when it is not the text's
};

// Writes a 20-byte head with the type at 0, the kind at 16 and the count at 18, then a 76-byte
// head and the text for each item. In the item head the date is at 0, the time at 4, the title at
// 8, the more flag at 72 and the text length at 74. The title is cut to 63 bytes so that a zero
// still ends it before offset 72. The count goes in as given, so a test can make it disagree with
// the items.
std::vector<char> Packet(uint16_t kind, int16_t count, const std::vector<Item>& items, uint16_t type = 0x0A08) {
  std::vector<char> p(20, 0);
  memcpy(p.data(), &type, 2);
  memcpy(p.data() + 16, &kind, 2);
  memcpy(p.data() + 18, &count, 2);
  for (const Item& it : items) {
    std::vector<char> head(76, 0);
    memcpy(head.data(), &it.date, 4);
    memcpy(head.data() + 4, &it.time, 4);
    memcpy(head.data() + 8, it.title.data(), std::min<size_t>(it.title.size(), 63));
    memcpy(head.data() + 72, &it.more, 2);
    const uint16_t n = it.declared >= 0 ? (uint16_t)it.declared : (uint16_t)it.text.size();
    memcpy(head.data() + 74, &n, 2);
    p.insert(p.end(), head.begin(), head.end());
    p.insert(p.end(), it.text.begin(), it.text.end());
    // The length field says 0 but one zero byte follows, so the next head starts 77 bytes on, not
    // 76.
    if (it.text.empty()) p.push_back(0);
  }
  return p;
}

TEST(CommentaryPacket, TheWalkStaysWithinTheBytesAndAnEmptyTextTakesOne) {
  const Item a{20240603, 93500, "盘中点评", 1, "全文"}, empty{20240603, 93600, "空", 0, ""};
  const std::vector<char> two = Packet(1, 2, {a, empty});
  ASSERT_EQ(two.size(), 20u + 76 + 4 + 77) << "a text of no bytes still takes one";
  // items is the number of whole items the walk must keep. Without its last byte the second item
  // has a full head but no filler byte, so 1 is left; the cut at 140 leaves 40 of that head's 76
  // bytes, again 1. A declared length of 60000 over three real bytes drops that item and keeps the
  // one before it.
  struct Case {
    const char* name;
    std::vector<char> bytes;
    size_t items;
  } cases[] = {
      {"both", two, 2},
      {"a count beyond the items", Packet(1, 5, {a, empty}), 2},
      {"the last byte missing", std::vector<char>(two.begin(), two.end() - 1), 1},
      {"a head cut short", std::vector<char>(two.begin(), two.begin() + 20 + 80 + 40), 1},
      {"a length past the end", Packet(1, 2, {a, Item{1, 2, "t", 0, "abc", 60000}}), 1},
      {"a negative count", Packet(1, -1, {a}), 0},
  };
  for (const Case& c : cases) {
    CommentaryPacket p;
    // Damage behind the packet head is no failure: the reader returns true with the items it could
    // take. Fewer than 20 bytes, as in the last check, give false.
    ASSERT_TRUE(ReadCommentaryPacket(c.bytes.data(), (long)c.bytes.size(), p)) << c.name;
    EXPECT_EQ(p.m_ayItems.size(), c.items) << c.name;
  }
  CommentaryPacket p;
  ReadCommentaryPacket(two.data(), (long)two.size(), p);
  EXPECT_EQ(p.m_nKind, 1);
  EXPECT_STREQ(p.m_ayItems[0].m_strText, "全文");
  EXPECT_EQ(p.m_ayItems[1].m_lTime, 93600u);
  EXPECT_TRUE(p.m_ayItems[1].m_strText.IsEmpty());
  EXPECT_FALSE(ReadCommentaryPacket(two.data(), 19, p)) << "no head";
}

// wnd is also the slot handed to SetThisParam: the window sets it to null when it ends, so test it
// before use once a close is possible.
class FloatWnd : public ::testing::Test {
 protected:
  FloatWnd() : app("commentary_wnd_test") {}
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's settings.
    profile = CKqFilePath::GetPath(4) + "commentary_wnd_test_" + CString(std::to_string(::getpid()).c_str()) + ".ini";
    // The application holds a bare pointer into profile's text, so profile must not change while
    // it is set.
    app.m_pszProfileName = profile;
    wnd = new CKqFloatWnd;
    ASSERT_TRUE(wnd->Create(CKqFloatWnd::IDD, nullptr));
    wnd->SetThisParam(&wnd);
  }
  void TearDown() override {
    // Null when the test itself has already closed the window.
    if (wnd) wnd->DestroyWindow();
    kr::test::PumpPending();
    // profile is declared after app and so destroyed before it; without this reset app would be
    // left with a dangling pointer.
    app.m_pszProfileName = nullptr;
    std::remove(Native(profile).c_str());
    SetInfoTreePageWatchForTest(nullptr);
  }
  static std::string Native(const CString& path) {
    std::string s = (LPCSTR)path;
    for (char& c : s)
      if (c == '\\') c = '/';
    return s;
  }
  // A line that does not exist gives an empty string, so a comparison fails instead of reading
  // through null.
  std::string Line(int i) {
    const RealTimeInfoEntry* e = wnd->List().EntryAt(i);
    return e ? std::string((LPCSTR)e->m_strText) : std::string();
  }
  BOOL Take(const std::vector<char>& p) { return wnd->OnRealtimeInfo(p.data(), (long)p.size()); }

  CWinApp app;
  CString profile;
  CKqFloatWnd* wnd = nullptr;
};

TEST_F(FloatWnd, TheSwitchAndTheHiddenKindsDecideWhatIsShown) {
  const Item a{20240603, 93500, "t", 0, "x"};
  EXPECT_TRUE(IsRealtimeInfoShown(3, FALSE)) << "shown by default";
  // The blanks around the numbers and the separator are deliberate: 3 and 7 must be recognised in
  // spite of them.
  app.WriteProfileString("UserData", "实时解盘", " 3 ; 7 ");
  // force gets past the RealtimeInfoOpen switch only; kind 7 stays hidden even with it set.
  struct {
    int kind;
    BOOL force, shown;
  } cases[] = {{3, FALSE, FALSE}, {7, FALSE, FALSE}, {5, FALSE, TRUE}, {0, FALSE, TRUE}, {7, TRUE, FALSE}};
  for (auto c : cases) EXPECT_EQ(IsRealtimeInfoShown(c.kind, c.force), c.shown) << c.kind;
  EXPECT_FALSE(Take(Packet(7, 1, {a})));
  EXPECT_EQ(wnd->List().GetCount(), 0);

  app.WriteProfileInt("UserData", "RealtimeInfoOpen", 0);
  EXPECT_FALSE(IsRealtimeInfoShown(5, FALSE));
  EXPECT_TRUE(IsRealtimeInfoShown(5, TRUE)) << "the settings' call still reads the kinds";
  EXPECT_FALSE(IsRealtimeInfoShown(3, TRUE));
  EXPECT_FALSE(Take(Packet(5, 1, {a})));

  app.WriteProfileInt("UserData", "RealtimeInfoOpen", 1);
  EXPECT_FALSE(wnd->OnRealtimeInfo(nullptr, 0));
  // TRUE does not mean that a line was added: a type other than 0x0A08 returns TRUE and leaves the
  // list empty, as the count checked below shows.
  EXPECT_TRUE(Take(Packet(5, 1, {a}, 0x0A01))) << "another answer is let through";
  EXPECT_FALSE(Take(Packet(5, 0, {})));
  EXPECT_EQ(wnd->List().GetCount(), 0);
  EXPECT_TRUE(Take(Packet(5, 1, {a})));
  EXPECT_EQ(wnd->List().GetCount(), 1);
  EXPECT_STREQ(wnd->Title(), "实时解盘") << "the disk names no kind";
}

TEST_F(FloatWnd, LinesOfCommentaryAndOfFreeText) {
  // The first item has its more flag set, so its line ends in the prompt and leaves out its text;
  // the second shows its text in full.
  ASSERT_TRUE(Take(Packet(1, 2, {{20240603, 93500, "盘中点评", 1, "不显示"}, {20240603, 100000, "标题", 0, "全文"}})));
  const RealTimeInfoEntry* more = wnd->List().EntryAt(0);
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(Line(0), std::string((LPCSTR)more->m_strTimeText) + "盘中点评...\r\n(点击查看更多)\r\n");
  // Two characters of two bytes each plus the line end make the 6 bytes compared.
  EXPECT_EQ(Line(1).substr(Line(1).size() - 6), "全文\r\n");
  EXPECT_EQ(wnd->AddInfoItem(nullptr), -1);

  EXPECT_TRUE(wnd->AddTextItem("问", "涨吗", "答", "看量", nullptr));
  EXPECT_EQ(Line(2), "问 : 涨吗\r\n答 : 看量[]\r\n");
  EXPECT_EQ(wnd->List().EntryAt(2)->m_lDate, 0u);
  // The stamp is read by position: eight digits of date, two characters passed over, six digits of
  // time. The nullptr above gives date 0 and empty brackets instead.
  EXPECT_TRUE(wnd->AddTextItem("a", "b", "c", "d", "20240603xx101500"));
  EXPECT_EQ(wnd->List().EntryAt(3)->m_lDate, 20240603u);
  EXPECT_EQ(wnd->List().EntryAt(3)->m_lTime, 101500u);
  EXPECT_EQ(wnd->List().EntryAt(3)->m_nMore, 0);
  for (int i = 0; i < 4; ++i) EXPECT_GE(wnd->List().GetItemHeight(i), 24) << "two lines at least, " << i;
}

// Globals, because the watch is a lambda without captures. The selected time is copied during the
// call, so nothing here relies on m_pSelect staying valid afterwards; -1 means a call without a
// selection.
std::vector<InfoTreePageCall> g_opened;
int32_t g_selectedTime = -1;

TEST_F(FloatWnd, AClickOnALineWithMoreOpensItsRecordAndOtherLinesOpenNothing) {
  ASSERT_TRUE(Take(Packet(1, 2, {{20240603, 100000, "标题", 0, "全文"}, {20240603, 93500, "盘中点评", 1, ""}})));
  FavoritesSearchIndex records[2] = {};
  // Only the second record has the date and time of the clickable line, so a selected time of
  // 93500 proves a match and not just the first record taken.
  records[0].m_index.m_lDate = 20240603;
  records[0].m_index.m_lTime = 90000;
  records[1].m_index.m_lDate = 20240603;
  records[1].m_index.m_lTime = 93500;
  const CString file = ZetFavoritesPath("实时解盘") + "实时解盘.fav";
  std::ofstream(Native(file), std::ios::binary).write(reinterpret_cast<const char*>(records), sizeof records);
  g_opened.clear();
  SetInfoTreePageWatchForTest([](const InfoTreePageCall& call) {
    g_opened.push_back(call);
    g_selectedTime = call.m_pSelect ? call.m_pSelect->m_index.m_lTime : -1;
  });
  auto click = [&](int line) {
    CRect rc;
    wnd->List().GetItemRect(line, &rc);
    wnd->List().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.left + 10, rc.top + 5));
    wnd->List().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rc.left + 10, rc.top + 5));
  };
  // The hand over the line with more, the arrow over the other.
  const HCURSOR hand = CRealTimeInfoListBox::HandCursor();
  ASSERT_NE(hand, nullptr);
  for (int line : {0, 1}) {
    CRect rc;
    wnd->List().GetItemRect(line, &rc);
    CPoint p(rc.left + 10, rc.top + 5);
    // WM_SETCURSOR carries no position, so the real cursor has to be over the line before it is
    // sent.
    wnd->List().ClientToScreen(&p);
    ::SetCursorPos(p.x, p.y);
    wnd->List().SendMessage(WM_SETCURSOR, (WPARAM)wnd->List().m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(::GetCursor() == hand, line == 1) << line;
  }
  click(0);
  EXPECT_TRUE(g_opened.empty()) << "a line without more";
  click(1);
  ASSERT_EQ(g_opened.size(), 1u);
  EXPECT_EQ(g_selectedTime, 93500);
  EXPECT_EQ(g_opened[0].m_nCount, 2);
  EXPECT_STREQ(g_opened[0].m_strTitle, "实时解盘");
  EXPECT_STREQ(g_opened[0].m_strSourceFile, "实时解盘");
  EXPECT_TRUE(g_opened[0].m_strKey.IsEmpty());
  EXPECT_EQ(g_opened[0].m_nFillMode, 0);
  std::remove(Native(file).c_str());
  click(1);
  EXPECT_EQ(g_opened.size(), 1u) << "no file, nothing opened";
}

TEST_F(FloatWnd, TheCaptionStripsButtonsAndTheCloseButtonEndingTheWindow) {
  CRect rc;
  wnd->GetClientRect(&rc);
  ASSERT_EQ(rc.Width(), 200);
  using B = CKqFloatWnd::Button;
  // The points sit close to the edges: x 174 is still the close button and 170 is none; y 19
  // belongs to the strip, while at y 20 no button answers even at x 199.
  struct {
    CPoint at;
    B button;
  } cases[] = {{{199, 5}, B::kClose},    {{174, 5}, B::kClose},    {{170, 5}, B::kNone}, {{150, 5}, B::kSettings},
               {{142, 19}, B::kSettings}, {{120, 10}, B::kView},    {{110, 10}, B::kView}, {{60, 5}, B::kNone},
               {{199, 20}, B::kNone}};
  for (auto c : cases) EXPECT_EQ(wnd->ButtonAt(c.at), c.button) << c.at.x << "," << c.at.y;
  // The strip and two pixels below it drag the window; the list below does not.
  auto hit = [&](int x, int y) {
    CPoint p(x, y);
    wnd->ClientToScreen(&p);
    return wnd->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
  };
  EXPECT_EQ(hit(20, 21), HTCAPTION);
  CPoint close(190, 8);
  wnd->ClientToScreen(&close);
  // Copied now, since wnd is null by the time the handle is checked.
  const HWND h = wnd->m_hWnd;
  // The strip answers hit tests as caption, so a press there arrives as a non-client message, in
  // screen coordinates.
  wnd->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(close.x, close.y));
  kr::test::PumpPending();
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(wnd, nullptr) << "the window's end cleared its slot";
}

}  // namespace
