// CZetDlgNewPage: the dialog in which the user names a page and sets its options, in four
// modes: a new page, the current page saved under another name, a user page to open (or
// delete), and the current page's properties. It checks the name against the page table
// and the open pages; the caller reads the definition after OK.
#pragma once

#include <ZetBaseDialog.h>
#include <afxwin.h>

#include "pages/table/PageDefine.h"

class CZetDlgNewPage : public CZetBaseDialog {
  DECLARE_DYNAMIC(CZetDlgNewPage)

 public:
  enum Mode { kNewPage = 0, kSaveAs = 1, kOpen = 2, kProperties = 3 };
  // The window height of the new-page and open modes, which hides the other options.
  static constexpr int kShortHeight = 148;
  // The height the name box grows by in the drop-down modes, so its list has room.
  static constexpr int kDropDownExtra = 300;

  explicit CZetDlgNewPage(CWnd* pParent = nullptr);
  ~CZetDlgNewPage() override;

  CString m_strCaption;
  CComboBox m_cmbName;
  CStatic m_stIcon;
  CString m_strOldName;
  PageDefine m_pageDefine;
  int m_nMode = kNewPage;

  // The icon of a mode.
  static UINT IconOfMode(int nMode);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  afx_msg void OnNameEditChange();
  afx_msg void OnNameSelChange();
  afx_msg void OnDelete();
  DECLARE_MESSAGE_MAP()

 protected:
  // The name box made again in the mode's own style at the resource's place.
  void RecreateNameBox();
  // The user pages the open mode offers, in the page table's order.
  void FillPageList();
  // The chosen page's shortcut and description, when its definition reads as a user page.
  void ShowChosenPage();
  // A refusal: the message, then the focus to the field at fault.
  void Refuse(const CString& text, int nFocusId);
  CString NameText();

 private:
  // Set while the dialog puts the page's own name into the box: only the user's edits
  // refill the shortcut.
  bool m_bSettingName = false;
};
