// The right-hand tab captions.
#include "pages/right/RightTabTitle.h"

namespace {

// Turns a right-tab id into its long or short caption by searching a fixed table from the start,
// with an empty string for an id it does not list. Several ids share one caption, so a tab must be
// recognised by its id.
struct RightTabCaption {
  UINT id;
  const char* longCaption;
  const char* shortCaption;
};

// CTabRight takes its captions from here, so a new tab id needs an entry or its tab has no text.
const RightTabCaption kCaptions[] = {
    {40000, "报价", "报"},       {40012, "报价", "报"},     {40021, "报价", "报"},     {40026, "报价", "报"},
    {40027, "报价", "报"},       {40001, "分笔明细", "笔"}, {40010, "分笔明细", "笔"}, {40025, "分笔明细", "笔"},
    {40002, "分价表", "价"},     {40003, "走势", "势"},     {40004, "指数", "指"},     {40008, "成本分布", "成"},
    {40013, "买卖盘", "盘"},     {40031, "买卖盘", "盘"},   {40014, "买-号", "买"},    {40015, "卖-号", "卖"},
    {40016, "买-名", "买"},      {40017, "卖-名", "卖"},    {40018, "相关证券", "关"}, {40019, "静态数据", "静"},
    {40022, "静态数据", "静"},   {40020, "值", "值"},       {40023, "值", "值"},       {40024, "值", "值"},
    {40034, "值", "值"},         {40028, "多空统计表", "多"}, {40030, "财务指标", "财"}, {40032, "配股", "配"},
    {40033, "大单", "单"},       {40039, "ETF", "ETF"},     {40040, "标题", "标题"},
};

}  // namespace

CString GetRightTabTitle(UINT nId, int nLong) {
  for (const RightTabCaption& c : kCaptions)
    if (c.id == nId) return nLong ? c.longCaption : c.shortCaption;
  return CString();
}
