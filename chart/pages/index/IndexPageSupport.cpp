/*
 * Shared helpers for the index chart pages: they decode answers and pushes, build and send
 * requests, move the cursor, find the child under the mouse and lay out titles and the cursor box.
 * Answer bytes are first cut to the points really received, then read minute by minute with the
 * running total handed from one minute to the next; a push is matched to its stock and
 * size-checked before its fields are copied out. Nothing is stored here between calls, so the
 * cursor, the running total and the memory handles belong to the caller.
 */
#include "IndexPageSupport.h"

#include <algorithm>

#include "AnalisysObjData.h"
#include "CommRealTimeData.h"
#include "CutBase.h"
#include "DrawBox.h"
#include "DrawTMajorIndex.h"
#include "DrawTechKLine.h"
#include "Graphics.h"
#include "KqAnswer.h"
#include "KqBaseDC.h"
#include "KqBaseMainFrame.h"
#include "KqBourseInfo.h"
#include "KqLinear.h"
#include "KqView.h"
#include "PublicData.h"
#include "../PanelRequests.h"

namespace indexpage {

COLORREF Colour(short id) {
  CPublicData* data = GetZetPublicData();
  ColorProperty* c = data != nullptr ? data->GetColorEntry(id) : nullptr;
  // A missing entry or missing public data gives white, so callers need no check.
  return c != nullptr ? c->GetColor() : RGB(255, 255, 255);
}

// The XOR flips the three colour bytes and leaves the top byte alone: black 0x000000 becomes white
// 0xFFFFFF.
COLORREF InverseColour(short id) { return Colour(id) ^ 0xFFFFFF; }

void* AllocBlock(HGLOBAL& handle, size_t bytes) {
  FreeBlock(handle);
  // At least one byte is asked for, because a moveable block of zero bytes cannot be locked to a
  // usable pointer.
  handle = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes > 0 ? bytes : 1);
  return handle != nullptr ? ::GlobalLock(handle) : nullptr;
}

void FreeBlock(HGLOBAL& handle) {
  if (handle == nullptr) return;
  ::GlobalUnlock(handle);
  ::GlobalFree(handle);
  // The cleared handle makes a second call do nothing and lets AllocBlock reuse it.
  handle = nullptr;
}

size_t PointSize(uint16_t type) {
  switch (type) {
    case 0x0703: return 8;
    case 0x0704: return 12;
    case 0x0702:
    case 0x0705:
    case 0x0706: return 16;
    default: return 0;
  }
}

int AnswerPoints(const void* answer, int length, uint16_t type) {
  const size_t size = PointSize(type);
  // The length test must come first: a shorter length would wrap round in the unsigned subtraction
  // below.
  if (answer == nullptr || size == 0 || length < (int)kAnswerPoints) return 0;
  const int count = I16(answer, 96);
  const int fit = (int)(((size_t)length - kAnswerPoints) / size);
  // A negative count becomes 0. For type 0x0704 with 160 bytes received, (160 - 100) / 12 leaves 5
  // points even if the count says 241.
  return std::max(0, std::min(count, fit));
}

long long ReadAnswerMinute(const char* minute, int32_t before, double& lastTotal, DrawFenShiData& point) {
  const int32_t price = I32(minute, 0);
  const uint32_t total = U32(minute, 4);
  long long volume = 0;
  // A total of 0 leaves lastTotal alone, so totals 500, 0, 800 give volumes 500, 0, 300. Minutes
  // must be read in time order; a total that falls gives 0 and becomes the new base.
  if (total != 0) {
    volume = std::max(0LL, (long long)total - (long long)lastTotal);
    lastTotal = total;
  }
  point = DrawFenShiData{price > 0 ? price : before, 0, 0};
  return volume;
}

char* BuildRequest(uint16_t type, uint8_t index, uint32_t key, const StockUserInfo& stock, short& length) {
  // The trailing parentheses zero the whole packet, so fields not set below go out as 0. It is
  // allocated as a char array and has to be freed as one.
  auto* ask = reinterpret_cast<AskData*>(new char[sizeof(AskData)]());
  ask->m_type = type;
  ask->m_index = index;
  ask->m_operator = 0;
  ask->m_key = key;
  ask->m_privateKey = stock.m_stockCode;
  ask->m_count = 1;
  ask->m_option = 0;
  ask->m_codes[0] = stock.m_stockCode;
  length = (short)sizeof(AskData);
  return reinterpret_cast<char*>(ask);
}

bool ReadPush(const CommRealTimeData* record, PushFields& out) {
  // The last field read is four bytes at offset 92, which makes 96 the smallest usable size.
  if (record == nullptr || record->GetSize() < 96) return false;
  out.minute = U16(record, 8);
  out.high = I32(record, 36);
  out.low = I32(record, 40);
  out.price = I32(record, 44);
  out.volume = U32(record, 48);
  out.buy = I32(record, 64);
  out.sell = I32(record, 68);
  out.lead = I16(record, 74);
  out.first = I16(record, 76);
  out.second = I16(record, 78);
  out.adl = I32(record, 92);
  return true;
}

bool FindPush(CKqBase& page, const DataHead* head, StockUserInfo* stock, PushFields& out) {
  auto* push = reinterpret_cast<AnsKqAutoPushData*>(const_cast<DataHead*>(head));
  if (push->m_nSize < 1) return false;
  CommRealTimeData* found = nullptr;
  // A negative result or no record means the push holds nothing for this stock; out is then left
  // as it was.
  if (page.IsMyEverytimeData(push, &found, stock, nullptr, nullptr) < 0 || found == nullptr) return false;
  return ReadPush(found, out);
}

int FirstVisible(CDrawTechKLine* figure) { return figure != nullptr ? figure->GetFirstPoint() : 0; }

int VisibleCount(CDrawTechKLine* figure) {
  return figure != nullptr ? std::max(0, figure->GetLastPoint() - figure->GetFirstPoint()) : 0;
}


// A negative cursor means none is shown. With first 0, 120 visible and 90 valid points, the last
// visible point is 89 and a Ctrl step is 30.
bool CursorForKey(UINT key, int cursor, int valid, CDrawTechKLine* figure, bool ctrl, int& to) {
  const bool active = cursor >= 0;
  const int first = FirstVisible(figure);
  const int visible = VisibleCount(figure);
  const int lastValid = valid - 1;
  const int lastVisible = std::min(first + visible - 1, lastValid);
  const int stride = ctrl ? std::max(1, visible / 4) : 1;
  to = cursor;
  switch (key) {
    case kKeyEsc:
      if (!active) return false;
      to = -1;
      return true;
    case kKeyEnd: to = active && ctrl ? lastValid : lastVisible; return true;
    case kKeyHome: to = active && ctrl ? 0 : first; return true;
    case kKeyLeft:
      if (!active) {
        to = lastVisible;
        return true;
      }
      to = cursor - stride;
      // Running past the start stops at 0 while the figure is scrolled; when point 0 is already in
      // view, the key is handed on instead and the negative target is not used.
      if (to < 0) {
        if (first == 0) return false;
        to = 0;
      }
      return true;
    case kKeyRight: to = active ? std::min(cursor + stride, lastValid) : first; return true;
    default: return false;
  }
}

int MoveCursorByKey(CCutBase& page, CDrawTechKLine* figure, int cursor, int valid, UINT key, UINT repeat, UINT flags,
                    CKqView* view) {
  const int first = FirstVisible(figure);
  int to = cursor;
  if (!CursorForKey(key, cursor, valid, figure, (::GetKeyState(VK_CONTROL) & 0x8000) != 0, to))
    return page.CCutBase::OnChar(key, repeat, flags, view);
  // Without valid points a target of 0 or more is swallowed, while -1, which takes the cursor
  // away, still goes through.
  if (valid <= 0 && to >= 0) return 1;
  page.SetCursorPos(to, 0, view);
  if (FirstVisible(figure) != first) page.InvalObject(view);
  return 1;
}

// Levels stay within 0 to 7: -1 becomes 0 whatever the step, and 7 plus 1 stays 7.
int ZoomStep(int level, int step) { return std::clamp(level < 0 ? 0 : level + step, 0, 7); }

int HitChild(const CArray<CKqBase*, CKqBase*>& children, CPoint point, CKqView* view, int selected, UINT flags,
             int valid, CKqDrawObj*& chosen, int& at) {
  chosen = nullptr;
  at = -1;
  for (INT_PTR i = 0; i < children.GetSize(); ++i) {
    auto* obj = dynamic_cast<CKqDrawObj*>(children[i]);
    if (obj == nullptr || !obj->IsShow() || !obj->GetRect().PtInRect(point)) continue;
    // The child is chosen even if its hit test then returns 0, and the search ends here, so array
    // order decides between overlapping children.
    chosen = obj;
    const int hit = obj->HitTest(point, view, selected, flags);
    if (auto* f = dynamic_cast<CDrawTechKLine*>(obj)) {
      const int p = f->GetHoriPos(point, 0);
      if (p >= 0 && p < valid) at = p;
    }
    return hit;
  }
  return 0;
}

HCURSOR ChildCursor(CKqDrawObj* selected, int handle) {
  if (selected != nullptr)
    if (HCURSOR c = selected->GetHandleCursor(handle)) return c;
  return ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(0x6F86));
}

void BoxTexts(CStringArray& texts, short type, int point, int32_t price, int32_t reference, int divide, int decimals,
              int32_t volume) {
  const long hhmm = CKqBourseInfo::GetTimeByPos(type, point);
  CString time;
  // A negative time leaves the text empty but it is still added, which keeps time, price, change
  // and volume at fixed places. 935 gives +09:35.
  if (hhmm >= 0) time.Format("+%02d:%02d", (int)(hhmm / 100), (int)(hhmm % 100));
  texts.Add(time);
  char text[96] = {};
  const int divisor = divide > 0 ? divide : 1;
  CKqDrawObj::LongToString((int)price, (int)reference, divisor, (short)decimals, text);
  texts.Add(text);
  // Without a price the change is 0, not minus the whole reference.
  CKqDrawObj::LongToString(price > 0 ? (int)(price - reference) : 0, 0, divisor, (short)decimals, text);
  texts.Add(text);
  CString v;
  v.Format("%d", volume);
  texts.Add(v);
}

void PlaceBox(CDrawBox* box, int left, int top) {
  if (box == nullptr) return;
  CRect r = box->GetRect();
  const int h = r.Height(), w = r.Width();
  r.SetRect(left, top, left + w, top + h);
  box->SetRect(r);
}

void AddNameTitles(TitleList& out, const StockUserInfo* stock) {
  out.Add(new CToptextType<double>(stock != nullptr ? stock->GetName() : CString(), 0, InverseColour(kColourBackground)));
  out.Add(new CToptextType<double>("分时", 0, Colour(kColourPriceLine)));
}

void DrawOwnTitles(CDrawTMajorIndexTrend* main, TitleList& own) {
  if (CKqLinear<float>* g = main != nullptr ? main->GetLinear() : nullptr) g->DrawVarTitle(own);
  // The titles are deleted even when there is no figure to draw them on. The array keeps the dead
  // pointers, so it must not be drawn or freed again.
  for (INT_PTR i = 0; i < own.GetSize(); ++i) delete own[i];
}

void FitExplainStrip(CDrawTMajorIndexTrend* main, CKqView* view) {
  CKqLinear<float>* g = main != nullptr ? main->GetLinear() : nullptr;
  if (g == nullptr) return;
  if (view != nullptr && view->IsActive() && view->IsSplitterView()) {
    CRect r = g->GetExplainTextRect();
    r.right = r.left + main->GetExplainTextWidth();
    g->SetExplainRect(r, main, 0);
  } else {
    g->SetExplainEmpty();
  }
}

void SendPageRequests(CKqView* view, int index, char* main, short length, StockUserInfo* stock,
                      CArray<char*, char*>& requests, CArray<short, short>& lengths,
                      CArray<StockUserInfo*, StockUserInfo*>& stocks) {
  // All three arrays get their entry at the same place, since one index across them describes one
  // request.
  requests.InsertAt(0, main);
  lengths.InsertAt(0, length);
  stocks.InsertAt(0, stock);
  kqpages::SendWithPanelRequests(view, index, requests, lengths, stocks);
}

ViewDC::ViewDC(CKqView* view) {
  CWnd* wnd = view != nullptr ? view->GetSelfWnd() : nullptr;
  // Without a window both pointers stay null, so get() has to be checked before drawing.
  if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr) return;
  m_client = new CClientDC(wnd);
  view->OnPrepareDC(m_client, nullptr);
  m_dc = new CKqBaseDC(m_client);
}

ViewDC::~ViewDC() {
  // The wrapper was built on the client DC and therefore goes first.
  delete m_dc;
  delete m_client;
}

}  // namespace indexpage
