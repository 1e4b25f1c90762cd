// The cut page's data box and table test: which box a page fills (its frame's, or its own
// on a multi view), what each kind of call does to it, and when a table window counts.
#include <MarketRecords.h>

#include "cutpage_fixture.h"
#include "pages/databox/CutPageBox.h"

namespace cutpagetest {
namespace {

class CutPageBoxTest : public CutPageTest {
 protected:
  // Refills the caller's array and returns that same array, so the call can stand as an argument:
  // Texts(texts, 9) gives the date and then eight "1.00". The first text goes in whatever n is, so
  // n = 0 still yields one entry; a test that needs no texts calls RemoveAll itself. The date
  // marks which call's texts a box holds.
  static CStringArray& Texts(CStringArray& a, int n, const char* first = "20060412") {
    a.RemoveAll();
    a.Add(first);
    for (int i = 1; i < n; ++i) a.Add("1.00");
    return a;
  }
};

TEST_F(CutPageBoxTest, PagesOfAFrameShareItsBoxAndEachCallDoesItsPart) {
  TestPage* page = NewPage("p");
  TestPage* other = NewPage("o");
  CStringArray texts;
  EXPECT_EQ(frame->FindPageBox(), nullptr) << "no box before the first call";

  // Kind 8 only makes the box.
  page->SetBoxData(Texts(texts, 9), nullptr, 8, page, nullptr);
  // The checks below read through this one pointer, so they also rely on the frame keeping the
  // same box from call to call.
  CCutPageBox* box = frame->FindPageBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->GetTexts()[0], "") << "kind 8 hands the box no texts";
  EXPECT_EQ(page->GetBox(), nullptr) << "a page that is no multi view keeps no box of its own";

  StockUserInfo stock;
  StoreFixedText(stock.m_stockCode.m_code, "600000", 6);
  page->SetBoxData(Texts(texts, 9), &stock, 4, page, nullptr);
  EXPECT_TRUE(box->IsWindowVisible());
  EXPECT_EQ(box->GetTexts()[0], "20060412");
  // Only the low byte is compared with the kind; higher bits may be set without failing the test.
  EXPECT_EQ(box->GetKindFlags() & 0xFF, 4u);
  EXPECT_EQ(box->GetOwnerView(), page) << "the view's own window fills the box";
  EXPECT_EQ(box->GetStock()->GetCode(), "600000");

  // No view: the texts stay, the box is only repainted.
  other->SetBoxData(Texts(texts, 9, "20990101"), nullptr, 4, nullptr, nullptr);
  EXPECT_EQ(box->GetTexts()[0], "20060412");
  EXPECT_EQ(box->GetOwnerView(), page);

  other->SetBoxData(Texts(texts, 9, "20070101"), nullptr, 1, other, nullptr);
  EXPECT_EQ(frame->FindPageBox(), box) << "one box per frame";
  EXPECT_EQ(box->GetOwnerView(), other);
  EXPECT_EQ(box->GetKindFlags() & 0xFF, 1u);

  other->ShowPageBox(0);
  EXPECT_FALSE(box->IsWindowVisible());
  // The box must be visible again before the empty call, or the last check would pass on a box
  // that was already hidden.
  page->ShowPageBox(1);
  EXPECT_TRUE(box->IsWindowVisible());
  texts.RemoveAll();
  page->SetBoxData(texts, nullptr, 4, page, nullptr);
  EXPECT_FALSE(box->IsWindowVisible()) << "no texts hide it";
}

TEST_F(CutPageBoxTest, TheFramesBoxIsMadeOnceRemadeAfterItsWindowWentAndGoesWithTheFrame) {
  TestPage* page = NewPage("p");
  CCutPageBox* box = frame->GetPageBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(frame->GetPageBox(), box);
  frame->DeletePageBox();
  EXPECT_EQ(frame->FindPageBox(), nullptr);
  page->ShowPageBox(1);
  EXPECT_EQ(frame->FindPageBox(), nullptr) << "showing makes no box";

  box = frame->GetPageBox();
  ASSERT_TRUE(box);
  box->DestroyWindow();
  // The new box is judged by its live window and not by comparing pointers, since a new object may
  // land at the old address.
  CCutPageBox* again = frame->GetPageBox();
  ASSERT_TRUE(again);
  EXPECT_TRUE(::IsWindow(again->GetSafeHwnd())) << "a box whose window went is made again";

  // The frame's going takes its box: its window goes with the frame's.
  const HWND boxWindow = again->GetSafeHwnd();
  frame->DestroyWindow();
  kr::test::PumpPending();
  EXPECT_FALSE(::IsWindow(boxWindow));
}

TEST_F(CutPageBoxTest, AMultiViewMakesItsOwnBoxWhichASplitHides) {
  TestPage* multi = NewPage("m");
  // Set before the first data call, as this flag makes the page use a box of its own instead of
  // the frame's.
  multi->multiView = 1;
  multi->ShowPageBox(1);  // no box yet: nothing to show, nothing to fault
  EXPECT_EQ(multi->GetBox(), nullptr);

  CStringArray texts;
  multi->SetBoxData(Texts(texts, 9), nullptr, 2, multi, nullptr);
  CCutPageBox* own = multi->GetBox();
  ASSERT_TRUE(own);
  EXPECT_EQ(frame->FindPageBox(), nullptr) << "the frame's box is not made for it";
  EXPECT_TRUE(own->IsWindowVisible());
  EXPECT_EQ(own->GetParent(), multi) << "the own box lives in the page";
  multi->SetBoxData(Texts(texts, 9), nullptr, 2, multi, nullptr);
  EXPECT_EQ(multi->GetBox(), own) << "made once";

  // The box was visible just above, so the split is what hides it; without a split the two checks
  // below would mean nothing, hence the ASSERT.
  ASSERT_EQ(multi->RecalcSplitLayout(CKqView::CutVer), 1);
  EXPECT_FALSE(own->IsWindowVisible()) << "a page that splits hides its box";
  EXPECT_EQ(own->GetShowState(), CCutPageBox::kStateHidden);
}

TEST_F(CutPageBoxTest, ATableCountsOnlyAsALiveChildOfThePageWhilePagesStayOpen) {
  TestPage* page = NewPage("p");
  TestPage* other = NewPage("o");
  EXPECT_EQ(page->IsTableValid(), 0) << "no table";
  RecordingTable* table = GiveTable(page);
  EXPECT_EQ(page->IsTableValid(), 1);

  SetClosingAllPages(true);
  EXPECT_EQ(page->IsTableValid(), 0) << "while every page closes";
  // Switched back before the next checks, which expect 0 for another reason and then 1 again.
  SetClosingAllPages(false);

  // Only the window moves: the page keeps its table, which is why moving it back is enough to make
  // it count again.
  table->SetParent(other);
  EXPECT_EQ(page->IsTableValid(), 0) << "a table in another page";
  table->SetParent(page);
  EXPECT_EQ(page->IsTableValid(), 1);

  table->DestroyWindow();
  EXPECT_EQ(page->IsTableValid(), 0) << "a table whose window went";
  EXPECT_EQ(page->GetTable(), nullptr);
}

TEST_F(CutPageBoxTest, ATablePagesInstrumentsAreItsTables) {
  TestPage* page = NewPage("p");
  RecordingTable* table = GiveTable(page);
  StockUserInfo a, b, own;
  table->stocks = {&a, &b};
  page->ownStock = true;
  // The page's own stock differs from the table's two in both address and count, so each row shows
  // which source answered: 2 entries from the table, 1 from the page.
  page->curStock = &own;
  const struct {
    CKqView::CutAtTimePageType kind;
    std::vector<StockUserInfo*> expect;
  } rows[] = {{CKqView::PageTable, {&a, &b}}, {CKqView::PageRanking, {&a, &b}}, {CKqView::PageKLine, {&own}}};
  for (const auto& row : rows) {
    page->SetType(row.kind);
    // A fresh list for each row, so no entries carry over into the next comparison, which checks
    // the pointers and their order.
    CKqView::StockArray list;
    EXPECT_EQ(page->GetStock(&list, 0), (int)row.expect.size()) << row.kind;
    EXPECT_EQ(std::vector<StockUserInfo*>(list.GetData(), list.GetData() + list.GetSize()), row.expect) << row.kind;
  }
  // The loop ends on PageKLine, which gives 1 even with a live table. Back on PageTable the count
  // would be 2, so a 1 here proves the fallback.
  page->SetType(CKqView::PageTable);
  table->DestroyWindow();
  CKqView::StockArray list;
  EXPECT_EQ(page->GetStock(&list, 0), 1) << "a table whose window went leaves the page's own";
}

}  // namespace
}  // namespace cutpagetest
