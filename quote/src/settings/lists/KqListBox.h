// The owner-drawn list of the settings pages: one row per colour, font or display switch
// of the chart settings, edited in place by a click in the row's left part (the palette,
// the font dialog, a toggle, the parameter page). Link, command and plain rows serve the
// client's other lists and its pop-up list.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

class CFOPopupColorPaletteWnd;

class CKqListBox : public CListBox {
 public:
  enum RowKind : BYTE { kColour = 1, kFont = 2, kSetting = 8, kLink = 16, kCommand = 32, kPlain = 64 };
  // A colour row whose index is the caller's own (no colour entry of the settings behind it).
  static constexpr BYTE kOwnColour = 1;

  struct ListData {
    BYTE nKind = kColour;
    BYTE nSubKind = 0;   // setting rows: 1 display switch, 2 value setting; colour rows: kOwnColour
    int nIndex = 0;      // the colour, font or setting entry the row stands for
    DWORD dwValue = 0;   // colour; font sample background; switch bit; link target
    CString strText;
  };

  CKqListBox();
  ~CKqListBox() override;

  int AddItem(const ListData& data);
  int InsertItem(int nIndex, const ListData& data);
  void RemoveItem(int nIndex);
  // Frees the records; the rows are the caller's to reset.
  void RemoveAllItems();
  int GetRecordCount() const { return (int)m_ayData.GetSize(); }
  ListData* GetRow(int nIndex) const;

  void SetCurrentColor(COLORREF colour);
  // A top-level list that destroys itself when it loses the focus and then clears *pFlag.
  BOOL CreatePopup(int* pFlag, DWORD dwStyle, const RECT& rect, CWnd* pParent);

  // The swatch or hot-zone width of a row (the hot zone of link rows is wider).
  int SwatchWidth(const ListData& row, CDC* pDC) const;
  int HotZoneWidth(const ListData& row, CDC* pDC) const;
  CFOPopupColorPaletteWnd* GetPalette() const { return m_pPalette; }

  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override;
  int CompareItem(LPCOMPAREITEMSTRUCT lpCIS) override;
  // Rows are freed by the list's own operations, not per deleted row.
  void DeleteItem(LPDELETEITEMSTRUCT) override {}

 protected:
  void PostNcDestroy() override;

  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSelChange();
  afx_msg void OnDblClk();
  afx_msg LRESULT OnPaletteColor(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnUserMessage221(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMoreColors(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLineStyle(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetColour(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFreeRows(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void RepaintRow(int nIndex);
  void OpenPalette(int nRow, const CRect& hot);
  void EditFont(int nRow, ListData& row);
  bool UsesInfoBackground() const;
  void ClosePalette();

  CArray<ListData*, ListData*> m_ayData;
  CImageList m_images;
  int* m_pOwnerFlag = nullptr;
  CWnd* m_pOwner = nullptr;
  CFOPopupColorPaletteWnd* m_pPalette = nullptr;
};

// The frames repaint in the chart settings' colours (the active child frame's refresh).
void RefreshSettingFrames();
