// The page frames' decisions that need no window: splitter widths, the right column's
// states, page ids by view class, information link kinds, the key wizard's exchange codes.
#include <gtest/gtest.h>

#include "frame/ChildFrame.h"
#include "frame/KqChildFrame.h"
#include "pages/StandInViews.h"

namespace {

// The first column takes what the width leaves after a fixed 200, and a row takes an equal share
// of the height: 1000x600 with three rows gives 1000 - 200 = 800 and 600 / 3 = 200. A width under
// 200 gives a first column of 0 rather than a negative one, and a row count of 0 gives a row
// height of 0 instead of a division by zero.
TEST(ChildFrameTables, SplitterWidthsLeaveTheRightColumnTwoHundredPixels) {
  struct Case {
    int width, height, rows;
    kr::quote::SplitLayout want;
  } cases[] = {
      {1000, 600, 1, {600, 800, 200}},
      {1000, 600, 3, {200, 800, 200}},
      {200, 300, 2, {150, 0, 200}},
      {150, 300, 1, {300, 0, 200}},  // narrower than the right column: the first gets nothing
      {0, 0, 0, {0, 0, 200}},
  };
  for (const Case& c : cases) {
    const kr::quote::SplitLayout got = kr::quote::ComputeSplitLayout(c.width, c.height, c.rows);
    EXPECT_EQ(got.rowHeight, c.want.rowHeight) << c.width << "x" << c.height;
    EXPECT_EQ(got.firstColumn, c.want.firstColumn) << c.width;
    EXPECT_EQ(got.otherColumns, c.want.otherColumns);
  }
}

// State -1 is the frame before its first request, 0 is hidden, and other values count as shown.
// Request 2 applies the present state again and leaves the stored value alone, even when it is -1,
// while 5 is a show and is stored as 5. The hasWidth flag tells what the splitter really shows, so
// a repeated request still acts when state and splitter disagree.
TEST(ChildFrameTables, RightColumnRequestsAgainstTheStateAndTheSplitter) {
  using A = kr::quote::RightColumnAction;
  struct Case {
    const char* what;
    int state, request;
    bool hasWidth;
    A action;
    int stateAfter;
  } cases[] = {
      {"first show", -1, 1, false, A::Show, 1},
      {"first hide", -1, 0, true, A::Hide, 0},
      {"show while hidden", 0, 1, false, A::Show, 1},
      {"any nonzero request is a show", 0, 5, false, A::Show, 5},
      {"re-apply while shown", 1, 2, true, A::Show, 1},
      {"re-apply while shown, initial state", -1, 2, true, A::Show, -1},
      {"re-apply while hidden, splitter agrees", 0, 2, false, A::None, 0},
      {"re-apply while hidden, splitter shows it", 0, 2, true, A::Hide, 0},
      {"hide again, already hidden", 0, 0, false, A::None, 0},
      {"hide again, splitter still shows", 0, 0, true, A::Hide, 0},
      {"show again, already shown", 1, 1, true, A::None, 1},
      {"show again, column was squeezed", 1, 1, false, A::Show, 1},
  };
  for (const Case& c : cases) {
    // DecideRightColumn may rewrite the state it is given, so each row works on a copy and the
    // result is checked afterwards.
    int state = c.state;
    EXPECT_EQ(kr::quote::DecideRightColumn(state, c.request, c.hasWidth), c.action) << c.what;
    EXPECT_EQ(state, c.stateAfter) << c.what;
  }
}

// A class with no table entry of its own, which must get the id of its base. It shows that the
// lookup follows the inheritance chain and doesn't compare for the exact class.
class DerivedReport : public CViewReport {
  DECLARE_DYNCREATE(DerivedReport)
};
IMPLEMENT_DYNCREATE(DerivedReport, CViewReport)

TEST(ChildFrameTables, PageIdsByViewClassFirstMatchInTableOrder) {
  // An id need not be unique: CFLHomeView and CKqSplitViewBase both give 26043. A class with no
  // match and a null class both give -1.
  struct Case {
    CRuntimeClass* cls;
    int id;
  } cases[] = {
      {RUNTIME_CLASS(CViewCompare), 29892},    {RUNTIME_CLASS(CViewQuote), -1},
      {RUNTIME_CLASS(CViewReport), 26201},     {RUNTIME_CLASS(DerivedReport), 26201},
      {RUNTIME_CLASS(CViewMulti), 29849},      {RUNTIME_CLASS(CKqHtmlView), 30114},
      {RUNTIME_CLASS(CViewInfo), 28491},       {RUNTIME_CLASS(CViewSpecial), 26040},
      {RUNTIME_CLASS(CViewDetail), 26023},     {RUNTIME_CLASS(CViewReportAnalysis), 26024},
      {RUNTIME_CLASS(CKqGraphicFinanceView), 30642}, {RUNTIME_CLASS(CViewFinanceAnalysis), 26025},
      {RUNTIME_CLASS(CFLHomeView), 26043},     {RUNTIME_CLASS(CInfoTreeDisp), 28496},
      {RUNTIME_CLASS(CViewSearch), 26041},     {RUNTIME_CLASS(CKqSplitViewBase), 26043},
      {RUNTIME_CLASS(CKqBaseView), -1},        {nullptr, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kr::quote::PageIdForViewClass(c.cls), c.id) << (c.cls ? c.cls->m_lpszClassName : "null");
}

// The whole word has to match: "urls" gives 0 although it begins with "url". Null and empty text
// also give 0.
TEST(ChildFrameTables, LinkKindsCompareWithoutCase) {
  struct Case {
    const char* text;
    int type;
  } cases[] = {{"url", 1}, {"URL", 1}, {"UrlIE", 2}, {"txt", 3}, {"XiaDan", 4},
               {"urls", 0}, {"", 0},   {nullptr, 0}};
  for (const Case& c : cases) EXPECT_EQ(kr::quote::GetLinkType(c.text), c.type) << (c.text ? c.text : "null");
}

// The result depends on bits 16 to 19 of the code: where they read 1 the answer is 0, otherwise it
// is 1. For 0x110001 those bits are still 1 because the higher bit is masked off, while 0x20001
// reads 2 and gives 1.
TEST(ChildFrameTables, KeyWizardExchangeCodes) {
  CKqChildFrame frame;
  struct Case {
    int32_t code;
    LRESULT result;
  } cases[] = {
      {0x10001, 0},  // the keyboard finder over no window does nothing
      {0x10003, 0},  // the rest of the 0x10000 class
      {0x1FFFF, 0},
      {0x20001, 1},
      {0x00001, 1},
      {0x110001, 0},  // bits 16..19 read 1 whatever lies above
  };
  for (const Case& c : cases) {
    // The message carries a pointer to 32-bit words with the code in the first. The other two are
    // zeroed so that reading them gives defined values.
    int32_t words[3] = {c.code, 0, 0};
    EXPECT_EQ(frame.PreTranslateKeyWizard(0, reinterpret_cast<LPARAM>(words)), c.result) << std::hex << c.code;
  }
  // A null lParam has to be answered before the code is read through it.
  EXPECT_EQ(frame.PreTranslateKeyWizard(0, 0), 0);
}

}  // namespace
