// CNewsTreeCtrl: the information tree control and its item record. Its owners fill it: the
// left information-tree bar (mode 3), the favourites bar (mode 1), the information tree
// views (mode 2). Mode-2 and mode-3 items own an InfoTreeItem through their item data;
// mode-1 items carry a command id.
#pragma once

#include <afxcmn.h>

#include <cstdint>

struct InfoTreeItem {
  // Kinds: 1 and 2 own data; 3 stock information, 4 information without a stock, 5 a
  // favourites or search-results file, 6 a keyboard command or address.
  enum : uint8_t { kGroups = 1, kBlock = 2, kStockInfo = 3, kInfo = 4, kFile = 5, kCommand = 6 };

  InfoTreeItem(uint8_t kind, const CString& text, const CString& location)
      : m_cKind(kind), m_strText(text), m_strLocation(location) {}

  uint8_t m_cKind = 0;
  CString m_strText;      // the label at creation; for kind 6 the command text
  CString m_strLocation;  // kinds 3, 4: the tree-file section; kind 5: the file's full path
  void* m_pGroups = nullptr;
  CString m_strValue;
};

class CNewsTreeCtrl : public CTreeCtrl {
  DECLARE_DYNAMIC(CNewsTreeCtrl)

 public:
  enum : uint8_t { kModeFavorites = 1, kModeViews = 2, kModeLeftBar = 3 };

  CNewsTreeCtrl();
  ~CNewsTreeCtrl() override;

  // Pre-order from hStart (null: the root): hStart, its descendants, its later siblings
  // and theirs; case-insensitive; null for an empty text.
  HTREEITEM FindItemByText(const CString& text, HTREEITEM hStart = nullptr);
  // Under the item labelled pszParent (root level when none); null when the label is
  // already there from that parent on.
  HTREEITEM AddInfoItem(const CString& parent, const CString& label, uint8_t kind, const CString& location,
                        BOOL bExpand);
  // Every item from hFirst (null: the root) on, and their children: the records freed and
  // the data cleared. Mode 1 keeps its command ids.
  virtual void DeleteItemData(HTREEITEM hFirst = nullptr);
  // The record of an item, null for none or in mode 1.
  InfoTreeItem* GetRecord(HTREEITEM hItem) const;
  // The information colours and font of the chart settings; 1.
  int ApplyInfoColors();
  // Applies an expand code to the item (null: every root item) and all below it.
  void ExpandBranch(HTREEITEM hItem, UINT nCode);
  // What an item of the left bar's tree stands for, for the active page frame: a keyboard
  // command or address (kind 6), a favourites or search-results file (5), an information
  // request (3 with the frame's stock, 4). Other owners' trees open nothing this way.
  void OpenItem(HTREEITEM hItem);

  uint8_t m_cMode = 0;
  uint32_t m_nTreeFileCrc = 0;
  CString m_strTreeFileName = "InfoTree.ini";

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()
};
