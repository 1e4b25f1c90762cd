// The scrolling news' own windows: the owner-drawn list of news entries whose click opens
// the full text, the read-only content window with its rich edit, and the editor that
// composes entries in the news file's section form for the dialog that owns it.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

#include <ctime>

#include "ZetBaseDialog.h"

// The item data of a list line; its host owns it.
struct ScrollNewsEntry {
  int m_nNumber = 0;
  time_t m_tTime = 0;
  CString m_strTitle;
  CString m_strText;
  CString m_strContent;
};

class CVnScrollNewsListBox : public CListBox {
 public:
  static constexpr UINT kHandCursor = 28541;
  static constexpr COLORREF kNumberColour = RGB(150, 150, 150), kTextColour = RGB(245, 147, 0);

  ScrollNewsEntry* EntryAt(int index) const;
  // The line's four columns: number, title, time, further text.
  static void Columns(const CRect& line, CRect out[4]);

  void MeasureItem(LPMEASUREITEMSTRUCT) override {}
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

 protected:
  // Opens the content window modally; tests watch it here.
  virtual void OpenContent(const CString& content);

  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  CFont m_font;
};

// Ignores left presses: no caret placing or selecting with the mouse.
class CScrollNewsRichEdit : public CRichEditCtrl {
 protected:
  afx_msg void OnLButtonDown(UINT, CPoint) {}
  afx_msg void OnLButtonDblClk(UINT, CPoint) {}
  DECLARE_MESSAGE_MAP()
};

class CDlgScrollNewsContent : public CZetBaseDialog {
 public:
  enum { IDD = 10310 };
  static constexpr COLORREF kTextColour = RGB(245, 147, 0);

  explicit CDlgScrollNewsContent(CWnd* pParent = nullptr) : CZetBaseDialog(IDD, pParent) {}

  CString m_strContent;
  CScrollNewsRichEdit m_wndText;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnLButtonDown(UINT, CPoint) {}
  DECLARE_MESSAGE_MAP()
};

class CDlgSendNewsEditer : public CZetBaseDialog {
 public:
  enum { IDD = 10221 };
  // The owner's field that collects the entries.
  static constexpr int kOwnerText = 1002;

  // With an address of the owner's pointer the editor is modeless and made at once.
  CDlgSendNewsEditer(CDialog* pOwner, CDlgSendNewsEditer** ppThis = nullptr);

  // The entry of the fields appended to the owner's text, or the refusal in the status.
  void OnAdd();
  int NextNumber() const { return m_nNumber; }
  CString Status() const;

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  afx_msg void OnClose() { OnCancel(); }
  DECLARE_MESSAGE_MAP()

 private:
  void SetStatus(const CString& text);

  int m_nNumber = 1;
  CDialog* m_pOwner;
  CDlgSendNewsEditer** m_ppThis;
};
