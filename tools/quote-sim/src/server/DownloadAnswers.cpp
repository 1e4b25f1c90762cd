/*
 * Serves bars over HTTP and lists the downloadable sets on the quote connection. An HTTP request
 * is checked for path, method and parameters in that order, then each known code's bars are taken
 * from Responder, filtered by day and packed as a gzip member of their own. The members are joined
 * in the body while the headers collect where each code's bars start once unpacked. The list
 * answer is a fixed table behind the request's head.
 */
#include "server/DownloadAnswers.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "server/Responder.h"

namespace qsim {

namespace {

// Returns the first value given for the key, just as it stands in the query, with no percent
// decoding. A missing key and an empty value both give an empty string.
std::string Param(const std::string& query, const std::string& key) {
  for (size_t start = 0; start <= query.size();) {
    size_t amp = query.find('&', start);
    if (amp == std::string::npos) amp = query.size();
    const std::string pair = query.substr(start, amp - start);
    if (pair.size() > key.size() && pair.compare(0, key.size() + 1, key + "=") == 0) return pair.substr(key.size() + 1);
    start = amp + 1;
  }
  return "";
}

// Only the form is checked, eight digits and nothing else; out is left alone on failure.
bool Date(const std::string& text, uint32_t& out) {
  if (text.size() != 8 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  out = (uint32_t)std::strtoul(text.c_str(), nullptr, 10);
  return true;
}

// The trading day of a bar key: a day key is one, a minute key carries it above hhmm.
uint32_t DayOfKey(uint32_t key, bool minute) {
  if (!minute) return key;
  // The key holds years since 1990, then mmdd, then hhmm: 3401020931 gives 1990 + 34 = 2024 and
  // 0102, so 20240102.
  return (1990 + key / 100000000) * 10000 + key / 10000 % 10000;
}

std::string Gzip(const Bytes& data) {
  z_stream z{};
  // Window bits of 31 mean the largest window (15) plus 16, which makes zlib write a gzip header
  // and trailer instead of its own.
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  // Room for the worst case lets a single deflate call with Z_FINISH complete the member. Empty
  // data still yields a member, so a code without bars in the range keeps its place in the body.
  std::string out(deflateBound(&z, (uLong)data.size()) + 32, '\0');
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = (uInt)data.size();
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = (uInt)out.size();
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string Plain(int status, const std::string& text) {
  // Any status but 400 and 404 is worded as 405, so a new status needs its own reason here.
  const char* reason = status == 400 ? "Bad Request" : status == 404 ? "Not Found" : "Method Not Allowed";
  return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: text/plain\r\nContent-Length: " +
         std::to_string(text.size()) + "\r\nConnection: close\r\n\r\n" + text;
}

}  // namespace

std::string AnswerDownloadRequest(const Market& market, const std::string& method, const std::string& target,
                                  std::string* what) {
  const size_t q = target.find('?');
  const std::string path = target.substr(0, q), query = q == std::string::npos ? "" : target.substr(q + 1);
  if (what) *what = method + " " + target;
  if (path != "/datadl") return Plain(404, "no such service\n");
  if (method != "GET") return Plain(405, "GET only\n");
  uint32_t from = 0, to = 0;
  const std::string kind = Param(query, "T"), exchange = Param(query, "P");
  if (!Date(Param(query, "S"), from) || !Date(Param(query, "E"), to) || (kind != "1" && kind != "2" && kind != "3") ||
      (exchange != "SH" && exchange != "SZ"))
    return Plain(400, "S, E (YYYYMMDD), T (1, 2, 3) and P (SH, SZ) are needed\n");
  // The unit follows the bar kind; 16, the day bars, is the one whose keys are plain dates, which
  // the filter below relies on.
  const int unit = kind == "3" ? 16 : kind == "2" ? 48 : 192;
  const uint16_t type = exchange == "SH" ? 0x1101 : 0x1201;
  const std::string codes = Param(query, "C");
  std::string lines, stockcode, body;
  size_t offset = 0;
  for (size_t start = 0; start < codes.size();) {
    size_t comma = codes.find(',', start);
    if (comma == std::string::npos) comma = codes.size();
    const std::string code = codes.substr(start, comma - start);
    start = comma + 1;
    // Codes that are not six characters long are passed over, as are the empty pieces between
    // doubled commas.
    const int i = code.size() == 6 ? market.Find(type, code) : -1;
    if (i < 0) continue;
    const Bytes all = Responder::BarRecords(market, (size_t)i, unit);
    Bytes bars;
    for (size_t k = 0; k + 40 <= all.size(); k += 40) {
      // The first four bytes of a record are its key, low byte first.
      const uint32_t key = (uint32_t)all[k] | (uint32_t)all[k + 1] << 8 | (uint32_t)all[k + 2] << 16 |
                           (uint32_t)all[k + 3] << 24;
      const uint32_t day = DayOfKey(key, unit != 16);
      if (day >= from && day <= to) bars.insert(bars.end(), all.begin() + (long)k, all.begin() + (long)k + 40);
    }
    // The offset is noted before this code's bars are added and counts unpacked bytes: after a
    // first code with 3 bars the second starts at 120.
    lines += code + ":" + std::to_string(offset) + "\r\n";
    stockcode += code + ",";
    offset += bars.size();
    body += Gzip(bars);
  }
  if (what) *what += " -> " + std::to_string(offset / 40) + " bars";
  // Content-Length counts the packed body, while original-length is the sum of the unpacked bars.
  return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + lines + "stockcode: " + stockcode + "\r\noriginal-length: " +
         std::to_string(offset) + "\r\n\r\n" + body;
}

Bytes DownloadListAnswer(const Reader& request) {
  // The sub-kind ends at byte 22, so a shorter request is turned away before it is read.
  if (request.size() < 22 || request.u16(20) != 128) return {};
  static const char* const kSets[] = {"\xC9\xCF\xD6\xA4\xCA\xFD\xBE\xDD", "\xC9\xEE\xD6\xA4\xCA\xFD\xBE\xDD"};
  Writer w(26 + 66 * 2);
  w.raw(0, request.data(), std::min<size_t>(16, request.size()));
  w.u16(16, 0x80).u32(22, 2);
  for (int k = 0; k < 2; ++k) w.u16(26 + 66 * (size_t)k, (uint16_t)(k + 1)).text(28 + 66 * (size_t)k, kSets[k], 64);
  return w.take();
}

}  // namespace qsim
