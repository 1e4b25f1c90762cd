// The data-file manager's disk object. A host creates one per process and hands it to the
// chart library; the static Delete releases the state every disk object shares, once the
// last of them is gone. Bar files: README.md.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include "FinanceData.h"
#include "MarketRecords.h"

#include <cstdint>
#include <vector>

class CKqBourseInfo;
class CKqDiskFile;

#pragma pack(push, 1)
// The 20-byte request parameters a K-line page keeps and copies into its requests, as the
// disk reads them. The page's own record has this layout; the disk takes it by address.
struct KqDiskDayParam {
  int16_t m_nPeriodNum;   // base bars per bar
  int16_t m_nDiskCount;   // bars taken from disk answers and local reads
  int32_t m_lBeginPos;    // newest bars to skip; -1: the server has no more history
  uint16_t m_nCount;      // base bars asked for
  int16_t m_nUnit;        // 16 day, 48 five-minute, 192 one-minute bars
  CodeInfo m_ciCode;
};
static_assert(sizeof(KqDiskDayParam) == 20);
#pragma pack(pop)

// Bars the disk hands out: a bar array and its length.
struct KqDayDataRet {
  StockDay* m_pData = nullptr;
  int m_nSize = 0;
};
struct CodeInfo;
struct HisFinanceData;

// One data job as the client hands it to the disk: its job flags (0x8 one operation, 0x800
// one operation with a text, 8 for each name of a list), the window the disk reports to,
// the text, four single-byte arguments and four values.
struct KqDiskOperation {
  uint16_t m_wFlags = 0;
  HWND m_hWnd = nullptr;
  CString m_strText;
  uint8_t m_cArgs[4] = {};
  uint32_t m_nValues[4] = {};
};

class CKqDisk {
 public:
  // A sized byte block that owns its bytes (datavault/HqDataBuffer.h).
  class CHqDataBuffer;

  CKqDisk();
  virtual ~CKqDisk();
  CKqDisk(const CKqDisk&) = delete;
  CKqDisk& operator=(const CKqDisk&) = delete;

  // Releases the shared state; returns 1 when it was released, 0 while a disk object still
  // lives (the shared state stays for it).
  static int Delete();

  // Live disk objects and whether the shared state is set up (for the callers' checks).
  static int GetLiveCount();
  static int IsShared();

  // The bar file of an instrument and period code (16 day, 48 five-minute, 192 one-minute
  // bars); an empty folder means the data folder. Empty for a null code or another period.
  static CString GetDayOfPath(const CodeInfo* code, int period, int mode, const char* folder);

  // A market data file by its path (as GetDayOfPath gives it): mode 0 creates it empty (its
  // folder too), mode 1 opens an existing one for reading and writing. Null when it cannot
  // be opened (or another mode). The content is stored when the file is closed; the caller
  // closes and deletes it (datavault/KqDiskFile.h).
  static CKqDiskFile* GetFile(const char* path, int mode);

  // The newest bars asked for (param->m_nCount, all when 0) before the begin position, of
  // the unit and instrument of param (a KqDiskDayParam). request is the 44-byte request
  // the parameters came with (may be null). The result is the disk's own and stays valid
  // until the next call on this object; null when there are no bars or the file is damaged.
  const KqDayDataRet* GetDayData(const void* request, const void* param, int mode, int reserved);

  // The bars of the period param describes, built from base bars: minute multiples grouped
  // within each trading day from its first bar; 7 and 30 day bars are calendar weeks and
  // months; other day multiples from the oldest bar. Flag 1 applies the ex-rights style
  // (0x20000 forward, 0x40000 backward, 0 none) to a copy of the base bars first. Null for
  // no bars; otherwise release the result with FreeDayData.
  KqDayDataRet* MakePeriodData(const StockDay* bars, int count, const void* param, int flag, long exStyle);
  static void FreeDayData(KqDayDataRet* data);
  // The first base bar of the newest period bar MakePeriodData would build from these bars
  // (count - 1 for bars of the base period); 0 for no bars. A tick rebuilds only that group.
  static int GetLastGroupBegin(const StockDay* bars, int count, const void* param);

  // The instrument's ex-rights records from the table the system services loaded; returns
  // their number.
  int GetChuQuanData(const CodeInfo* code, CChuQuanArray& list);

  // Stores bars into the instrument's bar file: record is the 20 parameter bytes followed
  // by the CodeInfo (28 bytes). Merged by key with what the file holds (the new bar wins),
  // written to a temporary file renamed over the old one. A damaged file is kept as
  // "<name>.bad" and replaced. Returns the number of bars stored, -1 on a failure.
  int WriteDayDataNew(const void* record, const StockDay* bars, int count);

  // The bars of a bar file, ascending; false (and no bars) for a missing or damaged file:
  // a length that is no multiple of 40 or keys out of order.
  static bool ReadBarFile(const CString& path, CArray<StockDay, StockDay&>& bars, bool* damaged = nullptr);
  // The same for a path in the system's own form, taken as it is spelt (no look-up of
  // another spelling): a run over many files resolves their folder once. bars keeps its
  // block from call to call when it is large enough.
  static bool ReadNativeBarFile(const char* native, CArray<StockDay, StockDay&>& bars, bool* damaged = nullptr);
  // The same for a file named relative to an open folder (a descriptor; AT_FDCWD for the
  // working folder): a run over one folder's files spares the walk along its path per file.
  static bool ReadBarFileAt(int folder, const char* name, CArray<StockDay, StockDay&>& bars, bool* damaged = nullptr);

  // Answers an initial-data request (type 0x0101) with the market information the store
  // kept from the last run, sent to the store's notify window as a record of the store's
  // session. 1 when an answer went out; 0 without a connection, a kept answer or for
  // another request type.
  int MakeInitData(const void* request);

  // Makes sure the intraday folder exists; with an exchange and mode 1, also removes that
  // exchange's intraday files, which belong to the trading day the new market information
  // replaced. Returns 1, 0 when the folder cannot be made.
  int InitFenShiFile(CKqBourseInfo* market, int mode);

  // Unpacks a ZIP archive (stored or deflate entries) of block files into folder (empty:
  // the block folder). Every entry is read and checked before anything is written, so a
  // damaged archive, a folder entry, a link or a name with a separator, "..", a drive or a
  // control character leaves the folder as it was. Returns the files written, -1 when
  // nothing was.
  int DecompressFile(const char* archive, const char* folder);

  // Runs a data job on the calling thread (datavault/KqDiskData.h): a build (flags 0x800)
  // or an install (0x8 with a format bit 0x20, 0x40 or 0x8000); the files it wrote, -1 when
  // none. Other operations answer 0. Every operation taken is listed (the newest 256).
  int OperatorData(const KqDiskOperation* operation, int reserved);
  static std::vector<KqDiskOperation> GetTakenOperations();
  static void ClearTakenOperations();

  // The newest real-time record (of a 0x0201 answer or a 0x0A01 push the store was handed)
  // of the instrument: a CodeInfo first, then its values; null when none came. Valid
  // until the store takes the next record of that instrument.
  const void* GetNowData(const CodeInfo* code);
  // The same with the record's whole size in bytes (0 with no record).
  const void* GetNowData(const CodeInfo* code, uint32_t* size);
  // Keeps the real-time records of an answer or push (type, count and records from byte
  // 16 as the server sends them); records past the bytes given are not read. The whole
  // size of a record comes from the rule the program names (0: unknown, the walk ends).
  void KeepNowData(const void* packet, uint32_t length);
  using RecordSizeRule = int (*)(short marketType);
  static void SetNowDataSizeRule(RecordSizeRule rule);
  // Forgets every kept record.
  static void ClearNowData();

  // The 160-byte finance record of a code, from the one finance table the program loaded
  // (the system services' stock manager answers from the same table); null when the code
  // has none or no table is known. The second argument is not used; callers pass -1.
  static HisFinanceData* GetFinaceData(const CodeInfo* pCode, int nUnused = -1);
  // Where that table is: the program names its look-up once at start.
  using FinanceSource = HisFinanceData* (*)(const CodeInfo* pCode);
  static void SetFinanceSource(FinanceSource pfnSource);

  // The name of a real-time commentary kind: empty, since no table of kinds is known, so
  // the commentary window keeps its own title.
  static CString GetRealtimeInfoTypeName(int kind);

 private:
  KqDayDataRet m_ret;
  CArray<StockDay, StockDay&> m_ayRead;
};
