// The data management sheet and its pages: the class rows, the modes, the build and
// install records as the workspace frame gets them, the checks and their messages, the
// finder's drop, the format choice and its chooser, and the sheet's buttons and pages.
#include <gtest/gtest.h>

#include <CommunicationDllConnect.h>
#include <HQTimeMan.h>
#include <KqFilePath.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <commctrl.h>
#include <evalcore/records.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../../dialogs/dialogs_test_support.h"
#include "../../frame/mainframe_fixture.h"
#include "data/manage/DataManage.h"
#include "data/manage/manage_res.h"
#include "PathDialog.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/jobs/DayFileJobs.h"
#include "kr/paths.h"
#include "kr/uiscript.h"
#include "market_fixture.h"

namespace {
using kr::quote::dialogs_test::BoxTexts;
using kr::quote::dialogs_test::Capture;
using kr::quote::dialogs_test::Press;
using kr::quote::dialogs_test::Text;
using namespace kr::quote::jobs;

// What reached the frame: the code, the record's bytes and the path its id named.
struct Job {
  // 5 for a build record, 4 for an install record; the tests compare it first, because the code
  // decides how the bytes are laid out.
  WPARAM code;
  // A byte copy of the whole record, so the tests can read it by offset after the sender has gone.
  // A build record gives 26 bytes, an install record 22.
  std::string bytes;
  // Resolved from the record's path id while that id is still held; "(none)" when the id leads to
  // a null address.
  std::string path;
};

// Stands in the MDI frame as the active page and takes the download message itself: it notes the
// record, frees the path id and answers, so that no build or install starts in a test.
class JobChild : public CKqChildFrame {
 public:
  std::vector<Job> jobs;
  // Returns false without activating anything when the window cannot be created, which the fixture
  // turns into a failed SetUp.
  bool Make(CMainFrame* frame) {
    if (!Create(nullptr, "页", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), frame)) return false;
    MDIActivate();
    return true;
  }

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    // Other codes of the same message, and a null record, are passed on to the base class, so jobs
    // holds nothing but the two kinds the data pages send.
    if (m == m_ZET_DOWNLOADDATA_MSG && (w == 4 || w == 5) && l) {
      // The code picks the structure, and its size is the number of bytes copied from the sender's
      // pointer. Taking the build size for an install record would read 4 bytes past its end, 26
      // instead of 22.
      const size_t size = w == 5 ? sizeof(DataBuildRequest) : sizeof(StartupFileRequest);
      const uint32_t id = w == 5 ? reinterpret_cast<DataBuildRequest*>(l)->m_nPath
                                 : reinterpret_cast<StartupFileRequest*>(l)->m_nPath;
      // The record carries its path as a 32-bit id and not as a pointer. The text has to be looked
      // up and copied before the id is released further down.
      const char* path = static_cast<const char*>(DqtIdToAddress(id));
      jobs.push_back({w, std::string(reinterpret_cast<const char*>(l), size), path ? path : "(none)"});
      // The receiver of the message gives the id back, once for each record. The path was copied
      // into the job on the line before and does not depend on the id any more.
      DqtReleaseAddressId(id);
      return 0;
    }
    return CKqChildFrame::WindowProc(m, w, l);
  }
};

// Reads a value at a byte offset. The offsets in use, such as 2, 6 and 10, are not multiples of
// four, hence the memcpy in place of a pointer cast. Nothing checks the length here, so the
// callers assert the size of the record first.
template <class T>
T Field(const std::string& bytes, size_t at) {
  T v{};
  std::memcpy(&v, bytes.data() + at, sizeof v);
  return v;
}

// Splits a date written as one number: 20170301 gives the year 2017, then 201703 % 100 = 3 for the
// month and 20170301 % 100 = 1 for the day. The time of day and the weekday stay zero.
SYSTEMTIME Day(int yyyymmdd) {
  SYSTEMTIME st{};
  st.wYear = (WORD)(yyyymmdd / 10000);
  st.wMonth = (WORD)(yyyymmdd / 100 % 100);
  st.wDay = (WORD)(yyyymmdd % 100);
  return st;
}

// IsWindowVisible also asks the parents, so a control on a page that is not the current one counts
// as hidden whatever its own style. An id without a control gives false as well.
bool Visible(HWND page, int id) { return ::IsWindowVisible(::GetDlgItem(page, id)) != FALSE; }

// Sets up three markets, an active page that records the jobs and an output path without a file,
// then lets each test drive the sheet through RunSheet. The jobs stay in child until a test clears
// them, so a test that runs the sheet repeatedly must clear them itself.
class DataManageTest : public kr::quote::test::MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    app.m_pMainWnd = frame;
    // The third class has a name of blanks only, so the page has something to leave out. The two
    // instruments here and the one of the next market are what a build over all ticked classes
    // collects.
    ASSERT_NE(sysbench_test::AddMarket(0x1100, 20170301, {{0x1100, "指数"}, {0x1101, "A股"}, {0x1102, "  "}},
                                       {{0x1100, "1A0001", "上证指数"}, {0x1101, "600000", "浦发银行"}}),
              nullptr);
    ASSERT_NE(sysbench_test::AddMarket(0x1200, 20170301, {{0x1201, "深A"}}, {{0x1201, "000001", "平安银行"}}), nullptr);
    // This market is there to be missing from the list: neither its class nor its instrument may
    // show up in the results.
    ASSERT_NE(sysbench_test::AddMarket(0x1400, 20170301, {{0x1401, "不列出"}}, {{0x1401, "H00001", "港股"}}), nullptr);
    child = new JobChild;
    ASSERT_TRUE(child->Make(frame));
    kr::test::PumpPending();
    kr::ResolvePath(CKqFilePath::GetPath(4) + "out.dfx", &out);
    // A file left by an earlier test would bring up the overwrite question. The one test that
    // wants the question writes the file itself.
    std::remove(out.c_str());
  }
  void TearDown() override {
    // The array is static and holds pointers to instruments. It is emptied before FreeStock so
    // that it does not keep pointers to freed ones into the next test.
    StockArea::ayStock.RemoveAll();
    CStockManager::FreeStock();
    app.m_pMainWnd = nullptr;
    MainFrameTest::TearDown();
  }
  // Runs the sheet through the shell's slot; act gets the sheet once it is up.
  int RunSheet(const std::function<void(CDownloadData*)>& act, const std::function<void(kr::UiScript&)>& more = nullptr) {
    kr::UiScript script;
    // The permanent handle map returns the sheet object that the shell made. A temporary wrapper
    // for the same handle would not be a CDownloadData, and the cast would be wrong.
    script.Dialog([&](HWND h) { act(static_cast<CDownloadData*>(CWnd::FromHandlePermanent(h))); });
    // The script answers in the order of queueing, so the answers for boxes and choosers that act
    // brings up have to come after the sheet's own entry.
    if (more) more(script);
    kr::quote::ShellDialogArgs args;
    args.owner = frame;
    return kr::quote::RunShellDialog(kr::quote::ShellDialog::DataManager, args);
  }
  static HWND BuildPage(CDownloadData* sheet) { return sheet->GetSlot(0)->GetSafeHwnd(); }
  // The page is activated first because a property page gets its window when it is first shown;
  // asking for the handle before that would give null.
  static HWND SetupPage(CDownloadData* sheet) {
    sheet->SetActivePage(1);
    return sheet->GetSlot(1)->GetSafeHwnd();
  }
  static void SetDates(HWND page, int from, int to) {
    SYSTEMTIME a = Day(from), b = Day(to);
    ::SendMessageA(::GetDlgItem(page, IDC_BUILD_FROM), DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&a);
    ::SendMessageA(::GetDlgItem(page, IDC_BUILD_TO), DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&b);
  }
  // Gives each row as text/image/data, so that one comparison covers the name, the tick and what
  // the row stands for. "A股/1/4353" is a ticked row (image 1) whose data is the class 0x1101.
  std::vector<std::string> Rows(HWND page) {
    std::vector<std::string> rows;
    HWND list = ::GetDlgItem(page, IDC_BUILD_LIST);
    const int n = (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
      char text[64] = {};
      LVITEMA item{};
      item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
      item.iItem = i;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      ::SendMessageA(list, LVM_GETITEMA, 0, (LPARAM)&item);
      rows.push_back(std::string(text) + "/" + std::to_string(item.iImage) + "/" + std::to_string((long)item.lParam));
    }
    return rows;
  }
  CWinApp app;
  JobChild* child = nullptr;
  std::string out;
};

TEST_F(DataManageTest, TheBuildPageOpensWithEveryClassTickedInRangeModeAndTheSheetHasOnlyExit) {
  std::vector<std::string> rows;
  // The starting values are the opposite of what is expected below, so the test fails rather than
  // passes if the sheet never ran the callback.
  bool pickers = false, count = true, ok = true, apply = true;
  std::string exitText, caption;
  int modeRange = 0, dayBars = 0;
  const int result = RunSheet([&](CDownloadData* sheet) {
    HWND page = BuildPage(sheet);
    rows = Rows(page);
    pickers = Visible(page, IDC_BUILD_FROM) && Visible(page, IDC_BUILD_TO);
    count = Visible(page, IDC_BUILD_DAYS) || Visible(page, IDC_BUILD_DAYS_HINT);
    modeRange = (int)::SendMessageA(::GetDlgItem(page, IDC_BUILD_RANGE), BM_GETCHECK, 0, 0);
    dayBars = (int)::SendMessageA(::GetDlgItem(page, IDC_BUILD_DAY), BM_GETCHECK, 0, 0);
    ok = ::IsWindowVisible(::GetDlgItem(sheet->m_hWnd, IDOK)) != FALSE;
    apply = ::IsWindowVisible(::GetDlgItem(sheet->m_hWnd, ID_APPLY_NOW)) != FALSE;
    exitText = Text(sheet->m_hWnd, IDCANCEL);
    caption = kr::quote::dialogs_test::Caption(sheet->m_hWnd);
    Capture(sheet->m_hWnd, "data_manage_build.png");
    // The change of mode comes last, since everything read above describes the page as it opened.
    // Pressing the count button has to swap the two date pickers for the day count and its hint.
    Press(page, IDC_BUILD_COUNT);
    EXPECT_FALSE(Visible(page, IDC_BUILD_FROM));
    EXPECT_TRUE(Visible(page, IDC_BUILD_DAYS) && Visible(page, IDC_BUILD_DAYS_HINT));
    Press(sheet->m_hWnd, IDCANCEL);
  });
  // The data are the class codes in decimal: 4352 is 0x1100, 4353 is 0x1101 and 4609 is 0x1201.
  EXPECT_EQ(rows, (std::vector<std::string>{"指数/1/4352", "A股/1/4353", "深A/1/4609"}))
      << "every class of every market but 0x1400, blank names left out";
  EXPECT_TRUE(pickers);
  EXPECT_FALSE(count);
  EXPECT_EQ(modeRange, BST_CHECKED);
  EXPECT_EQ(dayBars, BST_CHECKED);
  EXPECT_EQ(caption, "数据管理");
  EXPECT_FALSE(ok);
  EXPECT_FALSE(apply);
  EXPECT_EQ(exitText, "退出");
  EXPECT_EQ(result, IDCANCEL);
}

// Runs the sheet once for each case. A case with a box text must show exactly that box and send
// nothing; a case without one must send a single build record, which is then compared field by
// field.
TEST_F(DataManageTest, TheBuildRecordAndItsChecks) {
  const int today = (int)CHQTimeMan::TransDate(CTime::GetCurrentTime());
  // The day count is turned into a start date, so this is the date that "30" has to produce: 30 *
  // 86400 seconds before now.
  const int thirtyBack = (int)CHQTimeMan::TransDate(CTime(CTime::GetCurrentTime().GetTime() - 30 * 86400));
  const int tomorrow = (int)CHQTimeMan::TransDate(CTime(CTime::GetCurrentTime().GetTime() + 86400));
  struct Case {
    const char* name;
    bool range, five, reset;
    int from, to;
    const char* days;
    const char* box;  // null: the record goes out
    // The values at bytes 6, 10 and 22. In range mode the first two are the start and end dates;
    // in count mode they are the computed start date and the count itself, so a blank count gives
    // today and 0. The last is 0 for day bars and 1 for five-minute bars.
    int32_t field6, field10, kind;
  } cases[] = {
      {"range of March 2017", true, false, false, 20170301, 20170331, "", nullptr, 20170301, 20170331, 0},
      {"five-minute bars", true, true, false, 20170301, 20170331, "", nullptr, 20170301, 20170331, 1},
      {"30 days", false, false, false, 0, 0, "30", nullptr, thirtyBack, 30, 0},
      {"N blank is today", false, false, false, 0, 0, "", nullptr, today, 0, 0},
      {"N 20000", false, false, false, 0, 0, "20000", " 您输入的数值太大,导致了时间越界,请重新调整！ ", 0, 0, 0},
      {"nothing ticked", true, false, true, 20170301, 20170331, "", " 设置有误，请重新调整！ ", 0, 0, 0},
      {"reversed range", true, false, false, 20170331, 20170301, "", " 设置有误，请重新调整！ ", 0, 0, 0},
      {"past today", true, false, false, 20170301, tomorrow, "", " 设置有误，请重新调整！ ", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    child->jobs.clear();
    kr::UiScript::ClearLog();
    bool closed = true;
    RunSheet([&](CDownloadData* sheet) {
      HWND page = BuildPage(sheet);
      if (c.reset) Press(page, IDC_BUILD_RESET);
      if (c.five) ::CheckRadioButton(page, IDC_BUILD_DAY, IDC_BUILD_FIVE, IDC_BUILD_FIVE);
      if (!c.range) {
        ::CheckRadioButton(page, IDC_BUILD_RANGE, IDC_BUILD_COUNT, IDC_BUILD_COUNT);
        // Setting the radio button alone changes its mark and tells the page nothing. The press
        // sends the click that switches the page to the day count.
        Press(page, IDC_BUILD_COUNT);
        ::SetDlgItemTextA(page, IDC_BUILD_DAYS, c.days);
      } else {
        SetDates(page, c.from, c.to);
      }
      ::SetDlgItemTextA(page, IDC_DATA_PATH, out.c_str());
      Press(page, IDC_DATA_RUN);
      // Lets posted messages arrive before the recorded jobs and the boxes are looked at.
      kr::test::PumpPending();
      closed = !::IsWindow(sheet->m_hWnd) || !::IsWindowVisible(sheet->m_hWnd);
    });
    const std::vector<std::string> boxes = BoxTexts();
    if (c.box) {
      EXPECT_TRUE(child->jobs.empty());
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], c.box);
      continue;
    }
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(child->jobs.size(), 1u);
    const Job& job = child->jobs[0];
    EXPECT_EQ(job.code, 5u);
    // Two bytes of flags and six fields of four bytes make 26. The field at byte 14 is the one not
    // compared here; the path is checked through the id that the child resolved.
    ASSERT_EQ(job.bytes.size(), 26u);
    EXPECT_EQ(Field<uint16_t>(job.bytes, 0), 0x0800);
    EXPECT_EQ(Field<uint32_t>(job.bytes, 2), 0u);
    EXPECT_EQ(Field<int32_t>(job.bytes, 6), c.field6);
    EXPECT_EQ(Field<int32_t>(job.bytes, 10), c.field10);
    EXPECT_EQ(Field<int32_t>(job.bytes, 18), 0);
    EXPECT_EQ(Field<int32_t>(job.bytes, 22), c.kind);
    EXPECT_EQ(job.path, out);
    // 1A0001, 600000 and 000001, one for each listed class that has an instrument; H00001 of the
    // market left out of the list is not among them.
    EXPECT_EQ(StockArea::ayStock.GetSize(), 3) << "the ticked classes' instruments";
  }
}

TEST_F(DataManageTest, AFinderDropAddsATickedRowAndAnExistingFileIsAskedAbout) {
  std::ofstream(out) << "old";
  kr::UiScript::ClearLog();
  std::vector<std::string> rows;
  RunSheet([&](CDownloadData* sheet) {
    HWND page = BuildPage(sheet);
    // Unticks the three class rows, so that whatever the build collects later can come only from
    // the dropped instrument.
    Press(page, IDC_BUILD_RESET);
    KqCurKeyInfo key;
    key.m_nType = KqCurKeyInfo::kCode;
    key.m_nMarket = 0x1201;
    std::memcpy(key.m_szCode, "000001", 6);
    // Pins the layout of the key: its market field must begin at byte 260. If the structure were
    // packed differently, the drop below would test something else.
    ASSERT_EQ(reinterpret_cast<char*>(&key.m_nMarket) - reinterpret_cast<char*>(&key), 260);
    ::SendMessageA(page, JW_USER_DRAGDATA, 515, (LPARAM)&key);
    ::SendMessageA(page, JW_USER_DRAGDATA, 4101, (LPARAM)&key);
    rows = Rows(page);
    ::SetDlgItemTextA(page, IDC_DATA_PATH, out.c_str());
    Press(page, IDC_DATA_RUN);  // answered no: nothing goes
    Press(page, IDC_DATA_RUN);  // answered yes
  }, [](kr::UiScript& s) { s.MsgBox(IDNO).MsgBox(IDYES); });
  ASSERT_EQ(rows.size(), 4u) << "the drop of the list itself is left out";
  // The row shows the instrument's name and comes ticked. Its data is -2 where the class rows hold
  // their class code, which tells the two kinds of row apart.
  EXPECT_EQ(rows[3], "平安银行/1/-2");
  const std::vector<std::string> boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "指定文件: " + out + " 已经存在，如果继续，文件将被覆盖，继续吗？");
  // Two presses, one job: the press answered with no sent nothing.
  ASSERT_EQ(child->jobs.size(), 1u);
  ASSERT_EQ(StockArea::ayStock.GetSize(), 1) << "only the added instrument was ticked";
  EXPECT_EQ(std::string(StockArea::ayStock[0]->m_stockCode.m_code, 6), "000001");
}

// Runs the install page once for each format with an empty path. The first press opens the chooser
// and only fills in the path; the second press finds a path and sends the record.
TEST_F(DataManageTest, TheInstallPageSendsItsFormatAndAnEmptyPathOnlyBrowses) {
  struct Case {
    int format;
    const char* button;
    uint16_t flags;
    // The byte at offset 10 of the record. It is not the list index: the third format has index 2
    // and sends 3.
    uint8_t number;
    const char* path;  // what the chooser answers
  } cases[] = {{0, "查找文件...", 0x0028, 0, "/tmp/data/in.dfx"},
               {1, "查找路径...", 0x0048, 1, "/tmp/data/bars"},
               {2, "查找文件...", 0x8008, 3, "/tmp/data/fin.dat"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    child->jobs.clear();
    std::string button, shownAfterBrowse;
    RunSheet([&](CDownloadData* sheet) {
      HWND page = SetupPage(sheet);
      HWND list = ::GetDlgItem(page, IDC_SETUP_FORMAT);
      ::SendMessageA(list, CB_SETCURSEL, c.format, 0);
      ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_SETUP_FORMAT, CBN_SELCHANGE), (LPARAM)list);
      // Read after the selection message, which has to be sent by hand because CB_SETCURSEL does
      // not notify the parent.
      button = Text(page, IDC_DATA_BROWSE);
      if (c.format == 1) Capture(sheet->m_hWnd, "data_manage_setup.png");
      Press(page, IDC_DATA_RUN);  // empty: the chooser, nothing sent
      shownAfterBrowse = Text(page, IDC_DATA_PATH);
      EXPECT_TRUE(child->jobs.empty());
      Press(page, IDC_DATA_RUN);
    }, [&](kr::UiScript& s) {
      // Format 1 takes a folder and brings up the path dialog, which is filled in and confirmed.
      // The other two use the file chooser, which the script answers with a path.
      if (c.format != 1) return (void)s.FilePath(c.path);
      s.Dialog([&](HWND chooser) {
        ::SetDlgItemTextA(chooser, CPathDialog::IDC_FOLDER_PATH, c.path);
        Press(chooser, IDOK);
      });
    });
    if (c.format) { EXPECT_EQ(button, c.button); }
    EXPECT_EQ(shownAfterBrowse, c.path);
    ASSERT_EQ(child->jobs.size(), 1u);
    const Job& job = child->jobs[0];
    EXPECT_EQ(job.code, 4u);
    ASSERT_EQ(job.bytes.size(), 22u);
    EXPECT_EQ(Field<uint16_t>(job.bytes, 0), c.flags);
    EXPECT_EQ(Field<uint32_t>(job.bytes, 2), 0u);
    // Four bytes together: the format's number, two zeros and 0xFF. For the third format they are
    // 03 00 00 FF.
    EXPECT_EQ(job.bytes.substr(10, 4), std::string({(char)c.number, 0, 0, (char)0xFF}));
    EXPECT_EQ(Field<int32_t>(job.bytes, 14), 0);
    EXPECT_EQ(Field<int32_t>(job.bytes, 18), 0);
    EXPECT_EQ(job.path, c.path);
  }
}

TEST_F(DataManageTest, TheSheetFreesBothPagesOnceWhenItsWindowGoes) {
  // The sheet lives on the stack and outlasts its window, so its slots can still be read after
  // DoModal. The pages must be added before the sheet is shown.
  CDownloadData sheet("数据管理", frame, 0);
  sheet.AddDataPages();
  ASSERT_NE(sheet.GetSlot(0), nullptr);
  ASSERT_NE(sheet.GetSlot(1), nullptr);
  EXPECT_EQ(sheet.GetSlot(2), nullptr);
  kr::UiScript script;
  script.Dialog([&](HWND h) { Press(h, IDCANCEL); });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(sheet.GetSlot(0), nullptr) << "the destroy freed them and emptied the slots";
  EXPECT_EQ(sheet.GetSlot(1), nullptr);
}

}  // namespace
