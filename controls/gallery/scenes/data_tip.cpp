// The data tip open and locked, with a text of more rows than it shows (its scroll bar), in
// the system's colours and in colours a program handed it.
#include "KqDataTip.h"
#include "gallery.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"

namespace {

const char kText[] =
    "代码 600000\r\n名称 浦发银行\r\n最新 12.34\r\n涨跌 +0.12\r\n涨幅 +0.98%\r\n成交量 1234567\r\n"
    "成交额 15234.56万\r\n换手 0.52%\r\n振幅 1.20%";

void Open(CKqDataTip& tip, const char* text) {
  kr::ui::testinput::MoveTo(POINT{200, 150});
  kr::test::PumpPending();
  tip.Set(CPoint(0, 0), "浦发银行", text, 30, 5, nullptr, CKqDataTip::StyleImmediate);
  kr::test::PumpPending();
}

}  // namespace

GALLERY_SCENE(DataTip) {
  gallery::Host host(420, 320);
  CKqDataTip tip;
  ASSERT_TRUE(tip.Create(nullptr, 0));

  Open(tip, "最新 12.34\r\n涨跌 +0.12");
  gallery::Shot(tip.m_hWnd, "datatip_open");

  // Showing hides the current tip first, which opens its lock: lock after showing.
  Open(tip, kText);
  tip.SendMessage(WM_COMMAND, CKqDataTip::IdLock);
  kr::test::PumpPending();
  ASSERT_TRUE(tip.IsStyle(CKqDataTip::StyleLocked));
  gallery::Shot(tip.m_hWnd, "datatip_locked_scrolling");

  static DWORD textBk = RGB(0, 0, 0), text = RGB(255, 255, 0), titleBk = RGB(0, 0, 128),
               titleText = RGB(255, 255, 255);
  tip.SetCurFontClr(nullptr, nullptr, &textBk, &text, &titleBk, &titleText);
  CFont font;
  font.CreatePointFont(90, "宋体");
  tip.SetCurFontClr(&font, nullptr, nullptr, nullptr, nullptr, nullptr);
  Open(tip, "最新 12.34\r\n涨跌 +0.12\r\n成交量 1234567");
  gallery::Shot(tip.m_hWnd, "datatip_program_colours");

  // Other tips and scenes see the system's colours again.
  static DWORD sysBk = GetSysColor(COLOR_INFOBK), sysText = GetSysColor(COLOR_INFOTEXT);
  tip.SetCurFontClr(nullptr, nullptr, &sysBk, &sysText, &sysBk, &sysText);
  tip.DestroyWindow();
}
