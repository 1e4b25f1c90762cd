// A help topic as a user opens it: the toolbar with its texts over a topic of a compiled
// help file, after following a link (Back enabled).
#include <fstream>

#include "ZetHtmlCTRL.h"
#include "gallery.h"
#include "kr/paths.h"
#include "kr/test/chm_builder.h"
#include "kr/test/pump.h"

GALLERY_SCENE(HelpTopic) {
  std::string chm = kr::ProgramFolder() + "gallery_help.chm";
  kr::test::ChmBuilder b;
  b.Add("/#IVB", kr::test::ChmBuilder::ContextTable({{1001, 1}}))
      .Add("/#STRINGS", std::string("\0index.htm\0", 11))
      .Add("/index.htm", "<title>行情帮助</title><h1>行情帮助</h1><p>选择一个主题：</p>"
                         "<ul><li><a href=\"quote.htm\">报价窗口</a><li><a href=\"chart.htm\">分时图</a></ul>")
      .Add("/quote.htm",
           "<title>报价窗口</title><h2>报价窗口</h2><p>报价窗口列出自选股的最新价、涨跌和成交量。"
           "双击一行打开该品种的分时图；按 F5 在报价与图表之间切换。</p>"
           "<table><tr><th>列</th><th>含义</th></tr><tr><td>最新</td><td>最近一笔成交价</td></tr></table>"
           "<p><img src=\"quote.png\" alt=\"报价窗口示意图\"></p><p>另见 <a href=\"index.htm\">目录</a>。</p>");
  std::ofstream(chm, std::ios::binary) << b.Build();

  gallery::Host host(460, 300, "帮助");
  CRect client;
  host.GetClientRect(client);
  CZetHtmlCTRL help;
  ASSERT_TRUE(help.Create(&host, client, 0x1F, MAKEINTRESOURCE(1001), TRUE));
  ASSERT_TRUE(help.SetChmFile(chm.c_str()));
  // A topic comes in after its navigation returns, through this thread's messages.
  auto settle = [&] {
    auto* wb = static_cast<IWebBrowser2*>(help.GetControlUnknown());
    ASSERT_NE(wb, nullptr);
    ASSERT_TRUE(kr::test::PumpUntil([&] {
      VARIANT_BOOL busy = VARIANT_FALSE;
      wb->get_Busy(&busy);
      return busy == VARIANT_FALSE;
    }));
  };
  help.OnCommand(CZetHtmlCTRL::CMD_HOME);
  settle();
  gallery::Shot(host, "help_topic_index");
  ASSERT_EQ(help.NavigateChm("quote.htm"), S_OK);
  settle();
  gallery::Shot(host, "help_topic_page");
}
