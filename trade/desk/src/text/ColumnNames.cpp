/*
 * Turns attribute names into the grid's numbers; a null name is treated as empty and so gets the
 * fallback value.
 */
#include "text/ColumnNames.h"

int ColumnAlignFromName(LPCSTR name) {
  CString n(name ? name : "");
  if (n.CompareNoCase("right") == 0) return 1;
  if (n.CompareNoCase("center") == 0) return 2;
  return 0;
}

// The result is the position in kKinds, so reordering the table changes the numbers callers
// receive.
int ColumnKindFromName(LPCSTR name) {
  static const char* const kKinds[] = {"integer", "decimal", "string", "percent", "check", "button"};
  CString n(name ? name : "");
  for (int i = 0; i < 6; ++i)
    if (n.CompareNoCase(kKinds[i]) == 0) return i;
  return 6;
}
