/*
 * Defines the single program-wide report reuse flag, lowered at start.
 */
#include "pages/cutpage/ReportReuse.h"

bool g_bReuseReportView = false;
