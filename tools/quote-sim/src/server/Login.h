// Login records the client sends and the answers the simulator gives them.
#pragma once

#include <string>

#include "server/Settings.h"
#include "wire/Bytes.h"

namespace qsim {

constexpr int kRightsBlockSize = 78;

struct LoginOutcome {
  enum Kind { kNone, kAccepted, kRefused } kind = kNone;
  Bytes answer;  // the payload to send (unframed bytes of a login answer)
  std::string user;
  std::string why;  // for the log
};

// Answers a framed payload that arrived before the login: the 148-byte record or the
// 48-byte one. kNone when payload is neither.
LoginOutcome AnswerFramedLogin(const Bytes& payload, const Settings& settings, uint32_t serverId);
// Looks for an unframed text or cookie login at the start of what arrived; these are
// refused. consumed receives the bytes the record takes; kNone (and 0) when the start is
// not such a record or it is still incomplete.
LoginOutcome AnswerUnframedLogin(const Bytes& pending, size_t& consumed);

// The login answer type of a server type word, 0 for one this server does not answer.
uint16_t LoginAnswerType(uint16_t serverType);
// The rights block of an information account (zero for none): service flag, operator,
// attribute, department, sender, then the NUL-terminated name.
Bytes RightsBlock(const InfoAccount* account);
Bytes LoginAnswer(uint16_t type, uint32_t serverId, const std::string& settingsText, const Bytes& rights = Bytes());
Bytes LoginRefusal(uint16_t type, const std::string& text);
// The settings text of an accepted login, in sections the client knows.
// With the quote answer (0x0102) also the information paths (src/info/InfoPaths.h).
std::string LoginSettingsText(const std::string& user, uint16_t answerType = 0);

}  // namespace qsim
