// The serialisable chart classes and the library's process-wide objects, in load order:
// one file, so the order of construction is the order written here. Each later part of
// the library adds its classes to this list.
#include <windows.h>

#include "ChartMessages.h"
#include "CutBase.h"
#include "DragObjManager.h"
#include "DrawLEdit.h"
#include "DrawList.h"
#include "CutGannAnalysis.h"
#include "DrawGannHexagon.h"
#include "DrawGannSquare.h"
#include "CutMajorIndexADLBBI.h"
#include "CutMajorIndexTrend.h"
#include "CutMulIndex.h"
#include "CutRBottom.h"
#include "CutRMainManager.h"
#include "CutSHSZIndex.h"
#include "CutStarField.h"
#include "CutStockTrend.h"
#include "CutTechAnalysis.h"
#include "DrawTStarField.h"
#include "DrawTStockTrend.h"
#include "DrawTVolume.h"
#include "DrawTechKLine.h"
#include "DrawRTable.h"
#include "DrawTitle.h"
#include "KqBase.h"
#include "KqBaseMainFrame.h"
#include "KqDrawObj.h"
#include "KqGraphicFinanceFigure.h"
#include "KqMinuteFigure.h"
#include "PublicData.h"
#include "TechAnalysisObj.h"
#include "chart_internal.h"

namespace {
// The live request batches come first; at unload they go last, with whatever is pending.
struct LiveBatchesAtLoad {
  LiveBatchesAtLoad() { kr::chart::LiveBatches(); }
  ~LiveBatchesAtLoad() { kr::chart::FreeLiveBatches(); }
} g_liveBatches;
}  // namespace

IMPLEMENT_SERIAL(CKqBase, CObject, 0)

KqCurKeyInfo CKqBaseMainFrame::m_strInput;

UINT g_nGetZetMain = ::RegisterWindowMessage("ZET_GET_ZETMAIN");

IMPLEMENT_SERIAL(CKqDrawObj, CKqBase, 0)

IMPLEMENT_SERIAL(CKqMinuteFigure, CKqDrawObj, 0)
IMPLEMENT_SERIAL(CDrawTechKLine, CKqMinuteFigure, 0)

namespace {
// The scale learns a figure's scale, draw type, layout pass and title width from here on.
struct FigureBaseAccessAtLoad {
  FigureBaseAccessAtLoad() { InstallFigureBaseAccess(); }
} g_figureBaseAccess;
// ... and a K-line figure's indicator and its extremes.
struct KLineAccessAtLoad {
  KLineAccessAtLoad() { InstallKLineAccess(); }
} g_kLineAccess;
// ... and the figure groups.
struct GroupAccessAtLoad {
  GroupAccessAtLoad() { InstallGroupAccess(); }
} g_groupAccess;
}  // namespace

IMPLEMENT_SERIAL(CTechAnalysisObj, CObject, 0)
IMPLEMENT_SERIAL(CTechAnalysisKLine, CTechAnalysisObj, 0)
IMPLEMENT_SERIAL(CTechAnalysisMIKE, CTechAnalysisObj, 0)
IMPLEMENT_SERIAL(CDrawTitle, CKqDrawObj, 0)
IMPLEMENT_SERIAL(CDrawTStockTrend, CDrawTechKLine, 0)
IMPLEMENT_SERIAL(CDrawTVolume, CDrawTechKLine, 0)
IMPLEMENT_SERIAL(CKqGraphicFinanceFigure, CKqDrawObj, 0)

SrvCheckInfoEx CKqBaseMainFrame::m_sSrvCheckInfo;

namespace {
const UINT g_nOpenDetailReport = ::RegisterWindowMessage("ZET_OPEN_DETAIL_REPORT");
const UINT g_nDllNotify = ::RegisterWindowMessage("DLL MSG NOTIFY");
}  // namespace

UINT GetOpenDetailReportMessage() { return g_nOpenDetailReport; }
UINT GetDllNotifyMessage() { return g_nDllNotify; }

namespace {
// The chart settings come after the registered messages; at unload they write the font
// zoom back before the earlier objects go.
CPublicData g_publicData;
}  // namespace

CPublicData* GetZetPublicData() { return &g_publicData; }

IMPLEMENT_SERIAL(CCutBase, CKqDrawObj, 0)
IMPLEMENT_SERIAL(CCutGannAnalysis, CCutBase, 0)
IMPLEMENT_SERIAL(CCutMajorIndexADLBBI, CCutBase, 0)
IMPLEMENT_SERIAL(CCutMajorIndexTrend, CCutBase, 0)
IMPLEMENT_SERIAL(CCutMulIndex, CCutBase, 0)
IMPLEMENT_SERIAL(CCutRBottom, CCutBase, 0)
IMPLEMENT_SERIAL(CCutRMainManager, CCutBase, 0)
IMPLEMENT_SERIAL(CCutSHSZIndex, CCutBase, 0)
IMPLEMENT_SERIAL(CCutStarField, CCutBase, 0)
IMPLEMENT_SERIAL(CCutStockTrend, CCutBase, 0)
IMPLEMENT_SERIAL(CCutTechAnalysis, CCutBase, 0)
IMPLEMENT_SERIAL(CDrawRTable, CKqDrawObj, 0)
// The drawn list of the menu pages: made by name, never stored.
IMPLEMENT_DYNCREATE(CDrawList, CKqDrawObj)
IMPLEMENT_SERIAL(CDrawTStarField, CDrawTechKLine, 0)
// The Gann diagrams the Gann page shows.
IMPLEMENT_SERIAL(CDrawGannBase, CKqDrawObj, 0)
IMPLEMENT_SERIAL(CDrawGannSquare, CDrawGannBase, 0)
IMPLEMENT_SERIAL(CDrawGannHexagon, CDrawGannBase, 0)
// The note tool's editor: a window class, made by name.
IMPLEMENT_DYNCREATE(CDrawLEdit, CWnd)
