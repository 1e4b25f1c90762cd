// The grade wizard on answers given as data: the present grade from the user record, the
// grade list in reverse with the applied grade selected, the matrix's counted services and
// their grade sets, No and a declined agreement, Enter and Escape.
#include <gtest/gtest.h>

#include <afxcmn.h>
#include <afxwin.h>

#include <kr/uiscript.h>

#include <string>
#include <vector>

#include "answer_fixture.h"
#include "infoservice/grade/GradeFunctions.h"
#include "infoservice/grade/ZiXunUserGrade.h"
#include "infoservice/grade/grade_res.h"
#include "kr/test/pump.h"

using infotest::Answer;
using infotest::AnswerShape;

namespace {

// The request sink is a plain function pointer and can't carry a fixture, so Record reaches the
// running test's list through this pointer.
std::vector<std::string>* g_sent = nullptr;
void Record(const char* p, int n) { g_sent->emplace_back(p, (size_t)n); }

// The last field gets its 0x01 too, so the byte ends a field rather than standing between two.
std::string Fields(const std::vector<std::string>& f) {
  std::string s;
  for (const std::string& x : f) s += x + '\x01';
  return s;
}

// The remaining shape keeps its defaults: status 0, a valid check word and no prefix.
std::string Sp(uint16_t function, const std::string& text) {
  AnswerShape a;
  a.function = function;
  a.text = text;
  return Answer(a);
}

// The text starts with the column count and row count (16 and 1), then come 16 column names and 16
// values. Adding a column means changing the count, the names and the values together.
std::string UserRecord(const std::string& ranks, const std::string& applied) {
  return Sp(20056, Fields({"16", "1", "l_depart_no", "vc_user_no", "vc_user_name", "vc_depart_name", "l_open_star",
                           "l_date_zx", "l_hq_depart", "l_getzx_count", "l_getzx_date", "vc_remind_info", "l_pass",
                           "l_falg", "l_zb_appliction", "l_vip_appliction", "vc_rank_no", "vc_applicate_rank", "77",
                           "u1", "张三", "总部", "1", "0", "0", "0", "0", "", "1", "0", "0", "0", ranks, applied}));
}

// Fifteen columns and four rows. The rank numbers are 1, 2, 4 and 8, one bit each, so that the
// grades of a service can be joined in one number. The number is also put into the agreement and
// the commission, which makes each row recognisable: grade 4 has 0.4%.
std::string Grades() {
  std::vector<std::string> f = {"15", "4", "l_depart_no", "l_rank_no", "c_index_type", "l_rank_type", "vc_rank_name",
                                "en_index_max", "en_index_min", "en_rank_fee", "en_rank_fee1", "en_rank_fee2",
                                "en_rank_fee3", "l_rank_ts", "vc_agreement", "en_commision", "l_level"};
  const char* names[] = {"一级", "二级", "三级", "四级"};
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(1 << i);
    for (const std::string& v : {std::string("1"), n, std::string("1"), std::string("3"), std::string(names[i]),
                                 std::string("100"), std::string("0"), std::string("0"), std::string("0"),
                                 std::string("0"), std::string("0"), std::string("1"),
                                 std::string("协议") + n, std::string("0.") + n + "%", n})
      f.push_back(v);
  }
  return Sp(20012, Fields(f));
}

// Ten columns and six rows. Service 301 comes twice, for grades 2 and 4. Services 302, 303 and 304
// have an empty, a two-letter and a multi-byte site, the cases that must not be counted.
std::string Services() {
  std::vector<std::string> f = {"10", "6", "l_depart_no", "l_rank_no", "vc_rank_name", "l_service_no", "l_title",
                                "vc_service_name", "vc_kind_link", "vc_service_site", "vc_service_type",
                                "vc_service_content"};
  auto row = [&](const char* grade, const char* service, const char* title, const char* name, const char* site) {
    for (const char* v : {"1", grade, "", service, title, name, "", site, "0", "内容"}) f.push_back(v);
  };
  row("2", "301", "1", "快讯", "A");
  row("4", "301", "0", "快讯二", "A");
  row("1", "302", "1", "空位", "");
  row("1", "303", "1", "两个", "AB");
  row("1", "304", "1", "汉字", "资");
  row("8", "305", "0", "研究", "B");
  return Sp(20037, Fields(f));
}

class Wizard : public ::testing::Test {
 protected:
  void SetUp() override {
    g_sent = &sent;
    // The sink is set before the queue is emptied, so requests left by earlier tests land in the
    // list and are cleared with it. What follows then comes from this wizard alone.
    SetInfoRequestSink(&Record);
    while (SendNextInfoRequest()) {
    }
    sent.clear();
    ASSERT_TRUE(wizard.Create(IDD_ZIXUN_USER_GRADE, nullptr));
    // The handle is kept apart because a test may end the wizard itself, and TearDown must still
    // be able to ask whether the window exists.
    h = wizard.GetSafeHwnd();
  }
  void TearDown() override {
    if (::IsWindow(h)) wizard.DestroyWindow();
    // Requests still queued are sent while the sink and its list exist; Record would otherwise
    // write through a null pointer.
    while (SendNextInfoRequest()) {
    }
    SetInfoRequestSink(nullptr);
    g_sent = nullptr;
  }
  // The answer goes straight to the wizard's handler, so no connection is needed.
  void Feed(const std::string& payload) { wizard.ProcessAnswer(payload.data(), (long)payload.size()); }
  // The function number of the last request sent.
  int LastFunction() {
    // Requests wait in a queue until they are sent one by one, so it is emptied before looking at
    // the last.
    while (SendNextInfoRequest()) {
    }
    if (sent.empty()) return 0;
    const std::string& p = sent.back();
    // The number is read low byte first from offsets 28 and 29, not from offset 20 as in an
    // answer. A request shorter than 30 bytes gives 0.
    return p.size() >= 30 ? (uint8_t)p[28] | (uint8_t)p[29] << 8 : 0;
  }
  std::string Text(int id) {
    CString s;
    wizard.GetDlgItemText(id, s);
    return (LPCSTR)s;
  }
  CComboBox& Rank() { return *static_cast<CComboBox*>(wizard.GetDlgItem(IDC_GRADE_RANK)); }
  CListCtrl& List(int id) { return *static_cast<CListCtrl*>(wizard.GetDlgItem(id)); }
  // The command is sent directly to the wizard, so it arrives even if the button is disabled;
  // tests check the enabled state separately. Pumping then handles whatever the click posted.
  void Click(int id) {
    wizard.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)wizard.GetDlgItem(id)->GetSafeHwnd());
    kr::test::PumpPending();
  }
  // The answers go in the order the wizard asks for them: user record, grades, services. After the
  // third it is at step 0, and Next takes it to step 1.
  void ToStepOne() {
    Feed(UserRecord("3|2|二级", "3|4|三级"));
    Feed(Grades());
    Feed(Services());
    Click(IDC_GRADE_NEXT);
  }

  std::vector<std::string> sent;
  CZiXunUserGrade wizard;
  HWND h = nullptr;
};

TEST_F(Wizard, UserRecordsLastServiceGradeWinsAndTheChainGoesOn) {
  EXPECT_EQ(LastFunction(), 20056) << "the user record is asked first";
  EXPECT_EQ(wizard.Step(), -1);
  EXPECT_EQ(Text(IDC_GRADE_NOTES), "正在下载相应数据.请耐心等待.....");
  // Of the four records, the first has another kind than 3 and the third lacks a name. That leaves
  // 金卡 and 银卡, and the later one becomes the present grade, although its number is lower.
  Feed(UserRecord("1|5|行情\x02" "3|8|金卡\x02" "3|9\x02" "3|2|银卡", ""));
  EXPECT_EQ(Text(IDC_GRADE_LEVEL), "您目前等级：银卡");
  EXPECT_EQ(g_nGradeCurrentRank, 2);
  EXPECT_EQ(g_nGradeDepartNo, 77);
  EXPECT_EQ(Text(IDC_GRADE_USER), "用户：u1  名称：张三");
  EXPECT_EQ(LastFunction(), 20012);

  Feed(Grades());
  EXPECT_EQ(LastFunction(), 20037);
  ASSERT_EQ(Rank().GetCount(), 4);
  CString first;
  Rank().GetLBText(0, first);
  EXPECT_EQ(first, "四级") << "the list runs in reverse answer order";
  // Row 0 of four stands at 4 - 1 - 0 = 3 in the reversed list.
  EXPECT_EQ(Rank().GetCurSel(), 3) << "no applied grade: the first answer row, the last entry";
  EXPECT_EQ(List(IDC_GRADE_COMMISSION).GetItemText(1, 1), "日均资产");

  Feed(Services());
  EXPECT_EQ(wizard.Step(), 0);
  // Only single-byte sites count: 301 (grades 2 | 4) and 305.
  ASSERT_EQ(wizard.m_serviceMap.GetCount(), 2);
  tagZXSrvInfoValue v;
  ASSERT_TRUE(wizard.m_serviceMap.Lookup(301, v));
  // The grades of both 301 rows are joined: 2 | 4 = 6. The name stays that of the first row.
  EXPECT_EQ(v.nNumber, 6);
  EXPECT_EQ(v.strName, "快讯");
  CListCtrl& matrix = List(IDC_GRADE_MATRIX);
  ASSERT_EQ(matrix.GetItemCount(), 4);
  // Matrix rows follow the answer order, so row 1 is grade 2 and row 2 is grade 4, whose title is
  // 0. Row 0 is grade 1, which does not have service 301.
  EXPECT_EQ(matrix.GetItemText(1, 1), "●") << "grade 2, service 301, title 1";
  EXPECT_EQ(matrix.GetItemText(2, 1), "△");
  EXPECT_EQ(matrix.GetItemText(0, 1), "※");
  EXPECT_TRUE(::IsWindowEnabled(wizard.GetDlgItem(IDC_GRADE_NEXT)->GetSafeHwnd()));
}

TEST_F(Wizard, AppliedGradeIsSelectedAndACommissionRowSelectsItsGrade) {
  Feed(UserRecord("3|2|二级", "3|4|三级"));
  Feed(Grades());
  CString sel;
  Rank().GetLBText(Rank().GetCurSel(), sel);
  EXPECT_EQ(sel, "三级");
  // A hand-made click notification stands in for the mouse, with the clicked row in iItem.
  NMLISTVIEW click{};
  click.hdr.hwndFrom = List(IDC_GRADE_COMMISSION).GetSafeHwnd();
  click.hdr.idFrom = IDC_GRADE_COMMISSION;
  click.hdr.code = NM_CLICK;
  click.iItem = 0;
  wizard.SendMessage(WM_NOTIFY, IDC_GRADE_COMMISSION, (LPARAM)&click);
  EXPECT_EQ(Rank().GetCurSel(), 3) << "commission row 0 is the last grade entry";
}

TEST_F(Wizard, NoGoesBackToStepOneAndADeclinedAgreementSendsNothing) {
  ToStepOne();
  EXPECT_EQ(wizard.Step(), 1);
  EXPECT_EQ(Text(IDC_GRADE_NEXT), "申请");
  {
    kr::UiScript script;
    script.MsgBox(IDNO);
    Click(IDC_GRADE_NEXT);
    // Nothing pending shows that the question really appeared and took the No.
    EXPECT_EQ(script.Pending(), 0u);
  }
  EXPECT_EQ(wizard.Step(), 1);
  EXPECT_TRUE(::IsWindowEnabled(wizard.GetDlgItem(IDC_GRADE_PREV)->GetSafeHwnd()));
  EXPECT_NE(Text(IDC_GRADE_NOTES).find("您选择的申请等级是：三级，佣金为：0.4%"), std::string::npos);

  // Called only to empty the queue, so that the count taken next covers all earlier requests.
  LastFunction();
  const size_t before = sent.size();
  {
    kr::UiScript script;
    script.MsgBox(IDYES);
    // Yes to the question opens the agreement, and this step closes it with Cancel as the user
    // would.
    script.Dialog([](HWND agreement) { ::EndDialog(agreement, IDCANCEL); });
    Click(IDC_GRADE_NEXT);
  }
  while (SendNextInfoRequest()) {
  }
  EXPECT_EQ(sent.size(), before) << "declined: nothing sent";
  // The step has moved on to 2 even though the agreement was declined, and Next is disabled there.
  EXPECT_EQ(wizard.Step(), 2);
  EXPECT_FALSE(::IsWindowEnabled(wizard.GetDlgItem(IDC_GRADE_NEXT)->GetSafeHwnd()));
}

TEST_F(Wizard, EscapeAsksFirstEnterEndsAtOnce) {
  // The log outlives a single script, so it is cleared before each half to keep older lines from
  // deciding the result.
  kr::UiScript::ClearLog();
  {
    kr::UiScript script;
    script.MsgBox(IDNO);
    wizard.SendMessage(WM_COMMAND, IDCANCEL, 0);
  }
  bool asked = false;
  for (const std::string& l : kr::UiScript::LogLines()) asked |= l.find("您确定退出申请？") != std::string::npos;
  EXPECT_TRUE(asked);
  EXPECT_TRUE(::IsWindow(h)) << "No keeps the wizard";
  kr::UiScript::ClearLog();
  // Enter arrives as IDOK and must end without the question, so no log line may hold its text.
  wizard.SendMessage(WM_COMMAND, IDOK, 0);
  for (const std::string& l : kr::UiScript::LogLines()) EXPECT_EQ(l.find("您确定退出申请？"), std::string::npos);
}

}  // namespace
