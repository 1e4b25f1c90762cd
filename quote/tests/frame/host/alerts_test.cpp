// A fired alert: the manager rates it, the looping sound starts once, the notice text is
// built byte for byte, the status window blinks; and the alert engine's start and stop.
#include <mmsystem.h>

#include <cstring>
#include <string>

#include "frame/host/EngineReports.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/jobs/DayFileJobs.h"
#include "frame/services/ShellServices.h"
#include "host_fixture.h"

namespace kr::quote::test {
namespace {

std::vector<std::string>& Notices() {
  static std::vector<std::string> notices;
  return notices;
}

struct AlarmEngine : CFormulaCalc::Script {
  int started = 0;
  int stopped = 0;
  void* conditions = nullptr;
  CWnd* reportsTo = nullptr;
  int StartAlarm() override {
    ++started;
    conditions = CFormulaCalc::m_pAlarmCondition;
    reportsTo = CFormulaCalc::m_pAlarmWnd;
    return 1;
  }
  void StopAlarm() override { ++stopped; }
};

class Alerts : public HostFrames {
 protected:
  void SetUp() override {
    HostFrames::SetUp();
    ASSERT_TRUE(manager.Make());
    ASSERT_TRUE(status.Make());
    manager.answer = [this](WPARAM code, LPARAM) -> LRESULT { return code == 0 ? flags : 0; };
    kr::quote::host::SetStatusWindow(&status);
    Notices().clear();
    kr::quote::jobs::SetNoticeShowerForTest([](const CString& text) { Notices().push_back((LPCSTR)text); });
    kr::sound::StartRecording();
    CFormulaCalc::SetScript(&engine);
  }
  void TearDown() override {
    ::PlaySound(nullptr, nullptr, 0);
    kr::sound::StopRecording();
    kr::quote::jobs::SetNoticeShowerForTest(nullptr);
    kr::quote::host::SetStatusWindow(nullptr);
    kr::quote::host::GetHostState().bAlarmSoundOn = 0;
    manager.DestroyWindow();
    status.DestroyWindow();
    HostFrames::TearDown();
  }
  kr::quote::host::FiredAlarmReport Alarm(const char* describe) {
    kr::quote::host::FiredAlarmReport a;
    a.m_nTime = 12050907;
    a.m_code.m_marketType = 0x1101;
    std::memcpy(a.m_code.m_code, "600000", 6);
    a.m_strText = describe ? describe : "";
    a.m_strName = "MA5>MA10";
    return a;
  }
  RequestSink manager;
  RequestSink status;
  LRESULT flags = 0;
  AlarmEngine engine;
};

TEST(AlarmText, TimePartsHaveTwoDigits) {
  EXPECT_EQ(kr::quote::host::AlarmTimeText(12050907), "12-05 09:07");
  EXPECT_EQ(kr::quote::host::AlarmTimeText(1011010), "01-01 10:10");
}

TEST_F(Alerts, SoundNoticeAndBlinkFollowTheManagersFlags) {
  EXPECT_EQ(ToChild(28, (LPARAM)&manager), 0);
  flags = 0x6;
  auto first = Alarm("");
  EXPECT_EQ(ToChild(27, (LPARAM)&first), 0);
  auto second = Alarm("放量突破");
  EXPECT_EQ(ToChild(27, (LPARAM)&second), 0);

  // One looping sound, from the settings folder, not restarted by the second alert.
  const auto played = kr::sound::Recorded();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].flags, 0x20009u);
  const std::string tail = "AlarmSound.wav";
  EXPECT_EQ(played[0].name.substr(played[0].name.size() - tail.size()), tail);
  ASSERT_EQ(Notices().size(), 2u);
  EXPECT_EQ(Notices()[0],
            "股票600000预警提示信息开始\r\n\r\n预警条件:MA5>MA10\r\n预警时间:12-05 09:07\r\n预警描述:无\r\n\r\n"
            "股票600000预警提示信息终止\r\n\r\n");
  EXPECT_NE(Notices()[1].find("预警描述:放量突破\r\n"), std::string::npos);
  EXPECT_EQ(status.Codes(), (std::vector<WPARAM>{0, 0}));
  EXPECT_EQ(manager.got[0].lParam, (LPARAM)&first) << "the manager rates the engine's record";

  // Code 29 stops the sound once.
  ToChild(29, 0);
  ToChild(29, 0);
  const auto after = kr::sound::Recorded();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1].name, "");

  // Flag 0x8 is the answer; nothing plays or shows.
  flags = 0x8;
  EXPECT_EQ(ToChild(27, (LPARAM)&first), 8);
  EXPECT_EQ(kr::sound::Recorded().size(), 2u);
  EXPECT_EQ(Notices().size(), 2u);
}

TEST_F(Alerts, WithoutAManagerAnAlertIsNotShown) {
  flags = 0x6;
  auto a = Alarm("");
  EXPECT_EQ(ToChild(27, (LPARAM)&a), 0);
  EXPECT_TRUE(kr::sound::Recorded().empty());
  EXPECT_TRUE(Notices().empty());
  // A manager window that went is forgotten with it.
  ToChild(28, (LPARAM)&manager);
  manager.DestroyWindow();
  EXPECT_EQ(ToChild(27, (LPARAM)&a), 0);
  EXPECT_TRUE(Notices().empty());
}

TEST_F(Alerts, TheAlertEngineStartsWithTheConditionsAndStopsOnZero) {
  int conditions = 0;
  EXPECT_EQ(ToChild(25, (LPARAM)&conditions), 1);
  EXPECT_EQ(engine.conditions, &conditions);
  EXPECT_EQ(engine.reportsTo, child);
  EXPECT_EQ(ToChild(26, (LPARAM)&manager), 0);
  EXPECT_EQ(engine.stopped, 0) << "26 with a window only ends the blink";
  EXPECT_EQ(ToChild(26, 0), 0);
  EXPECT_EQ(engine.stopped, 1);
  EXPECT_EQ(status.Codes(), (std::vector<WPARAM>{1, 1}));
}

// The price-alert list from the shell's window table: made once, shown, told to start or
// stop its run; the settings sheet over the asked owner or the frame.
RequestSink* g_list = nullptr;
int g_made = 0;
CWnd* g_sheetOwner = nullptr;
CWnd* g_sheetList = nullptr;

TEST_F(Alerts, ThePriceAlertListComesFromTheWindowTableOnce) {
  auto& hooks = kr::quote::GetShellWindowHooks();
  // The program's own slots (the alarm module fills them) set aside, then put back.
  const kr::quote::ShellWindowHooks saved = hooks;
  hooks = kr::quote::ShellWindowHooks();
  // Empty slots do nothing.
  EXPECT_EQ(ToChild(1, (LPARAM)child), 0);
  EXPECT_EQ(ToChild(41, 1), 0);
  EXPECT_EQ(kr::quote::host::GetHostState().pPriceAlarmListDlg, nullptr);

  RequestSink list;
  g_list = &list;
  g_made = 0;
  hooks.createPriceAlarmList = [](CWnd*, CWnd** back) -> CWnd* {
    ++g_made;
    g_list->Make();
    (void)back;
    return g_list;
  };
  hooks.runPriceAlarmSheet = [](CWnd* owner, CWnd* alarmList) {
    g_sheetOwner = owner;
    g_sheetList = alarmList;
    return 0;
  };
  EXPECT_EQ(ToChild(41, 1), 0);
  EXPECT_TRUE(list.IsWindowVisible());
  EXPECT_EQ(ToChild(40, 0), 0);
  EXPECT_EQ(ToChild(40, 1), 0);
  EXPECT_EQ(list.Codes(), (std::vector<WPARAM>{4, 3}));
  EXPECT_EQ(status.Codes(), (std::vector<WPARAM>{0})) << "a started run makes the status window blink";
  EXPECT_EQ(ToChild(42, 0), 0);
  EXPECT_EQ(g_sheetOwner, child);
  EXPECT_EQ(g_sheetList, &list);
  EXPECT_EQ(ToChild(42, (LPARAM)&manager), 0);
  EXPECT_EQ(g_sheetOwner, &manager);
  EXPECT_EQ(g_made, 1);
  hooks = saved;
  kr::quote::host::GetHostState().pPriceAlarmListDlg = nullptr;
  SetPriceAlarmListWindow(nullptr);
  list.DestroyWindow();
}

}  // namespace
}  // namespace kr::quote::test
