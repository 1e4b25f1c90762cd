// The page table "页面设置.cfg" of the pages folder: one INI section per user page, and the
// start-page entries of the application profile.
#pragma once

#include <afx.h>

#include "KqConfigBase.h"
#include "pages/table/PageDefine.h"

struct KqCurKeyInfo;

class CKqPageInfoSetting : public CKqConfigBase {
 public:
  // An empty path means the page table of the pages folder.
  explicit CKqPageInfoSetting(CString strFilePath = CString());
  ~CKqPageInfoSetting() override;

  CString GetProfileName() override;

  // 0 for a null definition, an empty name, or a page marked "不可覆盖" without force.
  int WritePageDefine(PageDefine* pDefine, int bForce);
  // 1 when a section of the name exists, -1 for a system page name, else 0.
  int FindPageIndex(PageDefine* pDefine);
  // Without a definition these use the page of the active page child frame; 0 when there
  // is none.
  int WritePageEntry(LPCSTR pszKey, LPCSTR pszValue, PageDefine* pDefine = nullptr);
  int ReadPageEntryList(LPCSTR pszKey, CStringArray& ayItems, PageDefine* pDefine = nullptr);

  // Moves a user page (its file and every key of its section) to a new name; 1 or 0.
  int RenamePage(CString strOldName, CString strNewName);
  // Removes a user page not marked "不可覆盖": its section and its page file; 1 or 0.
  int DeletePage(CString strName);
  // The hook called with a page that could not be read or opened, or that went away;
  // removes nothing, since a page whose file is missing now may find it again.
  int CheckPage(PageDefine* pDefine);

  // The first user page of the wanted group and a current window style that suits the
  // stock; 1 with the result filled, else 0.
  int FindPageForStock(const KqCurKeyInfo* pStock, PageDefine* pResult, PageDefine* pCurrent = nullptr);
  // Registers the shortcut of every user page with the keyboard finder.
  int LoadPageDefine();
  // Writes the pages the program comes with (the company-information window under its
  // own name and the names the F10 key looks for) where the table has no section of that
  // name; a user's page of the name stays. The pages written.
  int AddShippedPages();

  CString GetDefaultPage();
  int SetDefaultPage(CString strName);
  int GetActivePage();

  CString m_strFilePath;

 private:
  // Every line of one section into another; 1 when written.
  int CopySection(LPCSTR pszFrom, LPCSTR pszTo);
};

// The one page table of the process, made on first use.
CKqPageInfoSetting* GetPageInfoSetting();
