// The system page names and the view class table: fixed tables, looked up by name.
#include "pages/table/PageNames.h"

#include <afxwin.h>

#include <kr/gbk.h>

#include <cstring>

#include "pages/StandInViews.h"
#include "pages/right/ViewRight.h"

namespace {

struct SystemPage {
  int id;
  const char* name;
};

// In the order IsSystemPageName lists them.
const SystemPage kSystemPages[] = {
    {-1, "技术分析"},       {26041, "数据搜索页面"}, {26201, "动态显示牌"},   {26043, "拆分页面"},
    {29849, "多图组合"},    {30642, "财务图示"},     {30114, "主菜单"},       {29892, "两股对比"},
    {28491, "资料浏览"},    {28496, "信息树浏览"},   {28691, "浏览器"},       {28784, "板块热点追踪"},
    {26040, "特色资料浏览"}, {26023, "明细表"},       {26024, "报表分析"},     {26025, "财务分析"},
};

// Serves both the plain name test and the id lookup. The pointer refers to an entry of the
// constant table, so callers need not free it; null means that no entry has the name.
const SystemPage* FindSystemPage(const CString& strName) {
  for (const SystemPage& page : kSystemPages)
    if (strName.CompareNoCase(page.name) == 0) return &page;
  return nullptr;
}

struct ViewClass {
  const char* name;
  CRuntimeClass* runtimeClass;  // null until the view's issue brings the class
};

// The table is a local static, built once on the first call, so the returned pointer stays valid
// afterwards. The number of entries goes out through pCount, which must not be null.
const ViewClass* ViewClasses(int* pCount) {
  static const ViewClass classes[] = {
      {"CViewQuote", RUNTIME_CLASS(CViewQuote)},
      {"CViewReport", RUNTIME_CLASS(CViewReport)},
      {"CViewMulti", RUNTIME_CLASS(CViewMulti)},
      {"CViewMenuPage", RUNTIME_CLASS(CViewMenuPage)},
      {"CViewInfo", RUNTIME_CLASS(CViewInfo)},
      {"CViewSpecial", RUNTIME_CLASS(CViewSpecial)},
      {"CViewDetail", RUNTIME_CLASS(CViewDetail)},
      {"CViewReportAnalysis", RUNTIME_CLASS(CViewReportAnalysis)},
      {"CViewFinanceAnalysis", RUNTIME_CLASS(CViewFinanceAnalysis)},
      {"CViewSearch", RUNTIME_CLASS(CViewSearch)},
      {"CKqSplitViewBase", RUNTIME_CLASS(CKqSplitViewBase)},
      {"CViewRight", RUNTIME_CLASS(CViewRight)},
  };
  *pCount = (int)(sizeof classes / sizeof classes[0]);
  return classes;
}

}  // namespace

int IsSystemPageName(CString strName, CString* pList) {
  if (!pList) return FindSystemPage(strName) ? 1 : 0;
  // The list is asked for whole, so the walk does not stop at a match.
  int found = 0;
  *pList = "以下为系统页面名称:\r\n";
  int number = 1;
  for (const SystemPage& page : kSystemPages) {
    CString line;
    // The number is padded to two places, so entries below 10 line up with the later ones: the
    // first line holds "( 1)、技术分析".
    line.Format("   (%2i)、%s\r\n", number++, page.name);
    *pList += line;
    if (strName.CompareNoCase(page.name) == 0) found = 1;
  }
  return found;
}

int GetSystemPageId(CString strName) {
  // Only the last extension is cut: "主菜单.x" becomes "主菜单" and gives 30114. The id -1 of "技术分析" is
  // a real answer, so callers must test for 0, not for a negative value.
  int dot = strName.ReverseFind('.');
  if (dot >= 0) strName = strName.Left(dot);
  const SystemPage* page = FindSystemPage(strName);
  return page ? page->id : 0;
}

CString LookupSystemPageName(int nPageId) {
  for (const SystemPage& page : kSystemPages)
    if (page.id == nPageId) return page.name;
  // An id outside the table gives an empty name, which no entry has.
  return CString();
}

const char kForbiddenPageNameChars[] = "\\/:*\"<>|";

int HasForbiddenPageNameChar(CString strName) {
  LPCSTR p = strName;
  for (int i = 0; p[i]; ++i) {
    unsigned char c = (unsigned char)p[i];
    // p[i] is not the terminator here, so p[i + 1] is at worst the terminator and the two-byte
    // window stays inside the string.
    if (kr::GbkCharLen(p + i, p + i + 2) == 2) {
      ++i;  // a trail byte may look like a backslash or a bar without being one
      continue;
    }
    // The loop condition keeps NUL away from strchr, which would otherwise match the list's own
    // terminator.
    if (std::strchr(kForbiddenPageNameChars, c)) return 1;
  }
  return 0;
}

CRuntimeClass* GetPageViewClass(CString strClassName) {
  int count = 0;
  const ViewClass* classes = ViewClasses(&count);
  // Unlike the system page names, class names are compared with regard to case.
  for (int i = 0; i < count; ++i)
    if (strClassName == classes[i].name) return classes[i].runtimeClass;
  return nullptr;
}
