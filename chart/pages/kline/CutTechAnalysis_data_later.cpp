// The K-line page's data operations that wait for their neighbours: the information index
// over HTTP (the information plug-in is not there yet), the finance-indicator mode and the
// moving cost of the side panel (no side panels yet). Each keeps the page as it is.
#include "CutTechAnalysis.h"

void CCutTechAnalysis::RequestZiIndexData() {}
void CCutTechAnalysis::OnHttpUpdateData(void*, CKqView*) {}
void CCutTechAnalysis::CalcFinance() {}
void CCutTechAnalysis::CalcInitFinance(CStringArray&) {}
void CCutTechAnalysis::UpdateCostData(AnalisysObjData*, int) {}
