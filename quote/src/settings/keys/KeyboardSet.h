// "自定义键盘", the settings sheet's last page: the key templates of the keyboard folder, the
// key manager's functions with their hot keys and sprite texts, edited one at a time and
// saved into the chosen template. The combo box lists each file by its title; the file
// itself (which may carry an extension) is what is loaded, saved and deleted.
#pragma once

#include <afxcmn.h>

#include "settings/sheet/KqPropertyPageBase.h"

class CKeyboardSet : public CKqPropertyPageBase {
 public:
  CKeyboardSet();

  void OnTemplateChanged();
  void OnSave();
  void OnSaveAs();
  void OnDelete();
  // Opens "定义键盘" for the marked row and shows what it changed.
  void OnEditFunction();

  // The file of combo entry nIndex, empty for none.
  CString FileAt(int nIndex) const;

  CComboBox m_wndTemplates;
  CImageList m_images;
  CListCtrl m_wndList;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnListNothing(NMHDR* pNMHDR, LRESULT* pResult);
  void OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void FillList();
  // Asks for a name no entry has; empty when refused or cancelled.
  CString AskName();
  // Writes the list into the template file and makes it the current one.
  void SaveAs(const CString& file);
  int AddTemplate(const CString& title, const CString& file);

  CStringArray m_files;  // beside the combo's entries, in their order
};
