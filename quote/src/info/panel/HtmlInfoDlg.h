// CHtmlInfoDlg: the left information panel, a child dialog filled by one HTML view of a
// local page; a clicked link opens a web address, sends a tool-bar command to the main
// frame or asks for a piece of special information, shown in the information tree page.
// RequestSpecialInfo is the request of one special item, also the automatic prompt's.
#pragma once

#include <afxwin.h>

#include "ZetBaseDialog.h"

class CKqHtmlView;

// What a link's text asks for: parts split at "&", tested in order.
struct HtmlInfoLink {
  enum Action { kNone, kWebAddress, kToolbarCommand, kSpecialItem };
  Action action = kNone;
  CString text;     // the address (kWebAddress) or the item name (kSpecialItem)
  UINT command = 0; // kToolbarCommand
  int mode = 0;     // kSpecialItem: 2 opens the browser without its list
  bool isLink = false;  // three parts or more: the panel's own link, never navigated to
};
HtmlInfoLink ParseHtmlInfoLink(const CString& link);

class CHtmlInfoDlg : public CZetBaseDialog {
  DECLARE_DYNCREATE(CHtmlInfoDlg)

 public:
  enum { IDD = 10275 };
  static constexpr UINT kViewId = 10163;

  CHtmlInfoDlg();
  // Made modeless at once and shown; *ppOwner is cleared when it ends.
  CHtmlInfoDlg(CWnd* pParent, CHtmlInfoDlg** ppOwner, const CString& page);
  ~CHtmlInfoDlg() override;

  // The special item's list asked for with the answer window's key (section of InfoTree.ini);
  // false when no request could be made or no page frame sends it.
  static bool RequestSpecialInfo(const CString& item, const CString& section, CWnd* answer);
  // A link's action carried out; 0 when the link names nothing.
  LRESULT RunLink(const CString& link);

  CKqHtmlView* GetView() const { return m_pView; }
  BOOL IsPageReady() const { return m_bReady; }
  const CString& GetPageName() const { return m_strPage; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void PostNcDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void FitView();
  CKqHtmlView* m_pView = nullptr;
  CHtmlInfoDlg** m_ppOwner = nullptr;
  CString m_strPage;
  BOOL m_bReady = FALSE;
};
