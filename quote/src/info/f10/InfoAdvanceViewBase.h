// CInfoAdvanceViewBase: one of the four views of the company-information (F10) frame, an
// analysis unit whose tabs are modules: each module a page view of its class opened on its
// page description, made on first selection and kept on the frame's instrument. The view
// remembers the last module of its position ("UserData" "LastView<position>").
#pragma once

#include <afxtempl.h>

#include "info/split/KqSplitViewBase.h"
#include "info/split/ZetSplitModule.h"

class CInfoAdvanceFrame;


class CInfoAdvanceViewBase : public CKqSplitViewBase {
  DECLARE_DYNCREATE(CInfoAdvanceViewBase)

 public:
  // The tab strip's button item whose double click maximises the view.
  static constexpr int kMaximiseItem = 0x200000;
  // The bottom-right view's title bar.
  static constexpr UINT kTitleTemplate = 30844;
  static constexpr int kTitleHeight = 20;

  CInfoAdvanceViewBase() = default;
  ~CInfoAdvanceViewBase() override;

  // Only while the table is empty: the records of the position's rows, one tab each.
  void BuildModuleTable(int nPosition);
  ZetSplitModule* FindModule(int nCommandId) override;
  // The saved module of this position, else defaultId.
  void SelectModule(int nDefaultId);
  // The module's page, made when bCreate and missing, shown when bActivate; null without
  // such a tab or page.
  CViewCutPage* GetModuleWindow(int nCommandId, int bCreate, int bActivate);
  // Makes the page of a module: null while the record names no class, while the view is
  // split or shows a table of its own, and outside the F10 frame.
  CViewCutPage* OnPageCommand(int nCommandId, int, int) override;
  // A tab strip notification: the maximise button, or a tab chosen.
  int OnTabNotify(int nIndex, int nCode);

  // The page takes the instrument: a module page of the window by its instrument change
  // (nFlags as there), any other page through its description.
  static void GiveModuleStock(CViewCutPage* page, StockUserInfo* stock, int nFlags);
  int GetPosition() const { return m_nPosition; }
  int GetModuleCount() const { return (int)m_modules.GetCount(); }
  // The module id of the selected tab, 0 without one.
  int GetSelectedModule();
  CViewCutPage* GetActiveModulePage();

  int CreateTab(long nFlags, void* pStrip) override;
  // Only the bottom-right view has a title bar (30844), made once.
  void CreateSupperTitle() override;
  void SetSize(CRect rect, int nFlag) override;
  LRESULT RefreshPage(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnPageAnswer(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnCoolTabClick(WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;
  // A named page opened for an instrument (the F10 key) hands it here: the frame takes it
  // for every module, keeps it as "LastCode" and asks the modules' data.
  long SwitchLinkedViews(int nKind, StockUserInfo* pStock, int nSend) override;

 protected:
  // The strip keeps its place while no module page is shown yet.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The views lay out their strip and title bar as a tab manager does: the unit's own
  // placement has no title bar, and the bottom-right view has one above its strip.
  void LayoutTabs() override { CKqTabManagerView::LayoutTabs(); }
  void AdjustForTabWnd(CRect& rect) override { CKqTabManagerView::AdjustForTabWnd(rect); }
  void LayoutTabWnd(int& height, CRect& rect) override { CKqTabManagerView::LayoutTabWnd(height, rect); }

 private:
  CInfoAdvanceFrame* Frame();
  // Hands the page the instrument it shows.
  void GiveStock(CViewCutPage* page, int nCommandId, int nKind);
  int TabOf(int nCommandId);
  // The shown module's title into the bar (the finance formula of a comparison page).
  void WriteTitle(CViewCutPage* page);
  void LayoutTitle();

  CMap<int, int, ZetSplitModule*, ZetSplitModule*> m_modules;
  int m_nPosition = 0;
};
