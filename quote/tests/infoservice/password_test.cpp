// The change-password dialog: what it accepts, what it refuses and where the focus goes,
// and the block it hands back (the name, both passwords in the server's encoding).
#include <gtest/gtest.h>

#include <KqConfigBase.h>

#include <cstring>
#include <string>

#include "infoservice/password/DlgChangePassword.h"
#include "infoservice/password/password_res.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"

namespace {

struct Outcome {
  int result = 0;
  int focus = 0;  // the control holding the focus after the first OK
  std::string box;
  // Three fields of 64 bytes: name, old password, new password. It starts as zeros, so a field the
  // dialog leaves alone reads as empty.
  char block[192] = {};
};

// Plays a user who fills in the four fields and presses OK, from a callback that runs while the
// modal call is open. If OK raised a message box, the dialog is still there and has to be
// cancelled, or the call would not return.
Outcome RunDialog(const std::string& user, const std::string& old, const std::string& fresh, const std::string& confirm,
            bool cancel = false) {
  Outcome out;
  kr::UiScript::ClearLog();
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    ::SetDlgItemTextA(h, IDC_PASSWORD_USER, user.c_str());
    ::SetDlgItemTextA(h, IDC_PASSWORD_OLD, old.c_str());
    ::SetDlgItemTextA(h, IDC_PASSWORD_NEW, fresh.c_str());
    ::SetDlgItemTextA(h, IDC_PASSWORD_CONFIRM, confirm.c_str());
    ::SendMessageA(h, WM_COMMAND, IDOK, 0);
    kr::test::PumpPending();
    // A refusal shows its box and keeps the dialog; then the user gives up.
    bool refused = false;
    for (const std::string& l : kr::UiScript::LogLines()) refused |= l.find("MessageBox") != std::string::npos;
    if (refused) {
      // Read before IDCANCEL is sent, because closing the dialog takes the focus away from its
      // controls.
      out.focus = ::GetDlgCtrlID(::GetFocus());
      ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
    }
  });
  // Queued before the dialog runs, because a refusal opens its box while IDOK is still being
  // handled.
  if (!cancel) script.MsgBox(IDOK);
  std::memcpy(out.block, "demo", 5);
  out.result = RunChangePasswordDialog(nullptr, out.block);
  for (const std::string& l : kr::UiScript::LogLines())
    if (l.find("MessageBox") != std::string::npos) out.box = l;
  return out;
}

// A field filled to its 64 bytes has no terminator, so the length is bounded and cannot run into
// the next field.
std::string Field(const char* block, int i) { return std::string(block + 64 * i, strnlen(block + 64 * i, 64)); }

TEST(ChangePassword, AcceptsAndEncodesBothPasswords) {
  // Two limits at once: 64 bytes fill the name field, and 14 password bytes encode to 4 * 14 + 6 =
  // 62 characters, which fit in 64.
  const Outcome o = RunDialog(std::string(64, 'u'), "", "abcdefghijklmn", "abcdefghijklmn");
  ASSERT_EQ(o.result, IDOK) << o.box;
  EXPECT_EQ(std::string(o.block, 64), std::string(64, 'u')) << "a full name has no terminator";
  EXPECT_EQ(CKqConfigBase::DecodeString(Field(o.block, 2).c_str()), "abcdefghijklmn");
  EXPECT_EQ(Field(o.block, 2).size(), 62u) << "4n + 6 characters";
  EXPECT_FALSE(Field(o.block, 1).empty()) << "an empty old password is still encoded";
  EXPECT_EQ(CKqConfigBase::DecodeString(Field(o.block, 1).c_str()), "");
}

TEST(ChangePassword, RefusalsKeepTheDialogOpenOnTheFieldAtFault) {
  struct Case {
    const char* what;
    std::string user, fresh, confirm;
    int focus;
    const char* box;
  };
  // The 15-byte case is the first length over the limit: 4 * 15 + 6 = 66 characters for a field of
  // 64.
  const Case cases[] = {
      {"name of 65 bytes", std::string(65, 'u'), "pw", "pw", IDC_PASSWORD_USER, "用户名不能为空或者长度超过最大长度!"},
      {"no name", "", "pw", "pw", IDC_PASSWORD_USER, "用户名不能为空或者长度超过最大长度!"},
      {"no new password", "demo", "", "", IDC_PASSWORD_NEW, "密码不能为空或者长度超过最大长度!"},
      {"15 bytes would arrive cut", "demo", std::string(15, 'p'), std::string(15, 'p'), IDC_PASSWORD_NEW,
       "密码不能为空或者长度超过最大长度!"},
      {"a confirmation that differs in case", "demo", "Secret", "secret", IDC_PASSWORD_NEW,
       "您输入的新密码不匹配,请重新输入!"},
  };
  for (const Case& c : cases) {
    // An old password is filled in, so field 1 would show it if a refused dialog wrote to the
    // block.
    const Outcome o = RunDialog(c.user, "old", c.fresh, c.confirm);
    EXPECT_EQ(o.result, IDCANCEL) << c.what;
    EXPECT_EQ(o.focus, c.focus) << c.what;
    EXPECT_NE(o.box.find(c.box), std::string::npos) << c.what << ": " << o.box;
    EXPECT_EQ(Field(o.block, 1), "") << c.what << ": nothing of a password handed back";
    EXPECT_EQ(Field(o.block, 2), "") << c.what;
  }
}

TEST(ChangePassword, CancelHandsBackNothing) {
  kr::UiScript script;
  script.Dialog([](HWND h) {
    ::SetDlgItemTextA(h, IDC_PASSWORD_NEW, "x");
    ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
  });
  char block[192] = "demo";
  EXPECT_EQ(RunChangePasswordDialog(nullptr, block), IDCANCEL);
  // The name the caller put in survives, while the password typed before the cancel does not reach
  // field 2.
  EXPECT_EQ(std::string(block), "demo");
  EXPECT_EQ(Field(block, 2), "");
}

}  // namespace
