/*
 * Turns one answer of the download service into pieces of bars. ParseAnswerHeader gives the
 * announced length and the start offsets, UnpackAnswerBody expands the body with that length as
 * its limit, and CutAnswerPieces splits the result at the offsets; PieceKeysFitPeriod then tests a
 * piece's keys before it is stored. The functions share no state and report failures as text. A
 * bad header or body fails the call, while a bad part costs only that part.
 */
#include "data/download/DownloadAnswer.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace kr::quote::download {

namespace {

void Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
}

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace((unsigned char)s[a])) ++a;
  while (b > a && std::isspace((unsigned char)s[b - 1])) --b;
  return s.substr(a, b - a);
}

// The value after the first ':' of the first line holding name, trimmed; false without one.
bool HeaderValue(const std::string& lower, const char* name, std::string& value) {
  const size_t at = lower.find(name);
  if (at == std::string::npos) return false;
  const size_t lineStart = lower.rfind('\n', at) == std::string::npos ? 0 : lower.rfind('\n', at) + 1;
  size_t lineEnd = lower.find('\n', at);
  if (lineEnd == std::string::npos) lineEnd = lower.size();
  const std::string line = lower.substr(lineStart, lineEnd - lineStart);
  const size_t colon = line.find(':');
  if (colon == std::string::npos) return false;
  value = Trim(line.substr(colon + 1));
  return true;
}

bool ParseDecimal(const std::string& text, uint64_t& value) {
  if (text.empty()) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (uint64_t)(c - '0');
    // Tested after each digit, so the product cannot wrap. Values between 1 GiB and 4 GiB still
    // pass here and are refused by the caller with a reason of their own.
    if (value > kMaxAnswerBytes * 4) return false;
  }
  return true;
}

// A signed decimal at the start of text, as strtol would read it; false without a digit.
bool LeadingNumber(const std::string& text, int64_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // One past INT32_MAX is let through so that -2147483648 can be read; a positive 2147483648 is
    // brought down to 2147483647 by the clamp in ParseAnswerHeader.
    if (value > (int64_t)INT32_MAX + 1) return false;
  }
  if (negative) value = -value;
  return true;
}

}  // namespace

bool ParseAnswerHeader(const std::string& rawHeaders, AnswerHeader& out, std::string* error) {
  out = AnswerHeader{};
  std::string lower = rawHeaders;
  for (char& c : lower) c = (char)std::tolower((unsigned char)c);
  std::string value;
  if (!HeaderValue(lower, "original-length", value)) return Fail(error, "no original-length"), false;
  if (!ParseDecimal(value, out.originalLength)) return Fail(error, "original-length not a length: " + value), false;
  if (out.originalLength > kMaxAnswerBytes) return Fail(error, "original-length past 1 GiB"), false;
  if (!HeaderValue(lower, "stockcode", value) || value.empty()) return Fail(error, "no stockcode"), false;
  // A closing comma lets the loop treat the last code like the others; empty entries, as in
  // "a,,b", are dropped.
  if (value.back() != ',') value += ',';
  for (size_t start = 0, comma; (comma = value.find(',', start)) != std::string::npos; start = comma + 1) {
    const std::string code = Trim(value.substr(start, comma - start));
    if (!code.empty()) out.codes.push_back(code);
  }
  // Each code's line is searched from where the previous one ended.
  size_t from = 0;
  for (const std::string& code : out.codes) {
    const size_t at = lower.find(code, from);
    if (at == std::string::npos) continue;
    size_t end = lower.find("\r\n", at);
    const size_t next = end == std::string::npos ? lower.size() : end + 2;
    if (end == std::string::npos) end = lower.size();
    // Lower-casing byte by byte keeps every position, so an index found in lower also fits
    // rawHeaders, and the part keeps the code's original case.
    const std::string line = Trim(rawHeaders.substr(at, end - at));
    from = next;
    int64_t offset = 0;
    // The shortest line accepted is six characters, a colon and one digit: "600000:80" gives code
    // 600000 and offset 80. Text after the digits is ignored.
    if (line.size() < 8 || line[6] != ':' || !LeadingNumber(line.substr(7), offset)) continue;
    DownloadPart part{};
    std::memcpy(part.code, line.data(), 6);
    part.offset = (int32_t)std::clamp<int64_t>(offset, INT32_MIN, INT32_MAX);
    out.parts.push_back(part);
  }
  return true;
}

// An empty body succeeds with empty output, so the caller has to compare the result's size with
// the announced length.
bool UnpackAnswerBody(const unsigned char* body, size_t size, uint64_t limit, std::string& out, std::string* error) {
  out.clear();
  if (size == 0) return true;
  if (size < 2 || body[0] != 0x1F || body[1] != 0x8B) {
    if (size > limit) return Fail(error, "plain body past original-length"), false;
    out.assign(reinterpret_cast<const char*>(body), size);
    return true;
  }
  // Deflate packs at most 1032 bytes into one, so this much room is bounded by what arrived,
  // never by what the header claims.
  out.resize((size_t)std::min<uint64_t>(limit, (uint64_t)size * 1032 + 1024));
  size_t filled = 0;
  size_t at = 0;
  while (at < size) {
    // Another member must start exactly where the last one ended. Stray bytes make the call fail,
    // though the members already unpacked stay in out.
    if (size - at < 2 || body[at] != 0x1F || body[at + 1] != 0x8B) {
      out.resize(filled);
      return Fail(error, "bytes after the last gzip member"), false;
    }
    // zlib reads the member's header (method 8 only, no reserved flags; the extra field,
    // name, comment and header CRC skipped) and checks its CRC-32 and length at the end.
    z_stream z{};
    // 15 is the largest window and the added 16 makes zlib expect a gzip wrapper.
    if (inflateInit2(&z, 16 + 15) != Z_OK) return out.resize(filled), Fail(error, "inflate not ready"), false;
    const size_t memberStart = filled;
    int rc = Z_OK;
    z.next_in = const_cast<unsigned char*>(body + at);
    // zlib counts input and output in 32-bit fields, hence the cap on both.
    z.avail_in = (uInt)std::min<size_t>(size - at, 1u << 30);
    while (rc != Z_STREAM_END) {
      if (filled == out.size()) {
        if (out.size() >= limit) {
          // Full at the limit: one byte more would pass it.
          unsigned char probe;
          z.next_out = &probe;
          z.avail_out = 1;
          rc = inflate(&z, Z_NO_FLUSH);
          // The output can be exactly full before zlib has read the member's trailer. If the probe
          // byte stays unused and the stream ends, the member fits the limit precisely and is
          // kept.
          if (rc == Z_STREAM_END && z.avail_out == 1) break;
          inflateEnd(&z);
          out.resize(memberStart);
          return Fail(error, z.avail_out == 0 ? "unpacked body past original-length" : "gzip member damaged"), false;
        }
        const size_t grow = std::max<size_t>(out.size(), 65536);
        out.resize((size_t)std::min<uint64_t>(limit, (uint64_t)out.size() + grow));
      }
      z.next_out = reinterpret_cast<Bytef*>(&out[filled]);
      z.avail_out = (uInt)std::min<size_t>(out.size() - filled, 1u << 30);
      const size_t before = z.avail_out;
      rc = inflate(&z, Z_NO_FLUSH);
      filled += before - z.avail_out;
      if (rc != Z_OK && rc != Z_STREAM_END) {
        // There was room for output here, so Z_BUF_ERROR means that the input ran out before the
        // member's end.
        const bool cut = rc == Z_BUF_ERROR;
        inflateEnd(&z);
        out.resize(memberStart);
        return Fail(error, cut ? "gzip member cut" : "gzip member damaged or not deflate"), false;
      }
    }
    // next_in stops just past this member's trailer, where the next member begins.
    at += (size_t)(z.next_in - (body + at));
    inflateEnd(&z);
  }
  out.resize(filled);
  return true;
}

// Offsets 0, 80 and 200 in a body of 320 bytes give pieces of 80, 120 and 120 bytes, that is 2, 3
// and 3 bars. A part that was not asked for still ends the piece before it.
std::vector<AnswerPiece> CutAnswerPieces(const AnswerHeader& header, size_t bodyLength,
                                         const std::vector<std::string>& asked, std::vector<std::string>* skipped) {
  std::vector<AnswerPiece> out;
  auto skip = [&](const std::string& code, const std::string& why) {
    if (skipped) skipped->push_back(code + ": " + why);
  };
  int64_t previous = -1;
  for (size_t i = 0; i < header.parts.size(); ++i) {
    const DownloadPart& p = header.parts[i];
    const std::string code(p.code, 6);
    const int64_t begin = p.offset;
    const int64_t end = i + 1 < header.parts.size() ? header.parts[i + 1].offset : (int64_t)bodyLength;
    if (std::find(asked.begin(), asked.end(), code) == asked.end()) {
      skip(code, "not asked");
      continue;
    }
    if (begin < 0 || begin > (int64_t)bodyLength) {
      skip(code, "offset outside the body");
      continue;
    }
    if (begin <= previous) {
      skip(code, "offset not above the previous one");
      continue;
    }
    // Only parts that pass the checks above move this mark, so an unasked or out-of-range offset
    // does not make later ones fail.
    previous = begin;
    const int64_t stop = std::min<int64_t>(end, (int64_t)bodyLength);
    if (stop <= begin) {
      skip(code, "empty piece");
      continue;
    }
    if ((stop - begin) % 40 != 0) {
      skip(code, "no whole number of bars");
      continue;
    }
    out.push_back(AnswerPiece{code, (size_t)begin, (size_t)(stop - begin)});
  }
  return out;
}

// The two ranges cannot meet: the largest day key, 99991231, lies below the smallest minute key
// accepted, 100000000. The key is the first four bytes of each 40-byte bar, copied out so that
// bars needs no alignment. A count of zero passes.
bool PieceKeysFitPeriod(const unsigned char* bars, size_t count, int period) {
  for (size_t i = 0; i < count; ++i) {
    uint32_t key;
    std::memcpy(&key, bars + 40 * i, 4);
    const bool day = key >= 19000101 && key <= 99991231;
    const bool minute = key >= 100000000;
    if (period == 16 ? !day : !minute) return false;
  }
  return true;
}

}  // namespace kr::quote::download
