// The library's start-up list: every message it registers and every class-wide object it
// makes when it loads. They live in this one file so that they come into being in the
// order written here, before any window of the library exists, and go in the reverse
// order when the library is unloaded. A registration that fails leaves its variable 0.
#include "CoolControlsManager.h"
#include "DlgTimedMessageBox.h"
#include "EditEidolon.h"
#include "WidgetryMessages.h"
#include "ZetBaseDialog.h"
#include "datatip/tip_shared.h"
#include "ZetMenuImages.h"
#include "ZetNewsPreView.h"
#include "ZetScrollBar.h"
#include "ZetToolBarImages.h"

// ---- registered messages ------------------------------------------------------------------

UINT TRACEBOX_BUTTON_EXPLOYER = RegisterWindowMessageA("DataTip Explorer");
UINT TRACEBOX_BUTTON_PRE = RegisterWindowMessageA("DataTip Pre");
UINT TRACEBOX_BUTTON_NEXT = RegisterWindowMessageA("DataTip Next");
UINT TRACEBOX_BUTTON_CLOSE = RegisterWindowMessageA("DataTip Close");
UINT ZET_OPEN_DATA_TIP_MSG = RegisterWindowMessageA("Open DataTip");
UINT CKqStatusBarMsgWnd_Send_Parent = RegisterWindowMessageA("CKqStatusBarMsgWnd_Send_Parent");
UINT CZetNumEdit_ONEDITUPDATE = RegisterWindowMessageA("ZET NumEdit EditUpdate");
UINT CZetScrollBar::zet_vertscroll_lbuttonup = RegisterWindowMessageA("ZET_VERTSCROLL_LBUTTONUP");
UINT CZetScrollBar::zet_horzscroll_lbuttonup = RegisterWindowMessageA("ZET_HORZSCROLL_LBUTTONUP");
// The variable's name lacks the "ON" its registered text has; senders of other programs
// use the text, so the text stays.
UINT BCGM_CHANGE_ACTIVE_TAB = RegisterWindowMessageA("BCGM_ONCHANGE_ACTIVE_TAB");
UINT BCGM_ON_HSCROLL = RegisterWindowMessageA("BCGM_ON_HSCROLL");
UINT BCGM_ONRBUP_ACTIVE_TAB = RegisterWindowMessageA("BCGM_ONRBUP_ACTIVE_TAB");

// ---- class-wide objects -------------------------------------------------------------------
// One slot per object, in the order they must be made. A class that is written later puts
// its definition on its slot (and its header among the includes above) instead of in a
// file of its own, so the order holds.
//
// 1. CCoolControlsManager::m_ctrlMap, CCoolControlsManager::m_dlgMap: empty
//    pointer-to-pointer maps, block size 10.
CMapPtrToPtr CCoolControlsManager::m_ctrlMap(10);
CMapPtrToPtr CCoolControlsManager::m_dlgMap(10);
// 2. CCoolControlsManager::m_threadMap: an empty map, block size 10, keyed by the whole
//    thread id.
CMap<DWORD, DWORD, void*, void*> CCoolControlsManager::m_threadMap(10);
// 3. The process-wide cool controls manager, default-constructed. Its switch and hot
//    control are plain values, constant-initialised.
constinit BOOL CCoolControlsManager::m_bEnabled = TRUE;
constinit HWND CCoolControlsManager::m_hControl = nullptr;
static CCoolControlsManager g_coolControlsManager;
CCoolControlsManager& GetCtrlManager() { return g_coolControlsManager; }
// 4. The formula parameter panel's placeholder text, "Param#".
CString g_strEidolonParam("Param#");
// 5. The data tip's default colours, read from the system: COLOR_INFOBK, COLOR_INFOTEXT,
//    COLOR_INFOBK, COLOR_INFOTEXT (text background, text, title background, title text).
namespace kr::widgetry::datatip {
Colours g_colours;
Colours& TheColours() { return g_colours; }
// Plain numbers, constant-initialised: they need no place in the order.
constinit Extents g_extents;
Extents& TheExtents() { return g_extents; }
// 6. The shared data tip window, null; at unload its window handle is dropped (the window
//    is not destroyed) and the object deleted.
SharedTip g_sharedTip;
SharedTip& TheSharedTip() { return g_sharedTip; }
// 7. The data tip's class brush and text-area brush, empty; deleted at unload.
Brushes g_brushes;
Brushes& TheBrushes() { return g_brushes; }
}  // namespace kr::widgetry::datatip
// 8. CZetMenuImages::m_Images: a default-constructed toolbar image set.
CZetToolBarImages CZetMenuImages::m_Images;
// 9. The toolbar image set's two shared memory drawing contexts: null; deleted at unload
//    when they exist.
// Constant-initialised, so that the DCs the image set above makes are not reset here.
constinit ZetImageDCs CZetToolBarImages::m_drawDCs;
// 10. CDlgTimedMessageBox::m_mapTimerIdToClassMe: an empty pointer-to-pointer map, block
//     size 10.
CMapPtrToPtr CDlgTimedMessageBox::m_mapTimerIdToClassMe(10);
// 11. CDlgTimedMessageBox::m_sectMap: a critical section with spin count 0; when it cannot
//     be made, the framework's memory exception for an out-of-memory error, else its OLE
//     exception with the error code.
CCriticalSection CDlgTimedMessageBox::m_sectMap;
// 12. CZetNewsPreView::PrintSet: four integers 0 and an empty title.
CZetNewsPreView::PrintSet CZetNewsPreView::m_printSet;
// 13. The dialog base's shared caption-button image list: null, made on first use, deleted
//     at unload when it exists.
CZetBaseDialog::CImages CZetBaseDialog::m_captionImages;
