// Placeholder bodies of the scale's painters that other files take over. Each block names
// the file that replaces it; a block goes when that file lands.
#include "Graphics.h"

// ---- indicator titles, formula drawings, hit tests and tips: a later part ----------------
int CGraphics::DrawVarTitle(CToptextType<double>*, ...) { return 0; }
int CGraphics::DrawVarTitle(CArray<CToptextType<double>*, CToptextType<double>*>&) { return 0; }
int CGraphics::DrawVarTitle(CKqBase*, CNameProperty&, CArray<CLineProperty*, CLineProperty*>*, int, int, short, BYTE,
                            DWORD, DWORD) {
  return 0;
}
int CGraphics::DrawAdvance(DWORD&, int&, ColorProperty&, POINT&, POINT&, ZetDrawData&, ZetDrawOtherData*, int&, int) {
  return -1;
}
long CGraphics::IsSelected(DWORD, CPoint&, CRect&, short, void*, CLineProperty*) { return 0; }
int CGraphics::GetTipText(MouseTipTextInfo*, int, CPoint&) { return 0; }
