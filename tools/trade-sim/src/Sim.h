// The trading-server simulator's state and answers: settings, a market made from a seed,
// an account per user, the frames of the trading connection and the web API's replies.
// Nothing here knows sockets; the server feeds bytes in and writes what comes back.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tsim {

struct Settings {
  std::string address = "127.0.0.1";
  bool allowRemote = false;
  int port = 17719;
  int httpPort = 17720;
  std::map<std::string, std::string> accounts;  // user -> MD5 text of the password
  std::set<std::string> firstLogin;
  std::map<std::string, std::string> funds;     // user -> MD5 text of the fund password
  uint64_t seed = 20240101;
  int contracts = 20;
  bool manualClock = false;
  // The private half of the key pair whose public half the client encrypts fund passwords with.
  std::string keyFile;
  // Codes the web API's order entry refuses ([Http] RefuseOrders, comma separated).
  std::set<std::string> refusedHttpOrders;

  // false with a reason for a file that cannot be read or a value out of range.
  static bool Load(const std::string& path, Settings& out, std::string& error);
};

// Marker FF FF, type, total length with the 16-byte header, eight zero bytes, payload.
std::string Frame(uint16_t type, std::string_view payload);
inline constexpr size_t kHeaderSize = 16;
inline constexpr uint32_t kMaxFrame = 1048576;

std::string Md5Hex(std::string_view text);

struct ContractInfo {
  std::string code, name;
  int unitsPerHand = 1;
  int tick = 10;        // price step, thousandths
  int basePrice = 0;    // thousandths
  int state = 0;        // 4: not traded
};

struct NoticeInfo {
  uint32_t time = 0;
  int id = 0, kind = 0;
  std::string title, content;
};

// A holding of one contract on one side; quantities in units, cost as price times units.
struct Holding {
  std::string code;
  int direction = 0;  // 0 long, 1 short
  int64_t total = 0, available = 0, cost = 0;
  int32_t tradeId = 0;
  int64_t openTime = 0;
};

// An order the market has not (fully) taken yet.
struct RestingOrder {
  std::string id, code;
  int direction = 0, offset = 0;
  int64_t price = 0;
  uint32_t left = 0;
};

struct UserState {
  std::string name;      // the login name, the account's text too
  std::string password;  // MD5 text
  std::string fund;      // MD5 text, empty: none
  bool firstLogin = false;
  bool fundChanged = false;
  bool signedBank = false;
  uint32_t accountId = 0;
  int64_t balance = 0;
  std::vector<std::string> orders;  // the orders taken, their request bodies in order
  std::vector<NoticeInfo> notices;
  std::set<std::string> cancelled;  // resting orders cancelled by the user (29)
  std::vector<Holding> holdings;
  std::vector<RestingOrder> resting;
  int64_t usedMargin = 0;  // held by the open positions taken here
  int64_t fees = 0, closeProfit = 0;
};

class Sim {
 public:
  explicit Sim(const Settings& settings);

  // Seconds since 1970 on the simulator's clock.
  int64_t Now() const;
  void Tick(int seconds) { m_manualNow += seconds; }

  struct Connection {
    std::string buffer;
    std::string user;  // empty until logged in
    bool closed = false;
  };
  // Bytes from a connection; the frames to send back are appended to out. A bad header or
  // an oversized frame marks the connection closed.
  void OnBytes(Connection& c, std::string_view bytes, std::string& out);
  // One frame, header and body; the answer frames are appended to out.
  void OnFrame(Connection& c, uint16_t type, std::string_view body, std::string& out);

  // An HTTP POST: path, body text and the MGRSESSIONKEY header; the reply's JSON text.
  std::string OnHttp(const std::string& path, const std::string& body, const std::string& sessionKey);

  // A console line. Pushes for a user's connections are returned as (user, frame) pairs;
  // the reply line goes to text.
  struct Push {
    std::string user, frame;
  };
  std::vector<Push> OnCommand(const std::string& line, std::string& text);

  const std::vector<ContractInfo>& Contracts() const { return m_contracts; }
  UserState* User(const std::string& name);
  int Price(size_t contract, int64_t at) const;
  // Volume at a level (0..4) of the book's bid (side 0) or ask (side 1) side.
  int LevelVolume(size_t contract, int side, int level, int64_t at) const;
  // Resting orders the current quotes cross trade; the frames for their users come back.
  std::vector<Push> MatchResting();

 private:
  std::string ContractsBody() const;
  std::string QuotesBody(const std::vector<std::string>& codes) const;
  std::string AccountBody(const UserState& u) const;
  std::string UserInfoBody(const std::string& name, const UserState& u) const;
  std::string OrdersBody(const UserState& u, bool history) const;
  std::string Orders2Body(const UserState& u) const;
  std::string TradesBody(const UserState& u) const;
  std::string PositionsBody(const UserState& u) const;
  std::string DetailsBody(const UserState& u) const;
  std::string MoneyFlowBody(const UserState& u) const;
  // 29: a resting order is cancelled (30 with 0, then 62 with state 3); any other is refused.
  std::string CancelAnswer(UserState& u, std::string_view body);
  std::string NoticesBody(const UserState& u, uint32_t after) const;
  // An order as the server checks it: the reply frame's body (69); the frames of its fill
  // or of its resting go to after.
  std::string OrderInsertBody(UserState& u, std::string_view body, std::string& after);
  // Trades up to quantity of an order at the best opposite price if its price reaches it;
  // the units traded (0: none) and the frames for the user (62, 84, 45, 65, 67).
  uint32_t TryFill(UserState& u, RestingOrder& o, std::string& frames);
  void Book(UserState& u, const RestingOrder& o, int64_t price, uint32_t quantity);
  void SeedHoldings(UserState& u) const;
  // 0 when the envelope opens with the key and holds the user's fund password.
  int CheckFundPassword(const UserState& u, const std::string& pwd) const;
  // An account's number follows from its login name and the seed, so a restart keeps it.
  uint32_t AccountIdOf(const std::string& login) const;

  Settings m_settings;
  uint64_t m_seed;
  int64_t m_manualNow;
  std::vector<ContractInfo> m_contracts;
  std::map<std::string, UserState> m_users;
  std::map<std::string, std::string> m_tokens;  // token -> user
  uint64_t m_tokenCounter = 0;
  uint64_t m_orderCounter = 1000;  // above the seeded orders' ids
};

}  // namespace tsim
