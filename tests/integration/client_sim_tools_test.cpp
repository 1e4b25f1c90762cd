// The server tools on the local quote simulator: over Shanghai's day bars as a download leaves
// them, a data file built from the A-share class's last thirty days through 数据维护 (30019)
// and the frame's job worker, the bar files deleted and the file installed back; then a
// feedback report on a screenshot of the screenshot folder uploaded to the simulator's HTTP
// service.
#include <gtest/gtest.h>

#include <commctrl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "client_sim_fixture.h"
#include "data/manage/DataManage.h"
#include "data/manage/manage_res.h"
#include "datavault/KqDisk.h"
#include "dialogs/scrreport/DlgScrReport.h"
#include "dialogs/scrreport/scrreport_res.h"
#include "frame/host/HostProgress.h"
#include "kr/uiscript.h"
#include "kr_test_support.h"
#include "server/Responder.h"
#include "sim_client.h"

namespace {

using kr::test::PumpUntil;

std::string OwnAddress() { return clientsim::OwnLoopbackAddress(1); }
qsim::Settings ToolSettings(const std::string& address) { return clientsim::HttpSettings(address); }
using clientsim::FileBytes;

std::string Native(const CString& winPath) {
  std::string native;
  kr::ResolvePath(winPath, &native);
  return native;
}

std::string Text(HWND dlg, int id) {
  char buf[1024] = {};
  ::GetDlgItemTextA(dlg, id, buf, sizeof buf);
  return buf;
}

void Press(HWND dlg, int id) { ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dlg, id)); }

void SetDate(HWND dlg, int id, int ymd) {
  SYSTEMTIME st{};
  st.wYear = (WORD)(ymd / 10000);
  st.wMonth = (WORD)(ymd / 100 % 100);
  st.wDay = (WORD)(ymd % 100);
  ::SendDlgItemMessageA(dlg, id, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
}

// Ticks only the class row of that class code.
int TickOnlyClass(HWND page, long classCode) {
  HWND list = ::GetDlgItem(page, IDC_BUILD_LIST);
  Press(page, IDC_BUILD_RESET);
  int ticked = 0;
  for (int i = 0; i < (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0); ++i) {
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = i;
    ::SendMessageA(list, LVM_GETITEMA, 0, (LPARAM)&item);
    if ((long)item.lParam != classCode) continue;
    item.mask = LVIF_IMAGE;
    item.iImage = 1;
    ::SendMessageA(list, LVM_SETITEMA, 0, (LPARAM)&item);
    ++ticked;
  }
  return ticked;
}

// The frame's answers are not looked at here.
using Quiet = clientsim::QuietWindow;

// A small 24-bit bitmap file, as the capture tool writes them.
std::string Bitmap(int w, int h) {
  const int row = (w * 3 + 3) & ~3, size = 54 + row * h;
  std::string b(size, '\0');
  auto put = [&](int at, uint32_t v, int n) { std::memcpy(&b[at], &v, n); };
  b[0] = 'B', b[1] = 'M';
  put(2, size, 4), put(10, 54, 4), put(14, 40, 4), put(18, w, 4), put(22, h, 4), put(26, 1, 2), put(28, 24, 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b[54 + y * row + x * 3 + 2] = (char)(x * 255 / w);
  return b;
}

class ToolsOnSimulator : public clientsim::ClientFixture<Quiet> {
 protected:
  ToolsOnSimulator()
      : ClientFixture("ToolsOnSimulator", clientsim::kShownPage, ToolSettings(OwnAddress())),
        address(OwnAddress()),
        mirror(ToolSettings(address), qsim::testing::kTestDay) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ClientFixture::SetUp());
    ASSERT_EQ(sim.server().HttpPort(), 5000) << sim.Dump();
    clientsim::WriteSimSettings(sim.port(), address.c_str());
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(Native(CKqFilePath::GetPath(21)), ec))
      if (e.path().extension() == ".day") std::filesystem::remove(e.path(), ec);
  }
  void TearDown() override {
    PumpUntil([] { return CDlgScrReport::RunningUploads() == 0; }, 10000);
    ClientFixture::TearDown();
  }
  // 数据维护 as the menu gives it; act drives the sheet.
  void RunDataManager(const std::function<void(CDownloadData*)>& act) {
    kr::UiScript script;
    script.Dialog([&](HWND h) { act(static_cast<CDownloadData*>(CWnd::FromHandlePermanent(h))); });
    main->SendMessage(WM_COMMAND, 30019, 0);
  }
  // The frame's job has run to its end.
  static bool JobDone() { return kr::quote::host::ReadJobFlag() == 0; }

  std::string SimDayBars(const StockUserInfo* s, uint32_t from) {
    const int i = mirror.Find(0x1101, s->m_stockCode.GetCode().GetString());
    if (i < 0) return "";
    const qsim::Bytes all = qsim::Responder::BarRecords(mirror, (size_t)i, 16);
    std::string out;
    for (size_t k = 0; k + 40 <= all.size(); k += 40) {
      uint32_t key;
      std::memcpy(&key, all.data() + k, 4);
      if (key >= from) out.append(reinterpret_cast<const char*>(all.data()) + k, 40);
    }
    return out;
  }

  std::string address;
  qsim::Market mirror;
};

TEST_F(ToolsOnSimulator, ABuiltDataFileInstallsTheDeletedBarsBackAndAReportReachesTheServer) {
  LogIn();
  ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100) && clientsim::CodeTableIn(0x1200); }));
  std::vector<const StockUserInfo*> stocks;
  CKqBourseInfo* sh = CKqBourseInfo::GetMarketByID(0x1100);
  for (int i = 0; sh && i < sh->GetStockCount(); ++i)
    if (sh->GetAt(i)->m_stockCode.m_marketType == 0x1101) stocks.push_back(sh->GetAt(i));
  ASSERT_GE(stocks.size(), 5u);

  // The bar files a download of 上证数据 leaves: the simulator's whole day history of each
  // Shanghai stock (the download's own test on the simulator checks that it writes these).
  for (const StockUserInfo* s : stocks) {
    const std::string bars = SimDayBars(s, 0);
    ASSERT_FALSE(bars.empty());
    ASSERT_TRUE(kr::WriteFileAtomically(Native(CKqDisk::GetDayOfPath(&s->m_stockCode, 16, 0, nullptr)), bars));
  }

  // 生成数据: the A-share class of 模拟沪市, day bars, the thirty days up to the market's day.
  const int from = 20240504, to = qsim::testing::kTestDay;
  const CString out = CKqFilePath::GetPath(4) + "out.dfx";
  std::filesystem::remove(Native(out));
  int ticked = 0;
  RunDataManager([&](CDownloadData* sheet) {
    HWND page = sheet->GetSlot(0)->GetSafeHwnd();
    ticked = TickOnlyClass(page, 0x1101);
    SetDate(page, IDC_BUILD_FROM, from);
    SetDate(page, IDC_BUILD_TO, to);
    ::SetDlgItemTextA(page, IDC_DATA_PATH, out);
    clientsim::CaptureRedrawn(sheet, "tools_build_page.png");
    Press(page, IDC_DATA_RUN);
  });
  ASSERT_EQ(ticked, 1);
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(Native(out)) && JobDone(); }, 30000));
  EXPECT_EQ(StockArea::ayStock.GetSize(), (INT_PTR)stocks.size()) << "the class's instruments";

  // The bar files go; 安装数据 of the file puts those days back.
  for (const StockUserInfo* s : stocks) std::filesystem::remove(Native(CKqDisk::GetDayOfPath(&s->m_stockCode, 16, 0, nullptr)));
  RunDataManager([&](CDownloadData* sheet) {
    sheet->SetActivePage(1);
    HWND page = sheet->GetSlot(1)->GetSafeHwnd();
    ::SetDlgItemTextA(page, IDC_DATA_PATH, out);
    clientsim::CaptureRedrawn(sheet, "tools_setup_page.png");
    Press(page, IDC_DATA_RUN);
  });
  ASSERT_TRUE(PumpUntil([&] {
    if (!JobDone()) return false;
    for (const StockUserInfo* s : stocks)
      if (!std::filesystem::exists(Native(CKqDisk::GetDayOfPath(&s->m_stockCode, 16, 0, nullptr)))) return false;
    return true;
  }, 30000));
  for (const StockUserInfo* s : stocks) {
    const std::string bars = FileBytes(CKqDisk::GetDayOfPath(&s->m_stockCode, 16, 0, nullptr));
    const std::string want = SimDayBars(s, (uint32_t)from);
    EXPECT_TRUE(!want.empty() && bars == want)
        << s->m_stockCode.GetCode().GetString() << ": the thirty days, byte for byte: " << bars.size() << " " << want.size();
  }

  // 问题报告 on a screenshot of the screenshot folder, to the simulator's HTTP service.
  ::WritePrivateProfileStringA("BugReport", "Host", (address + ":5000").c_str(), CKqFilePath::GetPath(4) + "UIConfig.ini");
  ::CreateDirectoryA(CKqFilePath::GetPath(28), nullptr);
  const CString shot = CKqFilePath::GetPath(28) + "demo_20240603_093000.bmp";
  std::ofstream(Native(shot), std::ios::binary) << Bitmap(320, 180);
  kr::UiScript::ClearLog();
  {
    kr::UiScript script;
    script.Dialog([&](HWND dlg) {
      ::SetDlgItemTextA(dlg, IDC_REPORT_TEXT, "测试");
      clientsim::CaptureRedrawn(CWnd::FromHandle(dlg), "tools_report.png");
      Press(dlg, IDC_REPORT_UPLOAD);
      PumpUntil([&] { return !::IsWindowVisible(dlg); }, 30000);
    });
    // What the capture tool's 50108 opens with the file it saved.
    RunScreenReport(shot, "demo_20240603_093000");
  }
  bool told = false;
  for (const std::string& line : kr::UiScript::LogLines())
    told = told || line.find("您提交的反馈信息已经上传") != std::string::npos;
  EXPECT_TRUE(told);
  EXPECT_EQ(sim.Count("测试"), 1) << sim.Dump();
  EXPECT_EQ(sim.Count("bytes, \"测试\": 0"), 1) << "a bitmap stored\n" << sim.Dump();
}

}  // namespace
