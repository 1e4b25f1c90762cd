/*
 * Keeps at most one data box per frame window in a map keyed by window handle. Each entry point
 * first sweeps out boxes whose window is gone, so a reused handle is less likely to meet an old
 * box. The map owns the boxes: a box leaves it only by being deleted.
 */
#include "pages/cutpage/FramePageBox.h"

#include <afxwin.h>

#include <map>

#include "pages/databox/CutPageBox.h"

namespace kr::quote {
namespace {

std::map<HWND, CCutPageBox*>& Boxes() {
  static std::map<HWND, CCutPageBox*> boxes;
  return boxes;
}

// Frames go without telling the pages: their boxes are dropped when next looked at.
void DropBoxesOfDeadFrames() {
  auto& boxes = Boxes();
  for (auto it = boxes.begin(); it != boxes.end();) {
    if (::IsWindow(it->first)) {
      ++it;
      continue;
    }
    delete it->second;
    // erase returns the next valid iterator, so the loop advances only once per entry.
    it = boxes.erase(it);
  }
}

}  // namespace

CCutPageBox* FindFramePageBox(CFrameWnd* pFrame) {
  DropBoxesOfDeadFrames();
  if (!pFrame || !::IsWindow(pFrame->GetSafeHwnd())) return nullptr;
  auto it = Boxes().find(pFrame->GetSafeHwnd());
  return it == Boxes().end() ? nullptr : it->second;
}

CCutPageBox* FramePageBox(CFrameWnd* pFrame) {
  if (CCutPageBox* box = FindFramePageBox(pFrame)) return box;
  if (!pFrame || !::IsWindow(pFrame->GetSafeHwnd())) return nullptr;
  // The box enters the map only after its window exists, so a failed creation leaves no entry and
  // the next call tries again.
  auto* box = new CCutPageBox(pFrame, 0);
  if (!box->Create(pFrame, pFrame, CCutPageBox::kClassName)) {
    delete box;
    return nullptr;
  }
  Boxes()[pFrame->GetSafeHwnd()] = box;
  return box;
}

void DeleteFramePageBox(CFrameWnd* pFrame) {
  DropBoxesOfDeadFrames();
  if (!pFrame) return;
  auto it = Boxes().find(pFrame->GetSafeHwnd());
  if (it == Boxes().end()) return;
  delete it->second;
  Boxes().erase(it);
}

}  // namespace kr::quote
