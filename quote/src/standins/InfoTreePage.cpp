/*
 * Answers requests for an information tree page without opening one: each call is logged, passed
 * to the watch if one is set, and answered with null.
 */
#include "standins/InfoTreePage.h"

#include <Log.h>

namespace {
InfoTreePageWatch g_watch = nullptr;
}

CWnd* OpenInfoTreePage(CWnd*, const CString& key, const FavoritesSearchIndex* select, StockUserInfo*, InfoDataRet*,
                       CPtrArray*, const CString& title, const CString& sourceFile, const CString&, const CString&,
                       const FavoritesSearchIndex* records, int count, int fillMode) {
  Log::info("information tree page \"%s\" of %d records (fill mode %d): no page", (LPCSTR)title, count, fillMode);
  // The watch gets the caller's select and records pointers uncopied.
  if (g_watch) g_watch({key, select, title, sourceFile, records, count, fillMode});
  return nullptr;
}

void SetInfoTreePageWatchForTest(InfoTreePageWatch watch) { g_watch = watch; }
