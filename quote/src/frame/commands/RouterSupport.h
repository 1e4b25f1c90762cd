// What the command router's families share: the active page view's class tests, the key
// presses handed to a view and the families themselves, each answering whether it took the
// command.
#pragma once

#include <afxwin.h>

class CKqChildFrame;
class CViewCutPage;
class CMainFrame;
class StockUserInfo;

namespace kr::quote::router {

// True when obj's class or one of its bases carries that name (null: false). The views of
// later parts are told apart by name, so the router needs none of their headers.
bool IsClass(const CObject* obj, const char* name);

// A synchronous key press: WM_KEYDOWN with the key and lParam; with raise, the keyboard
// wizard is held back for this one call only.
void SendKey(CWnd* view, UINT key, LPARAM lParam = 0, bool raise = false);

// WM_COMMAND with the id to a cut page (the forwarding rule); other views get nothing.
void Forward(CViewCutPage* view, UINT id);

CMainFrame* MainFrame();
// The stock the page shows, or null.
StockUserInfo* CurrentStock(CViewCutPage* view);

struct Context {
  CKqChildFrame& frame;
  CViewCutPage* view;  // the active page view; null without a page
  UINT id;
};

// The families in the order the router asks them.
bool RouteEarly(const Context& c);          // fonts, the browser page, tip of the day, comm options
bool RouteBars(const Context& c);           // 29789-29792
bool RouteFirstTable(const Context& c);     // display switches, keys and clicks 29794-29816
bool RouteCharts(const Context& c);         // periods, 51021-51024, recent days
bool RouteViewCommands(const Context& c);   // keys, layout and table operations of the second table
bool RouteDisplay(const Context& c);        // right bar, full screen, favourites, page bar
bool RoutePages(const Context& c);          // pages opened, menu items
bool RouteTools(const Context& c);          // formula dialogs, alarms, tools and calculators
bool RouteBlocks(const Context& c);         // own-selection and block dialogs
bool RouteExRights(const Context& c);       // 29918-29922, 30012
bool RouteSettings(const Context& c);       // the settings sheet, restore defaults
bool RouteConnection(const Context& c);     // connect, disconnect, data
// The page type of the analysis report a command opens; -1 ends the command.
int AnalysisReportType(UINT id);
// The main-menu item step of 29880-29882 and 29884-29886 (before they are forwarded).
void RunMenuItemStep(const Context& c);

// The main frame's window style out of full screen: overlapped, less the caption when the
// frame draws its own.
DWORD WindowedFrameStyle();
constexpr DWORD kFullScreenStyle = 0x80880000;

// The settings sheet's page keys in order, and which page an argument selects.
extern const int kSettingsPageKeys[9];
int ChooseSettingsPage(const int* keys, int count, int page);

// "ColorTempl.cfg" and "FontTempl.cfg" of the folder copied back from their ".bak": 1 when
// both copies succeed.
int RestoreDefaultTemplates(const CString& settingsFolder);

}  // namespace kr::quote::router
