// What the simulator answers: one request (or a composite of several) in, the answer
// payloads out; and the pushes each client's registrations ask for.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "info/InfoService.h"
#include "market/Market.h"
#include "server/MassAnswers.h"
#include "server/Settings.h"
#include "wire/Bytes.h"

namespace qsim {

// One client's registrations and what it has been sent of them.
struct ClientState {
  std::set<size_t> realtime, realtimeGz, alerts, ticks;
  uint64_t registrations = 0;  // quote push registrations taken (0x0A01, 0x0A0A)
  std::map<size_t, uint64_t> sentVersion, sentAlertVersion, sentGzVersion;
  std::map<size_t, uint64_t> sentTicks;
  std::set<size_t> brokers;  // Hong Kong broker queues asked for (0x0A05)
  std::map<size_t, uint64_t> sentBrokers;
  int commentaryPeriod = -1;  // the market-time period of the last commentary push
  bool keepAlive = false;
  int sentNews = -1, sentBulletins = -1;  // the versions of the news file and bulletins sent
  int sentPrompts = -1;                  // the day and number of the last information notice
  std::string user;  // who logged in
  InfoLedger* info = nullptr;  // the information service's memory, the server's own
  MassWatch mass;  // the big trades asked for (0x0901) and pushed since
};

class Responder {
 public:
  using Log = std::function<void(const std::string&)>;
  Responder(const Market& market, const Settings& settings, Log log) : m_market(market), m_settings(settings), m_log(std::move(log)) {}

  // Answers one payload of a logged-in client (a packed payload is inflated first).
  void Handle(const Bytes& payload, ClientState& client, std::vector<Bytes>& out) const;
  // The pushes due for the client now: changed real-time records, alerts and new ticks.
  void Pushes(ClientState& client, std::vector<Bytes>& out) const;
  // The code table sent to every client when a trading day begins.
  Bytes NewDayPush() const;
  // The [Push] Files after a login: one 0x0405 answer each (the client's settings-folder
  // name at 20, the length at 276, the text from 280); a file that cannot be read is logged.
  void ConfigFilePushes(std::vector<Bytes>& out) const;
  // The news file and the bulletins when a new version of either is due.
  void NewsPushes(ClientState& client, std::vector<Bytes>& out) const;

  // The 40-byte bar records of an instrument as 0x0414 answers carry them: unit 192 one-minute,
  // 48 five-minute, 16 day bars; empty for another unit.
  static Bytes BarRecords(const Market& market, size_t instrument, int unit);
  // The closed days alone (today's bar left out), in the same records.
  static Bytes ClosedDayRecords(const Market& market, size_t instrument);

  // Single records, exposed for the tests.
  Bytes CodeTable(const Reader& request, bool push) const;
  size_t WriteQuote(Writer& w, size_t at, size_t instrument) const;
  // One 88-byte order-book record of a futures instrument (0x0209, 0x0A0A).
  size_t WriteLevels(Writer& w, size_t at, size_t instrument) const;

 private:
  void HandleOne(const Reader& request, ClientState& client, std::vector<Bytes>& out) const;
  int Lookup(const Reader& r, size_t at) const;
  // The instruments of count codes from codesAt that the market knows; others are skipped.
  std::vector<size_t> Codes(const Reader& r, size_t codesAt, size_t count) const;
  Bytes Quotes(const Reader& r, uint16_t type, const std::vector<size_t>& list) const;
  Bytes Sorted(const Reader& r) const;
  Bytes OrderBooks(const Reader& r) const;
  Bytes FuturesValues(const Reader& r) const;
  Bytes Status(const Reader& r) const;
  Bytes Bars(const Reader& r) const;
  Bytes Trend(const Reader& r) const;
  Bytes Ticks(const Reader& r) const;
  Bytes ServerTime(const Reader& r) const;
  Bytes Finance(const Reader& r) const;
  Bytes ExRights(const Reader& r) const;
  Bytes BlockArchive(const Reader& r) const;
  bool StockPool(const Reader& r, Bytes& out) const;
  // 0x0805: where each asked seat stands in the Hong Kong broker queues.
  Bytes BrokerSeatQueues(const Reader& r) const;
  bool File(const Reader& r, Bytes& out) const;
  bool FormulaFile(const Reader& r, Bytes& out) const;
  int32_t ReportDate() const;

  const Market& m_market;
  const Settings& m_settings;
  Log m_log;
};

// A ZIP archive of stored (not deflated) entries.
Bytes ZipStored(const std::vector<std::pair<std::string, Bytes>>& files, int32_t date);
// The block files of the market's sectors and the catalogue that lists them.
std::vector<std::pair<std::string, Bytes>> BlockFiles(const Market& market);
// A block file of the instruments given, in the sector files' form.
Bytes BlockFile(const Market& market, const std::vector<size_t>& members);
// The system stock pool: the ten stocks (not indexes) of the largest capital, largest first.
std::vector<size_t> StockPoolMembers(const Market& market);

}  // namespace qsim
