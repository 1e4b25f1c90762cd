// CViewInfoIndex: module 30769 "资讯索引" of the company-information frame, a one-column
// list of information titles of a stock, a favourites file or a search result. The chosen
// title's text goes to the browser module 30779; from the list titles go to the recent
// favourites of the information trees or out of a favourites file.
#pragma once

#include <afxtempl.h>

#include "ZetListCtrlBase.h"
#include "pages/cutpage/ViewCutPage.h"

class InfoDataRet;
struct FavoritesSearchIndex;
struct InfoIndex;

class CViewInfoIndex : public CViewCutPage {
  DECLARE_DYNCREATE(CViewInfoIndex)

 public:
  static constexpr int kModuleId = 30769, kBrowserModule = 30779;
  static constexpr UINT kListId = 30769, kMenuId = 466, kMenuImages = 26151;
  static constexpr UINT kAddToFavorites = 30789, kDeleteSelected = 30790, kSelectAll = 30791;
  enum Image { kServerItem = 0, kFavoriteItem = 1 };

  CViewInfoIndex() = default;
  ~CViewInfoIndex() override;

  // The list from one source (favourites, else the index list, else the day groups); with
  // none of them the list is only emptied. codeHolder: a record whose CodeInfo follows a
  // 32-bit word. localMode 'Y', 'y', 'N' or 'n' is kept, any other leaves it.
  void ShowInfoList(const CString& pathKey, const void* select, const void* codeHolder, InfoDataRet* groups,
                    CArray<InfoIndex*, InfoIndex*>* list, CString title, const CString& sourceFile,
                    const CString& sourceParam, const CString& treeFile, const FavoritesSearchIndex* favorites,
                    int count, char localMode);
  // The browser module of the active page frame ("Info Module Operate Message" position 8).
  CWnd* GetInfoBrowerView(uint32_t flags);
  // The item's display text: "yyyy年mm月dd日hh:mm:ss   title", the title alone without both.
  static CString ItemText(int32_t date, int32_t time, const CString& title);

  int OnCreate(LPCREATESTRUCT lpcs) override;
  void OnSize(UINT nType, int cx, int cy) override;
  void SetSize(CRect rect, int nFlag) override;
  LRESULT RefreshPage(WPARAM wParam, LPARAM lParam) override;
  void RequestData() override;
  void OnContextMenu(CWnd* pWnd, CPoint point) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void OnDraw(CDC*) override {}

  // The commands and their states (also reached through the command routing).
  int AddToFavorites();
  int DeleteSelected();
  int SelectAll();
  BOOL IsCommandEnabled(UINT nID);

  CZetListCtrlBase& GetList() { return m_list; }
  const StockUserInfo* GetStock() const { return m_pStock; }
  char GetLocalMode() const { return m_cLocalMode; }
  const void* GetPendingEntry() const { return m_pPendingEntry; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ApplyColors();
  void Layout();
  void ReleaseEntries();
  int InsertEntry(const void* source, int image, const CString& text, size_t size);
  CZetListCtrlBase m_list;
  const void* m_pPendingEntry = nullptr;
  CArray<char*, char*> m_entries;  // owned copies, each a list item's data
  const StockUserInfo* m_pStock = nullptr;
  CString m_strPathKey, m_strSourceFile, m_strSourceParam, m_strTreeFile;
  char m_cLocalMode = '-';
};
