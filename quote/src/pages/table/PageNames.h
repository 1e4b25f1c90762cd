// The names the page table answers for without reading a file: the system pages and the
// page view classes a page file may name. Each page-view issue adds its class here.
#pragma once

#include <afx.h>

struct CRuntimeClass;

// 1 for a system page name (without case). With a list, fills it with every system name.
int IsSystemPageName(CString strName, CString* pList = nullptr);
// The id of the system page the name (its extension removed) names; 0 for none.
int GetSystemPageId(CString strName);
CString LookupSystemPageName(int nPageId);
// The run-time class of a view class name (exact match); null when unknown.
CRuntimeClass* GetPageViewClass(CString strClassName);
