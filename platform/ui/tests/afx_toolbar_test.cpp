// The framework's tool bar from a TOOLBAR resource, drawn in the states its commands'
// update handlers give it.
#include <gtest/gtest.h>

#include <vector>

#include "../tests/data/app_res.h"
#include "afxwin.h"
#include "ctl_look_support.h"
#include "kr/test/pump.h"

namespace {

constexpr UINT kTemplateId = 7778;  // no resources of its own: a frame without menu

class CToolDoc : public CDocument {
  DECLARE_DYNCREATE(CToolDoc)
};
IMPLEMENT_DYNCREATE(CToolDoc, CDocument)

class CToolView : public CView {
  DECLARE_DYNCREATE(CToolView)
 public:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CToolView, CView)

class CToolFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CToolFrame)
 public:
  CToolBar m_tools;
  BOOL m_klineEnabled = FALSE;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
    if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
    return m_tools.Create(this) && m_tools.LoadToolBar(IDR_TOOLS) ? 0 : -1;
  }
  void OnQuote() {}
  void OnKline() {}
  void OnAbout() {}
  void OnUpdateKline(CCmdUI* ui) { ui->Enable(m_klineEnabled); }
  void OnUpdateAbout(CCmdUI* ui) { ui->SetCheck(1); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CToolFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CToolFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(ID_VIEW_QUOTE, &CToolFrame::OnQuote)
  ON_COMMAND(ID_VIEW_KLINE, &CToolFrame::OnKline)
  ON_COMMAND(ID_HELP_ABOUT, &CToolFrame::OnAbout)
  ON_UPDATE_COMMAND_UI(ID_VIEW_KLINE, &CToolFrame::OnUpdateKline)
  ON_UPDATE_COMMAND_UI(ID_HELP_ABOUT, &CToolFrame::OnUpdateAbout)
END_MESSAGE_MAP()

class CToolApp : public CWinApp {
 public:
  CToolApp() : CWinApp("ToolApp") {}
};

struct Colours {
  int grey = 0, other = 0, shadow = 0, blue = 0, green = 0;
};

// What one button shows inside its edges.
Colours Inside(CToolBar& tb, int index) {
  CRect r;
  tb.GetItemRect(index, &r);
  Colours c;
  for (int y = r.top + 2; y < r.bottom - 2; ++y)
    for (int x = r.left + 2; x < r.right - 2; ++x) {
      COLORREF p = looktest::Pixel(tb.m_hWnd, x, y);
      bool grey = p == GetSysColor(COLOR_BTNFACE) || p == GetSysColor(COLOR_BTNHIGHLIGHT) || p == GetSysColor(COLOR_BTNSHADOW);
      c.grey += grey;
      c.other += !grey;
      c.shadow += p == GetSysColor(COLOR_BTNSHADOW);
      c.blue += p == RGB(0, 0, 255);
      c.green += p == RGB(0, 160, 0);
    }
  return c;
}

class AfxToolBar : public ::testing::Test {
 protected:
  void TearDown() override {
    MSG m;
    while (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    CWnd::DeleteTempMap();
  }
};

}  // namespace

TEST_F(AfxToolBar, LoadsButtonsAndImagesFromItsResourceAndDrawsUpdateStates) {
  CToolApp app;
  app.AddDocTemplate(new CSingleDocTemplate(kTemplateId, RUNTIME_CLASS(CToolDoc), RUNTIME_CLASS(CToolFrame),
                                            RUNTIME_CLASS(CToolView)));
  app.OnFileNew();
  auto* frame = dynamic_cast<CToolFrame*>(app.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  frame->MoveWindow(0, 0, 300, 200);
  CToolBar& tb = frame->m_tools;

  // The resource's commands in order, its separator, and buttons sized to its 16 x 15 images.
  ASSERT_EQ(tb.GetCount(), 4);
  const UINT ids[] = {ID_VIEW_QUOTE, ID_SEPARATOR, ID_VIEW_KLINE, ID_HELP_ABOUT};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tb.GetItemID(i), ids[i]) << i;
  EXPECT_TRUE(tb.GetButtonStyle(1) & TBBS_SEPARATOR);
  CRect r;
  tb.GetItemRect(0, &r);
  EXPECT_EQ(r.Size(), CSize(23, 22));
  // A name that is no tool bar changes nothing.
  EXPECT_FALSE(tb.LoadToolBar(IDB_SWATCH));
  EXPECT_EQ(tb.GetCount(), 4);

  // The idle pass: K-line is disabled by its handler, About checked.
  kr::afx::DefaultIdle(&app, 0);
  kr::test::PumpPending();
  looktest::Capture(tb.m_hWnd, "afx_toolbar_update_states");
  EXPECT_TRUE(tb.GetButtonStyle(2) & TBBS_DISABLED);
  EXPECT_TRUE(tb.GetButtonStyle(3) & TBBS_CHECKED);
  Colours quote = Inside(tb, 0), kline = Inside(tb, 2), about = Inside(tb, 3);
  // The first image of the strip is blue, the second green; disabled, the green is gone,
  // embossed in greys without a hatch of the face over it.
  EXPECT_GT(quote.blue, 50);
  EXPECT_EQ(kline.green, 0);
  EXPECT_EQ(kline.other, 0);
  EXPECT_GT(kline.shadow, 20);
  EXPECT_GT(about.other, 50) << "checked but enabled: in colour";
  tb.GetItemRect(3, &r);
  EXPECT_EQ(looktest::Pixel(tb.m_hWnd, r.left, r.top + 5), GetSysColor(COLOR_BTNSHADOW)) << "checked: sunk";

  // Enabled again, it is drawn in its colours.
  frame->m_klineEnabled = TRUE;
  kr::afx::DefaultIdle(&app, 0);
  kr::test::PumpPending();
  EXPECT_FALSE(tb.GetButtonStyle(2) & TBBS_DISABLED);
  EXPECT_GT(Inside(tb, 2).green, 50);

  // A label goes under the image, in the button text colour; every button grows to hold it,
  // and a separator takes none.
  EXPECT_FALSE(tb.SetButtonText(1, "x"));
  EXPECT_FALSE(tb.SetButtonText(9, "x"));
  ASSERT_TRUE(tb.SetButtonText(0, "行情报价"));
  EXPECT_EQ(tb.GetButtonText(0), CString("行情报价"));
  EXPECT_EQ(tb.GetButtonText(2), CString());
  frame->RecalcLayout();
  kr::test::PumpPending();
  looktest::Capture(tb.m_hWnd, "afx_toolbar_labels");
  CRect labelled, plain;
  tb.GetItemRect(0, &labelled);
  tb.GetItemRect(2, &plain);
  EXPECT_GT(labelled.Height(), 22 + 8);
  EXPECT_GT(labelled.Width(), 23);
  EXPECT_EQ(plain.Size(), labelled.Size());
  int ink = 0;
  for (int y = labelled.top + 3 + 15 + 1; y < labelled.bottom - 2; ++y)
    for (int x = labelled.left + 2; x < labelled.right - 2; ++x)
      ink += looktest::Pixel(tb.m_hWnd, x, y) == GetSysColor(COLOR_BTNTEXT);
  EXPECT_GT(ink, 10);
  EXPECT_GT(Inside(tb, 0).blue, 50) << "the image stays above the label";
  frame->DestroyWindow();
}
