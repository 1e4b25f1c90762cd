// Lists: a column of rows, one selected at a time. A row (ListContainerElement) is a
// horizontal layout of any controls; a click selects it ("itemclick", then
// "itemselect" when the selection moved), a double click or Enter activates it
// ("itemactivate").
#pragma once

#include "directui/UIControl.h"

namespace DuiLib {

class CListContainerElementUI;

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
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

 protected:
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

}  // namespace DuiLib
