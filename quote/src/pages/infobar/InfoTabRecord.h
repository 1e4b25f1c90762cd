// One tab of the information bar: caption, web address, page description, id and the view
// class the tab shows.
#pragma once

#include <afx.h>
#include <evalcore/records.h>

struct InfoTabRecord {
  CString strCaption;
  CString strText;  // the information view's home address (a profile entry's third item)
  PageViewInfo pageInfo;
  int nID = -1;
  CRuntimeClass* pViewClass = nullptr;
};
