// Staff publish an information item through the real client on the simulator: the
// publishing window of command 28694 with its editor and attachment, the item listed back
// with its review state, loaded back, voided; an account without the publishing right
// refused by the window and by the server; the password changed for the next login.
#include <gtest/gtest.h>

#include <KqBaseMainFrame.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "client_sim_fixture.h"
#include "wire/Frame.h"
#include "htmleditor/CHtmlEditor.h"
#include "infoservice/items/InfoItemPackets.h"
#include "net/CommSend.h"
#include "infoservice/password/password_res.h"
#include "infoservice/publish/InfoSend.h"
#include "infoservice/publish/publish_res.h"
#include "kr/clock.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"

namespace {

using kr::test::PumpUntil;

using Quiet = clientsim::QuietWindow;

qsim::Settings PublishSettings() {
  qsim::Settings s = qsim::testing::TestSettings();
  s.accounts["editor"] = qsim::Md5Text("editor-pw");
  s.accounts["auditor"] = qsim::Md5Text("auditor-pw");
  qsim::InfoAccount editor;
  editor.attribute = 0x40800000;
  editor.infoOperator = 1;
  editor.sender = 501;
  editor.name = "资讯编辑";
  s.info.accounts["editor"] = editor;
  qsim::InfoAccount auditor = editor;
  auditor.attribute = 0x20800000;
  auditor.sender = 502;
  auditor.name = "资讯审核";
  s.info.accounts["auditor"] = auditor;
  return s;
}

std::string Text(HWND dialog, int id) {
  char buf[1024] = {};
  ::GetDlgItemTextA(dialog, id, buf, sizeof buf);
  return buf;
}
void Click(CWnd* dialog, int id) {
  dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dialog->m_hWnd, id));
  kr::test::PumpPending();
}
bool Logged(const std::string& part) {
  for (const std::string& l : kr::UiScript::LogLines())
    if (l.find(part) != std::string::npos) return true;
  return false;
}
std::string BodyOf(CInfoSend* w) {
  return (LPCSTR)w->Editor()->GetDocument().GetBodyElement(false).GetInnerHtml();
}
// The words of the editor's body: a loaded item is cleaned up once the editor has it (its
// paragraphs take the house format), so its markup may differ from what was typed.
std::string TextOf(CInfoSend* w) {
  return (LPCSTR)w->Editor()->GetDocument().GetBodyElement(false).GetInnerText();
}
int RowOf(CInfoSend* w, const std::string& title) {
  CListCtrl& list = w->TitleList();
  for (int i = 0; i < list.GetItemCount(); ++i)
    if (std::string((LPCSTR)list.GetItemText(i, 0)).find(title) != std::string::npos) return i;
  return -1;
}

class PublishOnSimulator : public clientsim::ClientFixture<Quiet> {
 protected:
  PublishOnSimulator() : ClientFixture("PublishOnSimulator", clientsim::kShownPage, PublishSettings()) {}
  void SetUp() override {
    CKqBaseMainFrame::m_sSrvCheckInfo.DeleteMap();
    CKqBaseMainFrame::m_sSrvCheckInfo.m_nUserAttribute = 0;
    ClientFixture::SetUp();
    clientPort = sim.port();
    kr::UiScript::ClearLog();
  }
  void LogInAs(const char* user, const char* password) {
    UseAccount(user, password);
    LogIn();
    ASSERT_TRUE(PumpUntil([&] { return sim.Count(std::string("login of ") + user + " accepted") > 0; })) << sim.Dump();
    ASSERT_TRUE(PumpUntil([&] { return StockCount(0x1100) > 0; })) << sim.Dump();
  }
  // The connection's copy of the shared record read again: the next login is user's.
  static void UseAccount(const char* user, const char* password) {
    clientsim::WriteSimSettings(clientPort, "127.0.0.1", user, password);
    if (CCommunicationDllConnect* c = GetCommDataManager()->GetCommByID(COMM_SRV_QUOTES)) c->DqtSetCommOptions(4);
  }
  static inline int clientPort = 0;
  // The window of command 28694, its categories in and its editor ready.
  // The system menu's "发表地雷" goes to the main window, which hands it to the page frame.
  CInfoSend* OpenWindow() {
    main->SendMessage(WM_COMMAND, 28694, 0);
    kr::test::PumpPending();
    CInfoSend* w = CInfoSend::Instance();
    if (!w) return nullptr;
    auto* categories = static_cast<CComboBox*>(w->GetDlgItem(IDC_SEND_CATEGORY));
    EXPECT_TRUE(PumpUntil([&] {
      return categories->GetCount() == 3 && w->Editor() && w->Editor()->IsReady() &&
             w->Editor()->GetDocument().GetBodyElement(false).Valid();
    })) << sim.Dump();
    return w;
  }
};

TEST_F(PublishOnSimulator, AnItemIsPublishedListedLoadedBackAndVoided) {
  LogInAs("editor", "editor-pw");
  CInfoSend* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  std::string caption;
  {
    CString c;
    w->GetWindowText(c);
    caption = (LPCSTR)c;
  }
  EXPECT_EQ(caption, "资讯录入    账号:[editor]名称[资讯编辑]");
  EXPECT_TRUE(w->RefreshRunning());
  // The 30-second refresh runs on the wall clock: off while the test walks the list.
  w->CheckDlgButton(IDC_SEND_AUTO_REFRESH, BST_UNCHECKED);
  Click(w, IDC_SEND_AUTO_REFRESH);
  EXPECT_FALSE(w->RefreshRunning());

  // The form: a title, the first category, the text, the signature and one attachment.
  const std::string attachment = "附件的内容\r\n第二行";
  const CString file = CKqFilePath::GetPath(4) + "发布附件.txt";
  {
    std::string native;
    kr::ResolvePath(file, &native);
    std::ofstream(native, std::ios::binary) << attachment;
  }
  w->SetDlgItemText(IDC_SEND_TITLE, "模拟发布的资讯");
  auto* categories = static_cast<CComboBox*>(w->GetDlgItem(IDC_SEND_CATEGORY));
  categories->SetCurSel(categories->FindStringExact(-1, "早间快讯"));
  static_cast<CComboBox*>(w->GetDlgItem(IDC_SEND_ROLE))->SetCurSel(0);
  w->SetDlgItemText(IDC_SEND_NAME, "编辑甲");
  ASSERT_TRUE(w->Editor()->GetDocument().GetBodyElement(true).SetInnerHtml("<P>开盘前的模拟要闻</P>"));
  {
    kr::UiScript script;
    script.FilePath((LPCSTR)file);
    Click(w, IDC_SEND_ADD_ATTACH);
  }
  ASSERT_EQ(w->Attachments().GetCount(), 1);
  EXPECT_EQ(std::string((LPCSTR)w->AttachmentList().GetItemText(0, 0)), "发布附件.txt    [0.018 KB]");
  const std::string body = BodyOf(w), text = TextOf(w);
  ASSERT_FALSE(text.empty());
  clientsim::CaptureRedrawn(w, "publish_form.png");

  {
    // Sent at 2013-07-05 09:08:07 on the local clock: the record's date and time are that
    // moment, one second on for the one attachment the publication considered.
    kr::ManualClock clock;
    clock.SetUnixMicros((int64_t)CTime(2013, 7, 5, 9, 8, 7).GetTime() * 1000000);
    kr::SetProcessClock(&clock);
    Click(w, IDC_SEND_SUBMIT);
  }
  ASSERT_TRUE(PumpUntil([&] { return !w->AwaitingPublication(); })) << sim.Dump();
  EXPECT_EQ(sim.Count("\" with 1 attachments dated 20130705 90808"), 1) << sim.Dump();
  // The answer emptied the form.
  EXPECT_EQ(Text(w->m_hWnd, IDC_SEND_TITLE), "");
  EXPECT_EQ(w->Attachments().GetCount(), 0);
  EXPECT_EQ(std::string((LPCSTR)w->LastTitle()), "[早间快讯] 模拟发布的资讯");

  // Refreshed: the seeded items of the three categories and the new one, not yet audited.
  Click(w, IDC_SEND_REFRESH);
  ASSERT_TRUE(PumpUntil([&] { return w->TitleList().GetItemCount() == 10; })) << sim.Dump();
  int row = RowOf(w, "[早间快讯] 模拟发布的资讯");
  ASSERT_GE(row, 0);
  EXPECT_EQ(std::string((LPCSTR)w->TitleList().GetItemText(row, 1)), "未审核");
  EXPECT_EQ(w->TitleList().ImageAt(row), 1) << "the attachment mark";
  // The three returned seeds are counted.
  EXPECT_EQ(Text(w->m_hWnd, IDC_SEND_RETURNED), "存在退回资讯  [个数:3]");
  clientsim::CaptureRedrawn(w, "publish_list.png");

  // Chosen: the text and the attachment's bytes come back.
  w->TitleList().SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  kr::test::PumpPending();
  ASSERT_TRUE(PumpUntil([&] {
    return w->Attachments().GetCount() == 1 && !(w->Attachments().At(0)->m_cNumber & 0x80) &&
           TextOf(w) == text;
  })) << sim.Dump() << " attachments " << w->Attachments().GetCount() << " number "
         << (w->Attachments().GetCount() ? (int)w->Attachments().At(0)->m_cNumber : -1) << " body " << BodyOf(w)
         << " was " << body;
  const tagZiXunNoticeAnnexInfo* back = w->Attachments().At(0);
  EXPECT_EQ(std::string(back->m_szFileName), "发布附件.txt");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(back) + sizeof *back, back->m_nLength), attachment);
  EXPECT_EQ(Text(w->m_hWnd, IDC_SEND_TITLE), "模拟发布的资讯");
  EXPECT_EQ(Text(w->m_hWnd, IDC_SEND_NAME), "编辑甲");

  // Voided: the server keeps it so.
  row = RowOf(w, "[早间快讯] 模拟发布的资讯");
  w->TitleList().SetItemState(-1, 0, LVIS_SELECTED);
  w->TitleList().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  Click(w, IDC_SEND_VOID);
  ASSERT_TRUE(PumpUntil([&] { return sim.Count(": status 4") == 1; })) << sim.Dump();
  Click(w, IDC_SEND_REFRESH);
  ASSERT_TRUE(PumpUntil([&] { return w->TitleList().GetItemCount() == 10; })) << sim.Dump();
  row = RowOf(w, "[早间快讯] 模拟发布的资讯");
  ASSERT_GE(row, 0);
  EXPECT_EQ(std::string((LPCSTR)w->TitleList().GetItemText(row, 3)), "已作废");

  // An audited seed cannot be voided.
  row = RowOf(w, "附表两份");
  w->TitleList().SetItemState(-1, 0, LVIS_SELECTED);
  w->TitleList().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  Click(w, IDC_SEND_VOID);
  EXPECT_TRUE(Logged("不能修改该资讯!!"));

  // Closing hides the window and stops its polling; the command shows the same one again.
  w->CheckDlgButton(IDC_SEND_AUTO_REFRESH, BST_CHECKED);
  Click(w, IDC_SEND_AUTO_REFRESH);
  EXPECT_TRUE(w->RefreshRunning());
  Click(w, IDC_SEND_EXIT);
  EXPECT_FALSE(w->IsWindowVisible());
  EXPECT_FALSE(w->RefreshRunning());
  frame->SendMessage(WM_COMMAND, 28694, 0);
  kr::test::PumpPending();
  EXPECT_EQ(CInfoSend::Instance(), w);
  EXPECT_TRUE(w->IsWindowVisible());
  EXPECT_TRUE(w->RefreshRunning());
  std::string native;
  kr::ResolvePath(file, &native);
  std::remove(native.c_str());
}

TEST_F(PublishOnSimulator, WithoutThePublishingRightTheWindowAndTheServerRefuse) {
  LogInAs("auditor", "auditor-pw");
  CInfoSend* w = OpenWindow();
  ASSERT_NE(w, nullptr) << "an operator gets the window";
  w->SetDlgItemText(IDC_SEND_TITLE, "不该发布");
  Click(w, IDC_SEND_SUBMIT);
  EXPECT_TRUE(Logged("抱歉！！你没有权限发布信息！！请与管理员联系！！"));
  EXPECT_FALSE(w->AwaitingPublication());

  // Sent anyway, the server files nothing and answers nothing.
  InfoIndex record{};
  std::strcpy(record.m_szTitle, "[早间快讯] 绕过窗口");
  const std::vector<uint8_t> payload = BuildPublishPayload(record, "<P>x</P>", nullptr, 0);
  SendInfoPacket(kInfoPublish, payload.data(), (int32_t)payload.size());
  ASSERT_TRUE(PumpUntil([&] { return sim.Count("publication refused: the account may not publish") == 1; }))
      << sim.Dump();
  EXPECT_EQ(sim.Count("publication 1"), 0);
}

TEST_F(PublishOnSimulator, AChangedPasswordHoldsForTheNextLogin) {
  LogInAs("editor", "editor-pw");
  {
    kr::UiScript script;
    std::string shownUser;
    script.Dialog([&](HWND h) {
      shownUser = Text(h, IDC_PASSWORD_USER);
      ::SetDlgItemTextA(h, IDC_PASSWORD_OLD, "editor-pw");
      ::SetDlgItemTextA(h, IDC_PASSWORD_NEW, "fresh-pw");
      ::SetDlgItemTextA(h, IDC_PASSWORD_CONFIRM, "fresh-pw");
      ::SendMessageA(h, WM_COMMAND, IDOK, 0);
    });
    script.MsgBox(IDOK);
    main->SendMessage(WM_COMMAND, 30050, 0);
    kr::test::PumpPending();
    EXPECT_EQ(shownUser, "editor");
    ASSERT_TRUE(PumpUntil([&] { return Logged("密码修改成功"); })) << sim.Dump();
  }
  EXPECT_EQ(sim.Count("password of editor changed"), 1) << sim.Dump();
  EXPECT_EQ(sim.Count("fresh-pw"), 0) << "never in the clear";

  DisconnectAllConnections();
  ASSERT_TRUE(PumpUntil([&] { return sim.Count("ended") >= 1; })) << sim.Dump();
  UseAccount("editor", "fresh-pw");
  LogIn();
  ASSERT_TRUE(PumpUntil([&] { return sim.Count("login of editor accepted") == 2; })) << sim.Dump();
}

}  // namespace
