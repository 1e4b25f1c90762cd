// A headless chart view: a real window of its own class and the view mixin. Answers that
// reach it go to every chart object in its object list.
#pragma once

#include <afxwin.h>

#include "KqView.h"

class CTestView : public CWnd, public CKqView {
 public:
  CTestView() = default;
  ~CTestView() override;

  // A child-less pop-up window of the given client size at the given screen point.
  BOOL CreateHeadless(const CRect& screen);

  HWND GethWnd() override { return GetSafeHwnd(); }
  CWnd* GetSelfWnd() override { return this; }
  // Counts the repaint requests of its elements.
  void InvalObject(CKqBase* obj) override;

  // Hands a communication event record to each object of the object list.
  void DeliverAnswer(UINT message, LPARAM record);

  int m_nInvalidations = 0;
};
