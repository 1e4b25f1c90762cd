// The tabbed browser page: tabs made on demand, the same address not loaded again, new
// windows in background tabs, the favourites menu of a folder tree and adding to it, the
// tab menu with the zoom levels, the relation string learnt and the page file.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/services/MarketMenus.h"
#include "html/ietab/KqIEView.h"
#include "html/manview/KqHtmlManView.h"
#include "kr/paths.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "pages/tabs/ZetCoolTab.h"
#include "../../dialogs/dialogs_test_support.h"

namespace {
namespace fs = std::filesystem;

std::vector<std::string> Items(CMenu* menu) {
  std::vector<std::string> out;
  for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
    CString text;
    menu->GetMenuString(i, text, MF_BYPOSITION);
    if (CMenu* sub = menu->GetSubMenu(i)) {
      std::string s = std::string(text) + "{";
      for (const std::string& t : Items(sub)) s += t + ",";
      out.push_back(s + "}");
    } else {
      out.emplace_back(text);
    }
  }
  return out;
}

void WriteUrl(const fs::path& file, const std::string& url) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << "[InternetShortcut]\r\nURL=" << url << "\r\n";
}

class BrowserPage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "页", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 420), nullptr, 0));
    page = new CKqHtmlManView;
    ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 420), &host, 1, nullptr));
    page->OnInitialUpdate();
    for (const char* name : {"one.htm", "two.htm"}) {
      const std::string f = kr::ProgramFolder() + name;
      std::ofstream(f, std::ios::binary) << "<title>" << name << "</title><p><a href=two.htm target=_blank>新窗口</a>";
    }
    one = kr::ProgramFolder() + "one.htm";
    two = kr::ProgramFolder() + "two.htm";
  }
  void TearDown() override {
    host.DestroyWindow();
    CKqHtmlManView::TrackMenu = nullptr;
  }
  void Wait(CKqIEView* tab) {
    ASSERT_TRUE(kr::test::PumpUntil([&] { return !tab->GetBusy(); }));
  }
  CWnd host;
  CKqHtmlManView* page = nullptr;
  std::string one, two;
};

TEST_F(BrowserPage, TabsComeOnDemandAndTheSameAddressIsNotLoadedAgain) {
  EXPECT_EQ(page->GetActiveBrowser(), nullptr);
  page->Navigate("");
  ASSERT_NE(page->GetActiveBrowser(), nullptr) << "an empty address only makes a tab";
  EXPECT_EQ(page->GetTabCount(), 1);
  EXPECT_TRUE(page->GetActiveBrowser()->GetLocationURL().IsEmpty());
  ASSERT_TRUE(::IsWindow(page->m_wndToolBar.m_hWnd));
  ASSERT_TRUE(::IsWindow(page->m_wndAddress.m_hWnd));
  EXPECT_TRUE(page->m_wndToolBar.IsWindowVisible());

  CKqIEView* tab = page->GetActiveBrowser();
  page->Navigate(one.c_str());
  Wait(tab);
  EXPECT_EQ(std::string(tab->GetLocationURL()), one);
  EXPECT_EQ(page->m_bShowToolBar, 1) << "a completed navigation keeps the bar its owner asked for";
  EXPECT_TRUE(page->m_wndToolBar.IsWindowVisible());
  CString shown;
  page->m_wndAddress.GetWindowText(shown);
  EXPECT_EQ(std::string(shown), one);
  EXPECT_EQ(std::string(page->GetTitle()), "one.htm");

  // The same address (in another case) does nothing; OpenUrl always loads.
  tab->m_strTitle = "kept";
  std::string upper = one;
  for (char& c : upper) c = (char)toupper((unsigned char)c);
  page->Navigate(upper.c_str());
  EXPECT_FALSE(tab->GetBusy());
  // Hidden by its owner, the bar stays hidden over the next pages too.
  page->ShowToolBar(0);
  page->OpenUrl(two.c_str());
  Wait(tab);
  EXPECT_FALSE(page->m_wndToolBar.IsWindowVisible());
  page->ShowToolBar(1);
  EXPECT_TRUE(page->m_wndToolBar.IsWindowVisible());
}

TEST_F(BrowserPage, NewWindowsOpenInBackgroundTabsUnlessTheOptionSaysOtherwise) {
  page->Navigate(one.c_str());
  CKqIEView* first = page->GetActiveBrowser();
  Wait(first);
  if (page->IsActiveNewWnd()) page->RunTabMenuCommand(16);
  ASSERT_EQ(page->IsActiveNewWnd(), 0);
  auto* made = reinterpret_cast<CKqIEView*>(page->SendMessage(CKqIEView::kNewWindow, 0, 0));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(page->GetTabCount(), 2);
  EXPECT_EQ(page->GetActiveBrowser(), first) << "stays in the background";
  // Ctrl+N asks with 1: that tab comes to the front.
  auto* front = reinterpret_cast<CKqIEView*>(page->SendMessage(CKqIEView::kNewWindow, 1, 0));
  EXPECT_EQ(page->GetActiveBrowser(), front);
  // Closing goes back to a tab; the last one is blanked instead.
  page->CloseOrBlank();
  EXPECT_EQ(page->GetTabCount(), 2);
}

TEST_F(BrowserPage, CtrlNOpensATabOnTheSameAddressCtrlShiftXClosesIt) {
  page->Navigate(one.c_str());
  CKqIEView* first = page->GetActiveBrowser();
  Wait(first);
  auto press = [](std::initializer_list<int> keys) {
    BYTE state[256] = {0};
    for (int k : keys) state[k] = 0x80;
    ::SetKeyboardState(state);
  };
  press({VK_CONTROL});
  MSG n{first->m_hWnd, WM_KEYDOWN, 'N', 0, 0, {}};
  EXPECT_TRUE(first->PreTranslateMessage(&n));
  EXPECT_GE(::GetKeyState(VK_CONTROL), 0) << "Ctrl let go again";
  ASSERT_EQ(page->GetTabCount(), 2);
  CKqIEView* second = page->GetActiveBrowser();
  ASSERT_NE(second, first) << "the new tab comes to the front";
  Wait(second);
  EXPECT_EQ(std::string(second->GetLocationURL()), one);

  press({VK_CONTROL, VK_SHIFT});
  MSG x{second->m_hWnd, WM_KEYDOWN, 'X', 0, 0, {}};
  EXPECT_TRUE(second->PreTranslateMessage(&x));
  EXPECT_EQ(page->GetTabCount(), 1);
  EXPECT_EQ(page->GetActiveBrowser(), first);
  // The last tab cannot close: it is blanked.
  press({VK_CONTROL, VK_SHIFT});
  MSG last{first->m_hWnd, WM_KEYDOWN, 'X', 0, 0, {}};
  EXPECT_TRUE(first->PreTranslateMessage(&last));
  Wait(first);
  EXPECT_EQ(std::string(first->GetLocationURL()), "about:blank");
  press({});
}

TEST_F(BrowserPage, TheFavouritesMenuFollowsTheFolderTree) {
  const fs::path root = fs::path(kr::ProgramFolder()) / "favs_fixture";
  fs::remove_all(root);
  WriteUrl(root / "beta.url", "http://b/");
  WriteUrl(root / "Alpha.url", "http://a/");
  WriteUrl(root / "CAPS.URL", "http://skipped/");
  fs::create_directories(root / "空的");
  WriteUrl(root / "新闻" / "深一层" / "要闻.url", "http://deep/");
  { std::ofstream(root / "no_url.url", std::ios::binary) << "[InternetShortcut]\r\n"; }
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  CStringArray urls;
  const int next = CKqHtmlManView::BuildFavoritesMenu((root.string()).c_str(), 0, &menu, &urls);
  EXPECT_EQ(Items(&menu), (std::vector<std::string>{"新闻{深一层{要闻,},}", "Alpha", "beta", "no_url"}));
  EXPECT_EQ(next, 4);
  ASSERT_EQ(urls.GetSize(), 4);
  EXPECT_EQ(std::string(urls[0]), "http://deep/");
  EXPECT_EQ(std::string(urls[1]), "http://a/");
  EXPECT_EQ(std::string(urls[3]), "");
  EXPECT_EQ(std::string(ReadShortcutUrl((root / "beta.url").string().c_str())), "http://b/");
}

TEST_F(BrowserPage, AddingAFavouriteWritesAFileSafeNumberedShortcutTheMenuLists) {
  const CString folder = CKqHtmlManView::FavoritesFolder();
  ASSERT_FALSE(folder.IsEmpty());
  ASSERT_NE(std::string(folder), kr::ProgramFolder());
  fs::remove_all((LPCTSTR)folder);
  fs::create_directories((LPCTSTR)folder);
  const CString a = CKqHtmlManView::AddFavorite(two.c_str(), "资讯/要闻:今日");
  const CString b = CKqHtmlManView::AddFavorite("http://127.0.0.1:17710/other", "资讯/要闻:今日");
  EXPECT_EQ(fs::path((LPCTSTR)a).filename().string(), "资讯_要闻_今日.url");
  EXPECT_EQ(fs::path((LPCTSTR)b).filename().string(), "资讯_要闻_今日(2).url");
  EXPECT_EQ(std::string(ReadShortcutUrl(a)), two);

  std::vector<std::string> shown;
  static std::vector<std::string>* s_shown;
  s_shown = &shown;
  CKqHtmlManView::TrackMenu = [](CWnd*, CMenu* m) -> UINT {
    *s_shown = Items(m);
    return 1;
  };
  page->Navigate(one.c_str());
  ASSERT_NE(page->GetActiveBrowser(), nullptr) << page->GetTabCount();
  Wait(page->GetActiveBrowser());
  page->SendMessage(WM_COMMAND, CKqHtmlManView::kCmdFavorites, 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"新建{资讯_要闻_今日,资讯_要闻_今日(2),}"}));
  Wait(page->GetActiveBrowser());
  EXPECT_EQ(std::string(page->GetActiveBrowser()->GetLocationURL()), two) << "the first entry was chosen";
}

TEST_F(BrowserPage, TheTabMenuChecksTheZoomLevelAndSetsIt) {
  page->Navigate(one.c_str());
  Wait(page->GetActiveBrowser());
  CMenu menu, zoom;
  ASSERT_TRUE(page->BuildTabMenu(menu, zoom));
  EXPECT_EQ(menu.GetMenuItemCount(), 13) << "without view style 16";
  CMenu* sizes = menu.GetSubMenu(10);
  ASSERT_NE(sizes, nullptr);
  for (int level = 0; level <= 4; ++level) {
    page->RunTabMenuCommand(15 - level);
    CMenu m, z;
    ASSERT_TRUE(page->BuildTabMenu(m, z));
    CMenu* s = m.GetSubMenu(10);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ((s->GetMenuState(i, MF_BYPOSITION) & MF_CHECKED) != 0, i == level) << level << " " << i;
  }
  EXPECT_NE(menu.GetMenuState(0, MF_BYPOSITION) & MF_GRAYED, 0u) << "no way back yet";
  page->RunTabMenuCommand(16);
  EXPECT_EQ(page->IsActiveNewWnd(), 0);
  page->RunTabMenuCommand(16);
  EXPECT_EQ(page->IsActiveNewWnd(), 1);
}

TEST_F(BrowserPage, TheRelationStringIsLearntAndThePageFileKeepsAddressAndRelation) {
  PageViewInfo* info = page->GetPageInfo();
  memcpy(info->m_szCode, "600000", 6);
  page->LearnRelationString("http://h/f10/600000.htm");
  EXPECT_TRUE(page->GetRelationString().IsEmpty()) << "nothing to learn without one";
  page->m_strRelationName = "公司资料";
  page->m_strRelationString = "http://h/f10/%s.htm";
  page->LearnRelationString("http://h/new/600000/index.htm?c=600000");
  EXPECT_EQ(std::string(page->GetRelationString()), "http://h/new/%s/index.htm?c=600000");

  page->Navigate(one.c_str());
  Wait(page->GetActiveBrowser());
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    page->SerializeEx(ar);
  }
  file.SeekToBegin();
  auto* again = new CKqHtmlManView;
  ASSERT_TRUE(again->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 300, 200), &host, 2, nullptr));
  {
    CArchive ar(&file, CArchive::load);
    again->SerializeEx(ar);
  }
  EXPECT_EQ(std::string(again->m_strRelationName), "公司资料");
  EXPECT_EQ(std::string(again->m_strRelationString), "http://h/new/%s/index.htm?c=600000");
  ASSERT_NE(again->GetActiveBrowser(), nullptr);
  Wait(again->GetActiveBrowser());
  EXPECT_EQ(std::string(again->GetActiveBrowser()->GetLocationURL()), one);
}

TEST_F(BrowserPage, TheToolBarShowsItsTextsAndTheAddressBoxWithItsPictureRunsToTheBarsEnd) {
  CExtToolControlBar& bar = page->m_wndToolBar;
  ASSERT_TRUE(::IsWindow(bar.m_hWnd));
  EXPECT_TRUE(bar.AreButtonTextsShown());
  EXPECT_EQ(std::string(bar.GetButtonText(bar.CommandToIndex(CKqHtmlManView::kCmdMenu))), "菜单");
  EXPECT_EQ(std::string(bar.GetButtonText(bar.CommandToIndex(CKqIEView::kBack))), "后退");

  // An extended box: the page picture in its field, an edit inside its combo, no limit.
  char cls[64] = {0};
  ::GetClassNameA(page->m_wndAddress.m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "ComboBoxEx32");
  EXPECT_EQ(page->m_wndAddress.GetImageList()->m_hImageList, page->m_imgAddress.m_hImageList);
  EXPECT_EQ(page->m_imgAddress.GetImageCount(), 1);
  COMBOBOXEXITEM field{};
  field.mask = CBEIF_IMAGE;
  field.iItem = -1;
  field.iImage = 7;
  ASSERT_TRUE(page->m_wndAddress.GetItem(&field));
  EXPECT_EQ(field.iImage, 0);
  CEdit* edit = page->m_wndAddress.GetEditCtrl();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(::GetParent(edit->m_hWnd), page->m_wndAddress.GetComboBoxCtrl()->m_hWnd);
  EXPECT_EQ(page->m_wndAddress.GetCount(), 0) << "no list items";

  const int slot = bar.CommandToIndex(CKqHtmlManView::kAddressId);
  page->SetSize(CRect(), -1);
  CRect box, client;
  page->m_wndAddress.GetWindowRect(&box);
  bar.ScreenToClient(&box);
  bar.GetClientRect(&client);
  EXPECT_TRUE(bar.GetOverflowRect().IsRectEmpty());
  EXPECT_EQ(box.left, bar.ButtonRect(slot).left);
  EXPECT_GE(box.right, client.right - 4);
  for (int i = 0; i < slot; ++i) EXPECT_LE(bar.ButtonRect(i).right, box.left) << i;

  // Too narrow for all the buttons: the row ends at the overflow button, the box goes.
  host.MoveWindow(0, 0, 260, 420);
  page->MoveWindow(0, 0, 260, 420);
  page->SetSize(CRect(), -1);
  const CRect overflow = bar.GetOverflowRect();
  ASSERT_FALSE(overflow.IsRectEmpty());
  EXPECT_EQ(overflow.right, 260 - 2);
  EXPECT_FALSE(page->m_wndAddress.IsWindowVisible());
  for (int i = 0; i < bar.GetCount(); ++i) EXPECT_LE(bar.ButtonRect(i).right, overflow.left) << i;
  host.MoveWindow(0, 0, 640, 420);
  page->MoveWindow(0, 0, 640, 420);
  page->SetSize(CRect(), -1);
  EXPECT_TRUE(bar.GetOverflowRect().IsRectEmpty());
  EXPECT_TRUE(page->m_wndAddress.IsWindowVisible());
}

TEST_F(BrowserPage, TheTabMenuIsCapturedAsShown) {
  page->Navigate(one.c_str());
  Wait(page->GetActiveBrowser());
  CMenu menu, zoom;
  ASSERT_TRUE(page->BuildTabMenu(menu, zoom));
  kr::menu::PopupImage shown;
  kr::menu::SetPopupShownHook([&](const kr::menu::PopupImage& img) {
    if (shown.menu) return;
    shown = img;
    kr::ui::testinput::PressKey(VK_ESCAPE);
  });
  TrackExtPopupMenu(page, &menu, 40, 40, 0xE81, 1);
  kr::menu::SetPopupShownHook(nullptr);
  ASSERT_NE(shown.menu, nullptr) << "the kit shows its own copy of the menu";
  EXPECT_EQ(shown.items.size(), 13u);
  const std::string dir = kr::test::CaptureDir("../quote");
  kr::display::Surface out{reinterpret_cast<uint8_t*>(shown.pixels.data()), shown.width, shown.height, shown.width * 4};
  EXPECT_TRUE(kr::display::WriteSurfacePng(out, (dir + "/browser_tab_menu.png").c_str()));
}

TEST_F(BrowserPage, Capture) {
  page->Navigate("");
  page->ShowToolBar(1);
  page->GetActiveBrowser()->Navigate2(one.c_str());
  Wait(page->GetActiveBrowser());
  page->ShowToolBar(1);
  page->m_wndAddress.SetWindowText(one.c_str());
  kr::test::PumpUntil([] { return true; });
  kr::quote::dialogs_test::Capture(host.m_hWnd, "browser_page.png");
}

}  // namespace
