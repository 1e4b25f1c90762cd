// The membership grade texts shared by the grade wizard and the information windows.
#pragma once

#include <afx.h>

extern const CString g_astrGradeIndexType[2];
extern const CString g_astrGradePeriod[4];
extern const CString g_astrGradeCommissionTitle[4];
extern const CString g_astrGradeWizardText[2];
extern const CString g_strGradeNoRightNotice;

// The name of index type k (1 or 2); empty for any other.
CString GradeIndexTypeName(int type);
