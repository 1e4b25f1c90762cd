// CDlgChangePassword: the user name, the old password and the new one twice, checked and
// handed back as the 192-byte block the server's change-password request carries (the
// name, then both passwords in the server's reversible encoding, 64 bytes each).
#pragma once

#include <ZetBaseDialog.h>

#include <cstdint>

class CDlgChangePassword : public CZetBaseDialog {
 public:
  // The longest new password whose encoded form (4n + 6 characters) fits its 64 bytes.
  static constexpr int kMaxNewPassword = 14;
  static constexpr int kField = 64;

  explicit CDlgChangePassword(CWnd* parent = nullptr);
  ~CDlgChangePassword() override;

  // Filled by the caller with the user name before DoModal; read after IDOK only.
  char m_block[3 * kField];

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  bool Refuse(int id, const char* text);
};

// The slot of command 30050: runs the dialog over owner with the block (192 bytes) whose
// first field holds the user name; IDOK with the block filled.
int RunChangePasswordDialog(CWnd* owner, void* block);
