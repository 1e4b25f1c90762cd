/*
 * Holds the grade texts as constant arrays and turns an index type into its name.
 */
#include "infoservice/grade/GradeTexts.h"

const CString g_astrGradeIndexType[2] = {"日均资产", "日均交易量"};
const CString g_astrGradePeriod[4] = {"一月", "三月", "半年", "一年"};
const CString g_astrGradeCommissionTitle[4] = {"指标类型", "最大值", "最小值", "佣金"};
const CString g_astrGradeWizardText[2] = {"您选择的申请方式是：%%s", "您选择的申请等级是：%%s1，佣金为：%%s2"};
const CString g_strGradeNoRightNotice = "对不起，目前您没有权限查看该信息。\r\n可以通过提升会员等级获得相应权限。\r\n";

// Types count from 1 and slots from 0, so type 2 reads slot 1.
CString GradeIndexTypeName(int type) { return type == 1 || type == 2 ? g_astrGradeIndexType[type - 1] : CString(); }
