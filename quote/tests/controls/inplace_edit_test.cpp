// The in-place cell editor as a table of keystrokes: what the opening key does to the text,
// which keys end the edit and which key the end-of-edit notice reports, and how the box
// grows while typing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/InPlaceEdit.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "tables/grid/KqGridCtrl.h"

namespace ti = kr::ui::testinput;

namespace {

// The grid's side of the conversation: every end-of-edit notice it gets.
class NoticeParent : public CWnd {
 public:
  struct Notice {
    int row, col;
    std::string text;
    UINT key;
  };
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_NOTIFY) {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if ((int)hdr->code == GRID_NOTIFY_ENDEDIT && hdr->idFrom == GRID_EDIT_CTRL_ID) {
        auto* item = reinterpret_cast<GRID_ITEM*>(hdr + 1);
        notices.push_back({item->row, item->col, (LPCTSTR)item->m_strText, (UINT)item->m_lParam});
        return 0;
      }
    }
    return CWnd::WindowProc(msg, wParam, lParam);
  }
  std::vector<Notice> notices;
};

// One keystroke: pressed (down and up), only down, or only up.
struct Key {
  char how;  // 'p', 'd', 'u'
  UINT vk;
};

struct Case {
  const char* what;
  UINT first;              // the key that opened the editor
  std::vector<Key> keys;   // typed afterwards
  const char* text;        // the editor's text, or the notice's when it ended
  int selStart, selEnd;    // caret or selection while still open
  UINT endKey;             // 0: still editing
};

class InPlaceEditKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "grid", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 60),
                                nullptr, 0));
    parent.SetFocus();
  }
  void TearDown() override {
    parent.DestroyWindow();
    kr::test::PumpPending();
  }
  CInPlaceEdit* Open(UINT first, const char* text = "12.5") {
    auto* edit = new CInPlaceEdit(&parent, CRect(10, 10, 60, 30), 0, GRID_EDIT_CTRL_ID, 5, 2, text, first);
    kr::test::PumpPending();
    return edit;
  }
  NoticeParent parent;
};

TEST_F(InPlaceEditKeys, OpeningKeysAndEndingKeys) {
  const Case cases[] = {
      {"a digit replaces the text", '7', {}, "7", 1, 1, 0},
      {"backspace deletes the last character", VK_BACK, {}, "12.", 3, 3, 0},
      {"enter puts the caret at the end", VK_RETURN, {}, "12.5", 4, 4, 0},
      {"an arrow selects everything", VK_DOWN, {}, "12.5", 0, 4, 0},
      {"escape gives back the first text", 'x', {{'p', VK_ESCAPE}}, "12.5", 0, 0, VK_ESCAPE},
      {"up ends an edit opened by a key", VK_RETURN, {{'p', VK_UP}}, "12.5", 0, 0, VK_UP},
      {"page down ends it too", '3', {{'p', VK_NEXT}}, "3", 0, 0, VK_NEXT},
      {"home and end never end it", VK_RETURN, {{'p', VK_HOME}, {'p', VK_END}, {'p', VK_HOME}}, "12.5", 0, 0, 0},
      {"after a click the arrows move the caret", VK_LBUTTON, {{'p', VK_LEFT}}, "12.5", 3, 3, 0},
      {"after a click ctrl+left ends it", VK_LBUTTON,
       {{'d', VK_CONTROL}, {'p', VK_LEFT}, {'u', VK_CONTROL}}, "12.5", 0, 0, VK_LEFT},
      {"tab ends on its release", '9', {{'d', VK_TAB}}, "9", 1, 1, 0},
      {"...and ends", '9', {{'d', VK_TAB}, {'u', VK_TAB}}, "9", 0, 0, VK_TAB},
      {"enter ends on its release", VK_BACK, {{'p', VK_RETURN}}, "12.", 0, 0, VK_RETURN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    parent.notices.clear();
    parent.SetFocus();
    CInPlaceEdit* edit = Open(c.first);
    HWND hEdit = edit->GetSafeHwnd();
    ASSERT_NE(hEdit, nullptr);
    for (const Key& k : c.keys) {
      if (k.how != 'u') ti::KeyDown(k.vk);
      if (k.how != 'd') ti::KeyUp(k.vk);
      kr::test::PumpPending();
    }
    if (c.endKey == 0) {
      EXPECT_TRUE(parent.notices.empty());
      CString text;
      edit->GetWindowText(text);
      EXPECT_EQ(std::string((LPCTSTR)text), c.text);
      int a = -1, b = -1;
      edit->GetSel(a, b);
      EXPECT_EQ(a, c.selStart);
      EXPECT_EQ(b, c.selEnd);
      parent.SetFocus();  // the focus leaving ends it with no key
      kr::test::PumpPending();
      ASSERT_EQ(parent.notices.size(), 1u);
      EXPECT_EQ(parent.notices[0].key, 0u);
    } else {
      ASSERT_EQ(parent.notices.size(), 1u);
      EXPECT_EQ(parent.notices[0].text, c.text);
      EXPECT_EQ(parent.notices[0].key, c.endKey);
      EXPECT_EQ(parent.notices[0].row, 5);
      EXPECT_EQ(parent.notices[0].col, 2);
    }
    kr::test::PumpPending();
    EXPECT_FALSE(::IsWindow(hEdit));  // closed, and the object went with its window
  }
}

TEST_F(InPlaceEditKeys, TypingWidensTheBoxUpToTheGridsEdge) {
  CInPlaceEdit* edit = Open(VK_RETURN, "");
  HWND hEdit = edit->GetSafeHwnd();
  auto width = [&] {
    CRect rc;
    ::GetWindowRect(hEdit, &rc);
    return rc.Width();
  };
  ti::Type("1");
  kr::test::PumpPending();
  EXPECT_EQ(width(), 50);  // short text: the cell's width stays
  ti::Type("234567890");
  kr::test::PumpPending();
  const int grown = width();
  EXPECT_GT(grown, 50);
  ti::PressKey(VK_BACK);
  kr::test::PumpPending();
  EXPECT_EQ(width(), grown);  // never shrinks
  ti::Type(std::string(80, '8'));
  kr::test::PumpPending();
  CRect rc;
  ::GetWindowRect(hEdit, &rc);
  parent.ScreenToClient(&rc);
  EXPECT_EQ(rc.left, 10);
  EXPECT_EQ(rc.right, 300);  // stopped at the parent's right edge
  parent.SetFocus();
  kr::test::PumpPending();
}

}  // namespace
