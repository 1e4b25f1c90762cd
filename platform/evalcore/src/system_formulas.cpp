// The indicators shipped with the suite, as formula source.
#include <evalcore/store.h>

#include <string>

namespace kr::eval {

namespace {

// Builds the fixed list of formulas that ship with the suite, as the same records the store reads
// and writes. Each table row is a call to F, which fills a record and derives two texts: the
// description, cut from the whole name, and the parameter guide, made from the parameter names. P
// supplies the parameters, and the short style constants supply the flags. SystemFormulas makes
// the list on its first call and hands out the same one afterwards. Nothing is compiled here; the
// sources stay plain text until a caller compiles them.
FormulaRecord F(const char* name, const char* whole, uint32_t style, std::vector<ParamDef> params,
                const char* source, const char* notes, int type = kTypeIndicator) {
  FormulaRecord r;
  r.name = name;
  r.wholeName = whole;
  r.type = type;
  // A row gives only its own flags and the system flag is added here, so a row with style 0, such
  // as CCI, carries kStyleSystem alone.
  r.style = style | kStyleSystem;
  // The argument is moved from here, so the guide loop below has to read r.params.
  r.params = std::move(params);
  r.source = source;
  r.notes = notes;
  // The description is what follows the name: trees label a formula "name-description",
  // and the whole name puts the two together again.
  const std::string lead = std::string(name) + " ";
  // The space in lead keeps a name from matching the start of a longer word. MA with "MA 均线" gives
  // 均线. KDJXG with "KDJ 买入条件" does not match, so the whole name becomes the description. compare
  // stops at the end of a shorter string, so a short whole name just fails to match.
  r.description = r.wholeName.compare(0, lead.size(), lead) == 0 ? r.wholeName.substr(lead.size()) : r.wholeName;
  // The wizard text names each parameter and holds its edit ("Param#" and its number, 1 to 9):
  // without the placeholders a parameter panel shows the names and no way to change them.
  for (size_t i = 0; i < r.params.size(); ++i) {
    // The gap goes between entries and not before the first. MACD ends up as SHORT Param#1, LONG
    // Param#2 and MID Param#3 with three spaces between them.
    if (!r.paramGuide.empty()) r.paramGuide += "   ";
    r.paramGuide += r.params[i].name;
    // Placeholders count from 1 while i counts from 0. A tenth parameter would be listed by name
    // alone; the rows below use four at most.
    if (i < 9) r.paramGuide += " Param#" + std::to_string(i + 1);
  }
  return r;
}

// The default comes after the range: P("SHORT", 2, 200, 12) allows 2 to 200, begins at 12 and
// moves by 1. All the numbers are doubles, so two swapped values still compile; a new row must
// itself keep def between lo and hi.
ParamDef P(const char* name, double lo, double hi, double def, double step = 1) {
  return ParamDef{name, lo, hi, def, step};
}

// Flags for the style argument of F, joined with | where a row needs more than one, as in OV | SP.
// A letter D inside a formula text is a name in that formula, not this constant.
constexpr uint32_t D = kStyleDefaultIndicator;
constexpr uint32_t OV = kStyleOverlay;
constexpr uint32_t SP = kStyleSpecial;

}  // namespace

// The static list is built once, on the first call, and C++ makes other threads wait until it is
// complete. Callers may keep the reference, as the vector lasts until the program ends. The two
// condition formulas at the end read lines of others by name: KDJXG uses KDJ.K and KDJ.D, MACDXG
// uses MACD.DIF and MACD.DEA. Renaming or dropping those formulas or lines means changing the
// conditions too.
const std::vector<FormulaRecord>& SystemFormulas() {
  static const std::vector<FormulaRecord> list = {
      F("VOL", "VOL 成交量", D, {P("M1", 1, 300, 5), P("M2", 1, 300, 10)},
        "VOLUME:VOL,VOLSTICK;\nMA1:MA(VOLUME,M1);\nMA2:MA(VOLUME,M2);",
        "成交量柱线与其均线。量增价升为健康上涨，量缩价升需防回落。"),
      F("MA", "MA 均线", OV | SP, {P("P1", 1, 300, 5), P("P2", 1, 300, 10), P("P3", 1, 300, 20), P("P4", 1, 300, 60)},
        "MA1:MA(CLOSE,P1);\nMA2:MA(CLOSE,P2);\nMA3:MA(CLOSE,P3);\nMA4:MA(CLOSE,P4);",
        "收盘价的简单移动平均。短期均线上穿长期均线为买入信号，下穿为卖出信号。"),
      F("EMA", "EMA 指数平均线", OV, {P("P1", 1, 300, 5), P("P2", 1, 300, 10), P("P3", 1, 300, 20)},
        "EMA1:EMA(CLOSE,P1);\nEMA2:EMA(CLOSE,P2);\nEMA3:EMA(CLOSE,P3);",
        "收盘价的指数移动平均，对近期价格反应较快。"),
      F("EXPMA", "EXPMA 指数平均线", OV | SP, {P("M1", 1, 300, 12), P("M2", 1, 300, 50)},
        "EXP1:EMA(CLOSE,M1);\nEXP2:EMA(CLOSE,M2);",
        "两条指数平均线。短线上穿长线买入，下穿卖出。"),
      F("MACD", "MACD 指数平滑异同平均线", D, {P("SHORT", 2, 200, 12), P("LONG", 2, 200, 26), P("MID", 2, 200, 9)},
        "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);\nDEA:EMA(DIF,MID);\nMACD:(DIF-DEA)*2,COLORSTICK;",
        "DIF 上穿 DEA 为买入信号，下穿为卖出信号；柱线由绿转红表示多头力量增强。"),
      F("KDJ", "KDJ 随机指标", D, {P("N", 1, 100, 9), P("M1", 2, 100, 3), P("M2", 2, 100, 3)},
        "RSV:=(CLOSE-LLV(LOW,N))/(HHV(HIGH,N)-LLV(LOW,N))*100;\nK:SMA(RSV,M1,1);\nD:SMA(K,M2,1);\nJ:3*K-2*D;",
        "K、D 在 20 以下为超卖，80 以上为超买；K 上穿 D 为买入信号。"),
      F("RSI", "RSI 相对强弱指标", D, {P("N1", 2, 120, 6), P("N2", 2, 250, 12), P("N3", 2, 500, 24)},
        "LC:=REF(CLOSE,1);\nRSI1:SMA(MAX(CLOSE-LC,0),N1,1)/SMA(ABS(CLOSE-LC),N1,1)*100;\n"
        "RSI2:SMA(MAX(CLOSE-LC,0),N2,1)/SMA(ABS(CLOSE-LC),N2,1)*100;\n"
        "RSI3:SMA(MAX(CLOSE-LC,0),N3,1)/SMA(ABS(CLOSE-LC),N3,1)*100;",
        "RSI 在 20 以下为超卖，80 以上为超买。"),
      F("BOLL", "BOLL 布林线", OV | SP, {P("M", 2, 120, 20)},
        "BOLL:MA(CLOSE,M);\nUB:BOLL+2*STD(CLOSE,M);\nLB:BOLL-2*STD(CLOSE,M);",
        "价格通道。股价触及上轨有回落压力，触及下轨有支撑。"),
      F("WR", "WR 威廉指标", D, {P("N", 2, 100, 10), P("N1", 2, 100, 6)},
        "WR1:100*(HHV(HIGH,N)-CLOSE)/(HHV(HIGH,N)-LLV(LOW,N));\nWR2:100*(HHV(HIGH,N1)-CLOSE)/(HHV(HIGH,N1)-LLV(LOW,N1));",
        "WR 高于 80 为超卖，低于 20 为超买。"),
      F("CCI", "CCI 顺势指标", 0, {P("N", 2, 100, 14)},
        "TYP:=(HIGH+LOW+CLOSE)/3;\nCCI:(TYP-MA(TYP,N))/(0.015*AVEDEV(TYP,N));",
        "CCI 高于 100 进入超买区，低于 -100 进入超卖区。"),
      F("DMI", "DMI 趋向指标", D, {P("N", 2, 100, 14), P("M", 2, 60, 6)},
        "MTR:=SUM(MAX(MAX(HIGH-LOW,ABS(HIGH-REF(CLOSE,1))),ABS(REF(CLOSE,1)-LOW)),N);\n"
        "HD:=HIGH-REF(HIGH,1);\nLD:=REF(LOW,1)-LOW;\n"
        "DMP:=SUM(IF(HD>0 AND HD>LD,HD,0),N);\nDMM:=SUM(IF(LD>0 AND LD>HD,LD,0),N);\n"
        "PDI:DMP*100/MTR;\nMDI:DMM*100/MTR;\nADX:MA(ABS(MDI-PDI)/(MDI+PDI)*100,M);\nADXR:(ADX+REF(ADX,M))/2;",
        "PDI 上穿 MDI 为买入信号；ADX 走高表示趋势加强。"),
      F("OBV", "OBV 能量潮", D, {P("M", 2, 100, 30)},
        "OBV:SUM(IF(CLOSE>REF(CLOSE,1),VOL,IF(CLOSE<REF(CLOSE,1),-VOL,0)),0);\nMAOBV:MA(OBV,M);",
        "累计上涨日与下跌日的成交量，量价背离时提示转势。"),
      F("BIAS", "BIAS 乖离率", D, {P("N1", 2, 250, 6), P("N2", 2, 250, 12), P("N3", 2, 250, 24)},
        "BIAS1:(CLOSE-MA(CLOSE,N1))/MA(CLOSE,N1)*100;\nBIAS2:(CLOSE-MA(CLOSE,N2))/MA(CLOSE,N2)*100;\n"
        "BIAS3:(CLOSE-MA(CLOSE,N3))/MA(CLOSE,N3)*100;",
        "收盘价偏离均线的百分比，偏离过大时有回归均线的要求。"),
      F("PSY", "PSY 心理线", 0, {P("N", 2, 100, 12), P("M", 2, 100, 6)},
        "PSY:COUNT(CLOSE>REF(CLOSE,1),N)/N*100;\nPSYMA:MA(PSY,M);",
        "N 日内上涨天数的比例。高于 75 为超买，低于 25 为超卖。"),
      F("ROC", "ROC 变动率", 0, {P("N", 2, 120, 12), P("M", 2, 60, 6)},
        "ROC:100*(CLOSE-REF(CLOSE,N))/REF(CLOSE,N);\nMAROC:MA(ROC,M);",
        "收盘价与 N 日前收盘价相比的变动百分比。"),
      F("TRIX", "TRIX 三重指数平滑平均线", 0, {P("N", 2, 100, 12), P("M", 2, 100, 20)},
        "TR:=EMA(EMA(EMA(CLOSE,N),N),N);\nTRIX:(TR-REF(TR,1))/REF(TR,1)*100;\nMATRIX:MA(TRIX,M);",
        "TRIX 上穿其均线为买入信号，下穿为卖出信号。"),
      F("DMA", "DMA 平行线差", 0, {P("N1", 2, 60, 10), P("N2", 2, 250, 50), P("M", 2, 100, 10)},
        "DIF:MA(CLOSE,N1)-MA(CLOSE,N2);\nDIFMA:MA(DIF,M);",
        "两条均线之差及其平均。DIF 上穿 DIFMA 为买入信号。"),
      F("SAR", "SAR 抛物线转向", OV | SP, {P("N", 1, 100, 10), P("STEP", 1, 100, 2), P("MAXP", 1, 100, 20)},
        "SAR:SAR(N,STEP,MAXP),CIRCLEDOT;",
        "价格在 SAR 之上为多头，跌破 SAR 转为空头。"),
      F("BBI", "BBI 多空指数", OV | SP, {P("M1", 1, 100, 3), P("M2", 1, 100, 6), P("M3", 1, 100, 12), P("M4", 1, 100, 24)},
        "BBI:(MA(CLOSE,M1)+MA(CLOSE,M2)+MA(CLOSE,M3)+MA(CLOSE,M4))/4;",
        "四条均线的平均。股价在 BBI 之上为多头，之下为空头。"),
      F("ASI", "ASI 振动升降指标", 0, {P("M1", 2, 100, 26), P("M2", 2, 100, 10)},
        "LC:=REF(CLOSE,1);\nAA:=ABS(HIGH-LC);\nBB:=ABS(LOW-LC);\nCC:=ABS(HIGH-REF(LOW,1));\nDD:=ABS(LC-REF(OPEN,1));\n"
        "R:=IF(AA>BB AND AA>CC,AA+BB/2+DD/4,IF(BB>CC AND BB>AA,BB+AA/2+DD/4,CC+DD/4));\n"
        "X:=(CLOSE-LC+(CLOSE-OPEN)/2+LC-REF(OPEN,1));\nSI:=16*X/R*MAX(AA,BB);\nASI:SUM(SI,M1);\nASIT:MA(ASI,M2);",
        "以开高低收的关系衡量真实的市场方向。"),
      F("VR", "VR 成交量变异率", 0, {P("N", 2, 100, 26), P("M", 2, 100, 6)},
        "TH:=SUM(IF(CLOSE>REF(CLOSE,1),VOL,0),N);\nTL:=SUM(IF(CLOSE<REF(CLOSE,1),VOL,0),N);\n"
        "TQ:=SUM(IF(CLOSE=REF(CLOSE,1),VOL,0),N);\nVR:100*(TH*2+TQ)/(TL*2+TQ);\nMAVR:MA(VR,M);",
        "上涨日与下跌日成交量之比。低于 40 常见底部，高于 450 注意风险。"),
      F("ARBR", "ARBR 人气意愿指标", 0, {P("N", 2, 120, 26)},
        "AR:SUM(HIGH-OPEN,N)/SUM(OPEN-LOW,N)*100;\n"
        "BR:SUM(MAX(0,HIGH-REF(CLOSE,1)),N)/SUM(MAX(0,REF(CLOSE,1)-LOW),N)*100;",
        "AR 反映人气，BR 反映买卖意愿。"),
      F("BRAR", "BRAR 情绪指标", 0, {P("N", 2, 120, 26)},
        "BR:SUM(MAX(0,HIGH-REF(CLOSE,1)),N)/SUM(MAX(0,REF(CLOSE,1)-LOW),N)*100;\n"
        "AR:SUM(HIGH-OPEN,N)/SUM(OPEN-LOW,N)*100;",
        "BR 与 AR 同时急升时注意回落。"),
      F("CR", "CR 带状能量线", 0, {P("N", 2, 100, 26), P("M1", 2, 100, 10), P("M2", 2, 100, 20), P("M3", 2, 100, 40)},
        "MID:=REF(HIGH+LOW,1)/2;\nCR:SUM(MAX(0,HIGH-MID),N)/SUM(MAX(0,MID-LOW),N)*100;\n"
        "MA1:REF(MA(CR,M1),M1/2.5+1);\nMA2:REF(MA(CR,M2),M2/2.5+1);\nMA3:REF(MA(CR,M3),M3/2.5+1);",
        "以前一日中间价衡量多空力量。"),
      F("MTM", "MTM 动量线", 0, {P("N", 2, 120, 12), P("M", 2, 60, 6)},
        "MTM:CLOSE-REF(CLOSE,N);\nMTMMA:MA(MTM,M);",
        "收盘价与 N 日前收盘价之差。MTM 上穿其均线为买入信号。"),
      F("EMV", "EMV 简易波动指标", 0, {P("N", 2, 90, 14), P("M", 2, 60, 9)},
        "VOLUME:=MA(VOL,N)/VOL;\nMID:=100*(HIGH+LOW-REF(HIGH+LOW,1))/(HIGH+LOW);\n"
        "EMV:MA(MID*VOLUME*(HIGH-LOW)/MA(HIGH-LOW,N),N);\nMAEMV:MA(EMV,M);",
        "EMV 由负转正为买入信号。"),
      F("KDJXG", "KDJ 买入条件", 0, {},
        "CROSS(KDJ.K,KDJ.D) AND KDJ.K<30;",
        "KDJ 的 K 线在 30 以下上穿 D 线。", kTypeCondition),
      F("MACDXG", "MACD 买入条件", 0, {},
        "CROSS(MACD.DIF,MACD.DEA);",
        "MACD 的 DIF 上穿 DEA。", kTypeCondition),
  };
  return list;
}

}  // namespace kr::eval
