// The keyboard finder's market order and its hand-over at the initial load.
#include "frame/keys/KeyboardOrder.h"

#include <KqBourseInfo.h>
#include <KqFilePath.h>
#include <PublicData.h>
#include <StockManager.h>
#include <WriteReadStandardConfig.h>
#include <evalcore/records.h>
#include <Log.h>

#include <algorithm>
#include <map>
#include <memory>

#include "app/bindings/ApiCompile.h"
#include "net/InitialLoad.h"

namespace kr::quote::keys {

namespace {
// Kinds the finder never searches: they hold no instruments a user types.
constexpr short kExcluded[] = {0x210B, 0x210C, 0x2302, 0x2303, 0x510B, 0x5207, 0x5403, 0x5903};

bool Excluded(short market) {
  for (short m : kExcluded)
    if (m == market) return true;
  return IsFilterMarket(market) != 0;
}
}  // namespace

// Steps over whole characters, so the cut falls between two of them. With 19 single-byte
// characters before a double-byte one, n is 19, the pair would need byte 20, and the result keeps
// 19 bytes. The field needs no closing zero when it is full.
CString CutTypeName(const char* name, int size) {
  int n = 0;
  while (n < size && n < 20 && name[n]) {
    // A lead byte whose trail byte does not fit stays out with it.
    if ((unsigned char)name[n] >= 0x81) {
      if (n + 1 >= size || n + 1 >= 20 || !name[n + 1]) break;
      n += 2;
    } else {
      ++n;
    }
  }
  return CString(name, n);
}

// Each key of the section owns the slot with its index. Slots whose key matches no market stay
// empty and are skipped when the result is put together.
std::vector<OrderedMarket> OrderMarkets(const std::vector<OrderedMarket>& markets, const CString& file,
                                        const CString& section) {
  // Key -> rank: the entry's place in the section; the first entry of a key wins.
  std::map<CString, int> rank;
  CStringArray keys;
  CWriteReadStandardConfig::ReadConfigSectionEntry(section, keys, file);
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    CString value;
    // The lookup below formats types with upper-case digits, so a key written "210b" must be
    // raised to "210B" to match. The value is still read under the spelling found in the file.
    CString key = keys[i];
    key.MakeUpper();
    if (CWriteReadStandardConfig::ReadConfigString(section, keys[i], value, file) && !rank.count(key))
      rank[key] = (int)i;
  }
  std::vector<std::unique_ptr<OrderedMarket>> slots(keys.GetSize());
  std::vector<OrderedMarket> tail;
  for (const OrderedMarket& m : markets) {
    CString key;
    // The cast to unsigned short stops sign extension: a type of 0x8100 gives "8100" and not
    // "FFFF8100".
    key.Format("%X", (unsigned)(unsigned short)m.market);
    auto it = rank.find(key);
    // A slot takes one market. A second one of the same type finds it filled and goes to the tail.
    if (it != rank.end() && !slots[it->second]) {
      slots[it->second] = std::make_unique<OrderedMarket>(m);
      continue;
    }
    CString name;
    name.Format("%s", (LPCSTR)m.name);
    // The ranks were read before this loop, so an entry written here cannot change the order of
    // the present call.
    CWriteReadStandardConfig::WriteConfigString(section, key, name, file);
    tail.push_back(m);
  }
  std::vector<OrderedMarket> out;
  for (auto& s : slots)
    if (s) out.push_back(*s);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

}  // namespace kr::quote::keys

namespace kr::quote::net {

void LoadKeyboardOrder() {
  using kr::quote::keys::OrderedMarket;
  if (!g_pApiCompile) return;
  CPublicData* settings = GetZetPublicData();
  const CString section = settings ? settings->GetStyleName() : CString();
  const CString file = CKqFilePath::GetPath(4) + "KeyboardOrder.ini";

  // Each exchange's kinds after its first, then its own record, with the exchange's table.
  struct Source {
    OrderedMarket market;
    CKqBourseInfo* exchange;
  };
  std::vector<Source> sources;
  CKqMarketMap* map = CKqBourseInfo::GetMap();
  // Sorting by exchange id makes the exchange order independent of how the hash map happens to
  // list its entries.
  std::map<long, CKqBourseInfo*> exchanges;
  for (POSITION pos = map->GetStartPosition(); pos;) {
    long id;
    CKqBourseInfo* exchange;
    map->GetNextAssoc(pos, id, exchange);
    if (exchange) exchanges[id] = exchange;
  }
  for (auto& entry : exchanges) {
    CKqBourseInfo* exchange = entry.second;
    // The count comes from the exchange's record; clamping it keeps the loop below within
    // kMaxStockTypes, and a negative count adds nothing.
    const int count = std::clamp<int>(exchange->m_typeCount, 0, kMaxStockTypes);
    auto add = [&](const StockType& t) {
      if (t.m_total <= 0) return;
      OrderedMarket m;
      m.market = t.m_typeCode;
      m.first = t.m_begin;
      m.count = t.m_total;
      m.name = kr::quote::keys::CutTypeName(t.m_typeName, (int)sizeof t.m_typeName);
      sources.push_back({m, exchange});
    };
    for (int i = 1; i < count; ++i)
      if (!kr::quote::keys::Excluded(exchange->m_types[i].m_typeCode)) add(exchange->m_types[i]);
    if (count > 0 && !kr::quote::keys::Excluded(exchange->m_types[0].m_typeCode)) add(exchange->m_types[0]);
  }
  std::vector<OrderedMarket> markets;
  for (const Source& s : sources) markets.push_back(s.market);
  const std::vector<OrderedMarket> ordered = kr::quote::keys::OrderMarkets(markets, file, section);

  // Sized in full before the loop because array keeps pointers to the elements. Growing the vector
  // while filling it would move them and leave those pointers dangling.
  std::vector<KqStockPosition> positions(ordered.size());
  CArray<KqStockPosition*, KqStockPosition*> array;
  for (size_t i = 0; i < ordered.size(); ++i) {
    // The ordered list no longer carries the exchange, so it is found again by type. There is no
    // break: if two exchanges share a type, the later one supplies the table.
    CKqBourseInfo* exchange = nullptr;
    for (const Source& s : sources)
      if (s.market.market == ordered[i].market) exchange = s.exchange;
    CStockUserArray* stocks = exchange ? exchange->GetStockArray() : nullptr;
    KqStockPosition& p = positions[i];
    p.m_nFirst = ordered[i].first;
    p.m_nCount = ordered[i].count;
    p.m_nMarket = ordered[i].market;
    // This points at the exchange's own table, not at a copy. A market without a table goes in
    // with null and size 0.
    p.m_ppStocks = stocks ? stocks->GetData() : nullptr;
    p.m_nTableSize = stocks ? (int)stocks->GetSize() : 0;
    array.Add(&p);
  }
  // order, array and positions are locals, so the pointers handed over in the request hold only
  // until this function returns.
  KqKeyboardOrder order;
  order.m_payPosition = &array;
  KqOpenExpressUseData request(0x500);
  request.m_pData = &order;
  g_pApiCompile->OpenExpress(0x500, &request);
  Log::debug("keyboard order: %d markets", (int)ordered.size());
}

}  // namespace kr::quote::net
