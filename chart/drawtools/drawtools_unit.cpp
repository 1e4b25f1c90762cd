// The drawing tools of the chart library: CDrawLine and its tool classes live in this
// folder, one file pair a class.
