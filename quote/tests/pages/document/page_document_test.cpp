// Page files and the document manager with test templates in real page frames: the bytes a
// page writes and reads back, damaged files, the placement clamp, find-or-open, the start
// page, the saves under a page's name and the last page that stays.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "KqFilePath.h"
#include "app/KqControlApp.h"
#include "app/QuoteboardApp.h"
#include "frame/KqChildFrame.h"
#include "kr/test/pump.h"
#include "pages/base/KqBaseView.h"
#include "pages/document/KqDocManager.h"
#include "pages/table/PageDefine.h"

namespace {

constexpr UINT kRes = 129;

// CView leaves OnDraw pure virtual, so the empty body is needed to create the view at all. The
// templates create it from its runtime class, which takes the DYNCREATE macros.
class TestPageView : public CKqBaseView {
  DECLARE_DYNCREATE(TestPageView)
 public:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(TestPageView, CKqBaseView)

class OtherPageView : public TestPageView {
  // A runtime class of its own lets the tests see which template built a page. Deriving from
  // TestPageView keeps the cast in ViewAt working for both.
  DECLARE_DYNCREATE(OtherPageView)
};
IMPLEMENT_DYNCREATE(OtherPageView, TestPageView)

std::vector<unsigned char> Bytes(const std::string& path) {
  // A file that can't be opened gives an empty vector, the same as an empty file.
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}
void Write(const std::string& path, const std::vector<unsigned char>& b) {
  // The stream is a temporary, so it is closed at the end of the statement and the bytes are in
  // the file before a document opens it.
  std::ofstream(path, std::ios::binary).write((const char*)b.data(), (std::streamsize)b.size());
}

// The document needs at least one view, since GetNextView can't start from a null position.
CFrameWnd* FrameOf(CDocument* doc) {
  POSITION pos = doc->GetFirstViewPosition();
  return doc->GetNextView(pos)->GetParentFrame();
}
// Counts from 0 in the order the views were attached. The result is null if the view is not a test
// view.
TestPageView* ViewAt(CDocument* doc, int n) {
  POSITION pos = doc->GetFirstViewPosition();
  CView* v = nullptr;
  for (int i = 0; i <= n; ++i) v = doc->GetNextView(pos);
  return dynamic_cast<TestPageView*>(v);
}

// The client's application with a main frame and the test's templates: 26043 first (the
// default), then 26201, 28691 and -1.
class PageDocuments : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's files.
    m_dir = std::filesystem::temp_directory_path() / ("kr_pagedoc_" + std::to_string(getpid()));
    std::filesystem::create_directories(m_dir);
    // Has to be set before the first AddDocTemplate, which would otherwise create a plain
    // CDocManager, and manager() casts to the derived class.
    app.m_pDocManager = new CKqDocManager;
    // Created with new and not deleted by the fixture, because a frame window deletes itself once
    // its window is destroyed.
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->LoadFrame(kRes, WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = main;
    main->ShowWindow(SW_SHOW);
    for (auto [type, view] : {std::pair{26043, RUNTIME_CLASS(TestPageView)}, {26201, RUNTIME_CLASS(OtherPageView)},
                              {28691, RUNTIME_CLASS(OtherPageView)}, {-1, RUNTIME_CLASS(OtherPageView)}}) {
      auto* t = new CKqMultiDocTemplate(kRes, RUNTIME_CLASS(CQuoteboardDoc), RUNTIME_CLASS(CChildFrame), view);
      // The order counts: the template added first is the default. The document manager owns the
      // templates from here on, and the vector just keeps pointers to them.
      app.AddDocTemplate(t);
      manager()->RegisterTemplateType(type, t);
      templates.push_back(t);
    }
    // The switch is global, so each test starts from a known value.
    EnableSendData(1);
    SetStartingUp(true);  // damaged files are rejected without a message box
  }
  void TearDown() override {
    SetStartingUp(false);
    // Set only while the main frame is destroyed with its pages, then cleared, since the next test
    // would inherit it.
    SetClosingAllPages(true);
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    SetClosingAllPages(false);
    app.m_pMainWnd = nullptr;
    // With an error code the removal reports a failure instead of throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }
  CKqDocManager* manager() { return static_cast<CKqDocManager*>(app.m_pDocManager); }
  std::string Path(const char* name) { return (m_dir / name).string(); }

  // A new page of the default template with a second base view beside its first.
  CKqDoc* TwoViewPage() {
    auto* doc = dynamic_cast<CKqDoc*>(templates[0]->OpenDocumentFile(nullptr, TRUE));
    if (!doc) return nullptr;
    CFrameWnd* frame = FrameOf(doc);
    CCreateContext ctx;
    // The context attaches the new view to the document when its window is created. It lands
    // behind the first view, so ViewAt finds it at 1.
    ctx.m_pCurrentDoc = doc;
    auto* second = new TestPageView;
    // The pane id is one above the first pane's, so the two views stay distinct children of the
    // frame.
    second->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), frame, AFX_IDW_PANE_FIRST + 1, &ctx);
    return doc;
  }

  CKqControlApp app;
  CMDIFrameWnd* main = nullptr;
  std::vector<CKqMultiDocTemplate*> templates;
  std::filesystem::path m_dir;
};

TEST_F(PageDocuments, TwoBaseViewsSaveAsHeaderTwoRecordsAndThePlacementAndReadBackUnchanged) {
  CKqDoc* doc = TwoViewPage();
  ASSERT_TRUE(doc);
  // Two different types, so records read back in the wrong order would show.
  ViewAt(doc, 0)->GetPageInfo()->m_nPageType = 0x60;
  ViewAt(doc, 1)->GetPageInfo()->m_nPageType = 0x69;
  // A value that saving has to replace; the check below finds 2.
  g_nZETSerializeVer = 7;
  ASSERT_TRUE(doc->OnSaveDocument(Path("two.qte").c_str()));
  std::vector<unsigned char> b = Bytes(Path("two.qte"));
  // A view's record is two four-byte fields followed by the PageViewInfo. The whole file is the
  // 4-byte header, two such records and 44 bytes of placement.
  const size_t record = 4 + 4 + sizeof(PageViewInfo);
  ASSERT_EQ(b.size(), 4 + 2 * record + 44);
  // The first byte is the number of views, here 2.
  EXPECT_EQ(std::vector<unsigned char>(b.begin(), b.begin() + 4), (std::vector<unsigned char>{2, 0, 2, 0}));
  EXPECT_EQ(b[4 + 2 * record], 44) << "the placement record starts with its length";
  EXPECT_EQ(g_nZETSerializeVer, 2);

  // Cleared, so the types found after opening can only come from the file.
  ViewAt(doc, 0)->GetPageInfo()->m_nPageType = 0;
  ViewAt(doc, 1)->GetPageInfo()->m_nPageType = 0;
  EXPECT_TRUE(doc->OnOpenDocument(Path("two.qte").c_str()));
  EXPECT_EQ(ViewAt(doc, 0)->GetPageInfo()->m_nPageType, 0x60);
  EXPECT_EQ(ViewAt(doc, 1)->GetPageInfo()->m_nPageType, 0x69);
  ASSERT_TRUE(doc->OnSaveDocument(Path("again.qte").c_str()));
  // Equal bytes after reading and saving again show that no part of the page was lost or changed
  // on the way.
  EXPECT_EQ(Bytes(Path("again.qte")), b);
}

TEST_F(PageDocuments, DamagedFilesAreRejectedKeptAndLeaveSendingAsItWas) {
  CKqDoc* good = TwoViewPage();
  ASSERT_TRUE(good);
  ASSERT_TRUE(good->OnSaveDocument(Path("good.qte").c_str()));
  std::vector<unsigned char> b = Bytes(Path("good.qte"));
  std::vector<unsigned char> other = b;
  other[0] = 1;  // one view, the rest intact: nothing may be read of it
  // An empty file counts as opened and gives 1. A wrong view count and a file cut to 40 bytes both
  // give 0.
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    int result;
  } cases[] = {
      {"empty", {}, 1},
      {"count", other, 0},
      {"cut", std::vector<unsigned char>(b.begin(), b.begin() + 40), 0},
  };
  // Both values of the switch are tried, because a load that just turned sending on or off at its
  // end would pass with one of them.
  for (int sending : {0, 1})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " sending " + std::to_string(sending));
      CKqDoc* doc = TwoViewPage();
      ASSERT_TRUE(doc);
      // A marker that shows whether the load touched the first view.
      ViewAt(doc, 0)->GetPageInfo()->m_nPageType = 0x33;
      Write(Path(c.name), c.bytes);
      EnableSendData(sending);
      EXPECT_EQ(doc->OnOpenDocument(Path(c.name).c_str()), c.result);
      EXPECT_EQ(IsSendDataEnabled(), sending);
      EXPECT_TRUE(std::filesystem::exists(Path(c.name)));
      // The cut file is left out: its header is intact, so the promise of an untouched view is
      // checked for the other two files only.
      if (c.result == 1 || std::string(c.name) == "count") { EXPECT_EQ(ViewAt(doc, 0)->GetPageInfo()->m_nPageType, 0x33); }
    }
}

// Each axis is judged by its left or top edge alone, and an edge equal to the limit passes. With
// the small screen, {801,600,900,700} has its left above 800 and gets 0 to 760, while top 600 is
// kept with its bottom. With the large one, {1024,768,1100,800} stays as it is although its right
// and bottom lie beyond the screen.
TEST(PagePlacement, ANormalRectangleOffTheScreenIsClamped) {
  struct {
    bool less800;
    RECT in, out;
  } cases[] = {
      {true, {10, 20, 300, 400}, {10, 20, 300, 400}},
      {true, {-5, 700, 300, 900}, {0, 0, 760, 470}},
      {true, {801, 600, 900, 700}, {0, 600, 760, 700}},
      {false, {1100, -1, 1200, 300}, {0, 0, 984, 638}},
      {false, {1024, 768, 1100, 800}, {1024, 768, 1100, 800}},
  };
  for (auto& c : cases) {
    // The rectangle is changed in place; the copy keeps the input for the failure text.
    RECT r = c.in;
    kr::quote::ClampPlacementRect(r, c.less800);
    EXPECT_EQ(CRect(r), CRect(c.out)) << c.less800 << " " << c.in.left << "," << c.in.top;
  }
}

TEST_F(PageDocuments, FindOrOpenByTypeUsesTheDefaultTemplateAndOpensAgainForUnnamedPages) {
  // No template is registered for 12345, so the default one, 26043, makes the page.
  CFrameWnd* a = manager()->OpenPageByType(12345, 1, nullptr, nullptr);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->GetActiveView()->GetRuntimeClass(), RUNTIME_CLASS(TestPageView));
  EXPECT_EQ(manager()->OpenPageByType(-1, 0, nullptr, nullptr), nullptr) << "no document, no create";
  // A page opened by type is its template's system page, found again by type.
  auto* named = static_cast<CKqChildFrame*>(a);
  EXPECT_EQ(std::string((LPCSTR)named->GetPageDefine()->m_strName), "拆分页面");
  EXPECT_EQ(named->GetPageDefine()->m_nPageID, 26043);
  // With the create flag at 0 an answer can only be a page that is already open.
  EXPECT_EQ(manager()->OpenPageByType(26043, 0, nullptr, nullptr), a);
  // Every document of the template shows no system page: a new one, whatever the flag.
  PageDefine user;
  user.m_strName = "我的页面";
  // Gives the frame a user page, so the search by type no longer finds a system page in it.
  named->UpdatePageInfo(&user, 0);
  CFrameWnd* b = manager()->OpenPageByType(26043, 0, nullptr, nullptr);
  ASSERT_TRUE(b);
  EXPECT_NE(a, b);
  // A frame that shows a system page is the answer.
  PageDefine report;
  report.m_strName = "动态显示牌";
  static_cast<CKqChildFrame*>(b)->UpdatePageInfo(&report, 1);
  // The name differs from the template's own "拆分页面", so being a system page is enough. The create
  // flag is 1, yet the open frame is preferred to a new one.
  EXPECT_EQ(manager()->OpenPageByType(26043, 1, nullptr, nullptr), b);
}

TEST_F(PageDocuments, BringingAnOpenPageForwardKeepsTheSendSwitch) {
  auto* first = dynamic_cast<CKqChildFrame*>(FrameOf(templates[0]->OpenDocumentFile(nullptr, TRUE)));
  ASSERT_TRUE(first);
  PageDefine def;
  def.m_strName = "我的页面";
  first->UpdatePageInfo(&def, 1);
  // A second page in front; without it the first would be active already and the check for
  // bringing it forward would prove nothing.
  ASSERT_TRUE(templates[0]->OpenDocumentFile(nullptr, TRUE));
  for (int sending : {0, 1}) {
    EnableSendData(sending);
    // The page is found by the name in its definition, so the same frame comes back.
    EXPECT_EQ(templates[0]->OpenPageFile(&def), first);
    EXPECT_EQ(main->MDIGetActive(), first);
    EXPECT_EQ(IsSendDataEnabled(), sending);
    // Puts another page in front again for the next round.
    templates[0]->OpenDocumentFile(nullptr, TRUE);
  }
}

TEST_F(PageDocuments, TheStartPageFollowsTradeAndHomePage) {
  CString ui = CKqFilePath::GetPath(4) + "UIConfig.ini";
  // A null value deletes the entry when it is written, so each case leaves just one of the two
  // settings in the file.
  struct {
    const char* trade;
    const char* home;
    CRuntimeClass* view;
    int command;
  } cases[] = {
      {"1", nullptr, RUNTIME_CLASS(OtherPageView), 26236},
      {"2", nullptr, RUNTIME_CLASS(OtherPageView), 26238},
      {"7", nullptr, RUNTIME_CLASS(OtherPageView), 26203},
      {nullptr, "http://127.0.0.1/", RUNTIME_CLASS(OtherPageView), 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.trade ? c.trade : "home");
    ::WritePrivateProfileStringA("Version", "Trade", c.trade, ui);
    ::WritePrivateProfileStringA("Env", "HomePage", c.home, ui);
    manager()->OnFileNew();
    CKqChildFrame* frame = GetActiveChildFrame();
    ASSERT_TRUE(frame);
    CDocTemplate* t = frame->GetActiveDocument()->GetDocTemplate();
    // A home page leads to template 28691; the trade values lead to 26201 and differ only in the
    // command that follows.
    EXPECT_EQ(CKqDocManager::GetTypeOfTemplate(t), c.home ? 28691 : 26201);
    MSG msg;
    // The command is posted to the new frame and not yet handled, so it can be taken from the
    // queue here. Removing it also keeps it from being counted in the next case.
    bool posted = ::PeekMessageA(&msg, frame->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE);
    EXPECT_EQ(posted ? (int)msg.wParam : 0, c.command);
  }
  ::WritePrivateProfileStringA("Version", "Trade", nullptr, ui);
  ::WritePrivateProfileStringA("Env", "HomePage", nullptr, ui);
}

TEST_F(PageDocuments, SavingUnderAPageNameByModeAndTheLastPageStays) {
  CKqDoc* doc = dynamic_cast<CKqDoc*>(templates[0]->OpenDocumentFile(nullptr, TRUE));
  ASSERT_TRUE(doc);
  PageDefine def;
  def.m_strName = "存页测试";
  // This path comes from the page definition and not from the test's directory, so the file is
  // deleted by hand before and after.
  CString file = def.GetPageFilePath(".qte");
  ::DeleteFileA(file);
  // With the flag set, modes 1 and 5 return 0 and write no file, whereas mode 2 saves in spite of
  // it.
  def.m_bNoOverwrite = 1;
  EXPECT_EQ(doc->SavePageFile(&def, 1), 0);
  EXPECT_EQ(::GetFileAttributesA(file), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(doc->SavePageFile(&def, 5), 0);
  EXPECT_EQ(::GetFileAttributesA(file), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(doc->SavePageFile(&def, 2), 1);
  EXPECT_NE(::GetFileAttributesA(file), INVALID_FILE_ATTRIBUTES);
  ::DeleteFileA(file);

  // The only page does not close.
  CFrameWnd* only = FrameOf(doc);
  // The close is refused without an error, and the document can still be used below.
  doc->OnCloseDocument();
  EXPECT_TRUE(::IsWindow(only->m_hWnd));

  // Mode 4 saves and closes once another page is open.
  ASSERT_TRUE(templates[0]->OpenDocumentFile(nullptr, TRUE));
  // Brings the page to be saved to the front, as the one opened last is active.
  static_cast<CMDIChildWnd*>(only)->MDIActivate();
  // Mode 4 is tried without the flag.
  def.m_bNoOverwrite = 0;
  EXPECT_EQ(doc->SavePageFile(&def, 4), 1);
  EXPECT_NE(::GetFileAttributesA(file), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(::IsWindow(only->m_hWnd));
  ::DeleteFileA(file);
}

TEST_F(PageDocuments, APageFileOpensUnquotedThroughShortcutsAndTwiceInTwoFrames) {
  CKqDoc* doc = TwoViewPage();
  ASSERT_TRUE(doc);
  ASSERT_TRUE(doc->OnSaveDocument(Path("page.qte").c_str()));
  // The default template has one view: write a one-view page file for it.
  CKqDoc* one = dynamic_cast<CKqDoc*>(templates[0]->OpenDocumentFile(nullptr, TRUE));
  ASSERT_TRUE(one->OnSaveDocument(Path("one.qte").c_str()));
  // The symbolic link plays the part of the shortcut.
  std::filesystem::create_symlink(Path("one.qte"), Path("link.qte"));

  // Paths may arrive in quotes, which have to come off before the file is opened.
  std::string quoted = "\"" + Path("one.qte") + "\"";
  CDocument* a = manager()->OpenDocumentFile(quoted.c_str());
  ASSERT_TRUE(a);
  // Reading a profile value takes one pair of quotes off; the entry itself keeps them.
  EXPECT_EQ(app.GetProfileString("System", "LastOpenDoc"), CString(Path("one.qte").c_str()));
  if (app.m_pszProfileName) {
    // Reads the raw profile, since only the file itself shows the stored quotes.
    std::vector<unsigned char> ini = Bytes(app.m_pszProfileName);
    EXPECT_NE(std::string(ini.begin(), ini.end()).find("LastOpenDoc=" + quoted), std::string::npos);
  }
  CDocument* b = manager()->OpenDocumentFile(Path("link.qte").c_str());
  ASSERT_TRUE(b);
  // The link leads to the file that is already open. A plain MFC document manager would activate
  // that page; here a second frame opens.
  EXPECT_NE(FrameOf(a), FrameOf(b));
  // The document takes the path of the target and not that of the link.
  EXPECT_EQ(b->GetPathName(), CString(Path("one.qte").c_str()));
  EXPECT_EQ(manager()->OpenDocumentFile(Path("page.qte").c_str()), nullptr) << "two views in a one-view page";
  EXPECT_EQ(manager()->OpenDocumentFile(Path("missing.qte").c_str()), nullptr);
}

}  // namespace
