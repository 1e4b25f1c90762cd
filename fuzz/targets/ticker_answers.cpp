// What the news ticker reads from the server: the quote records of a 0x0A03/0x0201 answer
// (each turned into the stock item's field texts), the name of a file answer, the bulletin
// index of a 0x0502 answer, and the news file "dynnews.ini" it reloads.
#include <afx.h>

#include <InfoRequests.h>
#include <KqFilePath.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "info/ticker/TickerModel.h"
#include "sysbench_fuzz.h"

using namespace kr::quote::ticker;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // Byte 0 picks the reader; the rest, in a buffer of its own size, is its input.
  std::vector<unsigned char> in(data + 1, data + size);
  const unsigned char* p = in.empty() ? nullptr : in.data();
  switch (data[0] % 4) {
    case 0: {
      TickerItem item;
      int seen = 0;
      const int n = WalkQuotes(p, in.size(), [&](const unsigned char* record) {
        UpdateFields(item, {10047, 10048, 10049, 10050, 10057, 10060, 10067, 10069, 10070, 10071, 10072}, record,
                     QuoteContext{});
        ++seen;
      });
      if (n != seen) std::abort();
      break;
    }
    case 1: {
      std::string name;
      if (FileAnswerName(p, in.size(), name) && name.size() >= in.size() - 224) std::abort();
      break;
    }
    case 2: {
      const InfoIndex* first = nullptr;
      int count = 0;
      if (in.size() < 420) break;
      int32_t length;
      std::memcpy(&length, p + 416, 4);
      if (length < 0 || (size_t)length > in.size() - 420) break;
      if (!SplitInfoIndexData(p + 420, length, &first, &count)) break;
      std::vector<InfoIndex> entries((size_t)count);
      std::memcpy(entries.data(), first, sizeof(InfoIndex) * (size_t)count);
      const auto records = BulletinRecords(entries, p, in.size());
      if (records.size() > (size_t)kMaxBulletins) std::abort();
      for (const auto& r : records)
        if (r.m_index.m_szTitle[0] == '\0' || r.m_szUnion[255] != '\0') std::abort();
      break;
    }
    default: {
      kr::fuzz::PutIn(4, "dynnews.ini", data + 1, size - 1);
      for (const NewsEntry& e : ReadNews(CKqFilePath::GetPath(4) + "dynnews.ini"))
        if (e.text.IsEmpty()) std::abort();
      kr::fuzz::RemoveIn(4, "dynnews.ini");
      break;
    }
  }
  return 0;
}
