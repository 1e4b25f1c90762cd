// CDlgInfoManage: "信息维护", one information file of the user (a favourites file or an
// index file) as a list by date, time and title over the text of the selected entry;
// deleting entries, emptying the file, saving the shown text.
#pragma once

#include <ZetBaseDialog.h>
#include <ZetListCtrlBase.h>
#include <afxtempl.h>
#include <afxwin.h>

#include <vector>

#include "bars/xp/ToolBarXP.h"
#include "pages/splitter/KqSplitterBase.h"

class CViewInfo;
class InfoWindowKey;
struct InfoIndex;
struct FavoritesSearchIndex;

class CDlgInfoManage : public CZetBaseDialog, public CKqSplitterBase {
  DECLARE_DYNAMIC(CDlgInfoManage)

 public:
  enum Kind { kIndexRecord = 0, kFavoriteRecord = 1 };
  explicit CDlgInfoManage(CWnd* pParent);
  ~CDlgInfoManage() override;

  // Set before the window is made: the file and the three sources of its index entries.
  CString m_strFile, m_strSourceFile, m_strSourceParam, m_strTreeFile;

  void FillInfoList(const CString& path);
  void RecalcLayout();
  void OnManageCommand(UINT nID);
  void DeleteSelected();
  void EmptyFile();
  LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
  // The kind of the row (-1: the selection mark's), -1 when it cannot be read.
  int GetRowKind(int nRow) const;
  uint32_t GetKey() const;
  uint8_t GetTextIndex() const { return m_cTextIndex; }

  // The records of a file's bytes as the dialog reads them: whole 520-byte favourites of a
  // ".fav" file, else the 256-byte index rules (a 16-byte head skipped) before 520.
  static int ClassifyLength(const CString& path, long length, int* headBytes);
  // The file's bytes as records of that kind (index records newest first); the kind, or
  // -1 for bytes that fit neither.
  static int SplitFileBytes(const CString& path, const char* data, long length, std::vector<FavoritesSearchIndex>& favs,
                            std::vector<InfoIndex>& index);

  CZetListCtrlBase m_list;
  CViewInfo* m_pTextPane = nullptr;
  CToolBarXP m_toolBar;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg LRESULT OnListNotify(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnNotifyMessage(WPARAM wParam, LPARAM lParam) { return OnCommData(wParam, lParam); }
  afx_msg LRESULT OnSplitterMove(WPARAM wParam, LPARAM lParam);
  afx_msg void OnCommandRange(UINT nID) { OnManageCommand(nID); }
  DECLARE_MESSAGE_MAP()

 private:
  void FreeRecords();
  CFont* PublicFont(int id);
  CArray<void*, void*> m_records;  // 256- or 520-byte copies, owned
  InfoWindowKey* m_pKey = nullptr;
  uint8_t m_cTextIndex = 0;
};

// The maintenance dialog showing the file (modal); the sources are those of an index file.
void ShowInfoManage(CWnd* pParent, const CString& file);
