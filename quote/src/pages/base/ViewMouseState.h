// The base view's mouse state: what a press started and where the pointer has been since.
// Kept apart from the window so that the drag rules can be checked without one.
#pragma once

#include <afxwin.h>

// An object's hit code asking for the cursor to be held inside it while the button is down.
constexpr int kHitClipCursor = -32000;

struct KqViewMouseState {
  enum DragMode : int { DragNone = 0, DragBand = 1, DragPressed = 2, DragHandle = 3 };

  int dragMode = DragNone;
  int hitCode = 0;
  UINT buttonFlags = 0;
  CPoint pressPoint{0, 0};    // client
  CPoint currentPoint{0, 0};  // client, last point of a drag
  CPoint docPoint{0, 0};      // document, the press point and later the last dragged one
  CPoint lastMovePoint{0, 0};

  // A move to the point of the last handled one changes nothing and is dropped; a double
  // click forgets the point so that the next move always counts.
  bool TakeMove(CPoint pt) {
    if (pt == lastMovePoint) return false;
    lastMovePoint = pt;
    return true;
  }
  void ForgetMove() { lastMovePoint.x = -1; }

  void Press(UINT flags, CPoint client, CPoint doc) {
    buttonFlags = flags;
    pressPoint = currentPoint = client;
    docPoint = doc;
    dragMode = DragNone;
  }
  // The rubber band as it was last drawn, from the press point to the current point.
  CRect BandRect() const {
    CRect rc(pressPoint, currentPoint);
    rc.NormalizeRect();
    return rc;
  }
  // How far the dragged objects go for a move to doc, which becomes the last point.
  CSize DragBy(CPoint doc) {
    CSize offset = doc - docPoint;
    docPoint = doc;
    return offset;
  }
};
