// CCompExport: the library's export object, made while it loads; at unload it deletes the
// formula manager unless the library owns the manager's life (open mode 1).
#pragma once

class CCompExport {
 public:
  CCompExport();
  ~CCompExport();
  CCompExport(const CCompExport&) = delete;
  CCompExport& operator=(const CCompExport&) = delete;
};
