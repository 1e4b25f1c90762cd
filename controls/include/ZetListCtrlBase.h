// CZetListCtrlBase: the report list of the programs' dialogs and panels. One list type,
// set with SetType after the window exists, picks its images and extended style and how it
// tells its parent about double clicks, selection changes, check toggles, keys and drags.
//
// The parent hears most of it through the list notification (WM_ZETLIST_NOTIFY, a code in
// wParam and a value in lParam) and check toggles and drags through JW_USER_DRAGDATA.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include "BlockRecords.h"

// The list notification: sent, never posted, so the &text values are valid in the handler.
#define WM_ZETLIST_NOTIFY (WM_USER + 10)

class CZetListCtrlBase : public CListCtrl {
  DECLARE_DYNCREATE(CZetListCtrlBase)

 public:
  // What SetItemDataEx keeps for an item; the control deletes the record, never what
  // m_pData points to.
  struct ItemData {
    DWORD m_dwValue;
    void* m_pData;
  };

  // Nonzero: the next Create of the window-creation form makes a plain report list instead
  // of the requested window, and clears the flag.
  static char m_cUserCreate;

  CZetListCtrlBase();
  ~CZetListCtrlBase() override;

  using CListCtrl::Create;
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID, CCreateContext* pContext = nullptr) override;

  // Before the window exists only the type is kept.
  void SetType(char cType);
  BOOL IsType(char cType) const { return m_cType == cType; }
  void SetSelectStkMode(BOOL b) { m_bSelectStkMode = b; }
  BOOL IsSelectStkMode() const { return m_bSelectStkMode; }
  void SetDragAndDrop(BOOL b) { m_bDragAndDrop = b; }
  BOOL IsDragAndDrop() const { return m_bDragAndDrop; }

  BOOL SetItemDataEx(int nItem, DWORD dwValue, void* pData);
  // Appends a new record (text, item data) for every item whose image is 1, and gives the
  // array's size. The caller owns the records.
  int GetCheckData(CArray<StockArea*, StockArea*>& ar);

  // Rows of a list with LVS_OWNERDRAWFIXED.
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
  // The drag loop, run from a mouse move with the left button held; TRUE would make the move
  // act as a double click.
  virtual BOOL MouseDown(UINT nFlags, CPoint pt);

 protected:
  void AddItem(ItemData* pData);
  void RemoveAll();

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()

 protected:
  CTypedPtrArray<CPtrArray, ItemData*> m_ayItemData;
  char m_cType = 0;
  BOOL m_bSelectStkMode = FALSE;
  CImageList m_ImageList;
  BOOL m_bDragAndDrop = TRUE;
  BOOL m_bReserved = FALSE;

 private:
  // The double-click entry of the list type for the selection-mark item.
  void SendDoubleClick();
  // Image 0 becomes 1 and anything else 0; the parent is told with JW_USER_DRAGDATA.
  void ToggleImage(int nItem);
  // Sets the image of every item to nImage, telling the parent of each one changed.
  void SetAllImages(int nImage);
  void NotifyImage(LVITEM& item);
  LRESULT Notify(CWnd* pTo, WPARAM wParam, LPARAM lParam);
  CWnd* GrandParent() const;
};
