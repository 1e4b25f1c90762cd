// The figure's drawn lines: creation by the view's tool, selection, handles, copies,
// deletion, and the per-stock drawn-line file.
#include <afxwin.h>

#include <cstring>
#include <vector>

#include "DrawTools.h"
#include "KqFilePath.h"
#include "KqMinuteFigure.h"
#include "KqTools.h"
#include "KqView.h"

namespace {

// The view's tool word that starts the figure's zoom drag.
constexpr WORD kZoomTool = 3;
// Left in the high half of the view's tool word once a line is placed; also the message
// that asks the view to list the figure's lines.
constexpr WORD kToolFinished = 30094;
constexpr UINT kDeleteKey = 46;
constexpr DWORD kMainKLineFigure = 0x20000;
constexpr UINT kMouseStatusMenu = 0x200;
constexpr int kCopyOffset = 10;
constexpr int kArchiveBuffer = 4096;
// The operation that answers the number of lines.
constexpr int kDrawCountOperation = 6;
// The drawn-line file: four int32 before the count, an int32 id before each record.
constexpr int kFileHeader = 16;
constexpr ULONGLONG kSmallestRecord = 4 + CDrawLine::kRecordSize;

struct ToolEntry {
  int id;
  const char* name;
  int width;
  int height;
  int handle;  // the handle the creating drag moves
};

// Both arcs carry one name.
constexpr ToolEntry kTools[] = {
    {DRAWLINE_SPEED, "阻速线", 100, 100, 2},
    {DRAWLINE_GANN, "上下甘线", 100, 100, 2},
    {DRAWLINE_TREND, "线段", 100, 100, 2},
    {DRAWLINE_LONG, "直线", 100, 100, 2},
    {DRAWLINE_PARALLEL, "平行线", 100, 100, 2},
    {DRAWLINE_GOLDEN, "黄金分割线", 100, 100, 2},
    {DRAWLINE_WAVEBAND, "波段线", 100, 100, 2},
    {DRAWLINE_PERCENT, "百分比线", 100, 100, 2},
    {DRAWLINE_RECURSIVE, "线性回归", 100, 100, 2},
    {DRAWLINE_RECURSIVE_STRIP, "线性回归带", 100, 100, 2},
    {DRAWLINE_RECURSIVE_CHUNNEL, "回归通道", 100, 100, 2},
    {DRAWLINE_PERIODIC, "周期线", 100, 100, 2},
    {DRAWLINE_FIBONACCI, "费波拉契线", 100, 100, 2},
    {DRAWLINE_RECT, "矩形", 100, 100, 5},
    {DRAWLINE_ARC, "圆弧", 100, 100, 2},
    {DRAWLINE_RADIUS_ARC, "圆弧", 100, 100, 2},
    {DRAWLINE_TEXT, "文本", 100, 20, 5},
    {DRAWLINE_ARROW_UP, "向上箭头", 12, 18, 5},
    {DRAWLINE_ARROW_DOWN, "向下箭头", 12, 18, 5},
};

const ToolEntry* FindTool(int id) {
  if (id < DRAWLINE_FIRST || id > DRAWLINE_LAST) return nullptr;
  return &kTools[id - DRAWLINE_FIRST];
}

CDrawLine* LineAt(CObList& list, POSITION pos) { return static_cast<CDrawLine*>(list.GetAt(pos)); }

// A code names a file only when it cannot leave the drawings folder or trip the file system.
bool IsFileSafeCode(const CString& code) {
  if (code.IsEmpty() || code.Find("..") >= 0) return false;
  for (int i = 0; i < code.GetLength(); ++i) {
    const unsigned char c = (unsigned char)code[i];
    if (c < 0x20 || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

}  // namespace

CDrawLine* CKqMinuteFigure::GetDrawLineObj(int type, const CRect& rect) {
  switch (type) {
    case DRAWLINE_SPEED: return new CDrawLSpeedLine(rect, this);
    case DRAWLINE_GANN: return new CDrawLGannLine(rect, this);
    case DRAWLINE_TREND: return new CDrawLTrendLine(rect, this);
    case DRAWLINE_LONG: return new CDrawLLongLine(rect, this);
    case DRAWLINE_PARALLEL: return new CDrawLParallelLine(rect, this);
    case DRAWLINE_GOLDEN: return new CDrawLGoldenLine(rect, this);
    case DRAWLINE_WAVEBAND: return new CDrawLWaveBandLine(rect, this);
    case DRAWLINE_PERCENT: return new CDrawLPercentLine(rect, this);
    case DRAWLINE_RECURSIVE: return new CDrawLRecursiveLine(rect, this);
    case DRAWLINE_RECURSIVE_STRIP: return new CDrawLRecursiveStrip(rect, this);
    case DRAWLINE_RECURSIVE_CHUNNEL: return new CDrawLRecursiveChunnel(rect, this);
    case DRAWLINE_PERIODIC: return new CDrawLPeriodicLine(rect, this);
    case DRAWLINE_FIBONACCI: return new CDrawLFibonacciLine(rect, this);
    case DRAWLINE_RECT: return new CDrawLRect(rect, this);
    case DRAWLINE_ARC: return new CDrawLArc(rect, this);
    case DRAWLINE_RADIUS_ARC: return new CDrawLRadiusArc(rect, this);
    case DRAWLINE_TEXT: return new CDrawLText(rect, this);
    case DRAWLINE_ARROW_UP:
    case DRAWLINE_ARROW_DOWN: return new CDrawLArrow(rect, this, type);
    default: return nullptr;
  }
}

int CKqMinuteFigure::GetDrawLineSize(int type) {
  switch (type) {
    case DRAWLINE_SPEED: return (int)sizeof(CDrawLSpeedLine);
    case DRAWLINE_GANN: return (int)sizeof(CDrawLGannLine);
    case DRAWLINE_TREND: return (int)sizeof(CDrawLTrendLine);
    case DRAWLINE_LONG: return (int)sizeof(CDrawLLongLine);
    case DRAWLINE_PARALLEL: return (int)sizeof(CDrawLParallelLine);
    case DRAWLINE_GOLDEN: return (int)sizeof(CDrawLGoldenLine);
    case DRAWLINE_WAVEBAND: return (int)sizeof(CDrawLWaveBandLine);
    case DRAWLINE_PERCENT: return (int)sizeof(CDrawLPercentLine);
    case DRAWLINE_RECURSIVE: return (int)sizeof(CDrawLRecursiveLine);
    case DRAWLINE_RECURSIVE_STRIP: return (int)sizeof(CDrawLRecursiveStrip);
    case DRAWLINE_RECURSIVE_CHUNNEL: return (int)sizeof(CDrawLRecursiveChunnel);
    case DRAWLINE_PERIODIC: return (int)sizeof(CDrawLPeriodicLine);
    case DRAWLINE_FIBONACCI: return (int)sizeof(CDrawLFibonacciLine);
    case DRAWLINE_RECT: return (int)sizeof(CDrawLRect);
    case DRAWLINE_ARC: return (int)sizeof(CDrawLArc);
    case DRAWLINE_RADIUS_ARC: return (int)sizeof(CDrawLRadiusArc);
    case DRAWLINE_TEXT: return (int)sizeof(CDrawLText);
    case DRAWLINE_ARROW_UP:
    case DRAWLINE_ARROW_DOWN: return (int)sizeof(CDrawLArrow);
    default: return 0;
  }
}

// ---- selection ----------------------------------------------------------------------------

namespace {
// Flat lines have an empty rectangle, so the edges count as inside.
bool RectHolds(CRect rect, CPoint point) {
  rect.NormalizeRect();
  return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}
}  // namespace

BOOL CKqMinuteFigure::IsSelected(UINT, CPoint point, jwRefMouseMsg*) {
  return m_pSelectedObj != nullptr && RectHolds(m_pSelectedObj->GetPosition(), point);
}

void CKqMinuteFigure::CancelSelected(UINT, CPoint point, jwRefMouseMsg*) {
  if (m_pSelectedObj == nullptr || RectHolds(m_pSelectedObj->GetPosition(), point)) return;
  InvalLineObject(m_pSelectedObj, m_pParentView);
  m_pSelectedObj = nullptr;
  m_nSelectedHandle = 0;
}

CDrawLine* CKqMinuteFigure::LineObjAt(CPoint point, CKqView* view) {
  for (POSITION pos = m_lsDrawObj.GetHeadPosition(); pos != nullptr; m_lsDrawObj.GetNext(pos)) {
    CDrawLine* line = LineAt(m_lsDrawObj, pos);
    const int handle = line->HitTest(point, view, 1, 0);
    if (handle != 0) {
      m_nSelectedHandle = handle;
      return line;
    }
  }
  return nullptr;
}

void CKqMinuteFigure::InvalLineObject(CDrawLine* line, CKqView* view) {
  if (line == nullptr || view == nullptr) return;
  m_rcInvalid = m_rect;
  view->InvalObject(this);
}

// ---- creation and the handle routing --------------------------------------------------------

int CKqMinuteFigure::HitTest(CPoint point, CKqView* view, int select, UINT flags) {
  if (view == nullptr) return 0;
  const WORD tool = view->IsUserDrawObj();
  if (tool == 0 && select) {
    if (!view->IsMouseStatus(kMouseStatusMenu)) {
      InvalLineObject(m_pSelectedObj, view);
      m_pSelectedObj = LineObjAt(point, view);
      if (m_pSelectedObj != nullptr) {
        InvalLineObject(m_pSelectedObj, view);
        return kFigureLineHandle;
      }
    } else if (m_pSelectedObj != nullptr) {
      return kFigureLineHandle;
    }
    return GetHoriPos(point, 1) + 1;
  }
  if (tool == 0 && m_pSelectedObj != nullptr) {
    m_nSelectedHandle = m_pSelectedObj->HitTest(point, view, 0, flags);
    if (m_nSelectedHandle != 0) {
      InvalLineObject(m_pSelectedObj, view);
      return kFigureLineHandle;
    }
  }
  if (tool == kZoomTool && select) {
    MouseZoom(0, point, nullptr);
    return -1;
  }
  const ToolEntry* entry = FindTool(tool);
  if (entry != nullptr && select) {
    CDrawLine* line = GetDrawLineObj(entry->id, CRect(point.x, point.y, point.x + entry->width, point.y + entry->height));
    // The note's editor opens in the view, so it needs the view before anything else.
    if (entry->id == DRAWLINE_TEXT) line->SetParent(view);
    line->SetToolID(entry->id);
    line->SetName(entry->name);
    if (entry->id == DRAWLINE_ARROW_UP) line->GetLogPen().lopnColor = RGB(255, 0, 0);
    if (entry->id == DRAWLINE_ARROW_DOWN) line->GetLogPen().lopnColor = RGB(0, 255, 0);
    m_nSelectedHandle = entry->handle;
    m_lsDrawObj.AddTail(line);
    InvalLineObject(m_pSelectedObj, view);
    m_pSelectedObj = line;
    view->SetUserDrawWord(MAKELONG(0, kToolFinished));
    return kFigureLineHandle;
  }
  m_nSelectedHandle = 0;
  return 0;
}

HCURSOR CKqMinuteFigure::GetHandleCursor(int handle) {
  if (handle != kFigureLineHandle || m_pSelectedObj == nullptr) return nullptr;
  return m_pSelectedObj->GetHandleCursor(m_nSelectedHandle);
}

void CKqMinuteFigure::MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) {
  if (handle != kFigureLineHandle || m_pSelectedObj == nullptr) return;
  // The drag may not leave the chart, or the line's anchors would land on no bar.
  RECT clip;
  if (GetMouseClipRect(&clip, point)) ::ClipCursor(&clip);
  m_pSelectedObj->MoveHandleTo(m_nSelectedHandle, point, view, flags);
}

void CKqMinuteFigure::OnOpen(int handle, CKqView* view) {
  if (handle != kFigureLineHandle || m_pSelectedObj == nullptr) return;
  m_rcInvalid = m_rect;
  m_pSelectedObj->OnOpen(m_nSelectedHandle, view);
}

int CKqMinuteFigure::OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) {
  if (m_pSelectedObj == nullptr || view == nullptr) return 0;
  if (key == kDeleteKey) return DeleteSelectedLine(view);
  return m_pSelectedObj->OnChar(key, repeat, flags, view);
}

// ---- deletion, copies and the operations ------------------------------------------------

int CKqMinuteFigure::DeleteSelectedLine(CKqView* view) {
  if (m_pSelectedObj == nullptr) return 0;
  POSITION pos = m_lsDrawObj.Find(m_pSelectedObj);
  if (pos == nullptr) return 0;
  m_lsDrawObj.RemoveAt(pos);
  m_rcInvalid = m_pSelectedObj->GetPosition();
  if (view != nullptr) view->InvalObject(this);
  delete m_pSelectedObj;
  m_pSelectedObj = nullptr;
  m_nSelectedHandle = 0;
  return 1;
}

int CKqMinuteFigure::DeleteAllLines(CKqView* view) {
  if (m_lsDrawObj.IsEmpty()) return 0;
  while (!m_lsDrawObj.IsEmpty()) {
    CDrawLine* line = static_cast<CDrawLine*>(m_lsDrawObj.RemoveHead());
    InvalLineObject(line, view);
    delete line;
  }
  m_pSelectedObj = nullptr;
  m_nSelectedHandle = 0;
  m_rcInvalid = m_rect;
  if (view != nullptr) view->InvalObject(this);
  return 1;
}

int CKqMinuteFigure::DrawObjOperate(CKqView* view, DrawOperate op, int force) {
  if (view == nullptr || (m_pSelectedObj == nullptr && force == 0)) return 0;
  switch ((int)op) {
    case DrawProperty:
      if (m_pSelectedObj == nullptr) return 0;
      OnOpen(kFigureLineHandle, view);
      return 1;
    case DrawCopy: return CopyObj(m_pSelectedObj, view);
    case DrawDelete: return DeleteSelectedLine(view);
    case DrawDeleteAll: return DeleteAllLines(view);
    case DrawList:
      if (m_lsDrawObj.IsEmpty()) return 0;
      view->SendMsg(kToolFinished, (LPARAM)this);
      return 1;
    case DrawRectInfo: return 1;
    case kDrawCountOperation: return (int)m_lsDrawObj.GetCount();
    default: return 0;
  }
}

int CKqMinuteFigure::DrawObjOperate(CDrawLine* line, CKqView* view, DrawOperate op, int force) {
  if (line == nullptr) return 0;
  InvalLineObject(m_pSelectedObj, view);
  m_pSelectedObj = line;
  InvalLineObject(line, view);
  return DrawObjOperate(view, op, force);
}

int CKqMinuteFigure::CopyObj(CDrawLine* line, CKqView* view) {
  if (line == nullptr) return 0;
  CDrawLine* copy = GetDrawLineObj(line->GetToolID(), line->GetPosition());
  if (copy == nullptr) return 0;
  // The record is the full persistent state of a line, tool data included, so a copy is
  // the line written and read back.
  CMemFile mem;
  {
    CArchive out(&mem, CArchive::store);
    line->Serialize(out);
    out.Close();
  }
  mem.SeekToBegin();
  {
    CArchive in(&mem, CArchive::load);
    copy->Serialize(in);
  }
  copy->SetOwnerObj(this);
  copy->SetParent(line->GetObjectView() != nullptr ? line->GetObjectView() : view);
  CRect moved = line->GetPosition();
  moved.OffsetRect(kCopyOffset, kCopyOffset);
  m_lsDrawObj.AddTail(copy);
  InvalLineObject(m_pSelectedObj, view);
  m_pSelectedObj = copy;
  InvalLineObject(copy, view);
  copy->MoveTo(moved, view);
  return 1;
}

void CKqMinuteFigure::DrawUserLine(CKqBaseDC* dc, CRect& rect) {
  for (POSITION pos = m_lsDrawObj.GetHeadPosition(); pos != nullptr; m_lsDrawObj.GetNext(pos))
    LineAt(m_lsDrawObj, pos)->Draw(dc, rect);
}

// ---- the file -----------------------------------------------------------------------------

void CKqMinuteFigure::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << (int32_t)m_lsDrawObj.GetCount();
    for (POSITION pos = m_lsDrawObj.GetHeadPosition(); pos != nullptr; m_lsDrawObj.GetNext(pos)) {
      CDrawLine* line = LineAt(m_lsDrawObj, pos);
      ar << (int32_t)line->GetToolID();
      line->Serialize(ar);
    }
    return;
  }
  int32_t count = 0;
  ar >> count;
  CKqView* view = m_pParentView;
  for (int32_t i = 0; i < count; ++i) {
    int32_t id = 0;
    ar >> id;
    CDrawLine* line = GetDrawLineObj(id, CRect());
    // Records carry no length: past an unknown tool nothing can be found again, so the
    // lines read so far are kept and the rest of the file is left as it is.
    if (line == nullptr) return;
    try {
      line->Serialize(ar);
    } catch (...) {
      delete line;
      throw;
    }
    line->SetParent(view);
    line->SetToolID(id);
    line->SetOwnerObj(this);
    m_lsDrawObj.AddTail(line);
    InvalLineObject(line, view);
    line->MoveTo(line->GetPosition(), view);
  }
}

CString CKqMinuteFigure::GetDrawLineFile(const StockUserInfo* stock) {
  if (stock == nullptr) return CString();
  const CString code = stock->m_stockCode.GetCode();
  if (!IsFileSafeCode(code)) return CString();
  // The market type is part of the name: one code is a different stock in another market.
  CString name;
  name.Format("%04X-%s.dawline", (unsigned)(unsigned short)stock->m_stockCode.m_marketType, (LPCSTR)code);
  // The drawing folder (folder 1 of the path resolver) spelled here, not asked of the
  // resolver, which would make it: a missing folder leaves the lines unsaved.
  return CKqTools::ZetGetCurrentExeBasePath() + "SaveDrawInfo\\" + name;
}

namespace {

// The temporary file's bytes become the target's only once the archive is complete in it,
// and the target is replaced by a rename, so a write that fails half way (a full disk)
// leaves the lines saved before.
bool CopyWhole(const CString& from, const CString& to) {
  std::vector<BYTE> bytes;
  CFile src;
  if (!src.Open(from, CFile::modeRead | CFile::typeBinary)) return false;
  bytes.resize((size_t)src.GetLength());
  const UINT got = bytes.empty() ? 0 : src.Read(bytes.data(), (UINT)bytes.size());
  src.Close();
  if (got != bytes.size()) return false;
  if (bytes.empty()) return true;
  const CString beside = to + ".zet";
  CFile dst;
  if (!dst.Open(beside, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) return false;
  try {
    dst.Write(bytes.data(), (UINT)bytes.size());
    dst.Close();
  } catch (CException* e) {
    e->Delete();
    dst.Abort();
    ::DeleteFile(beside);
    return false;
  }
  if (!::MoveFileEx(beside, to, MOVEFILE_REPLACE_EXISTING)) {
    ::DeleteFile(beside);
    return false;
  }
  return true;
}

void RemoveQuietly(const CString& path) { ::DeleteFile(path); }

}  // namespace

int CKqMinuteFigure::SaveDrawLine(StockUserInfo* stock, int save) {
  if (m_dwID != kMainKLineFigure) return 0;
  const CString path = GetDrawLineFile(stock);
  if (path.IsEmpty()) return 0;

  if (save != 0) {
    char folder[MAX_PATH] = {};
    char temp[MAX_PATH] = {};
    if (::GetTempPath(MAX_PATH, folder) == 0 || ::GetTempFileName(folder, "zet", 0, temp) == 0) return 0;
    CFile file;
    if (!file.Open(temp, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary)) {
      RemoveQuietly(temp);
      return 0;
    }
    try {
      CArchive ar(&file, CArchive::store, kArchiveBuffer);
      ar << (int32_t)0 << (int32_t)1 << (int32_t)0 << (int32_t)0;
      Serialize(ar);
      ar.Close();
      file.Close();
    } catch (CException* e) {
      e->Delete();
      file.Abort();
      RemoveQuietly(temp);
      return 0;
    }
    const bool written = CopyWhole(temp, path);
    RemoveQuietly(temp);
    return written ? 1 : 0;
  }

  // A load asks the path resolver for the folder, which makes it when missing: the saves
  // after it find the folder, and only one removed since then leaves a save undone.
  CKqFilePath::GetPath(1);
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::typeBinary)) return 0;
  const INT_PTR before = m_lsDrawObj.GetCount();
  try {
    // A count the remaining bytes cannot hold (every record is at least an id and the base
    // record) is a damaged file, not a reason to make that many lines.
    const ULONGLONG length = file.GetLength();
    int32_t count = 0;
    file.Seek(kFileHeader, CFile::begin);
    if (length < (ULONGLONG)kFileHeader + 4 || file.Read(&count, 4) != 4 || count < 0 ||
        (ULONGLONG)count * kSmallestRecord > length - kFileHeader - 4)
      AfxThrowArchiveException(CArchiveException::badIndex, path);
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load, kArchiveBuffer);
    int32_t header[4];
    ar >> header[0] >> header[1] >> header[2] >> header[3];
    Serialize(ar);
    ar.Close();
    file.Close();
    return 1;
  } catch (CException* e) {
    e->Delete();
  }
  file.Abort();
  // A damaged file loads nothing, and is kept aside for whoever wants to look at it, so it
  // neither fails again nor is lost.
  while (m_lsDrawObj.GetCount() > before) {
    CDrawLine* line = static_cast<CDrawLine*>(m_lsDrawObj.RemoveTail());
    if (line == m_pSelectedObj) m_pSelectedObj = nullptr;
    delete line;
  }
  m_rcInvalid = m_rect;
  if (m_pParentView != nullptr) m_pParentView->InvalObject(this);
  ::MoveFileEx(path, path + ".bad", MOVEFILE_REPLACE_EXISTING);
  return 0;
}
