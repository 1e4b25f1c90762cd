// CDrawTechKLine: bars by date and the interval statistics of the statistics windows.
#include "DrawTechKLine.h"

int CDrawTechKLine::FindDate(long, long& nearest) {
  nearest = -1;
  return -2;
}
int CDrawTechKLine::GetCycNum(long, long) { return 0; }
int CDrawTechKLine::GetInterzoneData(InterzoneData*) { return 0; }
int CDrawTechKLine::CalculateValue(CArray<CWnd*, CWnd*>*, int) { return 0; }
int CDrawTechKLine::CalculateValue(CArray<CWnd*, CWnd*>*, void*) { return 0; }
