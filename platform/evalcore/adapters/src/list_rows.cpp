// The back-test records written into list views with the list-view messages.
#include <evalcore/ui/list_rows.h>

#include <windows.h>
#include <win/commctrl_api.h>

namespace kr::evalui {
namespace {

// Fills list-view controls purely through window messages, with one helper for the columns and one
// for the rows. The public functions choose a column table or have a record produce its texts,
// then pass these on. Texts are matched to columns by position alone, so a column table and the
// texts of its record must keep the same order. Both helpers check the window first and report
// failure through their return value.
struct Column {
  const char* title;
  int width;
};

BOOL SetColumns(HWND list, void* imageList, const Column* cols, int count) {
  if (!list || !IsWindow(list)) return FALSE;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  // Column 0 is deleted until the message returns FALSE, which means none is left; the others move
  // down each time.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0)) {
  }
  void* images = imageList ? imageList : CExpression::m_expressImages;
  // With no list given and no shared one set, the control keeps the images it has.
  if (images) SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  // The first value is the mask, so other extended styles stay as they are.
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  for (int i = 0; i < count; ++i) {
    LVCOLUMNA c{};
    c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    c.fmt = LVCFMT_CENTER;
    c.cx = cols[i].width;
    c.pszText = const_cast<LPSTR>(cols[i].title);
    c.iSubItem = i;
    // A failure part way leaves the columns inserted so far in place.
    if (SendMessageA(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&c)) < 0) return FALSE;
  }
  return TRUE;
}

// The first text creates the item and the rest become its subitems, so an empty vector adds
// nothing and gives -1.
int AddRow(HWND list, const std::vector<CString>& texts, LPARAM data) {
  if (!list || !IsWindow(list) || texts.empty()) return -1;
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  // The current count as index asks for a place at the end.
  item.iItem = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(texts[0]));
  item.lParam = data;
  // The control's answer is used from here on, since a sorting list may put the item elsewhere
  // than asked.
  const int row = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  if (row < 0) return -1;
  for (size_t i = 1; i < texts.size(); ++i) {
    LVITEMA sub{};
    sub.mask = LVIF_TEXT;
    sub.iItem = row;
    sub.iSubItem = static_cast<int>(i);
    sub.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(texts[i]));
    SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&sub));
  }
  return row;
}

}  // namespace

BOOL InitResultList(HWND list, void* imageList) {
  static const Column cols[] = {{"股票", 100}, {"利润率", 60}, {"年回报", 60}, {"胜率", 60}, {"交易数", 60}, {"成功率", 60}};
  // The count must match the table above.
  return SetColumns(list, imageList, cols, 6);
}

int AddResultRow(HWND list, const TCaclResult& result, const char* label, LPARAM data) {
  std::vector<CString> texts;
  result.GetRowTexts(label, texts);
  return AddRow(list, texts, data);
}

BOOL InitDealList(HWND list, void* imageList) {
  static const Column cols[] = {{"股票", 80},  {"类型", 90},  {"日期", 80},    {"价格", 60},
                                {"数量", 70},  {"盈亏", 80},  {"持有周期", 60}};
  return SetColumns(list, imageList, cols, 7);
}

// The columns stay; only the rows are replaced. A stock index past the end matches nothing and
// leaves the list empty with 0 returned.
int FillDealList(HWND list, const TDealFlow& flow, int stock) {
  if (!list || !IsWindow(list)) return 0;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  int rows = 0;
  std::vector<CString> texts;
  for (size_t i = 0; i < flow.GetCount(); ++i) {
    // With stock = 2 only i = 2 passes; a negative value lets every stock through.
    if (stock >= 0 && static_cast<size_t>(stock) != i) continue;
    const TDealFlowStock* s = flow.GetAt(i);
    for (const TDealFlowItem& d : s->m_ayDeals) {
      TDealFlow::GetDealRowTexts(*s, d, texts);
      // Only rows the control accepted are counted.
      if (AddRow(list, texts, static_cast<LPARAM>(i)) >= 0) ++rows;
    }
  }
  return rows;
}

int AddOptimizationRow(HWND list, const TExchCaclResult& run) {
  std::vector<CString> texts;
  run.GetRowTexts(texts);
  // The row keeps the address of run, not a copy, so the record must stay in place for as long as
  // the item data is used.
  return AddRow(list, texts, reinterpret_cast<LPARAM>(&run));
}

}  // namespace kr::evalui
