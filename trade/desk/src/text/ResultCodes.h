// The texts of the trading server's result codes and of the money-flow kinds.
#pragma once

#include <afx.h>

// "未知错误(%d)" for a code the table lacks. Safe from any thread.
CString ResultCodeText(int code);
// "未知类型:%d" for a kind the table lacks.
CString MoneyFlowTypeName(int type);
