// Services of the shell that many windows call: the formula library's dialogs, one line of
// input, market words, placing and focusing windows, the day-list download, the alarm run,
// data-service field groups, page ids of page descriptions, the information page and the
// status bar.
#pragma once

#include <afxwin.h>

#include <vector>

struct PageViewInfo;
class StockUserInfo;
class CKqView;

// The market-menu bases; any other base is answered unchanged.
constexpr int kMarketMenuBases[] = {24100, 24200, 24300, 24400, 24500, 24600};

// 0 without the formula-library binding.
INT_PTR OpenExpress(int nType, void* pRequest);
// The one-field input dialog: the entered text after OK, empty after Cancel. The text may
// not equal one of pTaken (exactly); dwStyle goes to the edit (ES_NUMBER: digits only);
// nMaxLength above 0 limits the text.
CString DoPublicInputDialog(LPCSTR lpszCaption, LPCSTR lpszPrompt, LPCSTR lpszText, const CStringArray* pTaken,
                            DWORD dwStyle, CWnd* pParent = nullptr, int nMaxLength = 0);
// base + 1, 2, 3 or 5 for market classes 0x1000, 0x2000, 0x4000/0x5000, 0x8000; -1 for
// another class; class -1 is the current market's.
int MenuIdForMarket(int nMenuBase, int nMarketClass);
// 0 only for class 0x1000 when the view's stock and pStock differ in market class (or the
// view shows none).
int IsViewStockInMarket(CKqView* pView, int nMarketClass, StockUserInfo* pStock);
// The registered base-view window first, then pWnd.
void FocusViewWindow(CWnd* pWnd);
// A view's right-button release: in the "what is this?" mode the main window is asked for
// help (57669; without a main window the mode ends), else the view takes the focus.
void RightButtonHelpOrFocus(CWnd* pView);
void SetFocusBaseViewWindow(CWnd* pWnd);
// 1 before the opening time of market 0x1100; 0 after it or without its record.
int IsBeforeMarketOpen();
int IsBeforeMarketOpenAt(int nMinuteOfDay);

// Mode 0: to the MDI client's top-left; 1: centred on the main frame; 2: its bottom-right
// corner on the client's bottom-right. Size kept.
void PlaceWindowAtMDIClient(CWnd* pWnd, int nMode);
namespace kr::quote {
// Where PlaceWindowAtMDIClient puts a window of that rectangle (all screen coordinates).
CPoint PlacementOrigin(const CRect& rcWindow, const CRect& rcClient, const CRect& rcMainFrame,
                       int nMode);
}  // namespace kr::quote

// The one favourites bar (ShowFavoritesBar, bars/favorites): made on a call with bCreate;
// the window of its folder of a kind, null without the bar (never made here) or the
// folder; shown docked (SW_SHOW) or hidden.
CWnd* GetFavoriteBar(BOOL bCreate);
CWnd* GetFavoriteFolderWnd(int nKey);
void ShowFavoriteBar(int nCmdShow);

// One item per stock class of the market (0x1140: the combined classes of 0x1100), with the
// class's command id, checked by the low byte of nChecked; classes of a category in
// pExclusions are left out. The number appended, 0 for an unknown market.
int AppendMarketClassItems(CMenu* pMenu, short nMarket, short nChecked = -1,
                           const std::vector<short>* pExclusions = nullptr);

// What the download library is handed to fetch one file; it may read more than these.
struct DayListDownloadRecord {
  char szAddress[MAX_PATH];        // the day-list file on the download server (string 30656)
  char szTargetFolder[MAX_PATH];   // folder 8 of the path service
  HWND hNotify;                    // the frame that gets the progress message
  UINT nProgressMessage;           // m_ZET_DOWNLOADDATA_MSG
  int nMode;                       // 1
  char szProgramFolder[MAX_PATH];
  char szSaveFolder[MAX_PATH];     // folder 8 again
};
// Fills the record and starts the day-list download (1); 0 without the download library or
// without the server address.
int StartDayListDownload(DayListDownloadRecord* pRecord);
// 1 when sent to the active frame; else the text is shown in a message box.
int ReportDownloadError(const CString& strText);
// 1 while an alarm run of the price-alarm list is active.
int IsAlertWindowReady();
void SetPriceAlarmListWindow(CWnd* pWnd);

// The finance field group of a data-service request, -1 for other codes.
int DataServiceFieldGroup(int nRequestCode);
// 26201 for type 130, 29849 for type 272 with option 'J', else 26201 for 272; else -1.
int PageIdForPageInfo(const PageViewInfo* pInfo);
// The information page's view (28691, opened when needed) shows the text; 0 without one.
int OpenInfoPageWithText(const CString& strText);
// The information page's browser shows the address.
void ShowInInfoPage(LPCSTR lpszAddress);

// The status bar 4099 of the frame (null: the main window); 0 without a window.
int CreateStatusBar(CFrameWnd* pFrame);
// The process-wide status window, null until the status bar holds one.
CWnd* GetStatusWnd();
