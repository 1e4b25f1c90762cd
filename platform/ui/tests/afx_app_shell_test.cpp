/*
 * Checks how a CWinApp starts up and keeps its settings: a command line is parsed into a
 * CCommandLineInfo, ProcessShellCommand acts on it, and recent files and the printer choice are
 * kept for later use. CShellApp replaces document opening and the new-file command with recorders,
 * so a test can choose success or failure and see what was asked. The recent-files test hands its
 * list from one application object to the next through the saved profile.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "afxwin.h"
#include "kr/uiscript.h"
#include "kr_test_support.h"

namespace {

TEST(AfxShell, CommandLineWords) {
  // Each row pairs a command line with the fields it must produce. In the -PT row the words after
  // the flag are file, printer, driver and port; no column checks the driver, winspool, but LPT1
  // must still land in the port.
  struct {
    const char* line;
    int command;
    const char* file;
    const char* printer;
    const char* port;
    BOOL embedded;
    BOOL splash;
  } cases[] = {
      {"", CCommandLineInfo::FileNew, "", "", "", FALSE, TRUE},
      {"report.dat", CCommandLineInfo::FileOpen, "report.dat", "", "", FALSE, TRUE},
      {"\"行情 数据\\day file.dat\" extra", CCommandLineInfo::FileOpen, "行情 数据\\day file.dat", "", "", FALSE, TRUE},
      {"/tmp/x/day.dat", CCommandLineInfo::FileOpen, "/tmp/x/day.dat", "", "", FALSE, TRUE},  // a path, no flag
      {"/p a.dat", CCommandLineInfo::FilePrint, "a.dat", "", "", FALSE, TRUE},
      {"-PT a.dat \"Office Printer\" winspool LPT1", CCommandLineInfo::FilePrintTo, "a.dat", "Office Printer", "LPT1",
       FALSE, TRUE},
      {"/dde", CCommandLineInfo::FileDDE, "", "", "", FALSE, TRUE},
      {"/Embedding", CCommandLineInfo::FileNothing, "", "", "", TRUE, FALSE},
      {"-regserver", CCommandLineInfo::AppRegister, "", "", "", FALSE, TRUE},
      {"/unregister", CCommandLineInfo::AppUnregister, "", "", "", FALSE, TRUE},
      {"/whatever", CCommandLineInfo::FileNew, "", "", "", FALSE, TRUE},  // the program's own flag
  };
  CWinApp app("ShellApp");
  for (auto& c : cases) {
    SCOPED_TRACE(c.line);
    app.KrSetCommandLine(c.line);
    // Made anew for each row: rows such as the empty line expect the defaults, which values left
    // from the row before would hide.
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    EXPECT_EQ(info.m_nShellCommand, c.command);
    EXPECT_EQ(info.m_strFileName, c.file);
    EXPECT_EQ(info.m_strPrinterName, c.printer);
    EXPECT_EQ(info.m_strPortName, c.port);
    EXPECT_EQ(info.m_bRunEmbedded, c.embedded);
    EXPECT_EQ(info.m_bShowSplash, c.splash);
  }
}

// An application that records what the shell-command step asked of it.
class CShellApp : public CWinApp {
 public:
  CShellApp() : CWinApp("ShellApp") {}
  std::vector<std::string> opened;
  bool openSucceeds = true;
  int newFileHandled = 0;
  CWnd frame;

  CDocument* OpenDocumentFile(LPCTSTR name) override {
    opened.push_back(name ? name : "");
    // Only a non-null marker for success. No document lives at this address, so it must not be
    // dereferenced.
    static CDocument* const kSomeDocument = reinterpret_cast<CDocument*>(0x10);
    return openSucceeds ? kSomeDocument : nullptr;
  }
  afx_msg void OnMyFileNew() {
    ++newFileHandled;
    // ProcessShellCommand judges a new-file start by whether a main window exists afterwards, so
    // this assignment is what makes it answer TRUE.
    m_pMainWnd = &frame;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CShellApp, CWinApp)
  ON_COMMAND(ID_FILE_NEW, &CShellApp::OnMyFileNew)
END_MESSAGE_MAP()

TEST(AfxShell, ShellCommandStepAnswers) {
  CShellApp app;
  CCommandLineInfo info;
  // The new-file command goes through the application's own map; without a main window
  // afterwards start-up fails.
  EXPECT_TRUE(app.ProcessShellCommand(info));
  EXPECT_EQ(app.newFileHandled, 1);
  // frame is a member of CShellApp and is destroyed before the CWinApp base, so the pointer to it
  // is dropped while the window object still exists.
  app.m_pMainWnd = nullptr;
  CWinApp plain("PlainApp");
  EXPECT_FALSE(plain.ProcessShellCommand(info));

  info.m_nShellCommand = CCommandLineInfo::FileOpen;
  info.m_strFileName = "a.dat";
  EXPECT_TRUE(app.ProcessShellCommand(info));
  app.openSucceeds = false;
  EXPECT_FALSE(app.ProcessShellCommand(info));
  EXPECT_EQ(app.opened, (std::vector<std::string>{"a.dat", "a.dat"}));

  // Printing runs hidden and ends the program; registering ends it; nothing and DDE go on.
  info.m_nShellCommand = CCommandLineInfo::FilePrint;
  EXPECT_FALSE(app.ProcessShellCommand(info));
  EXPECT_EQ(app.m_nCmdShow, SW_HIDE);
  for (int cmd : {CCommandLineInfo::AppRegister, CCommandLineInfo::AppUnregister}) {
    info.m_nShellCommand = cmd;
    EXPECT_FALSE(app.ProcessShellCommand(info));
  }
  for (int cmd : {CCommandLineInfo::FileNothing, CCommandLineInfo::FileDDE}) {
    info.m_nShellCommand = cmd;
    EXPECT_TRUE(app.ProcessShellCommand(info));
  }
  app.m_pMainWnd = nullptr;
}

TEST(AfxShell, RecentFilesKeepOrderCaseAndTheProfile) {
  std::string dir = kr::test::TestRoot() + "/tmp/mru";
  std::filesystem::create_directories(dir);
  // Relative names are completed with the current folder, which is why the expected entries start
  // with dir. The change holds for the whole process.
  ASSERT_EQ(chdir(dir.c_str()), 0);
  {
    CShellApp app;
    ASSERT_TRUE(AfxWinInit(GetModuleHandleA(nullptr), nullptr, (LPTSTR) "", SW_SHOW));
    app.LoadStdProfileSettings(3);
    ASSERT_NE(app.m_pRecentFileList, nullptr);
    CRecentFileList& list = *app.m_pRecentFileList;
    EXPECT_EQ(list.GetSize(), 3);
    // With room for three, the list goes c, b, a after the first three calls, then A, c, b, then
    // d, A, c. The moved entry takes the newer spelling.
    app.AddToRecentFileList("a.dat");
    app.AddToRecentFileList("b.dat");
    app.AddToRecentFileList("c.dat");
    app.AddToRecentFileList("A.DAT");  // the same file: moves up, keeps one entry
    app.AddToRecentFileList("d.dat");  // the oldest (b) drops out
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) names.push_back((LPCTSTR)list[i]);
    EXPECT_EQ(names, (std::vector<std::string>{dir + "/d.dat", dir + "/A.DAT", dir + "/c.dat"}));

    // Written at exit, read back by the next start.
    app.ExitInstance();
  }
  CShellApp next;
  ASSERT_TRUE(AfxWinInit(GetModuleHandleA(nullptr), nullptr, (LPTSTR) "", SW_SHOW));
  next.LoadStdProfileSettings(3);
  EXPECT_EQ(next.m_pRecentFileList->operator[](1), CString((dir + "/A.DAT").c_str()));

  // Opening an entry: one that fails to open leaves the list; an index past the list is
  // the framework's invalid-argument error.
  next.openSucceeds = false;
  EXPECT_TRUE(next.OnOpenRecentFile(ID_FILE_MRU_FILE1 + 1));
  EXPECT_EQ(next.opened.back(), dir + "/A.DAT");
  EXPECT_EQ(next.m_pRecentFileList->operator[](1), CString((dir + "/c.dat").c_str()));
  EXPECT_TRUE(next.m_pRecentFileList->operator[](2).IsEmpty());
  // Removing A.DAT moved c.dat from index 2 to 1. Index 2 is therefore within the size of 3 but
  // empty, while index 3 is past the end; both must throw.
  EXPECT_THROW(next.OnOpenRecentFile(ID_FILE_MRU_FILE1 + 2), CInvalidArgException*);
  EXPECT_THROW(next.OnOpenRecentFile(ID_FILE_MRU_FILE1 + 3), CInvalidArgException*);
}

TEST(AfxShell, RecentFileDisplayNames) {
  // One entry, shown in at most 24 characters. The 29-character path loses its middle folders and
  // becomes 23 long. A bare name of 25 is still shown when atLeastName is TRUE; the 32-character
  // name with FALSE gives an empty text.
  CRecentFileList list(ID_FILE_MRU_FILE1, "Recent", "File%d", 1, 24);
  struct {
    const char* path;
    const char* cur;
    BOOL atLeastName;
    const char* shown;
  } cases[] = {
      {"/data/quote/day.dat", "/data/quote", TRUE, "day.dat"},  // in the current folder: the name alone
      {"/data/quote/day.dat", "/home/DATA/quote/", TRUE, "/data/quote/day.dat"},
      {"/data/aaaa/bbbb/quote/day.dat", "/x", TRUE, "/data/.../quote/day.dat"},
      {"/data/a/b/c/a_very_long_file_name.dat", "/x", TRUE, "a_very_long_file_name.dat"},
      {"/data/a/b/c/a_very_long_file_name_indeed.dat", "/x", FALSE, ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.path);
    list[0] = c.path;
    CString shown;
    // The answer is TRUE even when the text comes out empty, as in the last row. FALSE means there
    // is no entry, which the Remove below brings about.
    EXPECT_TRUE(list.GetDisplayName(shown, 0, c.cur, (int)strlen(c.cur), c.atLeastName));
    EXPECT_EQ(shown, c.shown);
  }
  list.Remove(0);
  CString shown;
  EXPECT_FALSE(list.GetDisplayName(shown, 0, "/", 1));
}

TEST(AfxShell, RecentFilesFillTheMenuFromThePlaceholder) {
  CShellApp app;
  app.LoadStdProfileSettings(4);
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, ID_FILE_OPEN, "打开(&O)");
  menu.AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, "最近的文件");
  menu.AppendMenu(MF_STRING, ID_APP_EXIT, "退出(&X)");
  // Renders each item as its text and its id's distance from ID_FILE_OPEN, so one comparison
  // covers order, wording and command: the first recent file is #15, the second #16.
  auto texts = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      CString s;
      menu.GetMenuString(i, s, MF_BYPOSITION);
      out.push_back((LPCTSTR)s + std::string("#") + std::to_string(menu.GetMenuItemID(i) - ID_FILE_OPEN));
    }
    return out;
  };
  // Empty: the placeholder stays, greyed.
  kr::afx::UpdateMenuCmdUI(&menu, &app, TRUE);
  EXPECT_EQ(texts(), (std::vector<std::string>{"打开(&O)#0", "最近的文件#15", "退出(&X)#64"}));
  EXPECT_TRUE(menu.GetMenuState(1, MF_BYPOSITION) & MF_GRAYED);

  app.AddToRecentFileList("/d/R&D.dat");
  app.AddToRecentFileList("/d/b.dat");
  kr::afx::UpdateMenuCmdUI(&menu, &app, TRUE);
  // The newest file comes first and gets mnemonic 1. The ampersand in R&D is doubled, or the menu
  // would take it as a mnemonic mark.
  EXPECT_EQ(texts(), (std::vector<std::string>{"打开(&O)#0", "&1 /d/b.dat#15", "&2 /d/R&&D.dat#16", "退出(&X)#64"}));
  EXPECT_FALSE(menu.GetMenuState(1, MF_BYPOSITION) & MF_GRAYED);
  // Again: the entries replace themselves instead of piling up.
  app.AddToRecentFileList("/d/c.dat");
  kr::afx::UpdateMenuCmdUI(&menu, &app, TRUE);
  // Open, three files and exit make 5; keeping the two old entries as well would give 7.
  EXPECT_EQ(menu.GetMenuItemCount(), 5);
}

TEST(AfxShell, PrinterSetupChoiceStaysWithTheApplication) {
  CShellApp app;
  {
    kr::UiScript script;
    // The answer must be queued before OnFilePrintSetup, whose dialog is modal and would otherwise
    // have nobody to end it.
    script.Dialog([](HWND h) { EndDialog(h, IDOK); });
    app.OnFilePrintSetup();
  }
  ASSERT_NE(app.m_hDevMode, nullptr);
  ASSERT_NE(app.m_hDevNames, nullptr);
  HGLOBAL mode = app.m_hDevMode;
  // Cancelled later: the earlier choice stays, and is what the dialog was given.
  {
    kr::UiScript script;
    script.Dialog([](HWND h) { EndDialog(h, IDCANCEL); });
    app.OnFilePrintSetup();
  }
  EXPECT_EQ(app.m_hDevMode, mode);
  // An equal handle value does not show that the memory is still there; a successful lock does.
  // The unlock below balances it.
  EXPECT_NE(GlobalLock(mode), nullptr);
  GlobalUnlock(mode);
}

TEST(AfxShell, ControlStartUpSwitchesAnswerAtOnce) {
  AfxEnableControlContainer();
  EXPECT_TRUE(AfxInitRichEdit2());
  EXPECT_TRUE(AfxInitRichEdit());
}

}  // namespace
