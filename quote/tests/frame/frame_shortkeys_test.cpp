// The main frame's pre-translation with the real shortcut map: F10 as the system sends it
// (WM_SYSKEYDOWN) is the map's when a set binds it, and the view's never.
#include <string>

#include "KqFilePath.h"
#include "kr/uiscript.h"
#include "mainframe_fixture.h"
#include "settings/keys/ShortKeyMap.h"

namespace kr::quote::test {
namespace {

void WriteShortKeys(const std::string& text) {
  CString path = CKqFilePath::GetPath(4) + "ShortKeys.ini";
  ::CreateDirectoryA(CKqFilePath::GetPath(4), nullptr);
  ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, path);  // drop the cached copy
  CFile f;
  ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
  f.Write(text.data(), (UINT)text.size());
  f.Close();
}

class FrameShortKeys : public MainFrameTest {
 protected:
  void TearDown() override {
    g_ShortKeyMap = ShortKeyMap();  // the other tests see the program's empty map
    ::DeleteFileA(CKqFilePath::GetPath(4) + "ShortKeys.ini");
    MainFrameTest::TearDown();
  }
  static MSG Key(HWND target, UINT message, WPARAM vk) { return MSG{target, message, vk, 0x00440001, 0, {0, 0}}; }
};

TEST_F(FrameShortKeys, SystemF10GoesThroughABindingOfTheMap) {
  RecordingChild* child = AddChild();
  ASSERT_TRUE(child);
  HWND target = child->view->m_hWnd;
  kr::UiScript script;

  // Unbound: the map does not take it, and the view is not offered it.
  WriteShortKeys("[Config]\nCurrentSet=Mine\n[Mine]\n1=F5\n");
  ASSERT_EQ(g_ShortKeyMap.Load(""), 1);
  kr::UiScript::ClearLog();
  MSG sysF10 = Key(target, WM_SYSKEYDOWN, VK_F10);
  frame->PreTranslateMessage(&sysF10);
  EXPECT_TRUE(kr::UiScript::LogLines().empty());
  EXPECT_TRUE(child->view->keys.empty());

  // Bound: taken by the map, its box shown once, and still not the view's.
  WriteShortKeys("[Config]\nCurrentSet=Mine\n[Mine]\n1=F10\n");
  ASSERT_EQ(g_ShortKeyMap.Load(""), 1);
  kr::UiScript::ClearLog();
  EXPECT_TRUE(frame->PreTranslateMessage(&sysF10));
  EXPECT_EQ(kr::UiScript::LogLines().size(), 1u);
  EXPECT_TRUE(child->view->keys.empty());
  // Its release passes on; a plain F10 key-down is the view's before the map sees it.
  MSG up = Key(target, WM_SYSKEYUP, VK_F10);
  kr::UiScript::ClearLog();
  frame->PreTranslateMessage(&up);
  MSG f10 = Key(target, WM_KEYDOWN, VK_F10);
  EXPECT_TRUE(frame->PreTranslateMessage(&f10));
  EXPECT_TRUE(kr::UiScript::LogLines().empty());
  ASSERT_EQ(child->view->keys.size(), 1u);
  EXPECT_EQ(child->view->keys[0].message, (UINT)WM_KEYDOWN);
}

}  // namespace
}  // namespace kr::quote::test
