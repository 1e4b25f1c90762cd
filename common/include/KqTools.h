// Static tools of the system services library: program folder, error log, text, file and
// folder helpers, dates, record keys.
#pragma once

#include <afx.h>
#include <afxtempl.h>

struct DataHead;
struct CodeInfo;
struct KqStockRealTime;
struct StockOtherData;

struct ProxyInfo;
struct TextMarkData;
struct OneMarketData;
class StockUserInfo;

class CBitmap;
class CDC;
class CFont;
class CMenu;
class CPalette;
class CRect;
class CWnd;

class CKqTools {
 public:
  CKqTools() {}
  CKqTools(const CKqTools&) {}
  virtual ~CKqTools() {}

  // Program folder (base path, ending with a separator) and program file name. See
  // KqFilePath.h for the separators.
  static int ZetInitBasePath();
  static CString ZetGetCurrentExeBasePath();
  static CString GetCurrentExeFileName();

  // Appends "YYYY-MM-DD hh:mm:ss<TAB>text<CR><LF>" to the run log of the setting folder.
  // Safe from any thread. pHead is accepted for the callers' convenience and not used.
  static void WriteError(CString strText, DataHead* pHead = NULL);

  // Text, file and folder utilities.
  static int AnalyzeStr(CString strText, const char* pszDelimiters, CStringArray& ayParts);
  // Overwrites a secret's characters before emptying it, so the freed buffer keeps none.
  static void WipeText(CString& s);
  static int ExchangeFileName(CString& strPath, char cUnused = 0);
  static int CreatPath(CString strPath, int bAllLevels = 1);
  static int RemoveFolder(CString strFolder);

  // Dates and times: YYYYMMDD dates, HHMMSS times, MMDDHHMM minute stamps; CTime 0 is
  // "invalid".
  static CTime LongToDate(long lValue, long lBaseDate);
  static CTime LongToDate(unsigned long ulValue, long lUnused);
  static CTime CompToAbs(long lCount, long lBaseDate);
  static long GetPreWorkDay(long lDate);
  static long TimeToLong(CTime tm);
  static long GetCurDateToLong();
  static long GetCurTimeToLong();
  static CString GetDateString(long lDate, long lTime);

  // Key comparison of KQuickSort.h.
  static int smartcmp(const void* pKeyA, const void* pKeyB, short nKeyType);

  // The logged-in user.
  static CString m_strUser;

  // ---- Program icon and processes (ProgramIcon.h, KqProcess.h) ----
  // Writes the main icon of the running program as an icon file, creating its folders;
  // 1 when written, 0 otherwise.
  static int OutputIconToFile(LPCSTR pszIconFile);
  // Puts the images of the icon file into the main icon of the program file; 1 or a
  // KqChangeIconResult code, 0 for a null path. The program file is replaced only by a
  // complete new file.
  static int ChangeMainIconFrome(LPCSTR pszProgramFile, LPCSTR pszIconFile);
  // With bRestart set, starts the main program "Orchidra.exe" of the program folder.
  static void ExceptionHandlerPrompt(CString strUnused, int bRestart);

  // ---- Market value functions (MarketValue.h) ----
  // Kind of a futures tick from its volume, open-interest change and direction.
  static CString GetFuturesKPC(long volume, long openInterestChange, char direction);
  // Bid/ask price step of the Hong Kong market.
  static float GetBSPriceDifference(float price, short marketType);
  // The word for "instrument" of the market category.
  static CString GetMarketName(short marketType);
  // Decodes a compact real-time record into the quote and other-data records; the
  // pointer just past it, or NULL when the record, quote or other data is NULL.
  static const void* FormatDynReport(const void* record, long mask1, long mask2, KqStockRealTime* quote,
                                     StockOtherData* other, CodeInfo* code);
  // Smallest / largest of the pointed values, up to a NULL pointer; 0 when a value after
  // the first is an invalid-value marker.
  static double MinNumber(const double* first, ...);
  static long MinNumber(const long* first, ...);
  static short MinNumber(const short* first, ...);
  static double MaxNumber(const double* first, ...);
  static long MaxNumber(const long* first, ...);
  static short MaxNumber(const short* first, ...);
  static int CaclMaxMinByPercent(double base, double percent1, double percent2, double& result1, double& result2);
  static long GetSizeByMask(long mask);

  // ---- Network connection settings (net_settings.cpp) ----
  // Proxy of the system Internet settings; kind 1 HTTP, 0 SOCKS, 0xFFFF HTTP then SOCKS.
  static int GetIEDefaultProxy(ProxyInfo& proxy, unsigned short kind);
  // 1 when automatic dialling is on and a default dial-up profile is named.
  static int UseAutoDial(int& noNetAutodial, CString& profile);
  // Switches of "行情站点信息" in "Communication.ini": 1 exactly when the value is 1.
  static int GetAutoConnect();
  static void SetAutoConnect(int on);
  static int GetUseBrackUp();
  static void SetUseBrackUp(int on);
  static int IsUseIENetSetting();
  static void SetUseIENetSetting(int on);
  static int GetUseFZJH();
  static void SetUseFZJH(int on);

  // ---- Download file marks (DownloadMarks.h) ----
  // File names with a separator or ".." are refused (0): they come from server lists.
  static int ZetGetFileMarkInfo(TextMarkData* pMark, CString strFile);
  static int ZetWriteMarkDataToCfg(TextMarkData* pMark, CString strFolder, CString strFile, CString strCfg);
  // A file that no longer exists loses its section and answers 0.
  static int ZetGetMarkDataToCfg(TextMarkData* pMark, CString strFolder, CString strFile, CString strCfg);

  // Block member lists: members of a block by name, and the blocks holding a code.
  static int ReadBlock(CArray<StockUserInfo*, StockUserInfo*>* out, CString blockName);
  static int ReadBlock(CArray<StockUserInfo*, StockUserInfo*>* out, CString blockName, int findOnly,
                       const CodeInfo* code, CStringArray* names, CStringArray* keys);
  static int StockInBlockList(const CodeInfo* code, CStringArray* blocks, const CString* group);
  static CArray<StockUserInfo*, StockUserInfo*>* SomeBlockStock(CString& group, const CodeInfo* code);

  // ---- Information tree items and restricted views (LoginAnswerSettings.h) ----
  // Sections of "InfoTree.ini" naming company-information pages ("网上个股资料").
  static int GetHtmlF10Item(CStringArray& sections);
  // Key names of every listed section; their number.
  static int GetHtmlF10SubItem(CStringArray& sections, CStringArray& items);
  static int IsHaveHtmlF10Item();
  // Removes the markets of the restricted-view list; how many were removed.
  static int RemoveBourseOfProhibit();
  // 1 for a null record or a market of the restricted-view list, else 0.
  static int IsProhibitView(const OneMarketData* pRecord);

  // ---- Screen, font, bitmap and menu functions (kq_tools_screen.cpp) ----
  // Nonzero when the primary screen is at most 800 pixels wide.
  static int IsScreenLess800();
  // Family 0 the NT line, 1 the 16-bit hosted layer, 2 the consumer line; nonzero when
  // the running system is of that family.
  static int IsWindowsVer(int nFamily);
  // A font the caller deletes: height -nSize pixels, style bits 2 bold, 4 italic,
  // 8 underline. A null or empty face gives "宋体" 16 with style 0. NULL on failure.
  static CFont* CreateFontA(char* pszFace, int nSize, int nStyle);
  // A packed 32-bit DIB (header and rows) of the bitmap in global memory the caller
  // frees; NULL for bit-field compression (3) or a failure.
  static HANDLE DDBToDIB(CBitmap& bitmap, unsigned long dwCompression, CPalette* pPalette);
  // Writes a packed DIB as a BMP file; the old file is replaced only by a complete new
  // one. 1 when written, 0 for a null block or a failed write.
  static int WriteDIB(CString strFile, HANDLE hDIB);
  // Saves the window's client area as a BMP file; 1 when the file was written.
  static int WriteWindowToDIB(CString strFile, CWnd* pWnd);
  // Deletes the items from the last down to position nFirst; the number deleted.
  static int DelMenuUIItem(CMenu* pMenu, int nFirst);
};

// A filled triangle in the box pointing 0 up, 1 down, 2 left, 3 right, outlined with the
// DC's pen; any other direction draws nothing. The third argument is not used.
void DrawArrow(CDC* pDC, CRect rcBox, unsigned long dwUnused, unsigned long clrFill, char nDirection);

// Module-internal diagnostics hook: writes nowhere.
void ErrorPrint(CString strDescription, CString strFile, int nLine);
// Creates or truncates the file and writes the first nLength bytes of strData (at most
// all of it). 1 on success; 0 for a length of 0 or less (the file is then untouched) or
// when the file cannot be opened.
int ZetWriteToFile(CString strFile, CString strData, int nLength);
int ZetCreatePath(CString strPath, int bAllLevels = 1);
// Sets strText to the bytes of a custom resource of the current resource module.
int ZetLoadCustomResource(CString& strText, LPCSTR lpszName, LPCSTR lpszType);
