// The state the host requests keep between calls, one for the whole process and shared by
// every page frame: the block-statistics run, the windows that signed up, the alert sound.
// A window that signed up is kept with its handle and reached only while that handle is
// still its window.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

class BlockTypeInfo;
class CProgressDlg;
class StockArea;
class UnionSelCondition;

namespace kr::quote::host {

class KeptWindow {
 public:
  void Set(CWnd* wnd) {
    m_pWnd = wnd;
    m_hWnd = wnd ? wnd->GetSafeHwnd() : nullptr;
  }
  void Clear() { Set(nullptr); }
  // The window while it lives under the handle it was kept with; null otherwise.
  CWnd* Live() const {
    if (!m_pWnd || !m_hWnd || !::IsWindow(m_hWnd)) return nullptr;
    CWnd* now = CWnd::FromHandlePermanent(m_hWnd);
    return now == m_pWnd || now == nullptr ? m_pWnd : nullptr;
  }
  HWND Handle() const { return Live() ? m_hWnd : nullptr; }
  // Sends to the window while it lives; 0 otherwise.
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const {
    HWND h = Handle();
    return h ? ::SendMessage(h, message, wParam, lParam) : 0;
  }

 private:
  CWnd* m_pWnd = nullptr;
  HWND m_hWnd = nullptr;
};

using BlockTypeList = CTypedPtrArray<CPtrArray, BlockTypeInfo*>;
using StockAreaList = CArray<StockArea*, StockArea*>;

struct HostState {
  BlockTypeList* pBlockTypeList = nullptr;  // owned, with its types
  KeptWindow blockAnalysisWnd;
  int nCurBlockType = 0;
  UnionSelCondition* pUnionCondition = nullptr;  // owned
  StockAreaList* pStockAreaList = nullptr;       // owned, with its areas
  KeptWindow alarmWnd;
  int bAlarmSoundOn = 0;
  KeptWindow blockNameWnd;
  // The modeless price-alert list; its window clears the pointer when it goes.
  CWnd* pPriceAlarmListDlg = nullptr;
  // The progress of a selection or report run, and of block statistics, imports and data
  // jobs; each dialog clears its slot when its window goes.
  CProgressDlg* pSelectProgressDlg = nullptr;
  CProgressDlg* pBatchProgressDlg = nullptr;
};
HostState& GetHostState();

// The block statistics' list, areas and condition freed; the statistics dialog forgotten.
void EndBlockStatistics();
// Everything above released (the shell's close), the progress dialogs included.
void ReleaseHostState();

// The status window while it lives: the one signed up here, else the status bar's
// (GetStatusWnd).
void SetStatusWindow(CWnd* wnd);
HWND StatusWindow();

}  // namespace kr::quote::host
