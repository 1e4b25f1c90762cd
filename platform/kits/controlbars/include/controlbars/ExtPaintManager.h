// The paint manager every bar of the kit draws through: one process-wide instance behind
// g_PaintManager, replaced as a whole when the program picks another look.
#pragma once

#include <afxwin.h>

#include <memory>

// The classic look: 3-D face colour, raised edges and gripper lines.
class CExtPaintManager : public CObject {
  DECLARE_DYNCREATE(CExtPaintManager)

 public:
  CExtPaintManager() = default;
  ~CExtPaintManager() override = default;

  // Pictures drawn for the program (stretched title strips) use HALFTONE when this is on.
  virtual bool IsHighQuality() const { return false; }
  // The face of a bar's client area; horizontal: the bar lies along the top or bottom.
  virtual void PaintBarBackground(CDC& dc, const CRect& rc, bool horizontal);
  // The non-client area of a bar: rcWindow in window coordinates, the client rectangle
  // excluded by the caller; barStyle's CBRS_BORDER_ bits pick the sides.
  virtual void PaintBarBorders(CDC& dc, const CRect& rcWindow, DWORD barStyle);
  // The gripper at the start of a docked bar: across its length for a horizontal bar.
  virtual void PaintGripper(CDC& dc, const CRect& rc, bool horizontal);
  // The caption strip of a floating frame.
  virtual void PaintFloatingCaption(CDC& dc, const CRect& rc, LPCTSTR text, bool active);
  virtual COLORREF BarFaceColor() const;
  virtual COLORREF BarBorderColor() const;
};

// The blue-grey look: gradient faces, a one-pixel border and dotted grippers.
class CExtPaintManagerOffice2003 : public CExtPaintManager {
  DECLARE_DYNCREATE(CExtPaintManagerOffice2003)

 public:
  // On when the screen shows more than 256 colours: halftone on a palette only smears.
  bool IsHighQuality() const override;
  void PaintBarBackground(CDC& dc, const CRect& rc, bool horizontal) override;
  void PaintBarBorders(CDC& dc, const CRect& rcWindow, DWORD barStyle) override;
  void PaintGripper(CDC& dc, const CRect& rc, bool horizontal) override;
  void PaintFloatingCaption(CDC& dc, const CRect& rc, LPCTSTR text, bool active) override;
  COLORREF BarFaceColor() const override;
  COLORREF BarBorderColor() const override;
};

// Holds the installed paint manager (the classic one until another is installed).
class CExtPaintManagerAutoPtr {
 public:
  CExtPaintManagerAutoPtr();
  ~CExtPaintManagerAutoPtr();
  CExtPaintManagerAutoPtr(const CExtPaintManagerAutoPtr&) = delete;
  CExtPaintManagerAutoPtr& operator=(const CExtPaintManagerAutoPtr&) = delete;

  // Takes ownership; null puts the classic manager back. Every bar window is repainted.
  bool InstallPaintManager(CExtPaintManager* pPaintManager);
  // A class derived from CExtPaintManager with a creation function; anything else fails
  // and keeps the manager there is.
  bool InstallPaintManager(CRuntimeClass* pRuntimeClass);

  CExtPaintManager* GetPM() const { return m_pm.get(); }
  CExtPaintManager* operator->() const { return m_pm.get(); }

 private:
  std::unique_ptr<CExtPaintManager> m_pm;
};

extern CExtPaintManagerAutoPtr g_PaintManager;
