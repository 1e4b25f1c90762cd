// What the scale's tests share: the settings filled as the host fills them, a scale on a
// recording context, stand-in answers for the figure classes that come later, and owner
// elements whose parent answers time texts.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Graphics.h"
#include "KqBase.h"
#include "KqBaseDC.h"
#include "PublicData.h"
#include "kr/recording_dc.h"

namespace charttest {

inline CPublicData* FilledSettings() {
  static bool done = false;
  if (!done) {
    GetZetPublicData()->Init();
    CKqBaseDC::Init();
    done = true;
  }
  return GetZetPublicData();
}

// The figure answers a scale asks for, switched per test: the owner's draw type and
// whether the page's first figure group holds it (the main chart).
struct FigureStandIn {
  static inline short drawType = 0;
  static inline int mainChart = 0;

  FigureStandIn() : saved_(CGraphics::GetFigureAccess()) {
    drawType = 0;
    mainChart = 0;
    GraphicsFigureAccess a = saved_;
    a.drawType = [](CKqBase*) { return drawType; };
    a.groupFind = [](CDragObjManager*, DWORD, short*) { return mainChart; };
    CGraphics::SetFigureAccess(a);
  }
  ~FigureStandIn() { CGraphics::SetFigureAccess(saved_); }
  FigureStandIn(const FigureStandIn&) = delete;
  FigureStandIn& operator=(const FigureStandIn&) = delete;

 private:
  GraphicsFigureAccess saved_;
};

// The page element above an owner figure: its time texts are "hh:mm" of the minute
// position counted from 9:30, with the format code after a slash unless told otherwise.
class TimePage : public CKqBase {
 public:
  CString GetTimeByPos(int pos, CString& text, int format) override {
    const int m = 9 * 60 + 30 + pos;
    if (showFormat)
      text.Format("%02d:%02d/%d", m / 60, m % 60, format);
    else
      text.Format("%02d:%02d", m / 60, m % 60);
    return text;
  }
  bool showFormat = true;
};

// A scale with an owner under a time page, on a recording context, over a chart
// rectangle that RecalcRects made from the pixel rectangle and the margins.
struct ScaleOnRecorder {
  // The scale takes its default colours from the settings when it is made.
  bool filled = FilledSettings() != nullptr;
  kr::gdi::RecordingDC rec{480, 320};
  CKqBaseDC dc{CDC::FromHandle(rec.hdc())};
  TimePage page;
  CKqBase owner;
  CGraphics g{&owner};
  CArray<CDragObjManager*, CDragObjManager*> groups;

  explicit ScaleOnRecorder(CRect pixel = CRect(0, 0, 400, 250)) {
    owner.SetParentObj(&page);
    // A group pointer only the stand-in sees; it decides whether the owner is main.
    groups.Add(reinterpret_cast<CDragObjManager*>(&page));
    g.SetRelating(nullptr, &groups);
    g.AddAxesStyle(KQ_AXES_MARGIN_TOP | KQ_AXES_MARGIN_BOTTOM);
    g.SetMargin(CRect(66, 20, 50, 23));
    RECT r = pixel;
    g.RecalcRects(r);
  }

  // Runs paint inside a drawing bracket and answers what it recorded.
  template <class F>
  const std::vector<kr::gdi::RecordedCall>& Paint(F&& paint) {
    rec.Clear();
    g.BeginDraw(&dc);
    rec.Clear();  // the bracket's own background and boundary are not the test's
    paint();
    g.EndDraw(&dc);
    return rec.Calls();
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& c : rec.CallsNamed("ExtTextOut")) out.push_back(c.text);
    return out;
  }
};

inline COLORREF SettingsColour(short id) { return GetZetPublicData()->GetColorProperty(id)->m_lColor; }

}  // namespace charttest
