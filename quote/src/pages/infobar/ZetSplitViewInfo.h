// CZetSplitViewInfo: the information bar's one view: an analysis unit whose tabs are
// information pages that follow the instrument of the page view it follows. Its tabs are
// fixed: no unit menu, no module choice.
#pragma once

#include "info/split/KqSplitViewBase.h"

struct InfoTabRecord;
class CViewCutPage;

class CZetSplitViewInfo : public CKqSplitViewBase {
  DECLARE_DYNCREATE(CZetSplitViewInfo)

 public:
  // The strip: the tab list "^" at the left, the operations "操" at the right.
  static constexpr DWORD kStripItems = 0x1000 | 0x4000;
  static constexpr DWORD kStripMode = 0x80000;

  // A tab view of the record's class with its caption and id, its page built from the
  // record's description; null for no record, no class or no view.
  CView* AddInfoTab(const InfoTabRecord* pRecord, int bActivate);

  int CreateTab(long nFlags, void* pStrip) override;
  // An answer the bar passes on goes to the tabs only: the frame's pages had it from the
  // frame already, and a pushed record applied twice would count twice.
  LRESULT OnCommNotify(WPARAM wParam, LPARAM lParam) override;
  // The bar sizes the view: the strip and the shown tab follow.
  void OnSize(UINT nType, int cx, int cy) override;
  LRESULT OnCoolTabClick(WPARAM wParam, LPARAM lParam) override;
  void ShowBlockMenu(UINT, int, int) override {}
  CViewCutPage* OnPageCommand(int, int, int) override { return nullptr; }

  // Who opens the bar's menu for "操" (the bar sets it).
  void SetMenuOwner(CWnd* pOwner) { m_pMenuOwner = pOwner; }

 protected:
  CWnd* m_pMenuOwner = nullptr;
};
