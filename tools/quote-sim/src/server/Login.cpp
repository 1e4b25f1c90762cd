/*
 * Recognises the login records a client may send and builds the reply to each. AnswerFramedLogin
 * reduces its two record forms to a user and a password digest and hands them to Check, which
 * compares them with the configured accounts. AnswerUnframedLogin only measures and refuses its
 * records. An outcome left at kNone means that the bytes were not a login of that form or,
 * unframed, not yet complete.
 */
#include "server/Login.h"

#include <algorithm>

#include "info/InfoPaths.h"
#include "wire/Frame.h"

namespace qsim {

namespace {

constexpr uint16_t kAnswerFlagKeepAlive = 0x0100;
constexpr uint16_t kAnswerFlagRights = 0x0200;
constexpr uint16_t kTextLogin = 1974;
constexpr uint16_t kCookieLogin = 0x1DBB;
constexpr uint16_t kShortLogin = 0x0A00;

// The digest is compared as plain text, so callers must bring it in the stored form: the long
// record's is lower-cased, the short record's password is hashed first. The log reason tells an
// unknown user from a wrong password, while the client gets one text for both.
LoginOutcome Check(uint16_t type, const std::string& user, const std::string& digest, const Settings& s,
                   uint32_t serverId) {
  LoginOutcome out;
  out.user = user;
  auto it = s.accounts.find(user);
  if (it == s.accounts.end() || it->second != digest) {
    out.kind = LoginOutcome::kRefused;
    out.why = it == s.accounts.end() ? "unknown user" : "wrong password";
    out.answer = LoginRefusal(type, "用户名或密码错误");
    return out;
  }
  out.kind = LoginOutcome::kAccepted;
  out.answer = LoginAnswer(type, serverId, LoginSettingsText(user, type), RightsBlock(s.info.Account(user)));
  return out;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return s;
}

}  // namespace

// Each served type answers with its own value (258 is 0x0102); 0 is kept to mean not served.
uint16_t LoginAnswerType(uint16_t serverType) {
  switch (serverType) {
    case 258: return 0x0102;
    case 263: return 0x0107;
    case 264: return 0x0108;
    case 265: return 0x0109;
    case 266: return 0x010A;
    case 267: return 0x010B;
    default: return 0;
  }
}

std::string LoginSettingsText(const std::string& user, uint16_t answerType) {
  return "[用户分组]\r\n用户分组=模拟行情用户\r\n[首页超文本]\r\n首页超文本=welcome.htm\r\n[用户权限]\r\n用户=" + user +
         "\r\n" + (answerType == 0x0102 ? InfoPathSection() : std::string());
}

Bytes RightsBlock(const InfoAccount* a) {
  Writer w(kRightsBlockSize);
  if (a == nullptr) return w.take();
  w.u32(0, a->flag).i32(4, a->infoOperator).i32(8, a->attribute).i32(12, a->department).i32(16, a->sender);
  // The name is cut to 53 bytes (78 - 24 - 1), so the block's last byte is left for the NUL.
  w.text(24, a->name, std::min<size_t>(a->name.size(), kRightsBlockSize - 24 - 1));
  return w.take();
}

Bytes LoginAnswer(uint16_t type, uint32_t serverId, const std::string& text, const Bytes& rights) {
  Writer w(24);
  w.u16(0, type).u32(4, serverId).u16(8, type).u16(10, kAnswerFlagKeepAlive | kAnswerFlagRights);
  // The rights block follows the text directly, so its place is 24 plus the length written at 20.
  w.u16(16, 0).u16(18, kRightsBlockSize).i32(20, (int32_t)text.size()).text(24, text, text.size());
  // Without an information account the block is zero: no restriction bits set.
  w.grow(24 + text.size() + kRightsBlockSize);
  // A block of another size, such as the empty default argument, is ignored and the zeros stay.
  if (rights.size() == (size_t)kRightsBlockSize) w.raw(24 + text.size(), rights.data(), rights.size());
  return w.take();
}

Bytes LoginRefusal(uint16_t type, const std::string& text) {
  Writer w(24);
  // The 1 at 16 marks a refusal where LoginAnswer has 0, and the length here counts the closing
  // NUL.
  w.u16(0, type).u16(16, 1).i32(20, (int32_t)text.size() + 1).text(24, text, text.size() + 1);
  return w.take();
}

LoginOutcome AnswerFramedLogin(const Bytes& payload, const Settings& s, uint32_t serverId) {
  Reader r(payload);
  // The size is tested before the fields are read; the last of them, the digest at 84, ends
  // exactly at 148.
  if (payload.size() >= 148 && r.u32(4) == 3 && r.u16(16) == 16) {
    const uint16_t type = LoginAnswerType(r.u16(0));
    if (type == 0) {
      LoginOutcome out;
      out.kind = LoginOutcome::kRefused;
      out.why = "server type " + std::to_string(r.u16(0)) + " not served";
      out.user = r.text(20, 64);
      // An unserved type has no answer type of its own, so the refusal goes out as 0x0102.
      out.answer = LoginRefusal(0x0102, "本服务器只提供股票、港股、期货、外汇和外盘行情");
      return out;
    }
    return Check(type, r.text(20, 64), Lower(r.text(84, 64)), s, serverId);
  }
  if (payload.size() >= 48 && r.u16(0) == kShortLogin)
    return Check(0x0102, r.text(16, 16), Md5Text(r.text(32, 16)), s, serverId);
  return {};
}

LoginOutcome AnswerUnframedLogin(const Bytes& pending, size_t& consumed) {
  consumed = 0;
  Reader r(pending);
  const uint16_t type = r.u16(0);
  if (pending.size() < 6 || (type != kTextLogin && type != kCookieLogin)) return {};
  // The record is a 6-byte head plus the length at 2; 64 bits keep a huge length from wrapping
  // round.
  const uint64_t total = 6 + (uint64_t)r.u32(2);
  if (total > 65536) {
    // An oversized record is refused at once and takes everything pending, instead of being waited
    // for.
    consumed = pending.size();
  } else if (pending.size() < total) {
    return {};
  } else {
    consumed = (size_t)total;
  }
  LoginOutcome out;
  out.kind = LoginOutcome::kRefused;
  out.why = type == kTextLogin ? "text login" : "cookie login";
  out.answer = LoginRefusal(0x0102, type == kTextLogin ? "本服务器不接受文本登录，请用账号和密码登录"
                                                         : "本服务器不接受转发登录，请用账号和密码登录");
  return out;
}

}  // namespace qsim
