// The hot-block report's cache: its bytes both ways and its freshness test.
#include "tables/hotblock/BlockReportFile.h"

#include <KqTools.h>
#include <kr/paths.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "tables/analysis/GridReportAnalysisBase.h"

namespace {

// Keeps one item per block in a map keyed by code text and turns the whole into bytes and back.
// Format writes the head, the counted words and then the items through the Put helpers; Parse
// reads the same sequence through Reader, so the two have to change together. Save and Load wrap
// them with the file access. The map owns its items, but the rows they point to belong to the
// report. IsUsable tells whether the held result is recent enough to show.
void PutU8(std::string& out, uint8_t v) { out.push_back((char)v); }
// The bytes go out in the machine's own order, and Reader::Get copies them back the same way.
void PutU16(std::string& out, uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); }
void PutU32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }

// An archive's string: its length in one byte, or 0xFF and a word, or 0xFF, 0xFFFF and a
// double word, then the bytes.
void PutString(std::string& out, const char* text, size_t n) {
  // A length of 300 becomes FF 2C 01. The word form stops below 0xFFFE because Reader::String
  // takes that word as the mark of a UTF-16 text.
  if (n < 255) {
    PutU8(out, (uint8_t)n);
  } else if (n < 0xFFFE) {
    PutU8(out, 0xFF);
    PutU16(out, (uint16_t)n);
  } else {
    PutU8(out, 0xFF);
    PutU16(out, 0xFFFF);
    PutU32(out, (uint32_t)n);
  }
  out.append(text, n);
}

// A cursor over bytes it does not own, which have to outlive it. at_ never passes n_, so Left
// cannot wrap. String may fail after its prefix is consumed, so a reader that has failed is not to
// be used further.
class Reader {
 public:
  Reader(const void* data, size_t size) : p_(static_cast<const uint8_t*>(data)), n_(size) {}
  size_t Left() const { return n_ - at_; }
  bool Bytes(void* out, size_t k) {
    if (Left() < k) return false;
    std::memcpy(out, p_ + at_, k);
    at_ += k;
    return true;
  }
  template <class T>
  bool Get(T& v) {
    return Bytes(&v, sizeof v);
  }
  bool String(CString& out) {
    uint8_t b = 0;
    if (!Get(b)) return false;
    bool wide = false;
    uint32_t n = b;
    if (b == 0xFF) {
      uint16_t w = 0;
      if (!Get(w)) return false;
      if (w == 0xFFFE) {
        // A UTF-16 string: its length prefix follows, in characters.
        wide = true;
        if (!Get(b)) return false;
        n = b;
        if (b == 0xFF) {
          if (!Get(w)) return false;
          n = w;
          if (w == 0xFFFF && !Get(n)) return false;
        }
      } else {
        n = w;
        if (w == 0xFFFF && !Get(n)) return false;
      }
    }
    const size_t bytes = wide ? (size_t)n * 2 : (size_t)n;
    // Checked before anything is allocated, so a false length cannot ask for a huge buffer.
    if (Left() < bytes) return false;
    if (!wide) {
      // The length is given explicitly, so zero bytes inside the text, as in the pinyin field,
      // survive.
      out = CString(reinterpret_cast<const char*>(p_ + at_), (int)n);
    } else {
      std::vector<WCHAR> w(n);
      // Characters are put together from single bytes, low byte first (2D 4E gives 0x4E2D), as p_
      // + at_ may be an odd address.
      for (uint32_t i = 0; i < n; ++i) w[i] = (WCHAR)(p_[at_ + 2 * i] | (p_[at_ + 2 * i + 1] << 8));
      // The first call measures, the second converts to GBK (code page 936). An empty text skips
      // both, since the function rejects a length of 0.
      const int len = n ? ::WideCharToMultiByte(936, 0, w.data(), (int)n, nullptr, 0, nullptr, nullptr) : 0;
      std::string gbk((size_t)std::max(0, len), '\0');
      if (len > 0) ::WideCharToMultiByte(936, 0, w.data(), (int)n, gbk.data(), len, nullptr, nullptr);
      out = CString(gbk.c_str(), (int)gbk.size());
    }
    at_ += bytes;
    return true;
  }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t at_ = 0;
};

// At most max characters of text, up to its first zero byte, into a zeroed field.
void CopyField(char* field, size_t max, const CString& text) {
  const size_t n = std::min(max, strnlen(text.GetString(), (size_t)text.GetLength()));
  std::memcpy(field, text.GetString(), n);
}

CString CodeText(const StockUserInfo* s) {
  // A code of 6 characters fills its field without a terminator, so the length is bounded by the
  // field.
  return CString(s->m_stockCode.m_code, (int)strnlen(s->m_stockCode.m_code, sizeof s->m_stockCode.m_code));
}

// The smallest item and cell a file can hold: a market word, three empty strings and no
// cells; an id, a flag and two empty strings.
constexpr size_t kLeastItem = 2 + 1 + 1 + 1 + 4;
// Parse divides the bytes left by these sizes to cap a count before it reserves memory for it.
constexpr size_t kLeastCell = 4 + 1 + 1 + 1;

}  // namespace

void BlockDataBuffer::SetSize(int32_t n) {
  ayValues.RemoveAll();
  // A negative count becomes 0; the elements start at zero.
  nCount = std::max(0, n);
  for (int32_t i = 0; i < nCount; ++i) ayValues.Add(0);
}

void BlockDataBuffer::Copy(const BlockDataBuffer& other) {
  SetSize(other.nCount);
  // An empty source is not valid, and SetSize has already emptied this buffer in that case.
  if (IsValid() && other.IsValid()) ayValues.Copy(other.ayValues);
}

BlockReportFile::BlockReportFile() { InitHead(); }

void BlockReportFile::InitHead(int32_t date, int32_t time) {
  // Starts from a default head, so version and reserved words are reset too. A negative date or
  // time takes the current one, each on its own.
  m_head = BlockReportHead();
  m_head.nDate = date >= 0 ? date : (int32_t)CKqTools::GetCurDateToLong();
  m_head.nTime = time >= 0 ? time : (int32_t)CKqTools::GetCurTimeToLong();
}

BlockReportItem* BlockReportFile::Find(const CString& code) const {
  void* p = nullptr;
  return m_mapItems.Lookup(code, p) ? static_cast<BlockReportItem*>(p) : nullptr;
}

// A block already held only gets its new row pointer; its stock data stays as first recorded. The
// row is not copied and must live as long as the item refers to it.
void BlockReportFile::Record(const StockUserInfo* block, ZetOneRowData* row) {
  if (!block) return;
  const CString code = CodeText(block);
  if (BlockReportItem* held = Find(code)) {
    held->pRow = row;
    return;
  }
  auto* item = new BlockReportItem;
  static_cast<StockUserInfo&>(item->stock) = *block;
  // Only a StockUserBlock carries a block name of its own; for other stocks the stock's name fills
  // the field, cut to its size.
  if (const auto* named = dynamic_cast<const StockUserBlock*>(block))
    std::memcpy(item->stock.m_blockName, named->m_blockName, sizeof item->stock.m_blockName);
  else
    CopyField(item->stock.m_blockName, sizeof item->stock.m_blockName, const_cast<StockUserInfo*>(block)->GetName());
  item->pRow = row;
  m_mapItems.SetAt(code, item);
}

void BlockReportFile::RemoveAll() {
  for (POSITION pos = m_mapItems.GetStartPosition(); pos;) {
    CString key;
    void* p = nullptr;
    m_mapItems.GetNextAssoc(pos, key, p);
    // Deletes the item but not its row. GetNextAssoc has already moved pos on, so the walk does
    // not depend on the deleted item.
    delete static_cast<BlockReportItem*>(p);
  }
  m_mapItems.RemoveAll();
}

std::string BlockReportFile::Format() const {
  std::string out;
  // Field by field and not as one struct, in the order in which Parse fills its words. An empty
  // report comes to 28 bytes: these five words and two zero counts.
  for (int32_t w : {m_head.nVersion, m_head.nDate, m_head.nTime, m_head.nReserved1, m_head.nReserved2})
    PutU32(out, (uint32_t)w);
  PutU32(out, (uint32_t)m_buffer.nCount);
  for (INT_PTR i = 0; i < m_buffer.ayValues.GetSize(); ++i) PutU32(out, m_buffer.ayValues[i]);
  PutU32(out, (uint32_t)m_mapItems.GetCount());
  for (POSITION pos = m_mapItems.GetStartPosition(); pos;) {
    CString key;
    void* p = nullptr;
    m_mapItems.GetNextAssoc(pos, key, p);
    const auto* item = static_cast<const BlockReportItem*>(p);
    const StockUserBlock& s = item->stock;
    PutU16(out, (uint16_t)s.m_stockCode.m_marketType);
    PutString(out, s.m_stockCode.m_code, strnlen(s.m_stockCode.m_code, 6));
    PutString(out, s.m_blockName, strnlen(s.m_blockName, sizeof s.m_blockName));
    // The pinyin field whole, zero bytes included.
    PutString(out, s.m_pinyinCode, 16);
    const ZetOneRowData* row = item->pRow;
    // An item without a row still writes a count of 0, so the reader finds the next item where it
    // expects it.
    PutU32(out, row ? (uint32_t)row->m_mapItems.GetCount() : 0u);
    if (!row) continue;
    for (POSITION c = row->m_mapItems.GetStartPosition(); c;) {
      int id = 0;
      ZetDataItem* cell = nullptr;
      row->m_mapItems.GetNextAssoc(c, id, cell);
      PutU32(out, (uint32_t)id);
      // A null cell is written as flag 0 with two empty strings; skipping it would break the count
      // written above.
      PutU8(out, cell ? cell->m_bText : 0);
      PutString(out, cell ? cell->m_strValue.GetString() : "", cell ? (size_t)cell->m_strValue.GetLength() : 0);
      PutString(out, cell ? cell->m_strUnit.GetString() : "", cell ? (size_t)cell->m_strUnit.GetLength() : 0);
    }
  }
  return out;
}

bool BlockReportFile::Parse(const void* data, size_t size, const RowFor& rowFor) {
  Reader r(data, size);
  BlockReportHead head;
  int32_t words[5];
  for (int32_t& w : words)
    if (!r.Get(w)) return false;
  head.nVersion = words[0], head.nDate = words[1], head.nTime = words[2];
  head.nReserved1 = words[3], head.nReserved2 = words[4];
  int32_t count = 0;
  // Each word takes 4 bytes, so 40 bytes left allow a count of 10 at most.
  if (!r.Get(count) || count < 0 || (size_t)count > r.Left() / 4) return false;
  BlockDataBuffer buffer;
  buffer.SetSize(count);
  for (int32_t i = 0; i < count; ++i)
    if (!r.Get(buffer.ayValues[i])) return false;
  int32_t items = 0;
  // The least item is 9 bytes: with 90 bytes left, a count of 11 is refused before the vector is
  // made.
  if (!r.Get(items) || items < 0 || (size_t)items > r.Left() / kLeastItem) return false;
  // Everything is read before anything is kept, so that a damaged file changes nothing.
  struct Cell {
    int32_t id;
    uint8_t flag;
    CString text, unit;
  };
  struct Parsed {
    StockUserBlock stock;
    std::vector<Cell> cells;
  };
  std::vector<Parsed> parsed((size_t)items);
  for (Parsed& p : parsed) {
    uint16_t market = 0;
    CString code, name, pinyin;
    if (!r.Get(market) || !r.String(code) || !r.String(name) || !r.String(pinyin)) return false;
    // Undoes the cast in Format: a market type of -1 is stored as 65535 and comes back as -1.
    p.stock.m_stockCode.m_marketType = (short)market;
    CopyField(p.stock.m_stockCode.m_code, 6, code);
    CopyField(p.stock.m_blockName, sizeof p.stock.m_blockName, name);
    CopyField(p.stock.m_stockName, sizeof p.stock.m_stockName, name);
    CopyField(p.stock.m_pinyinCode, sizeof p.stock.m_pinyinCode, pinyin);
    int32_t cells = 0;
    if (!r.Get(cells) || cells < 0 || (size_t)cells > r.Left() / kLeastCell) return false;
    p.cells.resize((size_t)cells);
    for (Cell& c : p.cells)
      if (!r.Get(c.id) || !r.Get(c.flag) || !r.String(c.text) || !r.String(c.unit)) return false;
  }
  // No read can fail from here on, so the old items may go.
  RemoveAll();
  m_head = head;
  m_buffer.Copy(buffer);
  for (Parsed& p : parsed) {
    ZetOneRowData* row = rowFor ? rowFor(p.stock) : nullptr;
    if (row) {
      // The row may hold cells of an earlier result; those missing from the file must not remain.
      row->RemoveAll();
      for (const Cell& c : p.cells) {
        ZetDataItem* item = row->Item(c.id);
        item->m_bText = c.flag;
        item->m_strValue = c.text;
        item->m_strUnit = c.unit;
      }
    }
    const CString code = CodeText(&p.stock);
    BlockReportItem* item = Find(code);
    // Two items with the same code share one entry, and the later one overwrites the earlier.
    if (!item) {
      item = new BlockReportItem;
      m_mapItems.SetAt(code, item);
    }
    item->stock = p.stock;
    item->pRow = row;
  }
  return true;
}

int BlockReportFile::Save(const CString& path) const {
  std::string native;
  // A path that does not resolve is used as it was given.
  if (!kr::ResolvePath(path, &native)) native = path.GetString();
  return kr::WriteFileAtomically(native, Format()) ? 1 : 0;
}

int BlockReportFile::Load(const CString& path, const RowFor& rowFor) {
  std::string native;
  if (!kr::ResolvePath(path, &native)) native = path.GetString();
  std::ifstream in(native, std::ios::binary);
  if (!in) return 0;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An empty file opens but fails in Parse, so it also gives 0 and leaves the held items alone.
  return Parse(bytes.data(), bytes.size(), rowFor) ? 1 : 0;
}

// Dropping the seconds leaves hhmm numbers, so the limit takes that form too: 60 minutes becomes
// 100. Stored at 94600, the result is fresh at 104500 (9900 / 100 = 99) and stale at 104600 (100).
bool BlockReportFile::IsStale(int32_t storedDate, int32_t storedTime, int32_t today, int32_t now, int limit) {
  if (storedDate != today) return true;
  // In 64 bits: a stamp read from a file may be any number.
  return ((int64_t)now - (int64_t)storedTime) / 100 >= 100 * (limit / 60) + limit % 60;
}

bool BlockReportFile::IsUsable(int32_t today, int32_t now, int limit) const {
  // Parse accepts any version number; the head is judged only here.
  return m_head.IsValid() && !IsStale(m_head.nDate, m_head.nTime, today, now, limit) && m_mapItems.GetCount() > 0;
}
