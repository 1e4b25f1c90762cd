// CViewMenuPage: one level of the built-in menu tree (menu 26027) as a whole page: a centred
// title and a drawn list of numbered entries. Enter or one click descends into a level,
// runs a page target ("96;48": page type and options) or sends a command to the page
// frame; Esc climbs back up. Its RunMenuItem is also the shell's way to open a page from a
// target text.
#pragma once

#include <afxtempl.h>

#include "pages/base/KqBaseView.h"

class CDrawList;

class CViewMenuPage : public CKqBaseView {
  DECLARE_DYNCREATE(CViewMenuPage)

 public:
  static constexpr UINT kMenuTree = 26027;
  static constexpr UINT kFirstMenuCommand = 28464;
  static constexpr UINT kLastMenuCommand = 28489;
  static constexpr UINT kExitCommand = 57665;
  static constexpr UINT kTargetEntry = 65535;

  CViewMenuPage();
  ~CViewMenuPage() override;

  // A level's header: "columns;rows;styles;title".
  struct Header {
    int columns = 0;
    int rows = 0;
    DWORD styles = 0;
    bool hasStyles = false;
    CString title;  // only when hasStyles
  };
  static Header ParseHeader(const CString& text);
  // The split at the last "?": the shown text and the target (empty without "?").
  static void SplitMenuText(const CString& text, CString& shown, CString& target);
  // Opens the page the target names; 1 when a page was filled.
  static int RunMenuItem(CString strTarget);
  // The stock chooser RunMenuItem opens (mode, description it writes); IDOK on a choice.
  // Null: the stock selection dialog (tests put their own).
  static inline INT_PTR (*ChooseStock)(CWnd* pParent, WORD wMode, PageViewInfo* pInfo) = nullptr;

  void BuildMenuList(int nSelection);
  int OpenSelected();
  int GoBack();
  int IsAtRoot() const { return m_ayMenuPath.GetSize() == 0 ? 1 : 0; }
  void OnMenuCommand(UINT nID);
  // The document's title: "主菜单".
  virtual int MenuPageHook() { return 0; }
  virtual void SetMenuTitle();

  void OnInitialUpdate() override;
  void OnDraw(CDC* pDC) override;
  void DrawPageBack(CDC* pDC) override;
  int ObjectsOnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void SetPageSize(CSize size, int flag) override;

  CDrawList* GetList();
  CMenu* GetCurrentMenu() { return m_menuCur.GetSafeHmenu() ? &m_menuCur : nullptr; }
  const CUIntArray& GetMenuPath() const { return m_ayMenuPath; }

 protected:
  DECLARE_MESSAGE_MAP()

  CMenu m_menuRoot;
  CMenu m_menuCur;
  CUIntArray m_ayMenuPath;
};
