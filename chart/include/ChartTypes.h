// The records and forward declarations that the chart element, view and frame interfaces
// share. Records that travel on the wire or in archives are packed.
#pragma once

#include <afx.h>
#include <afxtempl.h>
#include <afxwin.h>

#include <cstdint>

#include "MarketRecords.h"

class CKqBase;
class CKqDrawObj;
class CKqView;
class CKqBaseMainFrame;
class CKqBaseDC;
class CViewCutPage;
class CCutMulIndex;
class CMenu;
class CListCtrl;
class CKqDisk;
struct PageViewInfo;
struct KqCurKeyInfo;
struct ZetSameParam;
struct MouseTipTextInfo;
struct CreatedDrawObjInfo;
struct ShareRealTimeData;
struct CNI_General;
struct InfoIndex;
class InfoDataRet;
struct FavoritesSearchIndex;
struct CPrintInfo;
template <class T>
class CToptextType;

// How an element splits its page: horizontally, vertically, or neither.
enum SplitterType : char { SplitterHor = 0, SplitterVer = 1, SplitterNone = 2 };

// Commands on drawn objects, in the order of the view's command slots.
enum DrawOperate { DrawProperty = 0, DrawCopy = 1, DrawDelete = 2, DrawDeleteAll = 3, DrawList = 4, DrawRectInfo = 5 };

// The mouse qualifier passed with mouse events; its first byte is a code.
struct jwRefMouseMsg {
  unsigned char m_cCode = 0;
  unsigned char m_cReserved[3] = {};
  long m_lParam = 0;
};

#pragma pack(push, 1)

// Heads of the automatic-push answers: the DataHead, the i32 record count, then records.
struct AnsAutoTick {
  DataHead m_dhHead;
  int32_t m_nSize;
  char m_cData[1];
};
struct AnsHKBrokerAutoPushData {
  DataHead m_dhHead;
  int32_t m_nSize;
  char m_cData[1];
};
struct AnsKqAutoPushData {
  DataHead m_dhHead;
  int32_t m_nSize;
  char m_cData[1];
};

#pragma pack(pop)
