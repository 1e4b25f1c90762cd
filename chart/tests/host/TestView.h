// A headless chart view: a real window of its own class and the view mixin. Answers that
// reach it go to every chart object in its object list.
#pragma once

#include <afxwin.h>

#include <utility>
#include <vector>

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

  // Notes the menu and answers no choice.
  int CreatePopupMenu(UINT id, CPoint, CMenu&, CWnd*, int, char) override {
    m_menus.push_back(id);
    return 0;
  }

  // Hands a communication event record to each object of the object list.
  void DeliverAnswer(UINT message, LPARAM record);

  int m_nInvalidations = 0;
  // Right releases the window got, as (flags, client point): the ones the chart sends itself.
  std::vector<std::pair<WPARAM, CPoint>> m_rightReleases;
  // The menus the chart showed, by resource id.
  std::vector<UINT> m_menus;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
