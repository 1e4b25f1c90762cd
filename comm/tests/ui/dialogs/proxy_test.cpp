// The proxy dialog and the proxy list: what each edit leaves in the profile, byte for
// byte, and in the shared server information; the dialog's refusals; the client's own
// entries; the GET tunnel hidden beside the trading link.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/DlgProxy.h"
#include "dialogs_support.h"
#include "kr/ui_testinput.h"

namespace {

namespace ti = kr::ui::testinput;
using dlgtest::BoxTexts;
using dlgtest::ItemText;
using dlgtest::Press;

const char kShared[] = "站点公共信息";

// A record as the list writes it: the password does not stand in it but sealed beside it.
std::string StoredBytes(const char* user, const char* address, int port, int type) {
  ProxyInfoEx p{};
  strncpy(p.m_szUser, user, sizeof p.m_szUser);
  strncpy(p.m_szAddr, address, sizeof p.m_szAddr);
  p.m_nPort = port;
  p.m_nType = type;
  return std::string((const char*)&p, sizeof p);
}

ProxyInfoEx Record(const char* user, const char* password, const char* address, int port, int type) {
  ProxyInfoEx p{};
  strncpy(p.m_szUser, user, sizeof p.m_szUser);
  strncpy(p.m_szPwd, password, sizeof p.m_szPwd);
  strncpy(p.m_szAddr, address, sizeof p.m_szAddr);
  p.m_nPort = port;
  p.m_nType = type;
  return p;
}

std::string Bytes(const ProxyInfoEx& p) { return std::string((const char*)&p, sizeof p); }

class ProxyTest : public dlgtest::ProfileTest {
 protected:
  // The 264 bytes stored under an entry name, as they are in the file.
  std::string StoredOf(const char* entry) {
    ProxyInfoEx raw{};
    if (CKqConfigBase::ReadBinary(entry, entry, &raw, sizeof raw, path_) <= 0) return "(none)";
    return Bytes(raw);
  }
  // The default-proxy field of the shared record as the file holds it.
  std::string StoredDefault() {
    DqtCommonalityInfo raw{};
    if (CKqConfigBase::ReadBinary(kShared, kShared, &raw, sizeof raw, path_) <= 0) return "(none)";
    return Bytes(raw.m_proxy);
  }
  std::string SharedDefault() { return Bytes(CommGetApp().GetSharedInfo().m_proxy); }
  void WriteEntry(const char* entry, ProxyInfoEx p) { ASSERT_TRUE(CommGetApp().WriteCommProxyInfo(entry, p)); }
};

// Fills the proxy dialog and presses OK.
void Fill(HWND h, const char* name, const char* address, const char* port, const char* user, const char* password,
          int typeButton) {
  SetDlgItemTextA(h, 1070, name);
  SetDlgItemTextA(h, 1068, address);
  SetDlgItemTextA(h, 1069, port);
  SetDlgItemTextA(h, 1036, user);
  SetDlgItemTextA(h, 1016, password);
  if (typeButton) SendDlgItemMessageA(h, typeButton, BM_CLICK, 0, 0);
  Press(h, IDOK);
}

void SelectRow(HWND list, int row) {
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)row, (LPARAM)&item);
  SendMessageA(list, LVM_SETSELECTIONMARK, 0, (LPARAM)row);
}

CString RowText(HWND list, int row, int col) {
  char buf[256] = "";
  LVITEMA item{};
  item.iSubItem = col;
  item.pszText = buf;
  item.cchTextMax = sizeof buf;
  SendMessageA(list, LVM_GETITEMTEXTA, (WPARAM)row, (LPARAM)&item);
  return buf;
}

bool Enabled(HWND h, int id) { return IsWindowEnabled(GetDlgItem(h, id)) != FALSE; }

TEST_F(ProxyTest, AddChangeDefaultAndDeleteAsStored) {
  AFX_MANAGE_STATE(CommModuleState());
  PMODlgProxyList list;
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    HWND rows = GetDlgItem(h, 11018);
    EXPECT_EQ(list.GetRowCount(), 0);
    EXPECT_FALSE(Enabled(h, 1074));
    EXPECT_FALSE(Enabled(h, 1002));

    // Added: written, listed and made the default at once.
    Press(h, 1071);
    ASSERT_EQ(list.GetRowCount(), 1);
    EXPECT_STREQ(list.GetRowName(0), "代理1-office");
    EXPECT_EQ(StoredOf("代理1-office"), StoredBytes("u1", "10.0.0.1", 1080, 2));
    EXPECT_EQ(list.GetDefaultRow(), 0);
    EXPECT_EQ(SharedDefault(), Bytes(Record("u1", "secret1", "10.0.0.1", 1080, 2)));
    EXPECT_EQ(StoredDefault(), StoredBytes("u1", "10.0.0.1", 1080, 2));

    Press(h, 1071);
    ASSERT_EQ(list.GetRowCount(), 2);
    EXPECT_EQ(list.GetDefaultRow(), 1);
    EXPECT_EQ(SharedDefault(), Bytes(Record("u2", "secret2", "proxy.home", 8080, 1)));
    EXPECT_FALSE(Enabled(h, 11043)) << "the selected row is the default";

    // The first row made the default again; the row shows no password anywhere.
    SelectRow(rows, 0);
    EXPECT_TRUE(Enabled(h, 11043));
    Press(h, 11043);
    EXPECT_EQ(list.GetDefaultRow(), 0);
    EXPECT_EQ(SharedDefault(), Bytes(Record("u1", "secret1", "10.0.0.1", 1080, 2)));
    for (int col = 0; col < 4; ++col) EXPECT_EQ(RowText(rows, 0, col).Find("secret"), -1);

    // Renamed: the old section goes, the row keeps its place and, being the default,
    // stays the default with the new values.
    Press(h, 1074);
    EXPECT_EQ(StoredOf("代理1-office"), "(none)");
    EXPECT_EQ(StoredOf("代理1-lab"), StoredBytes("u1", "10.0.0.1", 3128, 0));
    EXPECT_STREQ(list.GetRowName(0), "代理1-lab");
    EXPECT_EQ(list.GetDefaultRow(), 0);
    EXPECT_EQ(SharedDefault(), Bytes(Record("u1", "secret1", "10.0.0.1", 3128, 0)));

    // Changed under the same name: updated in place; the default keeps its own copy.
    SelectRow(rows, 1);
    Press(h, 1074);
    EXPECT_STREQ(list.GetRowName(1), "代理1-home");
    EXPECT_EQ(StoredOf("代理1-home"), StoredBytes("u2", "proxy.home", 8181, 1));
    EXPECT_STREQ(RowText(rows, 1, 2), "8181");
    EXPECT_EQ(SharedDefault(), Bytes(Record("u1", "secret1", "10.0.0.1", 3128, 0)));

    // The default deleted: the row that takes its place becomes the default.
    SelectRow(rows, 0);
    Press(h, 1002);
    ASSERT_EQ(list.GetRowCount(), 1);
    EXPECT_STREQ(list.GetRowName(0), "代理1-home");
    EXPECT_EQ(StoredOf("代理1-lab"), "(none)");
    EXPECT_EQ(list.GetDefaultRow(), 0);
    EXPECT_EQ(SharedDefault(), Bytes(Record("u2", "secret2", "proxy.home", 8181, 1)));
    EXPECT_EQ(StoredDefault(), StoredBytes("u2", "proxy.home", 8181, 1));

    // Asked and answered No: nothing goes.
    Press(h, 1002);
    EXPECT_EQ(list.GetRowCount(), 1);
    Press(h, IDOK);
  });
  script.Dialog([](HWND h) { Fill(h, "office", "10.0.0.1", "1080", "u1", "secret1", 11002); });
  script.Dialog([](HWND h) { Fill(h, "home", "proxy.home", "8080", "u2", "secret2", 1092); });
  script.Dialog([](HWND h) {
    // Reopened with the bare name and the stored values; the password stays hidden.
    EXPECT_STREQ(ItemText(h, 1070), "office");
    EXPECT_STREQ(ItemText(h, 1068), "10.0.0.1");
    EXPECT_STREQ(ItemText(h, 1016), "secret1");
    EXPECT_TRUE(GetWindowLongA(GetDlgItem(h, 1016), GWL_STYLE) & ES_PASSWORD);
    EXPECT_EQ(IsDlgButtonChecked(h, 11002), BST_CHECKED);
    Fill(h, "lab", "10.0.0.1", "3128", "u1", "secret1", 1093);
  });
  script.Dialog([](HWND h) { Fill(h, "home", "proxy.home", "8181", "u2", "secret2", 0); });
  script.MsgBox(IDYES);
  script.MsgBox(IDNO);
  EXPECT_EQ(list.DoModal(), IDOK);
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"您真的确定删除选中项？", "您真的确定删除选中项？"}));

  // Nothing of a password in the log of the modal UI...
  for (const std::string& line : kr::UiScript::LogLines()) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
  // ...nor in the file, in clear or in the plain letter form.
  std::string text = ProfileText();
  for (const char* pw : {"secret1", "secret2"}) {
    EXPECT_EQ(text.find(pw), std::string::npos) << pw;
    EXPECT_EQ(text.find((LPCSTR)CKqConfigBase::ConvertStringToHex(pw, (int)strlen(pw))), std::string::npos) << pw;
  }
  // ...but read back through the profile they are there.
  ProxyInfoEx back{};
  ASSERT_TRUE(CommGetApp().GetCommProxyInfo("代理1-home", back));
  EXPECT_STREQ(back.m_szPwd, "secret2");
  DqtCommonalityInfo info{};
  ASSERT_TRUE(CommGetApp().GetCommonalityInfo(info));
  EXPECT_EQ(Bytes(info.m_proxy), Bytes(Record("u2", "secret2", "proxy.home", 8181, 1)));
}

TEST_F(ProxyTest, ProxyDialogRefusals) {
  AFX_MANAGE_STATE(CommModuleState());
  WriteEntry("代理1-Office", Record("", "", "10.0.0.1", 1080, 0));
  struct Case {
    const char* what;
    const char* oldName;  // the name the dialog opens with
    const char* name;
    const char* address;
    const char* port;
    const char* box;  // null: accepted
    int focus;
    const char* entry;
  };
  const Case cases[] = {
      {"a new entry", "", "家里", "10.0.0.2", "1080", nullptr, 0, "代理1-家里"},
      {"no address", "", "x", "", "1080", "请输入代理服务器的IP地址!", 1068, nullptr},
      {"port 0", "", "x", "10.0.0.2", "0", "请输入代理服务器的端口号!", 1069, nullptr},
      {"port of letters", "", "x", "10.0.0.2", "abc", "请输入代理服务器的端口号!", 1069, nullptr},
      {"port past 16 bits", "", "x", "10.0.0.2", "65536", "请输入代理服务器的端口号!", 1069, nullptr},
      {"no name", "", "", "10.0.0.2", "1080", "请输入代理服务器的代理名称!", 1070, nullptr},
      {"a name taken in another case", "", "office", "10.0.0.2", "1080", "该名称已经存在!", 1070, nullptr},
      {"its own name in another case", "Office", "OFFICE", "10.0.0.2", "1080", nullptr, 0, "代理1-OFFICE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kr::UiScript::ClearLog();
    CDlgProxySetting d;
    d.m_strProxyName = c.oldName;
    int focus = -1;
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      EXPECT_EQ(dlgtest::FocusId(h), 1070) << "the name is where typing starts";
      Fill(h, c.name, c.address, c.port, "", "", 0);
      focus = dlgtest::FocusId(h);
    });
    INT_PTR result = d.DoModal();
    std::vector<std::string> boxes = BoxTexts();
    if (c.box) {
      EXPECT_EQ(result, IDCANCEL);
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], c.box);
      EXPECT_EQ(dlgtest::LastBoxCaption(), "设置代理服务器");
      EXPECT_EQ(focus, c.focus);
    } else {
      EXPECT_EQ(result, IDOK);
      EXPECT_TRUE(boxes.empty());
      EXPECT_STREQ(d.m_strEntryName, c.entry);
    }
  }
  EXPECT_STREQ(CDlgProxySetting::ProxyNameOf("代理1-家里"), "家里");
  EXPECT_STREQ(CDlgProxySetting::ProxyNameOf("代理0-x"), "x");
  EXPECT_STREQ(CDlgProxySetting::ProxyNameOf("其他"), "其他");
}

TEST_F(ProxyTest, TheOlderSharedProxyBecomesTheFirstEntry) {
  AFX_MANAGE_STATE(CommModuleState());
  ProxyInfoEx old = Record("u", "pw", "192.168.1.9", 808, 5);
  CommGetApp().GetSharedInfo().m_proxy = old;
  PMODlgProxyList list;
  kr::UiScript script;
  script.Dialog([&](HWND) {
    ASSERT_EQ(list.GetRowCount(), 1);
    EXPECT_STREQ(list.GetRowName(0), "代理1-192.168.1.9");
    EXPECT_EQ(list.GetDefaultRow(), 0);
  });
  list.DoModal();
  EXPECT_EQ(StoredOf("代理1-192.168.1.9"), StoredBytes("u", "192.168.1.9", 808, 5));
  EXPECT_EQ(SharedDefault(), Bytes(old));
  // Opened again, the entry is found as the default and nothing is added.
  std::string before = ProfileText();
  PMODlgProxyList again;
  kr::UiScript script2;
  script2.Dialog([&](HWND) {
    EXPECT_EQ(again.GetRowCount(), 1);
    EXPECT_EQ(again.GetDefaultRow(), 0);
  });
  again.DoModal();
  EXPECT_EQ(ProfileText(), before);
}

TEST_F(ProxyTest, TheClientsOwnEntriesCanBeDefaultButNotChangedOrDeleted) {
  AFX_MANAGE_STATE(CommModuleState());
  WriteEntry("代理0-客户端", Record("c", "", "10.9.9.9", 1081, 0));
  WriteEntry("代理1-mine", Record("m", "", "10.8.8.8", 1082, 2));
  // A section that is no proxy, and a damaged entry, are not listed.
  PutProfile(ProfileText() + "[行情-主站]\r\n行情-主站=AAAA\r\n[代理1-bad]\r\nx=1\r\n");
  PMODlgProxyList list;
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    ASSERT_EQ(list.GetRowCount(), 2);
    EXPECT_EQ(list.GetDefaultRow(), -1) << "neither is the shared default";
    HWND rows = GetDlgItem(h, 11018);
    SelectRow(rows, 0);
    // A click on the list updates the buttons.
    NMHDR click{rows, 11018, (UINT)NM_CLICK};
    SendMessageA(h, WM_NOTIFY, 11018, (LPARAM)&click);
    EXPECT_FALSE(Enabled(h, 1074));
    EXPECT_FALSE(Enabled(h, 1002));
    EXPECT_TRUE(Enabled(h, 11043));
    // A double click with the mouse on the row makes it the default.
    RECT r{LVIR_BOUNDS};
    SendMessageA(rows, LVM_GETITEMRECT, 0, (LPARAM)&r);
    ti::DoubleClick(ti::ClientPoint(rows, r.left + 20, (r.top + r.bottom) / 2));
    dlgtest::PumpDialog();
    EXPECT_EQ(list.GetDefaultRow(), 0);
    EXPECT_FALSE(Enabled(h, 11043));
    SelectRow(rows, 1);
    EXPECT_TRUE(Enabled(h, 1074));
    EXPECT_TRUE(Enabled(h, 1002));
    EXPECT_TRUE(Enabled(h, 11043));
  });
  list.DoModal();
  EXPECT_EQ(SharedDefault(), Bytes(Record("c", "", "10.9.9.9", 1081, 0)));
  EXPECT_EQ(StoredDefault(), StoredBytes("c", "10.9.9.9", 1081, 0));
}

TEST_F(ProxyTest, TheTunnelTypeIsNotOfferedBesideTheTradingLink) {
  AFX_MANAGE_STATE(CommModuleState());
  struct Case {
    const char* what;
    DWORD link;
    const char* orchidra;
    int type;
    bool getShown;
    int checked;  // 0: none
  };
  const Case cases[] = {
      {"no link window", 0, "[通讯设置-市场分类开关]\r\n交易=1\r\n", 3, true, 1094},
      {"link, trading off", 0x1234, "[通讯设置-市场分类开关]\r\n交易=0\r\n", 3, true, 1094},
      {"link, no switch", 0x1234, nullptr, 3, true, 1094},
      {"link and trading: CONNECT shown for the tunnel", 0x1234, "[通讯设置-市场分类开关]\r\n交易=1\r\n", 3, false, 1092},
      {"link and trading, another type", 0x1234, "[通讯设置-市场分类开关]\r\n交易=1\r\n", 5, false, 1095},
      {"a type without a button", 0, nullptr, 4, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    memcpy((BYTE*)&CommGetApp().GetSharedInfo() + 1206, &c.link, sizeof c.link);
    if (c.orchidra)
      kr::test::PutFile(clientPath_, c.orchidra);
    else
      DeleteFile(clientPath_);
    CDlgProxySetting d;
    d.m_nType = c.type;
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      EXPECT_EQ(IsWindowVisible(GetDlgItem(h, 1094)) != FALSE, c.getShown);
      for (int id : {1093, 1092, 11002, 1094, 1095})
        EXPECT_EQ(IsDlgButtonChecked(h, id) == BST_CHECKED, id == c.checked) << id;
      Fill(h, "p", "10.0.0.1", "80", "", "", 0);
    });
    ASSERT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.m_nType, c.type) << "the type changes only by a click";
  }
  // A click does change it.
  CDlgProxySetting d;
  d.m_nType = 3;
  kr::UiScript script;
  script.Dialog([&](HWND h) { Fill(h, "p", "10.0.0.1", "80", "", "", 1093); });
  ASSERT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(d.m_nType, 0);
  DeleteFile(clientPath_);
}

}  // namespace
