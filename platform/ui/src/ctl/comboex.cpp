// The "ComboBoxEx32" class: an owner-drawn combo box child whose items it draws with a
// picture of its image list and an indent. Its texts stay in that combo's list; the
// pictures, indents and values of the items are kept here beside them, in the same order.
// The field (item -1) has a picture of its own unless an item is selected; with an edit
// the edit moves right to leave the picture room.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ctl_internal.h"
#include "win/commctrl_comboex.h"

namespace kr::ui::ctl {
namespace {

constexpr int kComboId = 1001;  // the combo child: the edit's id in the combo is its own
constexpr int kIndentStep = 10;
constexpr int kGap = 3;

// Zeros are the defaults on insert, so a caller sets only what its mask names and Take leaves the
// rest as they are.
struct ExItem {
  int image = 0, selImage = 0, overlay = 0, indent = 0;
  LPARAM value = 0;
};

// One per ex-box. Entry i of items describes string i of the combo's list, so whatever adds or
// removes a string must change both, or pictures and values land on the wrong text.
struct ComboExState {
  HWND combo = nullptr;
  HIMAGELIST images = nullptr;
  std::vector<ExItem> items;
  // I_IMAGENONE is negative, so DrawItem draws no picture in an unselected field until
  // CBEM_SETITEM with iItem -1 sets one.
  ExItem field{I_IMAGENONE, I_IMAGENONE, 0, 0, 0};
  DWORD exStyle = 0;
  // Set by typing (CBN_EDITCHANGE); cleared by a new selection or by text set from the program.
  bool editChanged = false;
  HFONT font = nullptr;
};

// Before the child exists and again after WM_DESTROY this gives CB_ERR, which is negative, so
// callers that test for r < 0 need no separate null check.
LRESULT ToCombo(ComboExState* st, UINT m, WPARAM w, LPARAM l) { return st->combo ? SendMessageA(st->combo, m, w, l) : CB_ERR; }

// Looked up on each call and not stored. A drop-down list has no edit child, so null also tells
// callers that the field draws its own text.
HWND EditOf(ComboExState* st) { return st->combo ? FindWindowExA(st->combo, nullptr, "Edit", nullptr) : nullptr; }

// Both sizes are 0 without an image list; callers take a zero as "no picture, no room for one".
void ImageSize(ComboExState* st, int* cx, int* cy) {
  *cx = *cy = 0;
  if (st->images) ImageList_GetIconSize(st->images, cx, cy);
}

// Signed on purpose: indexes are compared with it while they may still be -1.
int Count(ComboExState* st) { return (int)st->items.size(); }

// The room the field's picture takes left of the edit.
int FieldIndent(ComboExState* st) {
  int cx = 0, cy = 0;
  ImageSize(st, &cx, &cy);
  if (!cx || (st->exStyle & CBES_EX_NOEDITIMAGEINDENT)) return 0;
  return cx + kGap;
}

// The edit sits right of the field's picture and ends at the combo's button.
void PlaceEdit(ComboExState* st) {
  HWND edit = EditOf(st);
  if (!edit) return;
  RECT rc;
  GetClientRect(st->combo, &rc);
  RECT er;
  GetWindowRect(edit, &er);
  const int eh = er.bottom - er.top;
  const int left = 2 + FieldIndent(st);
  const int right = rc.right - 2 - GetSystemMetrics(SM_CXVSCROLL) - 2;
  MoveWindow(edit, left, std::max<int>(2, (rc.bottom - eh) / 2), std::max(1, right - left), eh, TRUE);
}

// The ex-box is as high as its combo's field; the combo keeps the height it drops to.
void FitToCombo(HWND h, ComboExState* st) {
  if (!st->combo) return;
  RECT cr, wr;
  GetWindowRect(st->combo, &cr);
  GetWindowRect(h, &wr);
  // The resize sends WM_SIZE back here, but OnSize changes only the combo's width and keeps its
  // height, so the two do not chase each other.
  if (wr.bottom - wr.top != cr.bottom - cr.top)
    SetWindowPos(h, nullptr, 0, 0, wr.right - wr.left, cr.bottom - cr.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string ItemText(ComboExState* st, int i) {
  LRESULT n = ToCombo(st, CB_GETLBTEXTLEN, (WPARAM)i, 0);
  if (n < 0) return {};
  // The length leaves out the closing zero that CB_GETLBTEXT writes, hence one byte more, cut off
  // again below.
  std::string s((size_t)n + 1, '\0');
  ToCombo(st, CB_GETLBTEXT, (WPARAM)i, (LPARAM)s.data());
  s.resize((size_t)n);
  return s;
}

void Take(ExItem& to, const COMBOBOXEXITEMA& from) {
  if (from.mask & CBEIF_IMAGE) to.image = from.iImage;
  if (from.mask & CBEIF_SELECTEDIMAGE) to.selImage = from.iSelectedImage;
  if (from.mask & CBEIF_OVERLAY) to.overlay = from.iOverlay;
  if (from.mask & CBEIF_INDENT) to.indent = from.iIndent;
  if (from.mask & CBEIF_LPARAM) to.value = from.lParam;
}

LRESULT OnCreate(HWND h, ComboExState* st, const CREATESTRUCTA* c) {
  const DWORD style = Style(h);
  // The low two bits hold the combo kind; a style that names none gets CBS_DROPDOWN.
  // CBS_HASSTRINGS below is what makes an owner-drawn combo keep the texts that ItemText reads
  // back.
  const DWORD kind = style & 3 ? style & 3 : CBS_DROPDOWN;
  const DWORD cbStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | kind | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS |
                        (style & (CBS_AUTOHSCROLL | CBS_UPPERCASE | CBS_LOWERCASE | CBS_NOINTEGRALHEIGHT));
  const int cx = c ? c->cx : 100, cy = c ? c->cy : 100;
  st->combo = CreateWindowExA(0, "ComboBox", c && c->lpszName ? c->lpszName : "", cbStyle, 0, 0, cx, cy, h,
                              (HMENU)(INT_PTR)kComboId, nullptr, nullptr);
  // Returning -1 from WM_CREATE makes the creation of the ex-box itself fail.
  if (!st->combo) return -1;
  FitToCombo(h, st);
  return 0;
}

LRESULT OnInsertItem(HWND h, ComboExState* st, const COMBOBOXEXITEMA* item) {
  if (!item) return -1;
  // A negative or too large index appends: with 3 items, both -1 and 9 become 3.
  int at = item->iItem < 0 || item->iItem > Count(st) ? Count(st) : (int)item->iItem;
  // LPSTR_TEXTCALLBACKA is a marker and not a readable pointer, so it is stored as empty text.
  const char* text = (item->mask & CBEIF_TEXT) && item->pszText && item->pszText != LPSTR_TEXTCALLBACKA ? item->pszText : "";
  const LRESULT r = ToCombo(st, CB_INSERTSTRING, (WPARAM)at, (LPARAM)text);
  if (r < 0) return -1;
  ExItem e;
  Take(e, *item);
  // The entry goes in only after the combo has taken the string, and at the index the combo
  // reports, which keeps both lists in step even when the insert fails.
  st->items.insert(st->items.begin() + (int)r, e);
  InvalidateRect(h, nullptr, TRUE);
  return r;
}

LRESULT OnDeleteItem(ComboExState* st, WPARAM i) {
  if ((INT_PTR)i < 0 || (int)i >= Count(st)) return CB_ERR;
  const LRESULT r = ToCombo(st, CB_DELETESTRING, i, 0);
  // CB_DELETESTRING returns how many strings remain, so 0 is success: the last one went.
  if (r >= 0) st->items.erase(st->items.begin() + (int)i);
  return r;
}

LRESULT OnGetItem(ComboExState* st, COMBOBOXEXITEMA* item) {
  if (!item || item->iItem < -1 || item->iItem >= Count(st)) return FALSE;
  const bool isField = item->iItem == -1;
  const ExItem& e = isField ? st->field : st->items[(size_t)item->iItem];
  if (item->mask & CBEIF_TEXT) {
    std::string s;
    if (isField) {
      const int n = (int)GetWindowTextLengthA(st->combo);
      s.assign((size_t)n + 1, '\0');
      GetWindowTextA(st->combo, s.data(), n + 1);
      // GetWindowTextLengthA may report more than the text really has, so the string is cut at its
      // first zero.
      s.resize(strlen(s.c_str()));
    } else s = ItemText(st, (int)item->iItem);
    // CopyOut cuts at a character boundary: two double-byte characters into a cchTextMax of 4 give
    // 2 bytes and the closing zero, not 3 bytes.
    if (item->pszText && item->cchTextMax > 0) CopyOut(s, item->pszText, item->cchTextMax);
  }
  if (item->mask & CBEIF_IMAGE) item->iImage = e.image;
  if (item->mask & CBEIF_SELECTEDIMAGE) item->iSelectedImage = e.selImage;
  if (item->mask & CBEIF_OVERLAY) item->iOverlay = e.overlay;
  if (item->mask & CBEIF_INDENT) item->iIndent = e.indent;
  if (item->mask & CBEIF_LPARAM) item->lParam = e.value;
  return TRUE;
}

LRESULT OnSetItem(HWND h, ComboExState* st, const COMBOBOXEXITEMA* item) {
  if (!item || item->iItem < -1 || item->iItem >= Count(st)) return FALSE;
  if (item->iItem == -1) {
    Take(st->field, *item);
    if ((item->mask & CBEIF_TEXT) && item->pszText) {
      SetWindowTextA(st->combo, item->pszText);
      // Cleared after the text is set, so a CBN_EDITCHANGE arriving during that call cannot leave
      // it true.
      st->editChanged = false;
    }
  } else {
    const int i = (int)item->iItem;
    Take(st->items[(size_t)i], *item);
    if ((item->mask & CBEIF_TEXT) && item->pszText) {
      // The list has no text-setting message: the item goes and comes back in its place.
      const LRESULT sel = ToCombo(st, CB_GETCURSEL, 0, 0);
      // Sent straight to the combo and not through OnDeleteItem, so the entry in items survives
      // with its picture and value. Deleting the selected string drops the selection, which is why
      // it was read first and is put back.
      ToCombo(st, CB_DELETESTRING, (WPARAM)i, 0);
      ToCombo(st, CB_INSERTSTRING, (WPARAM)i, (LPARAM)item->pszText);
      if (sel == i) ToCombo(st, CB_SETCURSEL, (WPARAM)i, 0);
    }
  }
  InvalidateRect(h, nullptr, TRUE);
  if (st->combo) InvalidateRect(st->combo, nullptr, TRUE);
  return TRUE;
}

// Returns the previous list and destroys neither, so both stay the caller's to free. With pictures
// 16 high and a font height of 13, list rows become max(18, 15) = 18 and the field at least 22.
// The edit is placed after that because it is centred in the combo's new height, and the ex-box
// then takes that height over.
LRESULT OnSetImageList(HWND h, ComboExState* st, HIMAGELIST images) {
  HIMAGELIST old = st->images;
  st->images = images;
  int cx = 0, cy = 0;
  ImageSize(st, &cx, &cy);
  if (cy) {
    ToCombo(st, CB_SETITEMHEIGHT, 0, std::max(cy + 2, FontHeight(st->font) + 2));
    // The field grows to hold the picture inside its frame.
    const int field = (int)ToCombo(st, CB_GETITEMHEIGHT, (WPARAM)-1, 0);
    if (field < cy + 6) {
      ToCombo(st, CB_SETITEMHEIGHT, (WPARAM)-1, cy + 6);
      RECT cr;
      GetWindowRect(st->combo, &cr);
      SetWindowPos(st->combo, nullptr, 0, 0, cr.right - cr.left, cy + 6, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  PlaceEdit(st);
  FitToCombo(h, st);
  InvalidateRect(h, nullptr, TRUE);
  return (LRESULT)old;
}

// An item, or the field's picture: picture at the indent, then the text unless the edit
// shows it.
void DrawItem(ComboExState* st, const DRAWITEMSTRUCT* dis) {
  HDC dc = dis->hDC;
  RECT rc = dis->rcItem;
  const bool inField = (dis->itemState & ODS_COMBOBOXEDIT) != 0;
  const int i = (int)dis->itemID;
  // The field of a combo with no selection comes with itemID -1; it then uses st->field and has no
  // text to draw.
  const bool valid = i >= 0 && i < Count(st);
  const ExItem& e = valid ? st->items[(size_t)i] : st->field;
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  const bool withEdit = inField && EditOf(st);
  if (!withEdit) {
    FillSys(dc, rc, selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  } else {
    // The combo's parent is the ex-box, which passes WM_CTLCOLOREDIT on to its own parent, so the
    // strip beside the edit gets the colour that parent picks for edits.
    FillRect(dc, &rc, ParentBrush(st->combo, dc, WM_CTLCOLOREDIT, COLOR_WINDOW));
  }
  // An item with indent 2 starts at 2 + 20 = 22; with a 16-pixel picture its text starts at 41.
  // The field ignores the indent.
  int x = rc.left + (inField ? 0 : 2 + kIndentStep * std::max(0, e.indent));
  int cx = 0, cy = 0;
  ImageSize(st, &cx, &cy);
  const bool fieldPicture = !(inField && (st->exStyle & CBES_EX_NOEDITIMAGE));
  if (cx && fieldPicture) {
    const int image = selected && !inField ? e.selImage : e.image;
    if (image >= 0) ImageList_Draw(st->images, image, dc, x, rc.top + (rc.bottom - rc.top - cy) / 2, ILD_TRANSPARENT);
    // The room is taken even when the image number is negative, so texts with and without a
    // picture line up.
    x += cx + kGap;
  }
  if (withEdit || !valid) return;
  RECT tr{x, rc.top, rc.right, rc.bottom};
  DrawLabel(dc, st->font, ItemText(st, i), tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX,
            selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
}

// An owner-drawn combo asks this while it is being created, before st->combo is set, so only the
// font and image list may be used. It does not ask again for a new list or font; OnSetImageList
// sends the heights then.
LRESULT OnMeasureItem(ComboExState* st, MEASUREITEMSTRUCT* mis) {
  int cx = 0, cy = 0;
  ImageSize(st, &cx, &cy);
  if (mis) mis->itemHeight = (UINT)std::max(cy + 2, FontHeight(st->font) + 2);
  return TRUE;
}

// The combo's notifications are the ex-box's own, under its id.
LRESULT OnCommand(HWND h, ComboExState* st, WPARAM w, LPARAM l) {
  if ((HWND)l != st->combo) return 0;
  const UINT code = HIWORD(w);
  // The flag changes before the parent is told, so a parent that sends CBEM_HASEDITCHANGED from
  // its handler gets the new answer.
  if (code == CBN_EDITCHANGE) st->editChanged = true;
  else if (code == CBN_SELCHANGE) st->editChanged = false;
  NotifyCommand(h, code);
  return 0;
}

LRESULT OnSize(HWND h, ComboExState* st, int cx) {
  if (!st->combo) return 0;
  RECT cr;
  GetWindowRect(st->combo, &cr);
  SetWindowPos(st->combo, nullptr, 0, 0, cx, cr.bottom - cr.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Must follow the resize, since it measures the combo's new client area.
  PlaceEdit(st);
  (void)h;
  return 0;
}

LRESULT OnSetFont(HWND h, ComboExState* st, WPARAM w, LPARAM l) {
  st->font = (HFONT)w;
  ToCombo(st, WM_SETFONT, w, l);
  // Setting the same list again recomputes the heights for the new font and puts the edit back in
  // place.
  OnSetImageList(h, st, st->images);
  return 0;
}

LRESULT OnResetContent(ComboExState* st) {
  // The field's own picture is kept; only the list entries go.
  st->items.clear();
  return ToCombo(st, CB_RESETCONTENT, 0, 0);
}

}  // namespace

LRESULT CALLBACK ComboExProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = ControlState<ComboExState>(h, m);
  if (!st) return DefWindowProcA(h, m, w, l);
  switch (m) {
    case WM_CREATE: return OnCreate(h, st, (const CREATESTRUCTA*)l);
    // The child is destroyed after this message, so the handle is dropped now and later calls
    // through ToCombo or EditOf do nothing.
    case WM_DESTROY: st->combo = nullptr; return 0;
    case CBEM_INSERTITEMA: return OnInsertItem(h, st, (const COMBOBOXEXITEMA*)l);
    case CBEM_GETITEMA: return OnGetItem(st, (COMBOBOXEXITEMA*)l);
    case CBEM_SETITEMA: return OnSetItem(h, st, (const COMBOBOXEXITEMA*)l);
    case CBEM_DELETEITEM: return OnDeleteItem(st, w);
    case CBEM_SETIMAGELIST: return OnSetImageList(h, st, (HIMAGELIST)l);
    case CBEM_GETIMAGELIST: return (LRESULT)st->images;
    case CBEM_GETCOMBOCONTROL: return (LRESULT)st->combo;
    case CBEM_GETEDITCONTROL: return (LRESULT)EditOf(st);
    case CBEM_HASEDITCHANGED: return st->editChanged;
    case CBEM_GETEXSTYLE: return st->exStyle;
    case CBEM_SETEXSTYLE:
    case CBEM_SETEXTENDEDSTYLE: {
      const DWORD old = st->exStyle;
      // With a mask in w only those bits change: old 3, w 1, l 0 gives 2. With w 0, or with
      // CBEM_SETEXSTYLE, l replaces the whole style.
      st->exStyle = m == CBEM_SETEXTENDEDSTYLE && w ? (old & ~(DWORD)w) | ((DWORD)l & (DWORD)w) : (DWORD)l;
      PlaceEdit(st);
      InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    // Strings added the combo way are items without pictures.
    case CB_ADDSTRING:
    // Caught here because the default branch would hand them to the combo alone and leave items
    // one entry short. An add uses index -1, which OnInsertItem turns into an append.
    case CB_INSERTSTRING: {
      COMBOBOXEXITEMA item{};
      item.mask = CBEIF_TEXT;
      item.iItem = m == CB_ADDSTRING ? -1 : (INT_PTR)w;
      item.pszText = (LPSTR)l;
      return OnInsertItem(h, st, &item);
    }
    case CB_RESETCONTENT: return OnResetContent(st);
    case WM_COMMAND: return OnCommand(h, st, w, l);
    case WM_DRAWITEM:
      if (l) DrawItem(st, (const DRAWITEMSTRUCT*)l);
      return TRUE;
    case WM_MEASUREITEM: return OnMeasureItem(st, (MEASUREITEMSTRUCT*)l);
    case WM_SIZE: return OnSize(h, st, LOWORD(l));
    case WM_SETFONT: return OnSetFont(h, st, w, l);
    case WM_GETFONT: return (LRESULT)st->font;
    case WM_SETFOCUS:
      if (st->combo) SetFocus(st->combo);
      return 0;
    case WM_ENABLE:
      if (st->combo) EnableWindow(st->combo, (BOOL)w);
      return 0;
    case WM_SETTEXT:
      st->editChanged = false;
      [[fallthrough]];
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return ToCombo(st, m, w, l);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
      HWND parent = GetParent(h);
      // With no parent the answer is 0, and ParentBrush falls back to the system colour.
      return parent ? SendMessageA(parent, m, w, l) : 0;
    }
    case WM_ERASEBKGND: return 1;
    default:
      // The rest of the combo box messages are its combo's.
      if (m >= CB_GETEDITSEL && m <= 0x0165) return ToCombo(st, m, w, l);
      return DefWindowProcA(h, m, w, l);
  }
}

}  // namespace kr::ui::ctl
