// Shared by the compiler and the evaluator: the operation set of compiled programs.
#pragma once

#include <evalcore/core.h>

#include <memory>
#include <string>
#include <vector>

namespace kr::eval {

enum OpCode : int {
  // sources
  opConst, opParam, opOpen, opHigh, opLow, opClose, opVol, opAmount, opDate, opTime, opYear,
  opMonth, opDay, opHour, opMinute, opPeriod, opCapital, opFinance, opHost, opNull,
  // element-wise
  opNeg, opAdd, opSub, opMul, opDiv, opPow, opGt, opLt, opGe, opLe, opEq, opNe, opAnd, opOr,
  opNot, opAbs, opMax, opMin, opSqrt, opLn, opLog, opExp, opRound, opIntPart, opMod, opSign,
  opIf, opBetween, opSelect,  // opSelect: a true ? b : no value (drawing positions)
  // recursive filters and windows
  opMa, opEma, opSma, opWma, opDma, opRef, opRefx, opHhv, opLlv, opHhvBars, opLlvBars, opSum,
  opCount, opEvery, opExist, opCross, opLongCross, opValueWhen, opBarsLast, opBarsCount,
  opBarsSince, opFilter, opBackSet, opStd, opStdp, opVar, opVarp, opAveDev, opDevSq, opSlope,
  opForcast, opLast, opConstLast, opSar,
  // report functions computed from bars
  opZhangDie, opHuanShou, opZhenDang, opBetweenOpen, opBetweenClose, opBetweenLow,
  opBetweenHigh, opBetweenVol, opBetweenAmount, opBetweenBegin, opBetweenEnd,
  // another formula's output line
  opFormula,
  // a field of another instrument's bars: k the field (open, high, low, close, vol, amount),
  // s the instrument's code
  opOther,
};

struct Program::Op {
  int code = opConst;
  int argc = 0;
  int a[6] = {-1, -1, -1, -1, -1, -1};
  double k = 0;       // opConst value, opParam index, opFinance id
  std::string s;      // host function name
  int sub = -1;       // opFormula: index into subs_
  int subOut = 0;     // opFormula: output index
  int period = 0;     // opFormula: other period, 0 = same
  bool scalar = false;  // the result is one value for all bars
};

// Kernels never look ahead unless listed here.
inline bool IsCausal(int code) {
  return code != opRefx && code != opBackSet && code != opConstLast;
}

}  // namespace kr::eval
