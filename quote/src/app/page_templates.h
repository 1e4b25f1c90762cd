// The page templates, in the order they are registered: the sixteen, then the
// company-information frame (26045).
#pragma once

#include <afxwin.h>

namespace kr::quote {
struct PageTemplateRow {
  int pageType;
  CRuntimeClass* viewClass;
  // The page frame's class; none: the page frame of every page.
  CRuntimeClass* frameClass = nullptr;
};
// The rows of the table; *count is set to their number.
const PageTemplateRow* PageTemplateRows(int* count);
// The row whose template is the default page template (the new-window command's).
constexpr int kDefaultPageType = -1;
}  // namespace kr::quote
