/*
 * Plays the exchange's side of the trading protocol: it cuts the incoming bytes into frames,
 * dispatches them by type and appends the framed answers to the caller's output. Prices and
 * volumes are not stored but computed from the seed, the contract's index and the second, so
 * quotes and matching agree. An accepted order is numbered, tried at once and, if units remain,
 * kept with the user for MatchResting to try again. Console commands move the manual clock or
 * produce pushes, which the caller has to deliver. Contracts must exist before users, because the
 * first holdings are made from them.
 */
#include "Sim.h"

#include <openssl/evp.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "exchgproto.pb.h"

#include <algorithm>
#include <memory>

namespace tsim {
namespace {

// The manual clock's first moment: a Monday morning of the simulated market.
constexpr int64_t kManualEpoch = 1767576600;

// Text of blanks alone gives an empty string; the test is needed because substr from npos would
// throw.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Shifts and wrapping multiplications spread a change of one input bit over the whole result, so
// neighbouring indexes and seconds give unrelated values.
uint64_t Mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}
// The inputs are mixed one after the other, not merely combined, so their order matters: index 1
// at second 2 differs from index 2 at second 1.
uint64_t Hash(uint64_t a, uint64_t b, uint64_t c = 0) { return Mix(Mix(Mix(a) ^ b) ^ c); }
// Reads the bytes as unsigned, so a login with bytes above 127 hashes alike whether or not the
// platform's char is signed.
uint64_t HashText(std::string_view s) {
  uint64_t h = 1469598103934665603ULL;
  for (unsigned char ch : s) h = (h ^ ch) * 1099511628211ULL;
  return h;
}

// Protobuf's variable-length number: seven bits a byte, lowest first, the top bit set while more
// follow. 300 becomes AC 02: its low seven bits are 2C, with the top bit AC, and 300 >> 7 is 2.
void PutVarint(std::string& s, uint64_t v) {
  while (v >= 0x80) {
    s.push_back(static_cast<char>(v | 0x80));
    v >>= 7;
  }
  s.push_back(static_cast<char>(v));
}

// The server's messages declare most fields required: each field number up to maxField is
// given once in every shape it can take (a varint 1, an empty length-delimited value, a
// 64-bit zero), the shapes that do not fit the field are dropped as unknown, and the
// caller then sets the values that matter.
template <class M>
void Prefill(M& m, int maxField) {
  std::string blob;
  for (int f = 1; f <= maxField; ++f) {
    // A tag is the field number shifted by three plus the wire type. Field 12 gives 96 for the
    // varint, 98 for the length-delimited value and 97 for the 64-bit one.
    PutVarint(blob, static_cast<uint64_t>(f) << 3);
    PutVarint(blob, 1);
    PutVarint(blob, static_cast<uint64_t>(f) << 3 | 2);
    PutVarint(blob, 0);
    PutVarint(blob, static_cast<uint64_t>(f) << 3 | 1);
    blob.append(8, '\0');
  }
  // Parsing clears the message first, so Prefill has to run before any value is set. The partial
  // form is needed because a nested message filled by an empty value may lack its own required
  // fields. A number the caller does not set afterwards may stay 1, which is why callers write
  // zeros explicitly.
  m.ParsePartialFromString(blob);
  // Otherwise the shapes that did not fit would be serialized again with the message.
  m.mutable_unknown_fields()->clear();
}

// The partial form skips the check for required fields, so a message with one unset can still be
// sent.
std::string Serialize(const google::protobuf::MessageLite& m) {
  std::string out;
  m.SerializePartialToString(&out);
  return out;
}

// Names of the simulated goods, GBK; the code prefix goes with each.
struct Good {
  const char* code;
  const char* name;
};
// The position in this table is part of the simulated market: contract i takes entry i modulo the
// table's length, while its prices are drawn from i. Inserting or moving an entry pairs codes with
// other prices for the same seed.
constexpr Good kGoods[] = {
    {"ag", "白银"}, {"au", "黄金"}, {"cu", "电解铜"}, {"al", "铝锭"},   {"zn", "锌锭"},   {"ni", "镍板"},
    {"sn", "锡锭"}, {"pb", "铅锭"}, {"pt", "铂金"},   {"pd", "钯金"},   {"rb", "螺纹钢"}, {"sr", "白糖"},
    {"cf", "棉花"}, {"tea", "普洱茶"}, {"oil", "原油"}, {"ru", "橡胶"}, {"cn", "玉米"},   {"sb", "大豆"},
};

// The exchange's wall clock (UTC+8), whatever zone the machine running the simulator is
// set to: the clients read the server's times as exchange time.
struct tm ExchangeTm(int64_t t) {
  // The eight hours are added first and the sum is then read as UTC, so 01:30 UTC comes out as
  // 09:30 and the machine's time zone is not consulted.
  time_t tt = static_cast<time_t>(t + 8 * 3600);
  struct tm tmv {};
  gmtime_r(&tt, &tmv);
  return tmv;
}

// Fourteen digits without separators; the login answer turns them into one number, so no other
// character may be added to the format.
std::string ServerTimeText(int64_t t) {
  struct tm tmv = ExchangeTm(t);
  char buf[32];
  strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &tmv);
  return buf;
}

// Packs the day as the decimal number yyyymmdd. tm_year counts from 1900 and tm_mon from 0, hence
// the additions: tm_mon 2 and tm_mday 7 end in 0307.
uint32_t DateOf(int64_t t) {
  struct tm tmv = ExchangeTm(t);
  return static_cast<uint32_t>((tmv.tm_year + 1900) * 10000 + (tmv.tm_mon + 1) * 100 + tmv.tm_mday);
}

}  // namespace

// Gives 32 lower-case characters, the high half of each byte first. That is the length a new
// password must have in OnFrame.
std::string Md5Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(text.data(), text.size(), digest, &n, EVP_md5(), nullptr);
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < n; ++i) {
    out.push_back(hex[digest[i] >> 4]);
    out.push_back(hex[digest[i] & 15]);
  }
  return out;
}

// The layout OnBytes reads: two FF bytes, the type and the total length, both low byte first, then
// zeros to the end of the header. The length counts the header too. Type 116 is stored as 74 00,
// and a total of 0x0123 as 23 01 00 00.
std::string Frame(uint16_t type, std::string_view payload) {
  const uint32_t total = static_cast<uint32_t>(payload.size() + kHeaderSize);
  std::string f(kHeaderSize, '\0');
  f[0] = f[1] = static_cast<char>(0xFF);
  f[2] = static_cast<char>(type & 0xFF);
  f[3] = static_cast<char>(type >> 8);
  for (int i = 0; i < 4; ++i) f[4 + i] = static_cast<char>(total >> (8 * i) & 0xFF);
  f.append(payload);
  return f;
}

namespace {
// The push (62) of an order's new state, with what of it traded at what price.
std::string StatusPush(const std::string& code, int offset, int direction, const std::string& id,
                       exchg::OrderState state, uint32_t traded, uint32_t price) {
  exchg::OrderStatusChanged pushed;
  Prefill(pushed, 12);
  pushed.set_contract_code(code);
  pushed.set_offset(static_cast<exchg::OffsetFlag>(offset));
  pushed.set_direction(static_cast<exchg::HoldDirection>(direction));
  pushed.set_order_id(id);
  pushed.set_state(state);
  // The units of this one fill, not the order's running total. Quantity and price are both 0 in a
  // push that reports no trade.
  pushed.set_trade_quantity(traded);
  pushed.set_trade_price(price);
  return Frame(62, Serialize(pushed));
}
}  // namespace

// Reads sections of key=value lines. A value the file does not name keeps what out already held,
// and unknown sections and keys are passed over. After a failure out may hold part of the file, so
// the caller should not go on with it.
bool Settings::Load(const std::string& path, Settings& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  // These three are emptied so that users come from this file alone, not from defaults or an
  // earlier load.
  out.accounts.clear();
  out.firstLogin.clear();
  out.funds.clear();
  std::string line, section;
  int lineNo = 0;
  // Accepts a value only when the whole text is a number in range. The empty text needs its own
  // test because strtoll reads it as 0, and *end catches trailing characters as in "12x". lineNo
  // is captured by reference, so the message names the current line.
  auto number = [&](const std::string& v, long long lo, long long hi, long long& n) {
    char* end = nullptr;
    n = std::strtoll(v.c_str(), &end, 10);
    if (v.empty() || *end || n < lo || n > hi) {
      error = path + ":" + std::to_string(lineNo) + ": not a number from " + std::to_string(lo) + " to " +
              std::to_string(hi) + ": " + v;
      return false;
    }
    return true;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    line = Trim(line);
    // A comment mark counts only as the first character; later in a line it belongs to the value.
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      // The name starts at index 1, so its length is the bracket's position less one: in "[Http]"
      // the bracket is at 5 and four characters are taken. Without a closing bracket the rest of
      // the line is the name.
      section = Trim(line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1));
      continue;
    }
    size_t eq = line.find('=');
    // A line without "=" is a key with an empty value, which lets FirstLogin list bare names. The
    // split is at the first "=", so a value may contain more of them.
    std::string key = Trim(line.substr(0, eq)), value = eq == std::string::npos ? "" : Trim(line.substr(eq + 1));
    long long n = 0;
    if (section == "Server") {
      if (key == "Address") out.address = value;
      else if (key == "KeyFile") out.keyFile = value;
      else if (key == "AllowRemote") {
        if (!number(value, 0, 1, n)) return false;
        out.allowRemote = n != 0;
      } else if (key == "Port") {
        if (!number(value, 0, 65535, n)) return false;
        out.port = static_cast<int>(n);
      } else if (key == "HttpPort") {
        if (!number(value, 0, 65535, n)) return false;
        out.httpPort = static_cast<int>(n);
      }
    } else if (section == "Http") {
      if (key == "RefuseOrders")
        for (size_t at = 0; at <= value.size();) {
          // The end of the value counts as a last comma. "ag01, cu01" is cut at 4 and at 10, then
          // at becomes 11 and the loop ends. Empty pieces are skipped, and codes from several such
          // lines add up.
          const size_t comma = std::min(value.find(',', at), value.size());
          if (std::string code = Trim(value.substr(at, comma - at)); !code.empty()) out.refusedHttpOrders.insert(code);
          at = comma + 1;
        }
    } else if (section == "Accounts") {
      if (!key.empty()) out.accounts[key] = value;
    } else if (section == "FirstLogin") {
      if (!key.empty()) out.firstLogin.insert(key);
    } else if (section == "Funds") {
      if (!key.empty()) out.funds[key] = value;
    } else if (section == "Market") {
      if (key == "Seed") {
        if (!number(value, 0, INT64_MAX, n)) return false;
        out.seed = static_cast<uint64_t>(n);
      } else if (key == "Contracts") {
        if (!number(value, 1, 1000, n)) return false;
        out.contracts = static_cast<int>(n);
      } else if (key == "Clock") {
        if (value != "real" && value != "manual") {
          error = path + ":" + std::to_string(lineNo) + ": Clock is real or manual";
          return false;
        }
        out.manualClock = value == "manual";
      }
    }
  }
  // A remote listener is opened only on request.
  if (!out.allowRemote && out.address != "127.0.0.1" && out.address != "localhost") {
    // Tested after the last line because AllowRemote may stand below Address in the file.
    error = "Address " + out.address + " needs AllowRemote=1";
    return false;
  }
  return true;
}

// Contracts, accounts and balances are all drawn from the seed, so the same settings give the same
// market on each start. The contracts are made first because SeedHoldings reads them.
Sim::Sim(const Settings& settings) : m_settings(settings), m_seed(settings.seed), m_manualNow(kManualEpoch) {
  const size_t goods = sizeof kGoods / sizeof kGoods[0];
  for (int i = 0; i < settings.contracts; ++i) {
    const Good& g = kGoods[i % goods];
    ContractInfo c;
    char code[32];
    snprintf(code, sizeof code, "%s%02d", g.code, i / static_cast<int>(goods) + 1);
    // The number counts rounds through the goods table, which has 18 entries: contract 0 is ag01
    // and contract 18 is ag02. From the second round on the name carries that number too, so names
    // stay apart.
    c.code = code;
    c.name = g.name;
    if (i >= static_cast<int>(goods)) c.name += std::to_string(i / goods + 1);
    // One hash serves several draws, each from a different shift. Changing a shift or the constant
    // 1 changes the market that belongs to a seed.
    const uint64_t h = Hash(m_seed, static_cast<uint64_t>(i), 1);
    static const int units[] = {1, 10, 20, 50, 100, 200, 500, 1000};
    c.unitsPerHand = units[h % 8];
    static const int ticks[] = {10, 50, 100, 200, 500, 1000};
    c.tick = ticks[(h >> 8) % 6];
    // The base is 200 to 4199 whole ticks. Prices stray at most 10 ticks from it and the daily
    // limits lie at least 20 ticks away, so quotes stay positive and within the limits.
    c.basePrice = static_cast<int>(c.tick * (200 + (h >> 16) % 4000));
    // Every seventh good is suspended: the client must never offer it.
    c.state = i % 7 == 6 ? 4 : static_cast<int>((h >> 40) % 2);
    m_contracts.push_back(c);
  }
  for (const auto& [name, md5] : settings.accounts) {
    UserState u;
    // The configured text is kept as it is and compared with what the client sends. A user without
    // a line in Funds keeps an empty fund password, which the first change may replace without
    // knowing an old one.
    u.password = md5;
    auto f = settings.funds.find(name);
    if (f != settings.funds.end()) u.fund = f->second;
    u.firstLogin = settings.firstLogin.count(name) != 0;
    u.accountId = AccountIdOf(name);
    // Amounts are in thousandths of a yuan, so an account starts with 100,000 to 999,999 yuan.
    u.balance = static_cast<int64_t>(Hash(m_seed, HashText(name), 2) % 900000 + 100000) * 1000;
    // The first notices date from a day before the manual clock's start and lie a minute apart;
    // NoticesBody filters by time, so the list has to stay in rising order.
    const uint32_t base = static_cast<uint32_t>(kManualEpoch - 86400);
    u.notices.push_back({base, 1, 1, "系统维护通知", "本周六 22:00 起系统维护两小时。"});
    u.notices.push_back({base + 60, 2, 2, "交易规则调整", "自下周一起调整部分商品保证金比例。"});
    // Needs the account number set above, as the holdings' trade numbers are made from it.
    SeedHoldings(u);
    u.name = name;
    m_users[name] = u;
  }
}

// The manual clock stands still between ticks, so repeated requests see the same quotes.
int64_t Sim::Now() const { return m_settings.manualClock ? m_manualNow : static_cast<int64_t>(time(nullptr)); }

// Always eight digits, from 10000000 to 99999999, and the same for a login as long as the seed
// stays the same.
uint32_t Sim::AccountIdOf(const std::string& login) const {
  return static_cast<uint32_t>(Hash(m_seed, HashText(login)) % 90000000 + 10000000);
}

UserState* Sim::User(const std::string& name) {
  auto it = m_users.find(name);
  return it == m_users.end() ? nullptr : &it->second;
}

// The remainder of 0 to 20 less 10 is the distance from the base in ticks. With a base of 5000, a
// tick of 10 and a remainder of 3 the price is 5000 − 7 × 10 = 4930. A quote and a fill in the
// same second therefore see the same price.
int Sim::Price(size_t i, int64_t at) const {
  const ContractInfo& c = m_contracts[i];
  // Whole ticks about the base that change every second, the same for every seed reader.
  const int offset = static_cast<int>(Hash(m_seed, i, static_cast<uint64_t>(at)) % 21) - 10;
  return c.basePrice + offset * c.tick;
}

// Gives 1 to 200 units. Side 0 is the bids and side 1 the asks; their keys start at 100 and 200,
// so the two sides draw different volumes as long as there are fewer than 100 levels.
int Sim::LevelVolume(size_t i, int side, int level, int64_t at) const {
  return static_cast<int>(Hash(m_seed ^ static_cast<uint64_t>(at), i, static_cast<uint64_t>(100 * (side + 1) + level)) % 200 + 1);
}

// Takes bytes as the network cut them: several frames in one piece are answered in order, and an
// incomplete one waits in the connection's buffer for the next call. Broken framing sets closed,
// and the caller then drops the connection.
void Sim::OnBytes(Connection& c, std::string_view bytes, std::string& out) {
  c.buffer.append(bytes);
  size_t at = 0;
  while (!c.closed && c.buffer.size() - at >= kHeaderSize) {
    // Read as unsigned, because a signed char holding FF would compare as −1 and never equal 0xFF.
    const auto* p = reinterpret_cast<const unsigned char*>(c.buffer.data() + at);
    if (p[0] != 0xFF || p[1] != 0xFF) {
      c.closed = true;
      break;
    }
    const uint16_t type = static_cast<uint16_t>(p[2] | p[3] << 8);
    // The top byte is widened before the shift so that it does not run into the sign bit of an
    // int.
    const uint32_t total = p[4] | p[5] << 8 | p[6] << 16 | static_cast<uint32_t>(p[7]) << 24;
    // A total below the header's size would make the body length wrap, and a total of 0 would keep
    // the loop on the same frame for ever. The upper bound stops a wrong length from making the
    // buffer grow while it waits.
    if (total < kHeaderSize || total > kMaxFrame) {
      c.closed = true;
      break;
    }
    if (c.buffer.size() - at < total) break;
    // The body is a view into the buffer, so nothing in OnFrame may change that buffer or keep the
    // view.
    OnFrame(c, type, std::string_view(c.buffer).substr(at + kHeaderSize, total - kHeaderSize), out);
    at += total;
  }
  // Handled frames are removed in one go after the loop; erasing inside it would shift the bytes
  // under at.
  c.buffer.erase(0, at);
}

// Appends the answers to out in the order of the requests. A type without a case gets no answer,
// and the connection stays open.
void Sim::OnFrame(Connection& c, uint16_t type, std::string_view body, std::string& out) {
  if (type == 1) {
    exchg::ReqUserLogin req;
    exchg::RspUserLogin rsp;
    // Success is assumed first and each failed test overwrites it; the test after the answer
    // relies on this value.
    rsp.set_result(0);
    if (!req.ParseFromArray(body.data(), static_cast<int>(body.size()))) {
      rsp.set_result(9);
      rsp.set_result_text("登录请求格式错误");
    } else if (UserState* u = User(req.user_name()); !u) {
      rsp.set_result(1);
      rsp.set_result_text("用户不存在");
    } else if (u->password != req.password()) {
      rsp.set_result(2);
      rsp.set_result_text("密码错误");
    } else {
      // From here on the connection counts as logged in and receives the user's pushes. A failed
      // login does not reach this line, so an earlier one on the same connection stays valid.
      c.user = req.user_name();
      char token[40];
      // The counter gives each login a fresh input, so a user with two connections gets two
      // tokens; the earlier one remains in m_tokens.
      snprintf(token, sizeof token, "%016llx", static_cast<unsigned long long>(Hash(m_seed, HashText(c.user), ++m_tokenCounter)));
      rsp.set_token(token);
      m_tokens[token] = c.user;
      rsp.set_server_time(std::stoll(ServerTimeText(Now())));
    }
    out += Frame(2, Serialize(rsp));
    if (rsp.result() == 0) {
      // Follows the login answer in the same output; a refused login gets the answer alone.
      exchg::RspServerConfig config;
      config.set_field1(1);
      config.set_field2(0);
      config.set_field3(0);
      out += Frame(116, Serialize(config));
    }
    return;
  }
  // Nothing but the login before a login.
  UserState* u = c.user.empty() ? nullptr : User(c.user);
  if (!u) return;
  switch (type) {
    case 80:
      break;
    case 5:
    case 7: {
      exchg::ReqUserChgPwd req;
      exchg::RspUserChgPwd rsp;
      // Both password changes share this code, and the reference decides which one is checked and
      // replaced. While the stored text is empty, any old password is accepted.
      std::string& stored = type == 5 ? u->password : u->fund;
      if (!req.ParseFromArray(body.data(), static_cast<int>(body.size()))) {
        rsp.set_result(9);
        rsp.set_result_text("请求格式错误");
      } else if (!stored.empty() && req.old_password() != stored) {
        rsp.set_result(1);
        rsp.set_result_text("原密码不正确");
      } else if (req.new_password().size() != 32) {
        // 32 is the length of a digest written as hex text, the form in which passwords are stored
        // and compared here.
        rsp.set_result(2);
        rsp.set_result_text("新密码格式不正确");
      } else {
        stored = req.new_password();
        rsp.set_result(0);
        if (type == 5) u->firstLogin = false;
        else u->fundChanged = true;
      }
      // Answers 5 with 6 and 7 with 8, on success and refusal alike.
      out += Frame(type + 1, Serialize(rsp));
      break;
    }
    case 42:
      out += Frame(43, ContractsBody());
      break;
    case 44:
      out += Frame(45, AccountBody(*u));
      break;
    case 58:
      out += Frame(59, UserInfoBody(c.user, *u));
      break;
    case 112: {
      exchg::ReqNotifyMessage req;
      // A body that cannot be read leaves 0, which asks for all notices.
      uint32_t after = 0;
      if (req.ParseFromArray(body.data(), static_cast<int>(body.size()))) after = req.last_time();
      out += Frame(113, NoticesBody(*u, after));
      break;
    }
    case 27: {
      exchg::ReqQueryHq req;
      // Left empty by an unreadable body or one without codes; QuotesBody then quotes all
      // contracts that are not suspended.
      std::vector<std::string> codes;
      if (req.ParseFromArray(body.data(), static_cast<int>(body.size())))
        codes.assign(req.codes().begin(), req.codes().end());
      out += Frame(28, QuotesBody(codes));
      break;
    }
    case 64:
      out += Frame(65, PositionsBody(*u));
      break;
    case 66:
      out += Frame(67, DetailsBody(*u));
      break;
    case 21:
      out += Frame(22, OrdersBody(*u, false));
      break;
    case 35:
      out += Frame(36, Orders2Body(*u));
      break;
    case 100:
    case 126:
      out += Frame(101, OrdersBody(*u, true));
      break;
    case 25:
      out += Frame(26, TradesBody(*u));
      break;
    case 48:
      out += Frame(72, MoneyFlowBody(*u));
      break;
    case 68: {
      std::string after;
      // The pushes are gathered apart and added after the answer, so the client learns the order's
      // number before a push names it.
      out += Frame(69, OrderInsertBody(*u, body, after));
      out += after;
      break;
    }
    case 29:
      // Comes back as finished frames, not as a body, because a successful cancel adds a push to
      // its answer.
      out += CancelAnswer(*u, body);
      break;
    default:
      break;
  }
}

namespace {
// Ten per cent either side of the base price, on the price steps from it.
int64_t LimitUp(const ContractInfo& ci) {
  // Rounds the tenth down to whole ticks. A base of 20500 with a tick of 100 has room for 2050,
  // which becomes 2000, so the limits are 22500 and 18500. The test for a positive tick avoids a
  // division by zero.
  const int64_t room = ci.basePrice / 10;
  return ci.basePrice + (ci.tick > 0 ? room / ci.tick * ci.tick : room);
}
int64_t LimitDown(const ContractInfo& ci) {
  const int64_t room = ci.basePrice / 10;
  return ci.basePrice - (ci.tick > 0 ? room / ci.tick * ci.tick : room);
}
}  // namespace

// Checks an order, answers it and, when accepted, tries it at once. A refused order changes
// nothing in the user's state. Frames that must follow the answer are put in after.
std::string Sim::OrderInsertBody(UserState& u, std::string_view body, std::string& after) {
  exchg::ReqOrderInsert2 wrapped;
  exchg::RspOrderInsert rsp;
  if (!wrapped.ParseFromArray(body.data(), static_cast<int>(body.size()))) {
    rsp.set_result(-5);
    return Serialize(rsp);
  }
  const exchg::ReqOrderInsert& req = wrapped.order();
  // The request is echoed before the checks, so a refusal also shows which order it belongs to.
  rsp.set_contract_code(req.contract_code());
  rsp.set_direction(req.direction());
  rsp.set_offset(req.offset());
  rsp.set_price(req.price());
  rsp.set_quantity(req.quantity());
  rsp.set_price_type(req.price_type());
  const ContractInfo* ci = nullptr;
  for (const ContractInfo& c : m_contracts)
    if (c.code == req.contract_code()) ci = &c;
  // Signed 64 bits, because the distance from the base may be negative and the price is multiplied
  // by the quantity below.
  const int64_t price = req.price();
  const int64_t upper = ci ? LimitUp(*ci) : 0, lower = ci ? LimitDown(*ci) : 0;
  // The same figures the contract list gives: 1 to 100 units an order, a tenth as margin.
  int result = 0;
  // The first failing test decides the code, and the unknown contract has to come first because
  // the limits are 0 without one. Opening needs a tenth of price times quantity: 10 units at 5000
  // need 5000, compared with four fifths of the balance less the margin in use.
  if (!ci || ci->state == 4) result = -4;
  else if (price > upper) result = -61;
  else if (price < lower) result = -62;
  else if (req.price_type() == exchg::PT_LIMIT && ci->tick > 0 && (price - ci->basePrice) % ci->tick != 0) result = -4;
  else if (req.quantity() < 1) result = -66;
  else if (req.quantity() > 100) result = -65;
  else if (req.offset() == exchg::OF_OPEN && price * req.quantity() / 10 > u.balance - u.balance / 5 - u.usedMargin)
    result = -6;
  else if (req.offset() != exchg::OF_OPEN) {
    // A close takes from the holding of its own side, never more than is free of it.
    int64_t free = 0;
    // Without a holding on that side free stays 0, so the close is refused.
    for (const Holding& h : u.holdings)
      if (h.code == req.contract_code() && h.direction == static_cast<int>(req.direction())) free = h.available;
    if (req.quantity() > free) result = -21;
  }
  rsp.set_result(result);
  if (result == 0) {
    rsp.set_order_id(std::to_string(100000 + ++m_orderCounter));
    // Keeps the accepted request as bytes; the console's "orders" command counts these and decodes
    // the last.
    u.orders.push_back(req.SerializeAsString());
    RestingOrder o{rsp.order_id(), req.contract_code(), static_cast<int>(req.direction()), static_cast<int>(req.offset()),
                   price, req.quantity()};
    // Book lowers a holding's total on a close but not its available units, so the whole order is
    // frozen here, before the first try. With 30 held and 20 free, closing 20 leaves 0 free; if 15
    // trade, 15 are held and the other 5 stay frozen until they trade or are cancelled.
    if (o.offset != exchg::OF_OPEN)
      for (Holding& h : u.holdings)
        if (h.code == o.code && h.direction == o.direction) h.available -= o.left;  // frozen while it rests
    // A fill pushes its own state, so the waiting state is sent only when nothing traded; sent
    // after a fill it would set the client back.
    if (TryFill(u, o, after) == 0) after += StatusPush(o.code, o.offset, o.direction, o.id, exchg::OS_NOT_TRADED, 0, 0);
    // Stored after the try, so the copy that rests holds just the units still open.
    if (o.left > 0) u.resting.push_back(o);
  }
  return Serialize(rsp);
}

namespace {
// An order buys when it opens a long or closes a short.
bool Buys(const RestingOrder& o) { return (o.offset == exchg::OF_OPEN) == (o.direction == exchg::HD_LONG); }
}  // namespace

// Tries an order once against the first price level of the current second and returns the units
// traded, 0 when the price does not reach. It lowers o.left but does not remove the order; that is
// left to the caller, which may be looping over the list.
uint32_t Sim::TryFill(UserState& u, RestingOrder& o, std::string& frames) {
  size_t i = 0;
  while (i < m_contracts.size() && m_contracts[i].code != o.code) ++i;
  if (i == m_contracts.size() || o.left == 0) return 0;
  const ContractInfo& ci = m_contracts[i];
  const int64_t now = Now();
  const int last = Price(i, now);
  const bool buys = Buys(o);
  // A buyer pays the quoted sell price and a seller gets the quoted buy price, not the order's own
  // limit. With a last price of 5000 and a tick of 10, a buy limited to 5030 trades at 5010 and
  // one limited to 5000 waits.
  const int64_t best = buys ? last + ci.tick : last - ci.tick;
  if (buys ? o.price < best : o.price > best) return 0;
  // A buyer takes from the asks, side 1. The level holds 1 to 200 units, so an order larger than
  // it is filled in part.
  const uint32_t level = static_cast<uint32_t>(LevelVolume(i, buys ? 1 : 0, 0, now));
  const uint32_t traded = std::min(o.left, level);
  // Lowered before the frames are built, because the pushed state and the notice text are both
  // read from what is left.
  o.left -= traded;
  // Has to come before the account, position and detail frames, which are built from the user's
  // state as it is after the booking.
  Book(u, o, best, traded);
  frames += StatusPush(o.code, o.offset, o.direction, o.id, o.left == 0 ? exchg::OS_TRADED : exchg::OS_PART_TRADED,
                       traded, static_cast<uint32_t>(best));
  exchg::RspNotify notify;
  notify.set_kind(2);
  notify.set_order_id(o.id);
  notify.set_quantity(static_cast<int32_t>(traded));
  notify.set_contract_code(o.code);
  notify.set_result_text(o.left == 0 ? "全部成交" : "部分成交");
  frames += Frame(84, Serialize(notify));
  frames += Frame(45, AccountBody(u));
  frames += Frame(65, PositionsBody(u));
  frames += Frame(67, DetailsBody(u));
  return traded;
}

// Applies one fill to balance, margin and holdings. The fee is taken for each fill, so an order
// filled in three parts pays three times.
void Sim::Book(UserState& u, const RestingOrder& o, int64_t price, uint32_t quantity) {
  constexpr int64_t kFee = 1000;  // one yuan a trade
  u.fees += kFee;
  u.balance -= kFee;
  // Open units of one code and one direction share a single holding; a long and a short of the
  // same code are kept apart.
  auto it = std::find_if(u.holdings.begin(), u.holdings.end(),
                         [&](const Holding& h) { return h.code == o.code && h.direction == o.direction; });
  if (o.offset == exchg::OF_OPEN) {
    if (it == u.holdings.end()) {
      Holding h;
      h.code = o.code;
      h.direction = o.direction;
      h.tradeId = static_cast<int32_t>(u.accountId % 1000 * 10 + 5000 + static_cast<int>(u.holdings.size()));
      h.openTime = Now();
      u.holdings.push_back(h);
      // push_back may move the vector's elements, so the iterator has to be taken anew.
      it = u.holdings.end() - 1;
    }
    it->total += quantity;
    it->available += quantity;
    // Only total and cost are kept; the average price comes from dividing them, so both must
    // change together.
    it->cost += price * quantity;
    u.usedMargin += price * quantity / 10;
    return;
  }
  // Leaves before the division by total below.
  if (it == u.holdings.end() || it->total <= 0) return;
  // The units closed leave at the holding's average price; the difference is the profit.
  const int64_t average = it->cost / it->total;
  // A short earns when the price falls, hence the sign. With 30 units costing 150000 the average
  // is 5000; closing 10 at 5100 earns a long 1000 and costs a short 1000. Twenty units costing
  // 100000 remain, so the average stays 5000.
  const int64_t profit = (price - average) * quantity * (o.direction == exchg::HD_LONG ? 1 : -1);
  u.closeProfit += profit;
  u.balance += profit;
  // The holdings given at the start never added to usedMargin, so closing them would take it below
  // zero without the bound.
  u.usedMargin = std::max<int64_t>(0, u.usedMargin - average * quantity / 10);
  it->total -= quantity;
  it->cost -= average * quantity;
  // Comes last because it invalidates the iterator. An empty holding must go, or it would still be
  // listed as a position.
  if (it->total <= 0) u.holdings.erase(it);
}

// Gives each resting order one try at the present moment, in the order they were placed. The
// server calls it after each pass on the real clock, the "tick" command after each second on the
// manual one. A user's frames are joined into one push, and users without a fill get none.
std::vector<Sim::Push> Sim::MatchResting() {
  std::vector<Push> pushes;
  for (auto& [name, u] : m_users) {
    std::string frames;
    for (RestingOrder& o : u.resting) TryFill(u, o, frames);
    // Finished orders are removed after the loop, since erasing inside it would upset the
    // iteration.
    u.resting.erase(std::remove_if(u.resting.begin(), u.resting.end(), [](const RestingOrder& o) { return o.left == 0; }),
                    u.resting.end());
    if (!frames.empty()) pushes.push_back({name, frames});
  }
  return pushes;
}

// Suspended contracts are listed too, with their state, although they get no quotes and their
// orders are refused.
std::string Sim::ContractsBody() const {
  exchg::ContractColl coll;
  for (const ContractInfo& ci : m_contracts) {
    exchg::Contract* c = coll.add_contracts();
    Prefill(*c, 46);
    // Filling the contract leaves this nested message empty, so its own fields have to be filled
    // separately.
    Prefill(*c->mutable_fee_rates(), 17);
    c->set_code(ci.code);
    c->set_name(ci.name);
    c->set_state(ci.state);
    c->set_volume_multiple(ci.unitsPerHand);
    c->set_last_settle_price(static_cast<uint32_t>(ci.basePrice));
    // The limits come from the functions the order check uses, so the client is shown the bounds
    // that are enforced.
    c->set_upper_limit_price(static_cast<uint32_t>(LimitUp(ci)));
    c->set_lower_limit_price(static_cast<uint32_t>(LimitDown(ci)));
    // Has to match the quantity checks in OrderInsertBody, which refuse fewer than 1 and more than
    // 100 units.
    c->set_max_order_quantity(100);
    c->set_min_order_quantity(1);
    c->set_default_price_type(1);
    // Puts back to zero what Prefill set to 1.
    c->set_field44(0);
    c->set_field45(0);
    // The price step travels in a second list; the code ties it to its contract.
    exchg::ContractExt* e = coll.add_contract_exts();
    e->set_code(ci.code);
    e->set_price_tick(ci.tick);
  }
  return Serialize(coll);
}

// An empty list means all contracts. Suspended contracts and codes that match none are left out
// without an error, so the answer may hold fewer quotes than were asked for.
std::string Sim::QuotesBody(const std::vector<std::string>& codes) const {
  exchg::SymbolHqColl coll;
  // Read once, so that all quotes of one answer belong to the same second.
  const int64_t now = Now();
  for (size_t i = 0; i < m_contracts.size(); ++i) {
    const ContractInfo& ci = m_contracts[i];
    if (ci.state == 4) continue;
    if (!codes.empty() && std::find(codes.begin(), codes.end(), ci.code) == codes.end()) continue;
    exchg::SymbolHq* q = coll.add_quotes();
    const int last = Price(i, now);
    q->set_time(static_cast<uint32_t>(now));
    q->set_code(ci.code);
    q->set_last_price(last);
    q->set_buy_price(last - ci.tick);
    q->set_sell_price(last + ci.tick);
    q->set_open_price(ci.basePrice);
    // Ten ticks is the furthest Price strays from the base, so the last price lies between low and
    // high.
    q->set_high_price(ci.basePrice + 10 * ci.tick);
    q->set_low_price(ci.basePrice - 10 * ci.tick);
    q->set_pre_settle_price(ci.basePrice);
    q->set_pre_close_price(ci.basePrice);
    // Drawn anew every five seconds, unlike the prices, which may change each second.
    q->set_volume(static_cast<int32_t>(Hash(m_seed, i, static_cast<uint64_t>(now / 5)) % 5000));
    q->set_turnover(static_cast<int64_t>(q->volume()) * last);
    using Setter = void (exchg::SymbolHq::*)(int32_t);
    // The five levels are separate fields with separate setters; tables of member pointers let one
    // loop fill them. Each table must keep the order of the levels.
    static const Setter bids[] = {&exchg::SymbolHq::set_bid1_price, &exchg::SymbolHq::set_bid2_price,
                                  &exchg::SymbolHq::set_bid3_price, &exchg::SymbolHq::set_bid4_price,
                                  &exchg::SymbolHq::set_bid5_price};
    static const Setter asks[] = {&exchg::SymbolHq::set_ask1_price, &exchg::SymbolHq::set_ask2_price,
                                  &exchg::SymbolHq::set_ask3_price, &exchg::SymbolHq::set_ask4_price,
                                  &exchg::SymbolHq::set_ask5_price};
    static const Setter bidVols[] = {&exchg::SymbolHq::set_bid1_volume, &exchg::SymbolHq::set_bid2_volume,
                                     &exchg::SymbolHq::set_bid3_volume, &exchg::SymbolHq::set_bid4_volume,
                                     &exchg::SymbolHq::set_bid5_volume};
    static const Setter askVols[] = {&exchg::SymbolHq::set_ask1_volume, &exchg::SymbolHq::set_ask2_volume,
                                     &exchg::SymbolHq::set_ask3_volume, &exchg::SymbolHq::set_ask4_volume,
                                     &exchg::SymbolHq::set_ask5_volume};
    // With a last price of 5000 and a tick of 10 the bids run from 4990 to 4950 and the asks from
    // 5010 to 5050. Level one equals the buy and sell price above and is the level TryFill trades
    // against.
    for (int l = 0; l < 5; ++l) {
      (q->*bids[l])(last - (l + 1) * ci.tick);
      (q->*asks[l])(last + (l + 1) * ci.tick);
      (q->*bidVols[l])(LevelVolume(i, 0, l, now));
      (q->*askVols[l])(LevelVolume(i, 1, l, now));
    }
  }
  return Serialize(coll);
}

// A fifth of the balance always counts as margin, on top of what open orders' fills have used. A
// balance of 500000 with 20000 in use shows 120000 as margin and 380000 as available. The order
// check uses the same sum and has to change with it.
std::string Sim::AccountBody(const UserState& u) const {
  exchg::Account a;
  Prefill(a, 25);
  a.set_account_id(u.accountId);
  a.set_account_no(u.name);
  a.set_state(0);
  a.set_balance(u.balance);
  a.set_margin(u.balance / 5 + u.usedMargin);
  a.set_available(u.balance - u.balance / 5 - u.usedMargin);
  // The zeros are written out because Prefill may have left a 1 in these fields.
  a.set_floating_profit(0);
  a.set_money_in(0);
  a.set_money_out(0);
  a.set_close_profit(u.closeProfit);
  a.set_fee(u.fees);
  a.set_overnight_fee(0);
  a.set_funds_multiple(1);
  a.set_drawable(u.balance - u.balance / 5 - u.usedMargin);
  return Serialize(a);
}

std::string Sim::UserInfoBody(const std::string& name, const UserState& u) const {
  exchg::ActUserInfo info;
  info.set_field1(u.accountId);
  // Keys and values are two lists matched by position; adding through one helper keeps them in
  // step.
  auto add = [&](const char* k, const std::string& v) {
    info.add_keys(k);
    info.add_values(v);
  };
  add("username", name);
  add("userrealname", name == "demo" ? "张三" : "模拟用户");
  add("signstatus", u.signedBank ? "1" : "0");
  add("mobile", "13800000000");
  return Serialize(info);
}

namespace {
// Derives a sample order from its number: odd numbers close, multiples of three are short. Number
// 3 is a short close of four times the contract's units with the id 100003. State 0 has nothing
// left to trade; the other states show the full quantity as left.
void FillOrder(exchg::Order& o, const ContractInfo& ci, int n, int state, int64_t when) {
  Prefill(o, 30);
  o.set_field1(static_cast<uint32_t>(n));
  o.set_contract_code(ci.code);
  o.set_offset(n % 2 ? exchg::OF_CLOSE : exchg::OF_OPEN);
  o.set_direction(n % 3 ? exchg::HD_LONG : exchg::HD_SHORT);
  o.set_price(static_cast<uint32_t>(ci.basePrice));
  o.set_quantity(static_cast<uint32_t>(ci.unitsPerHand * (n + 1)));
  o.set_left_quantity(state == 0 ? 0 : o.quantity());
  o.set_state(static_cast<exchg::OrderState>(state));
  o.set_margin(0);
  o.set_frozen_amount(0);
  o.set_order_time(when);
  o.set_order_id(std::to_string(100000 + n));
  o.set_price_type(exchg::PT_LIMIT);
}
}  // namespace

// The sample orders are rebuilt on each call and come out the same each time; what differs by user
// is the account number and the ids in u.cancelled.
std::string Sim::OrdersBody(const UserState& u, bool history) const {
  exchg::OrderColl coll;
  coll.set_field1(static_cast<int32_t>(u.accountId));
  const int64_t when = history ? kManualEpoch - 86400 : kManualEpoch;
  // One order of every state on the tradable contracts.
  int n = history ? 50 : 0;
  for (int state = 0; state <= 5; ++state) {
    // The remainder reuses contracts when there are fewer than six.
    const ContractInfo& ci = m_contracts[static_cast<size_t>(state) % m_contracts.size()];
    if (ci.state == 4) continue;
    exchg::Order& o = *coll.add_orders();
    // Today's ids start at 100000 and the history's at 100050, so an id belongs to one of the two
    // lists.
    FillOrder(o, ci, n++, state, when + state * 60);
    // The list itself is not stored, so a cancel is remembered by id and laid over the order here.
    if (u.cancelled.count(o.order_id())) o.set_state(exchg::OS_CANCELLED);
  }
  return Serialize(coll);
}

// Looks among the user's resting orders first, then among the sample orders. The refusal is set up
// at the start and replaced once an order is found, so falling through both searches answers it.
std::string Sim::CancelAnswer(UserState& u, std::string_view body) {
  exchg::ReqOrderCancel req;
  exchg::RspOrderCancel rsp;
  rsp.set_result(1);
  rsp.set_result_text("委托单不存在或已不能撤销");
  if (!req.ParseFromArray(body.data(), static_cast<int>(body.size()))) {
    rsp.set_order_id("");
    rsp.set_result(9);
    rsp.set_result_text("请求格式错误");
    return Frame(30, Serialize(rsp));
  }
  rsp.set_order_id(req.order_id());
  for (auto it = u.resting.begin(); it != u.resting.end(); ++it) {
    if (it->id != req.order_id()) continue;
    // Gives back the units frozen when the close was accepted, less those already traded. An
    // opening order froze nothing, since margin is taken as it fills.
    if (it->offset != exchg::OF_OPEN)
      for (Holding& h : u.holdings)
        if (h.code == it->code && h.direction == it->direction) h.available += it->left;
    // Built before the erase, which destroys the order it reads from.
    const std::string pushed = StatusPush(it->code, it->offset, it->direction, it->id, exchg::OS_CANCELLED, 0, 0);
    u.resting.erase(it);
    rsp.set_result(0);
    rsp.clear_result_text();
    return Frame(30, Serialize(rsp)) + pushed;
  }
  // Only an order still resting (waiting or partly traded) can be cancelled, once.
  for (bool history : {false, true}) {
    exchg::OrderColl coll;
    // Reads back the same lists the client is sent, so the states tested here are the ones it was
    // shown, earlier cancels included.
    coll.ParseFromString(OrdersBody(u, history));
    for (const exchg::Order& o : coll.orders()) {
      const int st = o.state();
      if (o.order_id() != req.order_id() || !(st == 1 || st == 2 || st == 5)) continue;
      u.cancelled.insert(o.order_id());
      rsp.set_result(0);
      rsp.clear_result_text();
      return Frame(30, Serialize(rsp)) + StatusPush(o.contract_code(), o.offset(), o.direction(), o.order_id(),
                                                    exchg::OS_CANCELLED, 0, 0);
    }
  }
  return Frame(30, Serialize(rsp));
}

// Wraps the orders of OrdersBody in the second message form, so both queries report the same
// orders and states.
std::string Sim::Orders2Body(const UserState& u) const {
  exchg::OrderColl src;
  src.ParseFromString(OrdersBody(u, false));
  exchg::OrderColl2 coll;
  coll.set_field1(src.field1());
  for (const exchg::Order& o : src.orders()) {
    exchg::Order2* o2 = coll.add_orders();
    // Must stay ahead of the copy, because filling clears the message.
    Prefill(*o2, 6);
    *o2->mutable_order() = o;
  }
  return Serialize(coll);
}

std::string Sim::TradesBody(const UserState& u) const {
  exchg::TradeRecordColl coll;
  // The openings of the seeded holdings, then closes, one trade of every type (0 to 6).
  std::vector<const ContractInfo*> tradable;
  // Takes the tradable ones of the first three contracts, the same that SeedHoldings picks.
  for (int i = 0; i < 3 && i < static_cast<int>(m_contracts.size()); ++i)
    if (m_contracts[static_cast<size_t>(i)].state != 4) tradable.push_back(&m_contracts[static_cast<size_t>(i)]);
  for (int k = 0; k < 7 && !tradable.empty(); ++k) {
    const ContractInfo& ci = *tradable[static_cast<size_t>(k) % tradable.size()];
    // Trades 0 to 2 open and 3 to 6 close.
    const bool close = k >= 3;
    exchg::TradeRecord* t = coll.add_records();
    Prefill(*t, 16);
    // For the openings this is the number SeedHoldings gives its holdings, so a holding's detail
    // can be matched to the trade that opened it.
    t->set_trade_id(static_cast<int32_t>(u.accountId % 1000 * 10 + k));
    t->set_trade_date(DateOf(kManualEpoch));
    // The time as the number hhmmss, a minute apart: trade 3 has 93300, which is 09:33:00.
    t->set_trade_time(static_cast<uint32_t>(93000 + k * 100));
    t->set_contract_code(ci.code);
    t->set_direction(k % 2);
    t->set_offset(close ? 1 : 0);
    t->set_price(ci.basePrice);
    t->set_quantity(ci.unitsPerHand * (k % 3 + 1));
    t->set_amount(static_cast<int64_t>(ci.basePrice) * t->quantity());  // thousandths, as the price
    // In thousandths of a yuan: closes with an odd number lose 40 yuan, those with an even number
    // gain 100, and openings have no profit.
    const int64_t profit = close ? (k % 2 ? -40000 : 100000) : 0;
    t->set_trade_profit(profit);
    t->set_fee(1000);
    t->set_avg_hold_price(ci.basePrice);
    t->set_close_profit(profit);
    t->set_trade_type(k);
  }
  return Serialize(coll);
}

namespace {
// Shared by the position list and the detail list, so both give the same figures. The margin is a
// tenth of the cost, the rate the order check uses.
void FillHolding(exchg::ChiChang& p, const Holding& h, uint32_t account) {
  Prefill(p, 18);
  p.set_field1(static_cast<int32_t>(account));
  p.set_contract_code(h.code);
  p.set_direction(h.direction ? exchg::HD_SHORT : exchg::HD_LONG);
  p.set_total_quantity(static_cast<int32_t>(h.total));
  p.set_available_quantity(static_cast<int32_t>(h.available));
  p.set_position_cost(h.cost);
  p.set_margin(h.cost / 10);
  p.set_floating_profit(0);
}
}  // namespace

void Sim::SeedHoldings(UserState& u) const {
  // The first tradable goods are held, alternately long and short, part of each free.
  for (int i = 0; i < 3 && i < static_cast<int>(m_contracts.size()); ++i) {
    const ContractInfo& ci = m_contracts[static_cast<size_t>(i)];
    if (ci.state == 4) continue;
    Holding h;
    h.code = ci.code;
    h.direction = i % 2;
    // With 10 units a hand the second holding has 30 units, 20 of them free, and is short. The
    // rest is held back, so a client can meet the refusal of a close that is too large.
    h.total = ci.unitsPerHand * (i + 2);
    h.available = ci.unitsPerHand * (i + 1);
    // Price times quantity at the base price, so the average that Book works out is the base price
    // until more is opened.
    h.cost = static_cast<int64_t>(ci.basePrice) * h.total;
    h.tradeId = static_cast<int32_t>(u.accountId % 1000 * 10 + i);
    h.openTime = kManualEpoch - 3600;
    u.holdings.push_back(h);
  }
}

std::string Sim::PositionsBody(const UserState& u) const {
  exchg::RspItemHoldColl coll;
  for (const Holding& h : u.holdings) FillHolding(*coll.add_positions(), h, u.accountId);
  return Serialize(coll);
}

// Sends the positions again with one detail for each, both in the order of the holdings.
std::string Sim::DetailsBody(const UserState& u) const {
  exchg::RspItemHoldColl2 coll;
  for (const Holding& h : u.holdings) {
    FillHolding(*coll.add_positions(), h, u.accountId);
    exchg::ChiChangDetailItem* d = coll.add_details();
    Prefill(*d, 37);
    d->set_trade_id(h.tradeId);
    d->set_contract_code(h.code);
    d->set_direction(h.direction ? exchg::HD_SHORT : exchg::HD_LONG);
    d->set_total_quantity(static_cast<int32_t>(h.total));
    d->set_available_quantity(static_cast<int32_t>(h.available));
    d->set_position_cost(h.cost);
    d->set_margin(h.cost / 10);
    d->set_open_time(h.openTime);
    d->set_floating_profit(0);
    d->set_overnight_fee(0);
    d->set_field20(0);
    d->set_fee(1000);
    // The first detail carries both stops, the others none.
    d->set_stop_loss_price(0);
    d->set_take_profit_price(0);
    // Compares addresses to find the first holding, which works because the loop takes references
    // and not copies. The test of total guards the division.
    if (&h == &u.holdings.front() && h.total > 0) {
      const int64_t avg = h.cost / h.total;
      // Ten per cent either side of the average price: 5000 gives 4500 and 5500.
      d->set_stop_loss_price(static_cast<int32_t>(avg * 9 / 10));
      d->set_take_profit_price(static_cast<int32_t>(avg * 11 / 10));
    }
    d->set_field37("");
  }
  return Serialize(coll);
}

std::string Sim::MoneyFlowBody(const UserState& u) const {
  exchg::RspQryHisMoneyByDate2 coll;
  // A bank deposit, a manual withdrawal and the system's own booking (21008), a day apart,
  // stamped yyyymmddhhmmss in local time.
  const struct {
    int category, ref;
    const char* comment;
  } kFlows[] = {{11200, 21001, "入金"}, {11300, 21001, "出金"}, {21008, 21001, "系统记账"}};
  // The amounts are a half, a third and a quarter of the present balance, so they move when
  // trading changes it. The times run from three days before the manual clock's start to one day
  // before it.
  for (int i = 0; i < 3; ++i) {
    exchg::HisMoneyFlow2* f = coll.add_flows();
    Prefill(*f, 10);
    f->set_flow_id(i + 1);
    f->set_category(kFlows[i].category);
    f->set_amount(u.balance / (i + 2));
    f->set_ref_category(kFlows[i].ref);
    f->set_ref_amount(u.balance / (i + 2));
    const time_t t = static_cast<time_t>(kManualEpoch - 86400 * (3 - i));
    struct tm tmv = ExchangeTm(t);
    // The date is moved up six decimal places to make room for hhmmss: 09:30:00 adds 93000.
    f->set_time(static_cast<int64_t>(DateOf(t)) * 1000000 + tmv.tm_hour * 10000 + tmv.tm_min * 100 + tmv.tm_sec);
    f->set_field7("");
    f->set_field8("");
    f->set_comment(kFlows[i].comment);
  }
  return Serialize(coll);
}

// The client sends the time of the last notice it has and gets the later ones; 0 gives all of
// them. Equal times count as already seen.
std::string Sim::NoticesBody(const UserState& u, uint32_t after) const {
  exchg::RspNotifyMessage coll;
  for (const NoticeInfo& n : u.notices) {
    if (n.time <= after) continue;
    exchg::NotifyMessage* m = coll.add_notices();
    m->set_time(n.time);
    m->set_notice_id(n.id);
    m->set_kind(n.kind);
    m->set_title(n.title);
    m->set_content(n.content);
    m->set_read(false);
  }
  return Serialize(coll);
}

// Splits a line into a verb, a second word and the rest, which may contain blanks. text is the
// answer for the console; the frames for users are returned, and the caller has to deliver them.
std::vector<Sim::Push> Sim::OnCommand(const std::string& raw, std::string& text) {
  std::vector<Push> pushes;
  std::istringstream in(Trim(raw));
  std::string verb, user;
  in >> verb >> user;
  std::string rest;
  std::getline(in, rest);
  rest = Trim(rest);
  if (verb == "tick") {
    char* end = nullptr;
    // For "tick" the second word is the number of seconds, not a user. An empty word needs its own
    // test because strtol reads it as 0.
    long n = std::strtol(user.c_str(), &end, 10);
    if (!m_settings.manualClock) text = "tick: the clock is real";
    else if (user.empty() || *end || n < 0) text = "tick: a whole number of seconds";
    else {
      // Second by second, so a quote that crosses a resting order for a moment takes it.
      for (long k = 0; k < n; ++k) {
        // The clock moves before the matching, so orders meet the prices of the new second.
        Tick(1);
        for (Push& p : MatchResting()) pushes.push_back(std::move(p));
      }
      text = "now " + ServerTimeText(Now());
    }
    return pushes;
  }
  // Tested before the user is looked up, so a mistyped verb gets the list of commands and not a
  // message about a user.
  if (verb != "kick" && verb != "notice" && verb != "sms" && verb != "orders") {
    text = "commands: tick N | kick USER TEXT | notice USER KIND TITLE | sms USER TITLE TEXT | orders USER";
    return pushes;
  }
  UserState* u = User(user);
  if (!u) {
    text = verb + ": no user " + user;
    return pushes;
  }
  if (verb == "orders") {
    // How many orders the user's connections placed, and the last one.
    text = std::to_string(u->orders.size());
    // The answer is the count, then the last order's code, direction, offset, quantity and price.
    // With no orders it is just "0".
    exchg::ReqOrderInsert last;
    if (!u->orders.empty() && last.ParseFromString(u->orders.back()))
      text += " " + last.contract_code() + " " + std::to_string(last.direction()) + " " + std::to_string(last.offset()) +
              " " + std::to_string(last.quantity()) + " " + std::to_string(last.price());
    return pushes;
  }
  if (verb == "kick") {
    exchg::NotifyKickUser k;
    k.set_reason(rest);
    pushes.push_back({user, Frame(117, Serialize(k))});
  } else if (verb == "notice") {
    std::istringstream r(rest);
    int kind = 0;
    r >> kind;
    std::string title;
    std::getline(r, title);
    // A notice is stored, not pushed: the client gets it with its next request for notices. The
    // title serves as the content too.
    NoticeInfo n{static_cast<uint32_t>(Now()), static_cast<int>(u->notices.size()) + 1, kind, Trim(title), Trim(title)};
    // Two notices within one second would share a time, and a client that has the first would
    // never be sent the second. The later one is moved to one second after its predecessor.
    if (!u->notices.empty() && n.time <= u->notices.back().time) n.time = u->notices.back().time + 1;
    u->notices.push_back(n);
  } else {
    // The first word is the title and the remainder the text. The message is pushed and not
    // stored, so a user without a connection does not get it later.
    std::istringstream r(rest);
    std::string title;
    r >> title;
    std::string body;
    std::getline(r, body);
    exchg::AutopushNotifySMS s;
    s.set_title(title);
    s.set_text(Trim(body));
    pushes.push_back({user, Frame(114, Serialize(s))});
  }
  text = "ok";
  return pushes;
}

}  // namespace tsim
