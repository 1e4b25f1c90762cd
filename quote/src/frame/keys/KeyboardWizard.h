// The keyboard finder of the formula library opened on a keystroke, the market order it
// searches in, and the rules that turn what it hands back into a page.
#pragma once

#include <afxwin.h>

class CKqChildFrame;
struct KqCurKeyInfo;
struct KqShowKeyboardInfo;

// A keystroke and where the finder goes for it (host request 23 and the windows that place
// the finder themselves).
struct KqKeyWizardRequest {
  MSG* m_pMsg = nullptr;
  KqShowKeyboardInfo* m_pPlace = nullptr;
};

// The finder at the window's lower edge for the key; the library's answer, 0 when not opened.
// (OpenKeyboardWizardOnKey is declared with the frame.)
// The same with the caller's placement: the window's rectangle goes into it, its top moved
// to the bottom, only when its style has any of the bits 12 or 3.
int OpenKeyboardWizardAt(CWnd* pWnd, MSG* pMsg, KqShowKeyboardInfo* pPlace);
// The finder for a key-down or character message, placed as the caller says, pWnd the pick
// target; nothing for modifier or navigation keys. A message with no key opens it with the
// placement's code typed, one character after another (a window asking for the finder on an
// instrument of its own).
int ShowKeyboardFinder(CWnd* pWnd, MSG* pMsg, KqShowKeyboardInfo* pPlace);
// The caller's placement as it stands, the window stored in it as the pick target.
int OpenKeyboardWizardWithInfo(CWnd* pWnd, KqKeyWizardRequest* pRequest);

namespace kr::quote::keys {

// The text the finder starts with for a key or character; empty when the key does not open
// it (a modifier held, Enter, Escape, punctuation, function keys, no key).
CString WizardTextForKey(UINT message, UINT code, bool alt, bool shift, bool ctrl);
// The same with the keyboard's modifiers as they are now.
CString WizardTextForKey(UINT message, UINT code);

// The page id a finder text opens (-1 none, -5 the page's own stock's finance, 30114 the
// main menu, 29790 a command to the frame).
int PageIdForKeyText(CKqChildFrame* pFrame, const char* text, int source);
// 1 when the frame acts on the finder's result itself, 0 when the page gets it, 29790 when
// the frame is to run command 29790. May put the page's stock into the result.
int ShouldPageTakeKeyResult(CKqChildFrame* pFrame, int source, KqCurKeyInfo* pResult);
// On the split-view base page: 1 when the page took the result (or its stock page opened),
// else what the page answered; 0 elsewhere.
int RouteKeyResultToSplitPage(CKqChildFrame* pFrame, int source, KqCurKeyInfo* pResult);

}  // namespace kr::quote::keys
