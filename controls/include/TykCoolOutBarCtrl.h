// CTykCoolOutBarCtrl: the vertical bar of folders of the client's side panels. Each folder
// has a header button; the selected folder's area shows its items (icon and label, large
// or small icons) or a child window the folder carries. The owner (else the parent) hears
// of it through WM_USER + 1 with the codes below.
#pragma once

#include <afxwin.h>

#include "DrawTransparent.h"
#include "TykCoolGroupEdit.h"

// Keeps an array of folders, each with its own array of items, and identifies both by position, so
// selection, hover and press state are plain indexes that change meaning when an entry before them
// is inserted or removed. The object is constructed first and gets its window from Create.
// HitTestEx reduces a mouse position to a hit code and an index, and a press is held in the
// m_iPress fields until it ends. A rename passes from the in-place edit to the bar, then to the
// owner as a RenameRecord, and the owner's answer decides whether the text is taken.
class CTykCoolOutBarCtrl : public CWnd {
  DECLARE_DYNCREATE(CTykCoolOutBarCtrl)

 public:
  class CBarItem {
   public:
    CBarItem(const char* name, int image, DWORD data);
    virtual ~CBarItem();
    int iImageIndex;
    char* cItem;
    DWORD dwData;
  };

  class CBarFolder {
   public:
    CBarFolder(const char* name, DWORD data);
    virtual ~CBarFolder();
    int GetItemCount() const { return (int)arItems.GetSize(); }
    int InsertItem(int index, const char* text, int image, DWORD data);
    // The array holds untyped pointers, so the cast is right only while nothing but CBarItem
    // objects is stored. The index must lie between 0 and GetItemCount() - 1.
    CBarItem* Item(int i) const { return (CBarItem*)arItems.GetAt(i); }
    char* cName;
    DWORD dwData;
    CImageList* pLargeImageList = nullptr;
    CImageList* pSmallImageList = nullptr;
    // CPtrArray does not delete what its elements point to; taking an element out leaves its
    // CBarItem allocated.
    CPtrArray arItems;
    // Null for a folder that shows items instead of a child window.
    CWnd* pChild = nullptr;
  };

  // What a rename asks the owner: non-zero takes the new text.
  struct RenameRecord {
    int index;
    char* cText;
  };

  // These are separate bits of m_dwFlags, so they can be combined and tested with a mask.
  enum { fSmallIcon = 0x001, fAnimation = 0x080, fSelHighlight = 0x100 };
  // A header hit is 0 and a miss is -1, so a result must be compared with htNothing, not tested as
  // true or false.
  enum { htNothing = -1, htFolder = 0, htItem = 1, htUpScroll = 2, htDownScroll = 3, htModeButton = 4 };
  // Codes 2 and 3 equal the kinds CTykCoolGroupEdit sends in wParam: 2 for an item, 3 for a
  // folder.
  enum { NM_OB_ITEMCLICK = 1, NM_OB_ONLABELENDEDIT = 2, NM_OB_ONGROUPENDEDIT = 3, NM_FOLDERCHANGE = 5 };
  // The ids from 0xFF10 to 0xFF1A span 11 commands and fit the 16 bits that WM_COMMAND has for a
  // menu id.
  enum { ID_FOLDER_OPEN = 0xFF10, ID_FOLDER_MAXIMIZE = 0xFF11, ID_FOLDER_LAST = 0xFF1A };
  enum { TimerHover = 1, TimerArrow = 2, TimerSelAnim = 3 };
  // The in-place edit uses this same number towards the bar, so the receiving window determines
  // how wParam and lParam are read.
  static constexpr UINT WM_OUTBAR_NOTIFY = WM_USER + 1;

  CTykCoolOutBarCtrl();
  ~CTykCoolOutBarCtrl() override;

  // This hides the Create overloads of CWnd, so a call on this class must pass these five
  // arguments.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwFlag);

  void SetAnimationTickCount(long value) { m_lAnimationTickCount = value; }
  long GetAnimationTickCount() const { return m_lAnimationTickCount; }
  bool IsSmallIconView() const { return (m_dwFlags & fSmallIcon) != 0; }
  void SetSmallIconView(bool set);
  DWORD GetFlag() const { return m_dwFlags; }
  void ModifyFlag(const DWORD& dwRemove, const DWORD& dwAdd, UINT redraw = 0);

  int AddFolder(const char* cFolderName, DWORD exData);
  int AddFolder(const char* cFolderName, CWnd* pWndChild, DWORD exData, CWnd* pParent);
  void RemoveFolder(int index);
  int GetFolderCount() const { return (int)m_arFolder.GetSize(); }
  int GetSelFolder() const { return m_iSelFolder; }
  void SetSelFolder(int index);
  void SetFolderText(int index, const char* text);
  CWnd* GetFolderChild(int iFolder = -1);
  DWORD GetFolderData(int iFolder = -1);

  CImageList* SetImageList(CImageList* pImageList, int nImageList);
  CImageList* GetImageList(CImageList* pImageList, int nImageList);
  CImageList* SetFolderImageList(int folder, CImageList* pImageList, int nImageList);
  CImageList* GetFolderImageList(int index, bool bSmall) const;

  int InsertItem(int folder, int index, const char* text, int image = -1, DWORD exData = 0);
  // The item calls from here on take an index without a folder, unlike InsertItem. An index that
  // is valid in one folder can be out of range in another.
  void RemoveItem(int index);
  bool IsValidItem(int index) const;
  int GetItemCount() const;
  CString GetItemText(int index);
  void SetItemText(int index, const char* text);
  DWORD GetItemData(int index);
  void SetItemData(int index, DWORD dwData);
  int GetItemImage(int index) const;
  void SetItemImage(int index, int iImage);
  void SetAnimSelHighlight(int iTime);

  // ---- geometry and hit test (public so that callers and tests see where things are) ----
  void GetFolderRect(int iIndex, CRect& rect) const;
  void GetInsideRect(CRect& rect) const;
  CSize GetItemSize(int iFolder, int index, int type);
  void GetIconRect(int iFolder, int iIndex, CRect& rect);
  void GetLabelRect(int iFolder, int iIndex, CRect& rect);
  void GetItemRect(int iFolder, int iIndex, CRect& rect);
  void GetVisibleRange(int iFolder, int& first, int& last);
  // The returned code tells what index counts: folders for htFolder, items for htItem.
  int HitTestEx(const CPoint& point, int& index);
  int GetHotFolder() const { return m_iHotFolder; }
  int GetHotItem() const { return m_iHotItem; }
  int GetSelItem() const { return m_iSelItem; }
  int GetFirstItem() const { return m_iFirstItem; }
  BOOL AllHeadersShown() const { return m_bShowAllFolders; }
  // The right-click menu as it would be offered for the last right-click.
  void BuildFolderMenu(CMenu& menu);

  COLORREF crBackGroundColor = 0;
  COLORREF crHeaderLineColor = 0;
  // This colour and the five below have no default here, so every constructor has to set them
  // before anything is drawn.
  COLORREF crTextColor;
  COLORREF cr3dFace, crLightBorder, crHilightBorder, crShadowBorder, crDkShadowBorder;
  // The sizes are plain public fields: assigning one repaints nothing, so a caller that changes
  // them on a visible bar must also invalidate it.
  int iFolderHeight = 22;
  int xSmallIconLabelOffset = 4;
  int yLargeIconLabelOffset = 3;
  int ySmallIconSpacing = 10;
  int yLargeIconSpacing = 8;
  int xLeftMargin = 5;
  int yTopMargin = 5;

 protected:
  virtual void DrawAnimItem(int xoffset, int yoffset, int index);
  virtual void DrawFolder(CDC* pDC, int iIdx, CRect rect, bool bSelected);

  void DrawItem(CDC* pDC, int iFolder, CRect rc, int index, bool bOnlyImage = false);
  void PaintItems(CDC* pDC, int iFolder, CRect rc);
  void HighlightFolder(int index);
  void HighlightItem(int index, bool bPressed = false);
  void AnimateFolderScroll(int iFrom, int iTo);
  void ResetChildWnd(int iFolder);
  void StartGroupEdit(int index);
  void StartItemEdit(int index);

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  // The window class takes double clicks; a quick second press is a press all the same.
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point) { OnLButtonDown(nFlags, point); }
  afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point) { OnRButtonDown(nFlags, point); }
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg LRESULT OnEndLabelEdit(WPARAM wParam, LPARAM lParam);
  afx_msg void OnFolderMenu(UINT nID);
  afx_msg void OnGfxLargeicon();
  afx_msg void OnGfxSmallicon();
  afx_msg void OnGfxRenameitem();
  afx_msg void OnGfxRemoveitem();
  DECLARE_MESSAGE_MAP()

 private:
  // Makes no range check of its own; an index from outside should pass ValidFolder first.
  CBarFolder* Folder(int i) const { return (CBarFolder*)m_arFolder.GetAt(i); }
  // On an empty bar even 0 fails, since 0 < 0 is false. That matters because m_iSelFolder is 0
  // before any folder exists.
  bool ValidFolder(int i) const { return i >= 0 && i < GetFolderCount(); }
  CWnd* NotifyTarget();
  // The result carries the owner's answer, which a rename needs at once, so the message cannot
  // simply be posted.
  LRESULT Notify(WPARAM code, LPARAM lParam);
  CImageList* ViewImageList(int iFolder) const;
  bool FocusInChild() const;
  int ItemTop(int iFolder, int index);
  void ScrollByArrow(int code);
  void UpdateArrows();
  void PaintAll(CDC* pDC);
  // ReleaseCapture sends WM_CAPTURECHANGED before it returns, so a button release can lead into
  // OnCaptureChanged while it is still being handled. The press state has to be settled before the
  // capture is given up.
  void EndPress(bool released, CPoint point);

  BOOL m_bShowAllFolders = TRUE;
  BYTE m_bUpArrow = 0, m_bDownArrow = 0, m_bUpPressed = 0, m_bDownPressed = 0;
  CRect m_rcUpArrow, m_rcDownArrow;
  BYTE m_bLooping = 0;
  int m_iLastSel = 0, m_iLastSelIndex = 0;  // hit code and index of the last right click
  long m_lAnimationTickCount = 5;
  int m_iSelItem = -1;
  int m_iSelAnimTiming = 0;
  int m_iSelAnimCount = 0;
  // 0x1FC has fAnimation (0x080) and fSelHighlight (0x100) set and fSmallIcon (0x001) clear, so a
  // new bar starts with large icons. Adding fSmallIcon gives 0x1FD, and IsSmallIconView then
  // returns true.
  DWORD m_dwFlags = 0x1FC;
  CPtrArray m_arFolder;
  int m_iHotFolder = -1;
  int m_iFirstItem = 0;
  int m_iHotItem = -1;
  BYTE m_bPressedHighlight = 0;
  int m_iSelFolder = 0;
  CImageList* m_pLargeImageList = nullptr;
  CImageList* m_pSmallImageList = nullptr;
  // Has no default, so it is indeterminate until the constructor assigns it.
  CPen* m_pBlackPen;

  // A press in progress (the button held over a header, an item or an arrow).
  int m_iPressCode = htNothing;
  // Meaningful only together with m_iPressCode, which says whether it counts folders or items; -1
  // when no press is in progress.
  int m_iPressIndex = -1;
  bool m_bPressInside = false;
  HCURSOR m_hPressCursor = nullptr;
};
