// The figure group: members by id through the region, sizing, which members follow a
// scroll, the drawing order it sets and the expression look-ups.
#include <gtest/gtest.h>

#include <evalcore/expression.h>

#include <vector>

#include "../figures/test_indicator.h"
#include "../graphics/drawing_test_support.h"
#include "DragObjManager.h"
#include "DrawTechKLine.h"
#include "KqLinear.h"
#include "TestView.h"

namespace {

DWORD NextID() {
  static DWORD id = 0x60000000;
  return ++id;
}

// A K-line member that only notes the scrolls it was asked for.
class ScrollKLine : public CDrawTechKLine {
 public:
  ScrollKLine(CKqView* view, bool single = false) : CDrawTechKLine(CRect(0, 0, 0, 0), CRect(0, 0, 0, 0), 0, 0) {
    SetID(NextID(), SplitterNone);
    SetParent(view);
    SetSingle(single);
    // The indicator made by the base class is replaced by a test one. The field indicator is a
    // typed second pointer to the same object as m_pTechObj, not another object to free.
    delete m_pTechObj;
    indicator = new charttest::TestIndicator;
    indicator->SetPKLine(this);
    m_pTechObj = indicator;
  }
  // Does not call the base class, so a scroll leaves a note and moves nothing.
  int Scroll(CKqView*, int delta, jwRefMouseMsg*) override {
    scrolls.push_back(delta);
    return 1;
  }
  std::vector<int> scrolls;
  charttest::TestIndicator* indicator = nullptr;
};

class Group : public ::testing::Test {
 protected:
  void SetUp() override {
    charttest::SettingsWithFormulas();
    ASSERT_TRUE(view_.CreateHeadless(CRect(0, 0, 600, 400)));
  }
  // A member the region owns.
  template <class T, class... Args>
  T* Member(Args&&... args) {
    auto* obj = new T(std::forward<Args>(args)...);
    // This list is what TearDown frees; the region gets the pointer so that the group can find the
    // object by id.
    owned_.push_back(obj);
    region_.AddObj(obj);
    return obj;
  }
  CKqDrawObj* Plain(const CRect& rect) {
    auto* obj = Member<CKqDrawObj>(rect);
    obj->SetID(NextID(), SplitterNone);
    obj->SetParent(&view_);
    return obj;
  }
  // The view drops its pointers first, so that it holds none to an object deleted in the loop.
  void TearDown() override {
    view_.RemoveAllObj();
    for (CKqBase* obj : owned_) delete obj;
  }

  CTestView view_;
  CKqBase region_;
  // Takes the addresses of view_ and region_, so it has to stay declared after both: it is then
  // built last and destroyed before them.
  CDragObjManager group_{CRect(0, 0, 400, 300), &view_, &region_};
  std::vector<CKqBase*> owned_;
};

TEST_F(Group, MembersAreFoundThroughTheRegionAndRemovedEveryTime) {
  CKqDrawObj* a = Plain(CRect());
  CKqDrawObj* b = Plain(CRect());
  EXPECT_TRUE(group_.IsObjType(KQ_OBJ_FIGURE_GROUP));
  EXPECT_EQ(group_.GetFirst(), nullptr);
  EXPECT_EQ(group_.GetLast(), nullptr);
  group_.Add(a->GetID(), 0);
  group_.Add(b->GetID(), 0);
  group_.Add(b->GetID(), 0);
  // Repeated ids are kept: the group now holds a, b, b, a.
  group_.Add(a->GetID(), 0);
  EXPECT_EQ(group_.GetCount(), 4);
  EXPECT_EQ(group_.GetObjByPos(-1), nullptr);
  EXPECT_EQ(group_.GetObjByPos(4), nullptr);
  EXPECT_EQ(group_.GetObjByPos(1), b);
  short at = -1;
  EXPECT_EQ(group_.Compare(b->GetID(), at), 1);
  // Compare reports the first match, position 1, though b also stands at 2.
  EXPECT_EQ(at, 1);

  // Takes out both entries of b. What remains is a, a, so the first and the last member are the
  // same object.
  group_.RemoveAt(b->GetID(), 0);
  EXPECT_EQ(group_.GetCount(), 2);
  EXPECT_EQ(group_.IsIncludeID((int)b->GetID()), 0);
  EXPECT_EQ(group_.GetFirst(), a);
  EXPECT_EQ(group_.GetLast(), a);
}

TEST_F(Group, AddSharesTheGroupRectangleOrJoinsTheNewMemberIn) {
  CKqDrawObj* a = Plain(CRect(5, 5, 50, 50));
  // With 0 the member's own rectangle is dropped and it takes the group's.
  group_.Add(a->GetID(), 0);
  EXPECT_EQ(group_.GetRect(), CRect(0, 0, 400, 300));
  EXPECT_EQ(a->GetRect(), CRect(0, 0, 400, 300));

  CKqDrawObj* b = Plain(CRect(100, 250, 500, 380));
  // With 1 the group grows to the union: (0, 0, 400, 300) joined with (100, 250, 500, 380) gives
  // (0, 0, 500, 380). The members already in the group are resized too, not just the new one.
  group_.Add(b->GetID(), 1);
  EXPECT_EQ(group_.GetRect(), CRect(0, 0, 500, 380));
  EXPECT_EQ(a->GetRect(), CRect(0, 0, 500, 380));
  EXPECT_EQ(b->GetRect(), CRect(0, 0, 500, 380));

  // Removing with resize keeps the group's rectangle for the ones left.
  group_.RemoveAt(b->GetID(), 1);
  EXPECT_EQ(a->GetRect(), CRect(0, 0, 500, 380));
}

TEST_F(Group, TheMessageCodeDecidesWhichKLineMembersScroll) {
  auto* shared = Member<ScrollKLine>(&view_);
  auto* single = Member<ScrollKLine>(&view_, true);
  CKqDrawObj* plain = Plain(CRect());
  // The plain object is in the group so that Scroll also meets a member that is not a K-line. The
  // casts give the braced list a single element type.
  for (CKqBase* m : {(CKqBase*)shared, (CKqBase*)single, (CKqBase*)plain}) group_.Add(m->GetID(), 0);

  struct Case {
    int code;  // -1: no message
    size_t shared, single;
  };
  // Codes 9 and 0 scroll nobody, 8 and 11 reach only the member that is not single, and 7 reaches
  // both, as does a call without a message.
  const Case cases[] = {{9, 0, 0}, {0, 0, 0}, {8, 1, 0}, {11, 1, 0}, {7, 1, 1}, {-1, 1, 1}};
  for (const Case& c : cases) {
    shared->scrolls.clear();
    single->scrolls.clear();
    jwRefMouseMsg msg;
    msg.m_cCode = (unsigned char)c.code;
    // For the row with -1 a null message is passed, so the value cast into m_cCode above is not
    // used.
    group_.Scroll(&view_, 3, c.code < 0 ? nullptr : &msg);
    EXPECT_EQ(shared->scrolls.size(), c.shared) << "code " << c.code;
    EXPECT_EQ(single->scrolls.size(), c.single) << "code " << c.code;
  }
}

TEST_F(Group, ResetArrangePutsTheGroupFirstWithItsLastMemberFirst) {
  CKqDrawObj* other = Plain(CRect());
  auto* k1 = Member<ScrollKLine>(&view_);
  auto* k2 = Member<ScrollKLine>(&view_);
  auto* k3 = Member<ScrollKLine>(&view_);
  for (CKqDrawObj* o : {other, (CKqDrawObj*)k1, (CKqDrawObj*)k2, (CKqDrawObj*)k3}) view_.AddObject(o);
  auto order = [&] {
    std::vector<void*> out;
    for (POSITION p = view_.GetObj()->GetHeadPosition(); p != nullptr;) out.push_back(view_.GetObj()->GetNext(p));
    return out;
  };

  group_.Add(k1->GetID(), 0);
  // A group with one member leaves the order alone; otherwise k1 would now stand before other.
  group_.ResetArrange();
  EXPECT_EQ(order(), (std::vector<void*>{other, k1, k2, k3}));

  group_.Add(k2->GetID(), 0);
  group_.Add(k3->GetID(), 0);
  group_.ResetArrange();
  // The result is as if each member in turn were moved to the head: k1, then k2, then k3, which
  // ends up first. The object outside the group keeps its place behind them.
  EXPECT_EQ(order(), (std::vector<void*>{k3, k2, k1, other}));
}

TEST_F(Group, ExpressionsMatchExactlyOrByStyleEight) {
  CPublicData& settings = charttest::SettingsWithFormulas();
  auto* store = static_cast<CMapVariabile*>(settings.GetExchangeData()->GetAt(0));
  // Puts a named formula into the store, where an indicator of that name finds it. The names must
  // differ from those of the formulas already loaded.
  auto formula = [&](const char* name, bool style8) {
    auto* e = new CExpression(store);
    e->SetName(name);
    e->SetExpressType(1);
    if (style8) e->AddStyle(8);
    store->AddExpress(name, new CExpValue(e));
    return e;
  };
  CExpression* plainA = formula("GRPTESTA", false);
  CExpression* markedB = formula("GRPTESTB", true);
  CExpression asked;  // in no member
  asked.AddStyle(8);

  auto* ka = Member<ScrollKLine>(&view_);
  auto* kb = Member<ScrollKLine>(&view_);
  ka->indicator->GetNameProperty()->m_strName = "GRPTESTA";
  kb->indicator->GetNameProperty()->m_strName = "GRPTESTB";
  kb->indicator->AddStyle(0x4);
  group_.Add(ka->GetID(), 0);
  group_.Add(kb->GetID(), 0);
  // Makes sure the look-up by name works before the group's comparisons are judged by it.
  ASSERT_EQ(ka->indicator->GetExpress(), plainA);

  EXPECT_EQ(group_.CompareExpress(nullptr, 1), -1);
  // Ids start above 0x60000000 and still fit a signed long, so a found id cannot be mistaken for
  // the -1 of a miss.
  EXPECT_EQ(group_.CompareExpress(markedB, 1), (long)kb->GetID());
  EXPECT_EQ(group_.CompareExpress(&asked, 1), -1);
  // With 0 a shared style 8 is enough. The expression of ka lacks it, so the search passes over
  // the first member and answers kb.
  EXPECT_EQ(group_.CompareExpress(&asked, 0), (long)kb->GetID());
  EXPECT_EQ(group_.GetIDByType(0x4), (long)kb->GetID());
  EXPECT_EQ(group_.GetIDByType(0x40), -1);
}

TEST_F(Group, DrawTypeTogglesTheInvertedAxisBitOfEveryMember) {
  auto* k1 = Member<ScrollKLine>(&view_);
  auto* k2 = Member<ScrollKLine>(&view_);
  k2->AddKLineDrawType(0x8);
  group_.Add(k1->GetID(), 0);
  group_.Add(k2->GetID(), 0);
  // Each member flips its own bit 0x8: k1 gains it and k2, which had it, loses it. The 0x100
  // passed in is not stored, as the mask 0x108 shows.
  group_.SetKLineDrawType(0x100);
  EXPECT_EQ(k1->IsKLineDrawType(0x108), 0x8);
  EXPECT_EQ(k2->IsKLineDrawType(0x108), 0);

  group_.SetAxesStyle(1, 0x40000000);
  EXPECT_TRUE(k2->GetLinear()->IsAxesStyle(0x40000000));
  group_.SetAxesStyle(-1, 0x40000000);
  group_.SetAxesStyle(7, 0x40000000);
  // Looked at after both calls, so it shows their joint result: the bit is off, and 7 has not
  // brought it back.
  EXPECT_FALSE(k1->GetLinear()->IsAxesStyle(0x40000000));
}

}  // namespace
