// The expert answers store and page: list items parsed, the text forms, the day's store
// with its one-day rule and its keys that may hold "=" and line breaks, and the expert page
// reloading for a date.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../../bars/bars_fixture.h"
#include "../tree/tree_fixture.h"
#include "StockManager.h"
#include "info/InfoModule.h"
#include "info/expert/ExpertOnlineItem.h"
#include "info/expert/ExportOnlineFile.h"
#include "info/expert/ViewExportOnline.h"
#include "info/text/InfoTextCtrl.h"

namespace {

using infotest::Native;

// Reads in binary mode, so the comparisons below also check the CR LF line ends. A missing file
// gives an empty string.
std::string Bytes(const CString& path) {
  std::ifstream in(Native(path), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Parses into a fresh record each time, so no field of an earlier item can show through when an
// item is turned down.
ExpertOnlineItem Parsed(const char* text) {
  ExpertOnlineItem item;
  item.ParseListItem(text);
  return item;
}

class ExpertStore : public ::testing::Test {
 protected:
  // The market comes first, as a new record takes its date from there, and no day file may be left
  // from an earlier run.
  void SetUp() override {
    infotest::AddTestMarket();  // the trading date 20260105
    std::filesystem::remove(Native(::kr::quote::expert::ExportOnlineFilePath()));
  }
  void TearDown() override {
    std::filesystem::remove(Native(::kr::quote::expert::ExportOnlineFilePath()));
    CStockManager::FreeStock();
  }
  // Sets the date explicitly over the market's, which lets a test save records of different days
  // under one market.
  static ExpertOnlineItem Record(const char* asker, const char* code, const char* question, int date) {
    ExpertOnlineItem r;
    r.m_strAsker = asker;
    r.m_strCode = code;
    r.m_strQuestion = question;
    r.m_nDate = date;
    return r;
  }
};

TEST(ExpertOnlineItem, ANewOrClearedRecordIsEmptyAndDatedByTheMarket) {
  CStockManager::FreeStock();
  {
    ExpertOnlineItem none;
    EXPECT_EQ(none.m_nDate, 0) << "no market, no date";
    EXPECT_EQ(none.m_nId, 0);
    EXPECT_EQ(none.m_hOwner, nullptr);
  }
  sysbench_test::AddMarket(0x1100, 20240105, {{0x1101, "A"}}, {{0x1101, "600036", "招商银行"}});
  ExpertOnlineItem item;
  EXPECT_EQ(item.m_nDate, 20240105);
  item.m_nId = 7;
  item.m_strQuestion = "question";
  item.m_strAnswer = "answer";
  item.m_hOwner = (HWND)0x10;
  item.Clear();
  EXPECT_EQ(item.m_nId, 0);
  EXPECT_TRUE(item.m_strQuestion.IsEmpty());
  EXPECT_TRUE(item.m_strAnswer.IsEmpty());
  EXPECT_EQ(item.m_nDate, 20240105);
  EXPECT_EQ(item.m_hOwner, (HWND)0x10) << "the owner is left as it is";
  CStockManager::FreeStock();
}

TEST(ExpertOnlineItem, ListItemsAreParsedFieldByField) {
  // The fields are id, asker, question, expert, answer, time and code. In the first row the time
  // 202601050905 is split into the date 20260105 and " (9:5)", which is added to the answer
  // without leading zeros.
  struct Case {
    const char* item;
    int id;
    const char* asker;
    const char* question;
    const char* code;
    const char* answer;
    int date;
  } cases[] = {
      {"12/demo/能买吗/张专家/持有/202601050905/600000", 12, "demo", "能买吗", "600000", "持有 (9:5)", 20260105},
      // Six fields: the code rides in square brackets in the question, the first pair becomes round.
      {"3/demo/[600000]走势[如何]/李/观望/202601051430", 3, "demo", "(600000)走势[如何]", "", "观望 (14:30)", 20260105},
      // An empty field counts for nothing: the later fields move one place left, so the
      // seventh becomes the time and there is no code.
      {"4/demo//能买吗/张/持有/202601051000", 4, "demo", "能买吗", "", "持有 (10:0)", 20260105},
      // Fewer than six fields: the record stays cleared.
      {"5/demo/问/专家/答", 0, "", "", "", "", 0},
  };
  for (const Case& c : cases) {
    const ExpertOnlineItem r = Parsed(c.item);
    EXPECT_EQ(r.m_nId, c.id) << c.item;
    EXPECT_STREQ(r.m_strAsker, c.asker) << c.item;
    EXPECT_STREQ(r.m_strQuestion, c.question) << c.item;
    EXPECT_STREQ(r.m_strCode, c.code) << c.item;
    // A date of 0 marks the row with too few fields. Its answer and date are not compared, but the
    // zero id shows that not even the leading 5 was taken over.
    if (c.date) {
      EXPECT_STREQ(r.m_strAnswer, c.answer) << c.item;
      EXPECT_EQ(r.m_nDate, c.date) << c.item;
    }
  }
  // In the third row the empty field is dropped, so the expert is read from the field after the
  // question that moved up.
  EXPECT_STREQ(Parsed(cases[2].item).m_strExpert, "张");
}

TEST(ExpertOnlineItem, TheTextFormsAndTheFormBody) {
  ExpertOnlineItem r;
  r.m_strAsker = "demo";
  r.m_strQuestion = "能买吗";
  EXPECT_STREQ(r.QuestionText(), "demo 问: 能买吗");
  EXPECT_STREQ(r.AnswerText(), "答:未回答");
  r.m_strCode = "600000";
  r.m_strExpert = "张";
  EXPECT_STREQ(r.QuestionText(), "demo 问: (600000)能买吗");
  EXPECT_STREQ(r.AnswerText(), "答:未回答") << "an expert without an answer is still unanswered";
  r.m_strAnswer = "持有";
  EXPECT_STREQ(r.AnswerText(), "张 答: 持有");
  // The first argument picks the asker, without regard to case, and an empty one accepts any
  // asker. The second chooses the line ends: "<br>" for TRUE, CR LF for FALSE. A record of another
  // asker gives an empty text.
  EXPECT_STREQ(r.DialogText("DEMO", TRUE), "demo 问: (600000)能买吗<br>张 答: 持有<br><br>");
  EXPECT_STREQ(r.DialogText("", FALSE), "demo 问: (600000)能买吗\r\n张 答: 持有\r\n\r\n");
  EXPECT_TRUE(r.DialogText("other", TRUE).IsEmpty());
  // "&" and "=" in the question stay inside the content value; GBK bytes go as %XX.
  r.m_strQuestion = "a&b=c 好";
  // A blank becomes "+", and the one Chinese character becomes its two GBK bytes, %BA%C3.
  EXPECT_STREQ(r.RequestBody(),
               "name=demo&specialname=%C8%AB%B2%BF%D7%A8%BC%D2&stockcode=600000&content=a%26b%3Dc+%BA%C3&isfrom=2");
}

TEST_F(ExpertStore, ADayIsKeptUntilARecordOfAnotherDayIsSaved) {
  ExpertOnlineItem a = Record("demo", "600000", "能买吗", 20260105);
  a.Save();
  ExpertOnlineItem b = Record("demo", "", "大盘如何", 20260105);
  b.m_strExpert = "张";
  b.m_strAnswer = "震荡 (9:5)";
  b.Save();
  EXPECT_EQ(a.GetStoredState(), 1);
  EXPECT_EQ(b.GetStoredState(), 2);
  // Each record is one line with the question text as key and the answer text as value. The date
  // under [Setting] tells which day the lines belong to.
  EXPECT_EQ(Bytes(::kr::quote::expert::ExportOnlineFilePath()),
            "[Setting]\r\nDate=20260105\r\n\r\n[Data]\r\ndemo 问: (600000)能买吗=答:未回答\r\n"
            "demo 问: 大盘如何=张 答: 震荡 (9:5)\r\n");
  // A stored question, answered or not, is refused and leaves the record as it was.
  ExpertOnlineItem pending = Record("x", "1", "y", 1);
  // 0 means refused and 1 means accepted. The comparison covers asker, code and question, so a new
  // question on the same code goes through.
  EXPECT_EQ(pending.SetQuestion("demo", "600000", "能买吗"), 0);
  EXPECT_EQ(pending.SetQuestion("demo", "", "大盘如何"), 0);
  EXPECT_STREQ(pending.m_strAsker, "x");
  EXPECT_EQ(pending.SetQuestion("demo", "600000", "新问题"), 1);
  EXPECT_STREQ(pending.m_strQuestion, "新问题");
  // The next day: only its record is left.
  ExpertOnlineItem c = Record("demo", "", "明天呢", 20260106);
  // The record's date, 20260106, differs from the one in the file, so saving it drops both earlier
  // records before it is written.
  c.Save();
  int length = 0, date = 0;
  // The caller owns the returned buffer and frees it with delete[]. The length includes the
  // terminating NUL.
  char* text = ExpertOnlineItem::ReadAllText(&length, &date);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "demo 问: 明天呢\r\n答:未回答\r\n\r\n");
  EXPECT_EQ(length, (int)strlen(text) + 1);
  EXPECT_EQ(date, 20260106);
  delete[] text;
  EXPECT_EQ(a.GetStoredState(), 0);
}

TEST_F(ExpertStore, EqualsSignsAndLineBreaksInAQuestionKeepTheFileWhole) {
  // In a key "=" would end the name too early and a line break would split the line. The key is
  // therefore stored with a full-width "＝" and with one blank for the CR LF pair.
  ExpertOnlineItem a = Record("demo", "", "市盈率=多少\r\n合理吗", 20260105);
  a.Save();
  ExpertOnlineItem b = Record("demo", "", "第二个", 20260105);
  b.Save();
  // The lookup changes the key in the same way as Save() does, otherwise the question would never
  // be found and could be sent twice.
  EXPECT_EQ(a.GetStoredState(), 1) << "found again under the same key";
  EXPECT_EQ(b.GetStoredState(), 1);
  ExpertOnlineItem again;
  EXPECT_EQ(again.SetQuestion("demo", "", "市盈率=多少\r\n合理吗"), 0);
  EXPECT_EQ(Bytes(::kr::quote::expert::ExportOnlineFilePath()),
            "[Setting]\r\nDate=20260105\r\n\r\n[Data]\r\ndemo 问: 市盈率＝多少 合理吗=答:未回答\r\n"
            "demo 问: 第二个=答:未回答\r\n");
  // A key with an empty value reads as unanswered; nothing stored reads as no text.
  ::kr::quote::expert::StartDay(20260105);
  EXPECT_EQ(ExpertOnlineItem::ReadAllText(nullptr, nullptr), nullptr);
  // Written by hand, because Save() puts the unanswered text in as the value and so would not
  // produce an empty one.
  std::ofstream(Native(::kr::quote::expert::ExportOnlineFilePath()), std::ios::binary | std::ios::trunc)
      << "[Setting]\r\nDate=20260105\r\n\r\n[Data]\r\ndemo 问: 空的=\r\n";
  char* text = ExpertOnlineItem::ReadAllText(nullptr, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "demo 问: 空的\r\n答:未回答\r\n\r\n");
  delete[] text;
}

TEST_F(ExpertStore, ThePageShowsTheStoreForItsDateAndAppends) {
  ExpertOnlineItem a = Record("demo", "600000", "能买吗", 20260105);
  a.Save();
  barstest::FrameWindows w;
  auto* page = new infotest::RecordingFrame;
  ASSERT_NO_FATAL_FAILURE(w.Open(page));
  auto* view = new CViewExportOnline;
  ASSERT_TRUE(
      view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), page, AFX_IDW_PANE_FIRST, nullptr));
  ASSERT_NE(view->GetTextCtrl(), nullptr);
  // Carriage returns are removed, so the comparison does not depend on how the control reports its
  // line ends.
  auto shown = [&] {
    CString s;
    view->GetTextCtrl()->GetRichEditCtrl().GetWindowText(s);
    s.Remove('\r');
    return std::string((LPCSTR)s);
  };
  EXPECT_EQ(shown(), "demo 问: (600000)能买吗\n答:未回答\n\n") << "the store, as the page opened";
  // Operation 3 reloads the page for the date in LPARAM. The store holds 20260105, so any other
  // date shows nothing.
  EXPECT_EQ(view->SendMessage(g_InfoModuleOperateMessage, 3, 20260106), 0);
  EXPECT_EQ(shown(), "") << "another date empties the page";
  view->SendMessage(g_InfoModuleOperateMessage, 3, 20260105);
  EXPECT_EQ(shown(), "demo 问: (600000)能买吗\n答:未回答\n\n");
  // Operation 1 takes a text pointer in LPARAM and appends that text on a new line, which explains
  // the third "\n" below.
  view->SendMessage(g_InfoModuleOperateMessage, 1, (LPARAM) "追加");
  EXPECT_EQ(shown(), "demo 问: (600000)能买吗\n答:未回答\n\n\n追加");
  // Exported as the store's own bytes.
  const CString copy = ::kr::quote::expert::ExportOnlineFilePath() + ".copy";
  EXPECT_EQ(view->ExportStore(copy, 0), 0);
  EXPECT_EQ(Bytes(copy), Bytes(::kr::quote::expert::ExportOnlineFilePath()));
  // TearDown removes the store alone, so the copy is deleted here.
  std::filesystem::remove(Native(copy));
  w.Close();
}

}  // namespace
