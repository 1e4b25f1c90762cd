/*
 * Hands out fixed texts and small records kept in function-local statics, so what it returns stays
 * valid while the program runs and is not the caller's to free. The list functions return the
 * first row and write the number of rows through count; the lookups by number count from 1 and
 * answer null outside their range.
 */
#include "app/tables/ProgramTables.h"

namespace kr::quote::tables {

const DownloadKind* DownloadKinds(int* count) {
  // The count below is written by hand, so a row added here needs it raised too.
  static const DownloadKind kinds[] = {{0, "午盘数据"}, {1, "盘后数据"}, {2, "每日资讯"},
                                       {3, "股本信息"}, {4, "板块信息"}, {5, "财务数据"}};
  *count = 6;
  return kinds;
}

const char* FinanceFieldName(int field) {
  static const char* const names[kFinanceFields] = {
      "应收款",   "备用",     "总股本",   "国家股",     "发起人法人股", "法人股",     "B股",      "H股",
      "流通A股",  "职工股",   "A2转配股", "总资产",     "流动资产",     "固定资产",   "无形资产", "长期投资",
      "流动负债", "长期负债", "资本公积金", "每股公积金", "股东权益",     "主营收入",   "主营利润", "其他利润",
      "营业利润", "投资收益", "补贴收入", "营业外收支", "上年损益调整", "利润总额",   "税后利润", "净利润",
      "未分配利润", "每股未分配", "每股收益", "每股净资产", "调整每股收益", "股东权益比", "资产收益率"};
  // Field 1 reads names[0] and field 39 names[38]; 0 and 40 give null.
  return field >= 1 && field <= kFinanceFields ? names[field - 1] : nullptr;
}

const KeyTemplateMenu* KeyTemplateMenus(int* count) {
  static const KeyTemplateMenu menus[] = {
      {26018, "图表分析"},     {26019, "报表分析"},         {26020, "多图分析"},
      {26021, "主菜单"},       {26022, "信息浏览"},         {26030, "多图弹出菜单"},
      {26031, "技术分析弹出菜单"}, {26035, "分时走势弹出菜单"}, {26036, "大盘分析弹出菜单"}};
  *count = 9;
  return menus;
}

const char* StarText(int level) {
  static const char* const stars[] = {"★        ", "★★      ", "★★★    ", "★★★★  ", "★★★★★"};
  return level >= 1 && level <= 5 ? stars[level - 1] : nullptr;
}

const char* InfoNameListSnippet() { return "<DIV>TNKHTML_Replace_Name_List</DIV>"; }
const char* InfoNameLinkSnippet() {
  return "<DIV><a href=\"TNKHTML_Replace_Name_Href\"><font color=\"blue\">TNKHTML_Replace_Name</font></a></td></DIV>";
}
const char* InfoLinkSnippet() {
  return "<DIV><STRONG><a href=\"TNKHTML_Replace_Info_Href\"><font color=\"red\">TNKHTML_Replace_Info</font></a>"
         "<STRONG></DIV>";
}
const char* IndicatorChooserPrompt() { return "请选择显示指标..."; }

const HtmlTabItem& AccountTab() {
  static const HtmlTabItem item = [] {
    HtmlTabItem t{kBuiltInHtmlPage, "添加账户", CString()};
    // The resource number travels as text, here "10045", because the record's text member is a
    // string.
    t.text.Format("%i", 10045);
    return t;
  }();
  return item;
}

}  // namespace kr::quote::tables
