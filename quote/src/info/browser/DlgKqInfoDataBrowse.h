// CDlgKqInfoDataBrowse: "资讯浏览", a list of information items (a server list, a list
// grouped by day, or a favourites file) over the text of the selected one, with its
// attachments as links, favourites and saving. One floating window for the program
// (ShowInfoDataBrowse) and one pane per information tree page. The list holds no rows of
// its own (owner data): it asks the browser for a row's text and kind as it draws, so a
// fill or a sort touches only the browser's rows.
//
// By concern: DlgKqInfoDataBrowse.cpp (window, fill, sorting, layout, keys),
// DlgKqInfoDataBrowse_text.cpp (the text request, answers, attachments, links),
// DlgKqInfoDataBrowse_favorites.cpp (the tool bar's commands). Pure rules: BrowseRows.h.
#pragma once

#include <ZetBaseDialog.h>
#include <ZetListCtrlBase.h>
#include <afxtempl.h>
#include <afxwin.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <InfoRequests.h>

#include "bars/xp/ToolBarXP.h"
#include "infoservice/items/InfoItemPackets.h"
#include "pages/splitter/KqSplitterBase.h"

class CViewInfo;
class CViewCutPage;
class StockUserInfo;
class InfoWindowKey;

// The browser's tool bar: its buttons' states are the browser's, never a frame's updates
// (the page frame around a pane has no handler of them).
class CInfoBrowseToolBar : public CToolBarXP {
 public:
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
};

class CDlgKqInfoDataBrowse : public CZetBaseDialog, public CKqSplitterBase {
  DECLARE_DYNAMIC(CDlgKqInfoDataBrowse)

 public:
  // Row kinds, kept in the row's image.
  enum Kind { kServerItem = 0, kFavoriteItem = 1 };
  enum FillMode { kFillOnly = 0, kFillFocus = 1, kEmptyOnly = 2 };
  // List types of the two modes.
  static constexpr char kTextPaneList = 21, kListOnlyList = 22;
  static constexpr int kToolbarWidth = 112;

  // Made at once: dialog id 10034 (floating) or 30872 (a page's pane); the holder slot is
  // cleared when the window ends.
  CDlgKqInfoDataBrowse(CWnd* pParent, CDlgKqInfoDataBrowse** ppHolder, const void* pSelect, UINT nDialogId);
  ~CDlgKqInfoDataBrowse() override;

  // Empties the browser and shows the items (mode 0 fill, 1 fill and focus the list, 2
  // only empty). Favourites are records of 520 bytes.
  void FillInfoList(const CString& strKey, const void* pSelect, StockUserInfo* pStock, InfoDataRet* pDays,
                    CArray<InfoIndex*, InfoIndex*>* pServers, const CString& strTitle, const CString& strFile,
                    const CString& strParam1, const CString& strParam2, const FavoritesSearchIndex* pFavorites,
                    int nFavorites, int nMode);
  // An index answer (a complete receive record) keyed to this browser: its records as a
  // server list with the sources of its union string; 1 when shown.
  int ShowIndexAnswer(const void* answer, long length);

  void SortByColumn(int nColumn, BOOL bDescending);
  void OnHeaderClick(int nColumn);
  void RecalcLayout();

  // The text of the item (its row at the selection mark) asked of the server.
  void ShowItem(const void* pItem);
  void RequestAttachment(int nIndex);
  // The answer of a complete receive record; 1 when it was this browser's.
  LRESULT OnCommNotify(WPARAM wParam, LPARAM lParam);
  // A clicked address of the text pane: 0 for a refused attachment link, else 1.
  LRESULT OnClickUrl(const CString& address);

  // The tool bar's commands (32881-32885).
  void OnBrowseCommand(UINT nID);
  void AddItemToFavorites(int nRow);
  void SaveItemAs(const void* pItem);
  // "删除选中" and "删除所有数据" of 32884's menu; the question of the second is asked.
  void DeleteSelected();
  void DeleteAll();
  // The shown file in the maintenance dialog.
  void OpenInManage();

  // ---- what the page, the tests and the owner read --------------------------------------
  CZetListCtrlBase& GetList() { return m_list; }
  CViewInfo* GetTextPane() const { return m_pTextPane; }
  CInfoBrowseToolBar& GetToolBar() { return m_toolBar; }
  CStatic& GetTitleLine() { return m_title; }
  UINT GetDialogId() const { return m_nDialogId; }
  uint32_t GetKey() const;
  void SetOwnerView(CViewCutPage* pView) { m_pOwnerView = pView; }
  CViewCutPage* GetOwnerView() const { return m_pOwnerView; }
  void SetTextPaneMode(BOOL bOn) {
    m_bTextPane = bOn;
    m_bFirstLayout = TRUE;
  }
  BOOL HasClickColumns() const { return m_bClickColumns; }
  const InfoIndex* GetAttachRecord() const { return m_pAttachRecord.get(); }
  int GetAttachmentCount() const { return (int)m_annexes.GetSize(); }
  CString GetAttachmentName(int i) const;
  int GetLastAttachment() const { return m_nLastAttach; }
  uint8_t GetTextIndex() const { return m_cTextIndex; }
  uint8_t GetAttachIndex() const { return m_cAttachIndex; }
  const CString& GetSource(int i) const { return m_strSource[i]; }
  int GetItemCount() const { return (int)m_rows.size(); }
  void* GetRowItem(int nRow) const;
  int GetRowKind(int nRow) const;
  // The selection mark's row, -1 for none.
  int GetMarkedRow() const;

  // The browsers that live, by their key; null for none.
  static CDlgKqInfoDataBrowse* FindByKey(uint32_t key);
  // The program's floating browser, null while none is open.
  static CDlgKqInfoDataBrowse* s_pSingleton;
  // The number of the next "%d.htm" page file.
  static int s_nPageFile;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnDestroy();
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnListNotify(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSplitterMoved(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnNotifyMessage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnClickUrlMessage(WPARAM wParam, LPARAM lParam);
  afx_msg void OnCommandRange(UINT nID) { OnBrowseCommand(nID); }
  afx_msg void OnGradeCommand();
  DECLARE_MESSAGE_MAP()

 private:
  // A row of the list, in the list's order: its copy (256 or 520 bytes), its kind,
  // for a list grouped by day the group's day, and for a server list the item's place in
  // the server's list (the read report names it), else -1.
  struct Row {
    void* item;
    int kind;
    bool byDay;
    int32_t day;
    int position;
  };

  void Clear(BOOL bKeepColumns);
  void ResetAttachRecord();
  void FreeItems();
  // Room for n copies of `size` bytes, kept until the rows go; null when there is none.
  char* NewCopies(size_t n, size_t size);
  void EnsureColumns();
  // The rows ordered by a column's text, and the list told their number.
  void OrderRows(int nColumn, BOOL bDescending);
  // The list's count made the rows' number; false when the list refused it.
  bool ShowRowCount();
  CString ColumnText(const InfoIndex& r, int nColumn) const;
  CString RowText(const Row& row, int nColumn) const;
  void SelectRow(int nRow);
  void ReadPlacement();
  void WritePlacement();
  int CharWidth();
  CFont* PublicFont();
  void ActivateOwnerPage();
  // The code and the four sources a row's item is asked and kept with.
  void SourcesOf(int nRow, CodeInfo& code, bool& hasCode, CString sources[4]);
  void SendRequest(uint16_t type, const InfoIndex& item, const CodeInfo* code, const CString sources[4]);
  void ShowText(const char* data, long length);
  void TellTreesOfFavorites(const CString& file, const CString& name, int bRemove);

  CViewInfo* m_pTextPane = nullptr;
  CZetListCtrlBase m_list;
  const void* m_pSelect = nullptr;
  std::unique_ptr<InfoIndex> m_pAttachRecord;
  CInfoAnnexArray m_annexes;
  int m_nLastAttach = -1;
  CByteArray m_sortFlags;
  BOOL m_bKeepCount = FALSE;
  CStatic m_title;
  CViewCutPage* m_pOwnerView = nullptr;
  std::vector<Row> m_rows;
  // The rows' copies, a block a fill shape.
  std::vector<std::unique_ptr<char[]>> m_copies;
  StockUserInfo* m_pStock = nullptr;
  CString m_strSource[4];
  CInfoBrowseToolBar m_toolBar;
  UINT m_nDialogId;
  BOOL m_bFirstLayout = FALSE;
  int m_placement[8];
  BOOL m_bClickColumns = FALSE;
  BOOL m_bTextPane = TRUE;

  CDlgKqInfoDataBrowse** m_ppHolder = nullptr;
  std::unique_ptr<InfoWindowKey> m_key;
  // The packet indexes of the last text and attachment requests.
  uint8_t m_cTextIndex = 0, m_cAttachIndex = 0;
  CBrush m_brush;
};

// The program's entry: with bInPage and a page frame as parent the frame's information
// page view shows the items; otherwise the floating browser (made on first use, restored
// when minimised). The window that shows them, or null.
CWnd* ShowInfoDataBrowse(CWnd* pParent, const CString& strKey, const void* pSelect, StockUserInfo* pStock,
                         InfoDataRet* pDays, CArray<InfoIndex*, InfoIndex*>* pServers, const CString& strTitle,
                         const CString& strFile, const CString& strParam1, const CString& strParam2,
                         const FavoritesSearchIndex* pFavorites, int nFavorites, char cMode, BOOL bInPage);

// The file replaced whole by the bytes (a temporary file renamed over): false keeps it.
bool WriteInfoFileWhole(const CString& path, const void* data, size_t length);
// Asks where to save the text pane's text (the item's title proposed) and writes it with
// ".htm" for HTML, else ".txt", appended.
void SaveInfoTextAs(CWnd* parent, CViewInfo* pane, const InfoIndex& item);

// The row's image (the browsers' row kind), -1 when there is no such row.
int ListRowImage(const CListCtrl& list, int row);
// A row's record: its bytes and their number, null for a row without one.
using ListRowRecord = const char* (*)(const void* owner, int row, size_t& size);
// The file rewritten whole with the records of the rows that are not selected, in list
// order; the selected rows, last first, or none when the file could not be written
// (nothing changed then).
std::vector<int> RewriteWithoutSelected(const CListCtrl& list, const CString& file, ListRowRecord record,
                                        const void* owner);
// A complete answer (a receive record) to the window's key: its type, its packet index
// (third byte), the bytes from 420 and their count (the 32-bit length at 416, inside what
// came); false for any other answer and for one whose length runs past its bytes.
bool InfoAnswerData(const void* record, uint32_t key, uint16_t& type, uint8_t& index, const char*& data, int32_t& n);
