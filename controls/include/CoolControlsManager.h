// CCoolControlsManager: the flat look for the system's standard controls. Each managed
// control keeps its own window procedure and painting; a painter that takes its place
// passes every message on and then paints the control's 3-D borders and parts over in a
// flat style, raised while the mouse rests on it or while it has the focus. A 100 ms
// thread timer follows the mouse. Offered to host programs; the library installs it
// nowhere itself.
#pragma once

#include <afxwin.h>

class CCoolControlsManager {
 public:
  // The painters (cool_painters.h holds their definitions; hosts never see them).
  class CCMCore;
  class CCMDialog;
  class CCMControl;
  class CCMPushButton;
  class CCMCheckBox;
  class CCMRadioButton;
  class CCMEdit;
  class CCMEditCombo;
  class CCMComboBox;
  class CCMDateTime;
  class CCMUpDown;
  class CCMScrollBar;
  class CCMIPAddress;
  class CCMTrackbar;
  class CCMHeaderCtrl;
  class CCMToolbar;
  class CCMTabControl;

  CCoolControlsManager();
  // Copies the mode, the global hook and the timer id, nothing else: the maps are shared.
  CCoolControlsManager(const CCoolControlsManager& other);
  CCoolControlsManager& operator=(const CCoolControlsManager& other);
  // Unhooks every hooked thread, gives every managed window its own procedure back and
  // deletes the painters.
  virtual ~CCoolControlsManager();

  // Every direct child control of the dialog (nested dialogs skipped), then the dialog
  // itself, which then adds the children it gets later.
  void Install(HWND hDlg);
  // RemoveControl for every direct child; the dialog's own painter stays.
  void Uninstall(HWND hDlg);
  void AddDialog(HWND hDlg);
  void RemoveDialog(HWND hDlg);
  // 1 when a painter was made for the control. lpszClass NULL: read from the window.
  int AddControl(HWND hWnd, LPCSTR lpszClass = nullptr);
  int RemoveControl(HWND hWnd);

  // A WH_CALLWNDPROC hook for the thread ((DWORD)-1: the calling one) that adds dialogs
  // as they initialise (mode 1) or child controls as they are created (any other mode).
  void InstallHook(DWORD dwThreadID, int nInstallMode);
  void UninstallHook(DWORD dwThreadID);
  // A hook for every thread whose procedure the module exports as "CCM_CallWndProc";
  // the manager never releases it.
  void InstallGlobalHook(HINSTANCE hInstance, int nInstallMode);

  // Whether the thread hooks add new windows; painters already made keep painting.
  void Enable(BOOL bEnable) { m_bEnabled = bEnable; }
  BOOL IsEnabled() const { return m_bEnabled; }

  // One step of following the mouse: the control under it (or under its parent) is hot.
  void TimerProc();

  // Control window -> its CCMControl.
  static CMapPtrToPtr m_ctrlMap;
  // Thread id -> the hook set for it. Keyed by the whole id: two threads whose ids share
  // their low 16 bits are two entries.
  static CMap<DWORD, DWORD, void*, void*> m_threadMap;

 protected:
  // Dialog window -> its CCMDialog.
  static CMapPtrToPtr m_dlgMap;
  static BOOL m_bEnabled;
  // The control painted hot by the timer, NULL when none.
  static HWND m_hControl;

  int m_nInstallMode = 0;
  HHOOK m_hhkGlobal = nullptr;
  UINT_PTR m_uTimerID = 0;

 private:
  static LRESULT CALLBACK CtrlWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK DlgWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK CallWndProcHook(int nCode, WPARAM wParam, LPARAM lParam);
  static void CALLBACK HoverTimer(HWND, UINT, UINT_PTR, DWORD);
  static CCMControl* Painter(HWND hWnd);
  void StartTimer();
  void StopTimer();
};

// The process-wide manager, made when the library loads.
CCoolControlsManager& GetCtrlManager();
