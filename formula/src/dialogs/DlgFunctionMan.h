// CDlgFunctionMan: dialog 339 "函数管理", the built-in functions by kind (all, 行情 … 绘图);
// 插入 or a double click puts the chosen function's template into the formula being edited.
#pragma once

#include <ZetBaseDialog.h>

#include "dialogs/BaseListCtrl.h"

class CMapVariabile;
class CValue;

class CDlgFunctionMan : public CZetBaseDialog {
 public:
  // Made modeless at once; slot is the owner's pointer to it, cleared when it closes.
  CDlgFunctionMan(CWnd* parent, CMapVariabile* functions, CMapVariabile* second, CDlgFunctionMan** slot);

  // The functions of one kind (0 all) with a non-negative 16-bit operator word, in map order.
  void FillFunctions(int kind);
  // Sends the function's template to the editor of the parent; a value that is no
  // function (style 0x2000000) puts nothing in.
  LRESULT InsertFunction(CValue* value);

  CBaseListCtrl m_wndKinds;
  CBaseListCtrl m_wndFunctions;
  CEdit m_wndNotes;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnKindChanged(NMHDR* nmhdr, LRESULT* result);
  afx_msg void OnFunctionChanged(NMHDR* nmhdr, LRESULT* result);
  afx_msg void OnInsert();
  afx_msg LRESULT OnListDoubleClick(WPARAM wParam, LPARAM lParam);
  afx_msg void OnNotesRButtonDown();
  BOOL PreTranslateMessage(MSG* msg) override;
  DECLARE_MESSAGE_MAP()

 private:
  CWnd* m_pParent = nullptr;
  CMapVariabile* m_pFunctions = nullptr;
  CMapVariabile* m_pSecond = nullptr;
};
