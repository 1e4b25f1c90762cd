// A figure's drawn-line file: loaded (a damaged file is set aside, an unknown tool stops the
// load), the loaded lines' handles, lines, hits and keys, then what loaded is saved and
// loaded again, copied and deleted.
#include <afx.h>

#include <DrawLine.h>
#include <KqMinuteFigure.h>
#include <KqView.h>

#include "chart_fuzz.h"

namespace {

// The drawn-line file belongs to the main K-line figure only.
class MainFigure : public CKqMinuteFigure {
 public:
  MainFigure() : CKqMinuteFigure(CRect(0, 0, 400, 300), CRect(0, 0, 0, 0)) { m_dwID = 0x20000; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StockUserInfo stock;
  stock.m_stockCode = kr::fuzz::ChartCode("FUZZ01");
  const CString path = CKqMinuteFigure::GetDrawLineFile(&stock);
  const CString name = path.Mid(path.ReverseFind('\\') + 1);
  kr::fuzz::PutIn(1, name, data, size);
  CKqView view;
  {
    MainFigure fig;
    fig.SetParent(&view);
    if (fig.SaveDrawLine(&stock, 0) != 0 && !fig.m_lsDrawObj.IsEmpty()) {
      fig.SaveDrawLine(&stock, 1);
      MainFigure again;
      again.SaveDrawLine(&stock, 0);
      // The loaded lines' geometry from whatever anchors and levels the file held.
      for (POSITION pos = fig.m_lsDrawObj.GetHeadPosition(); pos != nullptr;) {
        auto* line = static_cast<CDrawLine*>(fig.m_lsDrawObj.GetNext(pos));
        const int handles = line->GetHandleCount();
        for (int n = 1; n <= handles && n <= 64; ++n) {
          line->GetHandleLine(n);
          line->GetHandle(n);
        }
        line->GetExtentPosition();
        line->HitTest(CPoint(50, 50), &view, 1, 0);
        line->OnChar(107, 1, 0, &view);
        line->OnChar(VK_RIGHT, 1, 0, &view);
      }
      auto* first = static_cast<CDrawLine*>(fig.m_lsDrawObj.GetHead());
      fig.CopyObj(first, &view);
      fig.DrawObjOperate(&view, (DrawOperate)6, 1);
      fig.DrawObjOperate(&view, DrawDeleteAll, 1);
    }
  }
  kr::fuzz::RemoveIn(1, name);
  kr::fuzz::RemoveIn(1, name + ".bad");
  return 0;
}
