// ETFDataGroup: the ETF lines of a trend page by item kind, and their colour table.
#include "ETFDataGroup.h"

#include <cstring>

namespace {

// Keeps one value series for each ETF item kind in a map that owns them, with pens from one table
// shared by all groups. AddKinds and FindOrAdd create the entries, ResizeAll gives them their
// buffers, and Lookup or GetNextAssoc hands them out for filling and drawing. The kinds chosen for
// show are a separate small array that does not affect which series exist.
struct EtfColourRow {
  const char* name;
  COLORREF colour;
};

// By item kind.
const EtfColourRow kEtfColours[kEtfKinds] = {
    {"成交价", 0xFFFFFF},     {"成交量", 0xFFFF00},   {"ETF买1", 0xFF00FF},     {"ETF买2", 0x00EAEA},
    {"ETF买3", 0xAE00AE},     {"ETF买4", 0xFFFF00},   {"ETF买5", 0xFF0000},     {"ETF卖1", 0x808080},
    {"ETF卖2", 0x008080},     {"ETF卖3", 0x000080},   {"ETF卖4", 0x808000},     {"ETF卖5", 0x800000},
    {"股份买1", 0xFF0000},    {"股份买2", 0xC07B7B},  {"股份买3", 0x666666},    {"股份买4", 0x0000FF},
    {"股份买5", 0x5BADFF},    {"股份卖1", 0x71B33C},  {"股份卖2", 0x00FFFF},    {"股份卖3", 0x00FF00},
    {"股份卖4", 0x8B8368},    {"股份卖5", 0xFFFFFF},  {"ETF卖自动", 0x008000}, {"ETF买自动", 0x00FF00},
    {"股份买自动", 0x32CD32}, {"股份卖自动", 0x6C6C6C}, {"IOPV", 0xD0C800},     {"成本线1", 0x6A6A6A},
    {"成本线2", 0x6E6E6E},
};

// Entries are handed out by pointer, so a change made through one group's pointer shows in every
// group. Series point here and do not own their pen.
ColorProperty g_etfColours[kEtfKinds];
bool g_etfColoursFilled = false;

void FillColours() {
  // Filling only once keeps later changes to the entries from being overwritten when another group
  // is made.
  if (g_etfColoursFilled) return;
  g_etfColoursFilled = true;
  for (int i = 0; i < kEtfKinds; ++i)
    g_etfColours[i] = ColorProperty(static_cast<WORD>(i), kEtfColours[i].colour, kEtfColours[i].name, PS_SOLID, 1);
}

}  // namespace

ETFData::~ETFData() { delete[] m_pValues; }

// The same size keeps the values; another size throws them away and starts from zeros, so going
// from 241 to 482 points carries nothing over. Zero or less frees the buffer and sets the length
// to 0.
void ETFData::Resize(int points) {
  if (points == m_nLength && m_pValues != nullptr) return;
  delete[] m_pValues;
  m_pValues = points > 0 ? new int32_t[points]() : nullptr;
  m_nLength = points > 0 ? points : 0;
}

void ETFData::Zero() {
  if (m_pValues != nullptr) std::memset(m_pValues, 0, sizeof(int32_t) * m_nLength);
}

ETFDataGroup::ETFDataGroup() { FillColours(); }

ETFDataGroup::~ETFDataGroup() { RemoveAll(); }

ColorProperty* ETFDataGroup::GetColor(short kind) {
  FillColours();
  // A kind outside the table gives null, which FindOrAdd relies on to refuse it before touching
  // the map.
  return kind >= 0 && kind < kEtfKinds ? &g_etfColours[kind] : nullptr;
}

// The list must end with -1, the only stop this loop has. Kinds outside the table are passed over.
void ETFDataGroup::AddKinds(const short* kinds) {
  if (kinds == nullptr) return;
  for (; *kinds != -1; ++kinds) FindOrAdd(*kinds);
}

ETFData* ETFDataGroup::FindOrAdd(short kind) {
  ColorProperty* colour = GetColor(kind);
  if (colour == nullptr) return nullptr;
  ETFData* data = nullptr;
  // Adding a kind twice returns the first entry with its values intact. The group keeps ownership
  // of what it returns.
  if (m_map.Lookup(static_cast<WORD>(kind), data)) return data;
  data = new ETFData;
  data->m_pColor = colour;
  m_map.SetAt(static_cast<WORD>(kind), data);
  return data;
}

// Never adds an entry. A null result can mean an absent kind or a series without a buffer; the
// colour tells them apart, as it is set to null for an absent kind.
int32_t* ETFDataGroup::Lookup(short kind, ColorProperty** colour) const {
  ETFData* data = nullptr;
  if (!m_map.Lookup(static_cast<WORD>(kind), data) || data == nullptr) {
    if (colour != nullptr) *colour = nullptr;
    return nullptr;
  }
  if (colour != nullptr) *colour = data->m_pColor;
  return data->m_pValues;
}

// Answers how many kinds it found, at most max, in the map's order and not by kind. Price and
// volume are neither stored nor counted: a group of those two and two others gives 2. A null out
// only counts.
int ETFDataGroup::CollectKinds(short* out, int max) const {
  int n = 0;
  for (POSITION pos = m_map.GetStartPosition(); pos != nullptr && n < max;) {
    WORD kind = 0;
    ETFData* data = nullptr;
    m_map.GetNextAssoc(pos, kind, data);
    if (kind == kEtfPrice || kind == kEtfVolume) continue;
    if (out != nullptr) out[n] = static_cast<short>(kind);
    ++n;
  }
  return n;
}

void ETFDataGroup::GetNextAssoc(POSITION& pos, WORD& kind, ETFData*& data) const { m_map.GetNextAssoc(pos, kind, data); }

void ETFDataGroup::ResizeAll(int points) {
  for (POSITION pos = m_map.GetStartPosition(); pos != nullptr;) {
    WORD kind = 0;
    ETFData* data = nullptr;
    m_map.GetNextAssoc(pos, kind, data);
    if (data != nullptr) data->Resize(points);
  }
}

void ETFDataGroup::ZeroAll() {
  for (POSITION pos = m_map.GetStartPosition(); pos != nullptr;) {
    WORD kind = 0;
    ETFData* data = nullptr;
    m_map.GetNextAssoc(pos, kind, data);
    if (data != nullptr) data->Zero();
  }
}

void ETFDataGroup::RemoveAll() {
  for (POSITION pos = m_map.GetStartPosition(); pos != nullptr;) {
    WORD kind = 0;
    ETFData* data = nullptr;
    m_map.GetNextAssoc(pos, kind, data);
    // The position has already moved on, so deleting the series does not disturb the walk. The map
    // still holds the dead pointers until it is emptied below.
    delete data;
  }
  m_map.RemoveAll();
}

// The size comes from the member because an array parameter is really a pointer; out must have
// room for all the slots.
void ETFDataGroup::GetShowKinds(short out[4]) const { std::memcpy(out, m_nShow, sizeof m_nShow); }

int ETFDataGroup::IsShowKind(short kind) const {
  for (short k : m_nShow)
    if (k == kind) return 1;
  return 0;
}

// Replaces all the slots at once, so the caller must supply every one of them.
void ETFDataGroup::SetShowKinds(const short kinds[4]) { std::memcpy(m_nShow, kinds, sizeof m_nShow); }
