// The chart element: identities, the archive form and the default drag.
#include <gtest/gtest.h>

#include <afxwin.h>

#include "../chart_test_support.h"
#include "KqBase.h"
#include "KqDrawObj.h"
#include "TestView.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"

using charttest::Loaded;
using charttest::Stored;

// The expected ids are absolute, so the counter must still stand at its start when a is built.
TEST(KqBaseIds, FirstIsOneAndSetIdOnlyAboveTheCounterWhichDefaultThenSkips) {
  CKqBase a, b, c;
  EXPECT_EQ(a.GetID(), 1u);
  EXPECT_EQ(c.GetID(), 3u);
  EXPECT_EQ(b.SetID(5, SplitterVer), 1);
  EXPECT_EQ(b.GetID(), 5u);
  EXPECT_TRUE(b.IsVer());
  // c holds 3 and the counter stands at 3, so 3 is not above it. The call returns 0 and leaves the
  // splitter type unset as well.
  EXPECT_EQ(c.SetID(3, SplitterHor), 0);
  EXPECT_EQ(c.GetID(), 3u);
  EXPECT_FALSE(c.IsHor());
  // The counter did not move, yet the next elements never get 5.
  CKqBase d, e, f;
  EXPECT_EQ(d.GetID(), 4u);
  EXPECT_EQ(e.GetID(), 6u);
  EXPECT_EQ(f.GetID(), 7u);
}

TEST(KqBaseIds, AskKeysAreNotReusedAndFindOnlyLiveElements) {
  uint32_t gone = 0;
  {
    CKqBase a;
    gone = a.GetAskKey();
    EXPECT_EQ(CKqBase::FromAskKey(gone), &a);
  }
  CKqBase b;
  // b may be built in the stack memory a had, so a key that followed the address could come back
  // here and match an answer meant for a.
  EXPECT_NE(b.GetAskKey(), gone);
  EXPECT_EQ(CKqBase::FromAskKey(gone), nullptr);
  DataHead head{};
  head.m_key = b.GetAskKey();
  EXPECT_EQ(b.IsSelfThis(&head), 1);
  head.m_key = gone;
  EXPECT_EQ(b.IsSelfThis(&head), 0);
  EXPECT_EQ(b.IsSelfThis(nullptr), 0);
}

TEST(KqBaseStyle, BitsShowAndChildren) {
  CKqBase a(CRect(0, 0, 10, 10));
  a.AddStyle(0x4);
  // SetStyle adds bits instead of replacing them: 0x4 and then 0x10 give 0x14.
  a.SetStyle(0x10);
  EXPECT_EQ(a.GetStyle(), 0x14u);
  a.AddStyle(KQ_STYLE_HIDDEN_BY_MAX);
  EXPECT_EQ(a.IsShow(), 0);
  a.RemoveStyle(KQ_STYLE_HIDDEN_BY_MAX);
  EXPECT_EQ(a.IsShow(), 1);
  a.ShowTitleEx(0);
  EXPECT_TRUE(a.IsStyle(KQ_STYLE_NO_TITLE));
  a.ShowTitleEx(1);
  EXPECT_FALSE(a.IsStyle(KQ_STYLE_NO_TITLE));
  CKqBase child;
  // The child is a stack object, so the element must not delete what AddObj is given.
  a.AddObj(&child);
  EXPECT_EQ(a.GetAtObj(0), &child);
  EXPECT_EQ(a.GetAtObj(-1), nullptr);
  EXPECT_EQ(a.GetAtObj(1), nullptr);
  EXPECT_EQ(a.GetObj(child.GetID()), &child);
  EXPECT_EQ(a.GetObj(9999), nullptr);
  // Only the low byte counts, read as signed: 0x1FF keeps 0xFF, which is -1.
  a.SetStatus(0x1FF);
  EXPECT_TRUE(a.IsStatus(-1));
}

TEST(KqBaseArchive, FortyNineBytesRoundTripAndReadBackByClassName) {
  CKqBase a(CRect(1, 2, 30, 40));
  a.SetInvalidRect(CRect(5, 6, 7, 8));
  a.SetMinWidth(11, 12);
  a.AddStyle(0x1004);
  a.ShowObject(0, nullptr);
  // The type and status are given values other than the defaults, so the checks on b would show it
  // if they were stored.
  a.SetObjType(8);
  a.SetStatus(3);
  const std::string bytes = Stored([&](CArchive& ar) { a.Serialize(ar); });
  // The size is part of the stored format. A field added to Serialize would shift everything read
  // after it.
  ASSERT_EQ(bytes.size(), 49u);

  CKqBase b;
  EXPECT_EQ(Loaded(bytes, [&](CArchive& ar) { b.Serialize(ar); }), -1);
  EXPECT_EQ(b.GetID(), a.GetID());
  EXPECT_EQ(b.GetPosition(), CRect(1, 2, 30, 40));
  EXPECT_EQ(b.GetInvalidRect(), CRect(5, 6, 7, 8));
  EXPECT_EQ(b.GetStyle(), 0x1004u);
  EXPECT_EQ(b.IsShow(), 0);
  // What the archive does not hold stays as construction left it.
  EXPECT_EQ(b.GetSplitterType(), SplitterNone);
  EXPECT_EQ(b.IsObjType(0xFF), 0);
  EXPECT_TRUE(b.IsStatus(0));
  // Even 45 of the 49 bytes are not enough: the last fields are required like the first.
  for (size_t cut : {size_t(10), size_t(30), size_t(45)})
    EXPECT_EQ(Loaded(bytes.substr(0, cut), [&](CArchive& ar) { b.Serialize(ar); }), CArchiveException::endOfFile)
        << cut;

  // As pages store their elements: by class name, read back into the same class.
  CKqDrawObj drawn(CRect(3, 3, 9, 9));
  const std::string object = Stored([&](CArchive& ar) { ar << static_cast<CObject*>(&drawn); });
  CObject* back = nullptr;
  EXPECT_EQ(Loaded(object, [&](CArchive& ar) { ar >> back; }), -1);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->IsKindOf(RUNTIME_CLASS(CKqDrawObj)));
  EXPECT_EQ(static_cast<CKqBase*>(back)->GetPosition(), CRect(3, 3, 9, 9));
  delete back;

  std::string unknown = object;
  const size_t at = unknown.find("CKqDrawObj");
  ASSERT_NE(at, std::string::npos);
  // The new name is also 10 characters long, because the archive stores the length before the
  // name. Only the class lookup may fail, not the reading of the name.
  unknown.replace(at, 10, "CKqNoClass");
  back = nullptr;
  EXPECT_EQ(Loaded(unknown, [&](CArchive& ar) { ar >> back; }), CArchiveException::badClass);
  EXPECT_EQ(back, nullptr);
}

// A stored rectangle (and minimum size) is kept on the virtual screen, whatever the file
// claims: a page archive's element 109 million pixels wide is laid out on the screen's.
TEST(KqBaseArchive, RectanglesFromAFileStayOnTheVirtualScreen) {
  const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN), vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int vr = vx + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  // Only the edges outside are pulled in: left goes to vx and right to vr, while 2 and 40 stay.
  CKqBase a(CRect(-5000000, 2, 109000000, 40));
  a.SetInvalidRect(CRect(5, -70000000, 7, 8));
  a.SetMinWidth(200000000, -3);
  const std::string bytes = Stored([&](CArchive& ar) { a.Serialize(ar); });
  CKqBase b;
  EXPECT_EQ(Loaded(bytes, [&](CArchive& ar) { b.Serialize(ar); }), -1);
  EXPECT_EQ(b.GetPosition(), CRect(vx, 2, vr, 40));
  EXPECT_EQ(b.GetInvalidRect(), CRect(5, vy, 7, 8));
}

namespace {

// An element whose moves are applied to its rectangle and whose parent hears of them.
class Movable : public CKqDrawObj {
 public:
  using CKqDrawObj::CKqDrawObj;
  // Writing m_rect here lets the tests read the result of a drag through GetPosition, and moves
  // shows whether MoveTo was called at all.
  int MoveTo(const CRect& r, CKqView*) override {
    m_rect = r;
    ++moves;
    return 1;
  }
  void SplitterUp(void* child) override { upFrom = child; }
  int moves = 0;
  void* upFrom = nullptr;
};

class KqBaseDrag : public ::testing::Test {
 protected:
  void SetUp() override {
    // The drag needs a real window, for the mouse capture and for turning client points into
    // screen points.
    ASSERT_TRUE(view_.CreateHeadless(CRect(100, 100, 500, 400)));
    parent_.SetParent(&view_);
    element_.SetParent(&view_);
    element_.SetParentObj(&parent_);
  }
  POINT Screen(int x, int y) { return kr::ui::testinput::ClientPoint(view_.GetSafeHwnd(), x, y); }
  // Presses at (50, 50), moves by (dx, dy), ends with the given key or the button.
  int Drag(int dx, int dy, UINT endKey = 0) {
    namespace ti = kr::ui::testinput;
    // The move and the ending input are prepared before MouseDown, because that call handles the
    // whole drag and returns only when it has ended. Prepared afterwards, they would come too
    // late.
    ti::MoveTo(Screen(50 + dx, 50 + dy));
    if (endKey != 0) ti::KeyDown(endKey);
    else ti::ButtonUp(Screen(50 + dx, 50 + dy));
    return element_.MouseDown(MK_LBUTTON, CPoint(50, 50), nullptr);
  }

  CTestView view_;
  Movable parent_{CRect(0, 0, 400, 300)};
  Movable element_{CRect(40, 40, 80, 60)};
};

}  // namespace

TEST_F(KqBaseDrag, VerticalOnlyForAVerticalSplitterAndEscapeApplies) {
  element_.SetID(100, SplitterVer);
  EXPECT_EQ(Drag(30, 20, VK_ESCAPE), 1);
  // Of the movement (30, 20) only the 20 is used: top 40 becomes 60 and bottom 60 becomes 80.
  EXPECT_EQ(element_.GetPosition(), CRect(40, 60, 80, 80));
  EXPECT_EQ(parent_.upFrom, &element_);
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(KqBaseDrag, BothWaysForOrdinaryElementsAndNoMoveIsNothing) {
  // A press released in place returns 0, without calling MoveTo or telling the parent.
  EXPECT_EQ(Drag(0, 0), 0);
  EXPECT_EQ(element_.moves, 0);
  EXPECT_EQ(parent_.upFrom, nullptr);
  EXPECT_EQ(Drag(-10, 5), 1);
  EXPECT_EQ(element_.GetPosition(), CRect(30, 45, 70, 65));
}
