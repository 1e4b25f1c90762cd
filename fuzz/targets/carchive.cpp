// CArchive loading: an object graph of a serializable class with strings, counts, a
// versioned schema and links, then the raw readers over what is left. Damaged archives
// must end in a CArchiveException, never in a bad read.
#include <afx.h>

#include <set>

#include "fuzz_support.h"

namespace {

// Every node alive, so that what a damaged archive leaves half-loaded is freed after the
// input (a link may point back, so nodes never delete their links).
std::set<class CFuzzNode*>& Live() {
  static std::set<CFuzzNode*> s;
  return s;
}

class CFuzzNode : public CObject {
  DECLARE_SERIAL(CFuzzNode)
 public:
  CFuzzNode() { Live().insert(this); }
  ~CFuzzNode() override { Live().erase(this); }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) return;
    UINT schema = ar.GetObjectSchema();
    ar >> m_name >> m_count;
    if (schema >= 2) {
      DWORD_PTR n = ar.ReadCount();
      for (DWORD_PTR i = 0; i < n && i < 64; ++i) {
        CString s;
        ar >> s;
      }
    }
    ar >> m_pLink;
  }
  CString m_name;
  int m_count = 0;
  CObject* m_pLink = nullptr;
};
IMPLEMENT_SERIAL(CFuzzNode, CObject, VERSIONABLE_SCHEMA | 2)

void Load(const uint8_t* data, size_t size, BYTE mode) {
  CMemFile file(const_cast<BYTE*>(data), (UINT)size);
  CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 128 + (mode & 0x70) * 8);
  switch (mode & 3) {
    case 0: {
      CObject* p = ar.ReadObject(RUNTIME_CLASS(CFuzzNode));
      (void)p;
      CObject* q = nullptr;
      ar >> q;
      break;
    }
    case 1: {
      UINT schema = 0;
      ar.ReadClass(nullptr, &schema);
      ar.ReadCount();
      break;
    }
    case 2: {
      CString s;
      while (ar.ReadString(s)) {
      }
      break;
    }
    default: {
      char line[17];
      while (ar.ReadString(line, 16)) {
      }
      CString s;
      double d;
      long l;
      ar >> s >> d >> l;
      break;
    }
  }
  BYTE rest[64];
  while (ar.Read(rest, sizeof rest) == sizeof rest) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  try {
    Load(data + 1, size - 1, data[0]);
  } catch (CException* e) {
    e->Delete();
  }
  while (!Live().empty()) delete *Live().begin();
  return 0;
}
