// The keyboard finder's pop-up: caption strip, result list, input line, pin and close.
#pragma once

#include <afxwin.h>

#include "finder/KeyboardDataList.h"

class CZetButton;
struct KqOpenExpressUseData;
struct KqShowKeyboardInfo;

class CWndKeyboard;

// The input line: its own keys go to the finder before the edit sees them.
class CKeyboardEdit : public CEdit {
 public:
  CWndKeyboard* m_pFinder = nullptr;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

class CWndKeyboard : public CWnd {
 public:
  static constexpr UINT kMsgKeyInput = WM_USER + 10;
  static constexpr DWORD kPinned = 0x400;
  enum : UINT { kListId = 101, kInputId = 102, kPinId = 103, kCloseId = 104 };
  static constexpr UINT_PTR kTimerId = 1;
  static constexpr int kCaption = 15, kBelowList = 22, kInputHeight = 21;

  CWndKeyboard();
  ~CWndKeyboard() override;

  BOOL CreateKeyboard(CWnd* owner, int left, int top, int right, int bottom);
  void ShowKeyboard(int command);
  BOOL PreTranslateMessage(MSG* msg) override { return CWnd::PreTranslateMessage(msg); }
  LRESULT OnKeyInput(WPARAM key, CWnd* sender);
  bool IsPinned() const { return (m_dwFlags & kPinned) != 0; }
  void SetPinned(bool pinned);

  // The placement rule: the rectangle the finder takes for a request's rectangle and style.
  static CRect Place(const CRect& given, DWORD style, int width, int height);

  CKeyboardDataList m_wndList;
  CKeyboardEdit m_wndInput;
  CZetButton* m_pPin = nullptr;
  CZetButton* m_pClose = nullptr;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  int OnCreateWindow();
  void Layout();
  void Paint();
  void OnTimerTick();
  void FocusHost();
  void ClearLine();
  DWORD m_dwFlags = 0;
  CFont* m_pFont = nullptr;
  CBrush m_brush;
  int m_nHeldByte = 0;  // the lead byte of a double-byte character arriving through the list
};

namespace formulary {
// The one finder of the process, or null.
extern CWndKeyboard* g_pWndKeyboard;
// Request 0x500: makes the hidden finder when needed, then hands over the request.
INT_PTR UpdateKeyboardFromHost(int command, KqOpenExpressUseData* request);
// Destroys the finder (the library's unload).
void DestroyKeyboard();
}  // namespace formulary

// Request 0x600: feeds, places and shows the finder; its window handle, or 0 without one.
INT_PTR OpenKeyboardWizard(int showCommand, KqOpenExpressUseData* request);
