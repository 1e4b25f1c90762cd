// The data tip's opening call, which the dialog base makes without needing the tip: it
// shows nothing, so a build without the tip only skips a call that has no effect.
#pragma once

#include <afxwin.h>

long ZetOpenTip(CPoint point, CString strTitle, CString strText, DWORD dwStyle, CWnd* pParent, void* pOwner)
    __attribute__((weak));

namespace kr::widgetry {
inline void OpenTip(CPoint point, const CString& title, const CString& text, DWORD style, CWnd* parent,
                    void* owner) {
  if (&ZetOpenTip) ZetOpenTip(point, title, text, style, parent, owner);
}
}  // namespace kr::widgetry
