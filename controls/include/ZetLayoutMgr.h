// CZetLayoutMgr: the child controls of a resizable window as a tree of panes. A pane lays
// its items out in a row or a column; an item is a control, a spacer or another pane, fixed,
// relative (percent of the pane) or greedy per direction, with minima and maxima. The
// manager turns the tree into window size limits, erases the background around the
// controls and keeps the window placement in the profile.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

#include <vector>

class CZetLayoutMgr {
 public:
  // Per item and direction; 0 is greedy both ways.
  enum layResizeMode : DWORD {
    GREEDY = 0x000,
    FIXED_W = 0x001,
    REL_W = 0x002,
    FIXED_H = 0x004,
    REL_H = 0x008,
    FIXED = FIXED_W | FIXED_H,
    KEEP_LEFT = 0x010,
    ALIGN_RIGHT = 0x020,
    CENTER_H = 0x030,
    KEEP_TOP = 0x040,
    ALIGN_BOTTOM = 0x080,
    CENTER_V = 0x0C0,
    FILL_W = 0x100,
    FILL_H = 0x200,
    FILL = FILL_W | FILL_H,
  };
  enum layOrientation { HORIZONTAL = 0, VERTICAL = 1 };

  class PaneBase {
   public:
    PaneBase(CZetLayoutMgr* pOwner, DWORD nMode) : m_nMode(nMode), m_pOwner(pOwner) {}
    // The size this pane asks of a parent of that size; -1: none.
    virtual int getConstrainHorz(int sizeParent) = 0;
    virtual int getConstrainVert(int sizeParent) = 0;
    virtual int getMinConstrainHorz() = 0;
    // -1: unbounded.
    virtual int getMaxConstrainHorz() = 0;
    virtual int getMinConstrainVert() = 0;
    virtual int getMaxConstrainVert() = 0;
    // Lays the pane out in rc; rc becomes what was taken.
    virtual bool resizeTo(CRect& rc) = 0;
    virtual ~PaneBase() = default;
    DWORD modeResize() const { return m_nMode; }

    DWORD m_nMode;
    CZetLayoutMgr* m_pOwner;
  };

  // One pane shared by counted handles; the last release deletes the pane and the record.
  struct PaneHolder {
    explicit PaneHolder(PaneBase* pPane) : m_pPane(pPane) {}
    ~PaneHolder() { delete m_pPane; }
    void AddRef() { InterlockedIncrement(&m_nRefCount); }
    void Release() {
      if (InterlockedDecrement(&m_nRefCount) <= 0) delete this;
    }
    PaneBase* m_pPane;
    LONG m_nRefCount = 0;
  };

  class Pane;
  class CPane;

  class CPaneBase {
   public:
    CPaneBase() = default;
    explicit CPaneBase(PaneBase* pPane);
    CPaneBase(const CPaneBase& other);
    ~CPaneBase();
    CPaneBase& operator=(const CPaneBase& other);
    PaneBase* GetPaneBase() const { return m_pHolder ? m_pHolder->m_pPane : nullptr; }
    PaneBase* operator->() const { return GetPaneBase(); }
    bool IsValid() const { return GetPaneBase() != nullptr; }
    bool operator!() const { return !IsValid(); }

   private:
    friend class CPane;
    explicit CPaneBase(PaneHolder* pHolder);
    PaneHolder* m_pHolder = nullptr;
  };

  class CPane {
   public:
    CPane() = default;
    explicit CPane(Pane* pPane);
    CPane(const CPane& other);
    ~CPane();
    CPane& operator=(const CPane& other);
    Pane* GetPane() const;
    Pane* operator->() const { return GetPane(); }
    bool IsValid() const { return GetPane() != nullptr; }
    bool operator!() const { return !IsValid(); }
    // The same pane as a handle of any kind.
    CPaneBase ConvertBase() const;
    // Appends an item as it is, a sub-pane with its own mode and cross size.
    CPane& operator<<(const CPaneBase& item);
    CPane& operator<<(const CPane& pane);

   private:
    PaneHolder* m_pHolder = nullptr;
  };

  // A control, or a spacer when m_hCtrl is NULL.
  class PaneItem : public PaneBase {
   public:
    PaneItem(CWnd* pWnd, CZetLayoutMgr* pOwner, DWORD nMode, int sizeX, int sizeY, int sizeXMin, int sizeYMin);
    PaneItem(UINT nID, CZetLayoutMgr* pOwner, DWORD nMode, int sizeX, int sizeY, int sizeXMin, int sizeYMin);
    int getConstrainHorz(int sizeParent) override;
    int getConstrainVert(int sizeParent) override;
    int getMinConstrainHorz() override;
    int getMaxConstrainHorz() override;
    int getMinConstrainVert() override;
    int getMaxConstrainVert() override;
    bool resizeTo(CRect& rc) override;
    bool isDummy() const { return m_hCtrl == nullptr; }

    int m_nWidth = 0;
    int m_nMinWidth = 0;
    int m_nHeight = 0;
    int m_nMinHeight = 0;
    HWND m_hCtrl = nullptr;

   private:
    void Init(HWND hCtrl, int sizeX, int sizeY, int sizeXMin, int sizeYMin);
  };

  // A row (HORIZONTAL) or a column (VERTICAL) of items.
  class Pane : public PaneBase {
   public:
    Pane(CZetLayoutMgr* pOwner, layOrientation orientation, int sizeBorder = 5, int sizeExtraBorder = 0);
    int getConstrainHorz(int sizeParent) override;
    int getConstrainVert(int sizeParent) override;
    int getMinConstrainHorz() override;
    int getMaxConstrainHorz() override;
    int getMinConstrainVert() override;
    int getMaxConstrainVert() override;
    bool resizeTo(CRect& rc) override;
    layOrientation getOrientation() const { return m_nOrient; }

    bool addItem(CWnd* pWnd, DWORD modeResize = GREEDY, int sizeX = 0, int sizeY = 0, int sizeXMin = -1,
                 int sizeYMin = -1);
    bool addItem(UINT nID, DWORD modeResize = GREEDY, int sizeX = 0, int sizeY = 0, int sizeXMin = -1,
                 int sizeYMin = -1);
    bool addItemFixed(int size);
    bool addItemGrowing();
    bool addItemSpaceBetween(CWnd* pWndFirst, CWnd* pWndSecond);
    bool addItemSpaceBetween(UINT nIDFirst, UINT nIDSecond);
    bool addItemSpaceLike(CWnd* pWnd);
    bool addItemSpaceLike(UINT nID);
    // Appended as it is, whatever its orientation and mode.
    bool addPane(const CPaneBase& item);
    bool addPane(const CPane& pane) { return addPane(pane.ConvertBase()); }
    // A sub-pane of this pane's own orientation is wrapped in one of the other orientation.
    bool addPane(const CPane& pane, DWORD modeResize, int sizeSecondary = 0);

    layOrientation m_nOrient;
    std::vector<CPaneBase> m_items;
    // Own size in the parent's direction when fixed or relative there; 0: from the items.
    int m_nCross = 0;
    int m_nGap;
    int m_nMargin;

   protected:
    int SumMin(bool horz);
    int SumMax(bool horz);
    int LargestMin(bool horz);
    int LargestMax(bool horz);
  };

  // A pane inside a tab control's display area.
  class PaneTab : public Pane {
   public:
    PaneTab(CTabCtrl* pTab, CZetLayoutMgr* pOwner, layOrientation orientation, int sizeBorder = 5,
            int sizeExtraBorder = 0);
    int getConstrainHorz(int sizeParent) override;
    int getConstrainVert(int sizeParent) override;
    int getMinConstrainHorz() override;
    int getMaxConstrainHorz() override;
    int getMinConstrainVert() override;
    int getMaxConstrainVert() override;
    bool resizeTo(CRect& rc) override;

    CTabCtrl* m_pTabCtrl;

   private:
    CSize Frame() const;
  };

  // A pane inside a framing control (a group box) below its header.
  class PaneCtrl : public Pane {
   public:
    PaneCtrl(CWnd* pCtrl, CZetLayoutMgr* pOwner, layOrientation orientation, int sizeBorder = 5,
             int sizeExtraBorder = 0, int sizeTopExtra = 0);
    PaneCtrl(UINT nID, CZetLayoutMgr* pOwner, layOrientation orientation, int sizeBorder = 5,
             int sizeExtraBorder = 0, int sizeTopExtra = 0);
    int getConstrainHorz(int sizeParent) override;
    int getConstrainVert(int sizeParent) override;
    int getMinConstrainHorz() override;
    int getMaxConstrainHorz() override;
    int getMinConstrainVert() override;
    int getMaxConstrainVert() override;
    bool resizeTo(CRect& rc) override;

    HWND m_hFrameCtrl = nullptr;
    int m_nHeaderHeight;
  };

  CZetLayoutMgr();
  explicit CZetLayoutMgr(CWnd* pWnd);
  virtual ~CZetLayoutMgr();
  CZetLayoutMgr(const CZetLayoutMgr&) = delete;
  CZetLayoutMgr& operator=(const CZetLayoutMgr&) = delete;

  // The rectangle the tree is laid out in (before the outer margins): the host's client area.
  virtual CRect GetRect();
  virtual void UpdateLayout(CPane p);
  // Holds a dialog host between the tree's limits, then lays the tree out.
  virtual void UpdateLayout();
  // Does nothing here: a window that moves its controls applies the root to rcClient.
  virtual void Layout(CRect& rcClient);

  CWnd* GetWnd() const { return m_pHost; }
  void setRootBorders(int cx, int cy) {
    m_nBorderX = cx;
    m_nBorderY = cy;
  }

  CPane CreateRoot(layOrientation orientation, int sizeBorder = 5, int sizeExtraBorder = 0);
  CPane pane(layOrientation orientation, DWORD modeResize = GREEDY, int sizeBorder = 5, int sizeExtraBorder = 0,
             int sizeSecondary = 0);
  CPane paneTab(CTabCtrl* pTab, layOrientation orientation, DWORD modeResize = GREEDY, int sizeBorder = 5,
                int sizeExtraBorder = 0, int sizeSecondary = 0);
  CPane paneCtrl(CWnd* pCtrl, layOrientation orientation, DWORD modeResize = GREEDY, int sizeBorder = 5,
                 int sizeExtraBorder = 0, int sizeTopExtra = 0, int sizeSecondary = 0);
  CPane paneCtrl(UINT nID, layOrientation orientation, DWORD modeResize = GREEDY, int sizeBorder = 5,
                 int sizeExtraBorder = 0, int sizeTopExtra = 0, int sizeSecondary = 0);
  CPaneBase item(CWnd* pWnd, DWORD modeResize = GREEDY, int sizeX = 0, int sizeY = 0, int sizeXMin = -1,
                 int sizeYMin = -1);
  CPaneBase item(UINT nID, DWORD modeResize = GREEDY, int sizeX = 0, int sizeY = 0, int sizeXMin = -1,
                 int sizeYMin = -1);
  CPaneBase itemFixed(layOrientation orientation, int sizeExtent);
  CPaneBase itemGrowing(layOrientation orientation);
  CPaneBase itemSpaceBetween(layOrientation orientation, CWnd* pWndFirst, CWnd* pWndSecond);
  CPaneBase itemSpaceBetween(layOrientation orientation, UINT nIDFirst, UINT nIDSecond);
  CPaneBase itemSpaceLike(layOrientation orientation, CWnd* pWnd);
  CPaneBase itemSpaceLike(layOrientation orientation, UINT nID);

  // The placement record under "WindowPlacement" in the profile section.
  bool Save(LPCTSTR lpstrRegKey);
  bool Load(LPCTSTR lpstrRegKey);
  // The client area but under the controls; check boxes, radio buttons and group boxes
  // are painted under, a tab control keeps its display area.
  void EraseBkgnd(CDC* pDC);

  static CWnd* paneNull;

  CWnd* m_pHost = nullptr;
  CPane m_root;
  CString m_strProfile;
  int m_nBorderX = 5;
  int m_nBorderY = 5;

 protected:
  HWND ChildOf(UINT nID) const;
};
