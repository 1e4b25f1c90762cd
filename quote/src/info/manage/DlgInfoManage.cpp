#include "info/manage/DlgInfoManage.h"

#include "Log.h"

void ShowInfoManage(CWnd*, const CString& file) { Log::info("信息维护: %s", (LPCSTR)file); }
