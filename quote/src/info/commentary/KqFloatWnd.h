// The floating window of pushed real-time commentary ("实时解盘"): a borderless list at the
// screen's bottom-right corner, one word-wrapped line per item; an item that carries only its
// title opens its full text in the information tree page. The caption strip's text buttons
// "查看 设置 关闭" open the commentary view, the settings page and close the window.
#pragma once

#include <afxwin.h>

#include <cstdint>

#include "ZetBaseDialog.h"

struct CommentaryItem;

// The item data of one list line; the list owns it.
struct RealTimeInfoEntry {
  uint32_t m_lDate = 0;
  uint32_t m_lTime = 0;
  CString m_strTimeText;
  uint16_t m_nMore = 0;
  CString m_strText;
};

class CRealTimeInfoListBox : public CListBox {
 public:
  static constexpr COLORREF kBack = 0xE58A5C;
  static constexpr UINT kHandCursor = 28541;
  // The program's hand cursor, loaded once.
  static HCURSOR HandCursor();

  RealTimeInfoEntry* EntryAt(int index) const;
  // The height of a line's text word-wrapped into the client width less 2 pixels.
  int MeasureText(const CString& text);
  // The information font's face at height -12.
  CFont* InfoFont();

  void MeasureItem(LPMEASUREITEMSTRUCT) override {}
  int CompareItem(LPCOMPAREITEMSTRUCT) override { return 0; }
  void DeleteItem(LPDELETEITEMSTRUCT) override {}
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnContextMenu(CWnd*, CPoint) {}
  DECLARE_MESSAGE_MAP()

 private:
  // The line under a client point whose entry has the more flag, else -1.
  int MoreLineAt(CPoint point) const;
  CFont m_font;
};

// FALSE when commentary is switched off ("RealtimeInfoOpen" 0) and force is not set, or when
// kind is one of the ";"-separated kinds of "实时解盘" in the profile's "UserData".
BOOL IsRealtimeInfoShown(int kind, BOOL force);

class CKqFloatWnd : public CZetBaseDialog {
  DECLARE_DYNAMIC(CKqFloatWnd)

 public:
  enum { IDD = 465 };
  static constexpr int kWidth = 200, kHeight = 220, kFromRight = 200, kFromBottom = 250;
  static constexpr int kStrip = 20, kCaption = 22;
  // The view command sent to the active child frame.
  static constexpr UINT kViewCommand = 28512;
  static constexpr int kSettingsPage = 10161;

  explicit CKqFloatWnd(CWnd* pParent = nullptr);
  ~CKqFloatWnd() override;

  // FALSE for a null or unreadable packet, a count below 1 or a kind not shown; TRUE (and
  // nothing added) for another answer type.
  BOOL OnRealtimeInfo(const void* packet, long length);
  int AddInfoItem(const CommentaryItem* item);
  // A free text line "1 : 2\r\n3 : 4[id]\r\n"; the date and time come from the id text
  // (yyyymmdd...hhmmss), none when it is absent. The last argument is not read.
  BOOL AddTextItem(LPCSTR text1, LPCSTR text2, LPCSTR text3, LPCSTR text4, LPCSTR id = nullptr, LPCSTR unused = nullptr);
  void OpenInfoItem(const RealTimeInfoEntry* entry);

  // The caption strip's buttons in client coordinates.
  enum class Button { kNone, kView, kSettings, kClose };
  Button ButtonAt(CPoint client) const;

  CRealTimeInfoListBox& List() { return m_wndList; }
  const CString& Title() const { return m_strTitle; }

  BOOL OnInitDialog() override;
  LRESULT OnNcHitTest(CPoint point) override;
  void OnNcLButtonDown(UINT nHitTest, CPoint point) override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnDestroy();
  afx_msg void OnClose() { DestroyWindow(); }
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnOK() override {}
  void OnCancel() override { DestroyWindow(); }
  DECLARE_MESSAGE_MAP()

 private:
  int AddLine(const CString& text, uint32_t date, uint32_t time, const CString& timeText, uint16_t more);
  void FreeEntries();

  CBitmap m_bmpCaption;
  CPen m_pen;
  CBrush m_brBack;
  CRect m_rcInsets{6, 20, 0, 0};
  CString m_strTitle = "实时解盘";
  CRealTimeInfoListBox m_wndList;
};

// The frame's one commentary window: hands it the packet, making and showing it when the
// packet brings lines to show. Returns the window, or null when none was made.
CKqFloatWnd* ShowRealtimeInfo(CWnd* frame, const void* packet, long length);
// The frame's window if it has one.
CKqFloatWnd* FindRealtimeInfoWnd(CWnd* frame);
