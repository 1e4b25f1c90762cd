// Placeholder bodies of the page's request, answer and tick path until the data side
// lands in this folder; the data side deletes this file.
#include "CutTechAnalysis.h"

// Gives the page's request, answer and tick methods bodies that do no work, so the rest of the
// page links and can call them in any order. The request builders, GetRequestData and GetRequest,
// report an empty packet: zero length and a null pointer. The other methods that return a number
// answer 0, except GetNextFirstTime with -1. CutTechAnalysis_data_update.cpp defines some of the
// same members, and one program cannot link both definitions.
void CCutTechAnalysis::RequestData() {}
char* CCutTechAnalysis::GetRequestData(StockUserInfo*&, int, short& length, int, CArray<StockUserInfo*, StockUserInfo*>*,
                                       CArray<char*, char*>*, CArray<short, short>*) {
  // The length goes back by reference, so it is set here too: a caller that reads it before the
  // pointer finds no bytes to send.
  length = 0;
  return nullptr;
}
void CCutTechAnalysis::RequestDayLineData(StockUserInfo*, int, int, int, int, int) {}
char* CCutTechAnalysis::GetRequest(short& length, StockUserInfo*, int, int) {
  length = 0;
  return nullptr;
}
int CCutTechAnalysis::GetLastTransDay() { return 0; }
void CCutTechAnalysis::OnUpdateData(void*, CKqView*) {}
void CCutTechAnalysis::OnHttpUpdateData(void*, CKqView*) {}
void CCutTechAnalysis::HandleDayData(AnalisysObjData*, StockDay*, int, CKqView*, int, int) {}
int CCutTechAnalysis::ReadLocalData(StockUserInfo*) { return 0; }
void CCutTechAnalysis::UpdateKLine(AnalisysObjData*, CKqView*, int, int, StockDay*) {}
void CCutTechAnalysis::UpExpressData(AnalisysObjData*, CKqView*, int, int, StockDay*) {}
void CCutTechAnalysis::ExRightAndMakePeriodData(AnalisysObjData*, CKqView*, int) {}
void CCutTechAnalysis::HandleNowData(CommRealTimeData*, int, CKqView*, StockOtherData*) {}
int CCutTechAnalysis::MakeDayData(StockDay*, KqStockRealTime*, int, StockOtherData*) { return 0; }
void CCutTechAnalysis::AddAllMark(InfoDataRet*, StockDay*, int) {}
void CCutTechAnalysis::AddInfoMark(StockDay&) {}
void CCutTechAnalysis::AddChuQuanMark(StockDay&) {}
void CCutTechAnalysis::AddMemoInfoMark(StockDay&) {}
void CCutTechAnalysis::AddSelectMark(StockDay&) {}
void CCutTechAnalysis::RequestZiIndexData() {}
void CCutTechAnalysis::CalcFinance() {}
void CCutTechAnalysis::CalcInitFinance(CStringArray&) {}
void CCutTechAnalysis::UpdateCostData(AnalisysObjData*, int) {}
int CCutTechAnalysis::IsLeftExrightDay() { return 0; }
int CCutTechAnalysis::IsRightExrightDay() { return 0; }
long CCutTechAnalysis::TimeToLong(const CTime&) { return 0; }
long CCutTechAnalysis::TimeToLongEx(const CTime&) { return 0; }
// Bar 0 is a valid index, so "none found" has to be -1; the text stays as the caller passed it.
int CCutTechAnalysis::GetNextFirstTime(int, CString&) { return -1; }
