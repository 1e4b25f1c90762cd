// CreatedDrawObjInfo: one page opened in a view, kept in the view's history so that the
// view can go back to it; and the index-code test the page builders share.
#pragma once

#include <evalcore/records.h>

class CKqDrawObj;

// An index: group 0x1000, a market in the second nibble, a kind of 0 or 0xE.
inline bool KqIsIndexCode(short marketType) {
  const unsigned t = (unsigned short)marketType;
  return (t & 0xF000u) == 0x1000u && (t & 0x0F00u) != 0 && ((t & 0xFu) == 0 || (t & 0xFu) == 0xEu);
}

struct CreatedDrawObjInfo {
  // The stock is copied: the page object's own copy may go before the record does.
  CreatedDrawObjInfo(CKqDrawObj* obj, const PageViewInfo* info, const StockUserInfo* stock, int owner);
  // Deletes the page object when the record owns it.
  ~CreatedDrawObjInfo();
  CreatedDrawObjInfo(const CreatedDrawObjInfo&) = delete;
  CreatedDrawObjInfo& operator=(const CreatedDrawObjInfo&) = delete;

  // The descriptor with the record's stock code in it, unless there is no stock or the
  // descriptor names an index.
  PageViewInfo* GetPageInfo();

  CKqDrawObj* m_pObj = nullptr;
  PageViewInfo m_pageInfo;
  StockUserInfo* m_pStock = nullptr;
  int m_bOwner = 0;
};
