// The data download on the local quote simulator: the real client frame logged in, the
// download dialog opened as command 30018 opens it (on a thread of its own), Shanghai's day
// bars fetched over the simulator's download service (port 5000 of an address of the test's
// own) into the bar files, a rerun that changes nothing, one-minute bars, a K-line request
// for 600000 answered from the downloaded file with the frame's session closed, and the
// K-line page of 600000 showing those bars.
#include <gtest/gtest.h>

#include <commctrl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "datavault/KqDisk.h"
#include "data/download/DataDownload.h"
#include "data/download/DataDownloadThread.h"
#include "data/bars/bar_editor_res.h"
#include "data/download/download_res.h"
#include "kr/paths.h"
#include "kr/uiscript.h"
#include "SysbenchMessages.h"
#include "AnalisysObjData.h"
#include "CutTechAnalysis.h"
#include "pages/cutpage/ViewCutPage.h"
#include "kr_test_support.h"
#include "net/CommSend.h"
#include "server/Responder.h"
#include "client_sim_fixture.h"
#include "sim_client.h"

namespace {

using kr::test::PumpUntil;

std::string OwnAddress() { return clientsim::OwnLoopbackAddress(); }
qsim::Settings DownloadSettings(const std::string& address) { return clientsim::HttpSettings(address); }
using clientsim::FileBytes;

std::string Text(HWND dlg, int id) {
  char buf[1024] = {};
  ::GetDlgItemTextA(dlg, id, buf, sizeof buf);
  return buf;
}

// The dialog's tree: its root's children by text, ticked or not.
HTREEITEM Child(HWND tree, const char* text) {
  HTREEITEM root = (HTREEITEM)::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
  for (HTREEITEM c = (HTREEITEM)::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)root); c;
       c = (HTREEITEM)::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)c)) {
    char buf[64] = {};
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = c;
    item.pszText = buf;
    item.cchTextMax = sizeof buf;
    ::SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&item);
    if (std::strcmp(buf, text) == 0) return c;
  }
  return nullptr;
}

void Tick(HWND tree, HTREEITEM item, bool on) {
  TVITEMA t{};
  t.mask = TVIF_STATE;
  t.hItem = item;
  t.stateMask = TVIS_STATEIMAGEMASK;
  t.state = INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
  ::SendMessageA(tree, TVM_SETITEMA, 0, (LPARAM)&t);
}

void Press(HWND dlg, int id) { ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dlg, id)); }

void SetBox(HWND dlg, int id, bool on) {
  ::SendDlgItemMessageA(dlg, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  Press(dlg, id);
}

void ChooseKind(HWND dlg, int index) {
  ::SendDlgItemMessageA(dlg, IDC_DL_KIND, CB_SETCURSEL, index, 0);
  ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DL_KIND, CBN_SELCHANGE), (LPARAM)::GetDlgItem(dlg, IDC_DL_KIND));
}

void SetDate(HWND dlg, int id, int ymd) {
  SYSTEMTIME st{};
  st.wYear = (WORD)(ymd / 10000);
  st.wMonth = (WORD)(ymd / 100 % 100);
  st.wDay = (WORD)(ymd % 100);
  ::SendDlgItemMessageA(dlg, id, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
}

// The frame's answers are not looked at here.
// The bar answers the frame is handed, whole.
class BarWatcher : public clientsim::NotifyWindow {
 public:
  std::vector<std::string> bars;

 protected:
  void OnAnswer(const CNI_ReceiveData& rec) override {
    if (rec.m_nEvent == kCommData && rec.m_pData && rec.m_nReceived >= 24) {
      uint16_t type;
      std::memcpy(&type, rec.m_pData, 2);
      if (type == 0x0414) bars.emplace_back(reinterpret_cast<const char*>(rec.m_pData), rec.m_nReceived);
    }
  }
};

// A K-line page's request of all day bars of an instrument (44 bytes), under key.
std::vector<unsigned char> DayBarsRequest(const CodeInfo& code, uint32_t key) {
  std::vector<unsigned char> r(44, 0);
  r[0] = 0x14;
  r[1] = 0x04;
  std::memcpy(r.data() + 4, &key, 4);
  std::memcpy(r.data() + 8, &code, 8);
  KqDiskDayParam p{};
  p.m_nPeriodNum = 1;
  p.m_nUnit = 16;
  p.m_ciCode = code;
  std::memcpy(r.data() + 20, &p, 20);
  return r;
}

class DownloadOnSimulator : public clientsim::ClientFixture<BarWatcher> {
 protected:
  DownloadOnSimulator()
      : ClientFixture("DownloadOnSimulator", clientsim::kShownPage, DownloadSettings(OwnAddress())),
        address(OwnAddress()),
        mirror(DownloadSettings(address), qsim::testing::kTestDay) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ClientFixture::SetUp());
    ASSERT_EQ(sim.server().HttpPort(), 5000) << "the download service listens on " << address << ":5000\n" << sim.Dump();
    clientsim::WriteSimSettings(sim.port(), address.c_str());
    std::error_code ec;
    std::string data;
    kr::ResolvePath(CKqFilePath::GetPath(21), &data);
    for (const auto& e : std::filesystem::directory_iterator(data, ec))
      if (e.path().extension() == ".day" || e.path().extension() == ".1mn") std::filesystem::remove(e.path(), ec);
  }
  void TearDown() override {
    if (HWND d = Dialog()) ::SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
    PumpUntil([] { return CDataDownload::OpenCount() == 0; }, 10000);
    ClientFixture::TearDown();
  }
  static HWND Dialog() { return ::FindWindowA(nullptr, "下载数据"); }

  // Starts with the dialog's start button and waits for the worker's end on the dialog.
  void RunDownload(HWND dlg) {
    Press(dlg, IDC_DL_START);
    ASSERT_TRUE(PumpUntil([&] { return Text(dlg, IDC_DL_STATUS).rfind("数据下载完成", 0) == 0; }, 60000))
        << Text(dlg, IDC_DL_STATUS) << "\n" << sim.Dump();
  }

  // The simulator's bars of a Shanghai stock from day from on, as its 0x0414 answers carry them.
  std::string SimBars(const StockUserInfo* s, int unit, uint32_t from) {
    const int i = mirror.Find(0x1101, s->m_stockCode.GetCode().GetString());
    if (i < 0) return "";
    const qsim::Bytes all = qsim::Responder::BarRecords(mirror, (size_t)i, unit);
    std::string out;
    for (size_t k = 0; k + 40 <= all.size(); k += 40) {
      uint32_t key;
      std::memcpy(&key, all.data() + k, 4);
      const uint32_t day = unit == 16 ? key : (1990 + key / 100000000) * 10000 + key / 10000 % 10000;
      if (day >= from) out.append(reinterpret_cast<const char*>(all.data()) + k, 40);
    }
    return out;
  }

  std::vector<const StockUserInfo*> ShanghaiStocks() {
    std::vector<const StockUserInfo*> out;
    CKqBourseInfo* m = CKqBourseInfo::GetMarketByID(0x1100);
    for (int i = 0; m && i < m->GetStockCount(); ++i)
      if (m->GetAt(i)->m_stockCode.m_marketType == 0x1101) out.push_back(m->GetAt(i));
    return out;
  }

  std::string address;
  qsim::Market mirror;
};

TEST_F(DownloadOnSimulator, ShanghaiDayBarsReachTheFilesAndTheLocalStoreServesThemWithoutTheServer) {
  LogIn();
  ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100) && clientsim::CodeTableIn(0x1200); }));
  const std::vector<const StockUserInfo*> stocks = ShanghaiStocks();
  ASSERT_GE(stocks.size(), 5u);
  // Every instrument of the exchange is asked for, its index among them.
  const int shanghaiEntries = CKqBourseInfo::GetMarketByID(0x1100)->GetStockCount();

  // The frame's own session ends once the code tables are in: the dialog downloads on a link
  // of its own, and the K-line page below has only the local store.
  DisconnectAllConnections();
  // Its requests go to the local store from now on.
  ASSERT_TRUE(PumpUntil([] {
    CCommunicationDllConnect* c = GetCommDataManager()->GetCommByID(COMM_SRV_QUOTES);
    return GetConnectedCount() == 0 && (!c || (!c->IsConnect() && !c->DqtIsConnect()));
  }, 10000));
  kr::test::PumpPending();
  // Command 30018, as the main menu gives it.
  kr::UiScript::ClearLog();
  StartDataDownloadThread(0);
  ASSERT_TRUE(PumpUntil([] { return Dialog() != nullptr; }, 10000));
  HWND dlg = Dialog();
  EXPECT_NE(::GetWindowThreadProcessId(dlg, nullptr), ::GetCurrentThreadId()) << "on a thread of its own";
  EXPECT_EQ(CDataDownload::OpenCount(), 1);
  // The dialog logs in on a connection of its own.
  ASSERT_TRUE(PumpUntil([&] { return sim.Count("login of demo accepted") >= 2; }, 10000)) << sim.Dump();
  HWND tree = ::GetDlgItem(dlg, IDC_DL_TREE);
  ASSERT_NE(Child(tree, "上证数据"), nullptr);
  ASSERT_NE(Child(tree, "深证数据"), nullptr);
  EXPECT_EQ(Text(dlg, IDC_DL_KIND), "日线");
  // 重新连接 logs in again, and the tree is filled from the server's list of sets on the
  // dialog's link (it may already be in when the button's message returns: the dialog's
  // connect pumps its thread's messages).
  Press(dlg, IDC_DL_RECONNECT);
  ASSERT_TRUE(PumpUntil([&] {
    return sim.Count("login of demo accepted") >= 3 && Child(tree, "上证数据") && Child(tree, "深证数据");
  }, 10000)) << sim.Dump();
  EXPECT_EQ(Text(dlg, IDC_DL_STATUS), "");
  char title[128] = {};
  ::GetWindowTextA(dlg, title, sizeof title);
  EXPECT_EQ(std::string(title), "从 " + address + ":" + std::to_string(sim.port()) + " 下载");

  // 上证数据, 日线, 全部补充: every Shanghai entry, five a request.
  Tick(tree, Child(tree, "上证数据"), true);
  SetBox(dlg, IDC_DL_ALL, true);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dlg, IDC_DL_FROM))) << "全部补充 disables the dates";
  const int from = 20200101, to = qsim::testing::kTestDay;
  SetDate(dlg, IDC_DL_FROM, from);
  SetDate(dlg, IDC_DL_TO, to);
  clientsim::CaptureAsIs(dlg, "download_dialog.png");
  ASSERT_NO_FATAL_FAILURE(RunDownload(dlg));
  clientsim::CaptureAsIs(dlg, "download_dialog_done.png");
  EXPECT_EQ(sim.Count("download: GET /datadl?S=20200101&E=20240603&C="), (int)(shanghaiEntries + 4) / 5)
      << "five codes a request\n" << sim.Dump();
  EXPECT_EQ(sim.Count("&P=SZ"), 0) << "only Shanghai was ticked";
  EXPECT_NE(sim.Dump().find("&T=3&P=SH&A=0&L=3"), std::string::npos);
  std::vector<std::string> firstRun;
  for (const StockUserInfo* s : stocks) {
    const CString path = CKqDisk::GetDayOfPath(&s->m_stockCode, 16, 0, nullptr);
    firstRun.push_back(FileBytes(path));
    EXPECT_EQ(firstRun.back(), SimBars(s, 16, 0)) << s->m_stockCode.GetCode().GetString() << ": the whole history";
  }

  // The last week again: nothing changes.
  SetBox(dlg, IDC_DL_ALL, false);
  SetDate(dlg, IDC_DL_FROM, 20240527);
  ASSERT_NO_FATAL_FAILURE(RunDownload(dlg));
  for (size_t k = 0; k < stocks.size(); ++k)
    EXPECT_EQ(FileBytes(CKqDisk::GetDayOfPath(&stocks[k]->m_stockCode, 16, 0, nullptr)), firstRun[k]) << k;

  // 1分钟数据 fills the one-minute files.
  ChooseKind(dlg, 0);
  ASSERT_EQ(Text(dlg, IDC_DL_KIND), "1分钟数据");
  SetDate(dlg, IDC_DL_FROM, 20240520);
  ASSERT_NO_FATAL_FAILURE(RunDownload(dlg));
  for (const StockUserInfo* s : stocks) {
    const std::string bars = FileBytes(CKqDisk::GetDayOfPath(&s->m_stockCode, 192, 0, nullptr));
    EXPECT_EQ(bars, SimBars(s, 192, 20240520)) << s->m_stockCode.GetCode().GetString();
    EXPECT_GT(bars.size(), 0u);
  }
  // Cancel in the middle of a download of both markets: the dialog goes once its worker has
  // stopped, and every file stays a whole bar file.
  Tick(tree, Child(tree, "深证数据"), true);
  SetBox(dlg, IDC_DL_ALL, true);
  Press(dlg, IDC_DL_START);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dlg, IDC_DL_START))) << "running";
  Press(dlg, IDCANCEL);
  EXPECT_FALSE(::IsWindow(dlg)) << "Cancel returns after the worker, the dialog gone";
  for (const StockUserInfo* s : stocks) {
    CArray<StockDay, StockDay&> bars;
    bool damaged = false;
    CKqDisk::ReadBarFile(CKqDisk::GetDayOfPath(&s->m_stockCode, 192, 0, nullptr), bars, &damaged);
    EXPECT_FALSE(damaged) << s->m_stockCode.GetCode().GetString();
  }
  ASSERT_TRUE(PumpUntil([] { return CDataDownload::OpenCount() == 0 && Dialog() == nullptr; }, 10000));
  EXPECT_TRUE(::IsWindow(main->GetSafeHwnd())) << "the flag is clear: the main window stays";

  // Without the server, 600000's bars come from the downloaded file: a K-line page's request
  // goes to the local store, which answers with the file's bars.
  const StockUserInfo* stock = clientsim::ShanghaiStock();
  ASSERT_NE(stock, nullptr);
  const std::string file = FileBytes(CKqDisk::GetDayOfPath(&stock->m_stockCode, 16, 0, nullptr));
  ASSERT_GE(file.size(), 40u);
  std::vector<unsigned char> request = DayBarsRequest(stock->m_stockCode, 0x5151);
  watcher.bars.clear();
  SendCommRequest(request.data(), (int)request.size(), 0, COMM_SRV_QUOTES);
  ASSERT_TRUE(PumpUntil([&] { return !watcher.bars.empty(); }, 10000)) << "local mode " << GetLocalMode();
  const std::string& answer = watcher.bars.back();
  int32_t count;
  std::memcpy(&count, answer.data() + 16, 4);
  EXPECT_EQ(count, (int32_t)(file.size() / 40)) << "every downloaded bar";
  ASSERT_EQ(answer.size(), 24 + file.size());
  EXPECT_EQ(answer.substr(24), file) << "the file's bars, the last close among them";

  // The K-line page of 600000, opened without the server, draws those bars.
  ASSERT_NO_FATAL_FAILURE(clientsim::LoadChartSettings());
  CViewCutPage* page = NewPageView();
  ASSERT_NE(page, nullptr);
  watcher.bars.clear();
  page->ShowKLinePage(stock);
  auto* kline = dynamic_cast<CCutTechAnalysis*>(page->GetDispObj());
  ASSERT_NE(kline, nullptr);
  ASSERT_NE(kline->GetMainData(), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return kline->GetMainData()->GetDayCount() > 0; }, 10000))
      << "bar answers seen: " << watcher.bars.size() << ", local mode " << GetLocalMode() << ", connected "
      << GetConnectedCount() << ", send enabled " << IsSendDataEnabled() << "\n" << sim.Dump();
  AnalisysObjData* data = kline->GetMainData();
  const int shown = data->GetDayCount();
  const int inFile = (int)(file.size() / 40);
  ASSERT_LE(shown, inFile) << "bar answers seen: " << watcher.bars.size();
  EXPECT_GE(shown, 100) << "the page's request reaches back over the window's width";
  // The page takes the file's newest bars, as many as it asks for; a bar from the disk
  // carries the mark 0x0800.
  for (int i = 0; i < shown; ++i) {
    StockDay want;
    std::memcpy(&want, file.data() + (size_t)(inFile - shown + i) * 40, 40);
    StockDay got = data->GetDay()[i];
    EXPECT_EQ(got.m_lDate, want.m_lDate) << i << " of " << shown;
    EXPECT_EQ(got.m_lClosePrice, want.m_lClosePrice) << i;
    EXPECT_EQ(got.m_lTotal, want.m_lTotal) << i;
  }
  Capture("download_kline_page.png");

  // 数据维护 on the page opens the bar editor over its chart; a bar inserted in a weekend
  // gap among the newest bars and saved to the page's own file is in that file, the older
  // history kept, and a page opened afresh shows it.
  main->SendMessage(WM_COMMAND, 30019, 0);
  kr::test::PumpPending();
  ASSERT_NE(CCutTechAnalysis::s_pDataEditor, nullptr);
  HWND editor = CCutTechAnalysis::s_pDataEditor->GetSafeHwnd();
  int gap = -1;
  for (int i = shown - 1; i > 0 && gap < 0; --i)
    if (data->GetDay()[i].m_lDate - data->GetDay()[i - 1].m_lDate > 1 && data->GetDay()[i - 1].m_lDate % 100 < 28)
      gap = i;
  ASSERT_GT(gap, 0);
  const int32_t inserted = data->GetDay()[gap - 1].m_lDate + 1;
  kline->m_nCursor = gap;
  ::SendMessageA(editor, JW_USER_COMPILEDATA, 0, (LPARAM)kline);
  ASSERT_EQ(Text(editor, IDC_BAR_DATE), std::to_string(data->GetDay()[gap].m_lDate));
  ::SetDlgItemTextA(editor, IDC_BAR_DATE, std::to_string(inserted).c_str());
  // A bar that opens and closes at the shown bar's open.
  ::SetDlgItemTextA(editor, IDC_BAR_CLOSE, Text(editor, IDC_BAR_OPEN).c_str());
  Press(editor, IDC_BAR_INSERT);
  ASSERT_EQ(data->GetDayCount(), shown + 1) << "the page holds the new bar";
  EXPECT_EQ(data->GetDay()[gap].m_lDate, inserted);
  clientsim::CaptureAsIs(editor, "download_bar_editor.png");
  const CString own = CKqDisk::GetDayOfPath(&stock->m_stockCode, 16, 0, nullptr);
  std::string ownNative;
  ASSERT_TRUE(kr::ResolvePath(own, &ownNative));
  {
    kr::UiScript script;
    script.FilePath(ownNative).MsgBox(IDYES);  // "已存在": replace it
    Press(editor, IDC_BAR_SAVE_FILE);
  }
  const std::string saved = FileBytes(own);
  ASSERT_EQ(saved.size(), file.size() + 40) << "one bar more, none of the history lost";
  const size_t at = (size_t)(inFile - shown + gap) * 40;
  EXPECT_EQ(saved.substr(0, at), file.substr(0, at));
  EXPECT_EQ(saved.substr(at + 40), file.substr(at));
  StockDay bar;
  std::memcpy(&bar, saved.data() + at, 40);
  EXPECT_EQ(bar.m_lDate, inserted);
  EXPECT_EQ(bar.m_lClosePrice, bar.m_lOpenPrice);
  EXPECT_GT(bar.m_lClosePrice, 0);
  EXPECT_EQ(bar.m_nMark, 0) << "no mark of the page's reaches the file";

  Press(editor, IDCANCEL);
  EXPECT_EQ(CCutTechAnalysis::s_pDataEditor, nullptr);
  CViewCutPage* fresh = NewPageView();
  ASSERT_NE(fresh, nullptr);
  fresh->ShowKLinePage(stock);
  auto* again = dynamic_cast<CCutTechAnalysis*>(fresh->GetDispObj());
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return again->GetMainData() && again->GetMainData()->GetDayCount() > 0; }, 10000));
  bool shows = false;
  for (int i = 0; i < again->GetMainData()->GetDayCount(); ++i) shows |= again->GetMainData()->GetDay()[i].m_lDate == inserted;
  EXPECT_TRUE(shows) << "the saved bar is the page's";
  Capture("download_kline_page_edited.png");
}

}  // namespace
