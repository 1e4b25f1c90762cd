// The spin edit bound to a formula parameter in its looks (normal, focused, narrow with and
// without room for its arrows, disabled), and the formula parameter panel as a list of
// lines, as flowing text taller than the panel, and with nothing to show.
#include <evalcore/expression.h>

#include "EditEidolon.h"
#include "ZetNumSpinEdit.h"
#include "gallery.h"
#include "kr/test/pump.h"

namespace {

// A moving-average crossing with its three parameters, compiled by the engine.
struct CrossFormula {
  CExpression exp;
  CrossFormula() {
    exp.AddParamer("SHORT", new CNumericValue(5, 1, 100, 1));
    exp.AddParamer("LONG", new CNumericValue(20, 2, 250, 1));
    exp.AddParamer("DAYS", new CNumericValue(2.5, 0, 10, 0.5));
    EXPECT_EQ(exp.ChangeExpression("A:CROSS(MA(C,SHORT),MA(C,LONG));B:COUNT(A,DAYS);"), 0);
  }
  CMapVariabile* params() { return exp.GetParamVar(); }
};

// The host clips its children, as a dialog of the programs does, so that its erasing leaves
// the edits' edges alone.
void Clip(CWnd& host) { host.ModifyStyle(0, WS_CLIPCHILDREN); }

}  // namespace

GALLERY_SCENE(SpinEdit) {
  gallery::Host host(360, 120);
  Clip(host);
  CrossFormula formula;
  CFont font;
  font.CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "GB321");
  CSpinEditEx spins[5];
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(spins[i].Create(&host, CRect(0, 0, 80, 22), 100 + i));
    spins[i].SetFont(&font);
    spins[i].SetEditDef(formula.params()->GetAt(i % 3));
  }
  spins[0].OffSet(10, 10);
  spins[1].OffSet(110, 10);
  spins[1].SetFocus();
  // Narrow: moved, the arrows keep their 15 pixels; resized, they get none.
  spins[2].MoveWindow(210, 10, 40, 22);
  spins[2].ShowWindow(SW_SHOW);
  spins[3].ShowWindow(SW_SHOW);
  spins[3].SetWindowPos(nullptr, 270, 10, 50, 22, SWP_NOZORDER);
  spins[4].OffSet(10, 60);
  spins[4].EnableWindow(FALSE);
  spins[4].GetEdit()->EnableWindow(FALSE);
  spins[4].GetSpinner()->EnableWindow(FALSE);
  kr::test::PumpPending();
  gallery::Shot(host, "spin_edit_states");

  // A step up from the top of the range wraps to its start.
  spins[0].SetValue(100);
  spins[0].GetSpinner()->SendMessage(WM_KEYDOWN, VK_UP, 1);
  kr::test::PumpPending();
  gallery::Shot(host, "spin_edit_wrapped");
}

GALLERY_SCENE(ParameterPanel) {
  CrossFormula formula;
  {
    gallery::Host host(380, 170);
    Clip(host);
    CEditEidolon panel;
    ASSERT_TRUE(panel.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 370, 160), &host, 1));
    CStringArray lines;
    lines.Add("短期均线周期: Param#1 日");
    lines.Add("长期均线周期: Param#2 日");
    lines.Add("统计天数: Param#3");
    lines.Add("两线交叉时给出信号。");
    panel.SetText(&lines, formula.params(), 1);
    kr::test::PumpPending();
    gallery::Shot(host, "param_panel_list");
  }
  {
    gallery::Host host(380, 150);
    Clip(host);
    CEditEidolon panel;
    ASSERT_TRUE(panel.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 370, 140), &host, 1));
    panel.SetText(CString("短期均线的周期为 Param#1 日，长期均线的周期为 Param#2 日；\r\n"
                          "短期均线上穿长期均线时给出买入信号，下穿时给出卖出信号。"
                          "最近 Param#3 日内出现的信号计入统计，超过这个天数的信号不再提示，"
                          "请按品种的波动特点调整这三个参数。"),
                  formula.params(), 0);
    kr::test::PumpPending();
    gallery::Shot(host, "param_panel_text");
    panel.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    kr::test::PumpPending();
    gallery::Shot(host, "param_panel_text_scrolled");
  }
  {
    gallery::Host host(300, 100);
    Clip(host);
    CEditEidolon panel;
    ASSERT_TRUE(panel.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 290, 90), &host, 1));
    CMapVariabile none;
    panel.SetText(CString("没有参数的公式"), &none, 0);
    kr::test::PumpPending();
    gallery::Shot(host, "param_panel_nothing");
  }
}
