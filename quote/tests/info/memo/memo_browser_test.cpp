// The memo browser: memos written as the user makes, saves, deletes them and closes the
// window; a new memo never saved stays out of the index; the last one deleted takes the
// instrument's folder; another instrument dropped on it, the record list folded, keys, a
// press on the list; the active chart page of the instrument drawn again after a save.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "KqFilePath.h"
#include "SysbenchMessages.h"
#include "info/memo/MemoFiles.h"
#include "info/memo/MemoInfoDataBrowseDlg.h"
#include "info/memo/memo_res.h"
#include "frame/ChildFrame.h"
#include "pages/ViewCutPage.h"
#include "kr/display.h"
#include "kr/paths.h"
#include "kr/test/captures.h"
#include "kr/uiscript.h"

namespace {

std::string Native(const CString& p) {
  std::string n;
  kr::ResolvePath(p, &n);
  return n;
}
size_t Size(const CString& p) {
  std::error_code ec;
  auto n = std::filesystem::file_size(Native(p), ec);
  return ec ? 0 : (size_t)n;
}
CodeInfo Code(const char* c) {
  CodeInfo ci{};
  ci.m_marketType = 0x1101;
  std::strncpy(ci.m_code, c, sizeof ci.m_code);
  return ci;
}

class MemoBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(Native(CKqFilePath::GetPath(13)));
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, 600, 500, nullptr, nullptr));
  }
  void TearDown() override {
    if (CMemoInfoDataBrowseDlg::s_pInstance) CMemoInfoDataBrowseDlg::s_pInstance->DestroyWindow();
    main.DestroyWindow();
  }
  CMemoInfoDataBrowseDlg* Open(const CodeInfo& code) {
    CMemoInfoDataBrowseDlg* dlg = ShowMemoInfoDataBrowseDlg(&main, &code, TRUE);
    EXPECT_NE(dlg, nullptr);
    return dlg;
  }
  void Type(CMemoInfoDataBrowseDlg* dlg, const char* subject, const char* text) {
    dlg->SetDlgItemText(IDC_MEMO_SUBJECT, subject);
    dlg->SetDlgItemText(IDC_MEMO_TEXT, text);
  }
  void Press(CMemoInfoDataBrowseDlg* dlg, int id) {
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)dlg->GetDlgItem(id)->m_hWnd);
  }
  CWnd main;
};

TEST_F(MemoBrowserTest, NewSaveDeleteCloseAndTheFilesAfterEach) {
  const CodeInfo pf = Code("600000");
  CMemoInfoDataBrowseDlg* dlg = Open(pf);
  EXPECT_EQ(CString("备忘录 [ 600000 ] "), [&] {
    CString s;
    dlg->GetWindowText(s);
    return s;
  }());
  EXPECT_EQ(dlg->m_list.GetItemCount(), 0);
  EXPECT_EQ(ShowMemoInfoDataBrowseDlg(&main, &pf, TRUE), dlg) << "one window";
  // The editors are rich-edit views over the template's placeholders, which are hidden.
  EXPECT_NE(dynamic_cast<CRichEditViewExt*>(dlg->GetDlgItem(IDC_MEMO_TEXT)), nullptr);
  EXPECT_NE(dynamic_cast<CRichEditViewExt*>(dlg->GetDlgItem(IDC_MEMO_SUBJECT)), nullptr);
  EXPECT_TRUE(dlg->GetDlgItem(IDC_MEMO_TEXT)->GetStyle() & ES_MULTILINE);
  EXPECT_FALSE(dlg->GetDlgItem(IDC_MEMO_SUBJECT)->GetStyle() & ES_MULTILINE);
  EXPECT_FALSE(dlg->GetDlgItem(IDC_MEMO_TEXT_SLOT)->IsWindowVisible());
  EXPECT_FALSE(dlg->GetDlgItem(IDC_MEMO_SUBJECT_SLOT)->IsWindowVisible());
  {
    CRect slot, editor;
    dlg->GetDlgItem(IDC_MEMO_TEXT_SLOT)->GetWindowRect(slot);
    dlg->GetDlgItem(IDC_MEMO_TEXT)->GetWindowRect(editor);
    EXPECT_EQ(slot, editor);
  }
  // Typing in an editor is a change: Save comes alive.
  EXPECT_FALSE(dlg->GetDlgItem(IDC_MEMO_SAVE)->IsWindowEnabled());
  dlg->SetDlgItemText(IDC_MEMO_TEXT, "草稿");
  EXPECT_TRUE(dlg->GetDlgItem(IDC_MEMO_SAVE)->IsWindowEnabled());
  dlg->SetDlgItemText(IDC_MEMO_TEXT, "");

  // New on an empty list first keeps the empty editors as a memo "请输入".
  Press(dlg, IDC_MEMO_NEW);
  ASSERT_EQ(dlg->m_list.GetItemCount(), 2);
  EXPECT_EQ(dlg->m_list.GetItemText(0, 0), CString("请输入"));
  Type(dlg, "年报", "净利润增长三成");
  Press(dlg, IDC_MEMO_SAVE);
  EXPECT_EQ(dlg->m_list.GetItemText(1, 0), CString("年报"));
  ZetInfoIndex* saved = dlg->RecordOf(1);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(std::string(memo::ReadContent(pf, *saved)), "净利润增长三成");
  EXPECT_NE(saved->m_lContent, dlg->RecordOf(0)->m_lContent) << "two memos, two content files";

  // A new memo, never typed into, is left out when the window closes.
  Press(dlg, IDC_MEMO_NEW);
  EXPECT_EQ(dlg->m_list.GetItemCount(), 3);
  std::string dir = kr::test::CaptureDir("../quote/info");
  dlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  if (!dir.empty()) kr::display::CaptureWindow(dlg->m_hWnd, (dir + "/memo_browser.png").c_str());
  dlg->SendMessage(WM_COMMAND, IDCANCEL);
  EXPECT_EQ(CMemoInfoDataBrowseDlg::s_pInstance, nullptr);
  EXPECT_EQ(Size(memo::IndexPathOf(pf)), 2u * 335);

  // Open again, delete both, close: the folder goes.
  dlg = Open(pf);
  ASSERT_EQ(dlg->m_list.GetItemCount(), 2);
  EXPECT_EQ(std::string(dlg->m_list.GetItemText(1, 0)), "年报");
  kr::UiScript script;
  script.MsgBox(IDNO).MsgBox(IDYES).MsgBox(IDYES);
  dlg->m_list.SetSelectionMark(1);
  Press(dlg, IDC_MEMO_DELETE);
  EXPECT_EQ(dlg->m_list.GetItemCount(), 2) << "no: kept";
  Press(dlg, IDC_MEMO_DELETE);
  EXPECT_EQ(dlg->m_list.GetItemCount(), 1);
  Press(dlg, IDC_MEMO_DELETE);
  EXPECT_EQ(dlg->m_list.GetItemCount(), 0);
  dlg->SendMessage(WM_COMMAND, IDCANCEL);
  EXPECT_FALSE(std::filesystem::exists(Native(memo::FolderOf(pf))));
}

TEST_F(MemoBrowserTest, AMemoFromATextIsSavedByTheClose) {
  const CodeInfo pf = Code("600036");
  CMemoInfoDataBrowseDlg* dlg = Open(pf);
  dlg->AddMemoFromText("", "招商银行公告\r\n正文");
  ASSERT_EQ(dlg->m_list.GetItemCount(), 1);
  EXPECT_EQ(std::string(dlg->m_list.GetItemText(0, 0)), "招商银行公告");
  dlg->SendMessage(WM_COMMAND, IDCANCEL);
  std::vector<ZetInfoIndex> recs = memo::ReadIndex(pf);
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(std::string(memo::SubjectOf(recs[0])), "招商银行公告");
  EXPECT_EQ(std::string(memo::ReadContent(pf, recs[0])), "招商银行公告\r\n正文");
}

TEST_F(MemoBrowserTest, AnotherInstrumentKeepsWhatWasTypedAndTheListFoldsAway) {
  const CodeInfo pf = Code("600000"), zs = Code("600036");
  std::vector<ZetInfoIndex> one{memo::MakeRecord("旧备忘", 20240101, 7)};
  ASSERT_TRUE(memo::WriteIndex(zs, one));
  CMemoInfoDataBrowseDlg* dlg = Open(pf);
  CString entry;
  dlg->m_codes.GetWindowText(entry);
  EXPECT_EQ(entry, CString("600000")) << "the code list shows the instrument";
  EXPECT_NE(dlg->m_codes.FindStringExact(-1, "600036"), CB_ERR) << "a folder of the memo folder is listed";

  // A memo typed for 600000, then 600036 dropped on the window: the memo is kept first.
  Press(dlg, IDC_MEMO_NEW);
  Type(dlg, "分红", "每十股派三元");
  std::vector<char> drag(260 + sizeof(CodeInfo));
  std::memcpy(drag.data() + 260, &zs, sizeof zs);
  dlg->SendMessage(JW_USER_DRAGDATA, 0, (LPARAM)drag.data());
  std::vector<ZetInfoIndex> kept = memo::ReadIndex(pf);
  ASSERT_EQ(kept.size(), 2u) << "the empty first memo and the typed one";
  EXPECT_EQ(std::string(memo::SubjectOf(kept[1])), "分红");
  ASSERT_EQ(dlg->m_list.GetItemCount(), 1);
  EXPECT_EQ(std::string(dlg->m_list.GetItemText(0, 0)), "旧备忘");
  CString title;
  dlg->GetWindowText(title);
  EXPECT_EQ(title, CString("备忘录 [ 600036 ] "));

  // "更多记录" folds the list away and brings it back.
  auto bottoms = [&] {
    CRect w, l;
    dlg->GetWindowRect(w);
    dlg->m_list.GetWindowRect(l);
    return std::pair<int, int>(w.bottom - l.top, w.bottom - l.bottom);
  };
  EXPECT_EQ(bottoms().second, 32) << "open: the window ends below the list";
  Press(dlg, IDC_MEMO_MORE);
  EXPECT_TRUE(dlg->IsCollapsed());
  EXPECT_EQ(bottoms().first, -2) << "folded: the window ends above the list";
  Press(dlg, IDC_MEMO_MORE);
  EXPECT_EQ(bottoms().second, 32);

  // Keys: Enter in the list goes to the subject, Delete there asks and deletes.
  MSG m{};
  m.hwnd = dlg->m_list.m_hWnd;
  m.message = WM_KEYDOWN;
  m.wParam = VK_RETURN;
  EXPECT_TRUE(dlg->PreTranslateMessage(&m));
  EXPECT_EQ(::GetFocus(), dlg->GetDlgItem(IDC_MEMO_SUBJECT)->m_hWnd);
  kr::UiScript script;
  script.MsgBox(IDYES);
  dlg->m_list.SetSelectionMark(0);
  m.wParam = VK_DELETE;
  EXPECT_TRUE(dlg->PreTranslateMessage(&m));
  EXPECT_EQ(dlg->m_list.GetItemCount(), 0);

  // A press on the list with nothing selected empties the editors and shows today.
  Type(dlg, "半截", "没写完");
  SYSTEMTIME old{};
  old.wYear = 2020;
  old.wMonth = 1;
  old.wDay = 2;
  dlg->m_date.SetTime(&old);
  m.message = WM_LBUTTONDOWN;
  m.wParam = MK_LBUTTON;
  dlg->PreTranslateMessage(&m);
  CString subject;
  dlg->GetDlgItemText(IDC_MEMO_SUBJECT, subject);
  EXPECT_EQ(subject, CString(""));
  SYSTEMTIME now{};
  dlg->m_date.GetTime(&now);
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  EXPECT_EQ(now.wYear, tm.tm_year + 1900);
  EXPECT_EQ(now.wMonth, tm.tm_mon + 1);
  EXPECT_EQ(now.wDay, tm.tm_mday);
  dlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  std::string dir = kr::test::CaptureDir("../quote/info");
  if (!dir.empty()) kr::display::CaptureWindow(dlg->m_hWnd, (dir + "/memo_browser_switched.png").c_str());
}

// A chart page showing one instrument that keeps the refreshes it is asked for.
class RefreshedPage : public CViewCutPage {
 public:
  StockUserInfo shown;
  std::vector<std::pair<WPARAM, LPARAM>> refreshes;
  StockUserInfo* GetStock() override { return &shown; }
  LRESULT RefreshPage(WPARAM wParam, LPARAM lParam) override {
    refreshes.emplace_back(wParam, lParam);
    return 1;
  }
};

// Writing an instrument's index file draws the active page again when that page is a chart
// of the same instrument, so its memo days show; a page of another one is left alone.
TEST_F(MemoBrowserTest, TheIndexWrittenRefreshesTheActiveChartOfTheInstrument) {
  CWinApp app("memo_refresh_test");
  auto* frameMain = new CFrameWnd;  // a frame deletes itself with its window
  ASSERT_TRUE(frameMain->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
  app.m_pMainWnd = frameMain;
  auto* frame = new CChildFrame;  // the page frame created last is the active one here
  ASSERT_TRUE(frame->CreateEx(0, AfxRegisterWndClass(0), "page", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
  auto* page = new RefreshedPage;
  ASSERT_TRUE(page->Create(nullptr, "page", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), frame, AFX_IDW_PANE_FIRST));
  frame->SetActiveView(page);
  ASSERT_EQ(frame->GetActivePageView(), page);
  page->shown.m_stockCode = Code("600000");

  struct Case {
    const char* memoCode;
    bool keep;  // a memo stays (index written), else the last one goes (folder removed)
    size_t refreshes;
  } cases[] = {
      {"600000", true, 1},
      {"600036", true, 0},
      {"600000", false, 1},
  };
  for (const auto& c : cases) {
    page->refreshes.clear();
    CMemoInfoDataBrowseDlg* dlg = Open(Code(c.memoCode));
    if (c.keep) {
      Type(dlg, "分红", "每十股派三元");
      Press(dlg, IDC_MEMO_SAVE);
    } else {
      kr::UiScript script;
      script.MsgBox(IDYES);
      ASSERT_EQ(dlg->m_list.GetItemCount(), 1) << c.memoCode;
      dlg->m_list.SetSelectionMark(0);
      Press(dlg, IDC_MEMO_DELETE);
    }
    dlg->SendMessage(WM_COMMAND, IDCANCEL);
    ASSERT_EQ(page->refreshes.size(), c.refreshes) << c.memoCode << (c.keep ? " kept" : " deleted");
    if (c.refreshes) { EXPECT_EQ(page->refreshes[0], std::make_pair((WPARAM)JW_USER_UPDATEDATA, (LPARAM)0)); }
  }
  EXPECT_FALSE(std::filesystem::exists(Native(memo::FolderOf(Code("600000")))));

  frame->DestroyWindow();
  app.m_pMainWnd = nullptr;
  frameMain->DestroyWindow();
}

}  // namespace
