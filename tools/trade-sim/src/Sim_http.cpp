// The simulator's web API: the pre-order entry over HTTP and the fund password it checks.
#include "Sim.h"

#include "PreOrderHttp.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <cstring>

#include "exchgproto.pb.h"
#include <iconv.h>
#include <json/json.h>

namespace tsim {
namespace {

// Texts of the web API travel as UTF-8; the simulator's own are GBK.
std::string Utf8(const std::string& gbk) {
  // The input is opened as GB18030, which extends GBK, so the simulator's own texts decode
  // unchanged. If the converter cannot be opened, the text goes back unconverted.
  iconv_t cd = iconv_open("UTF-8", "GB18030");
  if (cd == (iconv_t)-1) return gbk;
  // Twice the input is enough room: a two-byte GBK character becomes at most three UTF-8 bytes,
  // and ASCII stays one byte.
  std::string out(gbk.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(gbk.data());
  size_t inLeft = gbk.size(), outLeft = out.size();
  char* o = out.data();
  iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  // iconv lowers outLeft by what it writes, so the difference is the length of the converted text.
  out.resize(out.size() - outLeft);
  return out;
}

std::string Write(const Json::Value& v) {
  Json::StreamWriterBuilder w;
  w["indentation"] = "";
  return Json::writeString(w, v);
}

std::string Base64Decode(const std::string& text) {
  std::string out((text.size() / 4 + 1) * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::string();
  // EVP_DecodeBlock counts padding as decoded zero bytes, so its length is a multiple of three.
  // "QUI=" returns 3; taking off one for the "=" leaves the two bytes "AB".
  size_t pad = 0;
  for (size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) ++pad;
  out.resize(static_cast<size_t>(n) - std::min<size_t>(pad, static_cast<size_t>(n)));
  return out;
}

}  // namespace

// Returns -7 if the key file cannot be opened or parsed, -8 if the envelope does not decrypt, -5
// if the password inside does not match, else 0. The key is read anew on each call, so a replaced
// file takes effect without a restart.
int Sim::CheckFundPassword(const UserState& u, const std::string& pwd) const {
  FILE* f = fopen(m_settings.keyFile.c_str(), "r");
  if (!f) return -7;
  EVP_PKEY* key = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
  fclose(f);
  if (!key) return -7;
  const std::string cipher = Base64Decode(pwd);
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
  size_t size = 0;
  // The first decrypt call, with no output buffer, only asks for the largest possible size. The
  // second does the work and sets size to the real length, which is why plain is resized again
  // before hashing. The && chain stops at the first failure, and both frees still run.
  bool ok = ctx && !cipher.empty() && EVP_PKEY_decrypt_init(ctx) > 0 &&
            EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) > 0 &&
            EVP_PKEY_decrypt(ctx, nullptr, &size, reinterpret_cast<const unsigned char*>(cipher.data()),
                             cipher.size()) > 0;
  std::string plain(size, '\0');
  ok = ok && EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char*>(plain.data()), &size,
                              reinterpret_cast<const unsigned char*>(cipher.data()), cipher.size()) > 0;
  EVP_PKEY_CTX_free(ctx);
  EVP_PKEY_free(key);
  if (!ok) return -8;
  plain.resize(size);
  // An account with no fund password stored accepts whatever the envelope holds, provided it
  // opened.
  return u.fund.empty() || Md5Hex(plain) == u.fund ? 0 : -5;
}

namespace {
// One parameter of an address's query, percent-decoded.
std::string QueryValue(const std::string& path, const std::string& name) {
  // q stands on the "?" or "&" before each pair. The name is compared together with its "=", so
  // asking for "pwd" does not match "pwd2=". The first match wins, and a missing parameter reads
  // the same as an empty one.
  size_t q = path.find('?');
  while (q != std::string::npos) {
    size_t end = path.find('&', q + 1);
    std::string pair = path.substr(q + 1, end == std::string::npos ? std::string::npos : end - q - 1);
    if (pair.compare(0, name.size() + 1, name + "=") == 0) {
      std::string v, raw = pair.substr(name.size() + 1);
      for (size_t i = 0; i < raw.size(); ++i) {
        // A "%" needs two characters after it to be decoded; a shorter tail such as "%4" is copied
        // as it stands.
        if (raw[i] == '%' && i + 2 < raw.size()) {
          v.push_back(static_cast<char>(std::strtol(raw.substr(i + 1, 2).c_str(), nullptr, 16)));
          i += 2;
        } else {
          v.push_back(raw[i] == '+' ? ' ' : raw[i]);
        }
      }
      return v;
    }
    q = end;
  }
  return std::string();
}
}  // namespace

// Routes are tried in order: the two text services, then quotes, which need no session, then
// everything that acts on a logged-in user. A new route's place therefore decides whether it
// requires a session key.
std::string Sim::OnHttp(const std::string& path, const std::string& body, const std::string& sessionKey) {
  // The sign-up service answers "code|text" (GBK): a new demo account, or the reason.
  if (path.compare(0, 10, "/register?") == 0) {
    const std::string login = QueryValue(path, "login"), pwd = QueryValue(path, "pwd");
    // 32 is the length of an MD5 digest written in hex, the form in which passwords are kept.
    if (login.empty() || pwd.size() != 32) return "2|注册信息不完整";
    if (m_users.count(login)) return "1|登录名已存在";
    m_settings.accounts[login] = pwd;
    UserState u;
    u.password = pwd;
    // Money is in thousandths, so this is 100000.00 as the report prints it.
    u.balance = 100000 * 1000LL;
    u.accountId = AccountIdOf(login);
    SeedHoldings(u);
    u.name = login;
    m_users[login] = u;
    return "0|" + login;
  }
  // The account statement the client's report window shows: a page (GBK) for the account
  // and the two dates asked; an unknown account or a date that is no yyyymmdd gets a page
  // saying so.
  if (path.compare(0, 8, "/report?") == 0) {
    const std::string account = QueryValue(path, "account"), from = QueryValue(path, "from"),
                      to = QueryValue(path, "to");
    auto isDate = [](const std::string& d) {
      return d.size() == 8 && d.find_first_not_of("0123456789") == std::string::npos;
    };
    std::string page = "<html><head><title>账户报表</title></head><body><h1>账户报表</h1>";
    const UserState* user = nullptr;
    // The number is compared as text, so leading zeros do not match.
    for (const auto& [name, u] : m_users)
      if (std::to_string(u.accountId) == account) user = &u;
    if (!user || !isDate(from) || !isDate(to)) {
      page += "<p>没有该账户或日期的报表</p>";
    } else {
      char balance[64];
      std::snprintf(balance, sizeof balance, "%.2f", static_cast<double>(user->balance) / 1000);
      page += "<p>资金账号 " + account + "</p><p>期间 " + from + " 至 " + to + "</p><p>账户余额 " + balance + "</p>";
    }
    return page + "</body></html>";
  }
  Json::Value reply(Json::objectValue);
  const Json::Value request = ParseRequestBody(body);
  // Fills in the result code and message, converting the GBK text because the JSON replies are
  // UTF-8.
  auto msg = [&](int ret, const char* text) {
    reply["Ret"] = ret;
    reply["Msg"] = Utf8(text);
  };
  if (path == "/trd/api/HqQuery2") {
    std::vector<std::string> codes;
    const Json::Value& symbols = request["Symbols"];
    if (symbols.isArray())
      for (const Json::Value& s : symbols)
        if (s.isString()) codes.push_back(s.asString());
    reply["Ret"] = 0;
    Json::Value list(Json::objectValue);
    // One clock reading serves all contracts, so prices and volumes in a reply belong to the same
    // moment.
    const int64_t now = Now();
    for (size_t i = 0; i < m_contracts.size(); ++i) {
      const ContractInfo& ci = m_contracts[i];
      if (ci.state == 4) continue;
      // An empty list, or one without any strings, selects every traded contract.
      if (!codes.empty() && std::find(codes.begin(), codes.end(), ci.code) == codes.end()) continue;
      const int last = Price(i, now);
      Json::Value q(Json::objectValue);
      q["Jydm"] = ci.code;
      q["Utctime"] = static_cast<Json::Int64>(now);
      q["Newpx"] = last;
      q["Buypx"] = last - ci.tick;
      q["Sellpx"] = last + ci.tick;
      q["Openpx"] = ci.basePrice;
      q["Highpx"] = ci.basePrice + 10 * ci.tick;
      q["Lowpx"] = ci.basePrice - 10 * ci.tick;
      q["Prejiesuan"] = ci.basePrice;
      q["Preclose"] = ci.basePrice;
      // Level 0 repeats Buypx and Sellpx. With last 5000 and tick 10, bids run from 4990 down to
      // 4950 and asks from 5010 up to 5050.
      for (int l = 0; l < 5; ++l) {
        q["Buylvlpx"].append(last - (l + 1) * ci.tick);
        q["Selllvlpx"].append(last + (l + 1) * ci.tick);
        q["Buylvlcount"].append(LevelVolume(i, 0, l, now));
        q["Selllvlcount"].append(LevelVolume(i, 1, l, now));
      }
      list[ci.code] = q;
    }
    reply["Hqlst"] = list;
    return Write(reply);
  }
  auto tok = m_tokens.find(sessionKey);
  // An unknown key and a token whose user is not found get the same -401. Past this check, u is
  // the live account, so changes below persist.
  UserState* u = tok == m_tokens.end() ? nullptr : User(tok->second);
  if (!u) {
    msg(-401, "会话无效，请重新登录");
    return Write(reply);
  }
  const std::string pwd = request["Pwd"].isString() ? request["Pwd"].asString() : std::string();
  if (path == "/trd/api//UserLoginRec") {
    const int type = request["notifytype"].isInt() ? request["notifytype"].asInt() : -1;
    msg(type == 0 && u->firstLogin ? 1 : 0, "");
  } else if (path == "/trd/api/banksign" || path == "/trd/api/BankUnSign") {
    const bool sign = path == "/trd/api/banksign";
    // Signing requires a changed fund password first; unsigning skips that condition but still
    // checks the password.
    if (sign && !u->fundChanged) {
      msg(-999, "首次签约须修改资金密码");
    } else if (int check = CheckFundPassword(*u, pwd); check != 0) {
      msg(check, "资金密码错误");
    } else {
      u->signedBank = sign;
      msg(0, sign ? "签约成功" : "解约成功");
    }
  } else if (path == "/trd/api/moneyin2" || path == "/trd/api/moneyout2") {
    const bool in = path == "/trd/api/moneyin2";
    const Json::Value& m = request["Money"];
    // A missing or fractional amount becomes -1 and is refused below with -3, after the password
    // has been checked.
    const int64_t money = m.isIntegral() ? m.asInt64() : -1;
    if (!u->fundChanged) {
      msg(-6, "请先修改资金密码");
    } else if (int check = CheckFundPassword(*u, pwd); check != 0) {
      msg(check, "资金密码错误");
    } else if (money <= 0 || (!in && money > u->balance)) {
      msg(-3, "金额无效");
    } else {
      u->balance += in ? money : -money;
      msg(0, in ? "入金成功" : "出金成功");
    }
  } else if (path == "/trd/api/OrderInsert2") {
    reply = OrderInsert2Reply(m_settings, m_contracts, m_orderCounter, request);
    // The order reply's texts are converted here, once; converting them earlier as well would
    // garble them.
    for (Json::Value& m : reply["Ddmsgs"]) m = Utf8(m.asString());
    if (reply["Msg"].isString()) reply["Msg"] = Utf8(reply["Msg"].asString());
  } else if (path == "/trd/api/GetQtZjLst") {
    reply["Ret"] = 0;
    // Four fifths of the balance: 100000000 gives 80000000.
    reply["maxmoneyout"] = static_cast<Json::UInt64>(u->balance - u->balance / 5);
    Json::Value row(Json::objectValue);
    row["Zjlx"] = 1;
    row["Je"] = static_cast<Json::Int64>(u->balance);
    reply["Data"].append(row);
  } else {
    msg(-404, "没有这个接口");
  }
  return Write(reply);
}

}  // namespace tsim
