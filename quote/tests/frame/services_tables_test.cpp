// The frame services that are pure look-ups or arithmetic: market menu ids, data-service
// field groups, page ids of page descriptions, page captions, window placement, the free work
// area, and the byte buffer.
#include <gtest/gtest.h>

#include <cstring>

#include "evalcore/records.h"
#include "frame/services/ByteBuffer.h"
#include "frame/services/FrameServices.h"
#include "frame/services/FrameUtilities.h"
#include "frame/services/ShellServices.h"

namespace {

// The class is cut down to its top nibble of 16 bits, which picks the offset added to the base:
// 0x1000 and 0x1100 both turn 24100 into 24101. The rows with int16_t(0x8000) and -1 pass
// sign-extended values, so a comparison with the full int would miss them. An unlisted nibble
// gives -1, while the bases 25000 and 24101 come back unchanged whatever the class.
TEST(ServicesTables, MenuIdForMarket) {
  const struct {
    int base, cls, id;
  } cases[] = {
      {24100, 0x1000, 24101}, {24100, 0x1100, 24101}, {24200, 0x2000, 24202}, {24300, 0x4000, 24303},
      {24300, 0x5000, 24303}, {24400, 0x8000, 24405}, {24600, int16_t(0x8000), 24605}, {24300, 0x3000, -1},
      {24500, 0x0000, -1},    {24600, -1, 24601},     {25000, 0x1000, 25000},     {24101, 0x2000, 24101},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MenuIdForMarket(c.base, c.cls), c.id) << c.base << " class " << std::hex << c.cls;
}

// The rows sit on the edges of each code range and just outside them, so an off-by-one in a bound
// shows up. 29889 and 29890 are neighbours in different groups (144 and 135), while 29862 and
// 29864 are single-code gaps that must give -1.
TEST(ServicesTables, DataServiceFieldGroup) {
  const struct {
    int code, group;
  } cases[] = {{29856, -1},  {29857, 137}, {29861, 137}, {29862, -1},  {29863, 134}, {29864, -1},
               {29865, 144}, {29889, 144}, {29890, 135}, {29905, -1},  {29906, 136}, {29909, 136},
               {29910, -1},  {0, -1}};
  for (const auto& c : cases) EXPECT_EQ(DataServiceFieldGroup(c.code), c.group) << c.code;
}

// Only the low byte of the options is compared, and its case matters: 0x1200 | 'J' still gives
// 29849, but 'j' or a 'J' shifted into the next byte falls back to 26201. The letter counts for
// type 272 alone; type 131 with 'J' stays -1.
TEST(ServicesTables, PageIdForPageInfo) {
  const struct {
    int type, options, id;
  } cases[] = {{130, 0, 26201}, {272, 'J', 29849}, {272, 0x1200 | 'J', 29849}, {272, 'j', 26201},
               {272, 'J' << 8, 26201}, {131, 'J', -1}, {0, 0, -1}};
  for (const auto& c : cases) {
    PageViewInfo info;
    info.m_nPageType = c.type;
    info.m_nOptions = c.options;
    EXPECT_EQ(PageIdForPageInfo(&info), c.id) << c.type << " option " << std::hex << c.options;
  }
  EXPECT_EQ(PageIdForPageInfo(nullptr), -1);
}

// The dash is written only between two non-empty parts, so a missing name or title leaves no stray
// separator.
TEST(ServicesTables, PageCaption) {
  const struct {
    const char *name, *title, *caption;
  } cases[] = {{"技术分析", "日线", "技术分析-日线"}, {"", "日线", "日线"}, {"技术分析", "", ""}, {"", "", ""}};
  for (const auto& c : cases) EXPECT_STREQ(kr::quote::ComposePageCaption(c.name, c.title), c.caption) << c.name;
}

// The window is 200 x 150. Mode 1 centres it on the main rectangle, not on the client, giving
// (410, 315); mode 2 gives (810, 610). Mode 7 is a mode without a rule of its own and keeps the
// window where it is.
TEST(ServicesTables, PlacementAtTheMdiClient) {
  const CRect client(10, 60, 1010, 760), main(0, 0, 1020, 780), window(300, 300, 500, 450);
  const struct {
    int mode;
    CPoint origin;
  } cases[] = {
      {0, {10, 60}},
      {1, {(1020 - 200) / 2, (780 - 150) / 2}},
      // The window's bottom-right corner on the client's: the whole window stays visible.
      {2, {1010 - 200, 760 - 150}},
      {7, {300, 300}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kr::quote::PlacementOrigin(window, client, main, c.mode), c.origin) << "mode " << c.mode;
}

// A left bar replaces the 4-pixel frame edge (left becomes 100, not 104), but a right bar is taken
// off together with two edges: 1000 - 100 - 8 = 892. The side window and tree add to the left edge
// instead: 4 + 120 + 80 = 204. A height or width of -1 means that part is absent.
TEST(ServicesTables, FreeWorkAreaWithBarsOnEachSide) {
  using kr::quote::DockSide;
  using kr::quote::WorkAreaBar;
  // Frame edges 4 wide and high; every case starts from the same frame.
  const CRect frame(0, 0, 1000, 800);
  const WorkAreaBar none{};
  const struct {
    const char* what;
    WorkAreaBar first, second;
    int status, side, tree;
    CRect area;
  } cases[] = {
      {"no bars", none, none, -1, -1, -1, {4, 0, 996, 800}},
      {"left", {DockSide::Left, 100, 700, 0}, none, -1, -1, -1, {100, 0, 996, 800}},
      {"right", {DockSide::Right, 100, 700, 900}, none, -1, -1, -1, {4, 0, 892, 800}},
      {"top", {DockSide::Top, 1000, 30, 0}, none, -1, -1, -1, {4, 30, 996, 800}},
      {"bottom", {DockSide::Bottom, 1000, 40, 760}, none, -1, -1, -1, {4, 0, 996, 760}},
      {"bottom and right", {DockSide::Bottom, 1000, 40, 760}, {DockSide::Right, 50, 700, 950}, -1, -1, -1,
       {4, 0, 942, 760}},
      {"two bottom rows", {DockSide::Bottom, 1000, 40, 760}, {DockSide::Bottom, 1000, 20, 740}, -1, -1, -1,
       {4, 0, 996, 740}},
      {"second beside the first", {DockSide::Bottom, 500, 40, 760}, {DockSide::Bottom, 500, 30, 760}, -1, -1, -1,
       {4, 0, 996, 760}},
      // A second bar on the first's left or right side leaves the frame edge out.
      {"two left columns", {DockSide::Left, 100, 700, 0}, {DockSide::Left, 60, 700, 100}, -1, -1, -1,
       {160, 0, 996, 800}},
      {"two right columns", {DockSide::Right, 100, 700, 900}, {DockSide::Right, 60, 700, 840}, -1, -1, -1,
       {4, 0, 832, 800}},
      {"left then top", {DockSide::Left, 100, 700, 0}, {DockSide::Top, 1000, 30, 0}, -1, -1, -1,
       {100, 30, 996, 800}},
      {"status bar", none, none, 25, -1, -1, {4, 0, 996, 800 - 25 - 6}},
      {"side window and tree", none, none, -1, 120, 80, {204, 0, 996, 800}},
      {"side window alone", none, none, -1, 120, -1, {124, 0, 996, 800}},
  };
  for (const auto& c : cases) {
    kr::quote::WorkAreaInputs in;
    in.frame = frame;
    in.cxFrame = 4;
    in.cyFrame = 4;
    in.first = c.first;
    in.second = c.second;
    in.statusHeight = c.status;
    in.sideWidth = c.side;
    in.treeWidth = c.tree;
    EXPECT_EQ(kr::quote::ComputeFreeWorkArea(in), c.area) << c.what;
  }
}

// The lift is one and a half frame heights: 3 gives 4.5, cut to 4, so the bottom is 86. The even
// height of 4 in the table above cannot show which way a half goes.
TEST(ServicesTables, StatusBarLiftRoundsTowardZero) {
  kr::quote::WorkAreaInputs in;
  in.frame = CRect(0, 0, 100, 100);
  in.cyFrame = 3;
  in.statusHeight = 10;
  EXPECT_EQ(kr::quote::ComputeFreeWorkArea(in).bottom, 100 - 10 - 4);
}

// Append has to carry the old bytes over itself, because Resize on its own wipes them.
TEST(ServicesTables, ByteBuffer) {
  CKqByteBuffer buf;
  const char abc[] = {'a', 'b', 'c'}, de[] = {'d', 'e'};
  buf.Append(abc, 3);  // without bytes: a resize and a copy
  ASSERT_EQ(buf.m_nLength, 3);
  EXPECT_EQ(std::memcmp(buf.m_pData, "abc", 3), 0);
  buf.Append(de, 2);
  ASSERT_EQ(buf.m_nLength, 5);
  EXPECT_EQ(std::memcmp(buf.m_pData, "abcde", 5), 0);

  // A resize clears: the old bytes are not kept.
  buf.Resize(4);
  ASSERT_EQ(buf.m_nLength, 4);
  EXPECT_EQ(std::memcmp(buf.m_pData, "\0\0\0\0", 4), 0);

  // The Resize(2) first gives the buffer storage, so the zero or negative size has something to
  // release and the null pointer is not just the initial state.
  for (int n : {0, -3}) {
    buf.Resize(2);
    buf.Resize(n);
    EXPECT_EQ(buf.m_pData, nullptr) << n;
    EXPECT_EQ(buf.m_nLength, 0) << n;
  }
  buf.Append(abc, 2);
  // The second Free must find a null pointer and do nothing; a pointer left over from the first
  // would be released twice.
  buf.Free();
  buf.Free();
  EXPECT_EQ(buf.m_pData, nullptr);
  EXPECT_EQ(buf.m_nLength, 0);
}

}  // namespace
