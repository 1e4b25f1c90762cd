// Placeholder bodies while the page's concerns are filled in.
#include "CutStockTrend.h"

namespace trendpage {
// The requested status is taken as it stands; the two other arguments have no influence.
int StatusAtCreation(int requested, uint16_t, int) { return requested; }
// Returns the present status, so stepping with it leaves the page in the mode it is in.
int NextStatus(int status, int, uint16_t) { return status; }
// Gives 30 whatever the style or zoom argument.
int ZoomUnit(uint16_t, int) { return 30; }
// The whole height goes to the first part and nothing to the other two: a height of 400 gives 400,
// 0 and 0.
FigureHeights SplitHeights(int, int height, int, int, int) { return {height, 0, 0}; }
int CursorAfterKey(UINT, int, int, int, int, int, int, int) { return -2; }
}  // namespace trendpage

// The work is left to SetStockInfo, whose result is dropped. A null instrument therefore leaves
// the page unchanged.
void CCutStockTrend::Create(const StockUserInfo* stock, CKqView*) { SetStockInfo(stock); }
void CCutStockTrend::SetStatus(int status, int) {
  // Zero means no change, and 52 is stored as 48, so m_nStatus does not take the value 52 here.
  if (status != 0) m_nStatus = status == 52 ? 48 : status;
}
CString CCutStockTrend::GetTimeByPos(int pos, CString& text, int kind) { return CCutBase::GetTimeByPos(pos, text, kind); }
// Unlike the overload above, this one does not ask the base class and gives 0 for any position.
int64_t CCutStockTrend::GetTimeByPos(int) { return 0; }
int CCutStockTrend::MoveTo(const CRect& rect, CKqView* view) { return CCutBase::MoveTo(rect, view); }
// The overlay code calls this with keep set to 1 after rebuilding the view's objects; the layout
// itself is the base class's.
int CCutStockTrend::ReSize(const CRect& rect, CKqView* view, int keep) { return CCutBase::ReSize(rect, view, keep); }
void CCutStockTrend::Refresh(CKqView* view, UINT msg, LPARAM lParam) { CCutBase::Refresh(view, msg, lParam); }
// The base class's Draw is not called either, so this override paints nothing.
void CCutStockTrend::Draw(CKqBaseDC*) {}
void CCutStockTrend::DrawMultiTitle(void*, CArray<CToptextType<double>*, CToptextType<double>*>*) {}
void CCutStockTrend::ShowTitle(int show) { CCutBase::ShowTitle(show); }
void CCutStockTrend::Active(int active) { CCutBase::Active(active); }
void CCutStockTrend::SetCursorPos(int, int, CKqView*) {}
void CCutStockTrend::DrawCursorLine(CDC*) {}
// TakeRealTimePush calls this when the position it moved is the one under the cursor.
void CCutStockTrend::UpdateStockBox() {}
void CCutStockTrend::GeneralBoxData(const StockDay&) {}
// Leaves m_nZoom untouched, so the -1 that AddStockTu and SwitchPage store just before calling is
// still there afterwards.
int CCutStockTrend::ZoomInOut(int, CKqView*) { return 0; }
int CCutStockTrend::PointFromCursor(int, CPoint&, CDrawTechKLine*) { return 0; }
int CCutStockTrend::GetDataByPoint(UINT, CPoint, DataOfCurrentPoint*) { return 0; }
// A negative slot cannot index m_pFigures, so a caller has to test the result first.
int CCutStockTrend::IndicatorSlot() const { return -1; }
int CCutStockTrend::CursorX(int) { return -1; }
int CCutStockTrend::OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) { return CCutBase::OnChar(key, repeat, flags, view); }
// Returns 0 for every key without asking the base class, whereas OnChar passes its key on.
int CCutStockTrend::OnKey(UINT, UINT, UINT) { return 0; }
int CCutStockTrend::HitTest(CPoint point, CKqView* view, int selected, UINT flags) { return CCutBase::HitTest(point, view, selected, flags); }
int CCutStockTrend::MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) { return CCutBase::MouseDown(flags, pt, msg); }
int CCutStockTrend::MouseDBDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) { return CCutBase::MouseDBDown(flags, pt, msg); }
int CCutStockTrend::RButtonDown(UINT, CPoint, CKqView*, jwRefMouseMsg*) { return 0; }
int CCutStockTrend::RButtonUp(UINT, CPoint, CKqView*, jwRefMouseMsg*) { return 0; }
int CCutStockTrend::DrawObjOperate(CKqView* view, DrawOperate op, int n) { return CCutBase::DrawObjOperate(view, op, n); }
void CCutStockTrend::MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) { CCutBase::MoveHandleTo(handle, point, view, flags); }
void CCutStockTrend::OnOpen(int handle, CKqView* view) { CCutBase::OnOpen(handle, view); }
HCURSOR CCutStockTrend::GetHandleCursor(int handle) { return CCutBase::GetHandleCursor(handle); }
long CCutStockTrend::MenuMsg(UINT, LPARAM) { return 0; }
int CCutStockTrend::OnMenu(CMenu*) { return 0; }
// The same menu number for any point, so the place of the click makes no difference.
UINT CCutStockTrend::GetMenuID(UINT, CPoint) { return 24300; }
CString CCutStockTrend::GetKqHelpID(CPoint) { return m_strHelpID; }
int CCutStockTrend::TakeSteppedStock(const StockUserInfo*) { return 0; }
void CCutStockTrend::RestartRefreshTimer() {}
void CALLBACK CCutStockTrend::RefreshTimerProc(HWND, UINT, UINT_PTR, DWORD) {}
UINT CCutStockTrend::TrackETFMenu(CPoint) { return 0; }
int CCutStockTrend::CaptionAt(CPoint) { return -1; }
CDrawTStockTrendAdd* CCutStockTrend::AddStockTu(const StockUserInfo*, CKqView*) { return nullptr; }
void CCutStockTrend::AddPrice2Tu(const StockUserInfo*, CDrawTStockTrendAdd*) {}
void CCutStockTrend::DelPrice2Tu(const StockUserInfo*) {}
CDrawTStockTrendAdd* CCutStockTrend::GetPrice2Tu(const StockUserInfo*) { return nullptr; }
void CCutStockTrend::RemoveStockTu(const StockUserInfo*) {}
void CCutStockTrend::DelAllPrice2Tu(intptr_t, int) {}
void CCutStockTrend::AddStockBufToWnd() {}
void CCutStockTrend::AddStockWndToBuf(const StockUserInfo*) {}
void CCutStockTrend::AddStockSetCursorPos(int, CKqView*, CDC*) {}
void CCutStockTrend::AddStockZoomInOut(int, CKqView*, int) {}
void CCutStockTrend::UpAddStockPrice() {}
void CCutStockTrend::SizeAddStockTu(const CRect&) {}
long CCutStockTrend::OnDragData(UINT, LPARAM) { return 0; }
void CCutStockTrend::GetOverlays(CArray<CDrawTStockTrendAdd*, CDrawTStockTrendAdd*>&) {}
int CCutStockTrend::UpdateTipText(UINT, CPoint, CWnd*, void*) { return 0; }
int CCutStockTrend::OutPutToFile(CString, int, CWnd*) { return 0; }
int CCutStockTrend::GetInterzoneData(InterzoneData*) { return 0; }
int CCutStockTrend::FindMarkedMinute(int) { return -1; }
// The position is taken as the minute: 95 gives 95, with no multi-day offset subtracted.
int CCutStockTrend::MinuteOfDay(int pos) { return pos; }
// Returns an empty string for any argument, so a caller has to expect no text.
CString CCutStockTrend::MakeCopyText(int) { return CString(); }
void CCutStockTrend::AddAllInfoMark(DrawFenShiData*, int) {}
