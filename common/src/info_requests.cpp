// Information requests: provider, request packets, index answers, favourites, search.
#include "InfoRequests.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "BlockRecords.h"
#include "DownloadMarks.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "WriteReadStandardConfig.h"
#include "kr/gbk.h"
#include "kr/paths.h"
#include "sysbench_internal.h"

#include <afx/app.h>

namespace {

// Builds the binary packets that ask for information lists, texts and files, and turns index
// answers into records, date groups and result files. The configuration maps a provider and a key
// to a request name. Index and text requests carry the four strings they started from as one union
// string, and OnCommInfoData splits the one in an answer to check what it belongs to. The chosen
// provider is shared through g_strCurrentProvider. Favourites and search results use one format,
// FavoritesSearchIndex records back to back, so the same reader serves both.
const char kInfoPathFile[] = "infopath.ini";
const char kProviderSection[] = "资讯商配置";
// Laid out like a configured value: in the text form the second part becomes the request name,
// with "%s" standing for the record's file name, and the third part goes to pExtra.
const char kDefaultTextValue[] = "%s;%s;html";

// Empty means that no provider has been settled yet; once it is set, ZetGetCurrentZiXunSrv returns
// it without reading the settings again.
CString g_strCurrentProvider;

// A name that becomes part of a path: no separator, no "..".
bool SafeName(const CString& name) {
  // An empty name passes, so callers that need a name must test for that themselves.
  return name.Find('/') < 0 && name.Find('\\') < 0 && name.Find("..") < 0;
}

// The first "%s" of the pattern replaced by the value, everything else kept as it is:
// patterns come from files the server writes.
CString ReplaceFirst(const CString& pattern, const CString& value) {
  // The pattern never goes through a printf-style function, so other percent signs in it stay
  // plain text: "%s分时资讯路径" with "上证" gives "上证分时资讯路径".
  const int at = pattern.Find("%s");
  if (at < 0) return pattern;
  return pattern.Left(at) + value + pattern.Mid(at + 2);
}

CString LeafName(const CString& path) { return path.Mid(sysbench::LastSeparator(path) + 1); }

// Splits at ';' keeping empty parts (';' is never the second byte of a GBK character).
void SplitKeepEmpty(const CString& text, CStringArray& parts) {
  // A text with n semicolons gives n + 1 parts: "a;;b" gives "a", "" and "b", and an empty text
  // gives one empty part. AnalyzeUnionString depends on this because it assigns the parts by
  // position.
  parts.RemoveAll();
  int start = 0;
  for (;;) {
    const int at = text.Find(';', start);
    if (at < 0) {
      parts.Add(text.Mid(start));
      return;
    }
    parts.Add(text.Mid(start, at - start));
    start = at + 1;
  }
}

// A field that is completely filled has no NUL, so the scan also stops at width, which must not
// exceed the size of the field.
CString FixedText(const char* field, int width) {
  int n = 0;
  while (n < width && field[n] != '\0') ++n;
  return CString(field, n);
}

// Needs a non-null pCode. Blanks around a short code are trimmed so that they do not end up inside
// a request name.
CString CodeText(const CodeInfo* pCode) {
  CString code = FixedText(pCode->m_code, 6);
  code.Trim();
  return code;
}

CString SettingFile(const CString& name) { return CKqFilePath::GetPath(4) + name; }

CString CurrentQuoteServer() {
  CString server;
  CWriteReadStandardConfig::ReadConfigString("行情站点信息", "Socket/Http/Https_Cur_Server", server,
                                             SettingFile("Communication.ini"));
  return server;
}

// The choice is kept per quote server, with the server text as the entry name, so another server
// can bring back another provider. Without an application object or a server the result is empty,
// which counts as no choice.
CString StoredProvider(const CString& server) {
  if (CWinApp* app = AfxGetApp(); app && !server.IsEmpty())
    return app->GetProfileString(kProviderSection, server, "");
  return CString();
}

void StoreProvider(const CString& server, const CString& provider) {
  if (CWinApp* app = AfxGetApp(); app && !server.IsEmpty())
    app->WriteProfileString(kProviderSection, server, provider);
}

// "$jys" and "$code" of a configured request name.
CString ApplyPlaceholders(CString name, const CodeInfo* pCode) {
  // Lowering the case first lets "$JYS" or "$Code" match as well. It also lowers the rest of the
  // configured name, while the code inserted afterwards keeps its case.
  name.MakeLower();
  const int type = (unsigned short)pCode->m_marketType;
  // Shanghai and Shenzhen are told apart by the upper three hex digits of the type, futures and
  // forex by the top digit alone. For another market the text stays empty and "$jys" simply
  // disappears from the name.
  CString exchange;
  if ((type & 0xFFF0) == kMarketShanghai) exchange = "shase";
  else if ((type & 0xFFF0) == kMarketShenzhen) exchange = "sznse";
  else if ((type & 0xF000) == kMarketFutures) exchange = "future";
  else if ((type & 0xF000) == kMarketForex) exchange = "exchange";
  name.Replace("$jys", exchange);
  name.Replace("$code", CodeText(pCode));
  return name;
}

// Only the leaf is compared, without regard to case, so the folder in front of the name plays no
// part.
bool IsInformationServerFile(const CString& infoFile) {
  const CString leaf = LeafName(infoFile);
  return leaf.CompareNoCase("secrettree.ini") == 0 || leaf.CompareNoCase("baseinfotree.ini") == 0;
}

// Steps shared by both request-name functions. bText: the text form (with an index
// record).
int FileReqName(bool bText, const CodeInfo* pCode, const InfoIndex* pIndex, const CString& strKeyFormat,
                CString* pRequestName, CString* pLocalFolder, CString strProvider, CString strKey,
                const CString& strInfoFile, CString* pExtra) {
  if (strProvider.IsEmpty()) strProvider = ZetGetCurrentZiXunSrv();
  if (strProvider.IsEmpty()) return 0;
  // A key passed in wins; otherwise it is made from the format and the market's name, which needs
  // pCode. With neither, the request fails.
  if (strKey.IsEmpty() && pCode) strKey = ReplaceFirst(strKeyFormat, GetNameByMarketMain(pCode->m_marketType));
  if (strKey.IsEmpty()) return 0;
  // These names become part of paths further down, so the test has to come before SettingFile and
  // CreatPath use them.
  if (!SafeName(strProvider) || !SafeName(strKey) || !SafeName(strInfoFile)) return 0;

  // The configuration is consulted only when a name or the extra part is wanted; a call for the
  // folder alone succeeds without any entry.
  if (pRequestName || pExtra) {
    CString value;
    // Without a configuration file the text form falls back to the built-in value, while the index
    // form has nothing to look up and fails.
    if (bText && strInfoFile.IsEmpty()) {
      value = kDefaultTextValue;
    } else {
      if (strInfoFile.IsEmpty()) return 0;
      const CString file = SettingFile(strInfoFile);
      CWriteReadStandardConfig::ReadConfigString(strProvider, strKey, value, file);
      if (value.IsEmpty()) {
        // Left for whoever maintains the file to fill in.
        CWriteReadStandardConfig::WriteConfigString(strProvider, strKey, "", file);
        return 0;
      }
    }
    CStringArray parts;
    CKqTools::AnalyzeStr(value, ";", parts);
    // Part 0 names the index request, part 1 the text request and part 2 the extra value, hence
    // the different minimum for the two forms.
    if (parts.GetSize() < (bText ? 2 : 1)) return 0;
    if (pRequestName) {
      pRequestName->Empty();
      CString name;
      if (!bText) name = parts[0];
      else if (pIndex) name = parts[1];
      // In the text form the name is non-empty only if pIndex was given, so the use of pIndex
      // below needs no test of its own. Without pIndex the name comes back empty, yet the call can
      // still succeed.
      if (!name.IsEmpty()) {
        if (pCode) name = ApplyPlaceholders(name, pCode);
        if (name.Find("%s") >= 0) {
          if (bText) {
            const CString file = FixedText(pIndex->m_szFileName, 80);
            // The built-in pattern takes the record's file name with its folder; a configured
            // pattern takes the leaf only.
            name = ReplaceFirst(name, strInfoFile.IsEmpty() ? file : LeafName(file));
          } else if (pCode) {
            name = ReplaceFirst(name, CodeText(pCode));
          }
        }
      }
      *pRequestName = name;
    }
    // With fewer than three parts *pExtra keeps whatever the caller had in it.
    if (pExtra && parts.GetSize() >= 3) *pExtra = parts[2];
  }

  // The folder is created on disk as well as named, and only after any lookup above has succeeded.
  if (pLocalFolder) {
    *pLocalFolder = CKqFilePath::GetPath(10) + strProvider + "\\" + strKey + "\\";
    CKqTools::CreatPath(*pLocalFolder);
  }
  return 1;
}

// The records of the data, by the tag rule.
const char* const kTags[] = {"Kqinfo", "JADEWING", "Bulletin"};

// The length is tested before the comparison, so data shorter than a tag is not read past its end.
bool BeginsWithTag(const char* data, long length) {
  for (const char* tag : kTags) {
    const long n = (long)strlen(tag);
    if (length >= n && memcmp(data, tag, (size_t)n) == 0) return true;
  }
  return false;
}

// Cuts a title to 62 bytes without splitting a double-byte character.
void CutTitle(InfoIndex* rec) {
  // Moves on by whole characters: a lead byte at index 61 ends the loop there, because its second
  // byte would sit at index 62, and the title is cut to 61 bytes. Clearing the rest of the field
  // removes the half character and any older tail.
  int i = 0;
  while (i < 62 && rec->m_szTitle[i] != '\0') {
    if (kr::IsGbkLead((unsigned char)rec->m_szTitle[i])) {
      if (i + 1 >= 62) break;
      i += 2;
    } else {
      ++i;
    }
  }
  memset(rec->m_szTitle + i, 0, sizeof rec->m_szTitle - (size_t)i);
}

// Offsets of a complete receive record of the communication library.
constexpr size_t kRecordSubKind = 16;
constexpr size_t kRecordTotal = 24;
// This place holds the address of the answer, not the answer's bytes.
constexpr size_t kRecordData = 32;
constexpr DWORD kRecordDataSize = 36;
constexpr DWORD kPartDone = 4;

// Letter case is ignored. An empty key matches no title, so a search that demands all keys finds
// nothing when one of them is empty.
bool MatchKey(const CString& title, const CString& key) {
  CString t = title, k = key;
  t.MakeLower();
  k.MakeLower();
  return !k.IsEmpty() && t.Find(k) >= 0;
}

}  // namespace

// The group owns its records. A record that is to outlive this call must be taken out of m_ayData
// first.
void InfoIndexSub::FreeRecords() {
  for (INT_PTR i = 0; i < m_ayData.GetSize(); ++i) delete m_ayData[i];
  m_ayData.RemoveAll();
}

// RemoveAll alone would only drop the pointers, so the group objects are deleted beforehand.
void InfoDataRet::FreeGroups() {
  for (INT_PTR i = 0; i < GetSize(); ++i) delete GetAt(i);
  RemoveAll();
}

// Settles the provider in a fixed order: the one in memory, the one stored for the current quote
// server, then the first section of infopath.ini. If none of them gives a name the result is empty
// and the next call tries again.
CString ZetGetCurrentZiXunSrv() {
  if (!g_strCurrentProvider.IsEmpty()) return g_strCurrentProvider;
  const CString server = CurrentQuoteServer();
  const CString stored = StoredProvider(server);
  CStringArray sections;
  CWriteReadStandardConfig::ReadConfigSectionEntry(NULL, sections, SettingFile(kInfoPathFile));
  if (stored.IsEmpty()) {
    if (sections.GetSize() > 0) {
      g_strCurrentProvider = sections[0];
      StoreProvider(server, g_strCurrentProvider);
    }
    return g_strCurrentProvider;
  }
  g_strCurrentProvider = stored;
  bool known = false;
  for (INT_PTR i = 0; i < sections.GetSize() && !known; ++i) known = sections[i].CompareNoCase(stored) == 0;
  // A stored provider that the file does not list gives way to the first section, which is stored
  // in its place. When the file lists no section there is nothing to compare with, and the stored
  // name is kept.
  if (!known && sections.GetSize() > 0) ZetSetCurrentZiXunSrv(sections[0], 1);
  return g_strCurrentProvider;
}

// Takes effect at once for later calls. With bSave 0 the choice stored for the quote server is
// untouched and the change lasts only as long as the process.
void ZetSetCurrentZiXunSrv(CString strProvider, int bSave) {
  g_strCurrentProvider = strProvider;
  if (bSave) StoreProvider(CurrentQuoteServer(), strProvider);
}

// Splits the type into the market (top hex digit), the exchange (top three digits) and the kind
// (lowest digit). FileReqName puts the result in front of configuration keys, so the wording here
// must agree with the keys in those files.
CString GetNameByMarketMain(int nMarketType) {
  const int type = nMarketType & 0xFFFF;
  const int exchange = type & 0xFFF0;
  const int kind = type & 0x000F;
  switch (type & 0xF000) {
    case kMarketStock: {
      if (ZetGetCurrentZiXunSrv() != "巨潮资讯") {
        if (exchange == kMarketShanghai) return "上证";
        if (exchange == kMarketShenzhen) return "深证";
        return "股票";
      }
      const char* prefix = exchange == kMarketShanghai ? "上证" : exchange == kMarketShenzhen ? "深证" : nullptr;
      if (!prefix) return "股票";
      // For this provider the kind of a Shanghai or Shenzhen instrument adds a suffix: Shanghai
      // with kind 4 gives "上证基金". A kind not listed keeps the bare prefix.
      CString name = prefix;
      if (kind == 3) name += "债券";
      else if (kind == 10) name += "权证";
      else if (kind == 4) name += "基金";
      return name;
    }
    case kMarketHongKong: return "港股";
    case kMarketFutures: return "期货";
    case kMarketForeign: return "外盘";
    case kMarketForex: return "外汇";
    default: return "未知";
  }
}

// The text form: "%s" in the request name is filled with the file name of pIndex.
int ZetGetFileReqName(const CodeInfo* pCode, const InfoIndex* pIndex, const CString& strKeyFormat,
                      CString* pRequestName, CString* pLocalFolder, CString strProvider, CString strKey,
                      CString strInfoFile, CString* pExtra) {
  return FileReqName(true, pCode, pIndex, strKeyFormat, pRequestName, pLocalFolder, strProvider, strKey,
                     strInfoFile, pExtra);
}

// The index form: "%s" in the request name is filled with the code of pCode, and a name can only
// be had with a configuration file.
int ZetGetFileReqName(const CodeInfo* pCode, const CString& strKeyFormat, CString* pRequestName,
                      CString* pLocalFolder, CString strProvider, CString strKey, CString strInfoFile,
                      CString* pExtra) {
  return FileReqName(false, pCode, NULL, strKeyFormat, pRequestName, pLocalFolder, strProvider, strKey,
                     strInfoFile, pExtra);
}

// The result is an InfoRequestPacket made with new and now owned by the caller, with its size in
// nLength. Each failure gives NULL together with nLength 0. The text types cannot do without
// pIndex, since title, offset and length come from it.
char* GetInfoRequestData(const CodeInfo* pCode, int nIndex, short& nLength, int nType, CString strKeyFormat,
                         long lKey, const InfoIndex* pIndex, CString strProvider, CString strKey,
                         CString strInfoFile) {
  nLength = 0;
  // Bits 8 to 12 must hold 5. Higher bits are ignored by this mask and settled by the exact
  // comparison that follows.
  if ((nType & 0x1F00) != 0x500) return NULL;
  if (nType != kInfoIndexRequest && nType != kInfoIndexRequest2 && nType != kInfoTextRequest &&
      nType != kInfoUserTextRequest && nType != kInfoTextRequest2)
    return NULL;
  nLength = (short)sizeof(InfoRequestPacket);
  auto* packet = new (std::nothrow) InfoRequestPacket;
  if (!packet) {
    nLength = 0;
    return NULL;
  }
  // The packet is handed out as raw bytes, so fields that a request type does not fill must read
  // as zero.
  memset(packet, 0, sizeof *packet);
  packet->m_nType = (uint16_t)nType;
  packet->m_cIndex = (uint8_t)nIndex;
  packet->m_nFifty = 50;
  // The value sits from bit 2 upwards: 3 is stored as 12 and 1 as 4.
  packet->m_cOperator = (uint8_t)((IsInformationServerFile(strInfoFile) ? 3 : 1) << 2);
  packet->m_lKey = (uint32_t)lKey;

  bool ok = false;
  CString name;
  // Built from the arguments as passed, before any fallback to the current provider or a derived
  // key, so an empty argument stays recognisable as empty.
  const CString unionText = GetUnionString(strKeyFormat, strProvider, strKey, strInfoFile);
  switch (nType) {
    case kInfoIndexRequest:
    case kInfoIndexRequest2: {
      // The text of the folder is not used here; passing it makes ZetGetFileReqName create the
      // folder.
      CString folder;
      ok = ZetGetFileReqName(pCode, strKeyFormat, &name, &folder, strProvider, strKey, strInfoFile) != 0;
      break;
    }
    case kInfoTextRequest:
    case kInfoTextRequest2:
      ok = pIndex && ZetGetFileReqName(pCode, pIndex, strKeyFormat, &name, NULL, strProvider, strKey,
                                       strInfoFile) != 0;
      if (ok) {
        if (strProvider == "实时解盘" && strInfoFile.IsEmpty())
          SetRequestSrv(reinterpret_cast<char*>(packet), (int)sizeof *packet, pIndex->m_nServerType);
        memcpy(packet->m_szTitle, pIndex->m_szTitle, sizeof packet->m_szTitle);
        // The text is a slice of a larger file, and the end is the offset just past it: offset 100
        // with length 50 asks for 100 to 150.
        packet->m_lBegin = pIndex->m_lOffset;
        packet->m_lEnd = pIndex->m_lOffset + pIndex->m_lLength;
      }
      break;
    case kInfoUserTextRequest:
      ok = pIndex != NULL;
      if (ok) {
        memcpy(packet->m_szTitle, pIndex->m_szTitle, sizeof packet->m_szTitle);
        // For this type strKeyFormat carries the file name itself. The common step at the end is
        // skipped for it, otherwise the empty name would overwrite this field.
        StoreFixedText(packet->m_szFile, strKeyFormat, sizeof packet->m_szFile);
        // Called only for its side effect of creating the folder for user texts.
        ZetGetUsrDefZiXunPath();
      }
      break;
  }
  if (!ok) {
    delete packet;
    nLength = 0;
    return NULL;
  }
  if (nType != kInfoUserTextRequest) {
    StoreFixedText(packet->m_szFile, name, sizeof packet->m_szFile);
    if (pCode) packet->m_code = *pCode;
    StoreFixedText(packet->m_szUnion, unionText, sizeof packet->m_szUnion);
  }
  return reinterpret_cast<char*>(packet);
}

// An empty part is written as one blank so that it keeps its place: a lone "%s分时资讯路径" becomes
// "%s分时资讯路径; ; ; ". AnalyzeUnionString trims the blanks off again. A ';' inside a part would shift
// the parts after it.
CString GetUnionString(CString strKeyFormat, CString strProvider, CString strKey, CString strInfoFile) {
  CString out;
  const CString* parts[] = {&strKeyFormat, &strProvider, &strKey, &strInfoFile};
  for (int i = 0; i < 4; ++i) {
    if (i) out += ';';
    out += parts[i]->IsEmpty() ? CString(" ") : *parts[i];
  }
  return out;
}

void AnalyzeUnionString(CString strUnion, CString& strKeyFormat, CString& strProvider, CString& strKey,
                        CString& strInfoFile) {
  CStringArray parts;
  SplitKeepEmpty(strUnion, parts);
  CString* out[] = {&strKeyFormat, &strProvider, &strKey, &strInfoFile};
  // Parts that are missing become empty, and parts after the fourth are ignored.
  for (int i = 0; i < 4; ++i) {
    *out[i] = i < parts.GetSize() ? parts[i] : CString();
    out[i]->Trim();
  }
  // A short string names no file, so infopath.ini is assumed. A fourth part that is present but
  // blank stays empty.
  if (parts.GetSize() < 4) strInfoFile = kInfoPathFile;
}

// Accepts 256-byte records, either bare or after a 16-byte head: 512 bytes give two records from
// the start, 528 bytes give two from offset 16. The result points into pData and lives only as
// long as that buffer. It may be unaligned, which is why callers copy each record out with memcpy.
bool SplitInfoIndexData(const void* pData, long nLength, const InfoIndex** ppFirst, int* pCount) {
  if (!pData || nLength <= 0) return false;
  const char* data = static_cast<const char*>(pData);
  long skip = 0;
  if (nLength % 256 == 16) skip = 16;
  else if (nLength % 256 != 0 || BeginsWithTag(data, nLength)) return false;
  if (ppFirst) *ppFirst = reinterpret_cast<const InfoIndex*>(data + skip);
  if (pCount) *pCount = (int)((nLength - skip) / 256);
  return true;
}

// Returns 1 when the record holds a complete index answer that fits nKind. Each check comes before
// the first change, so a result of 0 leaves both containers as they were. On success pArray is
// replaced, while pGroups is only added to.
int OnCommInfoData(UINT nKind, LPARAM lRecord, CInfoIndexArray* pArray, InfoDataRet* pGroups,
                   CMapStringToString* /*pMap*/) {
  const auto* record = reinterpret_cast<const unsigned char*>(lRecord);
  if (!record || (!pArray && !pGroups)) return 0;
  DWORD size = 0, subKind = 0, total = 0;
  // The record states its own size in its first four bytes, which is checked before the fields
  // further in are read.
  memcpy(&size, record, 4);
  if (size < kRecordDataSize) return 0;
  memcpy(&subKind, record + kRecordSubKind, 4);
  memcpy(&total, record + kRecordTotal, 4);
  const unsigned char* answer = nullptr;
  memcpy(&answer, record + kRecordData, sizeof answer);
  // The total must cover the answer head, both for the copy of the head and for the subtraction
  // further down.
  if (subKind != kPartDone || !answer || total < sizeof(InfoAnswerHead)) return 0;

  InfoAnswerHead head;
  memcpy(&head, answer, sizeof head);
  if (head.m_nType != kInfoIndexRequest && head.m_nType != kInfoIndexRequest2) return 0;
  CString keyFormat, provider, key, infoFile;
  AnalyzeUnionString(FixedText(head.m_szUnion, sizeof head.m_szUnion), keyFormat, provider, key, infoFile);
  if (keyFormat.IsEmpty()) return 0;
  const char* expected = nullptr;
  // The kind fixes the key format that the answer must carry, so an answer to another kind of list
  // is refused. Provider, key and file are not compared.
  switch (nKind) {
    case 80: expected = "%sF10资讯路径"; break;
    case 96: expected = "%s分时资讯路径"; break;
    case 101: expected = "%s特色资讯路径"; break;
    case 105: expected = "%s盘后资讯路径"; break;
    case 130: expected = "%s报表资讯路径"; break;
    default: return 0;
  }
  if (keyFormat.CompareNoCase(expected) != 0) return 0;

  // The total has been checked to be at least the head's size, so this cannot wrap. The length
  // claimed by the head is then held against what really follows it.
  const long available = (long)(total - sizeof(InfoAnswerHead));
  if (head.m_lDataLength < 0 || head.m_lDataLength > available) return 0;
  const InfoIndex* first = nullptr;
  int count = 0;
  if (!SplitInfoIndexData(answer + sizeof head, head.m_lDataLength, &first, &count)) return 0;

  if (pArray) {
    // The array owns its records, so pointers kept from an earlier answer are invalid after this
    // loop.
    for (INT_PTR i = 0; i < pArray->GetSize(); ++i) delete pArray->GetAt(i);
    pArray->RemoveAll();
  }
  InfoIndexSub* group = nullptr;
  for (int i = 0; i < count; ++i) {
    InfoIndex rec;
    memcpy(&rec, reinterpret_cast<const char*>(first) + (size_t)i * sizeof rec, sizeof rec);
    if (pArray) pArray->Add(new InfoIndex(rec));
    // A record with date 0 goes into the flat array only.
    if (!pGroups || rec.m_lDate == 0) continue;
    // Groups are runs of equal dates in the order received, with no sorting: dates A, A, B, A give
    // three groups. Because group starts as null, the first dated record opens a new group even if
    // pGroups already holds some.
    if (!group || group->m_lDate != rec.m_lDate) {
      group = new InfoIndexSub;
      group->m_lDate = rec.m_lDate;
      pGroups->Add(group);
    }
    // A second copy, so that the array and the group each own a record and only the group's title
    // is shortened.
    auto* copy = new InfoIndex(rec);
    CutTitle(copy);
    group->m_ayData.Add(copy);
  }
  return 1;
}

// Stores each distinct, non-empty line as a key with an empty value. The map is emptied even when
// there is no text. The result is 0 without a map and 130 otherwise, so it does not tell whether
// lines were found.
int AddInfoMarkToMap(const char* pText, long nLength, CMapStringToString* pMap) {
  if (!pMap) return 0;
  pMap->RemoveAll();
  if (!pText || nLength <= 0) return 130;
  const CString text(pText, (int)nLength);
  int start = 0;
  while (start < text.GetLength()) {
    int end = text.Find("\r\n", start);
    // The last line may lack a line break; start then moves past the end of the text and the loop
    // finishes.
    if (end < 0) end = text.GetLength();
    const CString line = text.Mid(start, end - start);
    CString existing;
    if (!line.IsEmpty() && !pMap->Lookup(line, existing)) pMap->SetAt(line, "");
    start = end + 2;
  }
  return 130;
}

// The caller owns the returned InfoFileRequest. Only the leaf goes into the packet, the folder
// serving just to look up the mark. An empty path or one without a leaf gives NULL with nLength 0.
char* ZetRequestFile(CString strFile, int nIndex, short& nLength, int bNoMark, long lStamp) {
  nLength = 0;
  if (strFile.IsEmpty()) return NULL;
  const int sep = sysbench::LastSeparator(strFile);
  const CString folder = strFile.Left(sep + 1);
  const CString leaf = strFile.Mid(sep + 1);
  if (leaf.IsEmpty()) return NULL;
  auto* packet = new InfoFileRequest;
  memset(packet, 0, sizeof *packet);
  packet->m_nType = kInfoFileRequest;
  packet->m_cIndex = (uint8_t)nIndex;
  packet->m_nFiftyOne = 51;
  if (!bNoMark) {
    TextMarkData mark{};
    if (CKqTools::ZetGetMarkDataToCfg(&mark, folder, leaf, "DownLoadCfg.cfg") > 0) {
      // Has to be set before the copy, or it would not go out with the mark. If no mark is found
      // the field stays zero.
      mark.m_lFromCfg = 1;
      memcpy(packet->m_mark, &mark, sizeof mark);
    }
  }
  // Must follow the mark: a non-zero stamp replaces its first element and leaves the others,
  // whereas the copy would overwrite a stamp written earlier.
  if (lStamp) packet->m_mark[0] = (uint32_t)lStamp;
  StoreFixedText(packet->m_szFile, leaf, sizeof packet->m_szFile);
  nLength = (short)sizeof *packet;
  return reinterpret_cast<char*>(packet);
}

// Unlike ZetRequestFile, this puts strFile into the packet together with its folder. The caller
// owns the result.
char* ZetRequestFile2(CString strFile, int nIndex, short& nLength, unsigned short nValue, int nKind,
                      long lVersion) {
  nLength = 0;
  if (strFile.IsEmpty()) return NULL;
  auto* packet = new InfoFileRequest2;
  memset(packet, 0, sizeof *packet);
  packet->m_nType = kInfoFileRequest2;
  packet->m_cIndex = (uint8_t)nIndex;
  packet->m_nThirtyFive = 35;
  packet->m_nValue = nValue;
  packet->m_lVersion = (int32_t)lVersion;
  // For this kind a version of 0 means that none was given, and it is then read from strFile
  // itself as a configuration file.
  if (nKind == 1029 && lVersion == 0) {
    int version = 0;
    CWriteReadStandardConfig::ReadConfigInt("站点公共信息", "当前版本号", version, strFile);
    packet->m_lVersion = version;
  }
  StoreFixedText(packet->m_szFile, strFile, sizeof packet->m_szFile);
  nLength = (short)sizeof *packet;
  return reinterpret_cast<char*>(packet);
}

// Each marker counts wherever it stands in the text, not only at its start.
int IsFilter(CString strText) {
  return strText.Find("添加主菜单") >= 0 || strText.Find("添加资料子菜单") >= 0 || strText.Find("_系统信息_") >= 0
             ? 1
             : 0;
}

// Creates the folder on each call, which GetInfoRequestData relies on for user texts.
CString ZetGetUsrDefZiXunPath() {
  const CString path = CKqFilePath::GetPath(10) + "UsrDefInfo\\";
  CKqTools::CreatPath(path);
  return path;
}

// An empty name stands for "Favorites". A refused name gives an empty string and creates nothing,
// so test the result before appending a file name to it.
CString ZetFavoritesPath(CString strName) {
  if (!SafeName(strName)) return CString();
  const CString path = CKqFilePath::GetPath(10) + (strName.IsEmpty() ? CString("Favorites") : strName) + "\\";
  CKqTools::CreatPath(path);
  return path;
}

CString ZetSearchPath() {
  const CString path = CKqFilePath::GetPath(10) + "Search\\";
  CKqTools::CreatPath(path);
  return path;
}

// The array comes from new[] and the caller releases it with delete[]. The count is set only on
// success, so NULL always goes with 0.
FavoritesSearchIndex* GetDataByFavorites(int& nCount, CString strFile) {
  nCount = 0;
  if (strFile.IsEmpty()) return NULL;
  HANDLE h = CreateFile(strFile, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (h == INVALID_HANDLE_VALUE) return NULL;
  const DWORD size = GetFileSize(h, NULL);
  if (size == 0 || size == INVALID_FILE_SIZE) {
    CloseHandle(h);
    // Under the Windows sharing rules a file cannot be deleted while this handle, opened without
    // delete sharing, is still open, so the close comes first.
    if (size == 0) DeleteFile(strFile);
    return NULL;
  }
  // A size that is not a whole number of records makes the reader refuse the entire file, whereas
  // AddDataToFavorites drops an incomplete tail and goes on.
  if (size % sizeof(FavoritesSearchIndex) != 0) {
    CloseHandle(h);
    return NULL;
  }
  const int count = (int)(size / sizeof(FavoritesSearchIndex));
  auto* records = new FavoritesSearchIndex[count];
  DWORD got = 0;
  const BOOL ok = ReadFile(h, records, size, &got, NULL);
  CloseHandle(h);
  if (!ok || got != size) {
    delete[] records;
    return NULL;
  }
  nCount = count;
  return records;
}

// With bDelete the file is removed. Otherwise CREATE_ALWAYS cuts it to zero bytes, or creates it
// if it is missing, and GetDataByFavorites deletes such an empty file when it next reads it.
int EmptyFavorites(CString strFile, int bDelete) {
  if (strFile.IsEmpty()) return 0;
  if (bDelete) {
    if (DeleteFile(strFile)) return 1;
    sysbench::ReportError("ZetAnysisTextData", __LINE__, strFile + "Cann't Remove!");
    return 0;
  }
  HANDLE h = CreateFile(strFile, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (h == INVALID_HANDLE_VALUE) return 0;
  CloseHandle(h);
  return 1;
}

// Compares the whole InfoIndex byte for byte, so a difference in one field makes another entry.
// The result -1 covers no match, no record and an unreadable file alike.
int FindDataInFavorites(const InfoIndex* pIndex, CString strFile) {
  if (!pIndex) return -1;
  int count = 0;
  FavoritesSearchIndex* records = GetDataByFavorites(count, strFile);
  int found = -1;
  for (int i = 0; i < count && found < 0; ++i)
    if (memcmp(&records[i].m_index, pIndex, sizeof *pIndex) == 0) found = i;
  delete[] records;
  return found;
}

// Returns 1 only when the record was added and the file written; 0 also stands for a record that
// is already there. Duplicates are judged by m_index alone, so the same entry with another code or
// union string is not added again.
int AddDataToFavorites(const InfoIndex* pIndex, const CodeInfo* pCode, CString strKeyFormat, CString strProvider,
                       CString strKey, CString strInfoFile, CString strFile) {
  std::string native;
  if (!pIndex || strFile.IsEmpty() || !kr::ResolvePath(strFile, &native)) return 0;
  FavoritesSearchIndex rec;
  memset(&rec, 0, sizeof rec);
  rec.m_index = *pIndex;
  if (pCode) rec.m_code = *pCode;
  // One byte less than the field, so that its last byte keeps the zero from memset as terminator.
  StoreFixedText(rec.m_szUnion, GetUnionString(strKeyFormat, strProvider, strKey, strInfoFile),
                 sizeof rec.m_szUnion - 1);
  // The file is written whole, a temporary file renamed over it, so that a write cut
  // short keeps what it held; a tail torn by an older writer is left out.
  std::string bytes;
  HANDLE h = CreateFile(strFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, NULL);
  // A file that cannot be opened counts as empty, and the write at the end then creates it.
  if (h != INVALID_HANDLE_VALUE) {
    const DWORD size = GetFileSize(h, NULL);
    DWORD got = 0;
    bytes.resize(size == INVALID_FILE_SIZE ? 0 : size);
    const BOOL ok = bytes.empty() || ReadFile(h, bytes.data(), (DWORD)bytes.size(), &got, NULL);
    CloseHandle(h);
    // Going on after a partial read would write the file back with fewer records than it held.
    if (!ok || got != bytes.size()) return 0;
  }
  bytes.resize(bytes.size() - bytes.size() % sizeof rec);
  for (size_t at = 0; at < bytes.size(); at += sizeof rec)
    if (memcmp(bytes.data() + at + offsetof(FavoritesSearchIndex, m_index), pIndex, sizeof *pIndex) == 0) return 0;
  bytes.append(reinterpret_cast<const char*>(&rec), sizeof rec);
  return kr::WriteFileAtomically(native, bytes) ? 1 : 0;
}

// Keeps the folders still to visit on an explicit stack rather than recursing. Each hit is written
// through AddDataToFavorites at once, so what was found before a stop stays in strResult. The
// count covers newly added records only, not ones the file already held.
int FindKeyInIndex(CString strFolder, const CStringArray& ayKeys, CString strExt, int bAllKeys, HWND hProgress,
                   volatile long* pState, CString strResult) {
  // With a null pState the search cannot be interrupted. Stop and cancel have the same effect
  // here.
  auto stopped = [&] { return pState && (*pState == kInfoSearchStop || *pState == kInfoSearchCancel); };
  strFolder.Replace('/', '\\');
  if (strFolder.IsEmpty() || ayKeys.GetSize() == 0) return 0;
  if (strFolder[strFolder.GetLength() - 1] != '\\') strFolder += '\\';
  int hits = 0;
  std::vector<CString> pending{strFolder};
  while (!pending.empty() && !stopped()) {
    const CString folder = pending.back();
    pending.pop_back();
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFile(folder + "*.*", &fd);
    if (h == INVALID_HANDLE_VALUE) continue;
    do {
      const CString name = fd.cFileName;
      // In a do-while loop continue goes to the condition, so the next entry is still fetched and
      // a stop is still noticed.
      if (name == "." || name == "..") continue;
      const CString path = folder + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        pending.push_back(path + "\\");
        continue;
      }
      // An empty extension accepts each file name.
      if (name.GetLength() < strExt.GetLength() || name.Right(strExt.GetLength()).CompareNoCase(strExt) != 0)
        continue;
      if (hProgress) SetWindowText(hProgress, path);
      CFile file;
      if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) continue;
      const ULONGLONG length = file.GetLength();
      // The upper bound of 64 MB limits the buffer and keeps the length within the range of the
      // casts below.
      if (length == 0 || length > 64u * 1024 * 1024) continue;
      std::vector<char> data((size_t)length);
      const UINT got = file.Read(data.data(), (UINT)length);
      file.Close();
      const InfoIndex* first = nullptr;
      int count = 0;
      if (got != length || !SplitInfoIndexData(data.data(), (long)length, &first, &count)) continue;
      for (int i = 0; i < count && !stopped(); ++i) {
        InfoIndex rec;
        memcpy(&rec, reinterpret_cast<const char*>(first) + (size_t)i * sizeof rec, sizeof rec);
        const CString title = FixedText(rec.m_szTitle, sizeof rec.m_szTitle);
        int matched = 0;
        for (INT_PTR k = 0; k < ayKeys.GetSize(); ++k) matched += MatchKey(title, ayKeys[k]) ? 1 : 0;
        // matched counts the keys found in the title: with three keys, bAllKeys needs 3, otherwise
        // 1 is enough.
        if (bAllKeys ? matched != ayKeys.GetSize() : matched == 0) continue;
        if (AddDataToFavorites(&rec, NULL, "%s特色资讯路径", "", "", "", strResult)) ++hits;
      }
    } while (!stopped() && FindNextFile(h, &fd));
    FindClose(h);
  }
  return hits;
}

namespace {

// The files with the extension under the folder and its subfolders, in walk order.
template <class Visit>
void WalkIndexFiles(CString folder, const CString& ext, const std::atomic<long>& state, Visit visit) {
  // Asked before each folder and between entries; a visit that is under way is not interrupted
  // from here.
  auto stopped = [&] {
    const long v = state.load(std::memory_order_acquire);
    return v == kInfoSearchStop || v == kInfoSearchCancel;
  };
  folder.Replace('/', '\\');
  if (folder.IsEmpty()) return;
  if (folder[folder.GetLength() - 1] != '\\') folder += '\\';
  std::vector<CString> pending{folder};
  while (!pending.empty() && !stopped()) {
    const CString at = pending.back();
    pending.pop_back();
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFile(at + "*.*", &fd);
    if (h == INVALID_HANDLE_VALUE) continue;
    do {
      const CString name = fd.cFileName;
      if (name == "." || name == "..") continue;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // Put aside until the current folder is finished, so its own files are visited before
        // those of its subfolders.
        pending.push_back(at + name + "\\");
        continue;
      }
      if (name.GetLength() < ext.GetLength() || name.Right(ext.GetLength()).CompareNoCase(ext) != 0) continue;
      visit(at + name);
    } while (!stopped() && FindNextFile(h, &fd));
    FindClose(h);
  }
}

// An empty file gives true with empty data. If the file cannot be opened data keeps its earlier
// content, so a caller that reuses the buffer must check the result.
bool ReadWholeFile(const CString& path, std::vector<char>& data) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
  const ULONGLONG length = file.GetLength();
  if (length > 64u * 1024 * 1024) return false;
  data.resize((size_t)length);
  const UINT got = length ? file.Read(data.data(), (UINT)length) : 0;
  return got == length;
}

}  // namespace

// Collects the hits in memory and writes the result file once at the end, so it is not rewritten
// when nothing new turns up. With keys a title must contain each of them and the dates are
// ignored; the date range counts only without keys. Returns the number added, or 0 if writing
// fails.
int FindKeyInIndex(CString strFolder, const CStringArray& ayKeys, long lFromDate, long lToDate, CString strSection,
                   CString strKey, CString strTreeFile, CString strResult, CString strExt, HWND hStatus,
                   const std::atomic<long>& state) {
  // With false only kInfoSearchStop counts. The record loop asks that way, so a cancel lets the
  // file in hand finish, while a stop ends it at the next record. Hits gathered by then are still
  // written.
  auto halted = [&](bool evenStop) {
    const long v = state.load(std::memory_order_acquire);
    return v == kInfoSearchStop || (evenStop && v == kInfoSearchCancel);
  };
  if (halted(true) || strResult.IsEmpty()) return 0;
  if (ayKeys.GetSize() == 0 && lFromDate == 0 && lToDate == 0) return 0;

  // What the result file holds already, kept here so that a hit is tested in memory.
  std::vector<char> result;
  ReadWholeFile(strResult, result);
  // New records are appended at the end, so an incomplete one left there would shift all that
  // follow.
  result.resize(result.size() - result.size() % sizeof(FavoritesSearchIndex));
  std::unordered_set<std::string> held;
  // The leading bytes of each record serve as its identity, which requires m_index to be the first
  // member of FavoritesSearchIndex.
  for (size_t at = 0; at < result.size(); at += sizeof(FavoritesSearchIndex))
    held.emplace(result.data() + at, sizeof(InfoIndex));

  // One record serves as the template for all hits: the union string stays, m_index is replaced
  // each time and m_code remains zero.
  FavoritesSearchIndex hit;
  memset(&hit, 0, sizeof hit);
  StoreFixedText(hit.m_szUnion, GetUnionString("%s特色资讯路径", strSection, strKey, strTreeFile),
                 sizeof hit.m_szUnion - 1);
  std::vector<std::string> keys;
  for (INT_PTR k = 0; k < ayKeys.GetSize(); ++k) keys.emplace_back((LPCSTR)ayKeys[k], (size_t)ayKeys[k].GetLength());
  // std::string finds an empty key in any title, so this flag turns such a search into one without
  // matches.
  const bool anyEmpty = std::any_of(keys.begin(), keys.end(), [](const std::string& k) { return k.empty(); });
  int added = 0;
  std::vector<char> data;
  WalkIndexFiles(strFolder, strExt, state, [&](const CString& path) {
    if (hStatus) SetWindowText(hStatus, path);
    const InfoIndex* first = nullptr;
    int count = 0;
    if (!ReadWholeFile(path, data) || data.empty() || !SplitInfoIndexData(data.data(), (long)data.size(), &first, &count))
      return;
    const char* records = reinterpret_cast<const char*>(first);
    for (int i = 0; i < count && !halted(false); ++i) {
      const char* at = records + (size_t)i * sizeof(InfoIndex);
      bool match;
      if (!keys.empty()) {
        const char* title = at + offsetof(InfoIndex, m_szTitle);
        // A full title field has no NUL, so the length is bounded by the field. The search on this
        // view is byte for byte and, unlike MatchKey, minds letter case.
        const std::string_view text(title, strnlen(title, sizeof(InfoIndex::m_szTitle)));
        match = !anyEmpty;
        for (size_t k = 0; k < keys.size() && match; ++k) match = text.find(keys[k]) != std::string_view::npos;
      } else {
        int32_t date;
        memcpy(&date, at + offsetof(InfoIndex, m_lDate), sizeof date);
        // Both ends of the range are included.
        match = date >= lFromDate && date <= lToDate;
      }
      // Tests and records the entry in one step, which also drops a record that occurs in several
      // of the searched files. It runs only after a match, so other records do not fill the set.
      if (!match || !held.emplace(at, sizeof(InfoIndex)).second) continue;
      InfoIndex rec;
      memcpy(&rec, at, sizeof rec);
      hit.m_index = rec;
      result.insert(result.end(), reinterpret_cast<const char*>(&hit), reinterpret_cast<const char*>(&hit) + sizeof hit);
      ++added;
    }
  });
  if (added == 0) return 0;
  std::string native;
  if (!kr::ResolvePath(strResult, &native) || !kr::WriteFileAtomically(native, std::string(result.data(), result.size())))
    return 0;
  return added;
}
