// CPreviewTable: a live table page inside a dialog. The preview dialog fills its client
// area with one; it hosts a table window opened on a fixed page (type 130, options 0x8100).
#pragma once

#include <afxwin.h>

#include <evalcore/records.h>

class CTableBaseWnd;

class CPreviewTable : public CWnd {
 public:
  static constexpr LPCTSTR kClassName = "预览表格";
  static constexpr int kPageType = 130;
  static constexpr int kPageOptions = 0x8100;
  static constexpr UINT kTableId = 101;

  // Registers the window class once per process; a failed registration throws the
  // platform's resource exception.
  CPreviewTable();
  ~CPreviewTable() override;

  // FALSE, and no table window, when the window cannot be made.
  BOOL Create(const RECT& rect, CWnd* pParent, UINT nID, DWORD dwStyle);

  CTableBaseWnd* m_pTable = nullptr;

 private:
  PageViewInfo m_page;
};
