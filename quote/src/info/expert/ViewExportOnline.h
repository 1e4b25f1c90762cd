// CViewExportOnline: module 30759 "专家" of the company-information frame. It shows the
// day's expert questions and answers of ExportOnline.dat as text, reloads when the expert
// bar tells it (operation 3 with the date, -1 for any) and appends a text on operation 1.
#pragma once

#include "pages/cutpage/ViewCutPage.h"

class CInfoTextCtrl;

class CViewExportOnline : public CViewCutPage {
  DECLARE_DYNCREATE(CViewExportOnline)

 public:
  static constexpr int kModuleId = 30759;
  static constexpr UINT kTextId = 256;

  CViewExportOnline() = default;

  int OnCreate(LPCREATESTRUCT lpcs) override;
  void OnDestroy() override;
  void OnSize(UINT nType, int cx, int cy) override;
  void SetSize(CRect rect, int nFlag) override;
  LRESULT RefreshPage(WPARAM wParam, LPARAM lParam) override;
  void RequestData() override;
  void OnRButtonUp(UINT nFlags, CPoint point) override;
  void OnDraw(CDC*) override {}

  // Operation 3 (reload for a date, -1 any), 1 (append a zero-terminated text), else 0;
  // -1 without the text window.
  LRESULT OnInfoModuleOperate(WPARAM wParam, LPARAM lParam);
  // Kind 2 exports the page's picture; any other copies the store to the path. 0, or -1
  // after "导出文件失败!".
  int ExportStore(LPCSTR pszPath, int nKind);

  CInfoTextCtrl* GetTextCtrl() const { return m_pText; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Layout();
  CInfoTextCtrl* m_pText = nullptr;  // a view: its window's end deletes it
};
