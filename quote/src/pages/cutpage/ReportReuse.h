// The flag that a fixed market item of the button tab strip raises before it opens a
// report page, so that the report view already open is reused rather than another made.
// The table builder that next adds a table reads and lowers it; the strip and the main
// window's caption bar lower it too.
#pragma once

extern bool g_bReuseReportView;
