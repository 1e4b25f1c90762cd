// The cut page's export of its chart (the test's export dialog, the confirmation, No keeping
// the file), F10 and F9 with a configured address, the page title by page kind, and the
// chart library's messages to the page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KqFilePath.h"
#include "KqTools.h"
#include "MouseTipTextInfo.h"
#include "MenucaseManager.h"
#include "cutpage_fixture.h"
#include "kr/uiscript.h"
#include "kr_test_support.h"
#include "market_fixture.h"
#include "pages/cutpage/CutPageKeys.h"
#include "pages/views/ViewInfo.h"

namespace cutpagetest {
namespace {

namespace fs = std::filesystem;

// A chart object that records the exports it is asked for.
class ExportingChart : public RecordingChart {
 public:
  using RecordingChart::RecordingChart;
  // Nothing is written: the request is logged and answered with 1, so a file on disk changes only
  // if the page itself touches it.
  int OutPutToFile(CString path, int mode, CWnd*) override {
    Note("export " + std::string((LPCSTR)path) + " " + std::to_string(mode));
    return 1;
  }
};

// The scripted export dialog. The page calls it through a plain function pointer, which carries no
// object, so the scripted results are static and outlast a test; SetUp puts result and kind back,
// and path is set by the test.
struct ExportDialog {
  static inline int result = IDOK;
  static inline std::string path;
  static inline int kind = 1;
  static inline int asked = 0;
  static int Run(CWnd*, int exportKind, CString& outPath, int& outKind) {
    ++asked;
    EXPECT_EQ(exportKind, 7);
    // Filled in even when the result is IDCANCEL, so the cancelled case shows that the page goes
    // by the result and not by an empty path.
    outPath = path.c_str();
    outKind = kind;
    return result;
  }
};

class CutPageInfo : public CutPageTest {
 protected:
  // Static so that the captureless function given to SetCutPageOpener can reach it.
  static inline CFrameWnd* s_infoFrame = nullptr;
  void SetUp() override {
    CutPageTest::SetUp();
    sysbench_test::AddMarket(0x1100, 20260105, {{0x1100, "指数"}, {0x1101, "A股"}},
                             {{0x1100, "1A0001", "上证指数"}, {0x1101, "600000", "浦发银行"}});
    CViewCutPage::RunExportDialog = &ExportDialog::Run;
    ExportDialog::asked = 0;
    ExportDialog::result = IDOK;
    ExportDialog::kind = 1;
  }
  void TearDown() override {
    // These pointers belong to the class, not to a page, so one left set would reach later tests.
    // HistoryWindow is cleared here too, which covers a test that ends early.
    CViewCutPage::RunExportDialog = nullptr;
    CViewCutPage::HistoryWindow = nullptr;
    CutPageTest::TearDown();
  }
  static void PutStock(CViewCutPage* page, int32_t type, int32_t options) {
    PageViewInfo* info = page->CKqView::GetPageInfo();
    info->m_nPageType = type;
    info->m_nOptions = options;
    info->m_nMarket = 0x1101;
    std::memcpy(info->m_szCode, "600000", 6);
  }
  std::vector<std::string> Exports() {
    std::vector<std::string> out;
    for (const std::string& l : log)
      if (l.find(" export ") != std::string::npos) out.push_back(l);
    return out;
  }
};

TEST_F(CutPageInfo, ExportAsksBeforeWritingAndNoKeepsTheFile) {
  TestPage* page = NewPage("page");
  // Put in place by hand, since GiveChart makes a plain RecordingChart, which does not log
  // exports.
  charts.push_back(std::make_unique<ExportingChart>("chart", &log));
  page->AddObject(charts.back().get());
  page->SetCurObj(charts.back().get());
  const fs::path dir = fs::path(kr::test::ProgramFolder()) / "export";
  fs::create_directories(dir);
  const std::string existing = (dir / "have.txt").string(), fresh = (dir / "new.txt").string();
  std::ofstream(existing) << "kept";
  struct Case {
    std::string path;
    int dialog, answer;
    const char* question;  // null: nothing asked
    bool exported;
  } cases[] = {
      {existing, IDOK, IDNO, "文件：%s已存在，确定要覆盖吗？", false},
      {existing, IDOK, IDYES, "文件：%s已存在，确定要覆盖吗？", true},
      {fresh, IDOK, IDYES, "确定输出文件到：%s吗？", true},
      {fresh, IDCANCEL, IDYES, nullptr, false},
      {"", IDOK, IDYES, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.answer));
    log.clear();
    ExportDialog::path = c.path;
    ExportDialog::result = c.dialog;
    kr::UiScript script;
    // An answer is scripted for the silent cases as well, so a question asked there would be
    // answered and show up in the box log.
    script.MsgBox(c.answer);
    kr::UiScript::ClearLog();
    page->ExportToFile();
    const std::vector<std::string> boxes = kr::UiScript::LogLines();
    if (c.question) {
      CString q;
      q.Format(c.question, c.path.c_str());
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].find((LPCSTR)q), std::string::npos) << boxes[0];
      EXPECT_NE(boxes[0].find("确认提示"), std::string::npos) << boxes[0];
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    EXPECT_EQ(Exports().size(), c.exported ? 1u : 0u);
    // The 1 at the end is the kind the dialog returned, handed on as the export mode.
    if (c.exported) { EXPECT_EQ(Exports()[0], "chart export " + c.path + " 1"); }
  }
  // The overwrite confirmed with Yes has run by now, and the recording chart wrote nothing, so
  // changed text could come only from the page.
  std::ifstream in(existing);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "kept") << "the page never writes the file itself";
}

TEST_F(CutPageInfo, F10AndF9OpenTheConfiguredAddressWithTheCodeAndHtml) {
  TestPage* page = NewPage("page");
  PutStock(page, 0x69, 0x30010);
  const CString ui = CKqFilePath::GetPath(4) + "UIConfig.ini";
  ::WritePrivateProfileStringA("Env", "F10", "http://f10.test/stock/", ui);
  ::WritePrivateProfileStringA("Env", "F9", "http://f9.test/", ui);
  // A local class cannot use the test's automatic variables, so the list is static and has to be
  // emptied for a repeated run.
  static std::vector<std::string> shown;
  shown.clear();
  struct Shower : IInfoBrowser {
    CWnd* Window() override { return nullptr; }
    void Navigate(const CString& a) override { shown.push_back((LPCSTR)a); }
    void ShowAddressBar(int) override {}
    CString AddressTemplate() override { return CString(); }
    void SetPageInfo(const PageViewInfo&) override {}
    void SerializeEx(CArchive&) override {}
  };
  // In place before the information page is created and cleared after the keys, as it is a static
  // of the class.
  CViewInfo::MakeBrowser = [](CViewInfo*) -> IInfoBrowser* { return new Shower; };
  // The information page the addresses open in, in a page frame of its own.
  auto* infoFrame = new CKqChildFrame;
  ASSERT_TRUE(infoFrame->Create(nullptr, "资讯", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), main));
  auto* info = new CViewInfo;
  ASSERT_TRUE(info->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), infoFrame, AFX_IDW_PANE_FIRST,
                           nullptr));
  s_infoFrame = infoFrame;
  // Gives the information frame for page type 28691 and null for other types, so an address opened
  // through another type would not be recorded.
  const auto before = kr::quote::SetCutPageOpener([](int type) -> CFrameWnd* { return type == 28691 ? s_infoFrame : nullptr; });
  // Qualified, because TestPage overrides this function with one that only logs. OnF9Down has no
  // such override and is called plainly.
  EXPECT_EQ(page->CViewCutPage::OnF10Down(page), 1);
  EXPECT_EQ(page->OnF9Down(), 0x400);
  kr::quote::SetCutPageOpener(before);
  CViewInfo::MakeBrowser = nullptr;
  ::DeleteFileA(ui);
  EXPECT_EQ(shown, (std::vector<std::string>{"http://f10.test/stock/600000.html", "http://f9.test/600000.html"}));
}

TEST_F(CutPageInfo, TheTitleNamesTheStockAndThePagesKind) {
  TestPage* page = NewPage("page");
  // The two 0x69 rows differ in options alone: 0x30006 gives the daily title and 0x30007 the
  // weekly one.
  struct Case {
    int32_t type, options;
    const char* suffix;
  } cases[] = {
      {0x60, 0, "上证分时走势"},
      {0x69, 0x30006, "上证日线"},
      {0x69, 0x30007, "上证周线"},
  };
  for (const Case& c : cases) {
    PutStock(page, c.type, c.options);
    const std::string title = (LPCSTR)page->GetPageTitle();
    // rfind from position 0 can match only at the start, so the title has to begin with the blank,
    // the name and the code.
    EXPECT_EQ(title.rfind(" 浦发银行-600000 ", 0), 0u) << title;
    EXPECT_NE(title.find(c.suffix), std::string::npos) << title;
  }
}

TEST_F(CutPageInfo, TheChartLibrarysMessages) {
  TestPage* page = NewPage("page");
  PutStock(page, 0x69, 0x30010);
  static std::vector<int32_t> replayed;
  replayed.clear();
  CViewCutPage::HistoryWindow = [](CViewCutPage*, LPARAM record) {
    // Element 1 of the record is the date, 20260105 in the replay record.
    replayed.push_back(reinterpret_cast<const int32_t*>(record)[1]);
  };
  int32_t replay[8] = {40003, 20260105, 0, 17, 0, 0, 0, 0};
  // Differs from the replay record in its first field, 40004 instead of 40003, and must therefore
  // not be replayed.
  int32_t other[8] = {40004, 20260106, 0, 0, 0, 0, 0, 0};
  MouseTipTextInfo noTip;
  noTip.m_strTitle = "盘后信息地雷";
  POINT at{10, 10};
  struct Case {
    UINT msg;
    LPARAM lParam;
    long result;
  } cases[] = {
      {40003, (LPARAM)replay, 0}, {40003, (LPARAM)other, 0}, {40003, 0, 0},
      {28741, 0x40, 2},           {28741, 0x100, 2},         {30004, 0, 0},
      {30003, 0, 0},              {30003, (LPARAM)&noTip, 0},
      {26080, 0, 0},              {30011, 0, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(page->SendMsg(c.msg, c.lParam), c.result) << c.msg;
  EXPECT_EQ(replayed, std::vector<int32_t>{20260105}) << "only a replay record reaches the history window";
  // 28741 with 0x80 turns the pane style over and back.
  CPublicData* settings = GetZetPublicData();
  // Kept to compare with, as the settings are process-wide and the test does not fix their
  // starting value.
  const int had = settings->IsStyle(0x80);
  EXPECT_EQ(page->SendMsg(28741, 0x80), 2);
  EXPECT_NE(settings->IsStyle(0x80), had);
  page->SendMsg(28741, 0x80);
  EXPECT_EQ(settings->IsStyle(0x80), had);
  // The menus come at the record's point; the popup is dismissed under test.
  ASSERT_EQ(g_ResManager.SetResFile(CKqTools::ZetGetCurrentExeBasePath() + "Menucase.dll"), 1);
  kr::UiScript script;
  script.DismissMenu().DismissMenu();
  EXPECT_EQ(page->SendMsg(26009, (LPARAM)&at), 1);
  // The same message answered 0 in the table above, where it came without a point.
  EXPECT_EQ(page->SendMsg(26080, (LPARAM)&at), 1);
  g_ResManager.ReleaseResHandle();
}

}  // namespace
}  // namespace cutpagetest
