// The windows of other parts of the client that the shell opens (block manager, the list of
// blocks holding a stock, the selection result table, the price-alert list and its settings
// sheet, the index dialog, the animated picture). Each part fills its slot when it comes;
// an empty slot does nothing and says so in the log.
#pragma once

#include <afxwin.h>

class StockUserInfo;
struct InterzoneData;

namespace kr::quote {

// The modal dialogs the command router runs; each part fills its slot.
enum class ShellDialog : int {
  MultiPeriod,      // multi-period input; IDOK goes on with the period
  SystemSettings,   // the system settings sheet; ShellDialogArgs::mode = the page's position
  BlockBatch,       // batch add to block
  BlockCalc,        // block set calculation
  FuturesCalc,      // futures calculator
  Arbitrage,        // arbitrage analysis
  ProfitLoss,       // profit and loss calculator
  AreaStatistics,   // interval statistics: stock, mode = the period class (-1 the stock alone)
  IndexUserDef,     // index bar settings; data = an IndexBarBinding or null (nothing bound)
  ChangeIcon,       // program icon
  SelectStock,      // stock selection: mode 0x200 select, 0x100 overlay; data = the market class
  PhaseSort,        // interval analysis
  InfoGrade,        // information-service grade
  DataManager,      // data maintenance sheet "数据管理"
  DayTip,           // tip of the day
  ChangePassword,   // data = a 192-byte block (user name and passwords) filled on IDOK
  ScreenCapture,    // screen capture
  TableSetting,     // the column chooser; mode = its template (30842 the ranking items, 0 the field groups)
  Publishing,       // information publishing, the main window as owner
  ShortKey,         // the shortcut-key dialog
  InfoSettings,     // information settings
  ColumnSettings,   // the star field's X and Y columns
  MoveCost,         // the move-cost distribution settings
  Count
};

// What the interval statistics open over (ShellDialogArgs::data): the chart view and the
// range it hands over (null: none).
struct AreaStatisticsSource {
  CView* view = nullptr;
  const struct ::InterzoneData* range = nullptr;
};

// The status window's values the index bar settings edit in and out.
struct IndexBarBinding {
  int* seconds = nullptr;
  unsigned char* show = nullptr;
};

struct ShellDialogArgs {
  CWnd* owner = nullptr;
  int mode = 0;
  const StockUserInfo* stock = nullptr;
  void* data = nullptr;
};

// The modeless windows the router keeps one of each; made with their owner and the address
// of the pointer the window clears when it goes.
enum class ShellWindow : int {
  InvestCalc,       // stock calculator
  OptionReport,     // option quotation report
  BrokerList,       // broker list
  HtmlDialog,       // browser dialog
  MemoBrowser,      // memo browser for a stock
  BlockInclude,     // the blocks that contain a stock
  UniteAnalysis,    // linked analysis
  ServerCondition,  // server-condition stock selection
  InfoSearch,       // information search
  StockToHK,        // A-share and H-share comparison
  Count
};

struct ShellWindowHooks {
  // Modal block manager over owner in a mode (0x40 the manager, 0xF300F3 saving the
  // selection results to a block); its result.
  int (*runBlockManager)(CWnd* owner, DWORD mode) = nullptr;
  // Modal range chooser over owner: mode 0 the owner's stock range, 2 the common blocks.
  int (*runIncludedStocks)(CWnd* owner, int mode) = nullptr;
  // The stock-selection result table made as a child of parent with that control id; the
  // shell owns the window object it answers.
  CWnd* (*createSelectResultGrid)(CWnd* parent, UINT id) = nullptr;
  // Removes the table's rows below its fixed ones and clears its selection.
  void (*clearSelectResultGrid)(CWnd* grid) = nullptr;
  // The modeless price-alert list made over parent; the window clears *backPointer when it
  // goes.
  CWnd* (*createPriceAlarmList)(CWnd* parent, CWnd** backPointer) = nullptr;
  // Whether the price-alert settings ask for the list to show itself.
  int (*priceAlarmListShown)() = nullptr;
  // Modal price-alert settings sheet ("预警设置") over owner, bound to the list's alerts.
  int (*runPriceAlarmSheet)(CWnd* owner, CWnd* alarmList) = nullptr;
  // Modal index-bar settings over owner.
  int (*runIndexDialog)(CWnd* owner) = nullptr;
  // An animated picture made as a child of parent with that control id.
  CWnd* (*createPictureEx)(CWnd* parent, UINT id) = nullptr;
  // Modal feedback report over a screenshot file (its path and its name without ".bmp").
  int (*runScreenReport)(const CString& imagePath, const CString& pictureName) = nullptr;
  // The router's modal dialogs (their result) and modeless windows.
  int (*runDialog[(int)ShellDialog::Count])(const ShellDialogArgs& args) = {};
  CWnd* (*makeWindow[(int)ShellWindow::Count])(CWnd* owner, CWnd** backPointer, const StockUserInfo* stock) = {};
};

// The views and look-ups of the information and analysis parts the frame hands work to.
struct ShellViewHooks {
  // The information page's browser shows the address (flag 1: navigate).
  void (*openInBrowser)(CView* infoView, const CString& address, int flag) = nullptr;
  // A combination analysis by name handed to the page view (code 4103); its unit count,
  // negative when unknown.
  int (*lookUpCombination)(CView* pageView, const CString& name) = nullptr;
  // The favourites view with a favourites file.
  void (*showFavourites)(const CString& folder, const CString& name) = nullptr;
};
ShellViewHooks& GetShellViewHooks();
ShellWindowHooks& GetShellWindowHooks();

// The slots as the shell calls them: an empty slot logs its name and answers 0 or null.
int RunBlockManagerWindow(CWnd* owner, DWORD mode);
int RunIncludedStocksWindow(CWnd* owner, int mode = 0);
CWnd* CreateSelectResultGridWindow(CWnd* parent, UINT id);
void ClearSelectResultGridWindow(CWnd* grid);
CWnd* CreatePriceAlarmListWindow(CWnd* parent, CWnd** backPointer);
int IsPriceAlarmListShown();
int RunPriceAlarmSheetWindow(CWnd* owner, CWnd* alarmList);
int RunIndexDialogWindow(CWnd* owner);
CWnd* CreatePictureExWindow(CWnd* parent, UINT id);
int RunScreenReportWindow(const CString& imagePath, const CString& pictureName);
// 0 (as a cancelled dialog) for an empty slot.
int RunShellDialog(ShellDialog which, const ShellDialogArgs& args);
CWnd* MakeShellWindow(ShellWindow which, CWnd* owner, CWnd** backPointer, const StockUserInfo* stock);

}  // namespace kr::quote
