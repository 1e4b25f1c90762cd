// The alert as the user defined it, the process-wide alert settings, and the two files that
// keep alerts and fired alerts: "AlarmCondition.dat" and "AlarmInfo.dat" in the settings
// folder, each written whole beside itself and renamed over, and read within its bytes.
#pragma once

#include <afx.h>
#include <afxtempl.h>
#include <evalcore/records.h>

#include <vector>

class StockUserInfo;

// Alert flags (CAdvancedAlarmData::m_nFlags); 0x0040 is kept as it is.
inline constexpr WORD ALARM_FLAG_BLOCK = 0x0001;
inline constexpr WORD ALARM_FLAG_SOUND = 0x0002;
inline constexpr WORD ALARM_FLAG_POPUP = 0x0004;
inline constexpr WORD ALARM_FLAG_KEEP = 0x0008;
inline constexpr WORD ALARM_FLAG_ACTIVE = 0x4000;
inline constexpr WORD ALARM_FLAG_RUNNING = 0x8000;
inline constexpr WORD ALARM_FLAG_DEFAULT = 0xC04E;
// The manager's option word (head of "AlarmInfo.dat").
inline constexpr WORD ALARM_OPT_SAVE_RESULTS = 0x0001;
inline constexpr WORD ALARM_OPT_SHARE_SOUND = 0x0002;
// The alert's condition kind.
inline constexpr int ALARM_KIND_UNION = 0;
inline constexpr int ALARM_KIND_SINGLE = 1;

// The calculation period in seconds of every alert (1 to 86400); the last record read sets it.
extern int g_nAlarmCalcPeriod;
// The alert run is on.
extern BOOL g_bAlarmRunning;

class CAdvancedAlarmData {
 public:
  CAdvancedAlarmData();
  ~CAdvancedAlarmData();
  CAdvancedAlarmData(const CAdvancedAlarmData&) = delete;
  CAdvancedAlarmData& operator=(const CAdvancedAlarmData&) = delete;

  // Take ownership of a condition (the old one freed); a null one is refused with 0.
  BOOL SetSingle(SingleSelCondition* condition);
  BOOL SetUnion(UnionSelCondition* condition);
  void CopyStocksTo(CArray<StockUserInfo*, StockUserInfo*>& out) const;
  void CopyStocksFrom(const CArray<StockUserInfo*, StockUserInfo*>& from);
  // Both conditions freed and the stocks emptied.
  void Free();
  // Loading resolves every stock through the host (request 19) and keeps only the known.
  void Serialize(CArchive& ar);
  // The formula of a single condition, "组合条件", or "不可知的类型".
  CString TypeText() const;

  CString m_strName;
  CArray<StockUserInfo*, StockUserInfo*> m_ayStock;
  CString m_strBlock;
  WORD m_nFlags = ALARM_FLAG_DEFAULT;
  int32_t m_nAlarmCount = 0;
  CString m_strSound;
  UnionSelCondition* m_pUnion = nullptr;
  SingleSelCondition* m_pSingle = nullptr;
  int32_t m_nKind = ALARM_KIND_SINGLE;
};

namespace formulary::alarm {

using AlarmList = CArray<CAdvancedAlarmData*, CAdvancedAlarmData*>;
using ResultList = CArray<AlarmDisplayData*, AlarmDisplayData*>;

// The settings folder's files and the default sound.
CString ConditionFilePath();
CString ResultFilePath();
CString DefaultSoundPath();

// "AlarmCondition.dat": the count, then the records. Reading appends what it reads to the
// list (the caller's from then on); a damaged record ends it and keeps what came before.
int ReadConditionBytes(const std::vector<unsigned char>& bytes, AlarmList& list);
std::vector<unsigned char> ConditionBytes(const AlarmList& list);
int ReadConditionFile(const CString& path, AlarmList& list);
bool WriteConditionFile(const CString& path, const AlarmList& list);

// "AlarmInfo.dat": the option word, then with ALARM_OPT_SAVE_RESULTS the count and the fired
// alerts. Reading sets the options when the file holds them and appends what it reads.
int ReadResultBytes(const std::vector<unsigned char>& bytes, WORD& options, ResultList& results);
std::vector<unsigned char> ResultBytes(WORD options, const ResultList& results);
int ReadResultFile(const CString& path, WORD& options, ResultList& results);
bool WriteResultFile(const CString& path, WORD options, const ResultList& results);

void FreeAlarms(AlarmList& list);
void FreeResults(ResultList& results);

// The text of a combined condition (empty for none).
CString DescribeUnionCondition(const UnionSelCondition* condition);

}  // namespace formulary::alarm
