// The finance graphic page: the request it sends for its stock, which answers it takes and
// how it keeps one report a year, paging through the nineteen items by keys and the wheel,
// the tip over a chart, the picture export, and the start-up's refresh asking again.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "KqGraphicFinanceFigure.h"
#include <commctrl.h>

#include "KqTools.h"
#include "app/KqControlApp.h"
#include "dialogs/export/export_res.h"
#include "kr_test_support.h"
#include "market_fixture.h"
#include "frame/KqChildFrame.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "net/CommDispatch.h"
#include "pages/views/KqGraphicFinanceView.h"

namespace {

using namespace kr::quote::financegraphic;

// Stands in for the page's frame: a request the view sends ends up in sent rather than going any
// further. The bytes are copied, so a test can read them after the sender's buffer is gone.
class SendingFrame : public CKqChildFrame {
 public:
  std::vector<std::vector<uint8_t>> sent;
  void SendData(void* data, int length, int, long) override {
    const auto* p = static_cast<const uint8_t*>(data);
    sent.emplace_back(p, p + length);
  }
};

// An answer of reports with the given dates; figure k of report i is i × 100 + k. count is
// the word at 16 (the number of dates unless told).
std::vector<uint8_t> Answer(uint8_t index, const std::vector<int32_t>& dates, int count = -1, uint16_t type = 0x0802) {
  // The vector starts zeroed, so header bytes that are not set below read as 0.
  std::vector<uint8_t> a(kRecordsAt + dates.size() * kRecordLength);
  std::memcpy(a.data(), &type, 2);
  a[2] = index;
  // Only a negative count means "use the number of dates"; 0 is passed through, which lets a test
  // send an answer that has a record but claims none.
  const int16_t n = (int16_t)(count < 0 ? (int)dates.size() : count);
  std::memcpy(a.data() + kCountAt, &n, 2);
  for (size_t i = 0; i < dates.size(); ++i) {
    uint8_t* rec = a.data() + kRecordsAt + i * kRecordLength;
    std::memcpy(rec, &dates[i], 4);
    // The date fills bytes 0 to 3 of a record, so figure k sits at byte 4 × k: figure 1 at 4,
    // figure 39 at 156.
    for (int k = 1; k <= 39; ++k) {
      const float v = (float)(i * 100 + k);
      std::memcpy(rec + 4 * k, &v, 4);
    }
  }
  return a;
}

// Puts the view in an MDI child of a real main window, since it is driven by window messages and
// sends through its frame. SetUp gives no stock to the view, so nothing has been asked until a
// test does so.
class FinanceGraphic : public ::testing::Test {
 protected:
  void SetUp() override {
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700)));
    app.m_pMainWnd = main;
    frame = new SendingFrame;
    ASSERT_TRUE(frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 640), main));
    main->MDIActivate(frame);
    view = new CKqGraphicFinanceView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 700, 600), frame, AFX_IDW_PANE_FIRST,
                             nullptr));
    frame->AddPageView(view);
    frame->SetActiveView(view, FALSE);
    stock.m_stockCode.m_marketType = 0x1101;
    // Exactly six characters are copied, with no terminator; the market word and the code together
    // make the 8 bytes the request test compares.
    std::memcpy(stock.m_stockCode.m_code, "600000", 6);
    std::strcpy(stock.m_stockName, "浦发银行");
  }
  void TearDown() override {
    // The hook is static and outlives the fixture, so it is cleared here or a later test would
    // still call the tip test's lambda.
    CKqGraphicFinanceView::ShowTip = nullptr;
    // The closing flag is not part of the fixture either: it is raised just for the destruction
    // and lowered again, so that the next test starts with it off.
    SetClosingAllPages(true);
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    SetClosingAllPages(false);
    // An MFC frame window deletes itself when it is destroyed, so the pointer to it must not stay
    // in the app.
    app.m_pMainWnd = nullptr;
    kr::test::PumpPending();
  }
  // Hands an answer straight to the view and returns its verdict: 1 when the reports were taken, 0
  // when the answer was ignored. A smaller received imitates a cut delivery, as the total still
  // gives the full size; the default is clamped to the whole answer.
  LRESULT Deliver(const std::vector<uint8_t>& a, size_t received = SIZE_MAX) {
    CNI_ReceiveData rec{};
    rec.m_nSize = sizeof rec;
    rec.m_lKind = 4;
    rec.m_nTotal = (DWORD)a.size();
    rec.m_nReceived = (DWORD)std::min(received, a.size());
    rec.m_pData = const_cast<uint8_t*>(a.data());
    return view->OnPageAnswer(0, (LPARAM)&rec);
  }
  // Byte 2 of the latest request is the index an answer must carry to be taken. At least one
  // request must have been sent, as back() on an empty vector is undefined.
  uint8_t AskedIndex() const { return frame->sent.back()[2]; }
  // Reads the dates from the first four bytes of the reports the view holds, in the view's own
  // order.
  std::vector<int32_t> Kept() const {
    std::vector<int32_t> out;
    for (int i = 0; i < view->GetReportCount(); ++i) {
      int32_t d = 0;
      std::memcpy(&d, view->GetReport(i), 4);
      out.push_back(d);
    }
    return out;
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> out;
    for (int i = 0; i < view->GetFigureCount(); ++i) {
      CString t;
      view->GetFigure(i)->GetTitle(t);
      out.emplace_back((LPCSTR)t);
    }
    return out;
  }

  CKqControlApp app;
  CMDIFrameWnd* main = nullptr;
  SendingFrame* frame = nullptr;
  CKqGraphicFinanceView* view = nullptr;
  StockUserInfo stock;
};

TEST_F(FinanceGraphic, AStockSendsTheHistoryRequest) {
  view->SetStock(&stock, 1);
  ASSERT_EQ(frame->sent.size(), 1u);
  const std::vector<uint8_t>& r = frame->sent[0];
  ASSERT_EQ(r.size(), 28u);
  uint16_t type = 0, count = 0;
  uint32_t key = 0;
  std::memcpy(&type, r.data(), 2);
  std::memcpy(&key, r.data() + 4, 4);
  std::memcpy(&count, r.data() + 16, 2);
  // 2050 is 0x0802, the type Answer writes by default.
  EXPECT_EQ(type, 2050);
  EXPECT_EQ(r[3], 0);
  EXPECT_EQ(key, (uint32_t)view->GetViewKey());
  EXPECT_EQ(count, 1);
  EXPECT_EQ(0, std::memcmp(r.data() + 8, &stock.m_stockCode, 8));
  // The stock goes out twice: in the header at 8 and as the single entry of the list at 20, which
  // ends the request at 28 bytes.
  EXPECT_EQ(0, std::memcmp(r.data() + 20, &stock.m_stockCode, 8));
  EXPECT_EQ(r[18] | r[19], 0) << "option 0";
  EXPECT_EQ((LPCSTR)view->GetPageName(), std::string("浦发银行 600000 - 多股财务图"));
  EXPECT_EQ(view->GetFigureCount(), 3);
}

TEST_F(FinanceGraphic, OnlyItsOwnAnswerWithReportsReplacesTheReports) {
  view->SetStock(&stock, 1);
  const uint8_t index = AskedIndex();
  ASSERT_EQ(Deliver(Answer(index, {20211231, 20221231})), 1);
  const std::vector<int32_t> before = Kept();
  ASSERT_EQ(before.size(), 2u);
  // Each case spoils one field of an otherwise good answer, so a refusal can only come from that
  // field. The cast lets an index of 0 wrap to 255.
  struct Case {
    const char* what;
    std::vector<uint8_t> answer;
  } ignored[] = {
      {"another type", Answer(index, {20231231}, -1, 0x0801)},
      {"an older index", Answer((uint8_t)(index - 1), {20231231})},
      {"count 0", Answer(index, {20231231}, 0)},
  };
  for (const Case& c : ignored) {
    EXPECT_EQ(Deliver(c.answer), 0) << c.what;
    EXPECT_EQ(Kept(), before) << c.what;
  }
  // A count past the bytes received: only the reports there are read.
  EXPECT_EQ(Deliver(Answer(index, {20191231, 20201231, 20211231}, 9), kRecordsAt + 2 * kRecordLength + 40), 1);
  // The count claims 9 and the third record has only 40 bytes, so two are kept. The earlier 2021
  // and 2022 reports are gone: an answer replaces the list and does not add to it.
  EXPECT_EQ(Kept(), (std::vector<int32_t>{20191231, 20201231}));
  // Not one whole report: nothing changes.
  EXPECT_EQ(Deliver(Answer(index, {20231231}), kRecordsAt + 100), 0);
  EXPECT_EQ(Kept(), (std::vector<int32_t>{20191231, 20201231}));
}

TEST_F(FinanceGraphic, TheLastReportOfEachYearIsKeptInAnswerOrder) {
  view->SetStock(&stock, 1);
  // 2017's year-end stands between two reports of 2018: it is the last of its year.
  Deliver(Answer(AskedIndex(), {20180630, 20171231, 20181231, 20190331, 20190630, 20191231, 20200331}));
  // The kept reports are numbers 1, 2, 5 and 6 of the answer, counted from 0. 2018 takes the place
  // of its last report, not its first, and so comes after 2017.
  EXPECT_EQ(Kept(), (std::vector<int32_t>{20171231, 20181231, 20191231, 20200331}));
  // Each chart shows every year, its item's value of each report.
  GFFITEMEX* first = view->GetFigure(0)->GetItemArray()->GetAt(0);
  EXPECT_EQ(view->GetFigure(0)->GetItemArray()->GetSize(), 4);
  // The first item comes from report 1, whose figure 1 is 1 × 100 + 1 = 101; a value of 1 would
  // mean the dropped June report was read.
  EXPECT_EQ(first->m_nDate, 20171231);
  EXPECT_DOUBLE_EQ(first->m_dValue, 101) << "item 应收款 (id 1) of the second report";
}

TEST_F(FinanceGraphic, PagingShowsThreeItemsAtATimeToTheNineteenthAlone) {
  view->SetStock(&stock, 1);
  Deliver(Answer(AskedIndex(), {20221231, 20231231}));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"应收款(千元)", "主营收入(千元)", "利润总额(千元)"}));
  std::vector<int> tops;
  for (int i = 0; i < 7; ++i) {
    view->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    tops.push_back(view->GetTopItem());
  }
  // Each key moves by three items. From 18, the last of the nineteen counted from 0, the seventh
  // press has nowhere to go and the top stays.
  EXPECT_EQ(tops, (std::vector<int>{3, 6, 9, 12, 15, 18, 18}));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"长期负债(千元)", "", ""})) << "19 alone";
  EXPECT_EQ(view->GetFigure(1)->GetItemArray()->GetSize(), 0);
  view->SendMessage(WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(view->GetTopItem(), 0);
  view->SendMessage(WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(view->GetTopItem(), 18);
  EXPECT_EQ(view->GetScrollBar().GetScrollPos(), 18);
  // The wheel: 240 up is two pages up.
  view->SendMessage(WM_KEYDOWN, VK_HOME, 0);
  for (int i = 0; i < 3; ++i) view->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
  ASSERT_EQ(view->GetTopItem(), 9);
  // The high word carries the wheel distance, 120 a notch. Two notches of three items take the top
  // from 9 to 3; the -120 below brings it to 6.
  view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0);
  kr::test::PumpPending();
  EXPECT_EQ(view->GetTopItem(), 3);
  view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-120), 0);
  kr::test::PumpPending();
  EXPECT_EQ(view->GetTopItem(), 6);
}

TEST_F(FinanceGraphic, TheTipNamesTheBarUnderTheMouse) {
  // Static so that the lambda can reach it without a capture; it therefore keeps its content
  // between runs of the test and is emptied first.
  static std::vector<std::string> tips;
  tips.clear();
  CKqGraphicFinanceView::ShowTip = [](CPoint, const CString& title, const CString& text) {
    tips.push_back(std::string((LPCSTR)title) + "|" + (LPCSTR)text);
  };
  view->SetStock(&stock, 1);
  Deliver(Answer(AskedIndex(), {20221231, 20231231}));
  CKqGraphicFinanceFigure* chart = view->GetFigure(0);
  ASSERT_GT(chart->GetItemArray()->GetSize(), 0);
  // The point is taken from the chart's own layout, so the test doesn't depend on where the bars
  // are drawn. Item 0 is the 2022 report.
  const CPoint bar = chart->GetItemRect(0).CenterPoint();
  view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(bar.x, bar.y));
  ASSERT_EQ(tips.size(), 1u);
  // rfind with position 0 can match only at the start, so this checks that the tip's title is
  // exactly the text before the bar sign.
  EXPECT_EQ(tips[0].rfind("财务图示提示|", 0), 0u) << tips[0];
  EXPECT_NE(tips[0].find("2022"), std::string::npos) << tips[0];
  // Over the title strip there is no chart: no tip.
  view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(tips.size(), 1u);
}

TEST_F(FinanceGraphic, ExportSavesThePagesPictureAfterThePictureOnlyDialogAndTheQuestion) {
  namespace fs = std::filesystem;
  view->SetStock(&stock, 1);
  Deliver(Answer(AskedIndex(), {20211231, 20221231, 20231231}));
  view->UpdateWindow();
  const fs::path dir = fs::path(kr::test::ProgramFolder()) / "finance_export";
  fs::create_directories(dir);
  const std::string path = (dir / "finance.bmp").string();
  // A file left by an earlier run would bring up the overwrite question and break the check that
  // No writes nothing.
  fs::remove(path);
  // Exports once with the given reply to the message box and returns the confirmation and failure
  // boxes that were logged. The dialog's handler and the reply are queued before ExportToFile,
  // because the dialog is answered while that call is still running.
  auto run = [&](int answer) {
    std::vector<std::string> tabs;
    std::string proposed;
    kr::UiScript script;
    script.Dialog([&](HWND dlg) {
      HWND tab = ::GetDlgItem(dlg, IDC_OUTPUT_TABS);
      for (int i = 0; i < (int)::SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0); ++i) {
        char text[64] = {};
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendMessageA(tab, TCM_GETITEMA, i, (LPARAM)&item);
        tabs.push_back(text);
      }
      char name[MAX_PATH] = {};
      ::GetDlgItemTextA(dlg, IDC_OUTPUT_NAME, name, sizeof name);
      proposed = name;
      ::RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      kr::test::PumpPending();
      const std::string captures = kr::test::CaptureDir("../quote");
      EXPECT_TRUE(kr::display::CaptureWindow(dlg, (captures + "/data_output_finance.png").c_str()));
      ::SetDlgItemTextA(dlg, IDC_OUTPUT_NAME, path.c_str());
      ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(dlg, IDOK));
    });
    script.MsgBox(answer);
    // Cleared for each run, so the boxes counted below belong to this export alone.
    kr::UiScript::ClearLog();
    view->ExportToFile();
    EXPECT_EQ(tabs, std::vector<std::string>{"图形文件"});
    EXPECT_EQ(proposed, std::string((LPCSTR)CKqTools::ZetGetCurrentExeBasePath()) + "Kq.bmp");
    std::vector<std::string> boxes;
    // Failure boxes are gathered along with the questions, so an export that fails also upsets the
    // callers' check for exactly one box.
    for (const std::string& line : kr::UiScript::LogLines())
      if (line.find("确认提示") != std::string::npos || line.find("失败") != std::string::npos) boxes.push_back(line);
    return boxes;
  };
  // No writes nothing.
  run(IDNO);
  EXPECT_FALSE(fs::exists(path));
  const std::vector<std::string> asked = run(IDYES);
  ASSERT_EQ(asked.size(), 1u);
  CString question;
  question.Format("确定输出文件到：%s吗？", path.c_str());
  EXPECT_NE(asked[0].find((LPCSTR)question), std::string::npos) << asked[0];
  ASSERT_TRUE(fs::exists(path));
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 54 bytes are the bitmap's two headers, 14 and 40; the width stands at 18 and the height at 22.
  ASSERT_GT(bmp.size(), 54u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  int32_t width = 0, height = 0;
  std::memcpy(&width, bmp.data() + 18, 4);
  std::memcpy(&height, bmp.data() + 22, 4);
  // The page less its scroll bar.
  CRect client;
  view->GetClientRect(&client);
  EXPECT_EQ(width, client.Width());
  // A bitmap stored top row first has a negative height, hence the absolute value.
  EXPECT_EQ(std::abs(height), client.Height());
  // The picture holds the page as painted: the title strip's name colour is in it.
  const COLORREF name = 0xC0C000;
  bool found = false;
  // A COLORREF holds red in its low byte while the bitmap stores blue first, so the bytes sought
  // are C0 C0 00. Going byte by byte needs no knowledge of row padding, but a match may also span
  // two neighbouring pixels.
  for (size_t i = 54; i + 2 < bmp.size() && !found; i += 1)
    found = bmp[i] == GetBValue(name) && bmp[i + 1] == GetGValue(name) && bmp[i + 2] == GetRValue(name);
  EXPECT_TRUE(found) << "no pixel of the name's colour";
  // An existing file is asked about before it is written over.
  const std::vector<std::string> again = run(IDNO);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_NE(again[0].find("已存在"), std::string::npos) << again[0];
}

TEST_F(FinanceGraphic, TheStartUpsRefreshAsksAgainAndFindsAStockThatCameLate) {
  // The stock is put in the page info only, without SetStock, so the view has to look it up itself
  // when it is refreshed.
  PageViewInfo* info = view->GetPageInfo();
  info->m_nMarket = 0x1101;
  std::memcpy(info->m_szCode, "600123", 6);
  // Before the code tables: no stock, nothing asked.
  frame->NotifyPageViews();
  EXPECT_TRUE(frame->sent.empty());
  EXPECT_EQ(view->GetOwnStock(), nullptr);
  sysbench_test::AddMarket(0x1100, 20260105, {{0x1100, "指数"}, {0x1101, "A股"}}, {{0x1101, "600123", "测试股份"}});
  frame->NotifyPageViews();
  ASSERT_EQ(frame->sent.size(), 1u);
  ASSERT_NE(view->GetOwnStock(), nullptr);
  // The request's stock starts at 8 with the two-byte market, so the code is bytes 10 to 15.
  EXPECT_EQ(std::string(frame->sent[0].data() + 10, frame->sent[0].data() + 16), "600123");
  // Every later refresh asks again; a plain repaint does not.
  frame->NotifyPageViews();
  EXPECT_EQ(frame->sent.size(), 2u);
  view->RefreshPage(0, 0);
  EXPECT_EQ(frame->sent.size(), 2u);
}

}  // namespace
