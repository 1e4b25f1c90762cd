// Lists: a column of rows, one selected at a time. A row (ListContainerElement) is a
// horizontal layout of any controls; a click selects it ("itemclick", then
// "itemselect" when the selection moved), a double click or Enter activates it
// ("itemactivate"). A list may carry a header of column items above its rows; text rows
// (ListTextElement) draw one text per header column.
#pragma once

#include <vector>

#include "directui/UIControl.h"

namespace DuiLib {

class CListContainerElementUI;

// A column of a list's header; its width is the column's ("minwidth" keeps it from
// narrowing below that).
class CListHeaderItemUI : public CLabelUI {
 public:
  LPCTSTR GetClass() const override { return "ListHeaderItemUI"; }
  LPVOID GetInterface(LPCTSTR pstrName) override;
};

class CListHeaderUI : public CHorizontalLayoutUI {
 public:
  LPCTSTR GetClass() const override { return "ListHeaderUI"; }
  LPVOID GetInterface(LPCTSTR pstrName) override;
};

class CListUI : public CVerticalLayoutUI {
 public:
  LPCTSTR GetClass() const override { return "ListUI"; }
  LPVOID GetInterface(LPCTSTR pstrName) override;
  int GetCurSel() const { return m_iCurSel; }
  // Selects the row at the index (-1 clears); false for an index out of range.
  bool SelectItem(int iIndex, bool bNotify = true);
  bool Remove(CControlUI* pControl) override;
  bool RemoveAt(int iIndex) override;
  void RemoveAll() override;
  DWORD GetSelectedItemBkColor() const { return m_dwSelectedBkColor; }
  DWORD GetHotItemBkColor() const { return m_dwHotBkColor; }
  int GetItemHeight() const { return m_nItemHeight; }
  // The colour of the lines between a row's columns ("itemlinecolor", 0 none).
  DWORD GetItemLineColor() const { return m_dwItemLineColor; }
  // Rows show their texts' colour markup ("itemshowhtml").
  bool IsItemShowHtml() const { return m_bItemShowHtml; }
  DWORD GetItemTextColor() const { return m_dwItemTextColor; }
  // The header above the rows, made on first use; it takes no row index.
  CListHeaderUI* GetHeader();
  bool HasHeader() const { return m_pHeader != nullptr && m_pHeader->GetCount() > 0; }
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
  void SetPos(RECT rc) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  ~CListUI() override;

 protected:
  CListHeaderUI* m_pHeader = nullptr;
  DWORD m_dwItemLineColor = 0;
  DWORD m_dwItemTextColor = 0;
  bool m_bItemShowHtml = false;
  int m_iCurSel = -1;
  int m_nItemHeight = 0;
  DWORD m_dwSelectedBkColor = 0xFFBAE4FF;
  DWORD m_dwHotBkColor = 0;
};

class CListContainerElementUI : public CHorizontalLayoutUI {
 public:
  LPCTSTR GetClass() const override { return "ListContainerElementUI"; }
  LPVOID GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override { return IsEnabled() ? 1 : 0; }
  // The list holding the row; null when it is in none.
  CListUI* GetOwner() const;
  int GetIndex() const;
  bool IsSelected() const { return m_bSelected; }
  // Marks the row only; the list's SelectItem keeps the list's choice.
  void SetSelectedState(bool bSelected);
  bool Activate() override;
  SIZE EstimateSize(SIZE szAvailable) override;
  void DoEvent(TEventUI& event) override;
  void PaintBkColor(HDC hDC) override;

 protected:
  bool m_bSelected = false;
  bool m_bHot = false;
};

// A row of texts, one per column of its list's header.
class CListTextElementUI : public CListContainerElementUI {
 public:
  LPCTSTR GetClass() const override { return "ListTextElementUI"; }
  LPVOID GetInterface(LPCTSTR pstrName) override;
  CDuiString GetText(int iColumn) const;
  void SetText(int iColumn, LPCTSTR pstrText);
  int GetColumnCount() const { return (int)m_texts.size(); }
  // The rectangle of the column in this row; empty without such a header column.
  RECT GetColumnRect(int iColumn) const;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  // Draws every column's text in its rectangle (markup when the list shows it).
  virtual void DrawItemText(HDC hDC, const RECT& rcItem);

 protected:
  std::vector<CDuiString> m_texts;
};

}  // namespace DuiLib
