// The page dialog driven through UiScript over a page table in the test's pages folder and
// page frames in an MDI main window: each mode's name box, height, icon and list; the OK
// refusals in their order; the pinyin shortcut while typing; deleting user pages; and a
// capture of each mode.
#include <gtest/gtest.h>

#include <StockManager.h>

#include <functional>
#include <string>
#include <vector>

#include "KqFilePath.h"
#include "frame/KqChildFrame.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/test/surface.h"
#include "kr/ui_testinput.h"
#include "kr/uiscript.h"
#include "pages/dialogs/ZetDlgNewPage.h"
#include "pages/dialogs/page_dialog_res.h"
#include "pages/table/KqPageInfoSetting.h"
#include "pages/table/PageNames.h"

namespace {

// Runs the page dialog modally and has a script act inside it, checking the controls, the message
// boxes and the page table afterwards. AddPage writes the table, OpenFrame opens page frames whose
// active one counts as the current page, and Run or a local UiScript supplies the actions before
// DoModal starts. Message texts are read back from the script's log, which therefore has to be
// cleared before a case that compares them. The table file is deleted before each test, so pages
// never carry over.
CString TableFile() { return CKqFilePath::GetPath(5) + "页面设置.cfg"; }

// A user page of the table: shown in page lists unless hidden, protected when asked.
void AddPage(const char* name, const char* shortcut, const char* description, bool shown = true,
             bool protectedPage = false) {
  const CString file = TableFile();
  ::WritePrivateProfileStringA(name, "页面ID", "26201", file);
  ::WritePrivateProfileStringA(name, "快键", shortcut, file);
  ::WritePrivateProfileStringA(name, "描述", description, file);
  ::WritePrivateProfileStringA(name, "在主菜单里显示", shown ? "1" : "0", file);
  ::WritePrivateProfileStringA(name, "不可覆盖", protectedPage ? "1" : "0", file);
}

bool InTable(const char* name) {
  char buf[16] = {};
  // The page ID serves as the sign that a page exists: with an empty default, a length of 0 means
  // the section or its key is gone.
  return ::GetPrivateProfileStringA(name, "页面ID", "", buf, sizeof buf, TableFile()) > 0;
}

std::string Text(HWND dlg, int id) {
  // Longer texts would be cut to 511 characters; the tests stay far below that.
  char buf[512] = {};
  ::GetDlgItemTextA(dlg, id, buf, sizeof buf);
  return buf;
}

std::vector<std::string> Items(HWND dlg) {
  HWND box = ::GetDlgItem(dlg, IDC_PAGE_NAME);
  std::vector<std::string> out;
  const int n = (int)::SendMessageA(box, CB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    // CB_GETLBTEXT takes no buffer size, so the names put in the list must be shorter than 256
    // characters.
    char buf[256] = {};
    ::SendMessageA(box, CB_GETLBTEXT, i, (LPARAM)buf);
    out.emplace_back(buf);
  }
  return out;
}

// The message boxes shown since the log was cleared, by their text.
std::vector<std::string> BoxTexts() {
  std::vector<std::string> out;
  // The log also holds other actions of the script, so only lines that begin as a message box are
  // taken.
  for (const std::string& line : kr::UiScript::LogLines()) {
    const std::string head = "MessageBox \"";
    if (line.rfind(head, 0) != 0) continue;
    // The text starts after the first colon, blank and quote, which close the caption part.
    size_t start = line.find(": \"");
    // Searched from the end, because the messages hold quotes of their own, as round the page name
    // in the delete question.
    size_t end = line.rfind("\" -> ");
    // The 3 skips the colon, blank and quote that were found. A box with an empty text is left out
    // of the result.
    if (start != std::string::npos && end != std::string::npos && end > start + 3)
      out.push_back(line.substr(start + 3, end - start - 3));
  }
  return out;
}

// Whether the icon control shows a pixel of that colour.
bool IconShows(HWND dlg, COLORREF colour) {
  CRect icon, wnd;
  ::GetWindowRect(::GetDlgItem(dlg, IDC_PAGE_ICON), &icon);
  ::GetWindowRect(dlg, &wnd);
  // The control's rectangle is in screen coordinates and the surface is read from the dialog's own
  // corner, hence the subtraction. The colour must match exactly.
  for (int y = icon.top; y < icon.bottom; ++y)
    for (int x = icon.left; x < icon.right; ++x)
      if (kr::test::SurfacePixel(dlg, x - wnd.left, y - wnd.top) == colour) return true;
  return false;
}

// Sends the button's command straight to the dialog and returns when it has been handled, message
// boxes included. The button itself is not asked, so its enabled state is checked separately where
// it matters.
void Press(HWND dlg, int id) { ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dlg, id)); }

// Gives each test an empty page table, a cleared script log and an MDI main window. The main
// window and the page frames delete themselves with their windows, so the pointers are dead after
// TearDown or after a frame closes.
class PageDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ::DeleteFileA(TableFile());
    kr::UiScript::ClearLog();
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700)));
    app.m_pMainWnd = main;
  }
  void TearDown() override {
    // Not the main window any more when it goes, so no quit message is left for the next
    // test's modal loop.
    app.m_pMainWnd = nullptr;
    // The flag is shared by the whole program, so it is set only round the destruction and taken
    // back for the next test.
    SetClosingAllPages(true);
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    SetClosingAllPages(false);
    kr::test::PumpPending();
  }
  // A page frame showing the named page (empty: unnamed), made the active one.
  CChildFrame* OpenFrame(const char* name) {
    auto* frame = new CChildFrame;
    EXPECT_TRUE(frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), main));
    if (*name) {
      // As a page frame opens a named page: its definition read from the table.
      PageDefine define;
      PageDefine::ReadFromIni(nullptr, name, &define);
      // Set after the read, so the frame has its name even when the table holds no such page, as
      // with 已打开 in the refusal test.
      define.m_strName = name;
      frame->UpdatePageInfo(&define, 1);
    }
    // The active frame decides which page is the current one, so the frame opened last takes that
    // part.
    main->MDIActivate(frame);
    kr::test::PumpPending();
    return frame;
  }
  // Runs the dialog in a mode with act driving it; the result of DoModal.
  INT_PTR Run(CZetDlgNewPage& dlg, std::function<void(HWND)> act) {
    kr::UiScript script;
    // The action is queued before DoModal, which does not return until the dialog is closed; an
    // action that leaves it open ends in IDCANCEL.
    script.Dialog(std::move(act));
    return dlg.DoModal();
  }

  CWinApp app;
  CMDIFrameWnd* main = nullptr;
};

TEST_F(PageDialog, EachModeHasItsNameBoxHeightIconAndList) {
  AddPage("自选一", "ZXY", "第一页");
  AddPage("自选二", "ZXE", "第二页");
  AddPage("隐藏页", "YCY", "", false);
  AddPage("当前页", "DQY", "");
  // Being current keeps this page out of the open list, as being hidden does for the one before
  // it.
  OpenFrame("当前页");
  std::string dir = kr::test::CaptureDir("../quote");
  ASSERT_FALSE(dir.empty());

  struct Case {
    int mode;
    const char* caption;
    DWORD boxType;
    bool shortHeight;
    UINT icon;
    std::vector<std::string> items;
    const char* png;
  } cases[] = {
      {0, "", CBS_SIMPLE, true, IDI_PAGE_NEW, {}, "page_dialog_new.png"},
      {1, "页面另保存为...", CBS_SIMPLE, false, IDI_PAGE_SAVEAS, {}, "page_dialog_saveas.png"},
      {2, "打开页面", CBS_DROPDOWNLIST, true, IDI_PAGE_OPEN, {"自选二", "自选一"}, "page_dialog_open.png"},
      {3, "页面属性", CBS_SIMPLE, false, IDI_PAGE_NEW, {}, "page_dialog_properties.png"},
  };
  // The mode and the page definition are set before DoModal, since the dialog builds its name box,
  // height and icon from them when it opens.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CZetDlgNewPage dlg(main);
    dlg.m_nMode = c.mode;
    dlg.m_strCaption = c.caption;
    if (c.mode == 3) {
      dlg.m_pageDefine.m_strName = "自选一";
      dlg.m_pageDefine.m_strShortcut = "ZXY";
      dlg.m_pageDefine.m_strDescription = "第一页";
    }
    // The checks live inside the action, so without this flag a dialog that never opened would
    // pass the case.
    bool ran = false;
    Run(dlg, [&](HWND h) {
      ran = true;
      char caption[64] = {};
      ::GetWindowTextA(h, caption, sizeof caption);
      // Mode 0 is given an empty caption and must show the dialog's own 新建页面.
      EXPECT_EQ(std::string(caption), *c.caption ? c.caption : "新建页面");
      HWND box = ::GetDlgItem(h, IDC_PAGE_NAME);
      ASSERT_NE(box, nullptr);
      // The two lowest style bits hold the kind of combo box: 1 for CBS_SIMPLE and 3 for
      // CBS_DROPDOWNLIST.
      EXPECT_EQ((DWORD)::GetWindowLongA(box, GWL_STYLE) & 3u, c.boxType);
      EXPECT_TRUE(::GetWindowLongA(box, GWL_STYLE) & CBS_UPPERCASE);
      CRect rc;
      ::GetWindowRect(h, &rc);
      if (c.shortHeight) {
        EXPECT_EQ(rc.Height(), CZetDlgNewPage::kShortHeight);
      } else {
        EXPECT_GT(rc.Height(), CZetDlgNewPage::kShortHeight) << "the other options stay shown";
      }
      // The lower part starts below the short window: the options are out of sight then.
      CRect check;
      ::GetWindowRect(::GetDlgItem(h, IDC_PAGE_NO_OVERWRITE), &check);
      // The 20 pixels allow for the difference between the window's height and the place of the
      // control.
      EXPECT_GT(check.top, rc.top + CZetDlgNewPage::kShortHeight - 20);
      EXPECT_NE((HICON)::SendDlgItemMessageA(h, IDC_PAGE_ICON, STM_GETICON, 0, 0), nullptr);
      EXPECT_EQ(Items(h), c.items);
      const bool open = c.mode == 2;
      EXPECT_EQ(::IsWindowVisible(::GetDlgItem(h, IDC_PAGE_DELETE)) != 0, open);
      if (open) {
        // 自选二 sorts before 自选一, so its shortcut ZXE is shown although it was added second.
        EXPECT_EQ(Text(h, IDC_PAGE_SHORTCUT), "ZXE") << "the first entry (in sorted order) shown";
        EXPECT_EQ(Text(h, IDC_PAGE_DESCRIPTION), "第二页");
        EXPECT_TRUE(::GetWindowLongA(::GetDlgItem(h, IDC_PAGE_SHORTCUT), GWL_STYLE) & ES_READONLY);
      }
      if (c.mode == 3) {
        EXPECT_EQ(Text(h, IDC_PAGE_NAME), "自选一");
        EXPECT_EQ(Text(h, IDC_PAGE_SHORTCUT), "ZXY");
      }
      // A simple combo box gives the focus to the edit inside it, so a child of the box is
      // accepted as well.
      EXPECT_TRUE(::GetFocus() == box || ::IsChild(box, ::GetFocus())) << "the focus on the name";
      ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_FRAME);
      kr::test::PumpPending();
      EXPECT_TRUE(kr::display::CaptureWindow(h, (dir + "/" + c.png).c_str()));
      // The mode's icon is told by its colour: the green plus, the blue arrow, the folder.
      EXPECT_TRUE(IconShows(h, c.icon == IDI_PAGE_NEW ? RGB(30, 150, 40)
                               : c.icon == IDI_PAGE_SAVEAS ? RGB(30, 90, 200)
                                                           : RGB(235, 190, 60)));
    });
    EXPECT_TRUE(ran);
    if (c.mode == 3) {
      // The name the dialog opened with is kept, though the script cancels without changing
      // anything.
      EXPECT_EQ(dlg.m_strOldName, "自选一");
    }
  }
}

TEST_F(PageDialog, OpenModeWithOnlyTheCurrentPageOffersNothing) {
  AddPage("当前页", "DQY", "");
  // The table is not empty here: it has a hidden page and the current one, and neither may be
  // offered.
  AddPage("隐藏页", "YCY", "", false);
  OpenFrame("当前页");
  CZetDlgNewPage dlg(main);
  dlg.m_nMode = 2;
  Run(dlg, [&](HWND h) {
    EXPECT_TRUE(Items(h).empty());
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDOK)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, IDC_PAGE_DELETE)));
  });
}

TEST_F(PageDialog, OkRefusesInItsOrderAndKeepsTheDialogOpen) {
  AddPage("自选一", "ZXY", "");
  OpenFrame("已打开");
  // Called with an empty name only to fill systemList, which the expected message has to repeat
  // word for word.
  CString systemList;
  IsSystemPageName("", &systemList);
  const std::string forbidden = std::string("页面名称不能包含下列任何字符之一:\r") + kForbiddenPageNameChars;
  const std::string system = "\r\n1、抱歉！\" 技术分析 \"是系统页面名称，请换一个名称。\r\n\r\n2、" + std::string(systemList);
  struct Case {
    const char* what;
    int mode;
    const char* name;
    const char* shortcut;
    std::string message;  // empty: closes with OK
    // 0 means that the focus is not checked.
    int focus;
  } cases[] = {
      {"an empty name", 0, "", "", "页面名称不能为空，请输入。", IDC_PAGE_NAME},
      {"a forbidden character before the empty shortcut", 0, "A/B", "", forbidden, IDC_PAGE_NAME},
      {"the empty shortcut before the system name", 0, "技术分析", "", "键盘精灵不能为空，请输入。", IDC_PAGE_SHORTCUT},
      {"a system name, with all sixteen listed", 0, "技术分析", "JSFX", system, IDC_PAGE_NAME},
      {"a page open in a frame", 1, "已打开", "YDK", "该页面已经打开,无法产生", IDC_PAGE_NAME},
      {"properties: another existing page", 3, "自选一", "ZXY", "页面 [自选一] 已经存在,请换个名称。", 0},
      {"properties: only the letter case changed", 3, "MYPAGE", "MP", "", 0},
      {"a new name", 0, "新页面", "XYM", "", 0},
      {"open mode takes the choice as it is", 2, "", "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kr::UiScript::ClearLog();
    CZetDlgNewPage dlg(main);
    dlg.m_nMode = c.mode;
    // The stored name differs from the typed MYPAGE only in case, which must count as the same
    // page and not as a clash.
    if (c.mode == 3) dlg.m_pageDefine.m_strName = "MyPage";
    bool stayed = false;
    int focus = 0;
    INT_PTR result = Run(dlg, [&](HWND h) {
      // In open mode the name box is a drop-down list that cannot be typed into, so the choice
      // made on opening stands.
      if (c.mode != 2) ::SetDlgItemTextA(h, IDC_PAGE_NAME, c.name);
      ::SetDlgItemTextA(h, IDC_PAGE_SHORTCUT, c.shortcut);
      Press(h, IDOK);
      // Noted inside the action, since the dialog is gone once DoModal returns.
      stayed = ::IsWindow(h) && ::IsWindowVisible(h);
      HWND f = ::GetFocus();
      for (int id : {IDC_PAGE_NAME, IDC_PAGE_SHORTCUT})
        if (f && (f == ::GetDlgItem(h, id) || ::IsChild(::GetDlgItem(h, id), f))) focus = id;
    });
    if (c.message.empty()) {
      EXPECT_EQ(result, IDOK);
      EXPECT_TRUE(BoxTexts().empty());
      if (c.mode != 2) {
        EXPECT_EQ(std::string(dlg.m_pageDefine.m_strName), c.name);
      }
    } else {
      EXPECT_EQ(result, IDCANCEL) << "still open after OK, cancelled by the script";
      EXPECT_TRUE(stayed);
      // Exactly one message: the first broken rule stops the checks, and later ones are not
      // reported as well.
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.message});
      if (c.focus) {
        EXPECT_EQ(focus, c.focus);
      }
    }
  }
  // The list holds every system page.
  for (const char* name : {"技术分析", "拆分页面", "浏览器", "财务分析"})
    EXPECT_NE(system.find(name), std::string::npos);
}

TEST_F(PageDialog, TypingANameGivesUpperCaseAndItsPinyinInitials) {
  // A pinyin table of the four letters the test types.
  const CString pyjc = CKqFilePath::GetPath(4) + "pyjc.dat";
  for (const char* entry : {"A=A", "B=B", "Y=页", "M=面"}) {
    // The first letter is both section and key, and the text after the equals sign is the value,
    // so "Y=页" is stored as 页 under Y.
    const std::string letter(entry, 1);
    ::WritePrivateProfileStringA(letter.c_str(), letter.c_str(), entry + 2, pyjc);
  }
  // Loads the table from the file, so it must follow the writes above.
  CStockManager::ReadVoiceLib();
  CZetDlgNewPage dlg(main);
  std::string shortcutAfterLatin, shortcutAfterChinese, shortcutAfterEmpty;
  INT_PTR result = Run(dlg, [&](HWND h) {
    namespace ti = kr::ui::testinput;
    // Typed as key input and not set as text, because the shortcut has to follow each change while
    // the user types.
    ti::Type("ab");
    kr::test::PumpPending();
    shortcutAfterLatin = Text(h, IDC_PAGE_SHORTCUT);
    EXPECT_EQ(Text(h, IDC_PAGE_NAME), "AB");
    // One backspace for each of the two letters, which leaves the name empty.
    for (int i = 0; i < 2; ++i) ti::PressKey(VK_BACK);
    kr::test::PumpPending();
    shortcutAfterEmpty = Text(h, IDC_PAGE_SHORTCUT);
    ti::Type("页面");
    kr::test::PumpPending();
    shortcutAfterChinese = Text(h, IDC_PAGE_SHORTCUT);
    Press(h, IDOK);
  });
  char expectLatin[32] = {}, expectChinese[32] = {};
  CStockManager::WordToPYJC("AB", expectLatin, sizeof expectLatin);
  CStockManager::WordToPYJC("页面", expectChinese, sizeof expectChinese);
  // Compared with the plain text too, so the test does not rest only on WordToPYJC agreeing with
  // itself.
  EXPECT_EQ(shortcutAfterLatin, "AB");
  EXPECT_EQ(shortcutAfterLatin, expectLatin);
  EXPECT_EQ(shortcutAfterEmpty, "") << "an empty name empties the shortcut";
  EXPECT_EQ(shortcutAfterChinese, expectChinese);
  EXPECT_FALSE(shortcutAfterChinese.empty());
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_pageDefine.m_strName, "页面");
  EXPECT_EQ(std::string(dlg.m_pageDefine.m_strShortcut), "YM");
  CStockManager::DeleteVoice();
}

TEST_F(PageDialog, DeleteAsksAndChecksBeforeItClosesTheOpenPage) {
  AddPage("自选一", "ZXY", "第一页");
  AddPage("自选二", "ZXE", "第二页");
  AddPage("受保护", "SBH", "", true, true);
  CChildFrame* other = OpenFrame("自选一");
  OpenFrame("当前页");
  // Picks an entry by its text. A selection made by message sends no change notice to the dialog,
  // so Delete has to go by the entry chosen in the box.
  auto choose = [](HWND h, const char* name) {
    HWND box = ::GetDlgItem(h, IDC_PAGE_NAME);
    ::SendMessageA(box, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)name);
  };

  // Answered No (the default): the open page stays open and in the table.
  {
    CZetDlgNewPage dlg(main);
    dlg.m_nMode = 2;
    kr::UiScript::ClearLog();
    Run(dlg, [&](HWND h) {
      choose(h, "自选一");
      Press(h, IDC_PAGE_DELETE);
      // 当前页 is missing because it is the active frame's page; the page open in the other frame is
      // still offered.
      EXPECT_EQ(Items(h), (std::vector<std::string>{"受保护", "自选二", "自选一"}));
    });
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"您确定删除页面\" 自选一 \"吗？"});
    EXPECT_TRUE(::IsWindow(other->m_hWnd));
    EXPECT_TRUE(InTable("自选一"));
  }
  // A protected page is refused after the question, and nothing is closed.
  {
    CZetDlgNewPage dlg(main);
    dlg.m_nMode = 2;
    kr::UiScript::ClearLog();
    // A script of its own and not Run, because the answer to the question must be queued on the
    // same script.
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      choose(h, "受保护");
      Press(h, IDC_PAGE_DELETE);
    });
    script.MsgBox(IDYES);
    dlg.DoModal();
    // The question comes first and the refusal second, so even Yes does not get past the
    // protection.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"您确定删除页面\" 受保护 \"吗？", "系统页面，不能删除!"}));
    EXPECT_TRUE(InTable("受保护"));
    EXPECT_TRUE(::IsWindow(other->m_hWnd));
  }
  // Yes on the page open in the other frame: that frame closes and the page goes.
  {
    CZetDlgNewPage dlg(main);
    dlg.m_nMode = 2;
    kr::UiScript script;
    // Saved beforehand, because the frame object deletes itself on closing and its m_hWnd cannot
    // be read afterwards.
    HWND otherWnd = other->m_hWnd;
    script.Dialog([&](HWND h) {
      choose(h, "自选一");
      Press(h, IDC_PAGE_DELETE);
      // Lets the closing of the frame finish before the list is read.
      kr::test::PumpPending();
      EXPECT_EQ(Items(h), (std::vector<std::string>{"受保护", "自选二"}));
      EXPECT_EQ(Text(h, IDC_PAGE_SHORTCUT), "SBH") << "the first entry is shown";
    });
    script.MsgBox(IDYES);
    dlg.DoModal();
    EXPECT_FALSE(::IsWindow(otherWnd));
    EXPECT_FALSE(InTable("自选一"));
  }
}

TEST_F(PageDialog, ThePageOfTheOnlyFrameCannotBeDeleted) {
  AddPage("自选二", "ZXE", "");
  CChildFrame* only = OpenFrame("");
  // The frame is opened without a name and the page is registered to it by hand. So the page is
  // still in the list, yet deleting it would close the only frame.
  CKqChildFrame::RegisterOpenPage("自选二", only);
  {
    CZetDlgNewPage dlg(main);
    dlg.m_nMode = 2;
    kr::UiScript::ClearLog();
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      Press(h, IDC_PAGE_DELETE);
      EXPECT_EQ(Items(h), std::vector<std::string>{"自选二"});
    });
    script.MsgBox(IDYES);
    dlg.DoModal();
  }
  // The refusal follows the question here too, and the frame and the table entry both stay.
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"您确定删除页面\" 自选二 \"吗？", "当前页面不能删除!"}));
  EXPECT_TRUE(::IsWindow(only->m_hWnd));
  EXPECT_TRUE(InTable("自选二"));

  // The last page deleted: the list is empty and OK and Delete are disabled.
  CKqChildFrame::RemoveOpenPage("自选二");
  CZetDlgNewPage again(main);
  again.m_nMode = 2;
  kr::UiScript script2;
  script2.Dialog([&](HWND h) {
    // Nothing is chosen first: the dialog opens with its first entry selected, and here that is
    // the only one.
    Press(h, IDC_PAGE_DELETE);
    EXPECT_TRUE(Items(h).empty());
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDOK)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_PAGE_DELETE)));
    EXPECT_EQ(Text(h, IDC_PAGE_SHORTCUT), "");
  });
  script2.MsgBox(IDYES);
  again.DoModal();
  EXPECT_FALSE(InTable("自选二"));
}

}  // namespace
