// The objects made while the library loads, in this order (one translation unit keeps the
// order): the category texts, the export object, the application object, the back-test
// mutex, the "ZET_GET_ZETMAIN" message number and the engine's window sender.
#include <afxwin.h>
#include <evalcore/expression.h>

#include "app/CompExport.h"
#include "app/ModuleState.h"
#include "app/ZodeZudWinApp.h"
#include "store/CategoryNames.h"

namespace formulary {

const CString g_strIndicator = "技术指标";
const CString g_strCondition = "条件筛选";
const CString g_strTrading = "交易系统";
const CString g_strColorKLine = "五彩Ｋ线";
const CString g_strRecycleBin = "回收站";
const CString g_strUnion = "组合条件";
const CString g_strOther = "其它";
const CString g_strCurrentSelection = "当前<基本面/行情>选股";
const CString g_strFirstLine = "第1条指标线";
const CString g_strTabGroups = "公式组";
const CString g_strTabAll = "所有";
const CString g_strTabCommon = "常用";
const CString g_strTabOwn = "自编";
const CString g_strFunctionKinds[12] = {"所有", "行情", "时间", "引用", "逻辑", "算术",
                                        "数学", "统计", "指标", "大盘", "常数", "绘图"};

namespace {
CCompExport g_export;
CZodeZudWinApp g_app;
const bool g_made = [] {
  g_hBackTestMutex = ::CreateMutexA(nullptr, FALSE, nullptr);
  g_nGetZetMainMsg = ::RegisterWindowMessageA("ZET_GET_ZETMAIN");
  // Compile errors reach the window the compile-error list names (SetCurWnd).
  CExpression::SetMessageSender(&::SendMessageA);
  return true;
}();
}  // namespace

}  // namespace formulary
