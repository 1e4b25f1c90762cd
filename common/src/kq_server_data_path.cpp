/*
 * Builds and holds the folder and file names under which the data of one market is stored. The
 * market number has to be set first, because SetNowPath puts it into file names and SetPanhouPath
 * turns it into a folder name through GetMarketName. Both store finished strings, so a later
 * change of market or root does not reach them until they are called again. GetPanHouPath then
 * picks one of the stored folders by period code and depends on SetPanhouPath having run. The
 * remaining methods make display names from the market and type bits.
 */
#include "KqServerDataPath.h"

#include <cstring>

#include "KqTools.h"

void KqServerDataPath::CopyPaths(const KqServerDataPath& o) {
  m_nMarket = o.m_nMarket;
  // Copies through member pointers, so a new path member must be added to this table or it will be
  // missed by the copy.
  CString KqServerDataPath::* const texts[] = {
      &KqServerDataPath::m_strNowFile,        &KqServerDataPath::m_strTraceFile,
      &KqServerDataPath::m_strInfoFile,       &KqServerDataPath::m_strMinuteFile,
      &KqServerDataPath::m_strNewsFile,       &KqServerDataPath::m_strReserved,
      &KqServerDataPath::m_strNowPath,        &KqServerDataPath::m_strTendPath,
      &KqServerDataPath::m_strMinPath,        &KqServerDataPath::m_strDayPath,
      &KqServerDataPath::m_strWeekPath,       &KqServerDataPath::m_strMonthPath,
      &KqServerDataPath::m_strShacdpFile,     &KqServerDataPath::m_strTracePath,
      &KqServerDataPath::m_strPanhouTendPath, &KqServerDataPath::m_strPanhouMinPath,
      &KqServerDataPath::m_strPanhouDayPath,  &KqServerDataPath::m_strRootPath,
      &KqServerDataPath::m_strBasePath};
  for (auto field : texts) this->*field = o.*field;
}

// An empty path stays empty; a lone backslash would turn it into the root of the current drive.
void KqServerDataPath::MakeValidPath(CString& path) {
  if (!path.IsEmpty() && path[path.GetLength() - 1] != '\\') path += "\\";
}

void KqServerDataPath::SetNowPath(CString folder) {
  MakeValidPath(folder);
  m_strNowPath = folder;
  CKqTools::CreatPath(m_strNowPath);
  // The market number is written in decimal: folder "D:\Now" and market 0x1100 give
  // "D:\Now\4352Now.dat". Only the folder is created, not the files.
  m_strNowFile.Format("%s%i%s", (LPCSTR)m_strNowPath, (int)m_nMarket, "Now.dat");
  m_strTraceFile.Format("%s%i%s", (LPCSTR)m_strNowPath, (int)m_nMarket, "Trace.dat");
  m_strInfoFile.Format("%s%i%s", (LPCSTR)m_strNowPath, (int)m_nMarket, "info.dat");
  m_strMinuteFile.Format("%s%i%s", (LPCSTR)m_strNowPath, (int)m_nMarket, "Minute.dat");
  m_strNewsFile.Format("%s%i%s", (LPCSTR)m_strNowPath, (int)m_nMarket, "News.txt");
}

void KqServerDataPath::SetPanhouPath(CString root, int english) {
  MakeValidPath(root);
  m_strRootPath = root;
  const CString market = GetMarketName(english);
  // Pairs each member with its subfolder. Root "D:\Data", market 0x1100 and english 1 give
  // "D:\Data\SHASE\panhou\day\" for the last entry.
  struct {
    CString* path;
    const char* sub;
  } folders[] = {{&m_strTendPath, "tend"},          {&m_strMinPath, "min"},
                 {&m_strDayPath, "day"},            {&m_strWeekPath, "week"},
                 {&m_strMonthPath, "month"},        {&m_strTracePath, "Trace"},
                 {&m_strPanhouTendPath, "panhou\\tend"}, {&m_strPanhouMinPath, "panhou\\min"},
                 {&m_strPanhouDayPath, "panhou\\day"}};
  for (auto& f : folders) {
    f.path->Format("%s%s\\%s\\", (LPCSTR)root, (LPCSTR)market, f.sub);
    CKqTools::CreatPath(*f.path);
  }
  // Only the name is formed here; this folder is not created by the loop above.
  m_strBasePath.Format("%s%s\\%s\\", (LPCSTR)root, (LPCSTR)market, "base");
  // With english set, the member keeps whatever value it had before.
  if (english == 0) m_strShacdpFile.Format("%s%s\\%s", (LPCSTR)root, (LPCSTR)market, "shacdp.dat");
}

CString KqServerDataPath::GetMarketName(int english) const {
  // The mask drops the low four bits, so 0x1100 and 0x1105 share one name. The last two named
  // markets have the same text in both languages.
  switch (m_nMarket & 0xFFF0) {
    case 0x1100: return english ? "SHASE" : "上海市场";
    case 0x1200: return english ? "SZNSE" : "深证市场";
    case 0x1400: return "指数板块";
    case 0x4000: return "期货市场";
    default: {
      CString text;
      // An unknown market is named by its whole number, low bits included: 0x2105 gives "8453".
      text.Format("%i", (int)m_nMarket);
      return text;
    }
  }
}

CString KqServerDataPath::GetEntryName(int which) const {
  CString name = GetMarketName(0);
  if (which == 0) name += "时时";
  else if (which == 1) name += "盘后";
  return name;
}

// Either buffer may be null. A given folder buffer must hold the stored path with its closing
// zero. An unknown period empties folder, leaves ext untouched and returns 0.
int KqServerDataPath::GetPanHouPath(int period, char* folder, char* ext) const {
  const CString* path = nullptr;
  const char* extension = nullptr;
  switch (period) {
    case 16: case 32: case 128: case 144: case 160: path = &m_strDayPath; extension = ".day"; break;
    case 48: case 64: case 80: case 96: case 112: path = &m_strMinPath; extension = ".nmn"; break;
    case 772: case 777: path = &m_strTendPath; extension = ".ten"; break;
    case 1540: path = &m_strTracePath; extension = ".tra"; break;
    case 1541: path = &m_strTracePath; extension = ".tri"; break;
    default: break;
  }
  if (path == nullptr) {
    if (folder != nullptr) folder[0] = '\0';
    return 0;
  }
  if (folder != nullptr) strcpy(folder, *path);
  // Five bytes are the dot, three letters and the closing zero, so ext needs at least that much
  // room.
  if (ext != nullptr) memcpy(ext, extension, 5);
  return 1;
}

// Type 0x1101 gives "上海Ａ股": the upper bits choose the market, the low four the kind. On a result
// of 0 the buffer is not to be used: it is untouched for an unknown market but already holds the
// market name for an unknown kind.
int KqServerDataPath::GetStockTypeName(short type, char* out) {
  if (out == nullptr) return 0;
  int market = type & 0xFFF0;
  if (market == 0x1100) strcpy(out, "上海");
  else if (market == 0x1200) strcpy(out, "深圳");
  else return 0;
  const char* kind = nullptr;
  switch (type & 0x000F) {
    case 0: kind = "指数"; break;
    case 1: kind = "Ａ股"; break;
    case 2: kind = "Ｂ股"; break;
    case 4: kind = "债券"; break;
    case 5: kind = "基金"; break;
    default: return 0;
  }
  strcat(out, kind);
  return 1;
}
