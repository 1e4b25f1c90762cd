// The per-user protection of stored proxy passwords: sealed with a key that only this user
// can read, so that a copied settings database does not give the password away.
#pragma once

#include <string>

namespace dealboard {

// "P1:" followed by Base64 of nonce, tag and sealed bytes.
bool ProtectProxyPassword(const std::string& plain, std::string& sealed);
bool UnprotectProxyPassword(const std::string& sealed, std::string& plain);

}  // namespace dealboard
