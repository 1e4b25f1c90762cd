// The log's level and off switch, the log window's lines, the notice sounds and the tray.
#include <gtest/gtest.h>

#include <mmsystem.h>

#include <filesystem>
#include <string>
#include <vector>

#include "desk_test_support.h"
#include "dialogs/DialogLog.h"
#include "kr/ui_desktop.h"
#include "log/SoundPlayer.h"
#include "log/SystemTray.h"
#include "views/TradeOptions.h"

namespace {

namespace fs = std::filesystem;

// The letter in front records which method was called, so a test can check the level as well as
// the text.
class Lines : public dealboard::ILogHandler {
 public:
  void Trace(const char* t) override { lines.push_back("T " + std::string(t)); }
  void Info(const char* t) override { lines.push_back("I " + std::string(t)); }
  void Warn(const char* t) override { lines.push_back("W " + std::string(t)); }
  void Error(const char* t) override { lines.push_back("E " + std::string(t)); }
  void Fatal(const char* t) override { lines.push_back("F " + std::string(t)); }
  std::vector<std::string> lines;
};

TEST(Log, TheLevelAndTheOffSwitchDecideWhatIsWritten) {
  Lines got;
  dealboard::SetLogHandler(&got);
  struct Row {
    int level;
    bool off;
    // A line is written when its own level is at least the one set. Info still passes at 102 but
    // not at 103, error passes at 104 but not at 105. The off switch wins even at level 100.
    size_t lines;
  } rows[] = {{100, false, 2}, {102, false, 2}, {103, false, 1}, {104, false, 1}, {105, false, 0}, {100, true, 0}};
  for (const Row& r : rows) {
    got.lines.clear();
    dealboard::SetLogLevel(r.level);
    dealboard::SetLoggingOff(r.off);
    dealboard::LogInfo("信息 %d", 1);
    dealboard::LogError("错误 %d", 2);
    EXPECT_EQ(got.lines.size(), r.lines) << r.level << " " << r.off;
  }
  dealboard::SetLoggingOff(false);
  dealboard::SetLogLevel(100);
  got.lines.clear();
  dealboard::LogInfo("%s", "x");
  dealboard::LogError("%s", "y");
  EXPECT_EQ(got.lines, (std::vector<std::string>{"I x", "E y"}));
  // A long line is cut at 511 bytes on a character's edge.
  got.lines.clear();
  // The single leading byte makes the limit fall on an edge: with two bytes to a character, 1 +
  // 255 * 2 = 511, so the full length is used.
  std::string longText = "a";
  for (int i = 0; i < 300; ++i) longText += "价";
  dealboard::LogInfo("%s", longText.c_str());
  ASSERT_EQ(got.lines.size(), 1u);
  EXPECT_EQ(got.lines[0], "I " + longText.substr(0, 511));
  // The logger holds a bare pointer to the local handler, so it is cleared before that goes out of
  // scope.
  dealboard::SetLogHandler(nullptr);
}

TEST(LogWindow, LinesAppearWithTimeAndLevelAndTheTwoHundredthEmptiesTheView) {
  ShowLogWindow(true);
  CDialogLog* log = GetLogWindow();
  ASSERT_NE(log, nullptr);
  kr::test::PumpPending();
  EXPECT_EQ(dealboard::LogHandler(), log) << "the window is the log's handler";
  CString first = log->GetText();
  EXPECT_NE(first.Find("info ] 系统日志初始化完成"), -1);
  EXPECT_EQ(first.GetAt(0), '[');
  // The first 13 characters, the bracket and the time, differ from run to run and are skipped.
  EXPECT_EQ(CDialogLog::FormatLine(104, "x").Mid(13), " - error] x");
  EXPECT_EQ(CDialogLog::FormatLine(100, "x"), "");

  // Outside 101 to 105 a line is ignored (and its text freed).
  ::PostMessage(log->m_hWnd, LogAppendMessage(), 100, (LPARAM) new char[2]{'a', 0});
  ::PostMessage(log->m_hWnd, LogAppendMessage(), 106, (LPARAM) new char[2]{'b', 0});
  // The lines were posted, so they reach the window just when messages are pumped.
  kr::test::PumpPending();
  EXPECT_EQ(log->GetText(), first);

  // One line is in (the start's); 198 more fill the view to 199 lines and the empty one.
  for (int i = 2; i <= 199; ++i) dealboard::LogInfo("line %d", i);
  kr::test::PumpPending();
  EXPECT_NE(log->GetText().Find("line 199"), -1);
  EXPECT_NE(log->GetText().Find("系统日志初始化完成"), -1);
  // The two hundredth line empties the view first and is then added, so it is kept while the 199
  // before it go.
  dealboard::LogInfo("line %d", 200);
  kr::test::PumpPending();
  CString now = log->GetText();
  EXPECT_EQ(now.Find("line 199"), -1);
  EXPECT_NE(now.Find("line 200"), -1);
  // If the first newline is also the last character, the view holds exactly one line.
  EXPECT_EQ(now.Find("\n"), now.GetLength() - 1) << "the one line alone";
  ShowLogWindow(false);
  dealboard::LogError("下单失败 - %s[%d]", "手数超过单笔最大手数", -65);
  kr::test::PumpPending();
  dealboard::test::Capture(log->m_hWnd, "log_window");
  DestroyLogWindow();
}

// The wave files of the program folder.
void InstallSounds() {
  // Under the names the program plays (this file's literals are in its code page).
  CString dir = GetAppDir(6);
  // Each pair is the name of the shipped file and the name it is copied to, the one the player
  // looks for.
  const char* const names[][2] = {{"success1.wav", "成功1.wav"}, {"failure0.wav", "失败0.wav"}, {"failure1.wav", "失败1.wav"}};
  for (const auto& n : names)
    ASSERT_TRUE(::CopyFile(CString(KR_DEALBOARD_SOUNDS) + "/" + n[0], dir + n[1], FALSE)) << n[0];
}

// Waits until at least count sounds are recorded, then cuts the folder off each name. A name
// without a slash stays whole, because npos + 1 wraps to 0.
std::vector<std::string> PlayedNames(size_t count) {
  std::vector<std::string> names;
  kr::test::WaitUntil([&] { return kr::sound::Recorded().size() >= count; }, [] {});
  for (auto& p : kr::sound::Recorded()) names.push_back(p.name.substr(p.name.rfind('/') + 1));
  return names;
}

TEST(Sounds, PlayInTheOrderAskedAndASwitchedOffSoundIsSkippedButNotTheStartUpSound) {
  InstallSounds();
  dealboard::test::OpenUserStore();
  dealboard::UserStore().SetInt(dealboard::PROFILE_COMMON, "sec_message_sound", "sound_orderfailed", 0);
  kr::sound::StartRecording();
  // All four requests are made before the player starts, so they must be kept in order until then.
  // The failure sound is switched off and drops out; the start-up request has no option name, so
  // no switch applies to it.
  PlaySoundRequest(1, "sound_ordersuccess");
  PlaySoundRequest(-1, "sound_orderfailed");
  PlaySoundRequest(1, "sound_ordersuccess");
  PlaySoundRequest(0, nullptr);
  StartSoundPlayer();
  std::vector<std::string> played = PlayedNames(3);
  EXPECT_EQ(played, (std::vector<std::string>{"成功1.wav", "成功1.wav", "失败0.wav"}));
  for (auto& p : kr::sound::Recorded()) EXPECT_EQ(p.flags, (DWORD)(SND_FILENAME | SND_SYNC | SND_NODEFAULT));
  StopSoundPlayer();
  PlaySoundRequest(1, "sound_ordersuccess");
  EXPECT_EQ(kr::sound::Recorded().size(), 3u) << "nothing after the stop";
  // The sign picks the word and the size picks the number: above zero is the success file, zero or
  // below the failure file, so -2 gives number 2.
  EXPECT_EQ(CSoundPlayer::FileOf(-2), GetAppDir(6) + "失败2.wav");
}

TEST(Tray, TipsAndBalloonsAreCutOnACharactersEdgeAndBalloonsWaitForTheOption) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "o", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  // 60 single bytes and then two-byte characters: 33 of them end at byte 126, and byte 127 would
  // be half of the next.
  std::string tip(60, 'a');
  for (int i = 0; i < 40; ++i) tip += "户";
  ASSERT_TRUE(AddTrayIcon(owner.m_hWnd, nullptr, tip.c_str()));
  // Fetches the icon's state anew at each call, so the checks see the latest change.
  auto icon = [] { return kr::ui::desktop::TrayIcons().at(0); };
  EXPECT_EQ(icon().tip, tip.substr(0, 126)) << "127 bytes would split a character";
  GetTradeOptions().m_bShowBalloon = 0;
  // With the option off the call still reports success, but no balloon is counted.
  EXPECT_TRUE(ShowTrayBalloon("x", "y"));
  EXPECT_EQ(icon().balloons, 0) << "off before the first login";
  GetTradeOptions().m_bShowBalloon = 1;
  std::string text;
  for (int i = 0; i < 150; ++i) text += "成";
  ASSERT_TRUE(ShowTrayBalloonText("%s", text.c_str()));
  EXPECT_EQ(icon().balloons, 1);
  // 150 characters make 300 bytes; 127 whole ones fill 254, and a 255th byte would split the next.
  EXPECT_EQ(icon().balloon, text.substr(0, 254));
  EXPECT_EQ(icon().balloonTitle, "现货交易平台");
  EXPECT_EQ(icon().balloonTimeout, 10000u);
  HWND popup = kr::ui::desktop::TrayBalloonWindow();
  ASSERT_NE(popup, nullptr);
  dealboard::test::Capture(popup, "tray_balloon");
  ASSERT_TRUE(SetTrayTip("新的提示"));
  EXPECT_EQ(icon().tip, "新的提示");
  CSystemTray::Instance().RemoveTrayIcon();
  EXPECT_TRUE(kr::ui::desktop::TrayIcons().empty());
  owner.DestroyWindow();
}

}  // namespace
