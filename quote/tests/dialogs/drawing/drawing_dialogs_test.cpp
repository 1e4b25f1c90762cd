// A drawn line's "属性" sheet, driven as the user does: the pen and the ratios go back to
// the line, its tool keeps them as the defaults of the next line; a colour not in the list
// refuses OK. The line style dialog of a colour.
#include <gtest/gtest.h>

#include <KqConfigBase.h>
#include <evalcore/expression.h>

#include <cstdio>
#include <string>

#include "../dialogs_test_support.h"
#include "DrawTools.h"
#include "KqMinuteFigure.h"
#include "dialogs/linestyle/DlgSetLineStyle.h"
#include "pages/base/KqBaseView.h"

namespace {
using namespace kr::quote::dialogs_test;

// Ten pixels a bar, a value of 1000 at the top falling one a pixel.
class Figure : public CKqMinuteFigure {
 public:
  Figure() : CKqMinuteFigure(CRect(0, 0, 400, 300), CRect(0, 0, 0, 0)) {}
  // The two conversions are inverses at whole pixels: pixel (10, 20) is the value (1.0, 980), and
  // that value goes back to (10, 20). Between pixels ValueToDoc cuts towards zero, so x = 0.55
  // gives pixel 5.
  CDoublePoint DocToValue(CPoint p, DrawLineParam*) override { return CDoublePoint(p.x / 10.0, 1000.0 - p.y); }
  CPoint ValueToDoc(CDoublePoint v, DrawLineParam*) override { return CPoint((int)(v.x * 10), (int)(1000 - v.y)); }
  using CKqMinuteFigure::DocToValue;
  using CKqMinuteFigure::ValueToDoc;
};

// EnumChildWindows visits descendants at every depth, which reaches the controls inside a sheet's
// pages; GetDlgItem looks only at direct children. The first match ends the walk, and null means
// there was none.
HWND FindControl(HWND root, int id) {
  struct Find {
    int id;
    HWND found;
  } f{id, nullptr};
  ::EnumChildWindows(
      root,
      [](HWND h, LPARAM p) -> BOOL {
        auto* f = reinterpret_cast<Find*>(p);
        if (::GetDlgCtrlID(h) != f->id) return TRUE;
        f->found = h;
        return FALSE;
      },
      (LPARAM)&f);
  return f.found;
}

// Gives -1 (CB_ERR) when no item is selected, which the tests use to recognise a value the list
// does not offer.
int Selected(HWND combo) { return (int)::SendMessageA(combo, CB_GETCURSEL, 0, 0); }

class DrawingDialogs : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    saved_ = g_strProfile;
    // A profile of the test's own, empty: the tools start from their built-in defaults.
    profile_ = CKqFilePath::GetPath(4) + "drawing_dialogs.ini";
    // modeCreate empties a file left by an earlier run, so defaults saved then cannot leak into
    // this one. The global profile is switched only after the file exists.
    CFile f;
    ASSERT_TRUE(f.Open(profile_, CFile::modeCreate | CFile::modeWrite));
    f.Close();
    g_strProfile = profile_;
  }
  void TearDown() override {
    // Restored so that tests outside this fixture do not read or write the test's profile.
    g_strProfile = saved_;
    MainWindowTest::TearDown();
  }
  CString saved_, profile_;
  Figure figure_;
  CKqBaseView view_;
};

}  // namespace

TEST_F(DrawingDialogs, TheSheetWritesThePenAndTheCompactedRatiosBackAndKeepsThemAsDefaults) {
  auto* golden = static_cast<CDrawLGoldenLine*>(figure_.GetDrawLineObj(DRAWLINE_GOLDEN, CRect(10, 20, 110, 120)));
  ASSERT_NE(golden, nullptr);
  figure_.m_lsDrawObj.AddTail(golden);
  // The same pointer is read again after the sheet has closed, so the checks below expect the
  // ratios to be rewritten in place.
  double* levels = golden->GetLevels();
  levels[1] = 0;  // a gap the sheet closes
  std::string caption;
  int pages = 0, width = -1, colour = -1, style = -1;
  kr::UiScript script;
  // The handler is registered first because OnOpen blocks while the sheet is up. It runs inside
  // that call and leaves what it saw in the captured locals, which are checked once OnOpen
  // returns.
  script.Dialog([&](HWND sheet) {
    caption = Caption(sheet);
    HWND tab = FindControl(sheet, AFX_IDC_TAB_CONTROL);
    pages = tab != nullptr ? (int)::SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0) : 0;
    HWND widths = FindControl(sheet, 1151), colours = FindControl(sheet, 1135), styles = FindControl(sheet, 1136);
    ASSERT_TRUE(widths && colours && styles);
    width = Selected(widths);
    colour = Selected(colours);
    style = Selected(styles);
    EXPECT_FALSE(::IsWindowEnabled(FindControl(sheet, 1125))) << "the open sides are the tool's own";
    ::SendMessageA(widths, CB_SETCURSEL, 2, 0);   // 3 pixels
    ::SendMessageA(colours, CB_SETCURSEL, 1, 0);  // 蓝色
    ::SendMessageA(styles, CB_SETCURSEL, 1, 0);   // dot
    Capture(sheet, "draw_property_sheet.png");
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the sheet gets no notice of the three choices above;
    // they have to be picked up from the combos when OK is handled.
    Press(sheet, IDOK);
  });
  golden->OnOpen(-1, &view_);
  EXPECT_EQ(caption, "属性");
  EXPECT_EQ(pages, 2) << "线条风格 and 直线状态";
  EXPECT_EQ(width, 0);
  EXPECT_EQ(colour, 5) << "红色";
  EXPECT_EQ(style, 0);
  const LOGPEN& pen = golden->GetLogPen();
  EXPECT_EQ(pen.lopnWidth.x, 3);
  EXPECT_EQ(pen.lopnColor, RGB(0, 0, 255));
  EXPECT_EQ(pen.lopnStyle, (UINT)PS_DOT);
  // With the second ratio zeroed, 0.5 moves from third place to second, the ratios after it each
  // move up one, and the 0 ends up behind them in sixth place.
  const double want[] = {0.236, 0.5, 0.618, 1.618, 2.618, 0};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(levels[i], want[i]) << i;

  // The next golden line starts with that pen and those levels.
  std::unique_ptr<CDrawLine> next(figure_.GetDrawLineObj(DRAWLINE_GOLDEN, CRect(0, 0, 50, 50)));
  EXPECT_EQ(next->GetLogPen().lopnColor, RGB(0, 0, 255));
  EXPECT_EQ(next->GetLogPen().lopnWidth.x, 3);
  // The second level is 0.5 and not 0, so what was kept as the default is the compacted list.
  EXPECT_DOUBLE_EQ(static_cast<CDrawLGoldenLine*>(next.get())->GetLevels()[1], 0.5);
  // Other tools keep their own.
  std::unique_ptr<CDrawLine> trend(figure_.GetDrawLineObj(DRAWLINE_TREND, CRect(0, 0, 50, 50)));
  EXPECT_EQ(trend->GetLogPen().lopnColor, RGB(255, 0, 0));
}

TEST_F(DrawingDialogs, AColourNotInTheListRefusesOkUntilOneIsChosen) {
  auto* line = figure_.GetDrawLineObj(DRAWLINE_TREND, CRect(10, 20, 110, 120));
  figure_.m_lsDrawObj.AddTail(line);
  // Set directly on the pen to get a colour that matches no item; the combo then opens with
  // nothing selected.
  line->GetLogPen().lopnColor = RGB(1, 2, 3);
  bool stayed = false;
  int pages = 0;
  kr::UiScript script;
  script.Dialog([&](HWND sheet) {
    HWND tab = FindControl(sheet, AFX_IDC_TAB_CONTROL);
    pages = tab != nullptr ? (int)::SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0) : 0;
    EXPECT_EQ(Selected(FindControl(sheet, 1135)), -1);
    Press(sheet, IDOK);
    // A close that was only posted would take effect here, so the check after it sees whether the
    // sheet really stayed open.
    kr::test::PumpPending();
    stayed = ::IsWindow(sheet) && ::IsWindowVisible(sheet);
    ::SendMessageA(FindControl(sheet, 1135), CB_SETCURSEL, 7, 0);  // 白色
    Press(sheet, IDOK);
  });
  line->OnOpen(-1, &view_);
  EXPECT_TRUE(stayed);
  // A trend line has no second page, unlike the golden line with its two.
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(line->GetLogPen().lopnColor, RGB(255, 255, 255));
}

TEST_F(DrawingDialogs, TheLineStyleDialogEditsTheColoursPenAndKeepsAnUnlistedWidth) {
  // Dash is an offered style and 9 an unlisted width, so one combo opens on an item and the other
  // on none.
  ColorProperty colour(RGB(10, 20, 30), PS_DASH, 9);
  std::string caption;
  int width = 0, style = -1;
  std::vector<int> styles;
  {
    CDlgSetLineStyle dlg(&colour, main);
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      caption = Caption(h);
      width = Selected(::GetDlgItem(h, 1151));
      style = Selected(::GetDlgItem(h, 1136));
      // Read while the dialog is up, through the combo's item records, since the position in the
      // list is not the GDI value: PS_DASH is 1 but sits at index 2, after PS_DOT, which is 2.
      for (int i = 0; i < 5; ++i) styles.push_back(dlg.m_cbStyle.GetItemRecord(i)->m_nValue);
      ::SendMessageA(::GetDlgItem(h, 1136), CB_SETCURSEL, 4, 0);
      Capture(h, "line_style_dialog.png");
      Press(h, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
  }
  EXPECT_EQ(caption, "设置线条风格");
  EXPECT_EQ(width, -1) << "9 pixels is not offered";
  EXPECT_EQ(style, 2) << "dash is third";
  EXPECT_EQ(styles, (std::vector<int>{PS_SOLID, PS_DOT, PS_DASH, PS_DASHDOT, PS_DASHDOTDOT}));
  // The width combo stayed at -1 through OK, and no selection must leave the old width alone
  // instead of writing a value for it.
  EXPECT_EQ(colour.m_nWidth, 9);
  // Index 4, chosen in the handler, is the fifth record, PS_DASHDOTDOT.
  EXPECT_EQ(colour.m_nPenStyle, PS_DASHDOTDOT);
}
