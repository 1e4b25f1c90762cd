/*
 * Hands out splitters through a replaceable factory pointer that starts at, and with null returns
 * to, the plain page splitter, whose maker ignores the direction.
 */
#include "pages/cutpage/CutPageSplitter.h"

#include "pages/splitter/KqSplitterWnd.h"

namespace kr::quote {
namespace {

CKqSplitterWnd* NewPageSplitter(int) { return new CKqSplitterWnd; }

CutSplitterFactory g_factory = &NewPageSplitter;

}  // namespace

CKqSplitterWnd* NewCutPageSplitter(int bVertical) { return g_factory(bVertical); }

CutSplitterFactory SetCutSplitterFactory(CutSplitterFactory factory) {
  CutSplitterFactory before = g_factory;
  g_factory = factory ? factory : &NewPageSplitter;
  return before;
}

}  // namespace kr::quote
