// The page definition: copying, reading from the page table, page file paths and the
// market-type patterns.
#include "pages/table/PageDefine.h"

#include <windows.h>

#include <cstdlib>

#include "KqFilePath.h"
#include "KqTools.h"
#include "pages/table/KqPageInfoSetting.h"
#include "pages/table/PageNames.h"

namespace {

// ReadFromIni accepts a definition with this id only when its ".qte" file exists.
constexpr int kSplitPageId = 26043;  // a page built from its own page file
// ReadFromIni returns 1 for a system name with this id, where other system names return -1.
constexpr int kReadsAsUserPage = 26045;

// The eight characters the page dialog refuses in a name; a name holding one of them
// would reach outside the pages folder or name no file at all.
bool HasForbiddenChar(const CString& strName) {
  LPCSTR p = strName;
  for (int i = 0; p[i]; ++i) {
    unsigned char c = (unsigned char)p[i];
    // A lead byte of a double-byte character skips its trail byte too. One at the very end has no
    // trail byte and is tested alone, so the loop cannot step past the terminator.
    if (c >= 0x81 && c <= 0xFE && p[i + 1]) {
      ++i;  // a trail byte may look like '\' or '|' without being one
      continue;
    }
    // The character is never zero here, which matters because strchr would also find the
    // terminator.
    if (std::strchr("\\/:*\"<>|", c)) return true;
  }
  return false;
}

// A directory of the same name does not count as the page file.
bool FileExists(const CString& strPath) {
  DWORD attributes = GetFileAttributes(strPath);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// These defaults match the fallbacks in ReadFromIni except for the page id: a new object has
// 26043, while a section without "页面ID" reads as 0 and is refused.
PageDefine::PageDefine()
    : m_nPageID(kSplitPageId),
      m_nMenuID(0),
      m_nMainMenuID(0),
      m_nToolBarID(0),
      m_bShowInMainMenu(1),
      m_bNoResize(1),
      m_bAutoZoom(1),
      m_nGroup(0),
      m_bNoOverwrite(0),
      m_nStyle(65535),
      m_nMinWidth(600),
      m_nMinHeight(400) {}

PageDefine::PageDefine(const PageDefine& other) : PageDefine() { CopyFields(other); }

PageDefine& PageDefine::operator=(const PageDefine& other) {
  if (this != &other) CopyFields(other);
  return *this;
}

PageDefine::~PageDefine() {}

void PageDefine::CopyFrom(const PageDefine* pOther) {
  if (pOther) *this = *pOther;
}

// The copy constructor, assignment and CopyFrom all end here, so a new field must be added here or
// copies lose it.
void PageDefine::CopyFields(const PageDefine& other) {
  m_ayOpenType.Copy(other.m_ayOpenType);
  m_nPageID = other.m_nPageID;
  m_strName = other.m_strName;
  m_strShortcut = other.m_strShortcut;
  m_strDescription = other.m_strDescription;
  m_nMenuID = other.m_nMenuID;
  m_nMainMenuID = other.m_nMainMenuID;
  m_nToolBarID = other.m_nToolBarID;
  m_bShowInMainMenu = other.m_bShowInMainMenu;
  m_strOpenCode = other.m_strOpenCode;
  // Fixed at 1 whatever the source holds, as in ReadFromIni.
  m_bNoResize = 1;
  m_bAutoZoom = other.m_bAutoZoom;
  m_nGroup = other.m_nGroup;
  m_bNoOverwrite = other.m_bNoOverwrite;
  m_nStyle = other.m_nStyle;
  m_nMinWidth = other.m_nMinWidth;
  m_nMinHeight = other.m_nMinHeight;
  m_strFixedTabName = other.m_strFixedTabName;
}

// Returns 1 for a user page, -1 for a system page and 0 for one that cannot be used. The
// definition may be filled even on 0, so callers must go by the result.
int PageDefine::ReadFromIni(CKqPageInfoSetting* pTable, CString strName, PageDefine* pDefine) {
  if (!pDefine) return 0;
  if (!pTable) pTable = GetPageInfoSetting();
  int result = 1;
  // System names are tested first and their section is never read; only the name, id and menu flag
  // are set, and the other fields keep what the caller had in them.
  if (int id = GetSystemPageId(strName)) {
    pDefine->m_strName = strName;
    pDefine->m_nPageID = id;
    pDefine->m_bShowInMainMenu = 0;
    result = id == kReadsAsUserPage ? 1 : -1;
  } else if (HasForbiddenChar(strName)) {
    pDefine->m_strName = strName;
    pTable->CheckPage(pDefine);
    return 0;
  } else {
    LPCSTR section = strName;
    auto number = [&](LPCSTR key, int nDefault) { return (int)pTable->ZetGetProfileInt(section, key, nDefault); };
    pDefine->m_strName = strName;
    pDefine->m_strShortcut = pTable->ZetGetProfileString(section, "快键", "");
    pDefine->m_strDescription = pTable->ZetGetProfileString(section, "描述", "");
    // A missing entry gives 0, which the check at the end refuses.
    pDefine->m_nPageID = number("页面ID", 0);
    pDefine->m_nMenuID = number("菜单ID", 0);
    pDefine->m_nMainMenuID = number("主菜单ID", 0);
    pDefine->m_nToolBarID = number("工具条ID", 0);
    pDefine->m_bShowInMainMenu = number("在主菜单里显示", 1);
    pDefine->SetOpenTypes(pTable->ZetGetProfileString(section, "打开类型", ""));
    pDefine->m_strOpenCode = pTable->ZetGetProfileString(section, "打开代码", "");
    pDefine->m_bNoResize = 1;
    pDefine->m_nGroup = number("所属组别", 0);
    pDefine->m_bNoOverwrite = number("不可覆盖", 0);
    pDefine->m_strFixedTabName = pTable->ZetGetProfileString(section, "固定分类页签名称", "");
    pDefine->m_nStyle = number("适用风格", 65535);
    pDefine->m_bAutoZoom = number("自动缩放", 1);
    pDefine->m_nMinWidth = number("最小宽度", 600);
    pDefine->m_nMinHeight = number("最小高度", 400);
  }
  // An id other than 26043 needs no page file, only to be nonzero.
  if (pDefine->m_nPageID == 0 || (pDefine->m_nPageID == kSplitPageId && !FileExists(pDefine->GetPageFilePath(".qte")))) {
    pTable->CheckPage(pDefine);
    return 0;
  }
  return result;
}

int PageDefine::IsSystemPage(const PageDefine* pDefine, CString* pList) {
  return pDefine ? IsSystemPageName(pDefine->m_strName, pList) : 0;
}

// A forbidden name gives an empty path, which callers must test for. A null extension adds
// nothing.
CString PageDefine::GetPageFilePath(LPCSTR pszExtension) const {
  if (HasForbiddenChar(m_strName)) return CString();
  return CKqFilePath::GetPath(5) + m_strName + (pszExtension ? pszExtension : "");
}

int PageDefine::SetOpenTypes(LPCSTR pszText) {
  m_ayOpenType.RemoveAll();
  CStringArray items;
  CKqTools::AnalyzeStr(pszText ? pszText : "", ",", items);
  // Text that does not start with a number becomes 0, an entry that suits every market type in
  // MatchesMarketType.
  for (INT_PTR i = 0; i < items.GetSize(); ++i) m_ayOpenType.Add((int)std::atol(items[i]));
  return (int)m_ayOpenType.GetSize();
}

// An empty list suits every market type; otherwise one matching entry is enough.
int PageDefine::MatchesMarketType(int nMarketType) const {
  if (m_ayOpenType.GetSize() == 0) return 1;
  // A part that is zero in the entry matches anything. Entry 0x1200 suits type 0x1234, since
  // 0x1000 and 0x0200 agree and the low byte is open, but not 0x1334, where 0x0200 meets 0x0300.
  auto part = [](int entry, int type, int mask) { return (entry & mask) == 0 || (entry & mask) == (type & mask); };
  for (INT_PTR i = 0; i < m_ayOpenType.GetSize(); ++i) {
    int entry = m_ayOpenType[i];
    if (part(entry, nMarketType, 0xF000) && part(entry, nMarketType, 0x0F00) && part(entry, nMarketType, 0x00FF))
      return 1;
  }
  return 0;
}
