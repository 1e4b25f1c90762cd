// CScollNewsCtrl: the strip in the status line (or a small top-most window of its own) that
// scrolls the day's news of "dynnews.ini", the quotes of a block's stocks and the newest
// real-time bulletins; a click opens the stock, the news link or the bulletin list.
#pragma once

#include <afxwin.h>

#include <BlockRecords.h>

#include <vector>

#include "info/ticker/TickerModel.h"
#include "info/ticker/TickerSettings.h"

struct FavoritesSearchIndex;

#define SCROLLNEWS_CLASSNAME "ZETScollNewsCtrl"

class CScollNewsCtrl : public CWnd {
  DECLARE_DYNAMIC(CScollNewsCtrl)

 public:
  using general_attribs = kr::quote::ticker::TickerItem;
  // The caption painter of a floating multi-line ticker (the status line's index painter).
  using CaptionPainter = void (*)(CDC* pDC, CRect& rc, int flag);

  static CScollNewsCtrl* CreateTicker(CWnd* pParent, CWnd* pMainFrame, LPCSTR text, CaptionPainter painter);
  static void DestroyAll(CScollNewsCtrl* one = nullptr);
  static void RestartAllTimers(int run);
  static const std::vector<CScollNewsCtrl*>& Tickers();
  static void FlushRequests();
  static void ActivateMainWindow();
  static void OpenBulletinList(const FavoritesSearchIndex* record);
  static CString BulletinFile();
  static CWnd* FirstParent();
  static CWnd* MainFrameWindow();
  // The font of the items, made from the settings at the first creation.
  static CFont* ItemFont();
  static void ReplaceItemFont(const LOGFONTA& font);

  void RestartTimer(int run);
  void StartManualScroll(int step, int mode);
  void EnableNews(uint16_t mode);
  static void EnableNewsAll(uint16_t mode);
  void SetItems(const std::vector<general_attribs*>& items, int start);
  void LoadItems();
  void RecalcLayout(int startItem = -1);
  int HitTest(CPoint pt) const;
  void OpenItem(int index);
  // The effect of one context-menu command.
  void OnMenuCommand(UINT id);
  void ShowContextMenu(CPoint screen);
  // One tick of the ticker's timer, also what the tests drive.
  void Tick();
  void ToggleFloating();
  // The settings sheet's OK: the floating window held to its limits, the layout redone.
  void ApplySettings();
  // Draws one item into the strip where it lies, and nothing else of the strip.
  void RedrawItem(const general_attribs& item);
  // Draws the shown fields of a stock item whose bits are set (bit k: the k-th shown field;
  // a field past the 64th is always drawn).
  void RedrawFields(const general_attribs& item, uint64_t changed);

  // ---- state, read by the tests -----------------------------------------------------------
  CRect m_rcClient, m_rcHover;
  CRect m_rcWhole;  // the whole client area, as the last WM_SIZE left it
  UINT_PTR m_nTimer = 0;
  UINT_PTR m_nTimerId = 0;
  std::vector<general_attribs*> m_items;
  std::vector<FavoritesSearchIndex*> m_bulletins;
  int m_nOffset = 0, m_nExtent = 0, m_nCentre = 0;
  int m_nManualMode = -1, m_nManualStep = 0;
  bool m_bManualStarted = false;
  bool m_bFloating = false;
  CBitmap m_strip;
  // The strip stays selected in its own DC from one layout to the next, so that a tick or a
  // quote update makes no DC of its own.
  CDC m_stripDC;
  CBitmap* m_pStripOld = nullptr;
  // A floating window's picture before it goes to the screen.
  CDC m_bufferDC;
  CBitmap m_buffer;
  CBitmap* m_pBufferOld = nullptr;
  CSize m_bufferSize;
  BlockInfo m_block;
  int m_nPaintedPieces = 0;  // strip pieces copied by the last paint
  static bool s_bScrollAllowed;
  static bool s_bArmed;

  ~CScollNewsCtrl() override;

 protected:
  CScollNewsCtrl() = default;
  BOOL CreateWindowed(CWnd* parent, const CRect& rc, bool floating);
  void FreeItems();
  void DrawItem(CDC* dc, const general_attribs& item);
  // An item's rectangle in the strip without its gap; image: whether it draws its icon.
  CRect TextArea(const general_attribs& item, bool* image) const;
  // The k-th shown field's cell of a stock item's text area.
  static CRect FieldCell(const CRect& area, size_t k);
  static void DrawField(CDC* dc, const general_attribs& item, size_t k, const CRect& cell);
  void DrawStrip();
  void ReleaseStrip();
  void ReleaseBuffer();
  void UpdateStockItem(const unsigned char* record);
  void TakeBulletins(const unsigned char* answer, size_t n, LPARAM rec);
  void TrackClick(CPoint pt);
  bool InGrip(CPoint pt) const;
  int LineHeight();
  bool Multi() const;
  void PaintTo(CDC* dc);
  // Copies the strip's pieces into the client rectangle; how far along the scroll axis
  // they reach.
  int CopyStrip(CDC* dc);

  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnMouseMove(UINT flags, CPoint pt);
  afx_msg void OnLButtonDown(UINT flags, CPoint pt);
  afx_msg void OnRButtonDown(UINT flags, CPoint pt);
  afx_msg void OnDestroy();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnSizing(UINT side, LPRECT rc);
  afx_msg void OnWindowPosChanged(WINDOWPOS* pos);
  afx_msg LRESULT OnCommNotify(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
