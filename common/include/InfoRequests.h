// Information (news, company data, notices, reports) of the information providers: the
// current provider, request packets for index files and texts, index answers split into
// records, favourites and search results, keyword search in local index files.
//
// Provider, key and information-file names end up in folder and file paths; names that
// hold a separator or ".." are refused. Texts from the server or the information files
// are never used as format patterns: "%s" in them is replaced literally.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include <atomic>
#include <cstdint>

#include "MarketRecords.h"

#pragma pack(push, 1)

// One record of an information index file or index answer.
struct InfoIndex {
  char m_cReserved0[3];
  int32_t m_lDate;          // group number (the date yyyymmdd)
  int32_t m_lTime;          // hhmmss
  char m_szTitle[64];       // zero-terminated
  char m_szFileName[80];    // name or path of the file that holds the text
  int32_t m_lOffset;        // offset of the text in its file
  int32_t m_lLength;        // length of the text
  char m_cReserved1[91];
  int16_t m_nServerType;    // connection code the text request goes to ("实时解盘")

  // The information service's extended items (marker 0x7F) keep more over the reserved
  // bytes; the offsets are the record's own. Texts are cut at their first zero.
  enum : int { kAuthor = 163, kSource = 171, kState = 203, kStar = 207, kAnnexIds = 211, kStatistics = 231,
               kClicks = 239, kExtState = 255 };
  static constexpr uint8_t kExtendedMarker = 0x7F;
  static constexpr int32_t kReadHere = 0x1000;  // bit of the state word
  uint8_t Marker() const { return (uint8_t)m_cReserved0[0]; }
  CString Author() const { return TextAt(kAuthor, 8); }
  CString Source() const { return TextAt(kSource, 12); }
  int32_t State() const { return IntAt(kState); }
  void SetState(int32_t v) { SetIntAt(kState, v); }
  int32_t Star() const { return IntAt(kStar); }
  // Slot 0..4; 0 for an empty slot or one outside.
  int32_t AnnexId(int slot) const { return slot >= 0 && slot < 5 ? IntAt(kAnnexIds + 4 * slot) : 0; }
  void SetAnnexId(int slot, int32_t id) {
    if (slot >= 0 && slot < 5) SetIntAt(kAnnexIds + 4 * slot, id);
  }
  // -1 when the item carries no click statistics.
  int32_t Statistics() const { return IntAt(kStatistics); }
  int32_t Clicks() const { return IntAt(kClicks); }
  void SetClicks(int32_t v) { SetIntAt(kClicks, v); }
  // The high byte of the server number: 0 or 2 on an extended item, 2 an MHTML text.
  uint8_t ExtState() const { return (uint8_t)(((uint16_t)m_nServerType) >> 8); }
  // Marker 0x7F with extension state 0 or 2.
  bool IsExtended() const { return Marker() == kExtendedMarker && (ExtState() == 0 || ExtState() == 2); }
  int32_t IntAt(int offset) const {
    int32_t v;
    __builtin_memcpy(&v, reinterpret_cast<const char*>(this) + offset, 4);
    return v;
  }
  void SetIntAt(int offset, int32_t v) { __builtin_memcpy(reinterpret_cast<char*>(this) + offset, &v, 4); }
  CString TextAt(int offset, int width) const {
    const char* p = reinterpret_cast<const char*>(this) + offset;
    int n = 0;
    while (n < width && p[n]) ++n;
    return CString(p, n);
  }
};
static_assert(sizeof(InfoIndex) == 256);

// One record of a favourites file.
struct FavoritesSearchIndex {
  InfoIndex m_index;
  CodeInfo m_code;          // the instrument of the entry; zero when it has none
  char m_szUnion[256];      // union string of the entry's sources, zero-terminated
};
static_assert(sizeof(FavoritesSearchIndex) == 520);

// Request packet of types 0x501 to 0x504 and 0x507.
struct InfoRequestPacket {
  uint16_t m_nType;
  uint8_t m_cIndex;
  uint8_t m_cOperator;  // server type in the top six bits
  uint32_t m_lKey;      // requester key
  CodeInfo m_code;
  uint16_t m_nFifty;    // 50
  char m_cReserved0[6];
  int32_t m_lBegin;     // text range (0x503, 0x507)
  int32_t m_lEnd;
  char m_cReserved1[4];
  char m_szUnion[128];
  char m_szTitle[64];
  char m_szFile[192];
};
static_assert(sizeof(InfoRequestPacket) == 420);

// Head of an answer to 0x501 and 0x502; the index data follows it.
struct InfoAnswerHead {
  uint16_t m_nType;
  uint8_t m_cIndex;
  uint8_t m_cOperator;
  uint32_t m_lKey;
  CodeInfo m_code;
  char m_cReserved0[16];
  char m_szUnion[128];
  char m_cReserved1[256];
  int32_t m_lDataLength;
};
static_assert(sizeof(InfoAnswerHead) == 420);

// File request (type 0x505).
struct InfoFileRequest {
  uint16_t m_nType;
  uint8_t m_cIndex;
  uint8_t m_cOperator;
  uint32_t m_lZero;
  char m_cReserved0[8];
  uint16_t m_nFiftyOne;  // 51
  char m_cReserved1[2];
  uint32_t m_mark[4];    // the file's download mark; m_mark[0] may be overridden
  char m_cReserved2[192];
  char m_szFile[192];    // file name without its folder
  char m_cReserved3[16];
};
static_assert(sizeof(InfoFileRequest) == 436);

// File request (type 0x405).
struct InfoFileRequest2 {
  uint16_t m_nType;
  uint8_t m_cIndex;
  uint8_t m_cOperator;
  uint32_t m_lZero;
  char m_cReserved0[8];
  uint16_t m_nThirtyFive;  // 35
  char m_cReserved1[2];
  uint16_t m_nValue;
  char m_cReserved2[2];
  int32_t m_lVersion;
  char m_cReserved3[8];
  char m_szFile[256];
  char m_cReserved4[16];
};
static_assert(sizeof(InfoFileRequest2) == 308);

#pragma pack(pop)

typedef CArray<InfoIndex*, InfoIndex*> CInfoIndexArray;

// The records of one group; owns its copies.
struct InfoIndexSub {
  int32_t m_lDate = 0;  // group number
  CInfoIndexArray m_ayData;
  int32_t m_lReserved = 0;

  InfoIndexSub() = default;
  InfoIndexSub(const InfoIndexSub&) = delete;
  InfoIndexSub& operator=(const InfoIndexSub&) = delete;
  ~InfoIndexSub() { FreeRecords(); }
  void FreeRecords();
};

// An index answer grouped by group number; owns its groups.
class InfoDataRet : public CArray<InfoIndexSub*, InfoIndexSub*> {
 public:
  InfoDataRet() = default;
  InfoDataRet(const InfoDataRet&) = delete;
  InfoDataRet& operator=(const InfoDataRet&) = delete;
  ~InfoDataRet() { FreeGroups(); }
  void FreeGroups();
};

// Request types.
enum : uint16_t {
  kInfoIndexRequest = 0x501,
  kInfoIndexRequest2 = 0x502,
  kInfoTextRequest = 0x503,
  kInfoUserTextRequest = 0x504,
  kInfoFileRequest = 0x505,
  kInfoTextRequest2 = 0x507,
  kInfoFileRequest2 = 0x405,
};

// The provider the client reads from; see the source for how it is chosen.
CString ZetGetCurrentZiXunSrv();
// Caches the provider; with bSave set also stores it for the current quote server.
void ZetSetCurrentZiXunSrv(CString strProvider, int bSave);
// Market name used in information keys and folders ("上证", "深证", "港股", ...).
CString GetNameByMarketMain(int nMarketType);

// Request name and local folder of a text (with an index record) ...
int ZetGetFileReqName(const CodeInfo* pCode, const InfoIndex* pIndex, const CString& strKeyFormat,
                      CString* pRequestName, CString* pLocalFolder, CString strProvider, CString strKey,
                      CString strInfoFile, CString* pExtra = NULL);
// ... and of an index. 1 on success, else 0.
int ZetGetFileReqName(const CodeInfo* pCode, const CString& strKeyFormat, CString* pRequestName,
                      CString* pLocalFolder, CString strProvider, CString strKey, CString strInfoFile,
                      CString* pExtra = NULL);

// A request packet (free with delete[]) and its length in nLength, or NULL (nLength 0).
// For 0x504 strKeyFormat is the file name.
char* GetInfoRequestData(const CodeInfo* pCode, int nIndex, short& nLength, int nType, CString strKeyFormat,
                         long lKey, const InfoIndex* pIndex, CString strProvider, CString strKey,
                         CString strInfoFile);

// "a;b;c;d", an empty part given as one space.
CString GetUnionString(CString strKeyFormat, CString strProvider, CString strKey, CString strInfoFile);
// Parts one to three, and the fourth or "infopath.ini"; all trimmed.
void AnalyzeUnionString(CString strUnion, CString& strKeyFormat, CString& strProvider, CString& strKey,
                        CString& strInfoFile);

// Index data: an optional 16-byte tag and whole 256-byte records. The records' start and
// count, or false when the length does not fit the rule.
bool SplitInfoIndexData(const void* pData, long nLength, const InfoIndex** ppFirst, int* pCount);

// Splits the index answer carried by a complete receive record (lParam of the
// communication message) when it was asked with the key format of nKind (80 F10, 96
// intraday, 101 special, 105 after hours, 130 reports). The array's records are
// replaced by copies (the array owns them); records with a group number are appended
// to pGroups. 1 when used, else 0.
int OnCommInfoData(UINT nKind, LPARAM lRecord, CInfoIndexArray* pArray, InfoDataRet* pGroups,
                   CMapStringToString* pMap = NULL);
// Clears the map and adds each "\r\n"-separated line as a key. 130, or 0 without a map.
int AddInfoMarkToMap(const char* pText, long nLength, CMapStringToString* pMap);

// File request 0x505 for the file's name. With bNoMark 0 the packet carries the file's
// download mark from "DownLoadCfg.cfg" beside it; a non-zero lStamp replaces the mark's
// first word. NULL for an empty name.
char* ZetRequestFile(CString strFile, int nIndex, short& nLength, int bNoMark = 0, long lStamp = 0);
// File request 0x405. For kind 1029 without version the version is read from the file's
// "当前版本号" of "站点公共信息". NULL for an empty name.
char* ZetRequestFile2(CString strFile, int nIndex, short& nLength, unsigned short nValue, int nKind = 0,
                      long lVersion = 0);

// 1 when the text is one of the system's own menu or information entries.
int IsFilter(CString strText);

// Folders under the information folder, created when missing; empty for a name with a
// separator or "..".
CString ZetGetUsrDefZiXunPath();
CString ZetFavoritesPath(CString strName = "");
CString ZetSearchPath();

// The records of a favourites file (free with delete[]), or NULL with nCount 0. An empty
// file is deleted.
FavoritesSearchIndex* GetDataByFavorites(int& nCount, CString strFile);
// Deletes the file (bDelete set) or empties it. 1 on success.
int EmptyFavorites(CString strFile, int bDelete);
// Position of the record in the favourites file, -1 when it is not there.
int FindDataInFavorites(const InfoIndex* pIndex, CString strFile);
// Appends a record with the instrument and the union string of the four sources; 0 for
// a null record, an empty file name, a record the file holds already or a file that
// cannot be written.
int AddDataToFavorites(const InfoIndex* pIndex, const CodeInfo* pCode, CString strKeyFormat,
                       CString strProvider, CString strKey, CString strInfoFile, CString strFile);

// Search states: the caller sets 3 or 4 to stop the search.
enum { kInfoSearchStop = 3, kInfoSearchCancel = 4 };
// Searches the index files with the extension (e.g. ".idx") under the folder for the
// keys (all of them with bAllKeys, else any one; case ignored) in the records' titles,
// showing each file in the progress window, and appends the hits to the favourites
// file strResult. The number of hits.
int FindKeyInIndex(CString strFolder, const CStringArray& ayKeys, CString strExt, int bAllKeys, HWND hProgress,
                   volatile long* pState, CString strResult);

// The search of the kept index files: the files with the extension under the folder
// and its subfolders, each shown in the status window; with keys the records whose
// title holds every key (letters as they are), without keys those dated from..to
// (inclusive). Hits not in the result file yet are added to it with the section, the
// key and the tree file as their sources; the result file is read once and written whole.
// Stops between files on state 3 or 4, between records on 3. The number of hits added.
int FindKeyInIndex(CString strFolder, const CStringArray& ayKeys, long lFromDate, long lToDate, CString strSection,
                   CString strKey, CString strTreeFile, CString strResult, CString strExt, HWND hStatus,
                   const std::atomic<long>& state);
