// The alert records the alert run and its callers pass: the calculation record and the
// fired alert with its archive form.
#include <evalcore/records.h>

#include <afx.h>

#include <algorithm>
#include <cstring>

void AlarmCalcData::Free() {
  delete m_pCondition;
  m_pCondition = nullptr;
  m_ayStock.RemoveAll();
  m_strSound.Empty();
}

AlarmDisplayData::AlarmDisplayData() : m_nTime(Now()) {}

AlarmDisplayData::AlarmDisplayData(const AlarmDisplayData& other) { *this = other; }

AlarmDisplayData& AlarmDisplayData::operator=(const AlarmDisplayData& other) {
  if (this == &other) return *this;
  m_nTime = other.m_nTime;
  m_code = other.m_code;
  m_strText = other.m_strText;
  m_strName = other.m_strName;
  m_ayValue.Copy(other.m_ayValue);
  m_nIndex = other.m_nIndex;
  m_nFlags = other.m_nFlags;
  m_pExtra = other.m_pExtra;
  return *this;
}

int32_t AlarmDisplayData::Now() {
  // The process clock's local time, so that a test's manual clock names the minute.
  const CTime now = CTime::GetCurrentTime();
  return now.GetMonth() * 1000000 + now.GetDay() * 10000 + now.GetHour() * 100 + now.GetMinute();
}

CString AlarmDisplayData::FormatTime(int32_t t) {
  const int parts[4] = {t / 1000000, t / 10000 % 100, t / 100 % 100, t % 100};
  static const char* const kLead[4] = {"", "-", " ", ":"};
  CString text;
  for (int i = 0; i < 4; ++i) {
    CString part;
    part.Format(parts[i] < 10 ? "%s0%d" : "%s%d", kLead[i], parts[i]);
    text += part;
  }
  return text;
}

CString AlarmDisplayData::FormatTime() const { return FormatTime(m_nTime); }

CString AlarmDisplayData::GetCode() const {
  return CString(m_code.m_code, static_cast<int>(strnlen(m_code.m_code, sizeof m_code.m_code)));
}

void AlarmDisplayData::SetCodeInfo(const CodeInfo* code) {
  if (code) std::memcpy(&m_code, code, sizeof m_code);
  else std::memset(&m_code, 0, sizeof m_code);
}

void AlarmDisplayData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    m_nFlags &= static_cast<WORD>(~ALARM_RESULT_NEW);
    ar << m_nTime;
    ar << static_cast<WORD>(m_code.m_marketType);
    ar.WriteCString(GetCode());
    ar.WriteCString(m_strText);
    ar << m_nIndex;
    ar.WriteCString(m_strName);
    ar << static_cast<int32_t>(m_ayValue.GetSize());
    for (INT_PTR i = 0; i < m_ayValue.GetSize(); ++i) ar << m_ayValue[i];
    ar << m_nFlags;
    return;
  }
  WORD market = 0;
  CString code;
  int32_t count = 0;
  ar >> m_nTime >> market;
  m_code.m_marketType = static_cast<int16_t>(market);
  ar.ReadCString(code);
  std::memset(m_code.m_code, 0, sizeof m_code.m_code);
  std::memcpy(m_code.m_code, code.GetString(), std::min<size_t>(sizeof m_code.m_code, code.GetLength()));
  ar.ReadCString(m_strText);
  ar >> m_nIndex;
  ar.ReadCString(m_strName);
  ar >> count;
  // Each number is read as it comes, so a damaged count ends at the file's last byte and
  // never sizes anything.
  m_ayValue.RemoveAll();
  for (int32_t i = 0; i < count; ++i) {
    double v = 0;
    ar >> v;
    m_ayValue.Add(v);
  }
  ar >> m_nFlags;
}
