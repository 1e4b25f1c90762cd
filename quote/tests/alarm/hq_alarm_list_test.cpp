// The price alarm's list window as message tables: its requests, the answers it checks,
// what a new hit does with the pop-up flag on and off, the rows it draws from the model,
// clearing and opening a stock; the window captured with a new hit.
#include <gtest/gtest.h>

#include <MarketRecords.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>
#include <win/playsound.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../../common/tests/market_fixture.h"
#include "../dialogs/dialogs_test_support.h"
#include "alarm/DlgHQAlarmList.h"
#include "frame/host/HostState.h"
#include "frame/host/ShellWindowHooks.h"
#include "net/CommDispatch.h"
#include "settings/IniReaders.h"

namespace {

using namespace kr::quote::dialogs_test;

// A page frame that lists the alarm requests and key records it gets.
class RecordingChild : public SendingChild {
 public:
  std::vector<std::pair<int, LPARAM>> compile;
  std::vector<std::string> opened;
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == JW_USER_COMPILEDATA && (w == 42 || w == 43)) {
      compile.emplace_back((int)w, l);
      return 1;
    }
    if (m == JW_USER_DRAGDATA && w == 4096 && l) {
      opened.push_back(reinterpret_cast<const KqCurKeyInfo*>(l)->m_szCode);
      return 1;
    }
    return SendingChild::WindowProc(m, w, l);
  }
};

// The status window: the codes it is sent.
class StatusSpy : public CWnd {
 public:
  std::vector<std::pair<int, LPARAM>> codes;
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == JW_USER_COMPILEDATA) {
      codes.emplace_back((int)w, l);
      return 0;
    }
    return CWnd::WindowProc(m, w, l);
  }
};

std::string Push(uint16_t type, int32_t last, uint16_t minute = 5) {
  std::string a(20, '\0');
  std::memcpy(&a[0], &type, 2);
  const int32_t n = 1;
  std::memcpy(&a[16], &n, 4);
  std::string r(144, '\0');
  CodeInfo c{};
  c.m_marketType = 0x1101;
  std::memcpy(c.m_code, "600000", 6);
  std::memcpy(&r[0], &c, 8);
  std::memcpy(&r[8], &minute, 2);
  const uint32_t trade = 2300;
  std::memcpy(&r[12], &trade, 4);
  for (int at : {32, 40, 44}) std::memcpy(&r[at], &last, 4);
  const int32_t hand = 100;
  std::memcpy(&r[136], &hand, 4);
  return a + r;
}

CNI_ReceiveData Record(const std::string& answer, DWORD kind = 4) {
  CNI_ReceiveData rec{};
  rec.m_nSize = sizeof rec;
  rec.m_nEvent = 4;
  rec.m_lKind = kind;
  rec.m_nTotal = rec.m_nReceived = (DWORD)answer.size();
  rec.m_pData = reinterpret_cast<const BYTE*>(answer.data());
  return rec;
}

int Rows(HWND list) { return (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0); }
std::string Cell(HWND list, int row, int column) {
  char buf[256] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = buf;
  item.cchTextMax = sizeof buf;
  ::SendMessageA(list, LVM_GETITEMTEXTA, row, (LPARAM)&item);
  return buf;
}
int Selected(HWND list) { return (int)::SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED); }

class AlarmList : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_NE(sysbench_test::AddMarket(0x1100, 20260105, {{0x1100, "指数", 1000}, {0x1101, "A股", 1000}},
                                       {{0x1101, "600000", "浦发银行", 10000}}),
              nullptr);
    status.CreateEx(0, "STATIC", "status", WS_CHILD, CRect(0, 0, 10, 10), main, 1001);
    kr::quote::host::SetStatusWindow(&status);
    SetAlarmRunState(-1);
    SetAlarmPopupFlag(1);
  }
  void TearDown() override {
    if (list && ::IsWindow(list->GetSafeHwnd())) list->DestroyWindow();  // deletes it
    kr::quote::host::SetStatusWindow(nullptr);
    SetAlarmRunState(-1);
    SetAlarmPopupFlag(0);
    CStockManager::FreeStock();
    MainWindowTest::TearDown();
  }
  // The list over the frame with 600000 watched: up-break 10.5.
  void Make(CWnd* parent) {
    auto model = std::make_unique<HqAlarmManager>(CString());
    model->m_dwMask = 0;
    CodeInfo c{};
    c.m_marketType = 0x1101;
    std::memcpy(c.m_code, "600000", 6);
    model->AppendStock(HqAlarmStockPriData::FromStock(*CStockManager::GetStockUserInfo(&c, 0), 3));
    list = new CDlgHQAlarmList(parent, nullptr, std::move(model));
    ASSERT_TRUE(::IsWindow(list->GetSafeHwnd()));
  }
  LRESULT Ask(int code, LPARAM l = 0) { return list->SendMessage(JW_USER_COMPILEDATA, code, l); }
  LRESULT Notify(const std::string& answer, DWORD kind = 4) {
    CNI_ReceiveData rec = Record(answer, kind);
    return list->SendMessage(g_nNotifyMessage, 0, (LPARAM)&rec);
  }
  HWND Hwnd() const { return ::GetDlgItem(list->m_hWnd, CDlgHQAlarmList::kList); }

  StatusSpy status;
  CDlgHQAlarmList* list = nullptr;
};

TEST_F(AlarmList, RequestsAsATable) {
  Make(main);
  // No page frame: start and stop refuse and change nothing.
  EXPECT_EQ(Ask(3), -1);
  EXPECT_EQ(Ask(5), -1);
  auto* child = new RecordingChild;
  ASSERT_TRUE(child->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), main));
  main->MDIActivate(child);
  kr::test::PumpPending();
  CArray<CodeInfo*, CodeInfo*> codes;
  const struct {
    int code;
    LPARAM l;
    LRESULT result;
    int state;  // the run state after it
  } steps[] = {
      {0, 0, 0, -1}, {7, (LPARAM)&codes, 0, -1}, {3, 0, 1, 1}, {5, 0, 1, 1},  {7, (LPARAM)&codes, 1, 1},
      {4, 0, 1, -1}, {6, 1, 0, 1},               {6, 2, 0, -1}, {99, 0, 0, -1}, {1, 0, 0, -1},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.code);
    EXPECT_EQ(Ask(s.code, s.l), s.result);
    EXPECT_EQ(GetAlarmRunState(), s.state);
  }
  ASSERT_EQ(codes.GetSize(), 1);
  EXPECT_EQ(codes[0]->GetCode(), CString("600000"));
  // Start and stop each told the frame to ask for the pushed stocks again.
  ASSERT_EQ(child->compile.size(), 2u);
  EXPECT_EQ(child->compile[0], std::make_pair(43, (LPARAM)-1));
  EXPECT_EQ(child->compile[1], std::make_pair(43, (LPARAM)-1));
}

TEST_F(AlarmList, AnswersItChecksAndWhatANewHitDoes) {
  Make(main);
  kr::sound::StartRecording();
  // Stopped: nothing is checked.
  EXPECT_EQ(Notify(Push(0x0A03, 11000)), 0);
  SetAlarmRunState(1);
  // Other answer types and partial deliveries are not the alarm's.
  EXPECT_EQ(Notify(Push(0x0A02, 11000)), 0);
  EXPECT_EQ(Notify(Push(0x0A03, 11000), 2), 0);
  EXPECT_TRUE(list->Model().Hits().empty());
  EXPECT_TRUE(kr::sound::Recorded().empty());

  // Pop-up on: the hidden list shows with the hit selected, the sound plays once, the
  // status window stops blinking.
  EXPECT_EQ(Notify(Push(0x0A03, 11000)), 1);
  EXPECT_TRUE(list->IsWindowVisible());
  ASSERT_EQ(Rows(Hwnd()), 1);
  EXPECT_EQ(Cell(Hwnd(), 0, 0), "600000");
  EXPECT_EQ(Cell(Hwnd(), 0, 1), "浦发银行");
  EXPECT_EQ(Cell(Hwnd(), 0, 2), "09:35");
  EXPECT_EQ(Cell(Hwnd(), 0, 3), "11.000");
  EXPECT_EQ(Cell(Hwnd(), 0, 4), "23");
  EXPECT_EQ(Cell(Hwnd(), 0, 5), "冲破上破价预警");
  EXPECT_EQ(Selected(Hwnd()), 0);
  EXPECT_EQ(list->OldRows(), 0) << "the new row carries the new-row image";
  auto played = kr::sound::Recorded();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_NE(played[0].name.find("AlarmSound.wav"), std::string::npos);
  EXPECT_EQ(played[0].flags, (DWORD)(SND_FILENAME | SND_ASYNC));
  ASSERT_FALSE(status.codes.empty());
  EXPECT_EQ(status.codes.back(), std::make_pair(1, (LPARAM)1));

  // The same answer again: checked, nothing new, nothing shown or played.
  EXPECT_EQ(Notify(Push(0x0A03, 11000)), 1);
  EXPECT_EQ(Rows(Hwnd()), 1);
  EXPECT_EQ(kr::sound::Recorded().size(), 1u);

  // A new minute while shown: the new row is selected, the old one keeps the old image.
  EXPECT_EQ(Notify(Push(0x0A03, 11000, 6)), 1);
  ASSERT_EQ(Rows(Hwnd()), 2);
  EXPECT_EQ(Selected(Hwnd()), 1);
  EXPECT_EQ(list->OldRows(), 1);
  EXPECT_EQ(kr::sound::Recorded().size(), 2u);
  Capture(list->m_hWnd, "alarm_list.png");

  // Pop-up off, hidden: the list is not refreshed, the status window blinks.
  list->ShowWindow(SW_HIDE);
  SetAlarmPopupFlag(0);
  status.codes.clear();
  EXPECT_EQ(Notify(Push(0x0A03, 11000, 7)), 1);
  EXPECT_FALSE(list->IsWindowVisible());
  EXPECT_EQ(Rows(Hwnd()), 2);
  ASSERT_EQ(status.codes.size(), 1u);
  EXPECT_EQ(status.codes[0], std::make_pair(0, (LPARAM)0));
  // Showing it brings the row, plays once and stops the blinking.
  list->ShowWindow(SW_SHOW);
  EXPECT_EQ(Rows(Hwnd()), 3);
  EXPECT_EQ(Selected(Hwnd()), 2);
  EXPECT_EQ(kr::sound::Recorded().size(), 3u);
  EXPECT_EQ(status.codes.back(), std::make_pair(1, (LPARAM)1));
  kr::sound::StopRecording();
}

TEST_F(AlarmList, ClearAndOpenAStock) {
  auto* child = new RecordingChild;
  ASSERT_TRUE(child->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), main));
  main->MDIActivate(child);
  kr::test::PumpPending();
  Make(child);
  SetAlarmRunState(1);
  SetAlarmPopupFlag(0);
  Notify(Push(0x0A03, 11000));
  list->Refresh(false);
  ASSERT_EQ(Rows(Hwnd()), 1);
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(list->m_hWnd, CDlgHQAlarmList::kClear)));

  NMITEMACTIVATE click{};
  click.hdr.hwndFrom = Hwnd();
  click.hdr.idFrom = CDlgHQAlarmList::kList;
  click.hdr.code = NM_DBLCLK;
  click.iItem = 0;
  list->SendMessage(WM_NOTIFY, CDlgHQAlarmList::kList, (LPARAM)&click);
  click.iItem = 5;  // below the rows
  list->SendMessage(WM_NOTIFY, CDlgHQAlarmList::kList, (LPARAM)&click);
  ASSERT_EQ(child->opened.size(), 1u);
  EXPECT_EQ(child->opened[0], "600000");

  Press(list->m_hWnd, CDlgHQAlarmList::kSetting);
  ASSERT_EQ(child->compile.size(), 1u);
  EXPECT_EQ(child->compile[0], std::make_pair(42, (LPARAM)list));

  {
    kr::UiScript script;
    script.MsgBox(IDNO).MsgBox(IDYES);
    Press(list->m_hWnd, CDlgHQAlarmList::kClear);
    EXPECT_EQ(Rows(Hwnd()), 1);
    Press(list->m_hWnd, CDlgHQAlarmList::kClear);
  }
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"确实在清空所有预警信息吗？", "确实在清空所有预警信息吗？"}));
  EXPECT_EQ(Rows(Hwnd()), 0);
  EXPECT_TRUE(list->Model().Hits().empty());
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(list->m_hWnd, CDlgHQAlarmList::kClear)));
}

TEST_F(AlarmList, TheFrameMakesItAndForwardsOnlyWhileItRuns) {
  auto* child = new RecordingChild;
  ASSERT_TRUE(child->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), main));
  main->MDIActivate(child);
  kr::test::PumpPending();
  auto& s = kr::quote::host::GetHostState();
  ASSERT_EQ(s.pPriceAlarmListDlg, nullptr);
  child->OnCompileData(41, 0);  // pop-up flag set: made and shown
  ASSERT_NE(s.pPriceAlarmListDlg, nullptr);
  auto* made = dynamic_cast<CDlgHQAlarmList*>(s.pPriceAlarmListDlg);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsWindowVisible());
  made->Model().RemoveAllStocks();
  made->Model().ClearHits();
  CodeInfo c{};
  c.m_marketType = 0x1101;
  std::memcpy(c.m_code, "600000", 6);
  made->Model().AppendStock(HqAlarmStockPriData::FromStock(*CStockManager::GetStockUserInfo(&c, 0), 3));
  made->Model().m_dwMask = 0;

  const std::string answer = Push(0x0A03, 11000);
  CNI_ReceiveData rec = Record(answer);
  kr::quote::net::DispatchAnswer(child, &rec);
  EXPECT_TRUE(made->Model().Hits().empty()) << "not forwarded while stopped";
  child->OnCompileData(40, 1);
  EXPECT_EQ(GetAlarmRunState(), 1);
  kr::quote::net::DispatchAnswer(child, &rec);
  EXPECT_EQ(made->Model().Hits().size(), 1u);
  child->OnCompileData(40, 0);
  EXPECT_EQ(GetAlarmRunState(), -1);
  // Its end clears the frame's pointer, deletes it and so saves the model's file.
  made->Model().RemoveAllStocks();
  const CString file = made->Model().FilePath();
  ::DeleteFileA(file);
  made->DestroyWindow();
  kr::test::PumpPending();
  EXPECT_EQ(s.pPriceAlarmListDlg, nullptr);
  HqAlarmManager saved(CString(), nullptr);
  EXPECT_EQ(saved.Load(file), 1);
  EXPECT_TRUE(saved.Stocks().empty());
  ::DeleteFileA(file);
}

}  // namespace
