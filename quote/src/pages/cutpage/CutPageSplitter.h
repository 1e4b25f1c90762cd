// The two-pane splitter a cut page splits itself with. The page makes it through this one
// function, so the pane-saving splitter of the split views can take its place without the
// page knowing its class: until it is installed the page splitter itself serves.
#pragma once

class CKqSplitterWnd;

namespace kr::quote {

// bVertical 0 stacks the panes (two rows), 1 puts them side by side (two columns).
using CutSplitterFactory = CKqSplitterWnd* (*)(int bVertical);

CKqSplitterWnd* NewCutPageSplitter(int bVertical);
// Installs the maker; null puts the page splitter back. Answers the one before.
CutSplitterFactory SetCutSplitterFactory(CutSplitterFactory factory);

}  // namespace kr::quote
