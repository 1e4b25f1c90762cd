// The information data browser: what its three list shapes show and which row ends up
// selected, sorting by a header, the text asked for a row and what its answers show, the
// attachment links and their requests, the read report, favourites, removing rows, saving,
// the tree page that hosts it and the frame's route of index answers to it.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "InfoRequests.h"
#include "KqBaseMainFrame.h"
#include "KqBase.h"
#include "KqFilePath.h"
#include "SysbenchMessages.h"
#include "app/KqControlApp.h"
#include "frame/KqChildFrame.h"
#include "info/browser/AttachFile.h"
#include "info/browser/BrowseRows.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/browser/InfoTreeDisp.h"
#include "info/ticker/ScollNewsCtrl.h"
#include "info/browser/browser_res.h"
#include "infoservice/items/InfoItemPackets.h"
#include "kr/display.h"
#include "kr/paths.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "market_fixture.h"
#include "net/CommDispatch.h"
#include "net/FrameNetHost.h"
#include "pages/views/ViewInfo.h"

namespace {

using namespace kr::quote::info::browse;

// Paths from CKqFilePath and ZetFavoritesPath can hold backslashes, such as the "\\公告\\gg.idx"
// used further down, so they pass through here before std::filesystem or a stream sees them.
std::string Native(const CString& p) {
  std::string n;
  kr::ResolvePath(p, &n);
  return n;
}
// Reads in binary, so sizes can be compared with whole records. A file that cannot be opened gives
// an empty string, the same as an empty file.
std::string ReadAll(const CString& p) {
  std::ifstream in(Native(p), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One request as the frame saw it: type from bytes 0-1, index from byte 2, key from bytes 4-7. The
// file stays empty for a packet shorter than InfoRequestPacket, and bytes keeps the whole packet
// for tests that read further fields.
struct Sent {
  uint16_t type;
  uint8_t index;
  uint32_t key;
  std::string file;
  std::vector<uint8_t> bytes;
};

// Stands in for the page and overrides both ways of sending, so requests end up in a list, in the
// order sent, instead of going out. SendUnit answers 1 for each.
class SendingFrame : public CKqChildFrame {
 public:
  std::vector<Sent> sent;
  void SendData(void* data, int length, int, long) override { Record(data, length); }
  int SendUnit(void* data, int length, int, long) override {
    Record(data, length);
    return 1;
  }
  // Reads the first 8 bytes without checking the length, so a packet must be at least that long.
  // The memcpy calls avoid reading 16- and 32-bit values through a pointer of unknown alignment.
  void Record(const void* data, int length) {
    Sent s{};
    const auto* p = static_cast<const uint8_t*>(data);
    s.bytes.assign(p, p + length);
    std::memcpy(&s.type, p, 2);
    s.index = p[2];
    std::memcpy(&s.key, p + 4, 4);
    // Only a packet of full request length has the file field; the read report, for one, is laid
    // out differently. strnlen stops at the field's end when the name fills it without a
    // terminator.
    if (length >= (int)sizeof(InfoRequestPacket)) {
      const auto* r = static_cast<const InfoRequestPacket*>(data);
      s.file.assign(r->m_szFile, strnlen(r->m_szFile, sizeof r->m_szFile));
    }
    sent.push_back(std::move(s));
  }
  // Gives copies in sending order, so back() is the latest request of that type, and the result
  // stays valid after sent is cleared.
  std::vector<Sent> OfType(uint16_t type) const {
    std::vector<Sent> out;
    for (const Sent& s : sent)
      if (s.type == type) out.push_back(s);
    return out;
  }
};

// An item of the information server: plain, or extended with attachments and statistics.
struct Item {
  // The tests fill this by position: {20260105, 93000, "甲", 1, 0, 5, 1, 7, 0x1000000} is date,
  // time, title, ext 1, no attachments, statistics 5, state 1, 7 clicks and the star value. A new
  // field must go at the end or those lists shift.
  int32_t date = 20260105, time = 93000;
  const char* title = "标题";
  int ext = 0;             // 1: marker 0x7F, extension state 0; 2: state 2 (MHTML)
  int annexes = 0;         // attachment ids 11, 12, ...
  int32_t statistics = -1;
  int32_t state = 1;
  int32_t clicks = 0;
  int32_t star = 0;
};
// Builds the record from a zeroed one, so the title cut to the field size less one still ends in a
// zero, and the author and source copied without a terminator do too.
InfoIndex Make(const Item& it) {
  InfoIndex r{};
  r.m_lDate = it.date;
  r.m_lTime = it.time;
  std::strncpy(r.m_szTitle, it.title, sizeof r.m_szTitle - 1);
  // The folder part is the server's own. A text request keeps only "gg.txt" and puts it into the
  // "text/%s" of the profile entry, giving "text/gg.txt".
  std::strcpy(r.m_szFileName, "c:\\news\\2026\\gg.txt");
  // Six bytes are three characters, as the literals are in a two-byte code page; in another
  // encoding this count would cut the text.
  std::memcpy(reinterpret_cast<char*>(&r) + InfoIndex::kAuthor, "作者甲", 6);
  std::memcpy(reinterpret_cast<char*>(&r) + InfoIndex::kSource, "来源乙", 6);
  // Without ext the attachments, statistics, state, clicks and star of the Item are ignored, so
  // setting them on a plain item has no effect.
  if (it.ext) {
    r.m_cReserved0[0] = 0x7F;
    r.m_nServerType = (int16_t)(it.ext == 2 ? 0x0200 : 0);
    // Slot i gets id 11 + i: three attachments have the ids 11, 12 and 13, so an id can't be
    // mistaken for its slot number.
    for (int i = 0; i < it.annexes; ++i) r.SetAnnexId(i, 11 + i);
    r.SetIntAt(InfoIndex::kStatistics, it.statistics);
    r.SetState(it.state);
    r.SetClicks(it.clicks);
    r.SetIntAt(InfoIndex::kStar, it.star);
  }
  return r;
}

const char kProvider[] = "测试资讯";

// Every test runs with its own application, main window and page frame, a provider with one "公告"
// entry, no favourites and an opener that only records. The browser under test is the floating one
// behind s_pSingleton, except in the tree page's test.
class Browser : public ::testing::Test {
 protected:
  void SetUp() override {
    sysbench_test::AddMarket(0x1100, 20260105, {{0x1100, "指数"}, {0x1101, "A股"}},
                             {{0x1100, "1A0001", "上证指数"}, {0x1101, "600000", "浦发银行"}});
    // The entry has two parts split by a semicolon: the index file and the pattern for the text's
    // path, whose %s takes the item's file name.
    const CString setting = CKqFilePath::GetPath(4);
    ::WritePrivateProfileStringA(kProvider, "公告", "list/gg.idx;text/%s", setting + "InfoTree.ini");
    // With both link templates gone the browser has to fall back on its built-in text; the
    // attachment test checks that the file template is written again.
    std::filesystem::remove(Native(setting + "Send_Annex_List.ini"));
    std::filesystem::remove(Native(setting + "Send_Annex_File.ini"));
    // Favourites left by an earlier test would change the record counts and the duplicate check.
    std::filesystem::remove_all(Native(ZetFavoritesPath()));
    ZetSetCurrentZiXunSrv(kProvider, 0);
    CKqBaseMainFrame::m_sSrvCheckInfo.SetValid(1);
    // A non-zero value here is the grade switch: lists with statistics then get the star column as
    // well as the click column.
    CKqBaseMainFrame::m_sSrvCheckInfo.m_dwReserved = 1;
    // The opener is shared by the whole process and this one captures the fixture, so TearDown has
    // to take it back before the fixture is gone.
    kr::quote::info::SetAttachOpener([this](const CString& path) { opened.push_back(path); });
    // MFC frame windows delete themselves once their window is destroyed, so main and frame are
    // made with new and have no delete.
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700)));
    app.m_pMainWnd = main;
    frame = new SendingFrame;
    ASSERT_TRUE(frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), main));
    main->MDIActivate(frame);
  }
  void TearDown() override {
    // The floating browser goes first, while the page frame it was opened for still exists.
    if (CDlgKqInfoDataBrowse::s_pSingleton) CDlgKqInfoDataBrowse::s_pSingleton->DestroyWindow();
    kr::quote::info::SetAttachOpener(nullptr);
    CKqBaseMainFrame::m_sSrvCheckInfo.m_dwReserved = 0;
    CKqBaseMainFrame::m_sSrvCheckInfo.SetValid(0);
    // The flag is up only while the main window takes its pages down, and is lowered again so that
    // the next test starts with it clear.
    SetClosingAllPages(true);
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    SetClosingAllPages(false);
    // The main frame has deleted itself by now, so the application must not keep the pointer while
    // the remaining messages are pumped.
    app.m_pMainWnd = nullptr;
    kr::test::PumpPending();
    ZetSetCurrentZiXunSrv("", 0);
  }

  // The floating browser showing the items as a server list.
  CDlgKqInfoDataBrowse* ShowServers(std::vector<InfoIndex>& items, const char* key = "%s公告") {
    // The list holds pointers into the caller's vector, so the vector must not grow while the call
    // uses them.
    CArray<InfoIndex*, InfoIndex*> list;
    for (InfoIndex& r : items) list.Add(&r);
    // A server list passes the record list and no favourites array, hence the count 0. The
    // favourites calls below do the reverse: they pass an array with its count, the file's path in
    // the provider's place, and '-'.
    CWnd* w = ShowInfoDataBrowse(frame, key, nullptr, nullptr, nullptr, &list, "公告", kProvider, "公告",
                                 "InfoTree.ini", nullptr, 0, 1, FALSE);
    return dynamic_cast<CDlgKqInfoDataBrowse*>(w);
  }
  // Reads the texts as displayed, top to bottom, so a comparison checks the order of the rows as
  // well as their contents.
  static std::vector<std::string> Column(CDlgKqInfoDataBrowse* b, int col) {
    std::vector<std::string> out;
    for (int i = 0; i < b->GetList().GetItemCount(); ++i) out.emplace_back((LPCSTR)b->GetList().GetItemText(i, col));
    return out;
  }
  static std::vector<std::string> Headers(CDlgKqInfoDataBrowse* b) {
    std::vector<std::string> out;
    CHeaderCtrl* h = b->GetList().GetHeaderCtrl();
    for (int i = 0; h && i < h->GetItemCount(); ++i) {
      char text[64] = {};
      HDITEM item{};
      item.mask = HDI_TEXT;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      h->GetItem(i, &item);
      out.emplace_back(text);
    }
    return out;
  }
  // The lowest selected row, or -1 when none is; with several selected the others are not seen.
  static int Selected(CDlgKqInfoDataBrowse* b) { return b->GetList().GetNextItem(-1, LVNI_SELECTED); }
  // Row -1 means all rows, so the old selection is dropped before the new one is set. That makes
  // choosing the row already selected a real change, which the read count test depends on. The
  // mark is set too, because the browser's commands can go by it.
  static void Select(CDlgKqInfoDataBrowse* b, int row) {
    b->GetList().SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    b->GetList().SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    b->GetList().SetSelectionMark(row);
  }
  // An answer to the browser: the request's 420-byte head, the data after it.
  static std::vector<uint8_t> Answer(uint16_t type, uint8_t index, uint32_t key, const std::string& data) {
    // Layout: type at 0, index at 2, key at 4, data length at 416, data from 420. "公告的正文" is 10
    // bytes, so its answer is 430 bytes long.
    std::vector<uint8_t> a(420 + data.size());
    std::memcpy(a.data(), &type, 2);
    a[2] = index;
    std::memcpy(a.data() + 4, &key, 4);
    const int32_t n = (int32_t)data.size();
    std::memcpy(a.data() + 416, &n, 4);
    std::memcpy(a.data() + 420, data.data(), data.size());
    return a;
  }
  // Kind 4 is a finished receive, and by default all bytes count as received; a larger count is
  // cut to the real size. SendMessage returns only after the browser has handled the data, so the
  // buffer need not outlive the call and a check can follow at once.
  static LRESULT Deliver(CWnd* to, const std::vector<uint8_t>& bytes, DWORD kind = 4, size_t received = SIZE_MAX) {
    CNI_ReceiveData rec{};
    rec.m_nSize = sizeof rec;
    rec.m_lKind = kind;
    rec.m_nTotal = (DWORD)bytes.size();
    rec.m_nReceived = (DWORD)std::min(received, bytes.size());
    rec.m_pData = bytes.data();
    return to->SendMessage(g_nNotifyMessage, 0, (LPARAM)&rec);
  }
  static CString PaneText(CDlgKqInfoDataBrowse* b) {
    BOOL html = FALSE;
    return b->GetTextPane()->GetCurrentText(&html);
  }
  // An answer with attachments is the text, a line end, then for each name a zero-filled block of
  // 80 bytes and a line end, 82 bytes in all. A name must not exceed 80 bytes, or the block grows
  // and the ones after it shift.
  static std::string Content(const std::string& html, const std::vector<std::string>& names) {
    std::string c = html + "\r\n";
    for (const std::string& n : names) {
      std::string block(80, '\0');
      block.replace(0, n.size(), n);
      c += block + "\r\n";
    }
    return c;
  }
  // The path of the page numbered n. The counter moves on when a page is written, so it has to be
  // read before the answer is delivered.
  CString PageFile(int n, const char* ext) {
    CString p;
    p.Format("%s%d.%s", (LPCSTR)CKqFilePath::GetPath(15), n, ext);
    return p;
  }

  CKqControlApp app;
  CMDIFrameWnd* main = nullptr;
  SendingFrame* frame = nullptr;
  // Paths given to the opener, in order. A test that expects an attachment not to open checks that
  // this has not grown.
  std::vector<CString> opened;
};

TEST_F(Browser, FillsOfTheThreeShapesAndTheRowLeftSelected) {
  struct Case {
    const char* name;
    std::vector<Item> servers;
    int grade;
    std::vector<std::string> headers;
    std::vector<std::string> rows;
    std::vector<std::string> clicks;  // column 3 when it is there
  };
  // A row's text leaves out a zero time, and with a zero date as well it is the bare title. Items
  // with statistics and state 0 are not listed. The last case shows that such a hidden item does
  // not bring the click column either: 乙 has statistics 5 but only 甲, without any, is shown.
  const std::vector<Case> cases = {
      {"nothing", {}, 1, {"标题列表", "作者", "来源"}, {}, {}},
      {"plain items, newest first",
       {{20260105, 93000, "甲"}, {20260106, 0, "乙"}, {0, 0, "丙"}},
       1,
       {"标题列表", "作者", "来源"},
       {"丙", "2026年01月06日  乙", "2026年01月05日09:30:00  甲"},
       {}},
      {"statistics with the grade switch",
       {{20260105, 93000, "甲", 1, 0, 5, 1, 7, 0x1000000}, {20260105, 100000, "乙", 1, 0, 5, 0, 9},
        {20260104, 93000, "丙", 1, 0, 5, 1, 12}},
       1,
       {"标题列表", "作者", "来源", "点击率", "星级"},
       {"2026年01月05日09:30:00  甲", "2026年01月04日09:30:00  丙"},
       {"7", "12"}},
      {"statistics without it",
       {{20260105, 93000, "甲", 1, 0, 5, 1, 7, 0x1000000}},
       0,
       {"标题列表", "作者", "来源", "点击率"},
       {"2026年01月05日09:30:00  甲"},
       {"7"}},
      {"extended items without statistics add no column",
       {{20260105, 93000, "甲", 1, 2}, {20260105, 100000, "乙", 1, 0, 5, 0}},
       1,
       {"标题列表", "作者", "来源"},
       {"2026年01月05日09:30:00  甲"},
       {}},
  };
  CDlgKqInfoDataBrowse* b = nullptr;
  for (const Case& c : cases) {
    // The switch must be set before the fill, since the fill decides on the columns.
    CKqBaseMainFrame::m_sSrvCheckInfo.m_dwReserved = c.grade;
    std::vector<InfoIndex> items;
    for (const Item& it : c.servers) items.push_back(Make(it));
    b = ShowServers(items);
    ASSERT_NE(b, nullptr) << c.name;
    EXPECT_EQ(Headers(b), c.headers) << c.name;
    EXPECT_EQ(Column(b, 0), c.rows) << c.name;
    if (!c.clicks.empty()) { EXPECT_EQ(Column(b, 3), c.clicks) << c.name; }
    // A fill leaves the first row selected, and an empty list has none, which Selected reports as
    // -1.
    EXPECT_EQ(Selected(b), c.rows.empty() ? -1 : 0) << c.name;
    if (!c.rows.empty()) { EXPECT_EQ(Column(b, 1)[0], "作者甲") << c.name; }
  }
  // The star column names the level.
  CKqBaseMainFrame::m_sSrvCheckInfo.m_dwReserved = 1;
  // The star value 0x1000000, with 1 in its top byte, shows as two stars, and the text is padded
  // with spaces to a fixed width.
  std::vector<InfoIndex> stars = {Make({20260105, 93000, "甲", 1, 0, 5, 1, 7, 0x1000000})};
  b = ShowServers(stars);
  EXPECT_EQ(Column(b, 4), (std::vector<std::string>{"★★      "}));
  EXPECT_EQ(ShowServers(stars), b) << "one floating browser";
}

TEST_F(Browser, DayGroupsAndFavouritesWithTheirToolBar) {
  // The groups carry the date and the records have date 0, so the date in a row's text comes from
  // its group. The group dated 0 goes last and its rows show no date; inside a group the records
  // keep their order.
  InfoDataRet days;
  auto* older = new InfoIndexSub;
  older->m_lDate = 20260104;
  auto* none = new InfoIndexSub;
  none->m_lDate = 0;
  auto* newer = new InfoIndexSub;
  newer->m_lDate = 20260105;
  const InfoIndex a = Make({0, 93000, "甲"}), z = Make({0, 0, "零"}), n = Make({0, 0, "新"});
  older->m_ayData.Add(new InfoIndex(a));
  none->m_ayData.Add(new InfoIndex(z));
  none->m_ayData.Add(new InfoIndex(a));
  newer->m_ayData.Add(new InfoIndex(n));
  days.Add(older);
  // An empty slot in the caller's array has to be tolerated; the fill removes it, taking the array
  // from four entries to three.
  days.Add(nullptr);
  days.Add(none);
  days.Add(newer);
  // The group without a date holds an equal copy of this record in the last row, so the expected
  // row 1 also shows that the one in the dated group is chosen.
  const InfoIndex* select = older->m_ayData[0];
  auto* b = dynamic_cast<CDlgKqInfoDataBrowse*>(ShowInfoDataBrowse(
      frame, "%s公告", select, nullptr, &days, nullptr, "", kProvider, "公告", "InfoTree.ini", nullptr, 0, 1, FALSE));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Column(b, 0), (std::vector<std::string>{"2026年01月05日   新", "2026年01月04日09:30:00   甲", "零",
                                                      "09:30:00   甲"}));
  EXPECT_EQ(days.GetSize(), 3) << "the caller's groups sorted, the empty slot gone";
  EXPECT_EQ(days[0], newer);
  EXPECT_EQ(Selected(b), 1) << "the record to pre-select";

  // Favourites: the recent file disables adding and enables clearing; another file both.
  FavoritesSearchIndex favs[2] = {};
  favs[0].m_index = Make({20260105, 93000, "收藏一"});
  // Unlike a server list, a favourites row shows its time even when date and time are both zero:
  // "00:00:00" before the title.
  favs[1].m_index = Make({0, 0, "收藏二"});
  for (const char* file : {"最近收藏.fav", "检索.fav"}) {
    const CString path = ZetFavoritesPath() + file;
    // Both rounds refill the browser opened above, so b stays valid and the button states must
    // follow the file just shown.
    ShowInfoDataBrowse(frame, "", &favs[1], nullptr, nullptr, nullptr, "收藏", path, "", "", favs, 2, '-', FALSE);
    EXPECT_EQ(Column(b, 0), (std::vector<std::string>{"2026年01月05日09:30:00   收藏一", "00:00:00   收藏二"}));
    EXPECT_EQ(b->GetRowKind(0), CDlgKqInfoDataBrowse::kFavoriteItem);
    EXPECT_EQ(Selected(b), 1) << file;
    CToolBarCtrl& bar = b->GetToolBar().GetToolBarCtrl();
    EXPECT_EQ(bar.IsButtonEnabled(ID_INFO_BROWSE_FAVORITE) != 0, std::string(file) != "最近收藏.fav") << file;
    EXPECT_TRUE(bar.IsButtonEnabled(ID_INFO_BROWSE_CLEAR)) << file;
  }
  std::string dir = kr::test::CaptureDir("../quote/info");
  // Forces the paint before the picture is taken; without a capture folder no picture is written.
  b->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  kr::test::PumpPending();
  if (!dir.empty()) kr::display::CaptureWindow(b->m_hWnd, (dir + "/info_browse_favorites.png").c_str());
}

TEST_F(Browser, TheTickersBulletinsOpenInTheFloatingBrowserWithTheClickedOneSelected) {
  FavoritesSearchIndex bulletins[2] = {};
  bulletins[0].m_index = Make({20260105, 93000, "公告甲"});
  bulletins[1].m_index = Make({20260105, 100000, "公告乙"});
  const CString file = ZetFavoritesPath("实时解盘") + "当前实时公告.fav";
  // The stream is a temporary, so the file is closed at the end of this statement and complete
  // before the bulletins are opened.
  std::ofstream(Native(file), std::ios::binary).write(reinterpret_cast<const char*>(bulletins), sizeof bulletins);
  // Only the clicked record is passed, yet both rows appear, so the list has to be in the file by
  // now.
  CScollNewsCtrl::OpenBulletinList(&bulletins[1]);
  CDlgKqInfoDataBrowse* b = CDlgKqInfoDataBrowse::s_pSingleton;
  ASSERT_NE(b, nullptr);
  CString title;
  b->GetWindowText(title);
  EXPECT_EQ(std::string((LPCSTR)title), "当前实时公告");
  EXPECT_EQ(b->GetList().GetItemCount(), 2);
  EXPECT_EQ(Selected(b), 1) << "the clicked bulletin";
  EXPECT_EQ(b->GetRowKind(1), CDlgKqInfoDataBrowse::kFavoriteItem);
}

TEST_F(Browser, HeaderClicksSortUpThenDownAndKeepTheSelection) {
  // The fill puts the newest first: 丙, 甲, 乙. Row 2 is therefore 乙, and selecting it raises its 100
  // clicks to 101, a count that as text would sort before "25" and "9".
  std::vector<InfoIndex> items = {Make({20260105, 93000, "甲", 1, 0, 5, 1, 9}),
                                  Make({20260104, 93000, "乙", 1, 0, 5, 1, 100}),
                                  Make({20260106, 93000, "丙", 1, 0, 5, 1, 25})};
  CDlgKqInfoDataBrowse* b = ShowServers(items);
  ASSERT_NE(b, nullptr);
  Select(b, 2);  // the user reads 乙: 101 clicks
  // Rows move when sorted, so the item behind the row is remembered rather than its number.
  void* kept = b->GetRowItem(2);
  b->OnHeaderClick(3);
  EXPECT_EQ(Column(b, 3), (std::vector<std::string>{"9", "25", "101"})) << "counts as numbers, ascending first";
  b->OnHeaderClick(3);
  EXPECT_EQ(Column(b, 3), (std::vector<std::string>{"101", "25", "9"}));
  EXPECT_EQ(b->GetRowItem(Selected(b)), kept) << "the selected item stays selected";
  b->OnHeaderClick(0);
  EXPECT_EQ(Column(b, 3), (std::vector<std::string>{"101", "9", "25"})) << "another column starts ascending";
  // The last column is the star column, and the three star values are all 0, so sorting by it
  // leaves the order as it was.
  b->OnHeaderClick(99);
  EXPECT_EQ(Column(b, 3), (std::vector<std::string>{"101", "9", "25"})) << "clamped to the last column";
}

TEST_F(Browser, ARowAsksItsTextAndTheAnswersThatAreShownOrNot) {
  std::vector<InfoIndex> items = {Make({20260105, 93000, "公告一"})};
  CDlgKqInfoDataBrowse* b = ShowServers(items);
  ASSERT_NE(b, nullptr);
  // No row has been selected by the test yet: the fill's own selection of the first row sends this
  // request.
  std::vector<Sent> asked = frame->OfType(0x0503);
  ASSERT_FALSE(asked.empty()) << "the row selected by the fill is asked";
  EXPECT_EQ(asked.back().key, b->GetKey());
  EXPECT_EQ(asked.back().file, "text/gg.txt");
  // The index belongs to the latest text request, and an answer is matched by it together with the
  // key.
  const uint8_t index = b->GetTextIndex();
  EXPECT_EQ(asked.back().index, index) << "the answer must carry the request's own index";

  struct Case {
    const char* name;
    uint8_t index;
    uint32_t key;
    DWORD kind;
    size_t received;
    bool shown;
  };
  // Each refused case differs from the accepted last one in a single value, so that value is what
  // gets it refused. With 425 bytes received only 5 of the 10 data bytes are there, while the head
  // still says 10.
  const Case cases[] = {
      {"another request's packet index", (uint8_t)(index + 1), b->GetKey(), 4, SIZE_MAX, false},
      {"another key", index, b->GetKey() + 1, 4, SIZE_MAX, false},
      {"a partial receive", index, b->GetKey(), 3, SIZE_MAX, false},
      {"a length beyond the bytes", index, b->GetKey(), 4, 425, false},
      {"its own", index, b->GetKey(), 4, SIZE_MAX, true},
  };
  for (const Case& c : cases) {
    // Clears what the previous case may have left, or an old text would pass as this answer's.
    b->GetTextPane()->WriteInfoHtml("", -1);
    Deliver(b, Answer(0x0503, c.index, c.key, "公告的正文"), c.kind, c.received);
    EXPECT_EQ(PaneText(b) == "公告的正文", c.shown) << c.name;
  }
  // The line's text is read only when its window exists; otherwise the comparison fails with an
  // empty string. The title is shown behind two spaces.
  EXPECT_EQ(b->GetTitleLine().GetSafeHwnd() ? [&] {
    CString t;
    b->GetTitleLine().GetWindowText(t);
    return std::string((LPCSTR)t);
  }() : "", "  公告一");
}

TEST_F(Browser, AttachmentsBecomeLinksAndALinkOpensItsAttachment) {
  struct Case {
    const char* html;
    const char* expectBefore;  // the list sits before this, or at the end when null
  };
  std::vector<InfoIndex> items = {Make({20260105, 93000, "带附件", 1, 3})};
  CDlgKqInfoDataBrowse* b = ShowServers(items);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->GetAttachRecord(), nullptr);
  const uint8_t index = b->GetTextIndex();
  // Covers both places for the links: inside the body when the page has a closing tag, and behind
  // the whole text when it has none.
  for (const Case& c : {Case{"<html><BODY>正文</BODY></html>", "</BODY>"}, Case{"<p>正文</p>", nullptr}}) {
    // The page about to be written takes this number, and the counter is one higher afterwards.
    const int page = CDlgKqInfoDataBrowse::s_nPageFile;
    Deliver(b, Answer(0x0503, index, b->GetKey(), Content(c.html, {"a.txt", "b.doc", "c.pdf"})));
    ASSERT_EQ(b->GetAttachmentCount(), 3);
    EXPECT_EQ(std::string((LPCSTR)b->GetAttachmentName(1)), "b.doc");
    const std::string file = ReadAll(PageFile(page, "htm"));
    EXPECT_EQ(CDlgKqInfoDataBrowse::s_nPageFile, page + 1);
    for (int i = 0; i < 3; ++i)
      EXPECT_NE(file.find("href=\"&KQINFOATTATCH&" + std::to_string(i) + "\""), std::string::npos) << i;
    const size_t list = file.find("<DIV>");
    ASSERT_NE(list, std::string::npos);
    if (c.expectBefore)
      EXPECT_LT(list, file.find(c.expectBefore));
    else
      EXPECT_EQ(file.rfind("</DIV>") + 6, file.size());
    EXPECT_EQ(file.find("c.pdf\r\n"), std::string::npos) << "the name blocks are cut off the text";
  }
  EXPECT_TRUE(std::filesystem::exists(Native(CKqFilePath::GetPath(4) + "Send_Annex_File.ini")))
      << "a missing template is written with its built-in text";

  // A link asks for its attachment; the answer opens it with its entry's extension.
  frame->sent.clear();
  // The part before "&KQINFOATTATCH&" is ignored, as a browser control may put its own address
  // there. The number after it counts from 0, so 1 is "b.doc", the slot with id 12. The result 1
  // says the link was handled here.
  EXPECT_EQ(b->OnClickUrl("about:blank&KQINFOATTATCH&1"), 1);
  std::vector<Sent> asked = frame->OfType(0x0507);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].key, b->GetKey());
  EXPECT_EQ(asked[0].file.substr(asked[0].file.size() - 2), "12") << "the path ends in the slot's id";
  // Text and attachment requests have separate packet indexes under the same key, so the right key
  // alone does not let an answer through.
  Deliver(b, Answer(0x0507, b->GetTextIndex(), b->GetKey(), "附件内容"));
  EXPECT_TRUE(opened.empty()) << "the text's index is not the attachment request's";
  Deliver(b, Answer(0x0507, b->GetAttachIndex(), b->GetKey(), "附件内容"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].Right(4), ".doc");
  EXPECT_EQ(ReadAll(opened[0]), "附件内容");

  EXPECT_EQ(b->OnClickUrl("KQINFOATTATCH"), 0) << "no index part";
  // An index outside the list still counts as a handled link, but it sends no request and stays as
  // the last one chosen, so a late answer finds no entry to open.
  EXPECT_EQ(b->OnClickUrl("&KQINFOATTATCH&7"), 1);
  EXPECT_EQ(frame->OfType(0x0507).size(), 1u) << "index 7 of three asks nothing";
  Deliver(b, Answer(0x0507, b->GetAttachIndex(), b->GetKey(), "附件内容"));
  EXPECT_EQ(opened.size(), 1u) << "the last index points at no entry";
  // Once the record is reset (the text pane cleared) an answer opens nothing either.
  b->OnClickUrl("&KQINFOATTATCH&0");
  // This notification resets the attachment record, so the answer to the link just clicked has
  // nothing left to belong to.
  b->SendMessage(WM_ZETLIST_NOTIFY, 21, 0);
  Deliver(b, Answer(0x0507, b->GetAttachIndex(), b->GetKey(), "附件内容"));
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(Browser, ASelectionByTheUserCountsAReadAndOneByTheProgramDoesNot) {
  std::vector<InfoIndex> items = {Make({20260105, 93000, "甲", 1, 0, 5, 1, 7}), Make({20260104, 93000, "乙", 1, 0, 5, 1, 2})};
  CDlgKqInfoDataBrowse* b = ShowServers(items);
  ASSERT_NE(b, nullptr);
  auto reports = [&] { return frame->OfType(kInfoItemUpdate); };
  // Reports sent before the test's own selections are taken as the base, and the checks below
  // count from there.
  const size_t afterFill = reports().size();
  auto userSelects = [&](int row) {
    Select(b, row);
  };
  userSelects(1);
  userSelects(0);
  userSelects(0);
  std::vector<Sent> r = reports();
  ASSERT_EQ(r.size(), afterFill + 3) << "each user selection counts, the same row again too";
  const Sent& last = r.back();
  // Checked before the copies below, which read the position at byte 24 and the record from byte
  // 28.
  ASSERT_EQ(last.bytes.size(), 20u + 264u);
  int32_t position = -1;
  std::memcpy(&position, last.bytes.data() + 24, 4);
  InfoIndex sent{};
  std::memcpy(&sent, last.bytes.data() + 28, sizeof sent);
  EXPECT_EQ(position, 0) << "its position in the caller's list";
  // Row 0 was selected twice, so its 7 clicks became 9; the selection of row 1 went to the other
  // item.
  EXPECT_EQ(sent.Clicks(), 7 + 2);
  EXPECT_TRUE(sent.State() & InfoIndex::kReadHere);
  EXPECT_EQ(Column(b, 3)[0], "9");
  // A header click re-selects the row by program: no count.
  b->OnHeaderClick(0);
  EXPECT_EQ(reports().size(), afterFill + 3);
}

TEST_F(Browser, FavouritesAddedRemovedAndCleared) {
  std::vector<InfoIndex> items;
  // With equal date and time the titles alone decide the order of the rows.
  for (const char* t : {"一", "二", "三", "四", "五"}) items.push_back(Make({20260105, 93000, t}));
  CDlgKqInfoDataBrowse* b = ShowServers(items);
  ASSERT_NE(b, nullptr);
  const CString recent = ZetFavoritesPath() + "最近收藏.fav";
  {
    kr::UiScript script;
    for (int i = 0; i < 4; ++i) script.MsgBox(IDOK);
    // Row 0 comes twice: four commands and four messages, but three records in the file.
    for (int row : {0, 1, 2, 0}) {
      Select(b, row);
      b->OnBrowseCommand(ID_INFO_BROWSE_FAVORITE);
    }
    EXPECT_EQ(script.Pending(), 0u) << "the message shows also for a duplicate";
  }
  const std::string bytes = ReadAll(recent);
  ASSERT_EQ(bytes.size(), 3 * sizeof(FavoritesSearchIndex));
  const auto* recs = reinterpret_cast<const FavoritesSearchIndex*>(bytes.data());
  // Rows 0..2 of the list as the fill sorted it (titles descending: 一 五 四 三 二).
  EXPECT_STREQ(recs[0].m_index.m_szTitle, "一");
  EXPECT_STREQ(recs[1].m_index.m_szTitle, "五");
  EXPECT_STREQ(recs[2].m_index.m_szTitle, "四");
  // The four values the list was opened with, joined by semicolons: key, provider, section and
  // profile.
  EXPECT_STREQ(recs[0].m_szUnion, "%s公告;测试资讯;公告;InfoTree.ini");

  // Five favourites shown, two of them removed.
  std::vector<FavoritesSearchIndex> five(5);
  // The file holds the items in the order they were made, 一 二 三 四 五, and a favourites list keeps
  // that order instead of sorting it.
  for (int i = 0; i < 5; ++i) five[i].m_index = items[i];
  const CString file = ZetFavoritesPath() + "检索.fav";
  std::ofstream(Native(file), std::ios::binary)
      .write(reinterpret_cast<const char*>(five.data()), (std::streamsize)(five.size() * sizeof five[0]));
  ShowInfoDataBrowse(frame, "", nullptr, nullptr, nullptr, nullptr, "检索", file, "", "", five.data(), 5, '-', FALSE);
  // Drops the selection the fill made, or row 0 would be removed along with rows 1 and 3.
  b->GetList().SetItemState(-1, 0, LVIS_SELECTED);
  b->GetList().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  b->GetList().SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
  {
    kr::UiScript script;
    // Answers the clear button's menu: choice 1 removes the selected rows, choice 2 all of them.
    // Rows 1 and 3 are 二 and 四, so 一, 三 and 五 remain, in that order.
    script.PopupMenu(1);
    b->GetList().SetSelectionMark(1);
    b->OnBrowseCommand(ID_INFO_BROWSE_CLEAR);
  }
  const std::string left = ReadAll(file);
  ASSERT_EQ(left.size(), 3 * sizeof(FavoritesSearchIndex));
  const auto* l = reinterpret_cast<const FavoritesSearchIndex*>(left.data());
  EXPECT_STREQ(l[0].m_index.m_szTitle, "一");
  EXPECT_STREQ(l[1].m_index.m_szTitle, "三");
  EXPECT_STREQ(l[2].m_index.m_szTitle, "五");
  // The browser's own items and the rows of the list must shrink together, as a row stands for an
  // item.
  EXPECT_EQ(b->GetItemCount(), 3);
  EXPECT_EQ(b->GetList().GetItemCount(), 3);

  // All removed: asked first; no keeps it.
  {
    kr::UiScript script;
    script.PopupMenu(2).MsgBox(IDNO);
    b->OnBrowseCommand(ID_INFO_BROWSE_CLEAR);
  }
  EXPECT_EQ(ReadAll(file).size(), 3 * sizeof(FavoritesSearchIndex));
  {
    kr::UiScript script;
    script.PopupMenu(2).MsgBox(IDYES);
    b->OnBrowseCommand(ID_INFO_BROWSE_CLEAR);
  }
  // Removing everything deletes the file rather than leaving one of length 0.
  EXPECT_FALSE(std::filesystem::exists(Native(file)));
  EXPECT_EQ(b->GetList().GetItemCount(), 0);
}

TEST_F(Browser, ARemovalThatCannotBeWrittenKeepsTheFileAndTheRows) {
  std::vector<FavoritesSearchIndex> two(2);
  two[0].m_index = Make({0, 0, "一"});
  two[1].m_index = Make({0, 0, "二"});
  const CString file = ZetFavoritesPath() + "只读.fav";
  std::ofstream(Native(file), std::ios::binary).write(reinterpret_cast<const char*>(two.data()), 2 * sizeof two[0]);
  auto* b = dynamic_cast<CDlgKqInfoDataBrowse*>(
      ShowInfoDataBrowse(frame, "", nullptr, nullptr, nullptr, nullptr, "只读", file, "", "", two.data(), 2, '-', FALSE));
  ASSERT_NE(b, nullptr);
  // The hook answers false to every rename, so the rewritten file cannot take the old one's place.
  // The rows may go only once the file has been replaced, or list and file would differ.
  kr::SetBeforeRenameHook([](const std::string&, const std::string&) { return false; });
  b->GetList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  b->DeleteSelected();
  // The hook is global, so it is taken off before anything else writes a file.
  kr::SetBeforeRenameHook(nullptr);
  EXPECT_EQ(ReadAll(file).size(), 2 * sizeof(FavoritesSearchIndex));
  EXPECT_EQ(b->GetList().GetItemCount(), 2);
}

TEST_F(Browser, SavingProposesAFileNameAndAddsTheTypeOfTheText) {
  struct Case {
    const char* title;
    const char* proposed;
  };
  // Characters a file name can't hold each become one '-', so "a/b:c" keeps its length as "a-b-c".
  for (const Case& c : {Case{"a/b:c", "a-b-c"}, Case{"年报*摘要?", "年报-摘要-"}, Case{"普通", "普通"}}) {
    const InfoIndex r = Make({0, 0, c.title});
    EXPECT_EQ(std::string((LPCSTR)ProposedFileName(r)), c.proposed) << c.title;
  }
  std::vector<InfoIndex> items = {Make({20260105, 93000, "a/b:c"})};
  CDlgKqInfoDataBrowse* b = ShowServers(items);
  ASSERT_NE(b, nullptr);
  // What is saved is the text on display, so an answer has to arrive first.
  Deliver(b, Answer(0x0503, b->GetTextIndex(), b->GetKey(), "正文"));
  // The name has no extension on purpose: the browser adds ".txt" because the text shown is plain.
  const CString target = CKqFilePath::GetPath(4) + "saved";
  {
    kr::UiScript script;
    script.FilePath(Native(target));
    b->OnBrowseCommand(ID_INFO_BROWSE_SAVEAS);
  }
  EXPECT_EQ(ReadAll(target + ".txt"), "正文");
}

TEST_F(Browser, TheTreePageHostsOnePaneAndTheFrameRoutesIndexAnswersToABrowser) {
  auto* view = new CInfoTreeDisp;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 700, 500), frame, AFX_IDW_PANE_FIRST,
                           nullptr));
  CDlgKqInfoDataBrowse* pane = view->GetBrowser();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(view->GetBrowser(), pane) << "made once";
  EXPECT_EQ(pane->GetDialogId(), (UINT)IDD_INFO_BROWSE_PANE);
  // The same message gives 0 at the list and the dialog's id at the pane, so a sender has to
  // address the right window.
  EXPECT_EQ(pane->GetList().SendMessage(WM_ZETLIST_NOTIFY, 30872, 0), 0) << "the list's parent answers its id";
  EXPECT_EQ(pane->SendMessage(WM_ZETLIST_NOTIFY, 30872, 0), (LRESULT)IDD_INFO_BROWSE_PANE);
  {
    kr::UiScript script;
    // The refusal is a message box, and the script has to answer it or the command would wait.
    script.MsgBox(IDOK);
    std::vector<InfoIndex> one = {Make({20260105, 93000, "页"})};
    CArray<InfoIndex*, InfoIndex*> list;
    list.Add(&one[0]);
    pane->FillInfoList("%s公告", nullptr, nullptr, nullptr, &list, "", kProvider, "公告", "InfoTree.ini", nullptr, 0, 0);
    pane->OnBrowseCommand(ID_INFO_BROWSE_SAVEAS);
    EXPECT_NE(kr::UiScript::LogLines().back().find("无权保存。"), std::string::npos) << "the page's pane saves nothing";
  }

  // An index answer of the current packet index keyed to the pane fills it and is kept.
  std::vector<InfoIndex> recs = {Make({20260105, 93000, "特色一"}), Make({20260106, 93000, "特色二"})};
  // An index answer is the head with the records directly behind it, and the data length in the
  // head counts the records only.
  std::vector<uint8_t> answer(sizeof(InfoAnswerHead) + recs.size() * sizeof(InfoIndex));
  InfoAnswerHead head{};
  head.m_nType = 0x0502;
  // The answer needs the current packet index to be accepted and the pane's key to find its way to
  // the pane.
  head.m_cIndex = GetPacketIndex(0);
  head.m_lKey = pane->GetKey();
  // The same four parts that a favourite stores; the first becomes the source of the rows filled
  // from this answer.
  std::strcpy(head.m_szUnion, "%s特色资讯路径;测试资讯;公告;InfoTree.ini");
  head.m_lDataLength = (int32_t)(recs.size() * sizeof(InfoIndex));
  std::memcpy(answer.data(), &head, sizeof head);
  std::memcpy(answer.data() + sizeof head, recs.data(), recs.size() * sizeof(InfoIndex));
  const CString kept = CKqFilePath::GetPath(10) + kProvider + "\\公告\\gg.idx";
  // A copy left by an earlier run would satisfy the size check below without this answer being
  // kept.
  std::filesystem::remove(Native(kept));
  kr::quote::net::FrameNetHost host(frame, 0);
  host.OnInfoAnswer(answer.data(), (long)answer.size());
  EXPECT_EQ(Column(pane, 0), (std::vector<std::string>{"2026年01月06日09:30:00  特色二", "2026年01月05日09:30:00  特色一"}));
  EXPECT_EQ(std::string((LPCSTR)pane->GetSource(0)), "%s特色资讯路径");
  EXPECT_EQ(ReadAll(kept).size(), 2 * sizeof(InfoIndex)) << "kept whole for the search";
  // Only the key changes; the head is copied into the buffer again because the buffer holds its
  // own copy.
  head.m_lKey = pane->GetKey() + 7;
  std::memcpy(answer.data(), &head, sizeof head);
  host.OnInfoAnswer(answer.data(), (long)answer.size());
  EXPECT_EQ(pane->GetList().GetItemCount(), 2) << "another key fills nothing";
  std::string dir = kr::test::CaptureDir("../quote/info");
  main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // Lets the frame's pending updates run before the buttons are checked, as those updates are what
  // could change them.
  kr::test::PumpPending();
  CToolBarCtrl& bar = pane->GetToolBar().GetToolBarCtrl();
  EXPECT_TRUE(bar.IsButtonEnabled(ID_INFO_BROWSE_SAVEAS)) << "the page frame's updates leave the bar alone";
  EXPECT_FALSE(bar.IsButtonEnabled(ID_INFO_BROWSE_CLEAR)) << "a server list has no file to clear";
  if (!dir.empty()) kr::display::CaptureWindow(main->m_hWnd, (dir + "/info_tree_page.png").c_str());
}

}  // namespace
