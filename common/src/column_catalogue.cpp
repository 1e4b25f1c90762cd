// The quote column catalogue.
#include "ColumnCatalogue.h"

#include <afxwin.h>

#include <cstdlib>
#include <new>

#include "KqFilePath.h"
#include "KqTools.h"
#include "WriteReadStandardConfig.h"

CMapStringToPtr jwTableColumnBase::m_mapList(10);

namespace {

// All bits set is the mark for "not given"; 0 is a real value and is kept.
DWORD DefaultTo(unsigned value, DWORD fallback) { return value == 0xFFFFFFFFu ? fallback : value; }

// Until this runs, the name holds the title's string id in decimal. A string resource of that id
// replaces it; without one the digits stay as the title.
void LoadTitle(CZetTableColProperty* p) {
  UINT id = (UINT)strtoul(p->m_strName, NULL, 10);
  CString title;
  if (title.LoadString(id)) p->m_strName = title;
}

}  // namespace

CZetTableColProperty::CZetTableColProperty()
    : m_dwFormat(0), m_dwDataFormat(0), m_dwStyle(0), m_dwDataStyle(0), m_dwColor(0), m_cType(0) {}

// Only the two formats have defaults (117 and 38); style, data style and colour keep 0xFFFFFFFF
// when that is passed. The title id is stored as text for LoadTitle to resolve later.
CZetTableColProperty::CZetTableColProperty(unsigned nTitleID, unsigned nFormat, unsigned nDataFormat,
                                           unsigned nStyle, unsigned nDataStyle, unsigned nColor, char cType)
    : m_dwFormat(DefaultTo(nFormat, 117)),
      m_dwDataFormat(DefaultTo(nDataFormat, 38)),
      m_dwStyle(nStyle),
      m_dwDataStyle(nDataStyle),
      m_dwColor(nColor),
      m_cType(cType) {
  m_strName.Format("%u", nTitleID);
}

CZetTableColProperty::CZetTableColProperty(CString strName, unsigned nFormat, unsigned nDataFormat,
                                           unsigned nStyle, unsigned nDataStyle, char cType)
    : m_strName(strName),
      m_dwFormat(DefaultTo(nFormat, 117)),
      m_dwDataFormat(DefaultTo(nDataFormat, 38)),
      m_dwStyle(nStyle),
      m_dwDataStyle(nDataStyle),
      m_dwColor(0),
      m_cType(cType) {}

CMapWordToPtrEx::CMapWordToPtrEx() : CMapWordToPtr(10), m_dwStyleWord((DWORD)kStyleReadConfig << 16) {}

// The style lives in the high word and the low word is carried over unchanged. A bit given in both
// arguments ends up cleared, as removal comes last.
void CMapWordToPtrEx::ModifyStyle(WORD wAdd, WORD wRemove) {
  WORD style = (WORD)((GetStyle() | wAdd) & ~wRemove);
  m_dwStyleWord = (m_dwStyleWord & 0xFFFFu) | ((DWORD)style << 16);
}

void CMapWordToPtrEx::SetAt(WORD wKey, void* pValue) {
  void* old = NULL;
  if (Lookup(wKey, old)) {
    delete static_cast<CZetTableColProperty*>(old);
    RemoveKey(wKey);
    return;
  }
  CMapWordToPtr::SetAt(wKey, pValue);
}

// Stores the record after letting ColProperty.cfg change it. strValue is only a buffer for the
// line read, and strSection names the group to look in. A null pointer is stored as it is. The
// base map would replace an older record without freeing it, so an id is to be inserted only while
// it has none.
void CMapWordToPtrEx::SetAt(WORD wKey, void* pValue, CWinApp* pApp, CString& strValue, CString& strSection) {
  CZetTableColProperty* p = static_cast<CZetTableColProperty*>(pValue);
  if (p) {
    bool overridden = false;
    if (IsStyle(kStyleReadConfig) && jwTableColumnBase::GetColName(pApp, wKey, strValue, strSection)) {
      CStringArray parts;
      CKqTools::AnalyzeStr(strValue, ";", parts);
      // A line needs at least seven parts split at ";", in the order title, format, data format,
      // style, data style, colour, type. A shorter line changes nothing, and the title comes from
      // the string resources as if no line existed.
      if (parts.GetSize() >= 7) {
        overridden = true;
        if (!IsStyle(kStyleKeepTitle)) p->m_strName = parts[0];
        p->m_dwFormat = (DWORD)strtoul(parts[1], NULL, 10);
        p->m_dwDataFormat = (DWORD)strtoul(parts[2], NULL, 10);
        p->m_dwStyle = (DWORD)strtoul(parts[3], NULL, 10);
        p->m_dwDataStyle = (DWORD)strtoul(parts[4], NULL, 10);
        p->m_dwColor = (DWORD)strtoul(parts[5], NULL, 10);
        p->m_cType = (char)atoi(parts[6]);
        p->m_cCfgWidth = (BYTE)atoi(parts[6]);
      }
    }
    if (!overridden) LoadTitle(p);
  }
  CMapWordToPtr::SetAt(wKey, pValue);
}

// The ranges are the link from a column id to its group. Ids in the gaps, such as 10100, 10151 or
// 11171, get an empty string, which GetMap turns into NULL.
CString jwTableColumnBase::GetMapName(WORD wID) {
  static const struct {
    WORD first, last;
    const char* name;
  } kGroups[] = {
      {10000, 10099, "股票行情字段"}, {10101, 10150, "股票扩展行情"}, {11000, 11150, "明细表"},
      {11151, 11170, "股本数据"},     {11172, 11221, "财务数据"},     {11223, 11322, "联动分析"},
      {10152, 10201, "期货行情"},     {11726, 11755, "资讯/EMAIL字段"}, {11324, 11523, "自定义"},
      {11525, 11724, "内部使用"},     {11757, 11856, "现货扩展字段"},
  };
  // One unsigned comparison tests both ends: for the range 11000 to 11150, id 10999 wraps to
  // 65535, which is above 150, while 11150 gives exactly 150 and belongs.
  for (const auto& g : kGroups)
    if ((WORD)(wID - g.first) <= (WORD)(g.last - g.first)) return g.name;
  return CString();
}

CMapWordToPtrEx* jwTableColumnBase::GetMap(CString strName) {
  void* p = NULL;
  if (strName.IsEmpty() || !m_mapList.Lookup(strName, p)) return NULL;
  return static_cast<CMapWordToPtrEx*>(p);
}

CMapWordToPtrEx* jwTableColumnBase::GetMap(WORD wID) { return GetMap(GetMapName(wID)); }

int jwTableColumnBase::Find(WORD wID) {
  CMapWordToPtrEx* map = GetMap(wID);
  void* p = NULL;
  return map && map->Lookup(wID, p) ? 1 : 0;
}

// Each call makes a new empty map, which the caller owns until RegisterMap hands it to m_mapList.
CMapWordToPtrEx* jwTableColumnBase::GetMapColName() { return new CMapWordToPtrEx; }

namespace {

constexpr unsigned kNone = 0xFFFFFFFFu;

// One group of the built-in list.
struct GroupDef {
  const char* name;
  BYTE type;
  UINT hashSize;
  bool allocLater;  // the hash table comes with the first insertion
  const WORD* ids;  // null: every id of [first, last]
  size_t count;
  WORD first, last;
};

const WORD kQuoteIds[] = {10047, 10058, 10048, 10049, 10050, 10051, 10052, 10053, 10054, 10055, 10056,
                          10057, 10059, 10060, 10061, 10062, 10063, 10064, 10065, 10066, 10067, 10068,
                          10069, 10070, 10071, 10072, 10073, 10074, 10075, 10076, 10077};
const WORD kDetailIds[] = {11000, 11001, 11002, 11003, 11004, 11005, 11006, 11007, 11008, 11020, 11021,
                           11022, 11023, 11024, 11025, 11026, 11027, 11028, 11029, 11030, 11031, 11032,
                           11040, 11041, 11042, 11043, 11044, 11045, 11046, 11047, 11048, 11049, 11050,
                           11082, 11083, 11084, 11085, 11086, 11087, 11066, 11067, 11069, 11068, 11070,
                           11081, 11080, 11090, 11091, 11092, 11093, 11094};
const WORD kQuoteExtIds[] = {10102, 10103, 10104, 10105, 10106, 10107, 10108, 10109, 10110,
                             10111, 10112, 10113, 10114, 10115, 10116, 10117, 10118, 10119,
                             10120, 10121, 10122, 10123, 10124, 10125, 10126, 10127};
const WORD kCapitalIds[] = {11151, 11152, 11153, 11154, 11155, 11156, 11157, 11158, 11159};
const WORD kFinanceIds[] = {11172, 11173, 11174, 11175, 11176, 11177, 11178, 11179, 11180, 11181,
                            11182, 11183, 11184, 11185, 11186, 11187, 11188, 11189, 11190, 11191,
                            11192, 11193, 11194, 11195, 11196, 11197, 11198, 11199};
const WORD kFuturesIds[] = {10152, 10153, 10154, 10155, 10156, 10157, 10158, 10159, 10160, 10161, 10170,
                            10171, 10172, 10173, 10174, 10175, 10176, 10177, 10178, 10179, 10180, 10181,
                            10182, 10183, 10184, 10185, 10186, 10187, 10188, 10189, 10190, 10191};
const WORD kInfoIds[] = {11726, 11727, 11728, 11729, 11730, 11731, 11732, 11733, 11734, 11735, 11736, 11737,
                         11738, 11739, 11740, 11741, 11742, 11743, 11744, 11745, 11746, 11747, 11748};
const WORD kLinkIds[] = {11223, 11224, 11225, 11226, 11227, 11228, 11229, 11230, 11231, 11232,
                         11233, 11234, 11235, 11236, 11237, 11238, 11239, 11240, 11241, 11242,
                         11243, 11244, 11245, 11246, 11247, 11248, 11249, 11250, 11251, 11252,
                         11253, 11254, 11255, 11256, 11257, 11258, 11259, 11260, 11261, 11262,
                         11263, 11264, 11265, 11266, 11267, 11268, 11269, 11270, 11271};
const WORD kSpotExtIds[] = {11757, 11758, 11759, 11760, 11761, 11762, 11847, 11848, 11849};

// Fills the last four fields of GroupDef. The element count comes from sizeof, so the argument has
// to be an array and not a pointer.
#define KR_IDS(a) a, sizeof(a) / sizeof(a[0]), 0, 0
// The names have to match those in GetMapName exactly: groups are registered under these but
// looked up by id through those, so a group with a differing name would not be found by id.
const GroupDef kGroupDefs[] = {
    {"股票行情字段", 1, 100, false, KR_IDS(kQuoteIds)},
    {"明细表", 1, 150, false, KR_IDS(kDetailIds)},
    {"股票扩展行情", 1, 50, false, KR_IDS(kQuoteExtIds)},
    {"股本数据", 1, 20, false, KR_IDS(kCapitalIds)},
    {"财务数据", 1, 50, false, KR_IDS(kFinanceIds)},
    {"期货行情", 1, 50, false, KR_IDS(kFuturesIds)},
    {"资讯/EMAIL字段", 4, 30, false, KR_IDS(kInfoIds)},
    {"联动分析", 1, 100, false, KR_IDS(kLinkIds)},
    {"自定义", 3, 200, true, nullptr, 0, 11324, 11523},
    {"内部使用", 2, 200, true, nullptr, 0, 0, 0},
    {"现货扩展字段", 1, 100, true, KR_IDS(kSpotExtIds)},
};
#undef KR_IDS

// The values an entry is built with: all -1 and width 8 unless listed here.
struct EntryDef {
  // These go to the constructor in this order as format, data format, style, data style and
  // colour. kNone in the first two therefore ends as 117 and 38, while in the other three it stays
  // as it is.
  unsigned cellMask, cellFormat, colFlags, titleFormat, colorId;
  char width;
  bool plain;      // inserted without title or ColProperty.cfg
  WORD recordId;   // the id the record is made with
};

EntryDef EntryFor(WORD id) {
  EntryDef e{kNone, kNone, kNone, kNone, kNone, 8, false, id};
  switch (id) {
    case 10047: case 10058: e.cellFormat = 0x27; break;
    case 10075: case 10077: e.colorId = 2; break;
    case 11066: case 11067: e.cellFormat = 0x26; e.titleFormat = 2; e.width = 9; break;
    case 11069: e.cellFormat = 0x26; e.titleFormat = 2; e.width = 11; break;
    case 11068: e.cellFormat = 0x27; e.titleFormat = 0; e.width = 25; break;
    case 11070: e.cellFormat = 0x27; e.titleFormat = 2; e.width = 25; break;
    case 11081: e.cellMask = 0x26; e.plain = true; break;
    case 11080: e.cellFormat = 0x24; e.plain = true; break;
    default:
      if (id >= 11082 && id <= 11087) e.width = 9;
      // Id 11400, for example, gets column flags 0x175 and title format 0x26, and keeps width 8
      // and the default formats 117 and 38.
      if (id >= 11324 && id <= 11523) {
        e.colFlags = 0x175;
        e.titleFormat = 0x26;
      }
  }
  return e;
}

// Records RemoveByKey took out of their groups; column objects may still point at them.
CPtrArray& RemovedRecords() {
  static CPtrArray s_removed;
  return s_removed;
}

void InsertEntry(CMapWordToPtrEx* map, WORD id, CString& buffer, CString& section) {
  const EntryDef e = EntryFor(id);
  CZetTableColProperty* p = new (std::nothrow)
      CZetTableColProperty(e.recordId, e.cellMask, e.cellFormat, e.colFlags, e.titleFormat, e.colorId, e.width);
  if (e.plain) {
    // Neither ColProperty.cfg nor the group's style touches these two; their titles are
    // still their own texts.
    if (p) LoadTitle(p);
    // The base class is named so that neither SetAt of CMapWordToPtrEx runs and the record goes in
    // as built.
    map->CMapWordToPtr::SetAt(id, p);
  }
  else
    map->SetAt(id, p, AfxGetApp(), buffer, section);
}

}  // namespace

void jwTableColumnBase::CreateMapList() {
  if (!m_mapList.IsEmpty()) return;
  for (const GroupDef& g : kGroupDefs) {
    CMapWordToPtrEx* map = GetMapColName();
    // The table size has to be set before the first insertion, since MFC does not resize the table
    // of a filled map.
    map->InitHashTable(g.hashSize, !g.allocLater);
    map->SetType(g.type);
    if (g.type == CMapWordToPtrEx::kTypeMakeMissing) map->ModifyStyle(CMapWordToPtrEx::kStyleKeepTitle, 0);
    CString section = g.name;
    RegisterMap(section, map);
    CString buffer;
    if (g.ids) {
      for (size_t i = 0; i < g.count; ++i) InsertEntry(map, g.ids[i], buffer, section);
    } else if (g.first) {
      // Gives 200 records for 11324 to 11523. A group with neither a list nor a first id starts
      // empty.
      for (unsigned id = g.first; id <= g.last; ++id) InsertEntry(map, (WORD)id, buffer, section);
    }
  }
}

// From here on m_mapList owns the map, and FreeGroupMap deletes it. Registering a name twice would
// drop the earlier map without freeing it, so each name is to be registered once.
void jwTableColumnBase::RegisterMap(CString strName, CMapWordToPtrEx* pMap) {
  if (pMap == NULL || strName.IsEmpty()) return;
  m_mapList.SetAt(strName, pMap);
}

void jwTableColumnBase::RemoveByKey(WORD wID) {
  CMapWordToPtrEx* map = GetMap(wID);
  if (map == NULL || map->IsEmpty() || !map->IsStyle(CMapWordToPtrEx::kStyleReadConfig)) return;
  // In a group that makes missing records, GetByKey builds one for an id that had none, and that
  // one too ends in the removed list.
  if (CZetTableColProperty* p = GetByKey(wID)) {
    if (CWinApp* app = AfxGetApp()) {
      CString entry;
      entry.Format("%u", (unsigned)wID);
      app->WriteProfileString(GetMapName(wID), entry, NULL);
    }
    RemovedRecords().Add(p);
  }
  map->RemoveKey(wID);
}

// Deletes the group's records together with the map, so pointers handed out by GetByKey for this
// group are dead afterwards.
void jwTableColumnBase::FreeGroupMap(CString strName) {
  CMapWordToPtrEx* map = GetMap(strName);
  if (map == NULL) return;
  POSITION pos = map->GetStartPosition();
  while (pos) {
    WORD key;
    void* p;
    map->GetNextAssoc(pos, key, p);
    delete static_cast<CZetTableColProperty*>(p);
  }
  map->RemoveAll();
  delete map;
  m_mapList.RemoveKey(strName);
}

void jwTableColumnBase::FreeMapList() {
  // The names are gathered first because FreeGroupMap removes its key from m_mapList, which would
  // upset a walk still under way. The removed records are freed last, and only here.
  CStringArray names;
  POSITION pos = m_mapList.GetStartPosition();
  while (pos) {
    CString name;
    void* p;
    m_mapList.GetNextAssoc(pos, name, p);
    names.Add(name);
  }
  for (INT_PTR i = 0; i < names.GetSize(); ++i) FreeGroupMap(names[i]);
  m_mapList.RemoveAll();
  CPtrArray& removed = RemovedRecords();
  for (INT_PTR i = 0; i < removed.GetSize(); ++i) delete static_cast<CZetTableColProperty*>(removed[i]);
  removed.RemoveAll();
}

int jwTableColumnBase::GetRemovedCount() { return (int)RemovedRecords().GetSize(); }

// The application argument is ignored; the line is looked up in ColProperty.cfg, under the group's
// section and the decimal id.
int jwTableColumnBase::GetColName(CWinApp*, WORD wID, CString& strValue, CString strSection) {
  CString file = CKqFilePath::GetPath(4) + "ColProperty.cfg";
  CString key;
  key.Format("%u", (unsigned)wID);
  return CWriteReadStandardConfig::ReadConfigString(strSection, key, strValue, file);
}

// Returns NULL for an id outside the ranges or unknown to its group, except in a group that makes
// missing records: there a new one, built with formats 117 and 38, is stored and stays owned by
// the map.
CZetTableColProperty* jwTableColumnBase::GetByKey(WORD wID) {
  CMapWordToPtrEx* map = GetMap(wID);
  if (!map) return NULL;
  void* p = NULL;
  if (map->Lookup(wID, p)) return static_cast<CZetTableColProperty*>(p);
  if (map->GetType() != CMapWordToPtrEx::kTypeMakeMissing) return NULL;
  CZetTableColProperty* made =
      new CZetTableColProperty(wID, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 12);
  CString value, section = "内部使用";
  map->SetAt(wID, made, NULL, value, section);
  return made;
}

CString jwTableColumnBase::GetName(WORD wID) {
  CZetTableColProperty* p = GetByKey(wID);
  return p ? p->m_strName : CString("无");
}

