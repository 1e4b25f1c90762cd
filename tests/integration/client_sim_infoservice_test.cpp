// The information service on the simulator through the real client: the greeting after
// the login, the user's service query on the answering connection and the service list it
// brings; a window's four text actions answered under its own key; the simulator's frame
// heads accepted by the client's checks (both programs rotate the same way).
#include <gtest/gtest.h>

#include <KqBaseMainFrame.h>

#include <map>
#include <string>

#include "client_sim_fixture.h"
#include "info/InfoService.h"
#include "infoservice/protocol/InfoCheckWord.h"
#include "infoservice/protocol/InfoServicePacket.h"
#include "infoservice/protocol/ServiceRequest.h"
#include "infoservice/grade/GradeFunctions.h"
#include "infoservice/grade/ZiXunUserGrade.h"
#include "infoservice/grade/grade_res.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"

namespace {

using kr::test::PumpUntil;

// Keeps the text answers addressed to its own key, by action.
class TextWindow : public clientsim::NotifyWindow {
 public:
  TextWindow() : key(this) {}
  InfoWindowKey key;
  std::map<std::string, std::map<std::string, std::string>> answers;
  int foreign = 0;

 protected:
  void OnAnswer(const CNI_ReceiveData& received) override {
    long n = 0;
    const char* payload = InfoAnswerPayload(&received, key.Get(), n);
    if (payload == nullptr) {
      if (InfoAnswerPayload(&received, key.Get() + 1000, n) != nullptr) ++foreign;
      return;
    }
    CMapStringToString values;
    if (ParseTextAnswer(payload, n, values) < 4) return;
    CString action;
    values.Lookup("ACTION", action);
    auto& kept = answers[(LPCSTR)action];
    POSITION pos = values.GetStartPosition();
    while (pos) {
      CString k, v;
      values.GetNextAssoc(pos, k, v);
      kept[(LPCSTR)k] = (LPCSTR)v;
    }
  }
};

class InfoServiceOnSimulator : public clientsim::ClientFixture<TextWindow> {
 protected:
  InfoServiceOnSimulator() : ClientFixture("InfoServiceOnSimulator", clientsim::kShownPage) {}
  void SetUp() override {
    CKqBaseMainFrame::m_sSrvCheckInfo.DeleteMap();
    ClientFixture::SetUp();
  }
  // Logged in with the initial transfer done, so that nothing of it is cut off.
  void Connect() {
    LogIn();
    ASSERT_TRUE(PumpUntil([&] { return StockCount(0x1100) > 0; })) << sim.Dump();
  }
};

TEST_F(InfoServiceOnSimulator, GreetingBringsTheServiceListAndTextActionsTheirAnswers) {
  Connect();
  ASSERT_TRUE(PumpUntil([&] { return FindServiceCheckItem("301") != nullptr; })) << sim.Dump();
  EXPECT_EQ(sim.Count("information procedure 20054 answered with status 0"), 1) << sim.Dump();
  const ServiceCheckItem* item = FindServiceCheckItem("301");
  EXPECT_STREQ(item->vc_user_no, "demo");
  EXPECT_EQ(item->l_depart_no, 10000);
  EXPECT_STREQ(item->vc_service_name, "早间快讯");
  // The demo account's grade opens only the first of the three services.
  EXPECT_EQ(FindServiceCheckItem("302"), nullptr);
  // The rights block of the login names the user and the service flag.
  EXPECT_EQ(InfoServiceUserName(), "演示用户");
  EXPECT_EQ(InfoServiceFlag(), 1u);
  EXPECT_EQ(CKqBaseMainFrame::m_sSrvCheckInfo.m_nSalesDepartment, 10000);

  // A window's four text actions come back under its own key.
  const char* actions[] = {"getdepartment", "getoperator", "getservicedetail", "getrankinfo"};
  for (const char* a : actions) SendTextRequest(CString("Action=") + a + "\r\n", watcher.key.Get());
  // And one under a key nobody holds.
  SendTextRequest("Action=getoperator\r\n", watcher.key.Get() + 1000);
  ASSERT_TRUE(PumpUntil([&] { return watcher.answers.size() == 4 && watcher.foreign >= 1; })) << sim.Dump();
  for (const char* a : actions) {
    const auto& kept = watcher.answers[a];
    EXPECT_EQ(kept.at("ERRORNO"), "1") << a;
    CString upper(a);
    upper.MakeUpper();
    ASSERT_TRUE(kept.count((LPCSTR)upper)) << a;
  }
  EXPECT_NE(watcher.answers["getdepartment"]["GETDEPARTMENT"].find("10000|总部"), std::string::npos);
  EXPECT_EQ(sim.Count("information text action"), 5);
}

std::string Text(HWND dialog, int id) {
  char buf[1024] = {};
  ::GetDlgItemTextA(dialog, id, buf, sizeof buf);
  return buf;
}
void Click(HWND dialog, int id) {
  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dialog, id));
  kr::test::PumpPending();
}
std::string Cell(HWND dialog, int id, int item, int column) {
  auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(dialog, id)));
  return (LPCSTR)list->GetItemText(item, column);
}
bool Logged(const std::string& part) {
  for (const std::string& l : kr::UiScript::LogLines())
    if (l.find(part) != std::string::npos) return true;
  return false;
}

TEST_F(InfoServiceOnSimulator, GradeWizardAppliesAndASecondOpeningSelectsTheAppliedGrade) {
  Connect();
  kr::UiScript::ClearLog();
  kr::UiScript script;
  std::string level, user, title0, title1, next1, rankShown, reopened;
  std::vector<std::string> matrixRow;
  int matrixItems = 0, commissionItems = 0, rankCount = 0;
  script.Dialog([&](HWND h) {
    auto* wizard = dynamic_cast<CZiXunUserGrade*>(CWnd::FromHandlePermanent(h));
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return wizard->Step() == 0; })) << sim.Dump();
    level = Text(h, IDC_GRADE_LEVEL);
    user = Text(h, IDC_GRADE_USER);
    title0 = Text(h, IDC_GRADE_TITLE);
    auto* matrix = static_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(h, IDC_GRADE_MATRIX)));
    matrixItems = matrix->GetItemCount();
    for (int c = 0; c < 4; ++c) matrixRow.push_back(Cell(h, IDC_GRADE_MATRIX, 0, c));
    clientsim::CaptureRedrawn(wizard, "grade_wizard_step0.png");

    Click(h, IDC_GRADE_NEXT);
    title1 = Text(h, IDC_GRADE_TITLE);
    next1 = Text(h, IDC_GRADE_NEXT);
    commissionItems = static_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(h, IDC_GRADE_COMMISSION)))->GetItemCount();
    HWND rank = ::GetDlgItem(h, IDC_GRADE_RANK);
    rankCount = (int)::SendMessageA(rank, CB_GETCOUNT, 0, 0);
    ::SendMessageA(rank, CB_SELECTSTRING, (WPARAM)-1, (LPARAM) "金卡会员");
    ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_GRADE_RANK, CBN_SELCHANGE), (LPARAM)rank);
    clientsim::CaptureRedrawn(wizard, "grade_wizard_step1.png");

    // "申请": the question (Yes), the agreement ("同意"), then the application goes out.
    Click(h, IDC_GRADE_NEXT);
    ASSERT_TRUE(PumpUntil([&] { return Logged("申请完成"); })) << sim.Dump();
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_GRADE_NEXT)));
  });
  script.MsgBox(IDYES);
  script.Dialog([](HWND agreement) { Click(agreement, IDOK); });
  script.Dialog([&](HWND h) {
    auto* wizard = dynamic_cast<CZiXunUserGrade*>(CWnd::FromHandlePermanent(h));
    ASSERT_TRUE(PumpUntil([&] { return wizard->Step() == 0; })) << sim.Dump();
    Click(h, IDC_GRADE_NEXT);
    char buf[64] = {};
    ::GetDlgItemTextA(h, IDC_GRADE_RANK, buf, sizeof buf);
    reopened = buf;
  });
  main->SendMessage(WM_COMMAND, 30027, 0);
  kr::test::PumpPending();

  EXPECT_EQ(level, "您目前等级：普通会员");
  EXPECT_EQ(user, "用户：demo  名称：演示用户");
  EXPECT_EQ(title0, "等级对应服务明细表");
  EXPECT_EQ(matrixItems, 4) << "one row per grade";
  // The first grade reads only the first service's titles and none of the others.
  EXPECT_EQ(matrixRow, (std::vector<std::string>{"普通会员", "△", "※", "※"}));
  EXPECT_EQ(title1, "等级对应佣金明细表");
  EXPECT_EQ(next1, "申请");
  EXPECT_EQ(commissionItems, 4);
  EXPECT_EQ(rankCount, 4);
  EXPECT_EQ(sim.Count("grade application of demo:"), 1) << sim.Dump();
  EXPECT_EQ(sim.Count("vc_rank_no=4"), 1) << sim.Dump();
  EXPECT_EQ(sim.Count("c_state=2"), 1) << sim.Dump();
  EXPECT_EQ(sim.Count("vc_origin_rank=1"), 1) << sim.Dump();
  EXPECT_TRUE(Logged("您选择的申请等级是：金卡会员，佣金为：0.20%"));

  // Opened again: the grade applied for is the one selected.
  main->SendMessage(WM_COMMAND, 30027, 0);
  kr::test::PumpPending();
  EXPECT_EQ(reopened, "金卡会员");
  EXPECT_EQ(script.Pending(), 0u);
}

TEST(InfoServiceFrames, SimulatorsHeadsPassTheClientsChecks) {
  qsim::InfoLedger ledger;
  const std::string table = std::string("2\x01" "1\x01" "a\x01" "b\x01" "x\x01" "y\x01");
  for (int i = 0; i < 2; ++i) {  // the second one carries the "2003" prefix
    const qsim::Bytes payload = qsim::SpAnswerPayload(20056, 5, 0, table, ledger);
    const SpAnswer sp = CheckSpAnswer((const char*)payload.data(), (long)payload.size());
    ASSERT_EQ(sp.kind, SpAnswer::kTable) << i;
    EXPECT_FALSE(sp.lengthWarning);
    EXPECT_EQ(std::string(sp.text, (size_t)sp.textLength), table);
    AnswerFieldMap fields;
    CString error;
    EXPECT_EQ(CheckServiceAnswer(fields, (const char*)payload.data(), (long)payload.size(), error), 0) << error;
    ReleaseAnswerMap(fields);
  }
  EXPECT_EQ(qsim::kInfoLengthRotation, kr::info::kLengthRotation);
  EXPECT_EQ(qsim::kInfoSerialRotation, kr::info::kSerialRotation);
}

}  // namespace
