// The sixteen page templates, in the order they are registered.
#pragma once

#include <afxwin.h>

namespace kr::quote {
struct PageTemplateRow {
  int pageType;
  CRuntimeClass* viewClass;
};
// The rows of the table; *count is set to their number.
const PageTemplateRow* PageTemplateRows(int* count);
// The row whose template is the default page template (the new-window command's).
constexpr int kDefaultPageType = -1;
}  // namespace kr::quote
