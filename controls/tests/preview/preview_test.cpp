// The print preview and its frame, run as the programs run them: a three-page view in the
// main frame, its preview in a print frame of its own with the host's bar above the pages.
#include <gtest/gtest.h>

#include <vector>

#include "../host/host_res.h"
#include "SysbenchMessages.h"
#include "ZetNewsPreView.h"
#include "ZetPrintWnd.h"
#include "kr/test/pump.h"

namespace {

constexpr UINT kTemplateId = 7790;

class CPreviewApp : public CWinApp {
 public:
  CPreviewApp() : CWinApp("PreviewApp") {}
};

// The document template creates document, frame and view from their runtime classes, which is why
// each has DECLARE_DYNCREATE and needs a default constructor. The document itself holds nothing.
class CPagesDoc : public CDocument {
  DECLARE_DYNCREATE(CPagesDoc)
};
IMPLEMENT_DYNCREATE(CPagesDoc, CDocument)

// Three pages, each a line of text; it counts the print notifications the print frame
// sends it.
class CPagesView : public CView {
  DECLARE_DYNCREATE(CPagesView)

 public:
  int notified = 0;
  // CView declares OnDraw pure virtual, so it needs a body; the pages are drawn in OnPrint.
  void OnDraw(CDC*) override {}
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
    // Set before DoPreparePrinting, so the preview knows from the start that there are three
    // pages.
    pInfo->SetMaxPage(3);
    return DoPreparePrinting(pInfo);
  }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    CString s;
    s.Format("第 %u 页", pInfo->m_nCurPage);
    pDC->TextOut(20, 20, s);
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Counts only the form with both parameters zero. The message goes on to the base class either
    // way, so counting does not change how it is handled.
    if (message == g_zet_print_onprint && wParam == 0 && lParam == 0) ++notified;
    return CView::WindowProc(message, wParam, lParam);
  }
};
IMPLEMENT_DYNCREATE(CPagesView, CView)

// The main window: it keeps the commands it gets instead of running them.
class CMainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)

 public:
  std::vector<UINT> commands;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // A zero lParam marks a command that comes from no control, such as one from a menu or sent by
    // code. It is recorded and ends here, so a print command starts no printing.
    if (message == WM_COMMAND && lParam == 0) {
      commands.push_back(LOWORD(wParam));
      return 0;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
};
IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

class ZetPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    // In a preview DoPreparePrinting works with the default printer, so there must be one before
    // any test opens a preview.
    kr::afx::SetDefaultPrinter("test printer", 100, 150, 50);
    *CZetNewsPreView::GetPrintSet() = {};
    // The application owns the template from here on and deletes it.
    app_.AddDocTemplate(new CSingleDocTemplate(kTemplateId, RUNTIME_CLASS(CPagesDoc), RUNTIME_CLASS(CMainFrame),
                                               RUNTIME_CLASS(CPagesView)));
    // With a single template registered this creates document, frame and view without asking, and
    // the frame becomes the application's main window.
    app_.OnFileNew();
    main_ = dynamic_cast<CMainFrame*>(app_.m_pMainWnd);
    ASSERT_NE(main_, nullptr);
    view_ = dynamic_cast<CPagesView*>(main_->GetActiveView());
    ASSERT_NE(view_, nullptr);
  }
  void TearDown() override {
    // The print frame goes before the main window that owns it. The holder is already null when a
    // test has closed the frame.
    if (holder_ && ::IsWindow(holder_->m_hWnd)) holder_->DestroyWindow();
    if (::IsWindow(main_->m_hWnd)) main_->DestroyWindow();
    kr::test::PumpPending();
    MSG m;
    // Destroying the main window posts WM_QUIT. Left in the queue, it would end the message pump
    // of the next test.
    while (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    // The framework drops its temporary CWnd objects when idle, and no idle loop runs here.
    CWnd::DeleteTempMap();
    *CZetNewsPreView::GetPrintSet() = {};
  }

  // The print frame with the preview in it, made the way the programs make them.
  CZetNewsPreView* Open(BOOL paramsEnabled = TRUE) {
    // The frame gets the address of holder_ and sets it to null when it is destroyed. It deletes
    // itself with its window, so nothing here deletes it.
    auto* frame = new CZetPrintWnd(main_, &holder_, view_);
    holder_ = frame;
    if (!frame->Create(nullptr, "打印预览", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 700, 500), main_)) {
      ADD_FAILURE() << "print frame";
      return nullptr;
    }
    auto* preview = static_cast<CZetNewsPreView*>(RUNTIME_CLASS(CZetNewsPreView)->CreateObject());
    preview->m_pPreviewState = new CPrintPreviewState;
    CCreateContext ctx;
    ctx.m_pCurrentFrame = frame;
    // The empty rectangle does not matter: with the id AFX_IDW_PANE_FIRST the preview is the pane
    // that RecalcLayout fits into the space the bar leaves.
    if (!preview->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), frame,
                         AFX_IDW_PANE_FIRST, &ctx)) {
      ADD_FAILURE() << "preview";
      return nullptr;
    }
    preview->SetParamEnable(paramsEnabled);
    EXPECT_TRUE(preview->SetPrintView(view_));
    frame->SetActiveView(preview);
    frame->RecalcLayout();
    // The message loop would send this when idle. Without it the bar's controls would not yet have
    // the enabled states the tests look at.
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    return preview;
  }
  // Null while no print frame is open. Edit passes the null on and EditText then gives an empty
  // string.
  CWnd* Bar() const { return holder_ ? holder_->GetDlgItem(AFX_IDW_PREVIEW_BAR) : nullptr; }
  CWnd* Edit(UINT id) const { return Bar() ? Bar()->GetDlgItem((int)id) : nullptr; }
  CString EditText(UINT id) const {
    CString s;
    if (CWnd* e = Edit(id)) e->GetWindowText(s);
    return s;
  }
  void IdleUpdate() { holder_->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE); }

  CPreviewApp app_;
  CMainFrame* main_ = nullptr;
  CPagesView* view_ = nullptr;
  CZetPrintWnd* holder_ = nullptr;
};

TEST_F(ZetPreview, TheBarsEditsFillThePrintSettings) {
  CZetNewsPreView* preview = Open();
  ASSERT_NE(preview, nullptr);
  ASSERT_NE(Bar(), nullptr) << "the host's template 26100 above the pages";
  CRect bar, pages;
  Bar()->GetWindowRect(&bar);
  preview->GetWindowRect(&pages);
  EXPECT_LE(bar.bottom, pages.top);

  CZetNewsPreView::PrintSet* set = CZetNewsPreView::GetPrintSet();
  // Pairs an edit with the member of PrintSet it fills, so one loop covers all four margins. Text
  // is read up to the first character that is no part of a number: "7mm" gives 7 and "abc" gives
  // 0. The title is a string and is tested on its own.
  struct Case {
    UINT edit;
    const char* text;
    int CZetNewsPreView::PrintSet::*field;
    int value;
  } cases[] = {
      {IDC_HOST_PV_LEFT, "12", &CZetNewsPreView::PrintSet::nLeft, 12},
      {IDC_HOST_PV_TOP, "-3", &CZetNewsPreView::PrintSet::nTop, -3},
      {IDC_HOST_PV_RIGHT, "7mm", &CZetNewsPreView::PrintSet::nRight, 7},
      {IDC_HOST_PV_BOTTOM, "40", &CZetNewsPreView::PrintSet::nBottom, 40},
      {IDC_HOST_PV_LEFT, "abc", &CZetNewsPreView::PrintSet::nLeft, 0},  // not a number
      {IDC_HOST_PV_TOP, "", &CZetNewsPreView::PrintSet::nTop, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_NE(Edit(c.edit), nullptr);
    // Setting the text is enough; the setting is read straight afterwards, with no button or
    // message pump between.
    Edit(c.edit)->SetWindowText(c.text);
    EXPECT_EQ(set->*c.field, c.value);
  }
  Edit(IDC_HOST_PV_TITLE)->SetWindowText("上证指数日线");
  EXPECT_STREQ(set->strTitle, "上证指数日线");
  // The preview's own commands still reach it through the bar.
  Bar()->GetDlgItem(IDC_HOST_PV_NEXT)->SendMessage(BM_CLICK);
  EXPECT_EQ(preview->GetCurrentPage(), 2u);
}

// Run by the framework in the printed view's own frame, with the bar's template named: the
// preview puts up one bar, its own.
TEST_F(ZetPreview, TheFrameworksPreviewGetsOneBar) {
  ASSERT_TRUE(view_->DoPrintPreview(IDD_HOST_PREVIEW_BAR, view_, RUNTIME_CLASS(CZetNewsPreView), new CPrintPreviewState));
  auto* preview = dynamic_cast<CZetNewsPreView*>(main_->GetActiveView());
  ASSERT_NE(preview, nullptr);
  int bars = 0;
  // Walks the frame's direct children; each comparison adds 1 for a preview bar and 0 for any
  // other window.
  for (CWnd* c = main_->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) bars += c->GetDlgCtrlID() == AFX_IDW_PREVIEW_BAR;
  EXPECT_EQ(bars, 1);
  // The bar the preview keeps must be the one in the frame, since the edit below is reached
  // through m_pToolBar.
  ASSERT_EQ(preview->m_pToolBar, main_->GetDlgItem(AFX_IDW_PREVIEW_BAR));
  preview->m_pToolBar->GetDlgItem(IDC_HOST_PV_BOTTOM)->SetWindowText("18");
  EXPECT_EQ(CZetNewsPreView::GetPrintSet()->nBottom, 18);
}

TEST_F(ZetPreview, EscInTheFrameworksPreviewGivesTheFrameItsViewBack) {
  ASSERT_TRUE(view_->DoPrintPreview(IDD_HOST_PREVIEW_BAR, view_, RUNTIME_CLASS(CZetNewsPreView), new CPrintPreviewState));
  auto* preview = dynamic_cast<CZetNewsPreView*>(main_->GetActiveView());
  ASSERT_NE(preview, nullptr);
  // Cleared after opening, so that only the notification from closing is counted.
  view_->notified = 0;
  preview->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  kr::test::PumpPending();
  ASSERT_TRUE(::IsWindow(main_->m_hWnd)) << "the frame the preview stood in stays";
  EXPECT_EQ(main_->GetActiveView(), view_);
  EXPECT_EQ(view_->notified, 1);
}

TEST_F(ZetPreview, ReopeningKeepsTheMarginsAndEmptiesTheTitle) {
  ASSERT_NE(Open(), nullptr);
  Edit(IDC_HOST_PV_LEFT)->SetWindowText("15");
  Edit(IDC_HOST_PV_TOP)->SetWindowText("25");
  Edit(IDC_HOST_PV_RIGHT)->SetWindowText("5");
  Edit(IDC_HOST_PV_TITLE)->SetWindowText("自选股");
  // The settings are shared by all previews and outlive this frame, which is what lets the next
  // one start with the same margins.
  holder_->DestroyWindow();
  ASSERT_EQ(holder_, nullptr);

  ASSERT_NE(Open(), nullptr);
  CZetNewsPreView::PrintSet* set = CZetNewsPreView::GetPrintSet();
  EXPECT_EQ(set->nLeft, 15);
  EXPECT_EQ(set->nTop, 25);
  EXPECT_EQ(set->nRight, 5);
  EXPECT_TRUE(set->strTitle.IsEmpty());
  EXPECT_STREQ(EditText(IDC_HOST_PV_LEFT), "15");
  EXPECT_STREQ(EditText(IDC_HOST_PV_TOP), "25");
  EXPECT_STREQ(EditText(IDC_HOST_PV_RIGHT), "5");
  EXPECT_STREQ(EditText(IDC_HOST_PV_TITLE), "");
}

TEST_F(ZetPreview, DisabledParametersGreyTheEditsAndKeepTheSettings) {
  CZetNewsPreView::GetPrintSet()->nLeft = 9;
  for (BOOL enabled : {TRUE, FALSE}) {
    SCOPED_TRACE(enabled);
    CZetNewsPreView* preview = Open(enabled);
    ASSERT_NE(preview, nullptr);
    // The idle update runs often; it must leave the edits as the flag says.
    IdleUpdate();
    // Treats the ids from the title to the bottom margin as one unbroken run, so they must stay
    // consecutive in host_res.h.
    for (UINT id = IDC_HOST_PV_TITLE; id <= IDC_HOST_PV_BOTTOM; ++id)
      EXPECT_EQ(Edit(id)->IsWindowEnabled() != FALSE, enabled != FALSE) << id;
    // Buttons keep the preview's own states.
    EXPECT_TRUE(Bar()->GetDlgItem(IDC_HOST_PV_PRINT)->IsWindowEnabled());
    EXPECT_FALSE(Bar()->GetDlgItem(IDC_HOST_PV_PREV)->IsWindowEnabled()) << "on the first page";
    // SetWindowText works on a disabled edit too, so the text does change in both passes; only the
    // setting must stay as it was.
    Edit(IDC_HOST_PV_LEFT)->SetWindowText("33");
    Edit(IDC_HOST_PV_TITLE)->SetWindowText("标题");
    EXPECT_EQ(CZetNewsPreView::GetPrintSet()->nLeft, enabled ? 33 : 9);
    // The second pass expects an empty title although the first one set it, because opening a
    // preview empties it.
    EXPECT_STREQ(CZetNewsPreView::GetPrintSet()->strTitle, enabled ? "标题" : "");
    holder_->DestroyWindow();
    // The first pass leaves 33 behind; both passes have to start from 9.
    CZetNewsPreView::GetPrintSet()->nLeft = 9;
  }
}

// Print goes to the main window's print command, then the preview and its frame close,
// telling the printed view once; Esc on the preview closes the same way.
TEST_F(ZetPreview, PrintAndEscCloseThePreviewAndItsFrame) {
  for (bool print : {true, false}) {
    SCOPED_TRACE(print);
    main_->commands.clear();
    view_->notified = 0;
    CZetNewsPreView* preview = Open();
    ASSERT_NE(preview, nullptr);
    // The handles are kept because the C++ objects are gone after closing, and IsWindow needs no
    // more than a handle.
    HWND frame = holder_->m_hWnd, pv = preview->m_hWnd;
    if (print)
      Bar()->GetDlgItem(IDC_HOST_PV_PRINT)->SendMessage(BM_CLICK);
    else
      preview->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    // Checked before the pump runs: the print command arrives during the click itself, while the
    // closing is only complete after pumping.
    EXPECT_EQ(main_->commands, print ? std::vector<UINT>{ID_FILE_PRINT} : std::vector<UINT>{});
    kr::test::PumpPending();
    EXPECT_FALSE(::IsWindow(pv));
    EXPECT_FALSE(::IsWindow(frame));
    EXPECT_EQ(holder_, nullptr);
    EXPECT_EQ(view_->notified, 1);
    EXPECT_TRUE(::IsWindow(main_->m_hWnd)) << "the printed view's frame stays";
  }
}

TEST_F(ZetPreview, EscOnThePrintFrameNotifiesOnceAndClearsOnlyItsOwnHolder) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(holder_->GetParent(), main_) << "the owner";
  holder_->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  kr::test::PumpPending();
  EXPECT_EQ(holder_, nullptr);
  EXPECT_EQ(view_->notified, 1);
  // A frame passes the focus on to its active view.
  const HWND focus = ::GetFocus();
  EXPECT_TRUE(focus == main_->m_hWnd || ::IsChild(main_->m_hWnd, focus)) << "the owner has the focus back";

  // The caller has put another frame in its variable meanwhile: that one stays there.
  auto* first = new CZetPrintWnd(nullptr, &holder_, nullptr);
  ASSERT_TRUE(first->Create(nullptr, "一", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
  auto* second = new CZetPrintWnd(nullptr, &holder_, nullptr);
  ASSERT_TRUE(second->Create(nullptr, "二", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
  // Both frames were given the same variable, and it now names the second. Destroying the first
  // may clear it only if it still points at the first.
  holder_ = second;
  first->DestroyWindow();
  EXPECT_EQ(holder_, second);
  EXPECT_EQ(second->GetParent(), nullptr) << "no owner, no parent";
  second->DestroyWindow();
  EXPECT_EQ(holder_, nullptr);
}

}  // namespace
