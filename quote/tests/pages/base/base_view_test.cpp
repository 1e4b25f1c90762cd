// The base view of every page, driven by window messages with recording chart objects of the
// test's own: the answer fan-out, hover and click selection, the rubber band, handle drags,
// the keys, the drawing-tool commands, the page's client area, painting and repaint areas.
#include <unistd.h>
#include <gtest/gtest.h>

#include <SysbenchMessages.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CutTechAnalysis.h"
#include "KqBaseDC.h"
#include "KqDrawObj.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/test/surface.h"
#include "kr/uiscript.h"
#include "pages/ViewCutPage.h"
#include "pages/base/KqBaseView.h"
#include "StockManager.h"
#include "controls/draw/DrawHelpers.h"
#include "controls/menuxp/MenuXP.h"
#include "kr/ui_testinput.h"

namespace {

using Log = std::vector<std::string>;

constexpr int kHandle = 5;

// A chart object that writes what the view asks of it. Its one handle is a 10 x 10 square at
// its bottom-right corner (document coordinates).
class RecordingObj : public CKqDrawObj {
 public:
  RecordingObj(std::string name, CRect rc, Log* log, COLORREF colour = RGB(0, 160, 0))
      : CKqDrawObj(rc), m_name(std::move(name)), m_log(log), m_colour(colour) {}
  ~RecordingObj() override { m_log->push_back(m_name + " gone"); }

  CRect HandleRect() const { return CRect(m_rect.right - 10, m_rect.bottom - 10, m_rect.right, m_rect.bottom); }

  void OnUpdateData(void* data, CKqView* view) override {
    m_log->push_back(m_name + " answer");
    lastAnswer = data;
    lastView = view;
  }
  void Draw(CKqBaseDC* dc, CRect&) override {
    m_log->push_back(m_name + " draw");
    dc->FillSolidRect(&m_rect, m_colour);
  }
  void DrawTracker(CDC* dc, TrackerState, CRect&) override {
    m_log->push_back(m_name + " tracker");
    CRect h = HandleRect();
    dc->FillSolidRect(&h, RGB(255, 255, 255));
  }
  int HitTest(CPoint pt, CKqView*, int, UINT) override { return HandleRect().PtInRect(pt) ? kHandle : 0; }
  void MoveHandleTo(int handle, CPoint, CKqView*, UINT) override {
    m_log->push_back(m_name + " handle " + std::to_string(handle));
  }
  int MoveTo(const CRect& rc, CKqView*) override {
    m_log->push_back(m_name + " move");
    m_rect = rc;
    return 1;
  }
  int OnChar(UINT key, UINT, UINT, CKqView*) override {
    m_log->push_back(m_name + " char " + std::to_string(key));
    return takesKeys ? 1 : 0;
  }
  HCURSOR GetHandleCursor(int) override { return ::LoadCursor(nullptr, IDC_SIZENWSE); }
  DWORD GetObjectStyle() override { return KQ_OBJECT_SIZABLE | KQ_OBJECT_MOVABLE; }

  bool takesKeys = false;
  void* lastAnswer = nullptr;
  CKqView* lastView = nullptr;

 private:
  std::string m_name;
  Log* m_log;
  COLORREF m_colour;
};

// The page frame: keeps the keys and characters the view hands it.
class RecordingFrame : public CFrameWnd {
 public:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_CHAR || msg == WM_KEYDOWN) got.push_back({msg, wParam, lParam});
    return CFrameWnd::WindowProc(msg, wParam, lParam);
  }
  struct Key {
    UINT msg;
    WPARAM w;
    LPARAM l;
  };
  std::vector<Key> got;
};

class BaseView : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new RecordingFrame;
    ASSERT_TRUE(frame->Create(nullptr, "page", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 660, 520)));
    view = NewView(CRect(0, 0, 640, 480));
    frame->SetActiveView(view);
    view->OnActivateView(TRUE, view, nullptr);
    a = Add("A", CRect(100, 100, 200, 200));
    b = Add("B", CRect(300, 100, 400, 200));
    c = Add("C", CRect(100, 300, 200, 400));
    kr::test::PumpPending();
    log.clear();
  }
  void TearDown() override {
    if (frame != nullptr && frame->GetSafeHwnd()) frame->DestroyWindow();
    kr::test::PumpPending();
  }

  CKqBaseView* NewView(CRect rc) {
    auto* v = new CKqBaseView;
    EXPECT_TRUE(v->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, frame, AFX_IDW_PANE_FIRST, nullptr));
    v->OnInitialUpdate();
    return v;
  }
  RecordingObj* Add(const char* name, CRect rc, CKqBaseView* to = nullptr) {
    auto* obj = new RecordingObj(name, rc, &log);
    (to ? to : view)->AddObject(obj);
    return obj;
  }
  // The client point of a document point, so that tests speak in the objects' units.
  CPoint Client(CPoint doc) {
    view->DocToClient(doc);
    return doc;
  }
  void Mouse(UINT msg, UINT flags, CPoint doc) {
    CPoint pt = Client(doc);
    view->SendMessage(msg, flags, MAKELPARAM(pt.x, pt.y));
  }
  std::vector<CKqDrawObj*> Selection() {
    std::vector<CKqDrawObj*> out;
    for (POSITION pos = view->GetSelection().GetHeadPosition(); pos;)
      out.push_back(static_cast<CKqDrawObj*>(view->GetSelection().GetNext(pos)));
    return out;
  }

  Log log;
  RecordingFrame* frame = nullptr;
  CKqBaseView* view = nullptr;
  RecordingObj *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(BaseView, EveryAnswerReachesEveryObjectInListOrderAndTheHandlerAnswersZero) {
  int record = 7;
  EXPECT_EQ(view->SendMessage(g_nNotifyMessage, 99, (LPARAM)&record), 0);
  EXPECT_EQ(log, (Log{"A answer", "B answer", "C answer"}));
  for (RecordingObj* o : {a, b, c}) {
    EXPECT_EQ(o->lastAnswer, &record);
    EXPECT_EQ(o->lastView, static_cast<CKqView*>(view));
  }

  CKqBaseView* empty = NewView(CRect(0, 0, 50, 50));
  EXPECT_EQ(empty->SendMessage(g_nNotifyMessage, 0, (LPARAM)&record), 0);
}

TEST_F(BaseView, HoverSelectsShiftClickAddsAndARubberBandSelectsWhatItMeets) {
  // Passing over an object with no button selects it.
  Mouse(WM_MOUSEMOVE, 0, CPoint(150, 150));
  EXPECT_EQ(Selection(), (std::vector<CKqDrawObj*>{a}));

  // A Shift-click on another adds it, in selection order.
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, CPoint(350, 150));
  Mouse(WM_LBUTTONUP, MK_SHIFT, CPoint(350, 150));
  EXPECT_EQ(Selection(), (std::vector<CKqDrawObj*>{a, b}));

  // A plain press on empty space empties the selection and starts a band; the release
  // selects every object the band meets.
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, CPoint(50, 250));
  EXPECT_TRUE(Selection().empty());
  EXPECT_EQ(view->GetMouseState().dragMode, KqViewMouseState::DragBand);
  Mouse(WM_MOUSEMOVE, MK_LBUTTON, CPoint(250, 450));
  Mouse(WM_LBUTTONUP, 0, CPoint(250, 450));
  EXPECT_EQ(Selection(), (std::vector<CKqDrawObj*>{c}));
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(BaseView, AHandleMovesOnlyOnceThePointerHasLeftIt) {
  Mouse(WM_MOUSEMOVE, 0, CPoint(150, 150));
  ASSERT_EQ(Selection(), (std::vector<CKqDrawObj*>{a}));
  log.clear();

  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, CPoint(195, 195));
  EXPECT_EQ(view->GetMouseState().dragMode, KqViewMouseState::DragHandle);
  EXPECT_EQ(view->GetMouseState().hitCode, kHandle);
  Mouse(WM_MOUSEMOVE, MK_LBUTTON, CPoint(193, 196));  // still over the handle
  EXPECT_EQ(log, Log{});
  Mouse(WM_MOUSEMOVE, MK_LBUTTON, CPoint(230, 240));
  EXPECT_EQ(log, Log{"A handle 5"});
  Mouse(WM_LBUTTONUP, 0, CPoint(230, 240));

  // Pressing the body drags the object by the pointer's offset.
  log.clear();
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, CPoint(120, 120));
  EXPECT_EQ(view->GetMouseState().dragMode, KqViewMouseState::DragPressed);
  Mouse(WM_MOUSEMOVE, MK_LBUTTON, CPoint(130, 140));
  Mouse(WM_LBUTTONUP, 0, CPoint(130, 140));
  EXPECT_EQ(log, Log{"A move"});
  CPoint moved = a->GetPosition().TopLeft();
  EXPECT_NEAR(moved.x, 110, 2);
  EXPECT_NEAR(moved.y, 120, 2);
}

TEST_F(BaseView, AnInactiveViewOnlyRecordsTheMouse) {
  view->OnActivateView(FALSE, nullptr, view);
  Mouse(WM_MOUSEMOVE, 0, CPoint(150, 150));
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, CPoint(150, 150));
  EXPECT_TRUE(Selection().empty());
  EXPECT_TRUE(view->IsMouseStatus(WM_LBUTTONDOWN));
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(BaseView, KeysAndCharactersGoToTheObjectsOrThePageFrame) {
  struct Case {
    const char* what;
    UINT msg;
    UINT key;
    bool objectTakes;
    Log offered;
    std::vector<UINT> frameGets;  // message, key
  } cases[] = {
      {"a goes to the frame unoffered", WM_CHAR, 'a', true, {}, {WM_CHAR, 'a'}},
      {"+ is swallowed", WM_CHAR, '+', false, {}, {}},
      {"other characters to the objects first", WM_CHAR, '*', true, {"A char 42"}, {}},
      {"untaken characters reach the frame", WM_CHAR, '*', false, {"A char 42", "B char 42", "C char 42"},
       {WM_CHAR, '*'}},
      {"F10 taken by an object", WM_SYSKEYDOWN, VK_F10, true, {"A char 121"}, {}},
      {"F10 untaken is an F10 press of the frame", WM_SYSKEYDOWN, VK_F10, false,
       {"A char 121", "B char 121", "C char 121"}, {WM_KEYDOWN, VK_F10}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    for (RecordingObj* o : {a, b, c}) o->takesKeys = k.objectTakes;
    log.clear();
    frame->got.clear();
    view->SendMessage(k.msg, k.key, 1);
    EXPECT_EQ(log, k.offered);
    if (k.frameGets.empty()) {
      EXPECT_TRUE(frame->got.empty());
    } else {
      ASSERT_EQ(frame->got.size(), 1u);
      EXPECT_EQ(frame->got[0].msg, k.frameGets[0]);
      EXPECT_EQ(frame->got[0].w, k.frameGets[1]);
      EXPECT_EQ((DWORD)frame->got[0].l, 0xFFFF0000u);
    }
  }
  // The selected object is asked before the page's order.
  Mouse(WM_MOUSEMOVE, 0, CPoint(350, 150));
  for (RecordingObj* o : {a, b, c}) o->takesKeys = false;
  log.clear();
  view->SendMessage(WM_CHAR, '*', 1);
  EXPECT_EQ(log, (Log{"B char 42", "A char 42", "B char 42", "C char 42"}));
}

TEST_F(BaseView, ADrawingToolIsArmedExceptInPanMode) {
  view->SendMessage(WM_COMMAND, 30080, 0);
  EXPECT_EQ(view->IsUserDrawObj(), 30080);
  view->SendMessage(WM_LBUTTONUP, 0, 0);  // a finished stroke disarms the tool
  EXPECT_EQ(view->IsUserDrawObj(), 0);

  kr::UiScript script;
  script.MsgBox(IDOK);
  a->AddStyle(KQ_OBJECT_PAN_MODE);
  view->SetCurObj(a);
  view->SendMessage(WM_COMMAND, 30074, 0);
  EXPECT_EQ(view->IsUserDrawObj(), 0);
  EXPECT_EQ(script.Pending(), 0u) << "the pan-mode message was shown";
}

TEST_F(BaseView, TheClientAreaMakesRoomForTheSuperTitleAndTheTopGap) {
  CWnd title;
  ASSERT_TRUE(title.Create(nullptr, "title", WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 24), view, 1));
  struct Case {
    DWORD style;
    bool withTitle;
    CRect expect;
    DWORD styleAfter;
  } cases[] = {
      {0, true, CRect(0, 0, 640, 480), 0},
      {KQ_VIEW_TITLE_SHOWN, true, CRect(0, 0, 640, 456), KQ_VIEW_TITLE_SHOWN},
      {KQ_VIEW_TITLE_SHOWN | KQ_VIEW_TITLE_TOP, true, CRect(0, 24, 640, 480), KQ_VIEW_TITLE_SHOWN | KQ_VIEW_TITLE_TOP},
      {KQ_VIEW_TOP_GAP, true, CRect(0, 20, 640, 480), KQ_VIEW_TOP_GAP},
      {KQ_VIEW_TITLE_SHOWN | KQ_VIEW_TITLE_TOP | KQ_VIEW_TOP_GAP, true, CRect(0, 44, 640, 480),
       KQ_VIEW_TITLE_SHOWN | KQ_VIEW_TITLE_TOP | KQ_VIEW_TOP_GAP},
      {KQ_VIEW_TITLE_SHOWN, false, CRect(0, 0, 640, 480), 0},  // no title: the style goes
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.style);
    view->RemoveViewStyle(0xFFFFFFFF, 0);
    view->AddViewStyle(k.style, 0);
    view->SetSuperTitleWnd(k.withTitle ? &title : nullptr);
    CRect rc;
    view->GetClientRect(&rc);
    EXPECT_EQ(rc, k.expect);
    EXPECT_EQ(view->IsViewStyle(0xFFFFFFFF), k.styleAfter);
  }
  view->SetSuperTitleWnd(nullptr);
}

// A damaged rectangle is painted straight into the window: inside it the picture of a whole
// repaint, outside it every pixel as it was, only the objects reaching into it drawn.
TEST_F(BaseView, APaintDrawsTheClipBoxGrownByFiveAndTouchesNothingOutsideIt) {
  Mouse(WM_MOUSEMOVE, 0, CPoint(150, 150));  // A selected: its tracker is drawn
  view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kr::test::PumpPending();
  CRect client;
  view->CWnd::GetClientRect(&client);
  CRect wnd;
  frame->GetWindowRect(&wnd);
  auto screen = [&] {
    std::vector<COLORREF> px;
    for (int y = 0; y < client.bottom; ++y)
      for (int x = 0; x < client.right; ++x) {
        CPoint on(x, y);
        view->ClientToScreen(&on);
        px.push_back(kr::test::SurfacePixel(frame->m_hWnd, on.x - wnd.left, on.y - wnd.top));
      }
    return px;
  };
  const std::vector<COLORREF> whole = screen();
  // A mark over the page that only a paint can take away.
  {
    CClientDC mark(view);
    mark.FillSolidRect(&client, RGB(1, 2, 3));
  }
  log.clear();
  CRect dirty(50, 60, 150, 160);
  view->InvalidateRect(&dirty, FALSE);
  view->UpdateWindow();

  CClientDC dc(view);
  view->OnPrepareDC(&dc);
  CRect expect = dirty;
  dc.DPtoLP(&expect);
  expect.InflateRect(KQ_PAINT_MARGIN, KQ_PAINT_MARGIN);
  dc.LPtoDP(&expect);
  EXPECT_EQ(view->GetLastPaintArea(), expect);
  const std::vector<COLORREF> after = screen();
  int inside = 0, outside = 0;
  for (int y = 0; y < client.bottom; ++y)
    for (int x = 0; x < client.right; ++x) {
      const size_t i = (size_t)y * client.right + x;
      if (dirty.PtInRect(CPoint(x, y)))
        inside += after[i] != whole[i];
      else
        outside += after[i] != RGB(1, 2, 3);
    }
  EXPECT_EQ(inside, 0) << "pixels unlike the whole repaint's inside the damaged rectangle";
  EXPECT_EQ(outside, 0) << "pixels painted outside the damaged rectangle";
  // B and C lie wholly outside the damaged area: the paint leaves them alone.
  EXPECT_EQ(log, (Log{"A draw", "A tracker"}));
}

// The view converts between page units and client pixels without a window DC, exactly as
// the mapping of its paint DC does, both ways.
TEST_F(BaseView, ConversionsMatchThePaintDCsMapping) {
  CClientDC dc(view);
  view->OnPrepareDC(&dc);
  const CRect cases[] = {{0, 0, 0, 0}, {50, 60, 150, 160}, {-30, -7, 641, 481}, {1, 1, 2, 3}};
  for (const CRect& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom);
    CRect toDoc = c, expectDoc = c;
    view->ClientToDoc(&toDoc);
    dc.DPtoLP(&expectDoc);
    EXPECT_EQ(toDoc, expectDoc);
    CRect toClient = c, expectClient = c;
    view->DocToClient(toClient);
    dc.LPtoDP(&expectClient);
    expectClient.NormalizeRect();
    EXPECT_EQ(toClient, expectClient);
    CPoint p = c.TopLeft(), q = c.TopLeft();
    view->DocToClient(p);
    dc.LPtoDP(&q);
    EXPECT_EQ(p, q);
    view->ClientToDoc(p);
    dc.DPtoLP(&q);
    EXPECT_EQ(p, q);
  }
}

// Each view remembers its own last repaint rectangle: a second view asked for the same
// object rectangle repaints its own area, not the first view's.
TEST_F(BaseView, RepaintAreasAreKeptPerView) {
  CKqBaseView* other = NewView(CRect(0, 0, 640, 480));
  RecordingObj* twin = Add("T", a->GetPosition(), other);
  Mouse(WM_MOUSEMOVE, 0, CPoint(150, 150));  // selects A in the active view, growing its area
  view->ValidateRect(nullptr);
  other->ValidateRect(nullptr);

  view->InvalObject(a);
  other->InvalObject(twin);
  CRect expect = a->GetPosition();
  other->DocToClient(expect);
  expect.InflateRect(4, 4);
  CRect got;
  other->GetUpdateRect(&got);
  EXPECT_EQ(got, expect);

  CRect grown;
  view->GetUpdateRect(&grown);
  EXPECT_EQ(grown, CRect(expect.left - 4, expect.top - 5, expect.right + 5, expect.bottom + 4));
}

TEST_F(BaseView, SavePageBitmapWritesThePagePicture) {
  view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kr::test::PumpPending();
  const std::string path = ::testing::TempDir() + "base_view_page_" + std::to_string(::getpid()) + ".bmp";
  ASSERT_NE(view->SavePageBitmap(path.c_str(), 0, 0), 0);
  std::vector<unsigned char> file;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    unsigned char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) file.insert(file.end(), buf, buf + n);
    fclose(f);
  }
  ASSERT_GE(file.size(), 54u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  const auto le32 = [&](size_t at) { return (int)(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24); };
  const int bitsAt = le32(10), width = le32(18), height = le32(22), bpp = file[28] | file[29] << 8;

  // The picture is the page: the view's client rectangle, pixel for pixel.
  CRect client;
  view->GetClientRect(&client);
  ASSERT_EQ(width, client.Width());
  ASSERT_EQ(height, client.Height());
  ASSERT_TRUE(bpp == 24 || bpp == 32) << bpp;
  const size_t stride = ((size_t)width * bpp / 8 + 3) & ~(size_t)3;
  ASSERT_GE(file.size(), (size_t)bitsAt + stride * height);
  const auto pixel = [&](CPoint pt) {
    const unsigned char* p = file.data() + bitsAt + stride * (height - 1 - pt.y) + (size_t)pt.x * bpp / 8;
    return RGB(p[2], p[1], p[0]);
  };
  // Every pixel of a row across two objects, their edges and the space around them, is
  // what the screen shows there.
  CRect wnd;
  frame->GetWindowRect(&wnd);
  const int y = Client(CPoint(150, 150)).y;
  int objectPixels = 0;
  for (int x = 0; x < width; ++x) {
    CPoint on(x, y);
    view->ClientToScreen(&on);
    const COLORREF screen = kr::test::SurfacePixel(frame->m_hWnd, on.x - wnd.left, on.y - wnd.top);
    ASSERT_EQ(pixel(CPoint(x, y)), screen) << "x " << x;
    if (screen == RGB(0, 160, 0)) ++objectPixels;
  }
  const CRect widthOfA = [&] {
    CRect r = a->GetPosition();
    view->DocToClient(r);
    return r;
  }();
  EXPECT_GE(objectPixels, 2 * widthOfA.Width() - 2);  // A and B both, whole
  EXPECT_NE(view->SavePageBitmap("/nonexistent-folder/x.bmp", 0, 0), 1);
}

// A K-line page the view holds in its page slot, its figures, splitters and tips in the
// view's list beside an object of the view's own: at the view's teardown the page goes once,
// by its slot, its parts with it, and the view's own objects with the view.
class CountedPage : public CCutTechAnalysis {
 public:
  using CCutTechAnalysis::CCutTechAnalysis;
  ~CountedPage() override { ++destroyed; }
  static inline int destroyed = 0;
};

TEST_F(BaseView, APageInTheViewGoesOnceWithItsParts) {
  StockUserInfo stock;
  std::memcpy(stock.m_stockCode.m_code, "600000", 6);
  stock.m_stockCode.m_marketType = 0x1101;
  CountedPage::destroyed = 0;
  auto* page = new CountedPage(CRect(0, 0, 640, 480), view, &stock, 3, 6, (char)0, (char)0);
  view->SetPageObj(CKqView::ObjKLine, page);
  page->SetTipSwitch(1);
  page->AddObjToView(view, 1);
  ASSERT_GT(page->GetFigureCount(), 1);
  ASSERT_GT(view->GetObj()->GetCount(), page->GetFigureCount() + 3) << "figures, tips, the page and A, B, C";
  log.clear();
  frame->DestroyWindow();  // the frame and its view go
  frame = nullptr;
  kr::test::PumpPending();
  EXPECT_EQ(CountedPage::destroyed, 1);
  for (const char* name : {"A", "B", "C"})
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string(name) + " gone"), 1) << name;
}

TEST_F(BaseView, CutPageViewsAreBaseViewsByKind) {
  CRuntimeClass* cut = RUNTIME_CLASS(CViewCutPage);
  EXPECT_TRUE(cut->IsDerivedFrom(RUNTIME_CLASS(CKqBaseView)));
  EXPECT_FALSE(view->IsKindOf(cut));
  std::unique_ptr<CObject> made(cut->CreateObject());
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CKqBaseView)));
}

TEST_F(BaseView, APageIsCapturedForALook) {
  Mouse(WM_MOUSEMOVE, 0, CPoint(350, 150));
  view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kr::test::PumpPending();
  std::string dir = kr::test::CaptureDir("../quote");
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(frame->m_hWnd, (dir + "/base_view_page.png").c_str()));

  // The objects' colour is where they are, and the selected one shows its handle.
  CPoint pa = Client(CPoint(150, 150));
  view->ClientToScreen(&pa);
  CRect wnd;
  frame->GetWindowRect(&wnd);
  EXPECT_EQ(kr::test::SurfacePixel(frame->m_hWnd, pa.x - wnd.left, pa.y - wnd.top), RGB(0, 160, 0));
}

// A context menu the view owns is prepared flat: its items owner-drawn, the pale icon band
// and the lighter text area, as the user sees them.
TEST_F(BaseView, ItsContextMenusAreFlat) {
  EXPECT_TRUE(MenuXP_IsSubclassed(view));
  HMENU popup = ::CreatePopupMenu();
  ::AppendMenuA(popup, MF_STRING, 30074, "画线工具(&L)\tAlt+F12");
  ::AppendMenuA(popup, MF_STRING | MF_CHECKED, 30075, "显示网格(&G)");
  ::AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(popup, MF_STRING | MF_GRAYED, 30076, "删除(&D)\tDel");
  kr::menu::PopupImage shown;
  kr::menu::SetPopupShownHook([&](const kr::menu::PopupImage& img) {
    if (shown.menu) return;
    shown = img;
    kr::ui::testinput::PressKey(VK_ESCAPE);
  });
  CPoint at(40, 40);
  view->ClientToScreen(&at);
  ::TrackPopupMenu(popup, TPM_RETURNCMD, at.x, at.y, 0, view->m_hWnd, nullptr);
  kr::menu::SetPopupShownHook(nullptr);
  ASSERT_EQ(shown.menu, popup);
  EXPECT_TRUE(IsMenuItemOwnerDraw(popup));
  const COLORREF band = HlsShift(::GetSysColor(COLOR_BTNFACE), 20, 0);
  const RECT& r = shown.items[3].rect;
  EXPECT_EQ(shown.At(r.left + 3, r.top + 3), (uint32_t)(GetRValue(band) << 16 | GetGValue(band) << 8 | GetBValue(band)));
  std::string dir = kr::test::CaptureDir("../quote");
  kr::display::Surface out{reinterpret_cast<uint8_t*>(shown.pixels.data()), shown.width, shown.height, shown.width * 4};
  EXPECT_TRUE(kr::display::WriteSurfacePng(out, (dir + "/base_view_context_menu.png").c_str()));
  ::DestroyMenu(popup);
}

}  // namespace
