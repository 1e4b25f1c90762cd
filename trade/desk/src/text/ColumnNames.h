// The attribute names of the report grid's column definitions, read without case.
#pragma once

#include <afx.h>

// "left" 0, "right" 1, "center" 2; any other 0.
int ColumnAlignFromName(LPCSTR name);
// "integer" 0, "decimal" 1, "string" 2, "percent" 3, "check" 4, "button" 5; "nosort" and
// any other 6.
int ColumnKindFromName(LPCSTR name);
