// CNewsTreeCtrl: the information tree control and its item record. Its owners fill it: the
// left information-tree bar (mode 3), the favourites bar (mode 1), the information tree
// views (mode 2). Mode-2 and mode-3 items own an InfoTreeItem through their item data;
// mode-1 items carry a command id.
#pragma once

#include <afxcmn.h>

#include <cstdint>
#include <memory>

class InfoWindowKey;
class StockUserInfo;
struct FavoritesSearchIndex;

struct InfoTreeItem {
  // Kinds: 1 and 2 own data; 3 stock information, 4 information without a stock, 5 a
  // favourites or search-results file, 6 a keyboard command or address.
  enum : uint8_t { kGroups = 1, kBlock = 2, kStockInfo = 3, kInfo = 4, kFile = 5, kCommand = 6 };

  InfoTreeItem(uint8_t kind, const CString& text, const CString& location)
      : m_cKind(kind), m_strText(text), m_strLocation(location) {}
  ~InfoTreeItem() { ReleaseGroups(); }
  InfoTreeItem(const InfoTreeItem&) = delete;
  InfoTreeItem& operator=(const InfoTreeItem&) = delete;
  // Kinds 1 and 3 own an array of InfoIndexSub groups, kind 2 one block.
  void ReleaseGroups();

  uint8_t m_cKind = 0;
  CString m_strText;      // the label at creation; for kind 6 the command text
  CString m_strLocation;  // kinds 3, 4: the tree-file section; kind 5: the file's full path
  void* m_pGroups = nullptr;
  CString m_strValue;     // kinds 3, 4: what the tree file should hold under the label
};

class CNewsTreeCtrl : public CTreeCtrl {
  DECLARE_DYNAMIC(CNewsTreeCtrl)

 public:
  enum : uint8_t { kModeFavorites = 1, kModeViews = 2, kModeLeftBar = 3 };
  static constexpr UINT kExpandCommand = 57609, kCollapseCommand = 57610;
  static constexpr int kItemImage = 42, kItemSelectedImage = 65, kBranchImage = 29;
  static constexpr const char* kMyInfo = "我的资讯";

  CNewsTreeCtrl();
  ~CNewsTreeCtrl() override;

  // Pre-order from hStart (null: the root): hStart, its descendants, its later siblings
  // and theirs; case-insensitive; null for an empty text.
  HTREEITEM FindItemByText(const CString& text, HTREEITEM hStart = nullptr);
  // Under the item labelled pszParent (root level when none); null when the label is
  // already there from that parent on.
  HTREEITEM AddInfoItem(const CString& parent, const CString& label, uint8_t kind, const CString& location,
                        BOOL bExpand);
  // The entry (an index record with its instrument and union string) into "最近收藏.fav"
  // and its leaf under "我的收藏"; the leaf when it was new, else null.
  HTREEITEM AddToRecentFavorites(const FavoritesSearchIndex* entry, BOOL bExpand);
  // Every item from hFirst (null: the root) on, and their children: the records freed and
  // the data cleared. Mode 1 keeps its command ids.
  virtual void DeleteItemData(HTREEITEM hFirst = nullptr);
  // The record of an item, null for none or in mode 1.
  InfoTreeItem* GetRecord(HTREEITEM hItem) const;
  // The information colours and font of the chart settings; 1.
  int ApplyInfoColors();
  // Applies an expand code to the item (null: every root item) and all below it.
  void ExpandBranch(HTREEITEM hItem, UINT nCode);
  // Copies hFirst (null: the root) and its later siblings, with their children, to the end
  // under hParent of target; the records are shared, not copied. 1.
  int CopyBranchTo(CTreeCtrl* target, HTREEITEM hFirst, HTREEITEM hParent);
  // What an item of the left bar's tree stands for, for the active page frame: a keyboard
  // command or address (kind 6), a favourites or search-results file (5), an information
  // request (3 with the frame's stock, 4) whose answer fills the information tree page.
  // Other owners' trees open nothing this way.
  void OpenItem(HTREEITEM hItem);
  // The request of the selected item (else the remembered one) for a view to send and
  // free; kinds other than 3 and 4 are opened instead and give null.
  char* BuildItemRequest(StockUserInfo** ppStock, uint8_t packetIndex, short& length);
  // The item whose label the profile remembers for this tree file, selected; or null.
  HTREEITEM SelectSavedItem();
  // The Setting-folder tree file differs from the one last loaded.
  bool IsTreeFileChanged() const;

  // The tree file's sections as branches ("-" splits levels) and its keys as leaves, after
  // what the tree holds; the file's CRC kept. LoadSpecialTree reads a second service's file
  // (in baseinfotree.ini the information is the current stock's); 1 when the file was read.
  int LoadTreeFile(const CString& path);
  int LoadSpecialTree(const CString& path);
  // A branch label under hParent (null: the root) with the folder's ".fav" files as kind-5
  // leaves; the branch.
  HTREEITEM AddFolderBranch(const CString& label, const CString& folder, HTREEITEM hParent);

  // The key the requests of this tree carry.
  uint32_t GetRequestKey() const;

  uint8_t m_cMode = 0;
  uint32_t m_nTreeFileCrc = 0;
  CString m_strTreeFileName = "InfoTree.ini";

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnExpandCommand();
  afx_msg void OnCollapseCommand();
  DECLARE_MESSAGE_MAP()

 private:
  int LoadFile(const CString& path, bool special);
  bool IsSecondService() const;
  // Step shared by opening and request building: the second service's files get the
  // record's value back under its label.
  void RestoreEntry(const InfoTreeItem& record, const CString& label);
  std::unique_ptr<InfoWindowKey> m_key;
};

// The information background and text colours and the information font of the chart
// settings on a tree window (this control or another library's tree).
void ApplyInfoTreeLook(CWnd* tree);
// What a key of a tree file makes: 0 none, else the kind, with the command text of kind 6.
// special: the file is baseinfotree.ini (its information belongs to the current stock).
uint8_t TreeFileLeafKind(const CString& key, const CString& value, bool special, CString* commandText);
// Sections the tree leaves out ("添加主菜单…", "_系统信息_…").
bool IsHiddenTreeSection(const CString& section);
// "%s" in an address or command replaced by the code, any other "%" kept.
CString FillCodeInCommand(const CString& text, const CString& code);
