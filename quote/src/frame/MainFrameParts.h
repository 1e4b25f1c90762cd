// What the main frame's files share: the steps that reach other parts of the client,
// kept in one replaceable record so that a test can watch them happen in order.
#pragma once

#include <afxwin.h>

#include <functional>

class CMainFrame;

namespace kr::quote {

// How an address is shown: in the information page, the notice window, or the notice
// window with a content area of 555 x 290.
enum class AddressKind { InfoPage, Notice, NoticeSized };

struct MainFrameSteps {
  // Commands.
  std::function<void(AddressKind, const CString&)> showAddress;
  std::function<void()> connectAll;  // after a successful log-in
  std::function<void(CMainFrame*)> tradeBarCommand;
  // Creation (steps 7 and 10 of OnCreate).
  std::function<void(CMainFrame*)> createStatusBar;
  // The left information-tree bar, right after the status bar.
  std::function<void(CMainFrame*)> createInfoTreeBar;
  std::function<bool(CMainFrame*)> createTradeBar;
  // The close, in its order.
  std::function<void()> saveExitSettings;
  std::function<void()> hideNewsTicker;
  std::function<void()> clearOpenPages;
  std::function<void()> stopCommThreads;
  std::function<void(CMainFrame*)> destroyBars;
  std::function<void()> releaseShellObjects;
  std::function<void(CMainFrame*)> frameClose;
  std::function<void()> sendTradeQuit;
  std::function<void()> endProcess;
};

// The steps in use; each starts as the real call.
MainFrameSteps& MainFrameHooks();
// Puts the real calls back.
void ResetMainFrameHooks();

// The sites of the web address table, from UIConfig.ini [Web].
struct WebSites {
  CString enterpriseId, home, pick, second;
};
WebSites ReadWebSites();
struct UrlTarget {
  enum class Kind { None, InfoPage, Notice, ScreenCapture, TradeBar } kind;
  CString address;
};
// What a command of 50000..50854 opens; None for an id outside the table.
UrlTarget UrlForCommand(UINT nID, const WebSites& sites);

// The frame's menu: the stock-market menu of the menu library.
UINT FrameMenuId();

// Set while CloseOtherFrames sends its closes.
void SetClosingOtherFrames(bool closing);
bool IsClosingOtherFrames();
bool IsHistoryReplayFrame(CFrameWnd* pFrame);
// Before the frame exists: WM_CLOSE to every open page but pKeep.
void CloseOpenPagesExcept(CFrameWnd* pKeep);

// The text of message 0x97EC: a decimal market type, one space, a code.
struct ShowStockRequest {
  bool valid = false;  // false: no space, or a space first
  int market = -1;
  CString code;        // trimmed
};
ShowStockRequest ParseShowStockText(LPCSTR text);
// The code other programs send in the hexadecimal digits of WM_USER+6's wParam.
CString CodeTextOfNumber(WPARAM wParam);

// The document manager's page by key (a stand-in until page keys exist).
void OpenPageByKey(const CString& key);

}  // namespace kr::quote
