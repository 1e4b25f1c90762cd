// The application object in the test process: the price-adjustment mode from the profile
// to the style bits and back, the F12 filter, the registration for outside programs, and
// the whole start-up of the client with a look at its main window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ColumnCatalogue.h"
#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "app/QuoteboardApp.h"
#include "frame/KqChildFrame.h"
#include "pages/table/PageDefine.h"
#include "frame/MainFrame.h"
#include "kr/display.h"
#include "../frame/menu_bar_facts.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr_test_support.h"
#include "pages/StandInViews.h"
#include "pages/tables/TableBaseWnd.h"
#include "settings/ClientRegistration.h"
#include "tables/window_classes.h"
#include "PublicData.h"

namespace {

CString Profile() { return CKqFilePath::GetPath(4) + "Orchidra.ini"; }

void ClearStyles() {
  CPublicData* pub = GetZetPublicData();
  pub->RemoveStyle(0xFFFFFFFF);
  pub->GetDataSource()->RemoveStyle(0xFFFFFFFF);
}

TEST(QuoteApp, AdjustModeSetsTheStyleBitsAndTheEndWritesItBack) {
  struct Row {
    const char* stored;  // null: no key
    DWORD chart, source;
    const char* written;
  } rows[] = {
      {"-1", 0x40000, 0x20000, "-1"},
      {"1", 0x40000 | 0x80000, 0x40000, "1"},
      {"2", 0, 0, "0"},
      {nullptr, 0, 0, "0"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.stored ? r.stored : "missing");
    ::WritePrivateProfileStringA("system", "除权设置", r.stored, Profile());
    ClearStyles();
    // Bits of the other modes, set beforehand, must go.
    GetZetPublicData()->AddStyle(0xC0000);
    GetZetPublicData()->GetDataSource()->AddStyle(0x60000);
    CKqControlApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_STREQ(g_strProfile, Profile());
    EXPECT_EQ(GetZetPublicData()->IsStyle(0xC0000), r.chart);
    EXPECT_EQ(GetZetPublicData()->GetDataSource()->IsStyle(0x60000), r.source);
    kr::quote::SaveExitSettings();
    char got[16] = {};
    ::GetPrivateProfileStringA("system", "除权设置", "", got, sizeof got, Profile());
    EXPECT_STREQ(got, r.written);
  }
  ClearStyles();
}

TEST(QuoteApp, OnlyTheKeyUpOfF12IsSwallowed) {
  CKqControlApp app;
  struct Row {
    UINT message;
    WPARAM key;
    BOOL swallowed;
  } rows[] = {{WM_KEYUP, VK_F12, TRUE}, {WM_KEYDOWN, VK_F12, FALSE}, {WM_KEYUP, VK_F11, FALSE}};
  for (const Row& r : rows) {
    MSG m{};
    m.message = r.message;
    m.wParam = r.key;
    EXPECT_EQ(app.PreTranslateMessage(&m), r.swallowed) << r.message << " " << r.key;
  }
}

std::string RegValue(const char* key, const char* name) {
  HKEY k = nullptr;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return "<no key>";
  char buf[512] = {};
  DWORD len = sizeof buf, type = 0;
  LSTATUS st = ::RegQueryValueExA(k, name, nullptr, &type, (BYTE*)buf, &len);
  ::RegCloseKey(k);
  return st == ERROR_SUCCESS ? buf : "<no value>";
}

void ForgetRegistration() {
  for (const char* k : {"Software\\Kqinfo\\Tapeview", "Software\\Kqinfo\\Tapedesk", "Software\\Kqinfo"})
    ::RegDeleteKeyA(HKEY_CURRENT_USER, k);
}

TEST(QuoteApp, RegistrationGoesToTheViewerKeyElseToItsOwn) {
  ForgetRegistration();
  ASSERT_EQ(WriteClientRegistration("标题一"), 1);
  EXPECT_EQ(RegValue("Software\\Kqinfo\\Tapedesk", "Title"), "标题一");
  EXPECT_EQ(RegValue("Software\\Kqinfo\\Tapeview", "Title"), "<no key>");

  HKEY k = nullptr;
  ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Kqinfo\\Tapeview", 0, nullptr, 0, KEY_WRITE, nullptr,
                              &k, nullptr),
            ERROR_SUCCESS);
  ::RegCloseKey(k);
  ASSERT_EQ(WriteClientRegistration("标题二"), 1);
  EXPECT_EQ(RegValue("Software\\Kqinfo\\Tapeview", "Title"), "标题二");
  EXPECT_EQ(RegValue("Software\\Kqinfo\\Tapeview", "Handle"), "0") << "no main window in this test";
  char self[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, self, sizeof self);
  EXPECT_EQ(RegValue("Software\\Kqinfo\\Tapeview", "Name"), self);
  EXPECT_EQ(RegValue("Software\\Kqinfo\\Tapedesk", "Title"), "标题一") << "the fallback key is left alone";
}

// A message handler that throws ends the loop; the error is reported unless the program
// is already closing.
LRESULT CALLBACK Thrower(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 1) throw 7;
  return ::DefWindowProcA(h, m, w, l);
}

TEST(QuoteApp, RunReportsWhatEscapesTheLoopUnlessClosing) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = Thrower;
  wc.lpszClassName = "QuoteThrower";
  ASSERT_TRUE(::RegisterClassA(&wc));
  CString runLog = CKqFilePath::GetPath(4) + "runlog.dat";
  for (bool closing : {false, true}) {
    SCOPED_TRACE(closing ? "closing" : "running");
    ::DeleteFileA(runLog);
    kr::quote::g_bProgramClosing = closing;
    CKqControlApp app;
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, "QuoteThrower", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    app.m_pMainWnd = &wnd;
    wnd.PostMessage(WM_USER + 1);
    EXPECT_EQ(app.Run(), 0);
    CStdioFile f;
    CString text, line;
    if (f.Open(runLog, CFile::modeRead))
      while (f.ReadString(line)) text += line;
    if (closing)
      EXPECT_TRUE(text.IsEmpty()) << (LPCSTR)text;
    else
      EXPECT_NE(text.Find("模块：Quoteboard  文件：ZetControl 行：551"), -1) << (LPCSTR)text;
    app.m_pMainWnd = nullptr;
    wnd.DestroyWindow();
  }
  kr::quote::g_bProgramClosing = false;
}

TEST(QuoteApp, OpenPageFrameWithoutDocumentManagerAnswersNull) {
  CKqControlApp app;
  EXPECT_EQ(OpenPageFrame(26201, 1, 0, 0, 0), nullptr);
}

// The whole start-up in this process: the main frame with its class, menu and caption,
// maximised; the sixteen templates in table order; the home page open; the registration.
TEST(QuoteApp, StartUpOpensTheMainFrameWithTheHomePage) {
  CString ui = CKqFilePath::GetPath(4) + "UIConfig.ini";
  ::WritePrivateProfileStringA("Env", "GUID", "in-process", ui);
  ::WritePrivateProfileStringA("Strings", "Name", nullptr, ui);
  ForgetRegistration();

  jwTableColumnBase::FreeMapList();
  CQuoteboardApp app;
  ASSERT_TRUE(app.InitInstance());
  auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
  ASSERT_TRUE(frame);
  kr::test::PumpPending();

  // The program's own window classes are registered from their one list, and the first
  // page frame built the column catalogue.
  std::vector<std::string> classes;
  for (const QuoteWindowClass* c = GetQuoteWindowClasses(); c->pszName; ++c) {
    classes.push_back(c->pszName);
    WNDCLASSA wc;
    EXPECT_TRUE(::GetClassInfoA(AfxGetInstanceHandle(), c->pszName, &wc)) << c->pszName;
  }
  EXPECT_EQ(classes, (std::vector<std::string>{"ZETGridCtrl", "ZETDragWnd"}));
  EXPECT_FALSE(jwTableColumnBase::GetList()->IsEmpty());

  char cls[64] = {};
  ::GetClassNameA(frame->m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "CKqMainFrame");
  EXPECT_TRUE(frame->IsZoomed());
  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(title.Find("Quoteboard 行情客户端"), 0) << (LPCSTR)title;

  CMenu* menu = frame->GetMenu();
  ASSERT_TRUE(menu);
  // The stock market's main menu of the menu library (24101): its six popups, then commands
  // of several of them (intraday, instrument choice, formulas, about and exit).
  const char* const captions[] = {"市场选择(&Q)", "即时分析(&R)", "技术分析(&T)",
                                  "系统工具(&S)", "窗口页面(&W)", "使用帮助(&H)"};
  // The maximised page frame lends the bar its system menu and its three buttons, which
  // carry no text.
  std::vector<CString> shown;
  for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
    CString caption;
    menu->GetMenuString(i, caption, MF_BYPOSITION);
    if (caption.IsEmpty()) continue;
    EXPECT_NE(menu->GetSubMenu(i), nullptr) << (LPCSTR)caption;
    shown.push_back(caption);
  }
  ASSERT_EQ(shown.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(shown[i], captions[i]) << i;
  for (UINT id : {30006u, 29871u, 29999u, 57664u, 57665u})
    EXPECT_NE(menu->GetMenuState(id, MF_BYCOMMAND), (UINT)-1) << id;

  int expected[] = {26043, -1,    29849, 26201, 30114, 28491, 28691, 26040,
                    26023, 26024, 26025, 26041, 28784, 28496, 30642, 29892, 26045};
  int i = 0;
  for (POSITION pos = app.GetFirstDocTemplatePosition(); pos; ++i) {
    auto* t = dynamic_cast<CKqMultiDocTemplate*>(app.GetNextDocTemplate(pos));
    ASSERT_TRUE(t);
    ASSERT_LT(i, 17);
    EXPECT_EQ(CKqDocManager::GetTypeOfTemplate(t), expected[i]);
    EXPECT_EQ(t->m_nIDResource, 129u);
  }
  EXPECT_EQ(i, 17);
  ASSERT_TRUE(app.m_pDefaultTemplate);
  EXPECT_EQ(app.m_pDefaultTemplate->m_pViewClass, RUNTIME_CLASS(CViewQuote));

  // [Version] Trade missing: the home page is the report page.
  CFrameWnd* home = OpenPageFrame(26201, 0, 0, 0, 0);
  ASSERT_TRUE(home);
  EXPECT_EQ(home->GetActiveView()->GetRuntimeClass(), RUNTIME_CLASS(CViewReport));
  // A page frame opened by type shows its template's system page, so asking again finds it;
  // a type without a template of its own opens in the default template.
  EXPECT_STREQ(static_cast<CKqChildFrame*>(home)->GetPageDefine()->m_strName, "动态显示牌");
  CFrameWnd* second = OpenPageFrame(26201, 1, 0, 0, 0);
  EXPECT_EQ(second, home);
  CFrameWnd* other = OpenPageFrame(12345, 1, 0, 0, 0);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->GetActiveView()->GetRuntimeClass(), RUNTIME_CLASS(CKqSplitViewBase));

  // The new-window command opens a page of the default template.
  EXPECT_EQ(OpenPageFrame(-1, 0, 0, 0, 0), nullptr);
  EXPECT_TRUE(app.OnCmdMsg(0xE10D, 0, nullptr, nullptr));
  CFrameWnd* quote = OpenPageFrame(-1, 0, 0, 0, 0);
  ASSERT_TRUE(quote);
  EXPECT_EQ(quote->GetActiveView()->GetRuntimeClass(), RUNTIME_CLASS(CViewQuote));
  static_cast<CMDIChildWnd*>(home)->MDIActivate();
  // Page frames fill the workspace.
  EXPECT_TRUE(home->IsZoomed());

  char handle[32];
  snprintf(handle, sizeof handle, "%lu", (unsigned long)(uintptr_t)frame->m_hWnd);
  EXPECT_EQ(RegValue("Software\\Kqinfo\\Tapedesk", "Handle"), handle);
  EXPECT_EQ(RegValue("Software\\Kqinfo\\Tapedesk", "Title"), (LPCSTR)title);

  std::string dir = kr::test::CaptureDir("../quote");
  ASSERT_FALSE(dir.empty());
  frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
  kr::test::PumpPending();
  EXPECT_TRUE(kr::display::CaptureWindow(frame->m_hWnd, (dir + "/main_frame.png").c_str()));
  EXPECT_TRUE(kr::quote::test::MenuBarShowsItsItems(frame->m_hWnd));
  // The maximised home page is all of the workspace, and its table window all of the page.
  CRect work;
  ::GetWindowRect(frame->m_hWndMDIClient, &work);
  work.DeflateRect(2, 2);  // the client edge
  auto* report = static_cast<CViewCutPage*>(home->GetActiveView());
  CRect page;
  report->GetWindowRect(&page);
  EXPECT_EQ(page.BottomRight(), work.BottomRight()) << "the page reaches the workspace's far corner";
  ASSERT_NE(report->GetTableWnd(), nullptr) << "the start page's table";
  CRect table;
  report->GetTableWnd()->GetWindowRect(&table);
  CRect client;
  report->GetClientRect(&client);
  report->ClientToScreen(&client);
  EXPECT_EQ(table, client) << "the table window covers the page";

  // Not ExitInstance: it ends the process.
  frame->DestroyWindow();
  kr::test::PumpPending();
}

}  // namespace
