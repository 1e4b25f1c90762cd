/*
 * Builds the dynamic report by cutting chosen words out of full quote records.
 * DynamicReportMembers turns the request's category into instrument indexes; DynamicReport has the
 * responder write each one's whole record into a scratch buffer and copies the code and the words
 * both masks ask for. Instruments keep the order of the member list.
 */
#include "server/ReportAnswers.h"

#include <algorithm>
#include <string>

#include "server/Responder.h"

namespace qsim {

namespace {

constexpr size_t kHead = 16;
constexpr size_t kRecordsAt = 28;
constexpr size_t kCodeSize = 8;
constexpr size_t kOtherAt = 8;   // the other data follow the code in a full quote record
constexpr size_t kQuoteAt = 32;  // and the quote the other data
constexpr int kQuoteWords = 28;
constexpr int kOtherWords = 6;
constexpr uint16_t kCodeList = 2048;
constexpr uint16_t kBlock = 1024;

}  // namespace

std::vector<size_t> DynamicReportMembers(const Market& market, const Reader& r) {
  std::vector<size_t> out;
  const uint16_t category = r.u16(28);
  const auto& all = market.Instruments();
  if (category == kCodeList) {
    // A count larger than the request's codes is held to the codes it carries.
    const size_t carried = r.size() > 32 ? (r.size() - 32) / kCodeSize : 0;
    const size_t n = std::min<size_t>(r.u16(30), carried);
    for (size_t k = 0; k < n; ++k) {
      const size_t at = 32 + kCodeSize * k;
      const int i = market.Find(r.u16(at), r.text(at + 2, 6));
      if (i >= 0) out.push_back((size_t)i);
    }
    return out;
  }
  if (category == kBlock) {
    const std::string name = r.text(36, 32);
    for (const auto& [sector, members] : market.Sectors()) {
      if (sector == name) return members;
    }
    return out;
  }
  // Here only the high nibble and the kind in the low nibble count: a category of 0x1301 takes
  // types 0x1101 and 0x1201 alike.
  const bool bothExchanges = (category & 0xF000) == 0x1000 && ((category & 0x40) || (category & 0x0F00) == 0x0300);
  for (size_t i = 0; i < all.size(); ++i) {
    const uint16_t t = all[i].type;
    if (bothExchanges ? (t & 0xF000) == 0x1000 && (t & 0x0F) == (category & 0x0F) : t == category) out.push_back(i);
  }
  return out;
}

Bytes DynamicReport(const Market& market, const Responder& responder, const Reader& r) {
  Writer w(kRecordsAt);
  w.raw(0, r.data(), std::min<size_t>(kHead, r.size()));
  w.u16(0, 0x0202);
  const uint32_t mask1 = r.u32(20), mask2 = r.u32(24);
  w.u32(16, mask1).u32(20, mask2);
  size_t at = kRecordsAt;
  for (size_t i : DynamicReportMembers(market, r)) {
    Writer full;
    responder.WriteQuote(full, 0, i);
    // A forex record ends after 32 + 24 = 56 bytes. Growing it to 144 lets any of the 28 words be
    // copied without reading past the buffer.
    full.grow(kQuoteAt + 4 * kQuoteWords);
    const Bytes& b = full.bytes();
    w.raw(at, b.data(), kCodeSize);
    at += kCodeSize;
    for (int k = 0; k < kQuoteWords; ++k) {
      if (!(mask1 & (1u << k))) continue;
      w.raw(at, b.data() + kQuoteAt + 4 * k, 4);
      at += 4;
    }
    for (int k = 0; k < kOtherWords; ++k) {
      if (!(mask2 & (1u << k))) continue;
      w.raw(at, b.data() + kOtherAt + 4 * k, 4);
      at += 4;
    }
  }
  // The length can be written only now. With two bits set in the first mask and none in the
  // second, an instrument adds 8 + 8 = 16 bytes.
  w.u32(24, (uint32_t)(at - kRecordsAt));
  return w.take();
}

}  // namespace qsim
