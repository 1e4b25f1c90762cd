/*
 * Builds the list request and decodes the answers that come back on the dialog's server
 * connection. ReadServerAnswer picks the layout by the type in the first two bytes and, for
 * download answers, by the sub-kind at offset 16, with numbers read low byte first. Each case
 * compares its length field with the bytes left before using it. Bar and file contents are not
 * copied, so the caller's buffer must outlive the ServerAnswer.
 */
#include "data/download/DownloadServerAnswer.h"

#include <cstring>

namespace kr::quote::download {

namespace {
uint16_t U16(const unsigned char* p) { return (uint16_t)(p[0] | p[1] << 8); }
uint32_t U32(const unsigned char* p) { return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24; }
// Reads a fixed-width text field that ends at its first zero byte or, if there is none, at its
// full width.
std::string Fixed(const unsigned char* p, size_t width) {
  size_t n = 0;
  while (n < width && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}
bool Fail(std::string* why, const char* text) {
  if (why) *why = text;
  return false;
}
constexpr size_t kHead = 16;
}  // namespace

std::vector<unsigned char> MakeDownloadListRequest(uint32_t requester) {
  std::vector<unsigned char> r(62, 0);
  // Low byte first, these two bytes form type 0x0403, the same type ReadServerAnswer expects back.
  r[0] = 0x03;
  r[1] = 0x04;
  std::memcpy(&r[4], &requester, 4);
  r[16] = 5;
  r[20] = 128;
  return r;
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Two dots are refused anywhere, so "a..b" fails too.
  if (name.find("..") != std::string::npos) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = (unsigned char)name[i];
    if (c >= 0x81 && c <= 0xFE && i + 1 < name.size()) {
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

bool ReadServerAnswer(const unsigned char* data, size_t size, ServerAnswer& out, std::string* why) {
  // kind is set only once a case's checks have passed: after a failure it is still kNone, though
  // code, period or fileName may already be filled.
  out = ServerAnswer{};
  if (data == nullptr || size < kHead) return Fail(why, "shorter than its head");
  const uint16_t type = U16(data);
  if (type == 0x0104) {
    if (size < 20) return Fail(why, "notice cut");
    const uint32_t n = U32(data + 16);
    if (n == 0) return Fail(why, "empty notice");
    if (n > size - 20) return Fail(why, "notice past the bytes received");
    out.kind = ServerAnswer::kNotice;
    out.text = Fixed(data + 20, n);
    return true;
  }
  if (type != 0x0403) return Fail(why, "not a download answer");
  if (size < 18) return Fail(why, "download answer cut");
  const uint16_t sub = U16(data + 16);
  switch (sub) {
    case 0x80: {
      if (size < 26) return Fail(why, "list cut");
      const uint32_t count = U32(data + 22);
      // Dividing the room by the entry size avoids a product that could overflow. An answer of 158
      // bytes has room for (158 - 26) / 66 = 2 entries.
      if (count > (size - 26) / 66) return Fail(why, "list past the bytes received");
      out.kind = ServerAnswer::kList;
      for (uint32_t k = 0; k < count; ++k) {
        const unsigned char* e = data + 26 + 66 * (size_t)k;
        out.sets.push_back(DownloadSet{U16(e), Fixed(e + 2, 64)});
      }
      return true;
    }
    case 1:
    case 8: {
      if (size < 26) return Fail(why, "bars cut");
      std::memcpy(&out.code, data + 8, sizeof out.code);
      out.period = U16(data + 18);
      const uint32_t n = U32(data + 22);
      if (n > size - 26) return Fail(why, "bars past the bytes received");
      const bool kept = out.period == 16 || out.period == 48 || out.period == 192;
      // Period 772 is taken only with sub-kind 1; as bars to merge it is refused.
      if (!kept && !(sub == 1 && out.period == 772)) return Fail(why, "bars of a period no file keeps");
      if (n % 40 != 0) return Fail(why, "no whole number of bars");
      out.kind = sub == 1 ? ServerAnswer::kBars : ServerAnswer::kMergeBars;
      out.data = data + 26;
      out.length = n;
      return true;
    }
    case 16:
      std::memcpy(&out.code, data + 8, sizeof out.code);
      out.kind = ServerAnswer::kDelete;
      return true;
    case 4: {
      // The contents follow a 256-byte name field that starts at 26, hence 282.
      if (size < 282) return Fail(why, "file cut");
      const uint32_t n = U32(data + 22);
      if (n > size - 282) return Fail(why, "file past the bytes received");
      out.fileName = Fixed(data + 26, 256);
      if (!IsPlainFileName(out.fileName)) return Fail(why, "file name is no plain name");
      out.kind = ServerAnswer::kFile;
      out.data = data + 282;
      out.length = n;
      return true;
    }
    case 0x1000: out.kind = ServerAnswer::kEnd; return true;
    default: return Fail(why, "sub-kind not known");
  }
}

}  // namespace kr::quote::download
