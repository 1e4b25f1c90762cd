// The information service's answer readers: the packet's payload by key, the stored-
// procedure check, the service answer check and its table, the text answer lines. Every
// read must stay inside the bytes given; a usable text must lie inside them.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "infoservice/protocol/InfoServicePacket.h"
#include "infoservice/grade/GradeFunctions.h"
#include "infoservice/protocol/ServiceRequest.h"
#include "infoservice/tables/OracleTables.h"

namespace {
void Inside(const char* begin, long n, const char* p, long len) {
  if (p == nullptr) return;
  if (len < 0 || p < begin || p + len > begin + n) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  // An exact-size copy, so a read past the end is a read past the allocation.
  std::vector<char> bytes(data + 1, data + size);
  const char* p = bytes.empty() ? nullptr : bytes.data();
  const long n = (long)bytes.size();
  switch (mode % 6) {
    case 0: {
      long len = 0;
      uint32_t key = 0;
      if (n >= 8) std::memcpy(&key, p + 4, 4);
      Inside(p, n, InfoAnswerPayload(p, n, key, len), len);
      break;
    }
    case 1: {
      const SpAnswer a = CheckSpAnswer(p, n);
      if (a.kind != SpAnswer::kDrop) Inside(p, n, a.text, a.textLength);
      break;
    }
    case 2: {
      AnswerFieldMap table;
      CString error;
      CheckServiceAnswer(table, p, n, error);
      ReleaseAnswerMap(table);
      break;
    }
    case 4: {
      // A checked stored-procedure answer read by the tables of the grade wizard.
      const SpAnswer a = CheckSpAnswer(p, n);
      if (a.kind != SpAnswer::kTable) break;
      const auto* head = reinterpret_cast<const SpHead*>(a.text - sizeof(SpHead));
      CSpUserLoginQuery login;
      CSpRankInfoQuery ranks;
      CSpServiceRankListQuery services;
      for (CBaseOracleTable* t : {(CBaseOracleTable*)&login, (CBaseOracleTable*)&ranks, (CBaseOracleTable*)&services}) {
        CBaseOracleTable& table = *t;
        // Its own function number, so every answer is read.
        const_cast<SpHead*>(head)->m_nFunction = (uint16_t)table.GetFunctionNo();
        table.ParseAnswer(head);
        for (int r = -1; r <= table.GetRowCount(); ++r)
          for (int c = -1; c <= table.GetColCount(); ++c) table.GetCell(r, c);
      }
      break;
    }
    case 5: {
      // A text action's data line through the grade and service builders.
      CString action;
      CStringArray keys, values;
      if (!ParseActionAnswer(CString(p ? p : "", (int)n), action, keys, values)) break;
      CZXSrvInfoMap grades, services;
      CZXServiceGradeMap serviceGrade;
      CGradeStringTable range, fees;
      BuildRankTables(grades, range, fees, keys, values);
      BuildServiceMaps(serviceGrade, services, grades, keys, values);
      FillComboFromAnswer(grades, keys, values, nullptr, FALSE);
      break;
    }
    default: {
      CMapStringToString values;
      CStringArray lines;
      ParseTextAnswer(p, n, values, &lines);
      break;
    }
  }
  return 0;
}
