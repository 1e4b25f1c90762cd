// The HTML editor's formatting bar: its items, menus and boxes, the actions they run on
// the editor, colour picks, the settling font size and the states that follow the editor.
#include "htmleditor/toolbar/CHyperToolBar.h"

#include <afxdlgs.h>
#include <mshtmcid.h>

#include "controls/palette/FODropColorPaletteControl.h"
#include "controls/palette/FOPopupColorPaletteWnd.h"
#include "controls/palette/FOSysColors.h"
#include "htmleditor/CHtmlEditor.h"
#include "htmleditor/dom/HtmlText.h"

// Turns clicks, menu choices and box changes into numbered actions on one editor and mirrors the
// editor's state back into the buttons. OnToolCommand maps a button to an action, directly,
// through a popup menu or through a colour pick, and ExecuteAction carries it out as a browser
// command or a call on the document. The way back is OnEditorNotify, which compares the editor
// with remembered values and touches what has changed. CreateToolBar has to succeed first, as it
// sets the editor, the owner window and the handle used for button messages. Colours and font
// sizes arrive later than the click, by message and by timer.
IMPLEMENT_DYNAMIC(CHyperToolBar, CToolBar)

BEGIN_MESSAGE_MAP(CHyperToolBar, CToolBar)
ON_CBN_SELCHANGE(kHyperFontNameId, &CHyperToolBar::OnFontNameChange)
ON_CBN_SELCHANGE(kHyperFontSizeId, &CHyperToolBar::OnFontSizeChange)
ON_CBN_EDITCHANGE(kHyperFontSizeId, &CHyperToolBar::OnFontSizeChange)
ON_CBN_CLOSEUP(kHyperFontSizeId, &CHyperToolBar::OnFontSizeChange)
ON_WM_TIMER()
ON_MESSAGE(WM_FO_COLOR_OK, &CHyperToolBar::OnPaletteColor)
ON_MESSAGE(WM_FO_COLOR_CANCEL, &CHyperToolBar::OnPaletteColor)
ON_MESSAGE(WM_FO_MORE_COLORS, &CHyperToolBar::OnMoreColorsMessage)
END_MESSAGE_MAP()

#define SEP {"", 0, MF_SEPARATOR}
const tagHYPERTOOL_MENUITEM g_HyperTableMenu[15] = {
    {"插入表格\tCtrl + T", 4098, MF_BYPOSITION},
    {"表格属性", 4099, MF_BYPOSITION},
    SEP,
    {"向上添加行", 4100, MF_BYPOSITION},
    {"向下添加行", 4101, MF_BYPOSITION},
    {"向左添加列", 4102, MF_BYPOSITION},
    {"向右添加列", 4103, MF_BYPOSITION},
    SEP,
    {"删除当前行", 4104, MF_BYPOSITION},
    {"删除当前列", 4105, MF_BYPOSITION},
    SEP,
    {"拆分单元格", 4106, MF_BYPOSITION},
    {"合并单元格", 4107, MF_BYPOSITION},
    SEP,
    {"表格背景色", 4108, MF_BYPOSITION},
};
// The numbers in the menus are action numbers: TrackMenu returns the chosen one and ExecuteAction
// switches on it. OnToolCommand passes the length of each array as a literal, so a new row needs a
// new count there too.
const tagHYPERTOOL_MENUITEM g_HyperHrMenu[2] = {{"插入分割线", 4096, MF_BYPOSITION},
                                                {"分割线属性", 4097, MF_BYPOSITION}};
const tagHYPERTOOL_MENUITEM g_HyperEditMenu[13] = {
    {"打开", 32, MF_BYPOSITION},  {"加载", 4110, MF_BYPOSITION}, {"保存", 33, MF_BYPOSITION},
    {"清空", 4109, MF_BYPOSITION}, SEP,
    {"剪切", 34, MF_BYPOSITION},  {"复制", 35, MF_BYPOSITION},   {"粘贴", 36, MF_BYPOSITION},
    SEP,
    {"恢复", 31, MF_BYPOSITION},  {"撤销", 30, MF_BYPOSITION},   SEP,
    {"颜色设置", 4111, MF_BYPOSITION},
};
const tagHYPERTOOL_MENUITEM g_HyperBrowseMenu[2] = {{"向后", 4113, MF_BYPOSITION}, {"向前", 4114, MF_BYPOSITION}};
const tagHYPERTOOL_MENUITEM g_HyperParagraphMenu[1] = {{"段落", 4115, MF_BYPOSITION}};
#undef SEP

// The faces offered, of which AddListedFace puts the installed ones into the box.
const CString g_HyperFontNames[8] = {"Arial", "MS Sans Serif", "Times New Roman", "仿宋_GB2312",
                                     "黑体",  "楷体_GB2312",   "隶书",            "宋体"};

namespace {

// Index, command, style, image (a separator's width).
const tagHYPERTOOL_BUTTONINFO kButtons[37] = {
    {0, 33372, 1, 150}, {1, 33373, 1, 45}, {2, 0, 1, 5},      {3, 33374, 0, 2},   {4, 0, 1, 5},
    {5, 33375, 2, 3},   {6, 33376, 2, 4},  {7, 33377, 2, 5},  {8, 33378, 2, 6},   {9, 33379, 0, 7},
    {10, 33380, 0, 8},  {11, 33381, 0, 9}, {12, 33382, 0, 10}, {13, 0, 1, 5},     {14, 33383, 0, 11},
    {15, 33385, 0, 12}, {16, 33384, 0, 13}, {17, 33386, 0, 14}, {18, 0, 1, 5},    {19, 33389, 2, 15},
    {20, 33388, 2, 16}, {21, 33387, 2, 17}, {22, 33390, 2, 18}, {23, 33391, 2, 19}, {24, 33392, 0, 20},
    {25, 0, 1, 5},      {26, 33393, 2, 21}, {27, 33394, 2, 22}, {28, 33395, 0, 23}, {29, 0, 1, 5},
    {30, 33396, 0, 24}, {31, 33397, 0, 25}, {32, 33398, 0, 26}, {33, 33399, 0, 27}, {34, 33400, 0, 28},
    {35, 33401, 0, 29}, {36, 33402, 0, 30},
};

// The blank first entry reads as 0, which ApplyFontSize ignores.
const char* const kFontSizes[] = {" ",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13", "14", "15", "16",
                                  "17", "18", "20", "22", "24", "26", "28", "30", "32", "34", "36", "40", "45"};

// The button of each state the bar shows checked, and the editor command it follows.
const struct {
  // The position in this table is also the index into m_bLatched, and the loop in OnEditorNotify
  // counts to 10.
  UINT command, button;
} kLatched[10] = {{IDM_VIEWSOURCE, 33394}, {IDM_EDITMODE, 33393}, {IDM_BOLD, 33375},        {IDM_ITALIC, 33376},
                  {IDM_UNDERLINE, 33377},  {IDM_STRIKETHROUGH, 33378}, {IDM_JUSTIFYLEFT, 33389},
                  {IDM_JUSTIFYCENTER, 33388}, {IDM_JUSTIFYRIGHT, 33387}, {IDM_ORDERLIST, 33390}};

// The action each plain and check button runs.
const struct {
  // Buttons between 33374 and 33402 that are not listed here open a menu or the palette and have
  // their own cases in OnToolCommand.
  UINT command, action;
} kButtonActions[] = {{33375, 5},  {33376, 6},  {33377, 7},  {33378, 8},  {33382, 12}, {33383, 14},
                      {33385, 16}, {33386, 17}, {33389, 21}, {33388, 20}, {33387, 19}, {33390, 22},
                      {33391, 23}, {33393, 26}, {33394, 27}, {33396, 30}, {33397, 31}, {33398, 32},
                      {33399, 33}, {33400, 34}, {33401, 35}, {33402, 36}};

// A combo box takes the height of its open list from the rectangle it is created with, so this is
// added below the toolbar item.
constexpr int kDropDepth = 200;

// Stops once the number has six digits, so a long entry cannot overflow; text without a leading
// digit gives 0.
int LeadingNumber(const CString& text) {
  int n = 0;
  for (int i = 0; i < text.GetLength() && text[i] >= '0' && text[i] <= '9' && n < 100000; ++i)
    n = n * 10 + (text[i] - '0');
  return n;
}

// Windows calls this for each face in each character set, so a name can come several times and is
// added once. Returning 1 keeps the enumeration going.
int CALLBACK AddListedFace(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM box) {
  for (const CString& name : g_HyperFontNames)
    if (name == lf->lfFaceName && ((CComboBox*)box)->FindStringExact(-1, name) < 0) ((CComboBox*)box)->AddString(name);
  return 1;
}

// Outside a table the result is an invalid cell, so callers test Valid() before using it.
CHtmlEditor::cHtmlTableCell SelectedCell(CHtmlEditor::cHtmlDocument& doc) {
  return doc.GetSelectedElement(true).GetParentByTag("TD").As<CHtmlEditor::cHtmlTableCell>();
}

}  // namespace

// The two arrays share their slots: 0 for the text, 1 for its background, 2 for the page and 3 for
// a table cell. ApplyPickedColor writes both, the text for the document and the number for the
// next palette.
CHyperToolBar::CHyperToolBar()
    : m_strColors{"red", "#AAFFBB", "#FFDDAA", "#CC8855"}, m_crColors{255, 0xAAFFBB, 0xFFDDAA, 0xCC8855} {
  // The map's table size can be chosen only while the map is empty, so this comes before any
  // entry.
  m_mapEnable.InitHashTable(17);
}

// The bar owns the palette popup: its window is destroyed before the object is deleted.
CHyperToolBar::~CHyperToolBar() {
  m_Buttons.RemoveAll();
  if (m_pPalette) {
    if (m_pPalette->GetSafeHwnd()) m_pPalette->DestroyWindow();
    delete m_pPalette;
    m_pPalette = nullptr;
  }
}

// Fails when the toolbar resource, the editor or a window is missing, or when a box cannot be
// made. The toolbar comes first because the boxes are placed by its item rectangles. A later call
// replaces the boxes and the button list.
BOOL CHyperToolBar::CreateToolBar(UINT resourceId, CHtmlEditor* editor, CWnd* owner, BOOL) {
  if (resourceId == (UINT)-1) return FALSE;
  m_nResourceId = resourceId;
  if (!LoadToolBar(resourceId) || !editor || !owner || !m_hWnd || !owner->GetSafeHwnd()) return FALSE;
  // A font given to SetBarFont earlier wins over the toolbar's own.
  if (!m_pBarFont) m_pBarFont = GetFont();
  m_pEditor = editor;
  m_pOwnerWnd = owner;
  m_pSelf = this;
  m_Buttons.RemoveAll();
  for (const tagHYPERTOOL_BUTTONINFO& b : kButtons) m_Buttons.Add(b);
  for (INT_PTR i = 0; i < m_Buttons.GetSize(); ++i) {
    const tagHYPERTOOL_BUTTONINFO& b = m_Buttons[i];
    // Buttons are addressed by position here, and the image field of a separator is its width.
    // Items 0 and 1 become separators 150 and 45 wide, the gaps that the two boxes fill.
    SetButtonInfo(b.nIndex, b.nID, b.nStyle, b.nImage);
  }
  for (UINT id = 33375; id <= kHyperLastButtonId; ++id) m_mapEnable.SetAt(id, 1);
  // A 0 in the map is a veto that EnableToolButton obeys whatever it is asked; these four stay off
  // until SetCommandEnable lifts it.
  for (UINT id : {33374u, 33386u, 33394u, 33395u}) m_mapEnable.SetAt(id, 0);

  CRect r;
  GetItemRect(0, &r);
  r.bottom += kDropDepth;
  // A box left from an earlier call has to go first, since Create needs an object without a
  // window.
  if (m_FontNameBox.GetSafeHwnd()) m_FontNameBox.DestroyWindow();
  if (!m_FontNameBox.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | CBS_SORT, r,
                            this, kHyperFontNameId))
    return FALSE;
  if (m_pBarFont) m_FontNameBox.SetFont(m_pBarFont);
  {
    // DEFAULT_CHARSET with an empty face name lists the fonts of every character set. The braces
    // give the device context back as soon as the list is filled.
    CClientDC dc(this);
    LOGFONTA lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    ::EnumFontFamiliesExA(dc.GetSafeHdc(), &lf, AddListedFace, (LPARAM)&m_FontNameBox, 0);
  }
  // If the face is not installed the search gives -1, and SetCurSel(-1) leaves the box without a
  // selection.
  m_FontNameBox.SetCurSel(m_FontNameBox.FindStringExact(-1, "宋体"));

  GetItemRect(1, &r);
  r.bottom += kDropDepth;
  if (m_FontSizeBox.GetSafeHwnd()) m_FontSizeBox.DestroyWindow();
  // CBS_DROPDOWN, unlike the list style of the name box, lets the user type a size that is not in
  // the list.
  if (!m_FontSizeBox.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL, r, this,
                            kHyperFontSizeId))
    return FALSE;
  if (m_pBarFont) m_FontSizeBox.SetFont(m_pBarFont);
  for (const char* size : kFontSizes) m_FontSizeBox.AddString(size);
  m_FontSizeBox.SetCurSel(m_FontSizeBox.FindStringExact(-1, "16"));

  // The position of the last of the 37 buttons; its right edge plus 12 is the width of the bar.
  m_nLastItem = 36;
  GetItemRect(m_nLastItem, &r);
  m_nBarWidth = r.right + 12;
  m_nBarHeight = 26;
  m_bBoxesCreated = TRUE;
  return TRUE;
}

// Keeps the pointer without owning the font, so the caller's font has to outlive the bar. Before
// the boxes exist the font is just remembered, and CreateToolBar gives it to them.
void CHyperToolBar::SetBarFont(CFont* font, BOOL redraw) {
  SendMessage(WM_SETFONT, (WPARAM)(font ? font->GetSafeHandle() : nullptr), redraw);
  m_pBarFont = font;
  if (!m_bBoxesCreated) return;
  HFONT h = font ? (HFONT)font->GetSafeHandle() : nullptr;
  m_FontNameBox.SendMessage(WM_SETFONT, (WPARAM)h, TRUE);
  m_FontSizeBox.SendMessage(WM_SETFONT, (WPARAM)h, TRUE);
}

// TPM_RETURNCMD makes the call wait and return the chosen number, and TPM_NONOTIFY keeps a command
// message from arriving as well. A dismissed menu gives 0, as does an empty one, for which items
// may be null.
UINT CHyperToolBar::TrackMenu(const tagHYPERTOOL_MENUITEM* items, int count) {
  CMenu menu;
  if (!menu.CreatePopupMenu()) return 0;
  for (int i = 0; i < count; ++i) menu.AppendMenu(items[i].nFlags, items[i].nID, items[i].strText);
  CPoint at;
  ::GetCursorPos(&at);
  UINT chosen = (UINT)menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD, at.x, at.y, this);
  menu.DestroyMenu();
  return chosen;
}

// Ends with an action number in chosen or 0 for nothing to do. The colour cases return early,
// because their action runs from ApplyPickedColor once a colour is known.
void CHyperToolBar::OnToolCommand(UINT id) {
  if (id < kHyperFirstButtonId || id > kHyperLastButtonId || !m_pEditor) return;
  UINT chosen = 0;
  switch (id) {
    case 33374: chosen = TrackMenu(g_HyperParagraphMenu, 1); break;
    case 33384:
      chosen = TrackMenu(g_HyperTableMenu, 15);
      if (chosen == 4108) {
        // 16 is the position of button 33384, below which the palette opens, not its number; the
        // calls for 9, 10 and 11 use positions in the same way.
        PickColor(4108, 16, m_crColors[3]);
        return;
      }
      break;
    case 33392: chosen = TrackMenu(g_HyperHrMenu, 2); break;
    case 33395: {
      // The same button offers a different menu in each mode. In the source view the menu is
      // empty, so nothing is chosen.
      const UINT mode = m_pEditor->GetMode();
      if (mode == IDM_BROWSEMODE) chosen = TrackMenu(g_HyperBrowseMenu, 2);
      else if (mode == IDM_EDITMODE) chosen = TrackMenu(g_HyperEditMenu, 13);
      else chosen = TrackMenu(nullptr, 0);
      break;
    }
    case 33379: PickColor(9, 9, m_crColors[0]); return;
    case 33380: PickColor(10, 10, m_crColors[1]); return;
    case 33381: PickColor(11, 11, m_crColors[2]); return;
    default:
      for (const auto& a : kButtonActions)
        if (a.command == id) chosen = a.action;
      break;
  }
  if (chosen) ExecuteAction((WORD)chosen);
}

void CHyperToolBar::ShowError(const char* text) { ::MessageBoxA(m_hWnd, text, "Error", MB_OK | MB_ICONERROR); }

// Passes a text as a BSTR and otherwise the number 0. The editor pointer is not tested here, so
// callers do that first.
bool CHyperToolBar::RunCommand(UINT command, const CString* value) {
  VARIANT v;
  VariantInit(&v);
  if (value) {
    v.vt = VT_BSTR;
    v.bstrVal = kr::afx::BstrFromText(*value);
  } else {
    v.vt = VT_I4;
    v.lVal = 0;
  }
  bool ok = m_pEditor->Exec(command, v, true);
  // Frees the BSTR made above; for the number it does nothing.
  VariantClear(&v);
  return ok;
}

// Works in two ways: a case that sets command falls through to the one RunCommand at the end with
// its shared error message, while a case that does the work itself returns. An unknown action
// returns as well, so RunCommand is not reached with command 0.
void CHyperToolBar::ExecuteAction(WORD action) {
  if (!m_pEditor) return;
  CHtmlEditor::cHtmlDocument& doc = m_pEditor->GetDocument();
  UINT command = 0;
  const CString* value = nullptr;
  switch (action) {
    case 5: command = IDM_BOLD; break;
    case 6: command = IDM_ITALIC; break;
    case 7: command = IDM_UNDERLINE; break;
    case 8: command = IDM_STRIKETHROUGH; break;
    case 9: command = IDM_FORECOLOR, value = &m_strColors[0]; break;
    case 10: command = IDM_BACKCOLOR, value = &m_strColors[1]; break;
    case 11: {
      // The page background is an attribute of the body, not a browser command; without a body the
      // colour is left unused.
      CHtmlEditor::cHtmlElement body = doc.GetBodyElement(false);
      if (body.Valid()) body.SetAttribute("bgcolor", m_strColors[2]);
      return;
    }
    case 12: command = IDM_REMOVEFORMAT; break;
    case 14: command = IDM_HYPERLINK; break;
    case 15:
    case 4098:
      // The clean-up runs after the dialog either way, also when it was cancelled.
      InsertTable();
      doc.CheckUnsupportedTags();
      return;
    case 16: command = IDM_IMAGE; break;
    case 19: command = IDM_JUSTIFYRIGHT; break;
    case 20: command = IDM_JUSTIFYCENTER; break;
    case 21: command = IDM_JUSTIFYLEFT; break;
    case 22: command = IDM_ORDERLIST; break;
    case 23: command = IDM_UNORDERLIST; break;
    case 24:
    case 4096: command = IDM_HORIZONTALLINE; break;
    case 26:
    case 27:
      // Both views come from the check marks: 33394 decides on the source view and 33393 on design
      // mode.
      m_pEditor->SetViewMode(GetToolBarCtrl().IsButtonChecked(33394), GetToolBarCtrl().IsButtonChecked(33393));
      return;
    case 30: command = IDM_UNDO; break;
    case 31: command = IDM_REDO; break;
    case 32: command = IDM_OPEN; break;
    case 33:
      // The clean-up comes first, so the saved page is the cleaned one.
      doc.CheckUnsupportedTags();
      m_pEditor->SaveAs();
      return;
    case 34: command = IDM_CUT; break;
    case 35: m_pEditor->Copy(); return;
    case 36: command = IDM_PASTE; break;
    case 4097: EditHrProperties(); return;
    case 4099: EditTableProperties(); return;
    case 4100:
    // The even number adds before the cursor and the odd one after it, and the comparison passes
    // that on as a flag; the column case below works alike.
    case 4101: doc.InsertRowAtCursor(action == 4101); return;
    case 4102:
    case 4103: doc.InsertColumnAtCursor(action == 4103); return;
    case 4104:
    case 4105:
    case 4106:
    case 4107:
    case 4108: {
      // Outside a table these end without a word.
      CHtmlEditor::cHtmlTableCell cell = SelectedCell(doc);
      if (!cell.Valid()) return;
      CHtmlEditor::cHtmlTable table = cell.GetTable();
      if (!table.Valid()) return;
      if (action == 4104) table.DeleteRow(cell.GetRowIndex());
      else if (action == 4105) table.DeleteColumn((unsigned)cell.GetColumnIndex());
      else if (action == 4106) cell.Split();
      else if (action == 4107) {
        if (!cell.MergeRight()) ShowError("You can only combine cells which have a right neighbour.");
      } else {
        cell.SetBgColor(m_strColors[3]);
      }
      return;
    }
    case 4109: m_pEditor->NewDocument(); return;
    case 4112:
      if (!doc.WrapSelection("<Nobr>", "</Nobr>")) ShowError("The selection or cursor position is invalid for this function!");
      return;
    case 4113: m_pEditor->GoBack(); return;
    case 4114: m_pEditor->GoForward(); return;
    case 4115: EditParagraphProperties(); return;
    default: return;
  }
  if (!RunCommand(command, value)) ShowError("The selection or cursor position is invalid for this function!");
}

// Returns while the palette is still open. The choice comes back as a message to OnPaletteColor,
// so the action is remembered in m_nPendingColorAction, and a second pick before that replaces it.
void CHyperToolBar::PickColor(int action, int item, COLORREF initial) {
  CRect r;
  GetItemRect(item, &r);
  // The item rectangle is in the bar's own coordinates, while a popup window is placed on the
  // screen.
  ClientToScreen(&r);
  m_nPendingColorAction = action;
  if (m_pPalette) {
    if (m_pPalette->GetSafeHwnd()) m_pPalette->DestroyWindow();
    delete m_pPalette;
    m_pPalette = nullptr;
  }
  m_pPalette = new CFOPopupColorPaletteWnd;
  if (m_pPalette->CreatePopup(WS_POPUP | WS_VISIBLE | 1, &r, this, initial, 300, 200, 0)) {
    if (m_pPalette->GetControl()) m_pPalette->GetControl()->SetCurColor(0, TRUE);
    return;
  }
  // Without a popup the standard colour dialog does the job for the same pending action, starting
  // from red.
  OnMoreColors(RGB(255, 0, 0));
}

// A cancelled dialog changes neither the remembered colours nor the document.
void CHyperToolBar::OnMoreColors(COLORREF initial) {
  CColorDialog dlg(initial, CC_FULLOPEN, this);
  if (dlg.DoModal() == IDOK) ApplyPickedColor(dlg.GetColor());
}

void CHyperToolBar::ApplyPickedColor(COLORREF c) {
  int slot = -1;
  switch (m_nPendingColorAction) {
    case 9: slot = 0; break;
    case 10: slot = 1; break;
    case 11: slot = 2; break;
    case 4108: slot = 3; break;
    default: break;
  }
  // The colour is stored before the action runs, because ExecuteAction reads it back from
  // m_strColors; an action without a slot leaves the colours alone.
  if (slot >= 0) {
    m_crColors[slot] = c;
    m_strColors[slot] = ColorToHtmlText(c);
  }
  ExecuteAction((WORD)m_nPendingColorAction);
}

CString CHyperToolBar::ColorToHtmlText(COLORREF c) {
  CString text;
  // The format pads with blanks, which the next line turns into zeros: red 255, green 10 and blue
  // 0 give "#FF A 0" and then "#FF0A00".
  text.Format("#%2X%2X%2X", GetRValue(c), GetGValue(c), GetBValue(c));
  text.Replace(' ', '0');
  return text;
}

LRESULT CHyperToolBar::OnPaletteColor(WPARAM wParam, LPARAM) {
  ApplyPickedColor((COLORREF)wParam);
  return TRUE;
}

LRESULT CHyperToolBar::OnMoreColorsMessage(WPARAM wParam, LPARAM) {
  OnMoreColors((COLORREF)wParam);
  return TRUE;
}

void CHyperToolBar::OnFontNameChange() {
  CString name;
  m_FontNameBox.GetWindowText(name);
  if (m_pEditor && !RunCommand(IDM_FONTNAME, &name)) ShowError("The selection or cursor position is invalid!");
}

// Starting the timer again resets its 200 ms, so typing "24" applies one size after the pause
// instead of first 2 and then 24. The delay also lets the box take over a list choice, whose text
// is not yet in the edit field when the selection message arrives.
void CHyperToolBar::OnFontSizeChange() { SetTimer(kHyperFontSizeTimer, 200, nullptr); }

void CHyperToolBar::OnTimer(UINT_PTR id) {
  if (id == kHyperFontSizeTimer) {
    // Makes the timer fire once. It has to stop before the size is applied, as an error box there
    // would keep handling messages and let it fire again.
    KillTimer(kHyperFontSizeTimer);
    ApplyFontSize();
  }
  CToolBar::OnTimer(id);
}

void CHyperToolBar::ApplyFontSize() {
  if (!m_pEditor) return;
  CString text;
  m_FontSizeBox.GetWindowText(text);
  const int n = LeadingNumber(text);
  // Sizes from 4 to 99 are applied; anything else, such as a half-typed "2" or an empty box, is
  // ignored without a message.
  if (n < 4 || n > 99) return;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = n;
  if (!m_pEditor->Exec(5005, v, true)) ShowError("The selection or cursor position is invalid!");
}

// A button is enabled when the caller asks for it and its map entry is 1; an id without an entry
// follows the caller alone. Button 33394 starts with 0, so even TRUE leaves it off until
// SetCommandEnable sets 1.
void CHyperToolBar::EnableToolButton(UINT id, BOOL enable) {
  int flag = 0;
  BOOL state = m_mapEnable.Lookup(id, flag) ? (enable && flag == 1) : enable;
  if (m_pSelf) m_pSelf->SendMessage(TB_ENABLEBUTTON, id, MAKELPARAM(state ? TRUE : FALSE, 0));
}

// FALSE greys the button at once. TRUE merely lifts the veto: the button comes back with the next
// EnableToolButton call, which OnEditorNotify makes when the mode changes.
void CHyperToolBar::SetCommandEnable(UINT id, BOOL enable) {
  m_mapEnable.SetAt(id, enable ? 1 : 0);
  if (!enable && m_pSelf) m_pSelf->SendMessage(TB_ENABLEBUTTON, id, MAKELPARAM(FALSE, 0));
}

void CHyperToolBar::OnEditorNotify(UINT code) {
  if (!m_pEditor) return;
  switch (code) {
    case 5001: {
      const int mode = (int)m_pEditor->GetMode();
      const BOOL edit = mode == IDM_EDITMODE;
      // Enabling runs on a change of mode alone, since 5001 comes with every update of the
      // browser's interface.
      if (mode != m_nLastMode) {
        m_nLastMode = mode;
        m_FontNameBox.EnableWindow(edit);
        m_FontSizeBox.EnableWindow(edit);
        for (UINT id = 33374; id <= 33392; ++id) EnableToolButton(id, edit);
        EnableToolButton(33395, TRUE);
        EnableToolButton(33394, TRUE);
        for (UINT id = 33396; id <= 33402; ++id) EnableToolButton(id, edit);
        // Design mode can be switched while the page is shown, but not while its source is.
        EnableToolButton(33393, mode != IDM_VIEWSOURCE);
      }
      for (int i = 0; i < 10; ++i) {
        const BOOL latched = (m_pEditor->GetCommandState(kLatched[i].command) & OLECMDF_LATCHED) != 0;
        // A button gets a message only when its state differs from the remembered one, which
        // spares needless redrawing.
        if (latched == m_bLatched[i]) continue;
        m_bLatched[i] = latched;
        if (m_pSelf) m_pSelf->SendMessage(TB_CHECKBUTTON, kLatched[i].button, MAKELPARAM(latched, 0));
      }
      if (!edit) return;
      CString value;
      // An open list is left alone, so a choice in progress is not overwritten. The value is
      // remembered only when it is shown, so one skipped now is tried again at the next update.
      if (m_pEditor->QueryValueText(IDM_FONTNAME, value) && !value.IsEmpty() && value != m_strLastValues[0] &&
          !m_FontNameBox.GetDroppedState()) {
        m_strLastValues[0] = value;
        m_FontNameBox.SetCurSel(m_FontNameBox.FindStringExact(-1, value));
      }
      if (m_pEditor->QueryValueText(5005, value) && !value.IsEmpty() && value != m_strLastValues[1] &&
          !m_FontSizeBox.GetDroppedState()) {
        m_strLastValues[1] = value;
        m_FontSizeBox.SetWindowText(value);
      }
      return;
    }
    case 5003: {
      CHtmlEditor::cHtmlDocument& doc = m_pEditor->GetDocument();
      // Sent once, when the first page has loaded. TABLE gets the same rules as BODY because a
      // table in quirks mode does not inherit the body's font size.
      doc.SetStyleRule("BODY", spFontSize, "16");
      doc.SetStyleRule("TABLE", spFontSize, "16");
      doc.SetStyleRule("BODY", spFontFamily, "宋体");
      doc.SetStyleRule("TABLE", spFontFamily, "宋体");
      CHtmlEditor::cHtmlElement body = doc.GetBodyElement(false);
      if (body.Valid()) {
        body.SetAttribute("topMargin", "2");
        body.SetAttribute("leftMargin", "3");
      }
      return;
    }
    case 5004:
      // The owner window's title becomes the page address with its escapes resolved, so "%20"
      // appears as a space.
      if (m_pOwnerWnd && m_pOwnerWnd->GetSafeHwnd()) m_pOwnerWnd->SetWindowText(UnescapeUrl(m_pEditor->GetDocument().GetUrl()));
      return;
    default: return;
  }
}
