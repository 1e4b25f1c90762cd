// Dockable bars drawn by the installed paint manager: docked on any side of a frame that
// called FrameEnableDocking, or floating in the kit's own floating frame.
#pragma once

#include <afxwin.h>
#include <afxext.h>

namespace kr::controlbars {

// How far a bar's client area sits inside its window: the CBRS_BORDER_ sides, and the
// gripper at the start of a docked bar that has CBRS_GRIPPER. A floating bar has neither:
// its frame's caption stands for both.
CRect BarNcInsets(DWORD barStyle, bool floating, bool horizontal);
constexpr int kBorder = 2;
constexpr int kGripper = 8;
// The strip a docked bar made with a caption shows its text in, above its client area.
constexpr int kCaption = 16;

// The bar's non-client area through g_PaintManager (window DC, client area left alone).
void PaintBarNc(CControlBar& bar);
// Whether a bar lies along the top or bottom (or floats), from its CBRS_ALIGN_ bits.
bool BarIsHorizontal(const CControlBar& bar);
// The gripper and border of a docked bar with CBRS_GRIPPER answer HTCAPTION, the rest
// HTCLIENT; point in screen coordinates.
LRESULT BarNcHitTest(const CControlBar& bar, CPoint point);
// A press on the gripper starts the drag to another side or out into the floating frame;
// false when the press is not the bar's to take.
bool BarStartsDrag(CControlBar& bar, UINT nHitTest, CPoint point);

}  // namespace kr::controlbars

class CExtControlBar : public CControlBar {
  DECLARE_DYNCREATE(CExtControlBar)

 public:
  CExtControlBar() = default;

  // The frame gets dock bars on the sides of dwDockStyle (CBRS_ALIGN_ bits); with
  // bReplaceFloatingWnd its floating bars live in CExtMiniDockFrameWnd. False without a
  // frame window or when a dock bar cannot be made.
  static bool FrameEnableDocking(CFrameWnd* pFrame, DWORD dwDockStyle = CBRS_ALIGN_ANY, bool bReplaceFloatingWnd = true);

  // dwStyle holds window bits and CBRS_ bits together; nID (UINT)-1 is allowed.
  virtual BOOL Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, UINT nID = AFX_IDW_CONTROLBAR_FIRST + 5,
                      DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC);

  // Window sizes the bar asks for docked along the top or bottom, along the left or
  // right, and floating; a length of 0 or less is the stretch of the dock bar.
  void SetInitDesiredSizeHorizontal(CSize size) { m_sizeHorz = size; }
  void SetInitDesiredSizeVertical(CSize size) { m_sizeVert = size; }
  void SetInitDesiredSizeFloating(CSize size) { m_sizeFloat = size; }
  CSize GetDesiredSize(DWORD nMode) const;

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // After every size change: a bar with exactly one child window lays it over its client
  // area; a bar that places its children itself overrides this and answers false.
  virtual bool OnRepositionSingleChild(int cx = -1, int cy = -1, bool bRedraw = true);
  // The caption strip of a docked bar made with a caption, in window coordinates; empty
  // for a floating bar (its frame shows the caption) or a bar without one.
  CRect CaptionRect() const;
  // Docked across (LM_HORZDOCK) or upright (LM_VERTDOCK) the desired size of that side,
  // with LM_STRETCH as long as the dock bar; floating the floating size; nLength >= 0
  // gives the width (LM_LENGTHY: the height), kept with LM_COMMIT.
  CSize CalcDynamicLayout(int nLength, DWORD nMode) override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  // Base handlers derived bars call from their own.
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
  afx_msg void OnNcPaint();
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  DECLARE_MESSAGE_MAP()

  CSize m_sizeHorz{200, 100};
  CSize m_sizeVert{100, 200};
  CSize m_sizeFloat{200, 200};
};

// The floating frame of the kit's bars: the paint manager's caption strip over the bar,
// the close box left as the system draws it.
class CExtMiniDockFrameWnd : public CMiniDockFrameWnd {
  DECLARE_DYNCREATE(CExtMiniDockFrameWnd)

 public:
  CExtMiniDockFrameWnd() = default;
  // The caption strip in window coordinates, without the close box; empty without one.
  CRect CaptionStripRect() const;

 protected:
  afx_msg void OnNcPaint();
  afx_msg BOOL OnNcActivate(BOOL bActive);
  DECLARE_MESSAGE_MAP()

 private:
  void PaintCaption(bool active);
  bool m_active = false;
};
