// The grid every trading list is: the toolkit's report control with column sets read by
// name from tConfig.db, rows whose cells are found by column key, and an export of the
// whole grid to a CSV file from its right-click menu.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "toolkit/XTPReportControl.h"

class CKrReportColumn : public CXTPReportColumn {
 public:
  CKrReportColumn(int nItemIndex, LPCTSTR caption, int nWidth, BOOL bAutoSize, BOOL bSortable)
      : CXTPReportColumn(nItemIndex, caption, nWidth, bAutoSize, -1, bSortable, TRUE) {}

  CString m_strKey;
  CString m_strCaption;
  int m_nKind = 2;
  int m_nAlign = 0;
  int m_nWidth = -1;
  COLORREF m_clrColumn = 0;
};

class CKrReportRecord : public CXTPReportRecord {
  DECLARE_SERIAL(CKrReportRecord)

 public:
  CKrReportRecord();
  ~CKrReportRecord() override;

  // Files a cell under a key and appends it; false, and the cell not taken, when the key
  // already has one.
  bool AddItem(LPCSTR key, CXTPReportRecordItem* pItem);
  CXTPReportRecordItem* FindItem(std::string_view key) const;

  // Number setters change number cells only; every setter is a no-op for a missing cell.
  void SetDouble(LPCSTR key, double value, COLORREF clr = 0);
  void SetUInt64(LPCSTR key, uint64_t value, COLORREF clr = 0);
  void SetUInt(LPCSTR key, uint32_t value, COLORREF clr = 0);
  void SetInt64(LPCSTR key, int64_t value, COLORREF clr = 0);
  void SetInt(LPCSTR key, int value, COLORREF clr = 0);
  void SetText(LPCSTR key, const CString& text, COLORREF clr = 0);
  // The text as drawn; empty for a missing cell.
  CString GetText(LPCSTR key) const;
  CString GetTextAt(int nIndex) const;
  // The text with "," removed, read as a number (0 when it is none).
  double GetDouble(LPCSTR key) const;
  int64_t GetAvailHold() const;
  BOOL IsChecked() const;
  void SetChecked(BOOL bChecked);

  CString m_strKey;
  std::map<std::string, CXTPReportRecordItem*, std::less<>> m_mapItems;  // not owned: the item list owns

 private:
  // The same cells in column order, each with a hash of its key, which is what a look-up
  // scans: a quote collection sets a dozen cells in hundreds of rows, and a short scan of
  // hashes beats walking the map.
  struct Cell {
    uint32_t hash;
    std::string key;
    CXTPReportRecordItem* item;            // not owned: the item list owns
    CXTPReportRecordItemNumber* number;  // the same item when it is a number cell
  };
  const Cell* FindCell(std::string_view key) const;
  std::vector<Cell> m_cells;
};

class CKrReportCtrl : public CXTPReportControl {
  DECLARE_DYNAMIC(CKrReportCtrl)

 public:
  CKrReportCtrl();
  ~CKrReportCtrl() override;

  // Replaces the dialog's placeholder control nID in pParent with the grid.
  BOOL CreateInPlace(UINT nID, CWnd* pParent);

  // Adds the columns of a stored set (PROFILE_COL "group"/name); the number added.
  virtual int LoadColumns(const CString& strGroup);
  virtual BOOL SetItemDouble(int nRow, const CString& key, double value, COLORREF clr = 0);
  virtual BOOL SetItemUInt64(int nRow, const CString& key, uint64_t value, COLORREF clr = 0);
  virtual BOOL SetItemUInt(int nRow, const CString& key, uint32_t value, COLORREF clr = 0);
  virtual BOOL SetItemInt64(int nRow, const CString& key, int64_t value, COLORREF clr = 0);
  virtual BOOL SetItemInt(int nRow, const CString& key, int value, COLORREF clr = 0);
  virtual BOOL SetItemText(int nRow, const CString& key, const CString& text, COLORREF clr = 0);
  virtual BOOL SetItemTextAt(int nRow, int nIndex, const CString& text, COLORREF clr = 0);
  virtual void RemoveAllRows();
  virtual void SetRowChecked(int nRow, BOOL bChecked);
  virtual BOOL IsRowChecked(int nRow);

  CKrReportRecord* AddRecord(const CString& strKey = CString());
  CKrReportRecord* AddChildRecord(CKrReportRecord* pParent, const CString& strKey = CString());
  CKrReportRecord* AddBlankRecord();
  CKrReportRecord* GetRecordAt(int nRow) const;
  CKrReportRecord* FindRecord(const CString& strKey) const;
  // The top-level rows of a code, in row order: those whose key, cut at its first "-", is
  // the code (a list keys its rows by the code, or by code and direction). Looked up, not
  // walked: a quote collection asks for every code it carries.
  const std::vector<CKrReportRecord*>& FindCodeRecords(std::string_view code) const;
  CString GetRecordKey(int nRow) const;
  CKrReportColumn* FindColumn(const CString& key) const;
  CString GetItemText(int nRow, const CString& key) const;
  double GetItemDouble(int nRow, const CString& key) const;

  // The CSV the export writes: the captions, then every top-level row (CR LF lines).
  std::string ExportText();
  // Writes the export to a path through a temporary file renamed over it; false (the old
  // file kept) when it cannot be written.
  bool ExportTo(const CString& path);
  // Asks for a file and exports to it; "导出数据失败" when it cannot be written.
  void ExportWithDialog();
  // With it on a right click goes to the parent (NM_RCLICK), which shows its own menu.
  void SetParentMenu(BOOL bOn) { m_bParentMenu = bOn; }

 protected:
  afx_msg BOOL OnRClick(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  CKrReportRecord* BuildRecord(const CString& strKey, bool child);
  BOOL m_bParentMenu = FALSE;
  // The rows by code, made again when the row list has changed since.
  struct CodeHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  mutable std::unordered_map<std::string, std::vector<CKrReportRecord*>, CodeHash, std::equal_to<>> m_byCode;
  mutable unsigned long long m_byCodeGeneration = ~0ull;
};
