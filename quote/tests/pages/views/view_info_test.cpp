// The information page: what it asks for each kind of page (or which address it opens
// instead), its categories from an index answer, the server choice item, and what the
// server's texts become in the local HTML page and the title list.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "InfoRequests.h"
#include "KqFilePath.h"
#include "StockManager.h"
#include "app/KqControlApp.h"
#include "frame/KqChildFrame.h"
#include "info/text/InfoTextCtrl.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "kr_test_support.h"
#include "SysbenchMessages.h"
#include "ZetNewsPreView.h"
#include "market_fixture.h"
#include "net/CommDispatch.h"
#include "pages/tabs/ZetCoolTab.h"
#include "pages/views/InfoHtml.h"
#include "pages/views/ViewInfo.h"

namespace {

using namespace kr::quote::infopage;

// The requests the page sends through its frame: type, file, the key and packet index.
struct Sent {
  uint16_t type;
  std::string file;
  uint32_t key;
  uint8_t index;
};

// Stands in for the page's frame: SendData records the request and does not call the base class,
// so nothing leaves the test and every answer has to be delivered by hand.
class SendingFrame : public CKqChildFrame {
 public:
  std::vector<Sent> sent;
  void SendData(void* data, int length, int, long) override {
    // A shorter packet cannot be read as an InfoRequestPacket without running past its end, so it
    // is left out and does not appear in the sent list.
    if (length < (int)sizeof(InfoRequestPacket)) return;
    const auto* p = static_cast<const InfoRequestPacket*>(data);
    // The file name is measured with a bound because a full field need not end in a zero. The
    // index is taken from byte 2, the same place where the attachment test writes it back into its
    // answer.
    sent.push_back({p->m_nType, std::string(p->m_szFile, strnlen(p->m_szFile, sizeof p->m_szFile)), p->m_lKey,
                    static_cast<const uint8_t*>(data)[2]});
  }
};

// The browser the page is given: the addresses it is sent to.
class RecordingBrowser : public IInfoBrowser {
 public:
  // The list is only pointed to, so it must outlive the browser; the tests pass the global
  // g_shown.
  explicit RecordingBrowser(std::vector<std::string>* shown) : m_shown(shown) {}
  CWnd* Window() override { return nullptr; }
  // An empty address is recorded too, so a list holding one empty string means the browser was
  // opened without an address, while an empty list means it was not sent anywhere.
  void Navigate(const CString& address) override { m_shown->push_back((LPCSTR)address); }
  void ShowAddressBar(int bShow) override { s_nAddressBar = bShow; }
  CString AddressTemplate() override { return CString(); }
  void SetPageInfo(const PageViewInfo&) override {}
  void SerializeEx(CArchive&) override {}
  static inline int s_nAddressBar = -1;  // the last wish the page gave its browser

 private:
  std::vector<std::string>* m_shown;
};

// Global because the factory below receives only the view and has no other way to reach the test's
// list.
std::vector<std::string> g_shown;
IInfoBrowser* MakeRecordingBrowser(CViewInfo*) { return new RecordingBrowser(&g_shown); }

const char kProvider[] = "测试资讯";

class InfoPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pages made below show 600000 of market 0x1101, so the expected title "浦发银行" comes from
    // this table.
    sysbench_test::AddMarket(0x1100, 20260105, {{0x1100, "指数"}, {0x1101, "A股"}},
                             {{0x1100, "1A0001", "上证指数"}, {0x1101, "600000", "浦发银行"}});
    // Both ini files are removed before the new value is written, so servers or user entries left
    // by an earlier test cannot change what the page finds.
    folder = CKqFilePath::GetPath(4);
    ::DeleteFileA(folder + "infopath.ini");
    ::DeleteFileA(folder + "userdefinfo.ini");
    // The value holds two templates separated by a semicolon. The first is used for the index:
    // with 600000 for %s it becomes "f10/shase600000.idx". The section name must equal the server
    // chosen on the next line.
    WriteIni("infopath.ini", kProvider, "上证F10资讯路径", "f10/shase%s.idx;f10/%s");
    ZetSetCurrentZiXunSrv(kProvider, 0);
    g_shown.clear();
    CViewInfo::MakeBrowser = &MakeRecordingBrowser;
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
    app.m_pMainWnd = main;
    frame = new SendingFrame;
    ASSERT_TRUE(frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 700, 500), main));
    main->MDIActivate(frame);
  }
  void TearDown() override {
    // The factory and the current server are not part of the fixture object, so both are reset
    // here or the next test would inherit them.
    CViewInfo::MakeBrowser = nullptr;
    SetClosingAllPages(true);
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    SetClosingAllPages(false);
    app.m_pMainWnd = nullptr;
    kr::test::PumpPending();
    ZetSetCurrentZiXunSrv("", 0);
  }
  void WriteIni(const char* file, const char* section, const char* key, const char* value) {
    ::WritePrivateProfileStringA(section, key, value, folder + file);
  }
  // Makes a page of the given kind for 600000 but sends nothing yet; the tests call RequestData
  // themselves. Type 0x50 is 80, the number page_views_test uses for an information page.
  CViewInfo* NewInfoPage(int32_t options) {
    auto* view = new CViewInfo;
    EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), frame, AFX_IDW_PANE_FIRST,
                             nullptr));
    PageViewInfo info;
    info.m_nPageType = 0x50;
    info.m_nOptions = options;
    info.m_nMarket = 0x1101;
    std::memcpy(info.m_szCode, "600000", 6);
    view->SetPageViewInfo(&info);
    return view;
  }
  // The page's index answer with one record per title, each with that many attachments.
  static void AnswerIndex(CViewInfo* view, const std::vector<std::string>& titles, int attachments = 0) {
    // The answer is one head followed directly by the index records. The length field counts only
    // the records: two titles give twice the size of InfoIndex, without the head.
    std::vector<uint8_t> answer(sizeof(InfoAnswerHead) + titles.size() * sizeof(InfoIndex));
    InfoAnswerHead head{};
    head.m_nType = 0x0502;
    head.m_lKey = view->GetInfoKey();
    // Four fields parted by semicolons. With "上证" put for %s the first reads "上证F10资讯路径", the key
    // SetUp writes; the second and fourth are that entry's section and file.
    std::strcpy(head.m_szUnion, "%sF10资讯路径;测试资讯;上证;infopath.ini");
    head.m_lDataLength = (int32_t)(titles.size() * sizeof(InfoIndex));
    std::memcpy(answer.data(), &head, sizeof head);
    for (size_t i = 0; i < titles.size(); ++i) {
      InfoIndex item{};
      std::strcpy(item.m_szTitle, titles[i].c_str());
      std::strcpy(item.m_szFileName, "F10/600000.txt");
      if (attachments > 0) item.m_cReserved0[0] = 0x7F;
      // The attachments get the ids 11, 12 and so on, so two attachments on one item stay
      // distinct.
      for (int a = 0; a < attachments; ++a) item.SetAnnexId(a, 11 + a);
      std::memcpy(answer.data() + sizeof head + i * sizeof item, &item, sizeof item);
    }
    Deliver(view, answer);
  }
  // A whole answer, as the communication layer hands it to the page.
  static void Deliver(CViewInfo* view, std::vector<uint8_t>& answer) {
    // Received equals total, which marks the answer as complete. The record only points into the
    // vector, and the handler is called directly, so both are alive while the page reads them.
    CNI_ReceiveData rec{};
    rec.m_nSize = sizeof rec;
    rec.m_lKind = 4;
    rec.m_nTotal = rec.m_nReceived = (DWORD)answer.size();
    rec.m_pData = answer.data();
    view->OnPageAnswer(0, (LPARAM)&rec);
  }
  // A page without a tab strip gives an empty vector instead of a null access.
  static std::vector<std::string> Tabs(CViewInfo* view) {
    std::vector<std::string> out;
    for (int i = 0; view->GetInfoTab() && i < view->GetInfoTab()->GetItemCount(); ++i)
      out.emplace_back((LPCSTR)view->GetInfoTab()->GetItem(i)->caption);
    return out;
  }

  CKqControlApp app;
  CString folder;
  CMDIFrameWnd* main = nullptr;
  SendingFrame* frame = nullptr;
};

// Walks through the two stages: RequestData sends the index request 0x0502, and its answer fills
// the tabs and at once triggers 0x0503 for the first one, without any click.
TEST_F(InfoPage, TheIndexIsAskedFirstThenTheTextOfTheChosenCategory) {
  CViewInfo* view = NewInfoPage(CViewInfo::kStockInfo);
  view->RequestData();
  ASSERT_EQ(frame->sent.size(), 1u);
  EXPECT_EQ(frame->sent[0].type, 0x0502);
  EXPECT_EQ(frame->sent[0].file, "f10/shase600000.idx");
  EXPECT_EQ(frame->sent[0].key, view->GetInfoKey());
  EXPECT_EQ(std::string((LPCSTR)view->GetTitle()), "浦发银行");

  AnswerIndex(view, {"公司概况", "股本结构"});
  EXPECT_EQ(Tabs(view), (std::vector<std::string>{"公司概况", "股本结构"}));
  ASSERT_EQ(frame->sent.size(), 2u) << "the first category is asked at once";
  EXPECT_EQ(frame->sent[1].type, 0x0503);
  EXPECT_EQ(view->GetInfoTab()->GetCurSel(), 0);

  // Another view's index changes nothing here.
  CViewInfo* other = NewInfoPage(CViewInfo::kStockInfo);
  AnswerIndex(other, {"甲"});
  EXPECT_EQ(Tabs(view).size(), 2u);
}

// An item with attachments shows the text before their names, up to its first zero.
TEST_F(InfoPage, AnItemsTextEndsBeforeItsAttachmentsNames) {
  // One name takes 82 bytes: the name padded with zeros to 80, then CR LF. The two names used here
  // therefore form a block of 164 bytes at the end of the content.
  const auto entry = [](const char* name) {
    std::string e(80, '\0');
    e.replace(0, std::strlen(name), name);
    return e + "\r\n";
  };
  const std::string names = entry("a.txt") + entry("b.doc");
  struct Case {
    const char* what;
    // A std::string and not a plain pointer, because one case has a zero inside its text and the
    // bytes after it must still reach the page.
    std::string content;
    // The expected texts show the order of the steps: a CR LF takes the place of the names, then
    // the result is cut at its first zero. So "x" becomes "x" with CR LF, while the text with an
    // inner zero loses that ending again.
    std::string shown;
  } cases[] = {
      {"text and CR LF before the names", "正文\r\n" + names, "正文\r\n\r\n"},
      {"one byte before the names", "x" + names, "x\r\n"},
      {"a zero inside the text ends it", std::string("正文\0尾", 7) + "\r\n" + names, "正文"},
      {"nothing but the names: up to the first name's end", names, "a.txt"},
      {"shorter than the names: the whole up to its zero", "abc", "abc"},
  };
  for (const Case& c : cases) {
    // A page of its own each time: the shown text takes the category tabs away.
    frame->sent.clear();
    CViewInfo* view = NewInfoPage(CViewInfo::kStockInfo);
    view->RequestData();
    AnswerIndex(view, {"公司概况"}, 2);
    // Two requests are needed before going on, the index and then the item's text, because the
    // second one supplies the packet index for the answer.
    ASSERT_EQ(frame->sent.size(), 2u);
    ASSERT_EQ(frame->sent[1].type, 0x0503);
    const uint8_t index = frame->sent[1].index;
    // Laid out by hand: type at byte 0, packet index at 2, key at 4, text length at 416 and the
    // text from 420 on. The content "abc" thus makes an answer of 423 bytes.
    std::vector<uint8_t> answer(420 + c.content.size());
    const uint16_t type = 0x0503;
    const uint32_t key = view->GetInfoKey(), n = (uint32_t)c.content.size();
    std::memcpy(answer.data(), &type, 2);
    answer[2] = index;
    std::memcpy(answer.data() + 4, &key, 4);
    std::memcpy(answer.data() + 416, &n, 4);
    std::memcpy(answer.data() + 420, c.content.data(), c.content.size());
    Deliver(view, answer);
    // Starts as TRUE so that the check below passes only if GetCurrentText really writes the flag.
    BOOL browser = TRUE;
    const CString shown = view->GetCurrentText(&browser);
    EXPECT_FALSE(browser) << c.what;
    // Compared by length and not as a C string, so that a zero or anything after it left in the
    // shown text would be noticed.
    EXPECT_EQ(std::string((LPCSTR)shown, shown.GetLength()), c.shown) << c.what;
    view->DestroyWindow();
  }
}

TEST_F(InfoPage, EachKindAsksItsOwnOrOpensItsAddress) {
  // User entries are numbered through all sections in the order written: kUserFirst + 1 is this
  // site, + 2 and + 3 are the two entries of the next section, and + 9 matches none. The digit
  // before the comma tells an address (1) from a file to request (0).
  WriteIni("userdefinfo.ini", "我的网站", "首页", "1,http://example.test/home.htm");
  WriteIni("userdefinfo.ini", "我的文件", "消息", "0,news/today.txt");
  WriteIni("userdefinfo.ini", "我的文件", "坏址", "1,file:///etc/passwd");
  struct Case {
    int32_t options;
    const char* f10Value;  // null: the path of SetUp
    std::vector<uint16_t> types;
    // In the first case only %s is replaced by the code, and "%d%n" must come through unchanged:
    // the template is treated as text and not as a printf format.
    std::vector<std::string> shown;
  } cases[] = {
      {CViewInfo::kStockInfo, "http://f10.test/%s/%d%n.htm", {}, {"http://f10.test/600000/%d%n.htm"}},
      {CViewInfo::kStockInfo, "javascript:alert('%s') http:", {}, {}},
      {CViewInfo::kBrowserQuiet, nullptr, {}, {""}},
      {CViewInfo::kBrowser, nullptr, {}, {""}},
      {CViewInfo::kUserFirst + 1, nullptr, {}, {"http://example.test/home.htm"}},
      {CViewInfo::kUserFirst + 2, nullptr, {0x0504}, {}},
      {CViewInfo::kUserFirst + 3, nullptr, {}, {}},
      {CViewInfo::kUserFirst + 9, nullptr, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.options) + " " + (c.f10Value ? c.f10Value : ""));
    // Written before the page is made, and also for rows without a value of their own, so that no
    // row runs with the template of the row before it.
    WriteIni("infopath.ini", kProvider, "上证F10资讯路径", c.f10Value ? c.f10Value : "f10/shase%s.idx;f10/%s");
    frame->sent.clear();
    g_shown.clear();
    CViewInfo* view = NewInfoPage(c.options);
    view->RequestData();
    std::vector<uint16_t> types;
    for (const Sent& s : frame->sent) types.push_back(s.type);
    EXPECT_EQ(types, c.types);
    EXPECT_EQ(g_shown, c.shown);
    // EXPECT_EQ does not stop the test, so the list may be empty here after a mismatch; the check
    // keeps sent[0] from being read then.
    if (c.options == CViewInfo::kUserFirst + 2 && !frame->sent.empty()) { EXPECT_EQ(frame->sent[0].file, "news/today.txt"); }
    view->DestroyWindow();
  }
}

TEST_F(InfoPage, TheServerChoiceShowsOnlyWithTwoServers) {
  CViewInfo* one = NewInfoPage(CViewInfo::kStockInfo);
  EXPECT_FALSE(one->GetInfoTab()->HasFixedItem(CZetCoolTab::kItemOperate));
  // A second section with a path for the same market is what makes a second server. It is written
  // between the two pages, so only the later one is expected to offer the choice.
  WriteIni("infopath.ini", "第二资讯", "上证F10资讯路径", "f10/x%s.idx");
  CViewInfo* two = NewInfoPage(CViewInfo::kStockInfo);
  ASSERT_TRUE(two->GetInfoTab()->HasFixedItem(CZetCoolTab::kItemOperate));
  bool captioned = false;
  // Every item on the right side is searched, so the test does not depend on where the choice
  // stands among them.
  for (INT_PTR i = 0; i < two->GetInfoTab()->RightItems().GetSize(); ++i)
    captioned = captioned || two->GetInfoTab()->RightItems()[i]->caption == "配置^";
  EXPECT_TRUE(captioned);
}

TEST_F(InfoPage, TheTitleListShowsTheGivenRecordsAndOpensTheChosenOne) {
  CViewInfo* view = NewInfoPage(CViewInfo::kStockInfo);
  // Three records in the buffer, two of them given: the third is never read.
  std::vector<uint8_t> raw(3 * 520);
  const struct {
    int32_t date, time;
    const char* title;
  } items[] = {{20260105, 93000, "年报"}, {0, 0, "无日期"}, {20260106, 0, "不读"}};
  // Each record is 520 bytes: the index item at 0, the stock code at 256 and the request string at
  // 264. The third, from byte 1040, is filled like the others, so reading one record too many
  // would show up as the line "不读".
  for (int i = 0; i < 3; ++i) {
    InfoIndex item{};
    item.m_lDate = items[i].date;
    item.m_lTime = items[i].time;
    std::strcpy(item.m_szTitle, items[i].title);
    std::strcpy(item.m_szFileName, "F10/600000.txt");
    std::memcpy(raw.data() + i * 520, &item, sizeof item);
    CodeInfo code{};
    code.m_marketType = 0x1101;
    std::memcpy(code.m_code, "600000", 6);
    std::memcpy(raw.data() + i * 520 + 256, &code, sizeof code);
    std::strcpy(reinterpret_cast<char*>(raw.data() + i * 520 + 264), "%sF10资讯路径;测试资讯;上证F10资讯路径;infopath.ini");
  }
  const StockUserInfo* stock = CStockManager::GetStockUserInfo("600000", 0x1101, 1, 0);
  ASSERT_NE(stock, nullptr);
  // The last argument is the number of records, 2, although the buffer holds three.
  view->FillInfoList("%sF10资讯路径", nullptr, stock, nullptr, nullptr, "", "", "", "", raw.data(), 2);
  CListCtrl* list = view->GetTitleList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetItemCount(), 2);
  EXPECT_EQ(std::string((LPCSTR)list->GetItemText(0, 0)), "2026年01月05日 09:30:00   年报");
  EXPECT_EQ(std::string((LPCSTR)list->GetItemText(1, 0)), "无日期");
  EXPECT_EQ(std::string((LPCSTR)view->GetInfoTitle()), "浦发银行-资讯信息");
  EXPECT_TRUE(view->IsListMode());
  EXPECT_TRUE(list->IsWindowVisible());

  // Enter opens the selected line: its own code and request string.
  frame->sent.clear();
  // The test selects nothing itself, so Enter acts on the line that filling the list left
  // selected. The key goes to the page and not to the list control.
  view->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_EQ(frame->sent.size(), 1u);
  EXPECT_EQ(frame->sent[0].type, 0x0503);
  // A double click shows the text, Esc the list again.
  view->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(list->IsWindowVisible());
  EXPECT_TRUE(view->GetInfoText()->IsWindowVisible());
  // List and text are swapped by showing and hiding, not made anew, which is why the list pointer
  // fetched earlier can still be used after Esc.
  view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(list->IsWindowVisible());
  EXPECT_FALSE(view->GetInfoText()->IsWindowVisible());
}

TEST_F(InfoPage, ADroppedAddressOpensOnlyWhenItIsAWebAddress) {
  CViewInfo* view = NewInfoPage(CViewInfo::kStockInfo);
  struct Case {
    const char* address;
    std::vector<std::string> shown;
  } cases[] = {
      {"http://drop.test/a.htm", {"http://drop.test/a.htm"}},
      {"javascript:alert(1)", {}},
      {"file:///etc/passwd", {}},
  };
  for (const Case& c : cases) {
    g_shown.clear();
    // The address starts after four leading bytes and ends with a zero, so 22 characters need 27
    // bytes.
    std::vector<char> data(4 + std::strlen(c.address) + 1, 0);
    std::memcpy(data.data() + 4, c.address, std::strlen(c.address));
    // The call returns 1 for refused addresses as well; only the browser's list shows whether
    // something was opened.
    EXPECT_EQ(view->OnDragData(4105, (LPARAM)data.data()), 1);
    EXPECT_EQ(g_shown, c.shown) << c.address;
  }
}

// The first text does not begin as HTML, so its markup is escaped and shown literally. The others
// begin with a paragraph tag and keep their harmless tags, while scripts, styles, comments, event
// attributes and script links are removed, leaving for example a bare link tag around "l".
TEST(InfoHtml, TheServersTextIsEscapedOrStrippedAndSitsInTheBody) {
  struct Case {
    const char* text;
    const char* title;
    std::vector<std::string> has, hasNot;
  } cases[] = {
      {"a<b>&\"c\"\r\nline two", "<i>t</i>", {"a&lt;b&gt;&amp;&quot;c&quot;<br>", "line two", "<title>&lt;i&gt;t&lt;/i&gt;</title>"},
       {"<b>", "<i>"}},
      {"<p>ok<script>alert(1)</script><img src=x onerror=\"alert(2)\"><a href=\" JavaScript:evil()\">l</a></p>",
       nullptr,
       {"<p>ok", "<img src=x>", "<a>l</a>"},
       {"script", "alert", "onerror", "JavaScript"}},
      {"<P>text<style>body{}</style><!-- c --><b onclick=x>b</b>", nullptr, {"<P>text", "<b>b</b>"}, {"style", "onclick", "<!--"}},
  };
  for (const Case& c : cases) {
    const std::string page = (LPCSTR)BuildInfoPage(c.text, c.title, HtmlLook());
    SCOPED_TRACE(page);
    const size_t body = page.find("<BODY"), end = page.find("</BODY>");
    ASSERT_NE(body, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    for (const std::string& h : c.has) {
      const size_t at = page.find(h);
      EXPECT_NE(at, std::string::npos) << h;
      // The rfind call with position 0 is a "starts with" test. The title is exempt because it
      // belongs in the head, before the body.
      if (h.rfind("<title>", 0) != 0) { EXPECT_TRUE(at > body && at < end) << h << " outside the body"; }
    }
    // Searched in the whole page, so the frame that BuildInfoPage puts around the text must not
    // contain these strings either.
    for (const std::string& h : c.hasNot) EXPECT_EQ(page.find(h), std::string::npos) << h;
  }
}

TEST(InfoHtml, OnlyWebAddressesOpenAndTemplatesAreNoFormats) {
  struct Case {
    const char* text;
    const char* address;
  } cases[] = {
      {"http://a.test/x.htm", "http://a.test/x.htm"}, {"HTTPS://a.test/", "HTTPS://a.test/"},
      {"www.a.test/p", "http://www.a.test/p"},       {"httpx://a.test/", ""},
      {"http://", ""},                                {"javascript:alert(1)", ""},
      {"file:///etc/passwd", ""},                     {"http://a.test/ b", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string((LPCSTR)WebAddressOf(c.text)), c.address) << c.text;
  EXPECT_EQ(std::string((LPCSTR)FillAddressTemplate("http://x/%s/%s%d%n", "600000")), "http://x/600000/600000%d%n");
  // The three checks mark the limits: a paragraph tag with something after it counts, the tag
  // alone does not, and neither does a text that starts with another tag.
  EXPECT_TRUE(CountsAsHtml("<p>x"));
  EXPECT_FALSE(CountsAsHtml("<p>"));
  EXPECT_FALSE(CountsAsHtml("<b>xx"));
  EXPECT_TRUE(LooksLikeAddress("WWW.a"));
  EXPECT_FALSE(LooksLikeAddress("http"));
}

// The time is one number, hours times 10000 plus minutes times 100 plus seconds: 93005 is
// 09:30:05, with the missing zero added. The three spaces before the title appear only when a date
// or a time stands there.
TEST(InfoHtml, ListLinesLeaveOutAnEmptyDateOrTime) {
  struct Case {
    int32_t date, time;
    const char* line;
  } cases[] = {
      {20260105, 93005, "2026年01月05日 09:30:05   公告"},
      {20260105, 0, "2026年01月05日   公告"},
      {0, 93005, "09:30:05   公告"},
      {0, 0, "公告"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string((LPCSTR)InfoListLine(c.date, c.time, "公告")), c.line);
}

}  // namespace

namespace {

// Adds nothing to the fixture; it only gives the print and export tests a suite name of their own.
class InfoPagePrint : public InfoPage {};

TEST_F(InfoPagePrint, ThePreviewShowsTheTextWindowAndItsEndIsTold) {
  CViewInfo* view = NewInfoPage(CViewInfo::kStockInfo);
  frame->SetActiveView(view);
  CInfoTextCtrl* text = view->GetInfoText();
  ASSERT_NE(text, nullptr);
  const HWND page = frame->GetSafeHwnd();
  // Two ways to end the preview on one page, first by Esc and then by the message. The second
  // round also proves that a preview can be opened again after the first has ended.
  for (bool byKey : {true, false}) {
    SCOPED_TRACE(byKey);
    view->OnFilePrintPreview();
    auto* preview = dynamic_cast<CZetNewsPreView*>(frame->GetActiveView());
    ASSERT_NE(preview, nullptr) << "the preview takes the page's place";
    EXPECT_EQ(preview->GetPrintView(), text);
    EXPECT_EQ(view->IsPreview(), 1);
    EXPECT_EQ(text->m_bPreview, 1);
    // Esc in the preview ends it and the page stays in its frame; the print message with
    // zero parameters tells the page the preview is over.
    if (byKey) {
      preview->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
      kr::test::PumpPending();
      ASSERT_TRUE(::IsWindow(page)) << "closing the preview closed the page";
      EXPECT_EQ(dynamic_cast<CZetNewsPreView*>(frame->GetActiveView()), nullptr);
    } else {
      EXPECT_EQ(view->SendMessage(g_zet_print_onprint, 0, 0), 0);
    }
    EXPECT_EQ(view->IsPreview(), 0);
    EXPECT_EQ(text->m_bPreview, 0);
    // The message only told the page; the preview itself is still open in this round and is closed
    // here.
    if (!byKey) preview->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    kr::test::PumpPending();
  }
}

TEST_F(InfoPagePrint, ThePicturesExportSavesTheViewOrSaysItFailed) {
  CViewInfo* view = NewInfoPage(CViewInfo::kStockInfo);
  const std::string good = kr::test::TestRoot() + "/info_page.bmp";
  ::DeleteFileA(good.c_str());
  // The log is shared, so it is cleared before the exports. The final count of 1 then means the
  // successful export reported nothing and the failed one reported once.
  kr::UiScript::ClearLog();
  EXPECT_EQ(view->ExportPageImage(good.c_str(), 2, 0), 0);
  EXPECT_TRUE(std::ifstream(good).good());
  EXPECT_EQ(view->ExportPageImage((kr::test::TestRoot() + "/no/such/folder/x.bmp").c_str(), 2, 0), -1);
  int told = 0;
  for (const std::string& line : kr::UiScript::LogLines()) told += line.find("导出文件失败") != std::string::npos;
  EXPECT_EQ(told, 1);
}

}  // namespace

namespace {
// A browser window with the browser page's menu button (33166) as its own command.
class CommandBrowserWnd : public CWnd {
 public:
  // Answers only the update query for 33166, where pExtra carries the CCmdUI; everything else goes
  // on to CWnd.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
    if (nID == 33166 && nCode == CN_UPDATE_COMMAND_UI) {
      static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
      return TRUE;
    }
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  }
};
class CommandBrowser : public RecordingBrowser {
 public:
  explicit CommandBrowser(CWnd* parent) : RecordingBrowser(&g_shown) {
    wnd.Create(nullptr, "browser", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), parent, 1001);
  }
  // The window is a child of the page and may already be gone when the page was destroyed first,
  // hence the check before destroying it.
  ~CommandBrowser() override {
    if (::IsWindow(wnd.m_hWnd)) wnd.DestroyWindow();
  }
  CWnd* Window() override { return &wnd; }
  CommandBrowserWnd wnd;
};
// Stays at -1 until some handler calls Enable, which tells "nobody answered" apart from
// "disabled". The override needs no menu or tool bar behind it.
struct EnableSeen : CCmdUI {
  int enabled = -1;
  void Enable(BOOL on) override { enabled = on ? 1 : 0; }
};
}  // namespace

// The browser page's tool bar asks the page frame, whose active view is the information page:
// the page hands the shown browser the commands it does not take itself.
// The browser's address bar as the installation's setting asks, never on the quiet page.
TEST_F(InfoPage, TheAddressBarFollowsTheSettingOnAllButTheQuietPage) {
  struct Row {
    const char* setting;  // [IE] ShowAddressBar, null for none
    int32_t options;
    int shown;
  };
  const Row rows[] = {
      {nullptr, CViewInfo::kBrowser, 0},
      {"1", CViewInfo::kBrowser, 1},
      {"0", CViewInfo::kBrowser, 0},
      {"1", CViewInfo::kBrowserQuiet, 0},
  };
  // A null setting passed as the value deletes the key, so the first row covers a missing entry,
  // which must act like "0".
  for (const Row& r : rows) {
    ::WritePrivateProfileStringA("IE", "ShowAddressBar", r.setting, CKqFilePath::GetTestConfig());
    CViewInfo* view = NewInfoPage(r.options);
    // Reset for each row, so a value left by the previous page cannot satisfy the check.
    RecordingBrowser::s_nAddressBar = -1;
    EXPECT_EQ(view->OpenInBrowser("http://127.0.0.1:9/page.htm", 1), 1);
    EXPECT_EQ(RecordingBrowser::s_nAddressBar, r.shown) << (r.setting ? r.setting : "none") << " " << r.options;
    view->DestroyWindow();
  }
  ::WritePrivateProfileStringA("IE", nullptr, nullptr, CKqFilePath::GetTestConfig());
}

TEST_F(InfoPage, TheShownBrowserAnswersForItsToolBarsButtons) {
  // Replaces the factory of SetUp, because RecordingBrowser returns no window and so has nothing
  // that commands could be handed to.
  CViewInfo::MakeBrowser = [](CViewInfo* view) -> IInfoBrowser* { return new CommandBrowser(view); };
  CViewInfo* view = NewInfoPage(CViewInfo::kBrowser);
  view->RequestData();
  ASSERT_NE(view->GetHtmlView(), nullptr);
  CWnd* browser = view->GetHtmlView()->Window();
  browser->ShowWindow(SW_SHOW);
  EnableSeen seen;
  seen.m_nID = 33166;
  EXPECT_TRUE(view->OnCmdMsg(33166, CN_UPDATE_COMMAND_UI, &seen, nullptr));
  EXPECT_EQ(seen.enabled, 1);
  // The same window would still enable the button, so the FALSE below comes from the page, which
  // passes commands on only while the browser is visible.
  browser->ShowWindow(SW_HIDE);
  EnableSeen hidden;
  hidden.m_nID = 33166;
  EXPECT_FALSE(view->OnCmdMsg(33166, CN_UPDATE_COMMAND_UI, &hidden, nullptr)) << "a hidden browser answers nothing";
  view->DestroyWindow();
}
