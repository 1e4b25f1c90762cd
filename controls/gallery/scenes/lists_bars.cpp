// The list control base as a check list (type 18) and as a shaded quote list (type 21), the
// toolbar base with the host's buttons, and the gradient progress bar empty, half and full.
#include "../../tests/host/host_res.h"
#include "ZetListCtrlBase.h"
#include "ZetProgressCtrl.h"
#include "ZetToolBarBase.h"
#include "gallery.h"
#include "kr/test/pump.h"

namespace {

struct Stock {
  const char* code;
  const char* name;
  const char* price;
};
// Prices are kept as text because the list is filled with strings, so the decimals shown here are
// exactly what appears.
const Stock kStocks[] = {
    {"600000", "浦发银行", "10.52"}, {"600036", "招商银行", "35.18"}, {"000001", "平安银行", "12.07"},
    {"600519", "贵州茅台", "1688.00"}, {"000858", "五粮液", "158.30"}, {"601318", "中国平安", "48.66"},
};

// The columns must exist before SetItemText can fill columns 1 and 2. Their widths add up to 90 +
// 90 + 70 = 250, which fits the 260-pixel list without a horizontal scroll bar.
void Fill(CZetListCtrlBase& list) {
  list.InsertColumn(0, "代码", LVCFMT_LEFT, 90);
  list.InsertColumn(1, "名称", LVCFMT_LEFT, 90);
  list.InsertColumn(2, "现价", LVCFMT_RIGHT, 70);
  int row = 0;
  for (const Stock& s : kStocks) {
    // Every row starts with image 0. The check list scene later switches chosen rows to image 1,
    // which is its ticked picture.
    list.InsertItem(row, s.code, 0);
    list.SetItemText(row, 1, s.name);
    list.SetItemText(row, 2, s.price);
    ++row;
  }
}

}  // namespace

GALLERY_SCENE(ListCheckType18) {
  gallery::Host host(272, 150);
  CZetListCtrlBase list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(6, 6, 266, 144),
                          &host, 100));
  list.SetType(18);
  Fill(list);
  // Two rows ticked, as the block editor shows the members chosen.
  for (int row : {1, 3}) {
    LVITEM item{};
    // Only the image is named in the mask, so SetItem leaves the row's text as Fill wrote it.
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iImage = 1;
    list.SetItem(&item);
  }
  // Row 3 is also one of the ticked rows, so the picture covers a tick on a selected line as well
  // as one on a plain line (row 1).
  list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  kr::test::PumpPending();
  gallery::Shot(host, "listctrl_type18_checks");
}

GALLERY_SCENE(ListQuoteType21) {
  gallery::Host host(272, 150);
  CZetListCtrlBase list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(6, 6, 266, 144),
                          &host, 100));
  list.SetType(21);
  Fill(list);
  list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  kr::test::PumpPending();
  gallery::Shot(host, "listctrl_type21_rows");
}

GALLERY_SCENE(ToolBarBase) {
  class Bar : public CZetToolBarBase {
   public:
    // The constructor puts the command ids in the array, so they are there before Create runs.
    Bar() {
      for (DWORD id : {ID_HOST_TB_BUY, ID_HOST_TB_BOARD, ID_HOST_TB_CHART, ID_HOST_TB_HELP}) GetArray().Add(id);
    }
  };
  gallery::Host host(140, 36);
  Bar bar;
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 140, 30), &host, 300, IDB_HOST_TOOLBAR, CSize(16, 15),
                         CSize(23, 22)));
  bar.CheckButton(ID_HOST_TB_CHART);
  kr::test::PumpPending();
  gallery::Shot(host, "toolbarbase");
}

GALLERY_SCENE(ProgressGradient) {
  const struct {
    float pos;
    const char* name;
  } shots[] = {{0.0f, "progress_0"}, {0.5f, "progress_half"}, {1.0f, "progress_full"}};
  for (const auto& s : shots) {
    // Each position gets a fresh host and bar, so nothing painted for one shot carries into the
    // next. The bar is declared second and so is destroyed before its parent.
    gallery::Host host(260, 30);
    CZetProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 255, 25), &host, 1));
    bar.SetPos(s.pos);
    kr::test::PumpPending();
    gallery::Shot(host, s.name);
  }
}
