// The windows of other parts of the client that the shell opens (block manager, the list of
// blocks holding a stock, the selection result table, the price-alert list and its settings
// sheet, the index dialog, the animated picture). Each part fills its slot when it comes;
// an empty slot does nothing and says so in the log.
#pragma once

#include <afxwin.h>

namespace kr::quote {

struct ShellWindowHooks {
  // Modal block manager over owner in a mode (0x40 the manager, 0xF300F3 saving the
  // selection results to a block); its result.
  int (*runBlockManager)(CWnd* owner, DWORD mode) = nullptr;
  // Modal list of the blocks that contain a stock (range mode) over owner.
  int (*runIncludedStocks)(CWnd* owner) = nullptr;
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
};

ShellWindowHooks& GetShellWindowHooks();

// The slots as the shell calls them: an empty slot logs its name and answers 0 or null.
int RunBlockManagerWindow(CWnd* owner, DWORD mode);
int RunIncludedStocksWindow(CWnd* owner);
CWnd* CreateSelectResultGridWindow(CWnd* parent, UINT id);
void ClearSelectResultGridWindow(CWnd* grid);
CWnd* CreatePriceAlarmListWindow(CWnd* parent, CWnd** backPointer);
int IsPriceAlarmListShown();
int RunPriceAlarmSheetWindow(CWnd* owner, CWnd* alarmList);
int RunIndexDialogWindow(CWnd* owner);
CWnd* CreatePictureExWindow(CWnd* parent, UINT id);

}  // namespace kr::quote
