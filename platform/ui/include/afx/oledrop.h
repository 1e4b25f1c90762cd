// The framework's drop target without COM: a window registers one and it answers the four
// calls of a drag passing over it. Nothing in this system starts such a drag, so the calls
// come from whoever drives one (a test, a future drag source); the registered target is
// kept as the window's property "OleDropTargetInterface", where such a source finds it.
#pragma once

#include "afx.h"
#include "afx/msgmap.h"
#include "afx/oledata.h"
#include "afx/types_ui.h"

typedef DWORD DROPEFFECT;
#define DROPEFFECT_NONE 0
#define DROPEFFECT_COPY 1
#define DROPEFFECT_MOVE 2
#define DROPEFFECT_LINK 4
#define DROPEFFECT_SCROLL 0x80000000

#define KR_DROP_TARGET_PROP "OleDropTargetInterface"

class CWnd;

class COleDropTarget : public CCmdTarget {
  DECLARE_DYNAMIC(COleDropTarget)
 public:
  COleDropTarget() = default;
  ~COleDropTarget() override;
  COleDropTarget(const COleDropTarget&) = delete;
  COleDropTarget& operator=(const COleDropTarget&) = delete;

  // False without a window, when this target is registered already or the window has one.
  BOOL Register(CWnd* pWnd);
  void Revoke();
  // The target a window registered, null when none.
  static COleDropTarget* FromHandle(HWND hWnd);

  // What a drop here would do; the defaults refuse.
  virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
  virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                              DROPEFFECT dropList, CPoint point);
  virtual void OnDragLeave(CWnd* pWnd);
  virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);

  HWND m_hWnd = nullptr;  // the registered window
};
