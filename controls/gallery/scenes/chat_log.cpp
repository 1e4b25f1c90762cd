// The chat log as the communication library shows it: timed lines in their colours and a
// link, and the same log frozen with lines waiting.
#include <ctime>

#include "ChatRichEd.h"
#include "gallery.h"
#include "kr/clock.h"

GALLERY_SCENE(ChatLog) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 16;
  t.tm_hour = 9;
  t.tm_min = 30;
  t.tm_sec = 2;
  t.tm_isdst = -1;
  // The second argument is wall time in microseconds, hence mktime's seconds times 1000000. A
  // fixed start keeps the times in the log equal from run to run: the lines fall at 09:30:02,
  // 09:30:03, 09:30:07 and 09:31:07.
  kr::ManualClock clock(1000, (int64_t)std::mktime(&t) * 1000000);
  kr::SetProcessClock(&clock);

  gallery::Host host(360, 130, "通讯日志");
  CRect client;
  host.GetClientRect(client);
  CChatRichEd log;
  ASSERT_TRUE(log.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, client, &host, 100));
  log.AppendText("正在连接行情主站 10.0.0.8:7709\r\n", RGB(0, 0, 0));
  clock.Advance(1000);
  log.AppendText("登录成功\r\n", RGB(0, 128, 0));
  clock.Advance(4000);
  log.AppendText("公告: http://news.k.cn/notice/1208\r\n", RGB(0, 0, 160));
  // An end of -1 searches to the end of the text.
  FINDTEXTEXA find{{0, -1}, "http://news.k.cn/notice/1208", {0, 0}};
  if (log.FindText(FR_DOWN, &find) >= 0) {
    CHARFORMAT2 cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_LINK;
    cf.dwEffects = CFE_LINK;
    // The link format applies to the selection, so the range found is selected first.
    log.SetSel(find.chrgText);
    log.SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
  }
  clock.Advance(60000);
  log.AppendText("连接中断，5秒后重连\r\n", RGB(200, 0, 0));
  // Drops the selection, which would otherwise stay on the link.
  log.SetSel(-1, -1);
  gallery::Shot(host, "chatlog_lines");

  // From here on, appended text waits, so the second picture should lack the line added next.
  log.Freeze();
  log.AppendText("等待显示的一行\r\n", RGB(0, 0, 0));
  gallery::Shot(host, "chatlog_frozen");
  kr::SetProcessClock(nullptr);
}
