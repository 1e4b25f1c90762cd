// The keyboard finder's result list and its search: the shortcut table, the market ranges
// the client hands over, and the worker thread that fills the list while the user types.
#pragma once

#include <afxwin.h>
#include <evalcore/records.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <MarketRecords.h>

// One shortcut: what is typed, what is shown after it, and the page it opens (or none).
struct ZetDefaultKeyInfo {
  ZetDefaultKeyInfo(const CString& code, const CString& name, PageViewInfo* page = nullptr)
      : m_strCode(code), m_strName(name), m_pPage(page) {}
  ~ZetDefaultKeyInfo() { delete m_pPage; }
  ZetDefaultKeyInfo(const ZetDefaultKeyInfo&) = delete;
  ZetDefaultKeyInfo& operator=(const ZetDefaultKeyInfo&) = delete;
  CString m_strCode;
  CString m_strName;
  PageViewInfo* m_pPage;  // owned, or null
};

// What a result line stands for. It holds copies, never pointers into the host's tables, so
// a line picked after the host changed them still names what it showed: a formula by name
// and type, a stock by its code.
struct ListBoxItemData {
  enum : WORD { kPlain = 0, kStock = 2, kFormula = 3, kPage = 5 };
  WORD m_wKind = kPlain;
  CodeInfo m_code{};     // kStock
  CString m_strFormula;  // kFormula: the stored name
  BYTE m_cType = 0;      // kFormula: its type
  PageViewInfo m_page;   // kPage
};

// The code of a CodeInfo: the bytes after its market word up to a NUL, at most six.
CString GetStockCode(const CodeInfo* code);

class CListBoxKeyboard : public CListBox {
 public:
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
  int CompareItem(LPCOMPAREITEMSTRUCT) override { return 0; }

 protected:
  // The parent's owner-draw messages come back here.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  CFont* m_pFont = nullptr;  // owned
};

class CKeyboardDataList : public CListBoxKeyboard {
 public:
  // Messages of the search thread to the list (the thread never touches the list otherwise).
  // lParam: the pass's copies to fill (the list is cleared with them)
  static constexpr UINT kMsgSnapshot = WM_USER + 301;
  static constexpr UINT kMsgAddLine = WM_USER + 302;  // lParam: a batch of lines

  // Builds the shortcut table from the settings folder, else the built-in one.
  CKeyboardDataList();
  ~CKeyboardDataList() override;

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;

  // 0 when the text is the current search text ignoring case, else 1 (the thread is started
  // when there is none; a failed start leaves it to the next call).
  int StartSearch(const CString& text);
  int AddOrRemoveEntry(CString code, CString name, int remove);
  // command 0x500: the market ranges of the KqKeyboardOrder behind request->m_pData;
  // otherwise one user page, its flag behind m_pData and its code and name behind m_pWnd.
  int UpdateFromHost(int command, KqOpenExpressUseData* request);
  void StopSearch();
  // Enter on the list: the current line goes to the pick target or the host window.
  void Pick();

  const std::vector<ZetDefaultKeyInfo*>& Shortcuts() const { return m_ayShortcut; }
  int ThreadState() const { return m_nThreadState.load(); }
  // The search text and the text that last found something.
  CString SearchText();
  static CString& LastGoodText();
  // The generation of the search text the thread finished last (tests wait on it).
  uint64_t DoneGeneration();
  uint64_t Generation() { return m_nGeneration.load(); }
  // The pool record of line n (made on first use).
  static ListBoxItemData* PoolRecord(int n);
  static void FreePool();

  // One stock of a range, copied when the ranges arrive.
  struct RangeCopy {
    short m_nMarket = 0;
    std::vector<StockUserInfo> m_ayStock;
  };

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Snapshot;
  struct Line;
  void SearchThread();
  // One pass over the copies; false when the text changed under it (its lines stay).
  bool Pass(const std::string& key, uint64_t generation, int& lines);
  bool Stale(uint64_t generation) const { return m_bStop.load() || m_nGeneration.load() != generation; }
  void FillSnapshot(Snapshot& s);
  void AddLine(const Line& line);

  std::vector<ZetDefaultKeyInfo*> m_ayShortcut;
  std::vector<KqStockPosition*> m_ayPosition;
  std::shared_ptr<const std::vector<RangeCopy>> m_pStocks;  // UI thread only

  std::mutex m_lock;  // the search text, its generation and the finished generation
  std::condition_variable m_wake;
  std::string m_strSearch;
  std::atomic<uint64_t> m_nGeneration{0};
  uint64_t m_nDone = 0;
  std::atomic<bool> m_bStop{false};
  std::atomic<int> m_nThreadState{0};  // 0 none, 1 starting, -2 running, 2 stop asked, -1 leaving
  std::thread m_thread;
  HANDLE m_hExited = nullptr;
};

namespace formulary {
// The window that gets the finder's picks (the one the last open request named), or null.
extern HWND g_hKeyboardTarget;
}  // namespace formulary
