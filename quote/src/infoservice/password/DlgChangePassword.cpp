/*
 * Asks for the old password and the new one twice and returns them, encoded, with the user name in
 * one block. The caller's block supplies only the name; OnOK checks the input and fills the
 * dialog's own copy, which goes back to the caller only after IDOK. A slot filled at start-up lets
 * the shell run the dialog.
 */
#include "infoservice/password/DlgChangePassword.h"

#include <KqConfigBase.h>

#include <algorithm>
#include <cstring>

#include "frame/host/ShellWindowHooks.h"
#include "infoservice/password/password_res.h"

namespace {
// Overwrites a text's characters before it goes, so no password stays in freed memory.
void Wipe(CString& text) {
  const int n = text.GetLength();
  if (n > 0) {
    // Volatile keeps the compiler from dropping writes that nothing reads afterwards.
    volatile char* p = text.GetBuffer(n);
    for (int i = 0; i < n; ++i) p[i] = 0;
    text.ReleaseBuffer(0);
  }
  text.Empty();
}

void PutField(char* field, const CString& text) {
  // The zero fill pads a short text. A text of 64 characters leaves no terminator, so readers must
  // bound the length, as OnInitDialog does with strnlen.
  std::memset(field, 0, CDlgChangePassword::kField);
  std::memcpy(field, (LPCSTR)text, (size_t)std::min(text.GetLength(), CDlgChangePassword::kField));
}
}  // namespace

CDlgChangePassword::CDlgChangePassword(CWnd* parent) : CZetBaseDialog(IDD_CHANGE_PASSWORD, parent) {
  std::memset(m_block, 0, sizeof m_block);
}

CDlgChangePassword::~CDlgChangePassword() {
  volatile char* p = m_block;
  for (size_t i = 0; i < sizeof m_block; ++i) p[i] = 0;
}

BOOL CDlgChangePassword::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  SetDlgItemText(IDC_PASSWORD_USER, CString(m_block, (int)strnlen(m_block, kField)));
  if (CWnd* old = GetDlgItem(IDC_PASSWORD_OLD)) old->SetFocus();
  // FALSE keeps the focus just set; TRUE would let the dialog manager choose the control.
  return FALSE;
}

// Returns false in every case, so OnOK can assign the result straight to its flag.
bool CDlgChangePassword::Refuse(int id, const char* text) {
  MessageBox(text, "提示", MB_OK | MB_ICONEXCLAMATION);
  if (auto* edit = static_cast<CEdit*>(GetDlgItem(id))) {
    edit->SetSel(0, -1);
    edit->SendMessage(EM_SCROLLCARET);
    edit->SetFocus();
  }
  return false;
}

void CDlgChangePassword::OnOK() {
  CString user, oldPassword, newPassword, confirm;
  GetDlgItemText(IDC_PASSWORD_USER, user);
  bool ok = true;
  if (user.IsEmpty() || user.GetLength() > kField) {
    ok = Refuse(IDC_PASSWORD_USER, "用户名不能为空或者长度超过最大长度!");
  } else {
    PutField(m_block, user);
    GetDlgItemText(IDC_PASSWORD_NEW, newPassword);
    GetDlgItemText(IDC_PASSWORD_CONFIRM, confirm);
    // A longer password would arrive cut inside its encoded field.
    if (newPassword.IsEmpty() || newPassword.GetLength() > kMaxNewPassword) {
      ok = Refuse(IDC_PASSWORD_NEW, "密码不能为空或者长度超过最大长度!");
    } else if (confirm != newPassword) {
      ok = Refuse(IDC_PASSWORD_NEW, "您输入的新密码不匹配,请重新输入!");
    } else {
      GetDlgItemText(IDC_PASSWORD_OLD, oldPassword);
      CString encoded = CKqConfigBase::EncodeString(newPassword);
      // Name at 0, old password at 64, new one at 128. Fourteen characters encode to 4 * 14 + 6 =
      // 62 bytes and fit; fifteen would need 66.
      PutField(m_block + 2 * kField, encoded);
      Wipe(encoded);
      encoded = CKqConfigBase::EncodeString(oldPassword);
      PutField(m_block + kField, encoded);
      Wipe(encoded);
    }
  }
  // Refusals come through here too, so the wiping must stay ahead of the return that keeps the
  // dialog open.
  Wipe(oldPassword);
  Wipe(newPassword);
  Wipe(confirm);
  if (!ok) return;
  for (int id : {IDC_PASSWORD_OLD, IDC_PASSWORD_NEW, IDC_PASSWORD_CONFIRM}) SetDlgItemText(id, "");
  CZetBaseDialog::OnOK();
}

int RunChangePasswordDialog(CWnd* owner, void* block) {
  if (block == nullptr) return IDCANCEL;
  CDlgChangePassword dialog(owner);
  // Only the name field is read from the caller; on cancel its block stays unchanged.
  std::memcpy(dialog.m_block, block, CDlgChangePassword::kField);
  const int result = (int)dialog.DoModal();
  if (result == IDOK) std::memcpy(block, dialog.m_block, sizeof dialog.m_block);
  return result;
}

namespace {
// The constant exists for its initialiser, which fills the slot during static initialisation.
const bool g_passwordSlotFilled = [] {
  kr::quote::GetShellWindowHooks().runDialog[(int)kr::quote::ShellDialog::ChangePassword] =
      [](const kr::quote::ShellDialogArgs& args) { return RunChangePasswordDialog(args.owner, args.data); };
  return true;
}();
}  // namespace
