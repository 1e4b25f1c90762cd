#include "info/search/DlgInfoSearch.h"

#include "Log.h"

CWnd* ShowInfoSearch(CWnd*) {
  Log::info("资讯检索: no search window yet");
  return nullptr;
}
