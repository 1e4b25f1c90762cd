// The finder's list and search. The thread works on copies: the stocks are copied on the UI
// thread when the ranges arrive, the shortcuts and formula names at the start of each pass
// (by a message the UI thread answers), and the lines go back by message, so nothing the UI
// thread changes is ever read half-changed and no line points into the host's tables.
#include "finder/KeyboardDataList.h"

#include <KqFilePath.h>
#include <KqTools.h>
#include <Log.h>
#include <SysbenchMessages.h>
#include <WriteReadStandardConfig.h>
#include <evalcore/expression.h>

#include <cstring>
#include <functional>

#include "app/ModuleState.h"
#include "finder/WndKeyboard.h"

namespace formulary {
// Window that receives the picks. Pick falls back to g_hHostWnd while this is null or no longer a
// window.
HWND g_hKeyboardTarget = nullptr;
}

using namespace formulary;

namespace {

// Item records indexed by list row, shared by all lists of this class and reused from pass to
// pass. It holds pointers, so growing the vector leaves the records already attached to rows where
// they are.
std::vector<ListBoxItemData*>& Pool() {
  static std::vector<ListBoxItemData*> pool;
  return pool;
}

// The single record whose address Pick sends out. The next pick empties and refills it.
KqCurKeyInfo& PickRecord() {
  static KqCurKeyInfo record;
  return record;
}

// Folds a to z byte by byte, whatever the locale. StartsWithUpper must fold the same way, because
// Pass tests again with Upper what FillSnapshot chose with StartsWithUpper.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}
bool StartsWith(const std::string& s, const std::string& key) { return s.compare(0, key.size(), key) == 0; }
// Whether text upper-cased starts with key (upper case), without copying text.
bool StartsWithUpper(const char* text, const std::string& key) {
  // A text shorter than the key ends the loop at its terminator: "MA" against "MACD" compares 0
  // with 'C' and returns false, so nothing is read past the end.
  for (char k : key) {
    char c = *text++;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != k) return false;
  }
  return true;
}

// Used when the configuration yields no shortcut. The codes are strings because a leading zero
// counts: key "1" lists "1" and "10", key "0" lists "01" to "09".
constexpr const char* kBuiltIn[][2] = {
    {"1", "上Ａ报价"},         {"2", "上Ｂ报价"},
    {"3", "深Ａ报价"},         {"4", "深Ｂ报价"},
    {"5", "上债报价"},         {"6", "深债报价"},
    {"7", "ＬＯＦ报价"},       {"9", "中小盘报价"},
    {"01", "热键F1 成交明细"}, {"02", "热键F2 分价表"},
    {"03", "热键F3 上证领先指数"}, {"04", "热键F4 深证领先指数"},
    {"05", "热键F5"},          {"06", "热键F6 自选板块"},
    {"07", "热键F7 周期逆切换"}, {"08", "热键F8 周期切换"},
    {"09", "热键Ctrl+X 画线工具"}, {"10", "热键F10 个股资讯"},
};

// Right-aligns the code in six columns, so "1" gets five blanks before it; the buffer cuts a code
// after 15 characters. Pick trims these blanks off again when it reads a plain row's text.
std::string Format6(const std::string& code) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%6s", code.c_str());
  return buf;
}

}  // namespace

// The copies one pass works on, filled on the UI thread.
struct CKeyboardDataList::Snapshot {
  struct Shortcut {
    std::string code, name;
    bool page = false;
    PageViewInfo pageInfo;
  };
  struct Formula {
    // name keeps the stored spelling, which Pick needs for its lookup; upper is what is matched
    // and shown.
    std::string name, upper, describe;
    BYTE type = 0;
  };
  std::string key;  // what the copies are cut to
  std::vector<Shortcut> shortcuts;
  std::vector<Formula> formulas;
  // Shared, not copied: a pass keeps its ranges alive through this pointer even if UpdateFromHost
  // replaces m_pStocks meanwhile.
  std::shared_ptr<const std::vector<RangeCopy>> stocks;
};

// One row on its way to the UI thread. kind decides which other fields count: code for a stock,
// formula and type for a formula, page for a page.
struct CKeyboardDataList::Line {
  std::string text;
  WORD kind = ListBoxItemData::kPlain;
  CodeInfo code{};
  std::string formula;
  BYTE type = 0;
  PageViewInfo page;
};

CString GetStockCode(const CodeInfo* code) {
  if (!code) return CString();
  char buf[7] = {};
  // The code may fill all six bytes without a terminator, so at most six are copied into a zeroed
  // buffer of seven.
  for (int i = 0; i < 6 && code->m_code[i]; ++i) buf[i] = code->m_code[i];
  return CString(buf);
}

// ---- drawing ---------------------------------------------------------------------------
void CListBoxKeyboard::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  CClientDC dc(this);
  CFont* old = m_pFont ? dc.SelectObject(m_pFont) : nullptr;
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  if (old) dc.SelectObject(old);
  mis->itemHeight = static_cast<UINT>(tm.tmHeight + tm.tmExternalLeading);
}

void CListBoxKeyboard::DrawItem(LPDRAWITEMSTRUCT dis) {
  // An empty owner-drawn list is asked to draw item -1 for its focus; there is no text to fetch
  // then.
  if (GetCount() <= 0 || static_cast<int>(dis->itemID) < 0) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  CRect rc(dis->rcItem);
  dc->SetBkMode(TRANSPARENT);
  CFont* old = m_pFont ? dc->SelectObject(m_pFont) : nullptr;
  CString text;
  GetText(static_cast<int>(dis->itemID), text);
  auto* data = reinterpret_cast<ListBoxItemData*>(dis->itemData);
  COLORREF colour = RGB(0, 0, 0);
  // A row without a record is coloured as a plain one. Pages take the default branch and stay
  // black.
  switch (data ? data->m_wKind : static_cast<WORD>(ListBoxItemData::kPlain)) {
    case ListBoxItemData::kPlain: colour = RGB(255, 0, 0); break;
    case ListBoxItemData::kStock: colour = RGB(0, 0, 255); break;
    case ListBoxItemData::kFormula: colour = RGB(64, 128, 128); break;
    default: break;
  }
  if ((dis->itemState & ODS_SELECTED) && (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
    dc->FillSolidRect(&rc, ::GetSysColor(COLOR_HIGHLIGHT));
    colour = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  } else if (!(dis->itemState & ODS_SELECTED)) {
    dc->FillSolidRect(&rc, RGB(255, 255, 255));
  }
  dc->SetTextColor(colour);
  // Shifted after the fill, so the text gets a one-pixel margin while the background still covers
  // the full row.
  rc.OffsetRect(1, 0);
  dc->DrawText(text, &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (old) dc->SelectObject(old);
}

// MFC reflects the parent's owner-draw messages to this method. TRUE marks them as handled here,
// so the parent does not process them as well.
BOOL CListBoxKeyboard::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_DRAWITEM: DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); break;
    case WM_MEASUREITEM: MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); break;
    case WM_COMPAREITEM:
      // The comparison value is itself the answer, so this case returns before the common TRUE
      // below would overwrite it.
      if (result) *result = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
      return TRUE;
    default: return CListBox::OnChildNotify(message, wParam, lParam, result);
  }
  if (result) *result = TRUE;
  return TRUE;
}

// ---- the shortcut table ----------------------------------------------------------------
CKeyboardDataList::CKeyboardDataList() {
  CString folder = CKqFilePath::GetPath(4);
  CString style;
  // The current style's name is also the section of KeyShortCut.ini to read. In that section each
  // key is a shortcut code and its value reads name;page type;options;market.
  CWriteReadStandardConfig::ReadConfigString("页面风格", "当前风格", style, folder + "windowstyle.ini");
  CString file = folder + "KeyShortCut.ini";
  CStringArray keys;
  if (!style.IsEmpty()) CWriteReadStandardConfig::ReadConfigSectionEntry(style, keys, file);
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    CString value;
    CWriteReadStandardConfig::ReadConfigString(style, keys[i], value, file);
    CStringArray parts;
    // parts[3] is read below, so an entry with fewer than four parts is skipped.
    if (AnalyzeStr(value, ";", parts) < 4 || parts.GetSize() < 4) continue;
    auto* page = new PageViewInfo;
    page->m_nPageType = std::atoi(parts[1]);
    page->m_nOptions = std::atoi(parts[2]);
    page->m_nMarket = static_cast<int16_t>(std::atoi(parts[3]));
    m_ayShortcut.push_back(new ZetDefaultKeyInfo(keys[i], parts[0], page));
  }
  if (m_ayShortcut.empty())
    for (const auto& e : kBuiltIn) AddOrRemoveEntry(e[0], e[1], 0);
  // Manual reset and initially unset: the search thread sets it on leaving, StopSearch waits for
  // it, and StartSearch resets it before the next thread starts.
  m_hExited = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

CKeyboardDataList::~CKeyboardDataList() {
  // Comes first because the thread uses the members released below.
  StopSearch();
  if (m_hExited) ::CloseHandle(m_hExited);
  delete m_pFont;
  for (ZetDefaultKeyInfo* e : m_ayShortcut) delete e;
  for (KqStockPosition* p : m_ayPosition) delete p;
}

ListBoxItemData* CKeyboardDataList::PoolRecord(int n) {
  // Grows until index n exists: with two records and n = 3, two more are added.
  auto& pool = Pool();
  while (static_cast<int>(pool.size()) <= n) pool.push_back(new ListBoxItemData);
  return pool[static_cast<size_t>(n)];
}

// Rows hold these records as raw item data, so no list may draw or pick its old rows after this.
void CKeyboardDataList::FreePool() {
  for (ListBoxItemData* r : Pool()) delete r;
  Pool().clear();
}

// The last text whose pass found lines, shared by all lists. SearchThread goes back to it when a
// new text finds nothing.
CString& CKeyboardDataList::LastGoodText() {
  static CString text;
  return text;
}

BOOL CKeyboardDataList::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CListBox::Create(style, rect, parent, id)) return FALSE;
  ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  char face[] = "宋体";
  m_pFont = CKqTools::CreateFontA(face, 14, 0);
  if (m_pFont) SetFont(m_pFont);
  return TRUE;
}

// An entry is identified by code and name together, so one code may stand for several names.
// Adding an existing pair or removing an absent one changes nothing and still returns 1.
int CKeyboardDataList::AddOrRemoveEntry(CString code, CString name, int remove) {
  code.Trim();
  name.Trim();
  code.MakeUpper();
  name.MakeUpper();
  for (auto it = m_ayShortcut.begin(); it != m_ayShortcut.end(); ++it) {
    if ((*it)->m_strCode.CompareNoCase(code) == 0 && (*it)->m_strName.CompareNoCase(name) == 0) {
      if (remove) {
        delete *it;
        m_ayShortcut.erase(it);
      }
      return 1;
    }
  }
  if (!remove) m_ayShortcut.push_back(new ZetDefaultKeyInfo(code, name));
  return 1;
}

// Command 0x500 replaces all stock ranges; a request without positions leaves them empty. With any
// other command m_pData points to the remove flag and m_pWnd is reused to carry an array of two
// strings, code and name.
int CKeyboardDataList::UpdateFromHost(int command, KqOpenExpressUseData* request) {
  if (!request) return 0;
  if (command == 0x500) {
    for (KqStockPosition* p : m_ayPosition) delete p;
    m_ayPosition.clear();
    auto copies = std::make_shared<std::vector<RangeCopy>>();
    auto* order = static_cast<KqKeyboardOrder*>(request->m_pData);
    if (order && order->m_payPosition) {
      for (INT_PTR i = 0; i < order->m_payPosition->GetSize(); ++i) {
        KqStockPosition* src = order->m_payPosition->GetAt(i);
        if (!src) continue;
        auto* p = new KqStockPosition;
        p->Copy(*src);
        m_ayPosition.push_back(p);
        RangeCopy range;
        range.m_nMarket = p->m_nMarket;
        if (p->m_ppStocks)
          for (int n = p->m_nFirst; n < p->m_nFirst + p->m_nCount && n < p->m_nTableSize; ++n)
            if (n >= 0 && p->m_ppStocks[n]) range.m_ayStock.push_back(*p->m_ppStocks[n]);
        copies->push_back(std::move(range));
      }
    }
    // The finished vector is put in place as a whole. A pass already running goes on with the old
    // one; the next snapshot takes the new one.
    m_pStocks = std::move(copies);
    return 1;
  }
  auto* flag = static_cast<int*>(request->m_pData);
  auto* strings = static_cast<CString*>(request->m_pWnd);
  if (!flag || !strings) return 0;
  // The "$" marks a name added by the host. Pick searches the row for it and sends what follows as
  // type 4104.
  return AddOrRemoveEntry(strings[0], "$" + strings[1], *flag);
}

// ---- the search ------------------------------------------------------------------------
CString CKeyboardDataList::SearchText() {
  // The thread may put the last good text back into m_strSearch, so the result can differ from
  // what was last passed to StartSearch.
  std::lock_guard<std::mutex> lock(m_lock);
  return CString(m_strSearch.c_str());
}

uint64_t CKeyboardDataList::DoneGeneration() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_nDone;
}

int CKeyboardDataList::StartSearch(const CString& text) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    // The same text, ignoring case, starts no new pass and returns 0.
    if (CString(m_strSearch.c_str()).CompareNoCase(text) == 0) return 0;
    m_strSearch = (LPCTSTR)text;
    // Makes the generation differ from m_nDone, which wakes the thread's wait and outdates any
    // pass still running.
    ++m_nGeneration;
  }
  m_wake.notify_all();
  int idle = 0;
  // States: 0 no thread, 1 starting, -2 running, 2 stopping, -1 leaving after an exception. Just
  // the change from 0 to 1 may create a thread.
  if (m_nThreadState.compare_exchange_strong(idle, 1)) {
    // A thread that ended by itself is still joinable, and assigning over a joinable std::thread
    // terminates the process.
    if (m_thread.joinable()) m_thread.join();
    ::ResetEvent(m_hExited);
    m_bStop = false;
    try {
      m_thread = std::thread([this] { SearchThread(); });
      int starting = 1;
      // Conditional, because the new thread may already have failed and set the state back to 0;
      // that must not be overwritten with running.
      m_nThreadState.compare_exchange_strong(starting, -2);
    } catch (...) {
      // The next keystroke tries again.
      m_nThreadState = 0;
    }
  }
  return 1;
}

void CKeyboardDataList::StopSearch() {
  // Makes a second call harmless: WM_DESTROY and the destructor both come here.
  if (!m_thread.joinable()) return;
  m_nThreadState = 2;
  {
    // Under the lock, so the stop cannot slip in between the thread's look and its wait.
    std::lock_guard<std::mutex> lock(m_lock);
    m_bStop = true;
  }
  m_wake.notify_all();
  // The thread may be waiting on a message to this thread: serve them until it has left.
  while (::MsgWaitForMultipleObjects(1, &m_hExited, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
    // PeekMessage delivers the waiting sent messages; PM_NOREMOVE leaves posted ones in the queue.
    // Joining straight away would deadlock with a thread blocked in SendMessage.
    MSG msg;
    ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  }
  m_thread.join();
  m_nThreadState = 0;
}

void CKeyboardDataList::SearchThread() {
  try {
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_bStop) {
      // Generation and m_nDone differ as long as a text is unanswered, so a text that arrives
      // during a pass is taken up without another wake-up.
      m_wake.wait(lock, [&] { return m_bStop.load() || m_nGeneration.load() != m_nDone; });
      if (m_bStop) break;
      uint64_t generation = m_nGeneration;
      std::string text = m_strSearch;
      if (text.empty()) {
        // The list keeps its lines.
        m_nDone = generation;
        continue;
      }
      // Pass sends messages to the UI thread, which takes m_lock itself in StartSearch and
      // SearchText; keeping the lock here would block both.
      lock.unlock();
      int lines = 0;
      bool complete = Pass(Upper(text), generation, lines);
      lock.lock();
      // m_nDone stays behind, so the wait falls through at once and the newer text gets its pass.
      if (!complete || generation != m_nGeneration) continue;
      CString& lastGood = LastGoodText();
      if (lines > 0) {
        // LastGoodText is read by the UI thread only between passes it started.
        lastGood = text.c_str();
        m_nDone = generation;
      } else if (!lastGood.IsEmpty() && lastGood.CompareNoCase(text.c_str()) != 0) {
        // Nothing found: show the last text's lines again.
        m_strSearch = (LPCTSTR)lastGood;
        m_nDone = generation;
        // Forces one more pass for the restored text. If "600" had lines and "600X" has none at
        // generation 5, m_nDone becomes 5, the generation 6, and "600" is searched again.
        ++m_nGeneration;
      } else {
        // Nothing to go back to, or the last good text itself now finds nothing. Marking it done
        // keeps the thread from repeating the pass.
        m_nDone = generation;
      }
    }
  } catch (...) {
    m_nThreadState = -1;
    ::SetEvent(m_hExited);
    // Set after the event: StartSearch resets the event once it sees 0, and a later SetEvent here
    // would make the next thread look finished.
    m_nThreadState = 0;
    return;
  }
  ::SetEvent(m_hExited);
}

// Lists shortcuts, formulas, then stocks, and adds to lines for each. key must be upper case.
// Returns false when a newer text outdates the pass, which may leave part of its lines in the
// list.
bool CKeyboardDataList::Pass(const std::string& key, uint64_t generation, int& lines) {
  Snapshot s;
  s.key = key;
  HWND list = GetSafeHwnd();
  if (!list || Stale(generation)) return false;
  // The copies come with the list cleared: one round trip before the first line.
  ::SendMessageA(list, kMsgSnapshot, 0, reinterpret_cast<LPARAM>(&s));
  // Lines go over in batches; the first goes alone, so that it shows at once.
  std::vector<Line> batch;
  // SendMessage returns after the UI thread has handled the batch, so it can be passed by address
  // and cleared right away.
  auto flush = [&] {
    if (batch.empty()) return;
    ::SendMessageA(list, kMsgAddLine, 0, reinterpret_cast<LPARAM>(&batch));
    batch.clear();
  };
  auto add = [&](Line& line) {
    batch.push_back(std::move(line));
    // 600 lines go over as 1, 256, 256 and, from atEnd, 87.
    if (++lines == 1 || batch.size() >= 256) flush();
  };
  // Sends the remainder on whichever return leaves Pass. Declared after batch and flush, so it is
  // destroyed while both still exist.
  struct Flush {
    std::function<void()> f;
    ~Flush() { f(); }
  } atEnd{flush};
  for (const auto& e : s.shortcuts) {
    if (Stale(generation)) return false;
    if (!StartsWith(e.code, key)) continue;
    Line line;
    line.text = Format6(e.code) + " " + e.name;
    line.kind = e.page ? ListBoxItemData::kPage : ListBoxItemData::kPlain;
    line.page = e.pageInfo;
    add(line);
  }
  for (const auto& f : s.formulas) {
    if (Stale(generation)) return false;
    if (!StartsWith(f.upper, key)) continue;
    Line line;
    line.text = Format6(f.upper) + " " + f.describe;
    line.kind = ListBoxItemData::kFormula;
    line.formula = f.name;
    line.type = f.type;
    add(line);
  }
  if (!s.stocks) return true;
  // Points into the vector that s.stocks keeps alive until the pass ends.
  std::vector<const StockUserInfo*> later;
  auto stockLine = [&](const StockUserInfo& stock) {
    Line line;
    CString initials = stock.GetPyjc().Left(4);
    line.text = Format6((LPCTSTR)GetStockCode(&stock.m_stockCode)) + " " + (LPCTSTR)stock.GetName() + " " +
                (LPCTSTR)initials;
    line.kind = ListBoxItemData::kStock;
    line.code = stock.m_stockCode;
    add(line);
  };
  for (const RangeCopy& range : *s.stocks) {
    // The cast through unsigned short keeps a negative market to four digits: -1 prints as 0xFFFF.
    if (key == "002") Log::debug("开始查找市场 0x%04X……", static_cast<unsigned>(static_cast<unsigned short>(range.m_nMarket)));
    for (const StockUserInfo& stock : range.m_ayStock) {
      if (Stale(generation)) return false;
      int a = 0, pos = 0, b = 0;
      // Result 0 lists the stock at once, a positive one puts it after all the zero results, and a
      // negative one leaves it out. The copies are shared as const, hence the cast.
      int found = const_cast<StockUserInfo&>(stock).IsFind(key.c_str(), a, pos, b);
      if (found == 0) stockLine(stock);
      else if (found > 0) later.push_back(&stock);
    }
  }
  for (const StockUserInfo* stock : later) {
    if (Stale(generation)) return false;
    stockLine(*stock);
  }
  return true;
}

// Runs on the UI thread while the search thread waits in SendMessage, so the shortcut table and
// the formula map hold still and s, on that thread's stack, stays valid.
void CKeyboardDataList::FillSnapshot(Snapshot& s) {
  // Only what the pass's key can list is copied, so a pass reaches its first line without
  // waiting on a copy of the whole store.
  const std::string& key = s.key;
  for (const ZetDefaultKeyInfo* e : m_ayShortcut) {
    if (std::strncmp(e->m_strCode, key.c_str(), key.size()) != 0) continue;
    Snapshot::Shortcut c;
    c.code = (LPCTSTR)e->m_strCode;
    c.name = (LPCTSTR)e->m_strName;
    if (e->m_pPage) {
      c.page = true;
      c.pageInfo = *e->m_pPage;
    }
    s.shortcuts.push_back(std::move(c));
  }
  if (CMapVariabile* map = g_pExpressionMap) {
    for (auto* pair = map->PGetFirstAssoc(); pair; pair = map->PGetNextAssoc(pair)) {
      auto* value = static_cast<CValue*>(pair->value);
      CExpression* exp = value ? value->GetExp() : nullptr;
      if (!exp || exp->IsStyle(0x20000000)) continue;
      BYTE type = exp->GetExpressType();
      // Formulas of other types are not listed.
      if (type != 1 && type != 2 && type != 4 && type != 8) continue;
      if (!StartsWithUpper(exp->GetName(), key)) continue;
      Snapshot::Formula f;
      f.name = (LPCTSTR)exp->GetName();
      f.upper = Upper(f.name);
      f.describe = (LPCTSTR)exp->GetDescribe();
      f.type = type;
      s.formulas.push_back(std::move(f));
    }
  }
  s.stocks = m_pStocks;
}

void CKeyboardDataList::AddLine(const Line& line) {
  // The row number also picks the record, so rows must be appended. In a sorting list an insertion
  // would give the new row a record that another row already uses.
  int n = AddString(line.text.c_str());
  if (n < 0) return;
  ListBoxItemData* r = PoolRecord(n);
  r->m_wKind = line.kind;
  r->m_code = line.code;
  r->m_strFormula = line.formula.c_str();
  r->m_cType = line.type;
  r->m_page = line.page;
  SetItemDataPtr(n, r);
  // Selects the first row, so Enter has a pick without an arrow key.
  if (n == 0) SetCurSel(0);
}

// ---- the pick --------------------------------------------------------------------------
void CKeyboardDataList::Pick() {
  // Turns the selected row into a message to the target window. An unpinned finder is hidden
  // first, even when the list turns out to be empty.
  auto* finder = dynamic_cast<CWndKeyboard*>(GetParent());
  bool pinned = finder && finder->IsPinned();
  if (finder && !pinned) finder->ShowKeyboard(SW_HIDE);
  if (GetCount() <= 0) return;
  int sel = GetCurSel();
  if (sel < 0) sel = 0;
  auto* data = static_cast<ListBoxItemData*>(GetItemDataPtr(sel));
  if (!data || reinterpret_cast<INT_PTR>(data) == -1) return;
  KqCurKeyInfo& record = PickRecord();
  record.Empty();
  WPARAM wParam = 0;
  LPARAM lParam = reinterpret_cast<LPARAM>(&record);
  switch (data->m_wKind) {
    case ListBoxItemData::kStock:
      record.Copy(&data->m_code);
      record.m_nType = 4096;
      wParam = 4096;
      break;
    case ListBoxItemData::kFormula: {
      CValue* value = nullptr;
      // The row holds a name and type, not a pointer, so a formula deleted since the pass is
      // noticed here and nothing is sent.
      if (!g_pExpressionMap || !g_pExpressionMap->Lookup(data->m_strFormula, data->m_cType, value) || !value ||
          !value->GetExp())
        return;
      record.m_nType = 4098;
      wParam = 4098;
      // Here lParam is the formula itself; the other kinds send the record.
      lParam = reinterpret_cast<LPARAM>(value->GetExp());
      break;
    }
    case ListBoxItemData::kPage:
      record.m_pageInfo = data->m_page;
      record.m_nType = 4113;
      wParam = 4113;
      break;
    default: {
      CString text;
      GetText(sel, text);
      text.Trim();
      // From "ABC $NAME" the part "NAME" is sent; without a "$", "1 上Ａ报价" is cut at its first
      // blank to "1".
      int dollar = text.Find('$');
      if (dollar >= 0) {
        record.Copy(text.Mid(dollar + 1));
        record.m_nType = 4104;
        wParam = 4104;
      } else {
        int blank = text.Find(' ');
        record.Copy(blank >= 0 ? text.Left(blank) : text);
        record.m_nType = 4097;
        // Goes out under the same wParam as a stock; the record's type, 4097 against 4096, tells
        // them apart.
        wParam = 4096;
      }
      break;
    }
  }
  HWND to = g_hKeyboardTarget && ::IsWindow(g_hKeyboardTarget) ? g_hKeyboardTarget : g_hHostWnd;
  // Sent, not posted: the receiver runs before Pick returns, while the shared record still holds
  // this pick.
  if (to) ::SendMessageA(to, JW_USER_DRAGDATA, wParam, lParam);
  if (data->m_wKind == ListBoxItemData::kFormula && finder && !finder->IsPinned()) finder->ShowKeyboard(SW_HIDE);
}

LRESULT CKeyboardDataList::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kMsgSnapshot:
      FillSnapshot(*reinterpret_cast<Snapshot*>(lParam));
      // Clearing in the same message as the copy keeps lines of the previous pass from mixing with
      // the new ones.
      ResetContent();
      return 1;
    case kMsgAddLine: {
      const auto& batch = *reinterpret_cast<const std::vector<Line>*>(lParam);
      const bool first = GetCount() == 0;
      // Without this each added row could repaint the list. Turning redraw on again does not paint
      // by itself, hence the Invalidate.
      if (batch.size() > 1) SetRedraw(FALSE);
      for (const Line& line : batch) AddLine(line);
      if (batch.size() > 1) {
        SetRedraw(TRUE);
        Invalidate(FALSE);
      }
      // The pass's first line is painted now, not after the lines that follow it.
      if (first && IsWindowVisible()) UpdateWindow();
      return 1;
    }
    case WM_DESTROY:
      // The thread sends to this window, so it has to be gone before the handle is.
      StopSearch();
      break;
    case WM_CHAR:
      // The parent sees each character first; a nonzero answer means it used it, and the list's
      // own handling is skipped.
      if (GetParent() && GetParent()->SendMessage(CWndKeyboard::kMsgKeyInput, wParam, reinterpret_cast<LPARAM>(GetSafeHwnd())))
        return 0;
      break;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        Pick();
        return 0;
      }
      if ((wParam == VK_LEFT || wParam == VK_RIGHT) && GetParent() &&
          GetParent()->SendMessage(CWndKeyboard::kMsgKeyInput, wParam, reinterpret_cast<LPARAM>(GetSafeHwnd())))
        return 0;
      break;
    case WM_LBUTTONDBLCLK: {
      // The base class handles the click first, so the selection is up to date when Pick reads it.
      LRESULT r = CListBoxKeyboard::WindowProc(msg, wParam, lParam);
      if (GetParent()) GetParent()->SendMessage(CWndKeyboard::kMsgKeyInput, VK_RETURN, reinterpret_cast<LPARAM>(GetSafeHwnd()));
      Pick();
      return r;
    }
    default:
      break;
  }
  return CListBoxKeyboard::WindowProc(msg, wParam, lParam);
}
