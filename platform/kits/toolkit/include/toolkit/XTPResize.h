// Anchor-based resizing: a child control keeps its place relative to points of its
// parent's client area given as fractions of its size. (0,0)-(1,1) stretches with the
// parent, (1,1)-(1,1) keeps its distance to the bottom-right corner, (0,1)-(0,1) stays
// along the bottom edge.
#pragma once

#include <afxwin.h>

#include <vector>

struct XTP_RESIZEPOINT {
  float x = 0, y = 0;
};
inline constexpr XTP_RESIZEPOINT XTP_ANCHOR_TOPLEFT{0, 0};
inline constexpr XTP_RESIZEPOINT XTP_ANCHOR_TOPRIGHT{1, 0};
inline constexpr XTP_RESIZEPOINT XTP_ANCHOR_BOTTOMLEFT{0, 1};
inline constexpr XTP_RESIZEPOINT XTP_ANCHOR_BOTTOMRIGHT{1, 1};
inline constexpr XTP_RESIZEPOINT XTP_ANCHOR_TOPCENTER{0.5f, 0};
inline constexpr XTP_RESIZEPOINT XTP_ANCHOR_BOTTOMCENTER{0.5f, 1};

// The anchors of one window's children and the client size they were laid out for.
class CXTPResize {
 public:
  explicit CXTPResize(CWnd* pOwner) : m_pOwner(pOwner) {}
  // From now on the child nID keeps its place by these anchors. False for a missing child.
  BOOL SetResize(UINT nID, XTP_RESIZEPOINT topLeft, XTP_RESIZEPOINT bottomRight);
  BOOL SetResize(CWnd* pWnd, XTP_RESIZEPOINT topLeft, XTP_RESIZEPOINT bottomRight);
  // Moves every anchored child for the owner's current client size.
  void Reposition();

 private:
  struct Item {
    HWND hwnd;
    CRect start;
    XTP_RESIZEPOINT tl, br;
  };
  CWnd* m_pOwner;
  std::vector<Item> m_items;
  CSize m_start{-1, -1};
};

class CXTPResizeDialog : public CDialog {
  DECLARE_DYNAMIC(CXTPResizeDialog)

 public:
  CXTPResizeDialog();
  explicit CXTPResizeDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CXTPResizeDialog() override;

  BOOL SetResize(UINT nID, XTP_RESIZEPOINT topLeft, XTP_RESIZEPOINT bottomRight) {
    return m_resize.SetResize(nID, topLeft, bottomRight);
  }
  BOOL OnInitDialog() override;

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  DECLARE_MESSAGE_MAP()

  CXTPResize m_resize;
  CSize m_szMin{0, 0};
};

class CXTPResizeFormView : public CFormView {
  DECLARE_DYNAMIC(CXTPResizeFormView)

 public:
  explicit CXTPResizeFormView(UINT nIDTemplate);
  ~CXTPResizeFormView() override;

  BOOL SetResize(UINT nID, XTP_RESIZEPOINT topLeft, XTP_RESIZEPOINT bottomRight) {
    return m_resize.SetResize(nID, topLeft, bottomRight);
  }

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

  CXTPResize m_resize;
};
