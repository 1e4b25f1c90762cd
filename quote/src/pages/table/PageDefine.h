// The definition of one page: the options a page frame opens it with, and what the page
// table keeps of it under the page's name.
#pragma once

#include <afx.h>
#include <afxtempl.h>

class CKqPageInfoSetting;

struct PageDefine {
  PageDefine();
  PageDefine(const PageDefine& other);
  // Every field but the caption, which stays; the split permission becomes 1.
  PageDefine& operator=(const PageDefine& other);
  ~PageDefine();
  // As operator=; nothing for a null definition.
  void CopyFrom(const PageDefine* pOther);

  // 1 for a user page, -1 for a system page name (1 for the system page 26045), 0 when the
  // page is not defined or its definition is invalid. Fields the read does not set keep
  // their values. A null table means the process's page table.
  static int ReadFromIni(CKqPageInfoSetting* pTable, CString strName, PageDefine* pDefine);
  // IsSystemPageName on the definition's name; 0 for a null definition.
  static int IsSystemPage(const PageDefine* pDefine, CString* pList = nullptr);

  // The pages folder, the name and the extension; empty when the name holds a character
  // no page name may hold, so that no such name reaches outside the folder.
  CString GetPageFilePath(LPCSTR pszExtension) const;
  // Replaces the open types with the numbers of a comma-separated text; their count.
  int SetOpenTypes(LPCSTR pszText);
  // An empty list matches every type; otherwise some entry matches each of the three
  // parts (0xF000, 0x0F00, 0x00FF) of the type, a zero part of the entry matching any.
  int MatchesMarketType(int nMarketType) const;

  CArray<int, int> m_ayOpenType;  // "打开类型"
  int m_nPageID;                  // "页面ID"
  CString m_strName;              // the section name
  CString m_strShortcut;          // "快键"
  CString m_strDescription;       // "描述"
  int m_nMenuID;                  // "菜单ID"
  int m_nMainMenuID;              // "主菜单ID"
  int m_nToolBarID;               // "工具条ID"
  int m_bShowInMainMenu;          // "在主菜单里显示"
  CString m_strOpenCode;          // "打开代码"
  int m_bNoResize;                // "不允许改变窗口大小": written, never read back
  int m_bAutoZoom;                // "自动缩放"
  int m_nGroup;                   // "所属组别"
  int m_bNoOverwrite;             // "不可覆盖"
  int m_nStyle;                   // "适用风格"
  int m_nMinWidth;                // "最小宽度"
  int m_nMinHeight;               // "最小高度"
  CString m_strTitle;             // caption while open; never stored
  CString m_strFixedTabName;      // "固定分类页签名称"

 private:
  void CopyFields(const PageDefine& other);
};

// One user page's entry for the keyboard finder.
struct PageShortcutItem {
  PageShortcutItem() = default;
  PageShortcutItem(const CString& strShortcut, const CString& strName) : m_strShortcut(strShortcut), m_strName(strName) {}
  PageShortcutItem(const PageShortcutItem&) = delete;
  PageShortcutItem& operator=(const PageShortcutItem&) = delete;
  ~PageShortcutItem() { delete[] m_pData; }

  CString m_strShortcut;
  CString m_strName;
  char* m_pData = nullptr;  // owned; null when built by the page table
};

// Hands the item to the keyboard finder: flag 0 adds it, 1 withdraws it. 0 when nothing is
// sent (a null item, an empty shortcut, no formula library), else 1.
int UpdatePageShortcut(PageShortcutItem* pItem, int nFlag);
