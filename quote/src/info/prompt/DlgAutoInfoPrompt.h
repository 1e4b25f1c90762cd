// CDlgAutoInfoPrompt: the pop-up at the bottom-right corner of the main window that shows
// the title of a notice the information server pushed (0x0906); a click on the title opens
// the information in the information tree page. One at a time.
#pragma once

#include <afxwin.h>

#include <cstdint>

#include "ZetBaseDialog.h"

// A notice title "[tag]title": the tag between the brackets (empty without "["), the
// title after "]" (the whole text without "]").
void SplitPromptTitle(const CString& raw, CString& tag, CString& title);
// The item name of the notice's path (its file name without folder and extension); empty
// when the name could not be an item of InfoTree.ini ("[", "]", "=", ";", a separator,
// "..", a control character).
CString PromptItemName(const CString& path);

class CDlgAutoInfoPrompt : public CZetBaseDialog {
  DECLARE_DYNAMIC(CDlgAutoInfoPrompt)

 public:
  enum { IDD = 139 };
  static constexpr int kRecordSize = 340;
  static constexpr int kValueAt = 16, kPathAt = 20, kIndexAt = 84, kTitleAt = 95, kTitleSize = 64;
  static constexpr int kFromRight = 4, kFromBottom = 26, kDragBand = 20;
  static constexpr UINT_PTR kTimer = 1;

  // The prompt; with bCreate one is made (modeless, on pParent) when there is none.
  static CDlgAutoInfoPrompt* GetPrompt(CWnd* pParent, BOOL bCreate);
  // Non-zero when nFlag is and value is the shown notice's value.
  static int IsPromptedItem(int nFlag, int32_t value);

  // The notice from an answer's bytes: the first 340 (zero-filled past what came).
  void SetNotice(const void* data, long length);
  const uint8_t* GetNotice() const { return m_record; }
  CString GetTitleText() const;
  CString GetPathText() const;
  const CRect& GetCloseRect() const { return m_rcClose; }
  const CRect& GetToggleRect() const { return m_rcToggle; }
  const CRect& GetTitleRect() const { return m_rcTitle; }
  BOOL IsToggled() const { return m_bToggle; }
  // What a press on the title does: the entry written, the item asked for in the tree
  // page's browser; false when the notice names no usable item.
  bool OpenNotice();

 protected:
  explicit CDlgAutoInfoPrompt(CWnd* pParent);
  ~CDlgAutoInfoPrompt() override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnTimer(UINT_PTR) {}
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  CRect ControlRect(UINT id) const;
  void PlaceAtMainCorner();
  uint8_t m_record[kRecordSize] = {};
  CBitmap m_bmpBack, m_bmpClose, m_bmpPin, m_bmpPinned;
  CRect m_rcClose, m_rcToggle, m_rcTitle;
  BOOL m_bToggle = FALSE;
  CFont* m_pBigFont = nullptr;
  CFont* m_pFont = nullptr;
  static CDlgAutoInfoPrompt* s_pPrompt;
};
