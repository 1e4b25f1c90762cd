// The figure's drawn lines: creation by the view's tool, selection and the handle routing,
// copies, deletion, the operations, and the per-stock file with its damaged forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "../chart_test_support.h"
#include "DrawTools.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "kr/test/files.h"
#include "line_figure.h"

using charttest::LineFigure;
using charttest::LinesView;
using charttest::Stock;

namespace {

// The index is zero-based in order of creation, since new lines and copies join the list at its
// tail. It must be within the list: FindIndex gives a null position past the end, which GetAt does
// not accept. Callers check the count first.
CDrawLine* LineAt(CKqMinuteFigure& fig, int index) {
  return static_cast<CDrawLine*>(fig.m_lsDrawObj.GetAt(fig.m_lsDrawObj.FindIndex(index)));
}

// Clicks with the tool on the figure; the new line, or null.
CDrawLine* Place(LineFigure& fig, LinesView& view, int tool, CPoint at) {
  // The tool has to be set before the press, because HitTest creates a line only while the view
  // holds a drawing tool. The new line becomes the selection, which is why it is read back from
  // there.
  view.SetUserDrawWord((DWORD)tool);
  if (fig.HitTest(at, &view, 1, 0) != kFigureLineHandle) return nullptr;
  return fig.m_pSelectedObj;
}

// Checks the stored values against pixels, using this figure's scale of ten pixels to an x unit
// and one pixel to a y unit, downwards from 1000. A box of (50, 100) to (150, 200) must hold 5 and
// 900, then 15 and 800.
void ExpectAnchors(const CDrawLine* line, CRect rect) {
  const CDoubleRect& v = line->GetValueRect();
  EXPECT_DOUBLE_EQ(v.m_ptTopLeft.x, rect.left / 10.0);
  EXPECT_DOUBLE_EQ(v.m_ptTopLeft.y, 1000.0 - rect.top);
  EXPECT_DOUBLE_EQ(v.m_ptBottomRight.x, rect.right / 10.0);
  EXPECT_DOUBLE_EQ(v.m_ptBottomRight.y, 1000.0 - rect.bottom);
}

// Gives the four bytes of the number as they lie in memory, which is the order the file uses on a
// little-endian machine.
std::string Le32(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// Answers for folders as well as files; a folder is passed without its closing backslash.
bool Exists(const CString& path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

// A dynamic_cast also accepts derived classes, so a true answer means the line is a T or something
// built on it. Where two related tools must be told apart, the test asks about both.
template <class T>
bool Is(CDrawLine* line) {
  return dynamic_cast<T*>(line) != nullptr;
}

}  // namespace

TEST(DrawnLines, EachToolIsMadeAtAClickCopiedTenPixelsOnAndDeleted) {
  // The size is what a single click gives the new shape. The handle is the one left selected after
  // the click: 2 for most tools, but 5 for the rectangle, text and arrows, where 5 is the
  // bottom-right corner. The last number is how many handles the shape has in total.
  const struct {
    int id;
    std::function<bool(CDrawLine*)> is;
    const char* name;
    CSize size;
    int handle;
    int handles;
  } tools[] = {
      {30075, Is<CDrawLSpeedLine>, "阻速线", {100, 100}, 2, 13},
      {30076, Is<CDrawLGannLine>, "上下甘线", {100, 100}, 2, 21},
      {30077, Is<CDrawLTrendLine>, "线段", {100, 100}, 2, 2},
      {30078, Is<CDrawLLongLine>, "直线", {100, 100}, 2, 2},
      {30079, Is<CDrawLParallelLine>, "平行线", {100, 100}, 2, 3},
      {30080, Is<CDrawLGoldenLine>, "黄金分割线", {100, 100}, 2, 8},
      {30081, Is<CDrawLWaveBandLine>, "波段线", {100, 100}, 2, 6},
      {30082, Is<CDrawLPercentLine>, "百分比线", {100, 100}, 2, 12},
      {30083, Is<CDrawLRecursiveLine>, "线性回归", {100, 100}, 2, 2},
      {30084, Is<CDrawLRecursiveStrip>, "线性回归带", {100, 100}, 2, 2},
      {30085, Is<CDrawLRecursiveChunnel>, "回归通道", {100, 100}, 2, 2},
      {30086, Is<CDrawLPeriodicLine>, "周期线", {100, 100}, 2, 12},
      {30087, Is<CDrawLFibonacciLine>, "费波拉契线", {100, 100}, 2, 12},
      {30088, Is<CDrawLRect>, "矩形", {100, 100}, 5, 8},
      {30089, Is<CDrawLArc>, "圆弧", {100, 100}, 2, 2},
      {30090, Is<CDrawLRadiusArc>, "圆弧", {100, 100}, 2, 8},
      {30091, Is<CDrawLText>, "文本", {100, 20}, 5, 8},
      {30092, Is<CDrawLArrow>, "向上箭头", {12, 18}, 5, 8},
      {30093, Is<CDrawLArrow>, "向下箭头", {12, 18}, 5, 8},
  };
  for (const auto& t : tools) {
    SCOPED_TRACE(t.id);
    // A new figure and view for each tool keep the list counts below at exactly one and two.
    LineFigure fig;
    LinesView view;
    const CPoint click(50, 100);
    CDrawLine* line = Place(fig, view, t.id, click);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(t.is(line));
    EXPECT_EQ(line->GetToolID(), t.id);
    EXPECT_EQ(line->GetNameText(), CString(t.name));
    // The click is the top-left corner, so most tools span (50, 100) to (150, 200), text ends at
    // (150, 120) and an arrow at (62, 118).
    const CRect made(click, t.size);
    EXPECT_EQ(line->GetPosition(), made);
    ExpectAnchors(line, made);
    EXPECT_EQ(fig.m_nSelectedHandle, t.handle);
    EXPECT_EQ(line->GetHandleCount(), t.handles);
    EXPECT_EQ(line->GetOwnerObj(), &fig);
    // Tool 30093 starts out green; the others start red.
    EXPECT_EQ(line->GetLogPen().lopnColor, t.id == 30093 ? RGB(0, 255, 0) : RGB(255, 0, 0));
    // The tool is spent: the view learns that it finished.
    EXPECT_EQ(view.GetUserDrawWord(), MAKELONG(0, 30094));
    EXPECT_EQ(fig.m_lsDrawObj.GetCount(), 1);

    // The last argument is 0, so the copy relies on the selection that creating the line has just
    // made.
    ASSERT_EQ(fig.DrawObjOperate(&view, DrawCopy, 0), 1);
    ASSERT_EQ(fig.m_lsDrawObj.GetCount(), 2);
    // The copy goes to the tail and takes over the selection. The delete below therefore removes
    // the copy and leaves the original.
    CDrawLine* copy = LineAt(fig, 1);
    EXPECT_EQ(fig.m_pSelectedObj, copy);
    EXPECT_TRUE(t.is(copy));
    EXPECT_EQ(copy->GetToolID(), t.id);
    EXPECT_EQ(copy->GetNameText(), CString(t.name));
    EXPECT_EQ(copy->GetLogPen().lopnColor, line->GetLogPen().lopnColor);
    // Both corners move by ten pixels and the values must follow: the left edge at 60 becomes 6,
    // the top at 110 becomes 890. A copy that kept the old values would jump back once positions
    // were worked out from them.
    const CRect moved(made.left + 10, made.top + 10, made.right + 10, made.bottom + 10);
    EXPECT_EQ(copy->GetPosition(), moved);
    ExpectAnchors(copy, moved);

    // Code 46 deletes the selected line and clears the selection. The second press then finds
    // nothing selected and answers 0, although the original is still in the list.
    EXPECT_EQ(fig.OnChar(46, 1, 0, &view), 1);
    EXPECT_EQ(fig.m_lsDrawObj.GetCount(), 1);
    EXPECT_EQ(fig.m_pSelectedObj, nullptr);
    // Compares addresses, so it proves that the original object survived and not merely an equal
    // one.
    EXPECT_EQ(LineAt(fig, 0), line);
    EXPECT_EQ(fig.OnChar(46, 1, 0, &view), 0);
    EXPECT_EQ(fig.DrawObjOperate(&view, DrawDelete, 0), 0);
  }
}

TEST(DrawnLines, CopyingAnUnknownToolMakesNothing) {
  LineFigure fig;
  LinesView view;
  CDrawLine* line = Place(fig, view, 30077, CPoint(0, 0));
  ASSERT_NE(line, nullptr);
  // The object is still a trend line, but the copy is made from the stored tool id. An id without
  // a class gives 0 and adds nothing to the list.
  line->SetToolID(4);
  EXPECT_EQ(fig.CopyObj(line, &view), 0);
  EXPECT_EQ(fig.m_lsDrawObj.GetCount(), 1);
}

TEST(DrawnLines, ClicksSelectAndRouteHandlesThroughTheFigure) {
  LineFigure fig;
  LinesView view;
  // The two boxes do not overlap: the first runs from (20, 20) to (120, 120), the second from
  // (200, 150) to (300, 250). Each later press can therefore meet only one of them.
  CDrawLine* first = Place(fig, view, 30077, CPoint(20, 20));
  CDrawLine* second = Place(fig, view, 30088, CPoint(200, 150));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // With no tool set, a press selects an existing line instead of placing another.
  view.SetUserDrawWord(0);

  // A press on a line's handle selects it and keeps the handle for the drag.
  EXPECT_EQ(fig.HitTest(CPoint(21, 21), &view, 1, 0), kFigureLineHandle);
  EXPECT_EQ(fig.m_pSelectedObj, first);
  EXPECT_EQ(fig.m_nSelectedHandle, 1);
  // The move goes to the handle kept by the press, number 1, so only the top-left end follows the
  // pointer. Its values are worked out again at once: x 40 gives 4, y 60 gives 940.
  fig.MoveHandleTo(kFigureLineHandle, CPoint(40, 60), &view, 0);
  EXPECT_EQ(first->GetPosition().TopLeft(), CPoint(40, 60));
  EXPECT_DOUBLE_EQ(first->GetValueRect().m_ptTopLeft.x, 4.0);
  EXPECT_DOUBLE_EQ(first->GetValueRect().m_ptTopLeft.y, 940.0);
  // Another handle code never reaches the line.
  fig.MoveHandleTo(1, CPoint(0, 0), &view, 0);
  EXPECT_EQ(first->GetPosition().TopLeft(), CPoint(40, 60));

  // A move without the button asks the selected line only.
  EXPECT_EQ(fig.HitTest(CPoint(201, 151), &view, 1, 0), kFigureLineHandle);
  EXPECT_EQ(fig.m_pSelectedObj, second);
  // With button 0, (300, 250) is the bottom-right corner of the selected rectangle, handle 5. The
  // next point, (41, 61), lies on the first line's handle, yet the answer is 0 because that line
  // is not selected.
  EXPECT_EQ(fig.HitTest(CPoint(300, 250), &view, 0, 0), kFigureLineHandle);
  EXPECT_EQ(fig.m_nSelectedHandle, 5);
  EXPECT_EQ(fig.HitTest(CPoint(41, 61), &view, 0, 0), 0);
  EXPECT_EQ(fig.m_nSelectedHandle, 0);

  // A press on nothing drops the selection and answers the point index after the cell.
  EXPECT_EQ(fig.HitTest(CPoint(395, 5), &view, 1, 0), 39 + 1);
  EXPECT_EQ(fig.m_pSelectedObj, nullptr);

  // While the view shows a menu the selection holds.
  fig.HitTest(CPoint(41, 61), &view, 1, 0);
  view.SetMouseStatus(0x200);
  // The same press at (395, 5) dropped the selection a moment ago; with status 0x200 set it
  // reports a line handle and keeps the line.
  EXPECT_EQ(fig.HitTest(CPoint(395, 5), &view, 1, 0), kFigureLineHandle);
  EXPECT_EQ(fig.m_pSelectedObj, first);
  view.SetMouseStatus(0);

  // (100, 100) is close to the line, which now starts at (40, 60), so the selection stays. (390,
  // 290) is far from it and clears the selection.
  fig.CancelSelected(0, CPoint(100, 100), nullptr);
  EXPECT_EQ(fig.m_pSelectedObj, first);
  fig.CancelSelected(0, CPoint(390, 290), nullptr);
  EXPECT_EQ(fig.m_pSelectedObj, nullptr);

  // The zoom tool runs the drag loop from the press.
  view.SetUserDrawWord(3);
  // The press answers -1 instead of a handle or a point index, and the zoom starts once, at the
  // pressed point.
  EXPECT_EQ(fig.HitTest(CPoint(7, 8), &view, 1, 0), -1);
  ASSERT_EQ(fig.zoomedAt.size(), 1u);
  EXPECT_EQ(fig.zoomedAt[0], CPoint(7, 8));
  // The tool and the mouse status belong to the view, so without one the press does nothing and
  // answers 0.
  EXPECT_EQ(fig.HitTest(CPoint(7, 8), nullptr, 1, 0), 0);
}

TEST(DrawnLines, OperationsOnTheList) {
  LineFigure fig;
  LinesView view;
  // An empty list answers 0 even to forced operations, and the view is sent no message.
  EXPECT_EQ(fig.DrawObjOperate(&view, (DrawOperate)6, 1), 0);
  EXPECT_EQ(fig.DrawObjOperate(&view, DrawDeleteAll, 1), 0);
  EXPECT_EQ(fig.DrawObjOperate(&view, DrawList, 1), 0);
  EXPECT_TRUE(view.sent.empty());

  Place(fig, view, 30077, CPoint(0, 0));
  CDrawLine* arrow = Place(fig, view, 30092, CPoint(100, 100));
  Place(fig, view, 30091, CPoint(200, 200));
  // Operation 6 answers the number of lines, here 3, but only when a view is given.
  EXPECT_EQ(fig.DrawObjOperate(nullptr, (DrawOperate)6, 1), 0);
  EXPECT_EQ(fig.DrawObjOperate(&view, (DrawOperate)6, 1), 3);
  // These run unforced because the text placed last is still selected.
  EXPECT_EQ(fig.DrawObjOperate(&view, DrawRectInfo, 0), 1);
  EXPECT_EQ(fig.DrawObjOperate(&view, DrawList, 0), 1);
  ASSERT_EQ(view.sent.size(), 1u);
  EXPECT_EQ(view.sent[0].msg, 30094u);
  // The message carries the figure as a CKqMinuteFigure pointer. The cast comes before the
  // conversion to a number because a base class address may differ from that of the derived
  // object.
  EXPECT_EQ(view.sent[0].param, (LPARAM)static_cast<CKqMinuteFigure*>(&fig));

  // The line form selects before it runs the operation.
  EXPECT_EQ(fig.DrawObjOperate(arrow, &view, DrawDelete, 0), 1);
  EXPECT_EQ(fig.m_lsDrawObj.GetCount(), 2);
  // Deleting the arrow left nothing selected, and a null line selects nothing either, so this
  // unforced delete answers 0 with two lines still listed.
  EXPECT_EQ(fig.DrawObjOperate(nullptr, &view, DrawDelete, 0), 0);
  // Without a selection only a forced operation runs.
  EXPECT_EQ(fig.DrawObjOperate(&view, DrawDeleteAll, 0), 0);
  EXPECT_EQ(fig.DrawObjOperate(&view, DrawDeleteAll, 1), 1);
  EXPECT_TRUE(fig.m_lsDrawObj.IsEmpty());
  EXPECT_EQ(fig.m_pSelectedObj, nullptr);
}

// ---- the file ---------------------------------------------------------------------------

class DrawnLineFile : public ::testing::Test {
 protected:
  // The drawing folder as an installation has it (a save never makes it).
  void SetUp() override { CKqFilePath::GetPath(1); }
  // Removes each registered file and the ".bad" copy that a refused load may have left. Deleting a
  // name that does not exist merely fails, so tests need not track which of the two remains.
  void TearDown() override {
    for (const CString& p : made_) {
      ::DeleteFile(p);
      ::DeleteFile(p + ".bad");
    }
  }
  // Registers the path for removal as well as returning it, so a test calls this before its first
  // save. The stock codes are specific to each test, which keeps their files apart in the shared
  // folder.
  CString PathOf(const StockUserInfo& stock) {
    const CString path = CKqMinuteFigure::GetDrawLineFile(&stock);
    made_.push_back(path);
    return path;
  }
  std::vector<CString> made_;
};

TEST_F(DrawnLineFile, NameCarriesTheMarketAndRefusesCodesThatLeaveTheFolder) {
  StockUserInfo sh = Stock(0x1101, "600000");
  EXPECT_EQ(PathOf(sh), CKqFilePath::GetPath(1) + "1101-600000.dawline");
  // As a short this market is negative. It must still print as four hex digits, 8201, without the
  // sign spreading into FFFF8201.
  StockUserInfo neg = Stock((short)0x8201, "00700");
  EXPECT_EQ(PathOf(neg), CKqFilePath::GetPath(1) + "8201-00700.dawline");
  LineFigure fig;
  // Empty codes, double dots, both slashes, a drive colon and a control character are refused.
  // Each gives an empty path and a save that answers 0. "a..b" is refused too, although it would
  // not climb out of the folder.
  for (const char* code : {"", "..", "a..b", "60/000", "60\\000", "c:d", "\t1"}) {
    StockUserInfo bad = Stock(0x1101, code);
    EXPECT_TRUE(CKqMinuteFigure::GetDrawLineFile(&bad).IsEmpty()) << code;
    EXPECT_EQ(fig.SaveDrawLine(&bad, 1), 0) << code;
  }
  EXPECT_TRUE(CKqMinuteFigure::GetDrawLineFile(nullptr).IsEmpty());
}

// The drawing folder is never made for a save: without it the lines stay unsaved.
TEST_F(DrawnLineFile, AMissingFolderLeavesTheLinesUnsaved) {
  StockUserInfo stock = Stock(0x1101, "LN0009");
  // Asking for the folder creates it, so this has to happen before the removal below and must not
  // be repeated until the load.
  const CString folder = CKqFilePath::GetPath(1);
  std::error_code ec;
  CString native = folder;
  // std::filesystem takes a backslash as an ordinary character on systems that separate folders
  // with a slash, so the path is converted first.
  native.Replace('\\', '/');
  std::filesystem::remove_all((LPCSTR)native, ec);
  ASSERT_FALSE(Exists(folder.Left(folder.GetLength() - 1)));
  const CString path = PathOf(stock);
  // The expected path is put together by hand because calling GetPath here would bring the folder
  // back and spoil the test.
  EXPECT_EQ(path, CKqTools::ZetGetCurrentExeBasePath() + "SaveDrawInfo\\1101-LN0009.dawline");
  LinesView view;
  LineFigure fig;
  Place(fig, view, 30091, CPoint(0, 0));
  EXPECT_EQ(fig.SaveDrawLine(&stock, 1), 0);
  EXPECT_FALSE(Exists(path));
  EXPECT_FALSE(Exists(folder.Left(folder.GetLength() - 1))) << "the folder is not made";
  // A load asks the resolver, which makes it; the next save finds it.
  EXPECT_EQ(fig.SaveDrawLine(&stock, 0), 0);
  // The load answered 0, as there was no file to read, but it left the folder behind for the next
  // save.
  EXPECT_TRUE(Exists(folder.Left(folder.GetLength() - 1)));
  EXPECT_EQ(fig.SaveDrawLine(&stock, 1), 1);
  EXPECT_TRUE(Exists(path));
}

TEST_F(DrawnLineFile, AFigureWithoutLinesSavesTheHeaderAndACountOfZero) {
  StockUserInfo stock = Stock(0x1101, "LN0001");
  const CString path = PathOf(stock);
  {
    // Writes a longer file first, with one line of text. If the next save only wrote over its
    // start, old bytes would remain after the new ones.
    LinesView view;
    LineFigure before;
    Place(before, view, 30091, CPoint(0, 0));
    ASSERT_EQ(before.SaveDrawLine(&stock, 1), 1);
  }
  // A later save replaces the whole file, and leaves nothing beside it.
  LineFigure fig;
  ASSERT_EQ(fig.SaveDrawLine(&stock, 1), 1);
  // The whole file is 20 bytes: a header of four numbers, 0, 1, 0 and 0, then the line count at
  // offset 16. Other tests in this group change the count at that offset.
  EXPECT_EQ(kr::test::FileText(path), Le32(0) + Le32(1) + Le32(0) + Le32(0) + Le32(0));
  // A file ending in ".zet" beside the target would be the remains of an unfinished save.
  EXPECT_FALSE(Exists(path + ".zet"));
  // A file with no lines loads successfully and answers 1, whereas a missing file answers 0.
  EXPECT_EQ(fig.SaveDrawLine(&stock, 0), 1);
  EXPECT_TRUE(fig.m_lsDrawObj.IsEmpty());

  // Only the main K-line figure keeps a file.
  LineFigure volume(0x20001);
  StockUserInfo other = Stock(0x1101, "LN0002");
  const CString otherPath = PathOf(other);
  // A figure of kind 0x20001 answers 0 and writes nothing, although the folder exists and the code
  // is valid.
  EXPECT_EQ(volume.SaveDrawLine(&other, 1), 0);
  EXPECT_FALSE(Exists(otherPath));
}

TEST_F(DrawnLineFile, EveryToolComesBackWithItsData) {
  StockUserInfo stock = Stock(0x1101, "LN0003");
  PathOf(stock);
  LineFigure fig;
  LinesView view;
  fig.SetParent(&view);
  // Position, pen width and one level all depend on i, so a record read into the wrong line would
  // show. Tool 30075 gets width 1 and, if it has levels, 0.5; tool 30093 gets width 19.
  for (int id = 30075, i = 0; id <= 30093; ++id, ++i) {
    CDrawLine* line = Place(fig, view, id, CPoint(5 * i, 7 * i));
    ASSERT_NE(line, nullptr) << id;
    line->GetLogPen().lopnWidth.x = 1 + i;
    if (auto* levels = dynamic_cast<CDrawLLevelLine*>(line)) levels->GetLevels()[11] = 0.5 + i;
  }
  // Lines were placed in order of id, so an id less 30075 is its place in the list: the text,
  // 30091, is at 16.
  static_cast<CDrawLText*>(LineAt(fig, 30091 - 30075))->SetText("注释 note");
  ASSERT_EQ(fig.SaveDrawLine(&stock, 1), 1);

  LineFigure back;
  // The view is set before loading, since the lines must come back attached to it.
  back.SetParent(&view);
  ASSERT_EQ(back.SaveDrawLine(&stock, 0), 1);
  ASSERT_EQ(back.m_lsDrawObj.GetCount(), 19);
  // Everything a line keeps comes back byte for byte, tool data included.
  const auto all = [](CKqMinuteFigure& f) { return charttest::Stored([&](CArchive& ar) { f.Serialize(ar); }); };
  // Compares the serialized form of both figures, which covers every stored field without naming
  // each one.
  EXPECT_EQ(all(back), all(fig));
  // Tools 30084 and 30085 both store 112 bytes, so a mix-up would not shift the records after
  // them. The class has to be checked separately.
  CDrawLine* band = LineAt(back, 30084 - 30075);
  EXPECT_EQ(band->GetToolID(), 30084);
  EXPECT_TRUE(Is<CDrawLRecursiveStrip>(band));
  EXPECT_FALSE(Is<CDrawLRecursiveChunnel>(band));
  auto* note = dynamic_cast<CDrawLText*>(LineAt(back, 30091 - 30075));
  ASSERT_NE(note, nullptr);
  EXPECT_STREQ(note->GetText(), "注释 note");
  // The owner and the view are not part of the record: two different figures have just produced
  // equal bytes. Loading must set both pointers anew for each line.
  for (POSITION pos = back.m_lsDrawObj.GetHeadPosition(); pos != nullptr;) {
    auto* line = static_cast<CDrawLine*>(back.m_lsDrawObj.GetNext(pos));
    EXPECT_EQ(line->GetOwnerObj(), &back);
    EXPECT_EQ(line->GetObjectView(), &view);
  }
}

TEST_F(DrawnLineFile, OneCodeInTwoMarketsKeepsTwoFiles) {
  // The code is the same and only the market differs. One line against two makes it visible if
  // either figure reads the other's file.
  StockUserInfo sh = Stock(0x1101, "LN0004");
  StockUserInfo sz = Stock(0x1201, "LN0004");
  const CString shPath = PathOf(sh), szPath = PathOf(sz);
  LinesView view;
  LineFigure one, two;
  Place(one, view, 30077, CPoint(0, 0));
  Place(two, view, 30078, CPoint(0, 0));
  Place(two, view, 30088, CPoint(9, 9));
  ASSERT_EQ(one.SaveDrawLine(&sh, 1), 1);
  ASSERT_EQ(two.SaveDrawLine(&sz, 1), 1);
  EXPECT_NE(shPath, szPath);

  LineFigure a, b;
  ASSERT_EQ(a.SaveDrawLine(&sh, 0), 1);
  ASSERT_EQ(b.SaveDrawLine(&sz, 0), 1);
  EXPECT_EQ(a.m_lsDrawObj.GetCount(), 1);
  EXPECT_EQ(b.m_lsDrawObj.GetCount(), 2);
}

TEST_F(DrawnLineFile, ADamagedFileLoadsNothingAndIsKeptAside) {
  StockUserInfo stock = Stock(0x1101, "LN0005");
  const CString path = PathOf(stock);
  LinesView view;
  LineFigure fig;
  Place(fig, view, 30077, CPoint(0, 0));
  Place(fig, view, 30091, CPoint(50, 50));
  ASSERT_EQ(fig.SaveDrawLine(&stock, 1), 1);
  const std::string whole = kr::test::FileText(path);
  // The second record ends early: the first line was whole, yet nothing is kept.
  const std::string cut = whole.substr(0, whole.size() - 10);
  // Ten bytes are missing from the end of the text's tool data, so the record before it is still
  // complete.
  kr::test::PutFile(path, cut);

  LineFigure back;
  // The load is all or nothing here: it answers 0, drops the line already read and moves the file
  // to ".bad" with its bytes unchanged. The original name is then free for a new save.
  EXPECT_EQ(back.SaveDrawLine(&stock, 0), 0);
  EXPECT_TRUE(back.m_lsDrawObj.IsEmpty());
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(kr::test::FileText(path + ".bad"), cut);
  // A missing file is no damage.
  EXPECT_EQ(back.SaveDrawLine(&stock, 0), 0);
  // The second load also answers 0, but it must not replace the copy kept from the first.
  EXPECT_EQ(kr::test::FileText(path + ".bad"), cut);
}

TEST_F(DrawnLineFile, AnUnknownToolStopsTheLoadAndKeepsWhatCameBefore) {
  StockUserInfo stock = Stock(0x1101, "LN0006");
  const CString path = PathOf(stock);
  LinesView view;
  LineFigure fig;
  Place(fig, view, 30077, CPoint(0, 0));
  Place(fig, view, 30083, CPoint(50, 50));
  ASSERT_EQ(fig.SaveDrawLine(&stock, 1), 1);
  std::string bytes = kr::test::FileText(path);
  const std::string count = Le32(4);
  // The file holds two lines; the count at offset 16 now claims four.
  bytes.replace(16, 4, count);
  // Enough bytes after it for the count, so only the unknown id stops the load.
  bytes += Le32(30074) + std::string(300, '\x5A');
  kr::test::PutFile(path, bytes);

  LineFigure back;
  // Unlike a record cut short, an unknown id ends the load with success. The two lines before it
  // stay, and the file is neither moved nor changed.
  EXPECT_EQ(back.SaveDrawLine(&stock, 0), 1);
  ASSERT_EQ(back.m_lsDrawObj.GetCount(), 2);
  EXPECT_EQ(LineAt(back, 0)->GetToolID(), 30077);
  EXPECT_EQ(LineAt(back, 1)->GetToolID(), 30083);
  EXPECT_EQ(kr::test::FileText(path), bytes);
  EXPECT_FALSE(Exists(path + ".bad"));
}

TEST_F(DrawnLineFile, ACountTheBytesCannotHoldRefusesTheFile) {
  StockUserInfo stock = Stock(0x1101, "LN0007");
  const CString path = PathOf(stock);
  LinesView view;
  LineFigure fig;
  Place(fig, view, 30077, CPoint(0, 0));
  ASSERT_EQ(fig.SaveDrawLine(&stock, 1), 1);
  const std::string whole = kr::test::FileText(path);
  // The file holds one record. A count of 2 asks for one too many, 0x7FFFFFFF could overflow when
  // multiplied by a record size, and -1 would become huge if taken as unsigned. Each must be
  // refused before lines are created from it.
  for (int32_t count : {2, 0x7FFFFFFF, -1}) {
    SCOPED_TRACE(count);
    std::string bytes = whole;
    bytes.replace(16, 4, Le32(count));
    // The previous pass moved the file away, so it is written again. The old ".bad" copy goes too,
    // and the check below then sees only what this pass left.
    kr::test::PutFile(path, bytes);
    ::DeleteFile(path + ".bad");
    LineFigure back;
    EXPECT_EQ(back.SaveDrawLine(&stock, 0), 0);
    EXPECT_TRUE(back.m_lsDrawObj.IsEmpty());
    EXPECT_EQ(kr::test::FileText(path + ".bad"), bytes);
  }
}
