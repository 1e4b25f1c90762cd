// The formatting bar above the HTML editor: character and paragraph formatting, colours
// from the pop-up palette, tables, rules and paragraphs through their dialogs, the font
// name and size boxes, and the buttons' states kept in step with the editor's mode and
// selection. Its host passes it the commands 33372 to 33402 and the editor's notices.
#pragma once

#include <afxext.h>
#include <afxtempl.h>
#include <afxwin.h>

class CHtmlEditor;
class CFOPopupColorPaletteWnd;

struct tagHYPERTOOL_BUTTONINFO {
  int nIndex;
  UINT nID;
  UINT nStyle;  // 0 push button, 1 separator, 2 check box
  int nImage;   // a separator's width
};

struct tagHYPERTOOL_MENUITEM {
  CString strText;
  UINT nID;
  UINT nFlags;  // MF_BYPOSITION, or MF_SEPARATOR
};

extern const tagHYPERTOOL_MENUITEM g_HyperTableMenu[15];
extern const tagHYPERTOOL_MENUITEM g_HyperHrMenu[2];
extern const tagHYPERTOOL_MENUITEM g_HyperEditMenu[13];
extern const tagHYPERTOOL_MENUITEM g_HyperBrowseMenu[2];
extern const tagHYPERTOOL_MENUITEM g_HyperParagraphMenu[1];
// The only faces the font box offers, when installed.
extern const CString g_HyperFontNames[8];

// The ids of the bar's items and its timer.
enum : UINT {
  kHyperFontNameId = 33372,
  kHyperFontSizeId = 33373,
  kHyperFirstButtonId = 33374,
  kHyperLastButtonId = 33402,
  kHyperFontSizeTimer = 33403,
  kHyperToolBarResource = 468,
};

class CHyperToolBar : public CToolBar {
  DECLARE_DYNAMIC(CHyperToolBar)

 public:
  CHyperToolBar();
  ~CHyperToolBar() override;

  // The items of the button table over the loaded resource, the two boxes in their
  // places; FALSE when the resource, the editor, the owner or a window is missing.
  BOOL CreateToolBar(UINT resourceId, CHtmlEditor* editor, CWnd* owner, BOOL unused);
  void SetBarFont(CFont* font, BOOL redraw);
  void OnToolCommand(UINT id);
  void OnEditorNotify(UINT code);
  // A command its window never offers: disabled now and by every later state update.
  void SetCommandEnable(UINT id, BOOL enable);
  void ExecuteAction(WORD action);

  // The dialogs' operations.
  void InsertTable();
  void EditTableProperties();
  void EditHrProperties();
  void EditParagraphProperties();

  // "#RRGGBB", upper-case digits.
  static CString ColorToHtmlText(COLORREF c);

  int GetBarWidth() const { return m_nBarWidth; }
  int GetBarHeight() const { return m_nBarHeight; }
  CComboBox& FontNameBox() { return m_FontNameBox; }
  CComboBox& FontSizeBox() { return m_FontSizeBox; }
  CFOPopupColorPaletteWnd* GetPalette() const { return m_pPalette; }
  CString GetColorText(int slot) const { return m_strColors[slot]; }
  COLORREF GetColorValue(int slot) const { return m_crColors[slot]; }

 protected:
  void PickColor(int action, int item, COLORREF initial);
  void OnMoreColors(COLORREF initial);
  void ApplyPickedColor(COLORREF c);
  void ApplyFontSize();
  void EnableToolButton(UINT id, BOOL enable);
  // Shows the menu at the mouse and gives the chosen id; 0 for none.
  UINT TrackMenu(const tagHYPERTOOL_MENUITEM* items, int count);
  void ShowError(const char* text);
  bool RunCommand(UINT command, const CString* value);

  afx_msg void OnFontNameChange();
  afx_msg void OnFontSizeChange();
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg LRESULT OnPaletteColor(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMoreColorsMessage(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  CMap<UINT, UINT, int, int> m_mapEnable;
  int m_nBarWidth = 0;
  int m_nBarHeight = 0;
  int m_nLastItem = -1;
  UINT m_nResourceId = 0;
  CWnd* m_pOwnerWnd = nullptr;
  CHtmlEditor* m_pEditor = nullptr;
  int m_nLastMode = 0;
  CComboBox m_FontNameBox;
  CComboBox m_FontSizeBox;
  BOOL m_bBoxesCreated = FALSE;
  CFont* m_pBarFont = nullptr;
  CArray<tagHYPERTOOL_BUTTONINFO, const tagHYPERTOOL_BUTTONINFO&> m_Buttons;
  CHyperToolBar* m_pSelf = nullptr;
  // Text, text background, page background, table background.
  CString m_strColors[4];
  COLORREF m_crColors[4];
  int m_nPendingColorAction = 0xFFFF;
  CFOPopupColorPaletteWnd* m_pPalette = nullptr;
  BOOL m_bLatched[10] = {};
  CString m_strLastValues[2];
};
