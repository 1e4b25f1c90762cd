// The client's own skin controls beyond the command button: attributes as the skins write
// them, the key-data button's entry, the page and tab options, the window container, the
// link rules, the quick links and the market look-ups of the caption's buttons.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <SysbenchMessages.h>
#include <evalcore/records.h>

#include <string>
#include <vector>

#include "dui/base/BaseWindowImpl.h"
#include "dui/caption/PzDuiCaptionWindow.h"
#include "dui/controls/BaseGridUI.h"
#include "dui/controls/OwnButtonsUI.h"
#include "frame/services/MarketMenus.h"
#include "kr/test/pump.h"

namespace kr::quote::dui {
namespace {

// Builds a skin through the client's callback into a manager bound to a plain window.
class Skin {
 public:
  // The host is never shown; it only gives the manager a window to bind to. Init comes before the
  // build because the controls are created against pm, and AttachDialog then takes over the
  // finished tree.
  explicit Skin(const char* xml) {
    host = ::CreateWindowExA(0, "STATIC", "skin", WS_POPUP, 0, 0, 300, 60, nullptr, nullptr, nullptr, nullptr);
    pm.Init(host);
    DuiLib::CDialogBuilder builder;
    CDialogBuilderCallbackEx callback;
    pm.AttachDialog(builder.Create(xml, nullptr, &callback, &pm));
  }
  // The body runs before the members are destroyed, so the window goes while pm still exists.
  ~Skin() { ::DestroyWindow(host); }
  // Null both for an unknown name and for a control of another class, so ASSERT_NE on the result
  // checks what the callback built as well as the name.
  template <class T>
  T* Find(const char* name) {
    return dynamic_cast<T*>(pm.FindControl(name));
  }
  HWND host;
  DuiLib::CPaintManagerUI pm;
};

// The grid from its skin tag: counts without cells build nothing, the second count builds
// the header and rows; cells by index append rows; a coloured cell is markup with its plain
// text as the row's tooltip; the rows' splitter switch compares exactly.
TEST(OwnControls, TheGridBuildsItsCellsWhenBothCountsAreSet) {
  Skin s(R"(<Window size="300,120"><VerticalLayout>
      <basegrid name="g" rowcount="3" colcount="0" itemheight="18" colwidth="40" itemlinecolor="#FF808080" itemshowhtml="true" />
    </VerticalLayout></Window>)");
  auto* grid = s.Find<CBaseGridUI>("g");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetRowCount(), 3);
  EXPECT_EQ(grid->GetCount(), 0) << "no columns, no rows";
  grid->SetAttribute("colcount", "2");
  ASSERT_EQ(grid->GetCount(), 3);
  ASSERT_EQ(grid->GetHeader()->GetCount(), 2);
  EXPECT_EQ(grid->GetHeader()->GetItemAt(0)->GetMinWidth(), 40);
  EXPECT_EQ(grid->RowAt(0)->GetFixedHeight(), 18);
  EXPECT_EQ(grid->RowAt(0)->GetSplitterColor(), 0xFF808080u);

  // The product of the two counts does not fit in 32 bits. The three rows built before must
  // survive the refused size.
  grid->SetGridSize(100000, 100000);
  EXPECT_EQ(grid->GetCount(), 3) << "a size past any screen builds nothing";
  grid->SetGridSize(2, 2);
  ASSERT_EQ(grid->GetCount(), 2);
  // An index counts cells row by row: with two columns, 7 is row 7 / 2 = 3 and column 7 % 2 = 1,
  // so the grid of two rows has to grow to four.
  grid->SetCellTextAt("x", 7);
  EXPECT_EQ(grid->GetRowCount(), 4);
  ASSERT_EQ(grid->GetCount(), 4);
  EXPECT_EQ(grid->RowAt(3)->GetText(1), CDuiString("x"));
  // The colour is written in the digit order of the markup: 0xFF0000 becomes #FF0000, which is
  // red, unlike a COLORREF, where red is the low byte.
  grid->SetCellText("12.5", 1, 0, 0xFF0000);
  EXPECT_EQ(grid->RowAt(1)->GetText(0), CDuiString("{c #FF0000}12.5{/c}"));
  EXPECT_EQ(grid->RowAt(1)->GetToolTip(), CDuiString("12.5"));
  // Each pair lies one step outside the 4 x 2 grid on one side. Such writes are dropped without
  // growing the grid, unlike SetCellTextAt above, and the loops below read all eight cells to show
  // that none was hit instead.
  const struct {
    int row, col;
  } outside[] = {{-1, 0}, {0, -1}, {4, 0}, {0, 2}};
  for (const auto& c : outside) grid->SetCellText("no", c.row, c.col);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 2; ++c) EXPECT_NE(grid->RowAt(r)->GetText(c), CDuiString("no")) << r << "," << c;
  // The grid is painted into a memory bitmap because its host is hidden. No pixel is compared:
  // layout and painting only have to get through a coloured cell whose text is not ASCII.
  grid->SetCellText("可见", 0, 1, 0x00A000);
  grid->SetPos(RECT{0, 0, 300, 120});
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bmp = ::CreateCompatibleBitmap(screen, 300, 120);
  // The old bitmap is kept so that it can be selected back before the delete, since GDI does not
  // delete a bitmap that is still selected into a device context.
  HGDIOBJ old = ::SelectObject(dc, bmp);
  grid->DoPaint(dc, RECT{0, 0, 300, 120});
  ::SelectObject(dc, old);
  ::DeleteObject(bmp);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  // Clearing empties the texts but keeps the rows, so RowAt(1) is still there to be asked.
  grid->ClearCells();
  EXPECT_EQ(grid->RowAt(1)->GetText(0), CDuiString(""));

  // A row on its own, without grid or manager, to see its defaults and how it reads its
  // attributes.
  CListTextElementExUI row;
  EXPECT_TRUE(row.ShowsSplitter());
  row.SetAttribute("showsplitter", "TRUE");
  EXPECT_FALSE(row.ShowsSplitter()) << "only the exact word switches it on";
  row.SetAttribute("showsplitter", "true");
  EXPECT_TRUE(row.ShowsSplitter());
  // The colour is read without a leading # here and with one in the grid's skin above; both give
  // alpha first, then red, green and blue.
  row.SetAttribute("splittercolor", "FF00FF00");
  EXPECT_EQ(row.GetSplitterColor(), 0xFF00FF00u);
  row.SetColumnText(2, "9", 0x123456);
  EXPECT_EQ(row.GetText(2), CDuiString("{c #123456}9{/c}"));
}

TEST(OwnControls, SkinAttributesReachTheirControls) {
  Skin s(R"(<Window size="300,60"><HorizontalLayout>
      <MarketButton name="m" market="1101" width="20" />
      <LinkButton name="l" url="Web/a.html" innerie="FALSE" width="20" />
      <LinkButton name="l2" url="x" width="20" />
      <KeyDataButton name="k" keydata="600000" width="20" />
      <PageRefOption name="技术分析" nickname="K" group="PageGroup" width="20" />
      <TabRefOption name="t" reftablayout="tabs" reftabitem="1" multiline="true" width="20" />
      <TabRefOption name="t0" width="20" />
      <TabLayout name="tabs"><Control /><Control /></TabLayout>
      <WndContainer name="w" width="40" />
    </HorizontalLayout></Window>)");
  ASSERT_NE(s.Find<CMarketButtonUI>("m"), nullptr);
  // The attribute is read as hexadecimal: "1101" gives 0x1101, not the decimal 1101.
  EXPECT_EQ(s.Find<CMarketButtonUI>("m")->GetMarket(), 0x1101u);
  EXPECT_FALSE(s.Find<CLinkButtonUI>("l")->OpensInside()) << "any case of true";
  EXPECT_TRUE(s.Find<CLinkButtonUI>("l2")->OpensInside()) << "inside by default";
  EXPECT_EQ(s.Find<CLinkButtonUI>("l")->GetUrl(), DuiLib::CDuiString("Web/a.html"));
  EXPECT_EQ(s.Find<CPageRefOptionUI>("技术分析")->GetNickname(), DuiLib::CDuiString("K"));
  EXPECT_STREQ(s.pm.FindControl("w")->GetClass(), "WndContainerUI");

  // A tab option shows its page; without a page it only toggles itself.
  auto* tabs = static_cast<DuiLib::CTabLayoutUI*>(s.pm.FindControl("tabs"));
  s.Find<CTabRefOptionUI>("t")->Activate();
  EXPECT_EQ(tabs->GetCurSel(), 1);
  EXPECT_FALSE(s.Find<CTabRefOptionUI>("t")->GetTextStyle() & DT_SINGLELINE);
  // Back to page 0 first, so that a change made by t0, which names no tab layout, would show.
  tabs->SelectItem(0);
  s.Find<CTabRefOptionUI>("t0")->Activate();
  EXPECT_EQ(tabs->GetCurSel(), 0);
  EXPECT_TRUE(s.Find<CTabRefOptionUI>("t0")->IsSelected());

  // A page option never stays checked by a click; the page change checks it quietly.
  auto* page = s.Find<CPageRefOptionUI>("技术分析");
  std::vector<std::string> seen;
  struct Sink : DuiLib::INotifyUI {
    std::vector<std::string>* seen;
    void Notify(DuiLib::TNotifyUI& m) override { seen->push_back((LPCSTR)m.sType); }
  } sink;
  sink.seen = &seen;
  s.pm.AddNotifier(&sink);
  // Listeners hear selectchanged before click, and by the time Activate returns the option is
  // unselected again.
  page->Activate();
  EXPECT_FALSE(page->IsSelected());
  EXPECT_EQ(seen, (std::vector<std::string>{"selectchanged", "click"}));
  seen.clear();
  // The second argument asks for a notification. The first call changes the state without asking
  // for one, the second asks but changes nothing, so the list stays empty.
  page->Select(true, false);
  page->Select(true, true);
  EXPECT_TRUE(page->IsSelected());
  EXPECT_TRUE(seen.empty()) << "selecting a selected option sends nothing";
}

// The main window the key-data button hands its entry to.
class EntrySink : public CFrameWnd {
 public:
  std::string text;
  WPARAM wParam = 0;
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == JW_USER_DRAGDATA) {
      wParam = w;
      // The text is copied during the message, because lParam points to the sender's record, which
      // need not outlive the call.
      text = reinterpret_cast<KqCurKeyInfo*>(l)->m_szText;
      return 1;
    }
    return CFrameWnd::WindowProc(m, w, l);
  }
};

TEST(OwnControls, AKeyDataButtonHandsItsTextToTheMainWindowAndAContainerHoldsItsWindow) {
  CWinApp app("dui_controls");
  // Made with new because a CFrameWnd deletes itself once its window is destroyed; the
  // DestroyWindow at the end frees it.
  auto* main = new EntrySink;
  ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
  app.m_pMainWnd = main;
  Skin s(R"(<Window size="300,60"><HorizontalLayout><KeyDataButton name="k" keydata="600000" width="20" />
      <KeyDataButton name="empty" width="20" /><WndContainer name="w" width="40" /></HorizontalLayout></Window>)");
  s.Find<CKeyDataButtonUI>("empty")->Activate();
  EXPECT_TRUE(main->text.empty()) << "an empty key sends nothing";
  s.Find<CKeyDataButtonUI>("k")->Activate();
  EXPECT_EQ(main->text, "600000");
  EXPECT_EQ(main->wParam, 4096u);

  CWnd held;
  // Created as a child of the main window on purpose, so that the parent check after SetWnd proves
  // the container moved it to the skin's host.
  ASSERT_TRUE(held.CreateEx(0, AfxRegisterWndClass(0), "held", WS_CHILD, CRect(0, 0, 5, 5), main, 0));
  auto* box = s.Find<CWndContainerUI>("w");
  ASSERT_NE(box, nullptr);
  box->SetWnd(&held);
  EXPECT_EQ(::GetParent(held.GetSafeHwnd()), s.host);
  box->SetPos(RECT{40, 2, 80, 22});
  CRect rc;
  // Only the left top corner is converted to client coordinates. The width check therefore relies
  // on the host standing at the screen's origin, where both systems agree; move the host and the
  // right edge needs converting too.
  held.GetWindowRect(&rc);
  ::ScreenToClient(s.host, (LPPOINT)&rc.left);
  EXPECT_EQ(rc.left, 40);
  EXPECT_EQ(rc.Width(), 40);
  box->SetInternVisible(false);
  EXPECT_FALSE(held.IsWindowVisible());
  held.DestroyWindow();
  // Cleared before the frame is destroyed: MFC posts WM_QUIT when the application's main window
  // goes, and the pointer would otherwise outlive the frame.
  app.m_pMainWnd = nullptr;
  main->DestroyWindow();
}

TEST(OwnControls, WhatALinkMayOpen) {
  // Backslashes become slashes and double slashes collapse. A path that is absolute or holds a
  // parent step gives nothing, and neither does a program, script or library, whatever the case of
  // its ending and even with a version number after .so.
  const struct {
    const char* url;
    bool web;
    const char* local;  // what the shell may open from /opt/prog/, "" for nothing
  } cases[] = {
      {"http://a.example/x", true, "/opt/prog/http:/a.example/x"},
      {"HTTPS://a.example/x", true, "/opt/prog/HTTPS:/a.example/x"},
      {"Help/index.html", false, "/opt/prog/Help/index.html"},
      {"Help\\index.html", false, "/opt/prog/Help/index.html"},
      {"../etc/passwd", false, ""},
      {"/etc/passwd", false, ""},
      {"Help/../../x.txt", false, ""},
      {"tool.exe", false, ""},
      {"lib/libx.so", false, ""},
      {"lib/libx.so.1", false, ""},
      {"run.SH", false, ""},
      {"", false, ""},
  };
  // The two functions are checked independently. A web address gets a local target as well, so
  // LocalLinkTarget alone does not tell a web link from a local one.
  for (const auto& c : cases) {
    EXPECT_EQ(IsWebAddress(c.url), c.web) << c.url;
    EXPECT_EQ(std::string((LPCSTR)LocalLinkTarget(c.url, "/opt/prog/")), c.local) << c.url;
  }
}

TEST(CaptionLinks, QuickLinksBySubVersion) {
  // EXPECT_STREQ tells null from an empty string, so the cases below also fix that "no page" is
  // answered with "" and never with null, even for a null name.
  EXPECT_STREQ(QuickLinkPage("技术分析", 0), "KLineGuide\\index.html");
  EXPECT_STREQ(QuickLinkPage("技术分析", 1), "") << "sub-version 1 offers none";
  EXPECT_STREQ(QuickLinkPage("技术分析", 4), "") << "sub-version 4 offers one";
  EXPECT_STREQ(QuickLinkPage("报价列表", 4), "QuoteGuide\\index.html");
  EXPECT_STREQ(QuickLinkPage("其他页面", 0), "");
  EXPECT_STREQ(QuickLinkPage("", 0), "");
  EXPECT_STREQ(QuickLinkPage(nullptr, 0), "");
}

TEST(CaptionLinks, MarketLookUps) {
  EXPECT_EQ(ResolveMarketType(0x1101), 0x1101);
  EXPECT_EQ(ResolveMarketType(-1), 0) << "no page frame";
  // Zero is the answer for an unknown type, not an error value outside the index range.
  EXPECT_EQ(FindMarketIndex(0x7F0F), 0u) << "no market holds the type";
}

}  // namespace
}  // namespace kr::quote::dui
