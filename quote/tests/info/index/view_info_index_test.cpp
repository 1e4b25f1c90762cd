// The information index list: its three sources, a stock that is not known, the clearing
// operation, adding to the favourites and deleting from a favourites file (the file's bytes,
// the trees' leaf when nothing is left), and the commands' states.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "InfoRequests.h"
#include "KqFilePath.h"
#include "../../bars/bars_fixture.h"
#include "../tree/tree_fixture.h"
#include "info/InfoModule.h"
#include "info/index/ViewInfoIndex.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "market_fixture.h"

namespace {

using infotest::Native;
using infotest::RecordingFrame;

// Builds a zeroed record, so the copy of at most size minus one characters leaves the title
// terminated even when it is too long.
InfoIndex Item(int32_t date, int32_t time, const char* title) {
  InfoIndex r{};
  r.m_lDate = date;
  r.m_lTime = time;
  std::strncpy(r.m_szTitle, title, sizeof r.m_szTitle - 1);
  return r;
}

// Reads in binary, so the result can be compared byte for byte with an earlier copy; a file that
// cannot be opened gives an empty string.
std::string Bytes(const CString& path) {
  std::ifstream in(Native(path), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Puts the list view inside a recording page frame, so a test can read both what the list shows
// and which operations the view asked other modules for. The view is a child window of the page,
// and both go when the frame windows are closed.
class InfoIndexList : public ::testing::Test {
 protected:
  void SetUp() override {
    stock600000 = infotest::AddTestMarket();
    // AddDataToFavorites appends to its file, so a favourites file left by an earlier run would
    // spoil the counts and byte offsets checked below.
    std::filesystem::remove_all(Native(ZetFavoritesPath()));
    page = new RecordingFrame;
    // A fatal failure inside Open would only leave Open; this macro also stops SetUp, before the
    // page is used as a parent.
    ASSERT_NO_FATAL_FAILURE(w.Open(page));
    view = new CViewInfoIndex;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), page, AFX_IDW_PANE_FIRST,
                             nullptr));
  }
  void TearDown() override { w.Close(); }
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    for (int i = 0; i < view->GetList().GetItemCount(); ++i) out.emplace_back((LPCSTR)view->GetList().GetItemText(i, 0));
    return out;
  }
  // The mask asks for the image index alone.
  int Image(int row) {
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    view->GetList().GetItem(&item);
    return item.iImage;
  }
  barstest::FrameWindows w;
  StockUserInfo* stock600000 = nullptr;
  RecordingFrame* page = nullptr;
  CViewInfoIndex* view = nullptr;
};

// One view is refilled from each source in turn, so every step also checks that the rows of the
// step before are gone. The local mode carries over between the calls on purpose.
TEST_F(InfoIndexList, ThreeSourcesAndTheClearingCall) {
  // An index list: sorted newest first, empty slots dropped, the pending entry selected.
  InfoIndex a = Item(20260105, 93000, "甲"), b = Item(20260107, 0, "乙"), c = Item(0, 0, "丙");
  // The array holds pointers to records on the stack. The null entry is the empty slot, and the
  // later size of 3 shows that it is taken out of the caller's own array, not just skipped on
  // display.
  CArray<InfoIndex*, InfoIndex*> list;
  list.Add(&a);
  list.Add(nullptr);
  list.Add(&b);
  list.Add(&c);
  // Four zero bytes, the market type 0x1101 with its low byte first, then the six code characters,
  // which fill the rest without a terminator.
  const char holder[12] = {0, 0, 0, 0, 0x01, 0x11, '6', '0', '0', '0', '0', '0'};
  view->ShowInfoList("%s公告", &a, holder, nullptr, &list, "", "f", "p", "InfoTree.ini", nullptr, 0, 'y');
  // Time 93000 is shown as 09:30:00, time 0 leaves the time out, and date 0 leaves only the title
  // and sorts last.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"2026年01月07日   乙", "2026年01月05日09:30:00   甲", "丙"}));
  EXPECT_EQ(list.GetSize(), 3);
  EXPECT_EQ(Image(0), CViewInfoIndex::kServerItem);
  // Entry a was given first but sorts to row 1, so the selection follows the entry and not its
  // original position.
  EXPECT_TRUE(view->GetList().GetItemState(1, LVIS_SELECTED)) << "the pending entry";
  EXPECT_FALSE(view->GetList().GetItemState(0, LVIS_SELECTED));
  CString title;
  view->GetWindowText(title);
  EXPECT_EQ(title, CString("浦发银行-信息地雷"));
  ASSERT_NE(view->GetStock(), nullptr);
  EXPECT_EQ(view->GetLocalMode(), 'y');

  // Day groups: the newest day first, each entry under its group's date.
  InfoDataRet days;
  // The older group is added first, so the order of the rows comes from the view. The entries have
  // date 0 themselves: the day shown can only come from the group, while 80000 gives 08:00:00.
  for (int32_t day : {20260102, 20260106}) {
    auto* g = new InfoIndexSub;
    g->m_lDate = day;
    g->m_ayData.Add(new InfoIndex(Item(0, 80000, day == 20260102 ? "旧" : "新")));
    days.Add(g);
  }
  view->ShowInfoList("%s公告", nullptr, nullptr, &days, nullptr, "日", "", "", "", nullptr, 0, '?');
  EXPECT_EQ(Rows(), (std::vector<std::string>{"2026年01月06日08:00:00   新", "2026年01月02日08:00:00   旧"}));
  // With no pending entry given, the mark falls on the first row.
  EXPECT_EQ(view->GetList().GetSelectionMark(), 0);
  EXPECT_EQ(view->GetLocalMode(), 'y') << "another character keeps the mode";

  // Favourites: their own image; a stock the client does not know lists nothing.
  FavoritesSearchIndex favs[2] = {};
  // The earlier date comes first here and stays first in the rows: favourites keep the order of
  // their array, unlike the two sources above.
  favs[0].m_index = Item(20260103, 0, "收一");
  favs[1].m_index = Item(20260104, 0, "收二");
  view->ShowInfoList("", nullptr, nullptr, nullptr, nullptr, "收藏", "", "", "", favs, 2, '-');
  EXPECT_EQ(Rows(), (std::vector<std::string>{"2026年01月03日   收一", "2026年01月04日   收二"}));
  EXPECT_EQ(Image(1), CViewInfoIndex::kFavoriteItem);
  // Same layout as the holder above, with a code the test market lacks. Two favourites are still
  // passed with it, so the empty list is due to the stock alone.
  const char unknown[12] = {0, 0, 0, 0, 0x01, 0x11, '9', '9', '9', '9', '9', '9'};
  view->ShowInfoList("", nullptr, unknown, nullptr, nullptr, "", "", "", "", favs, 2, '-');
  EXPECT_TRUE(Rows().empty());

  // Operation 6 clears: one column, no rows, the mode kept.
  view->ShowInfoList("", nullptr, nullptr, nullptr, &list, "", "", "", "", nullptr, 0, 'N');
  // The list was filled again just before, so the empty rows are the work of this message. It
  // answers 0, while operation 1 below answers -1.
  EXPECT_EQ(view->SendMessage(g_InfoModuleOperateMessage, 6, 0), 0);
  EXPECT_TRUE(Rows().empty());
  char text[32] = {};
  HDITEM h{};
  h.mask = HDI_TEXT;
  h.pszText = text;
  h.cchTextMax = sizeof text;
  ASSERT_TRUE(view->GetList().GetHeaderCtrl()->GetItem(0, &h));
  EXPECT_STREQ(text, "标题列表");
  EXPECT_EQ(view->GetList().GetHeaderCtrl()->GetItemCount(), 1);
  EXPECT_EQ(view->GetLocalMode(), 'N');
  EXPECT_EQ(view->SendMessage(g_InfoModuleOperateMessage, 1, 0), -1);
}

// Follows one favourites file from three records to one and then to none, checking rows, file
// bytes and the operations sent to the page after each deletion.
TEST_F(InfoIndexList, FavouritesAreAddedAndDeletedFromTheirFile) {
  const CString file = ZetFavoritesPath() + "我的.fav";
  for (const char* t : {"一", "二", "三"}) {
    InfoIndex r = Item(20260105, 0, t);
    ASSERT_EQ(AddDataToFavorites(&r, nullptr, "%s公告", "p", "k", "InfoTree.ini", file), 1);
  }
  int count = 0;
  // The array belongs to the caller and is freed right after the fill, so the commands below run
  // without it.
  FavoritesSearchIndex* all = GetDataByFavorites(count, file);
  ASSERT_EQ(count, 3);
  view->ShowInfoList("", nullptr, nullptr, nullptr, nullptr, "我的", file, "", "", all, count, '-');
  // Kept from before any deletion, as the source of the bytes expected to survive.
  const std::string whole = Bytes(file);
  delete[] all;
  CListCtrl& list = view->GetList();
  // Index -1 addresses all rows, which removes the selection made by the fill.
  list.SetItemState(-1, 0, LVIS_SELECTED);
  EXPECT_FALSE(view->IsCommandEnabled(CViewInfoIndex::kAddToFavorites)) << "nothing selected";
  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_TRUE(view->IsCommandEnabled(CViewInfoIndex::kDeleteSelected));

  // 30789: each selected entry to the three tree modules, then the message.
  kr::UiScript::ClearLog();
  // (A selection asks the browser module for the row's text.)
  page->moduleOps.clear();
  EXPECT_EQ(view->AddToFavorites(), 1);
  std::string ops;
  for (const auto& op : page->moduleOps) ops += std::to_string(op.module) + "/" + std::to_string(op.operation) + " ";
  // Two selected entries times three tree modules makes six. The log was cleared after the
  // selecting, or its browser requests would be counted too. This is an assert because the
  // elements up to index 5 are read next.
  ASSERT_EQ(page->moduleOps.size(), 6u) << ops;
  EXPECT_EQ(page->moduleOps[0].operation, 1u);
  EXPECT_STREQ(page->moduleOps[0].entry.m_index.m_szTitle, "一");
  EXPECT_STREQ(page->moduleOps[5].entry.m_index.m_szTitle, "三");
  EXPECT_EQ(page->moduleOps[5].module, 30751);

  // 30790 answered no: nothing; yes: the file holds exactly the middle entry.
  {
    // The scripted answer has to be in place before the command opens its question; each block
    // scopes one answer to one deletion.
    kr::UiScript script;
    script.MsgBox(IDNO);
    view->DeleteSelected();
  }
  EXPECT_EQ(list.GetItemCount(), 3);
  {
    kr::UiScript script;
    script.MsgBox(IDYES);
    view->DeleteSelected();
  }
  EXPECT_EQ(Rows(), (std::vector<std::string>{"2026年01月05日   二"}));
  // Rows 0 and 2 are removed from three equal records, so what remains is one record's length
  // starting one record in, with its bytes unchanged.
  EXPECT_EQ(Bytes(file), whole.substr(sizeof(FavoritesSearchIndex), sizeof(FavoritesSearchIndex)));
  // The last one: the file goes and the trees drop its leaf.
  page->moduleOps.clear();
  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  {
    kr::UiScript script;
    script.MsgBox(IDYES);
    view->DeleteSelected();
  }
  EXPECT_FALSE(std::filesystem::exists(Native(file)));
  std::vector<RecordingFrame::ModuleOp> trees;
  // Selecting the row after the log was cleared has recorded browser requests as well, so these
  // are filtered out before counting the three trees.
  for (const auto& op : page->moduleOps)
    if (op.module != CViewInfoIndex::kBrowserModule) trees.push_back(op);
  ASSERT_EQ(trees.size(), 3u);
  EXPECT_EQ(trees[2].module, 30751);
  // The leaf is named by the file without its extension: 我的.fav is removed as 我的 under 我的收藏.
  EXPECT_EQ(trees[0].operation, 2u);
  EXPECT_EQ(std::string((LPCSTR)trees[0].item.m_strParent), "我的收藏");
  EXPECT_EQ(std::string((LPCSTR)trees[0].item.m_strItem), "我的");
  EXPECT_EQ(trees[0].item.m_bRemove, 1);

  // A server list cannot be deleted from.
  InfoIndex r = Item(20260105, 0, "服务");
  CArray<InfoIndex*, InfoIndex*> server;
  server.Add(&r);
  // The same control is refilled, so the reference to it stays good. The entry comes from an index
  // list and no favourites file is named.
  view->ShowInfoList("", nullptr, nullptr, nullptr, &server, "", "", "", "", nullptr, 0, '-');
  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_TRUE(view->IsCommandEnabled(CViewInfoIndex::kAddToFavorites));
  EXPECT_FALSE(view->IsCommandEnabled(CViewInfoIndex::kDeleteSelected));
  EXPECT_EQ(view->SelectAll(), 1);
  EXPECT_EQ(list.GetSelectedCount(), 1u);
}

}  // namespace
