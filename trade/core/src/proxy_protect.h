// The per-user protection of stored proxy passwords: sealed with the platform's data
// protection for the current user (CryptProtectData), so that a copied settings database
// does not give the password away.
#pragma once

#include <string>

namespace dealboard {

// "P2:" followed by Base64 of the protected blob. Reading also takes the "P1:" form of
// earlier versions (sealed with the key file they kept themselves); writing always gives
// the current form, so an older value is resealed on the next save.
bool ProtectProxyPassword(const std::string& plain, std::string& sealed);
bool UnprotectProxyPassword(const std::string& sealed, std::string& plain);

}  // namespace dealboard
