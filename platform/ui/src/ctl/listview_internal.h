// What the list view's sources share: the control's state, the paint frame every layout
// uses, and the calls the model, the report layout and the icon layouts make in each other.
#pragma once

#include <string>
#include <vector>

#include "ctl_internal.h"

namespace kr::ui::ctl::listview {

struct LvItem {
  std::vector<std::string> text;  // by sub-item
  bool callbackText = false;
  LPARAM param = 0;
  UINT state = 0;
  int image = 0;
  int indent = 0;
  POINT pos{0, 0};      // icon views: where the item was put, in view coordinates
  bool placed = false;  // otherwise it sits in the grid cell of its index
};
struct LvColumn {
  int fmt = LVCFMT_LEFT;
  int cx = 100;
  std::string text;
  int subItem = 0;
  int image = 0;
  int order = 0;
};
struct ListViewState {
  std::vector<LvColumn> cols;
  std::vector<LvItem> items;
  int ownerCount = 0;  // LVS_OWNERDATA
  std::vector<UINT> ownerState;
  HWND header = nullptr;
  DWORD exStyle = 0;
  HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
  int top = 0;
  int itemHeight = 0;
  int measuredHeight = 0;  // LVS_OWNERDRAWFIXED: the owner's row height, kept over font changes
  HFONT font = nullptr;
  COLORREF bk = CLR_NONE, text = CLR_DEFAULT, textBk = CLR_DEFAULT;
  int selectionMark = -1;
  bool focus = false;
  int clickItem = -1;
  int hotItem = -1;  // the item under the mouse that a click may activate, drawn underlined
  int scrollX = 0;
  POINT origin{0, 0};     // icon, small-icon and list views: the view point at the client's corner
  int listColWidth = 0;   // list view: set by the program, else the widest label's
  int autoColWidth = -1;  // that widest width, -1 until measured again
  HWND edit = nullptr;    // the label being edited
  int editItem = -1;
  bool ending = false;
};

const UINT_PTR kEditTimer = 0x4C45;
const int kIconSpacingX = 75;

// What every layout's paint shares: the background, the control's font, and the
// custom-draw notices before and after the items.
struct ListPaint {
  ListPaint(HWND h, HDC dc, ListViewState* st) : h(h), dc(dc) {
    GetClientRect(h, &rc);
    COLORREF bk = st->bk == CLR_NONE || st->bk == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : st->bk;
    HBRUSH bb = CreateSolidBrush(bk);
    FillRect(dc, &rc, bb);
    DeleteObject(bb);
    oldFont = SelectObject(dc, ControlFont(st->font));
    SetBkMode(dc, TRANSPARENT);
    cd.nmcd.dwDrawStage = CDDS_PREPAINT;
    cd.nmcd.hdc = dc;
    cd.nmcd.rc = rc;
    want = NotifyParent(h, &cd.nmcd.hdr, NM_CUSTOMDRAW);
  }
  ~ListPaint() {
    if (want & CDRF_NOTIFYPOSTPAINT) {
      cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
      NotifyParent(h, &cd.nmcd.hdr, NM_CUSTOMDRAW);
    }
    SelectObject(dc, oldFont);
  }
  ListPaint(const ListPaint&) = delete;
  ListPaint& operator=(const ListPaint&) = delete;

  HWND h;
  HDC dc;
  RECT rc{};
  HGDIOBJ oldFont = nullptr;
  NMLVCUSTOMDRAW cd{};
  LRESULT want = 0;
};

bool OwnerData(HWND h);
int LvCount(HWND h, ListViewState* st);
UINT& ItemState(HWND h, ListViewState* st, int i);
int HeaderHeight(HWND h, ListViewState* st);
int RowHeight(ListViewState* st);
// A report row: the owner's height, else the text line or the small image, whichever is taller.
int ReportRowHeight(ListViewState* st);
// Where a report row's small image goes at the left of its first column; zero wide at the
// column's left edge without a small image list.
RECT ReportIconRect(HWND h, ListViewState* st, int i);
// Report rows of an LVS_OWNERDRAWFIXED list: asks the owner for their height.
void MeasureOwnerRows(HWND h, ListViewState* st);
void LayoutHeader(HWND h, ListViewState* st);
int PerPage(HWND h, ListViewState* st);
void UpdateScroll(HWND h, ListViewState* st);
// The report's columns' total width.
int ReportWidth(ListViewState* st);
RECT RowRect(HWND h, ListViewState* st, int i);
RECT SubRect(HWND h, ListViewState* st, int i, int sub);
// Column indices from left to right: the header's order once the user may drag its items.
std::vector<int> ColumnOrder(ListViewState* st);
std::string CellText(HWND h, ListViewState* st, int i, int sub);
int Mode(HWND h);
bool Report(HWND h);
bool ListMode(HWND h);
SIZE ImageSize(ListViewState* st, int list, int fallback);
int SmallIconWidth(ListViewState* st);
int ListRowHeight(ListViewState* st);
int LabelWidth(HWND h, ListViewState* st, int i);
int CellWidth(HWND h, ListViewState* st);
SIZE Cell(HWND h, ListViewState* st);
bool AlignLeft(HWND h);
int PerLine(HWND h, ListViewState* st, bool columns);
POINT Slot(HWND h, ListViewState* st, int i, bool columns);
POINT ViewPos(HWND h, ListViewState* st, int i);
RECT ItemPart(HWND h, ListViewState* st, int i, int code);
int ModeHit(HWND h, ListViewState* st, LVHITTESTINFO* hi);
SIZE ContentSize(HWND h, ListViewState* st);
void ModeScrollInfo(HWND h, ListViewState* st);
void ScrollView(HWND h, ListViewState* st, int dx, int dy);
void ModeEnsure(HWND h, ListViewState* st, int i);
int ModePerPage(HWND h, ListViewState* st);
int Neighbour(HWND h, ListViewState* st, int cur, UINT vk);
void Arrange(HWND h, ListViewState* st, UINT code);
void PaintModes(HWND h, HDC dc, ListViewState* st);
bool StateChanging(HWND h, ListViewState* st, int i, UINT newState, UINT oldState, UINT changed, bool before);
bool SetState(HWND h, ListViewState* st, int i, UINT state, UINT mask);
void SetAllStates(HWND h, ListViewState* st, UINT state, UINT mask);
void Ensure(HWND h, ListViewState* st, int i);
int HitTest(HWND h, ListViewState* st, LVHITTESTINFO* hi, bool sub);
int InsertItem(HWND h, ListViewState* st, const LVITEMA& in);
bool SetItem(HWND h, ListViewState* st, const LVITEMA& in);
bool GetItem(HWND h, ListViewState* st, LVITEMA& out);
bool DeleteItem(HWND h, ListViewState* st, int i);
int NextItem(HWND h, ListViewState* st, int start, UINT flags);
void ColumnToHeader(ListViewState* st, int i, const LvColumn& c, bool insert);
void Click(HWND h, ListViewState* st, int i, WPARAM keys);
void ItemNotify(HWND h, UINT code, int item, int sub, POINT pt);
void PaintList(HWND h, HDC dc, ListViewState* st);
void FillDispInfo(HWND h, ListViewState* st, int i, NMLVDISPINFOA& di);
HWND BeginEdit(HWND h, ListViewState* st, int i);
bool EndEdit(HWND h, ListViewState* st, bool cancel);

}  // namespace kr::ui::ctl::listview
