// Reading imported foreign formula records. The bytes come from a file the user picked, so
// every length is checked against what remains before it is used.
#include <evalcore/records.h>

#include <memory>

namespace {
bool ReadU32(const BYTE* p, long avail, uint32_t& v) {
  if (!p || avail < 4) return false;
  std::memcpy(&v, p, 4);
  return true;
}

CString FixedText(const char* p, int width) {
  int n = 0;
  while (n < width && p[n] != '\0') ++n;
  return CString(p, n);
}

// The formula type of a foreign record kind.
BYTE TypeOfKind(int kind) {
  switch (kind) {
    case 0: return kr::eval::kTypeCondition;
    case 5: return kr::eval::kTypeColorKLine;
  }
  return kr::eval::kTypeIndicator;
}
}  // namespace

CString QmvParam::GetName() const { return FixedText(m_szName, sizeof m_szName); }

int QmvUserDefCoordinate::GetLen(const BYTE* block, long avail) {
  uint32_t n = 0;
  if (!ReadU32(block, avail, n) || n > static_cast<uint32_t>((avail - 4) / 8)) return -1;
  return static_cast<int>(4 + 8 * n);
}

const BYTE* QmvUserDefCoordinate::GetOffset(const BYTE* block, long avail, int i) {
  int len = GetLen(block, avail);
  if (len < 0 || i < 0 || 4 + 8L * i + 8 > len) return nullptr;
  return block + 4 + 8 * i;
}

int QmvEidolon::GetLen(const BYTE* block, long avail) {
  uint32_t n = 0;
  if (!ReadU32(block, avail, n) || n > static_cast<uint32_t>(avail - 4)) return -1;
  return static_cast<int>(4 + n);
}

const BYTE* QmvEidolon::GetNextData(const BYTE* block, long avail) {
  int len = GetLen(block, avail);
  if (len < 0 || len >= avail) return nullptr;
  const BYTE* next = block + len;
  long rest = avail - len;
  uint32_t w[3];
  if (rest >= 12) {
    std::memcpy(w, next, 12);
    if (w[0] == 0 && w[1] == 8 && w[2] == 784) return nullptr;
  }
  return next;
}

int QmvExpress::GetKind() const {
  uint32_t kind = 0;
  if (!m_pRecord || !m_pEnd || !ReadU32(m_pRecord + 4, m_pEnd - m_pRecord - 4, kind)) return -1;
  return static_cast<int>(kind);
}

CString QmvExpress::GetName() const {
  if (!m_pRecord || !m_pEnd || m_pEnd - m_pRecord < QMV_NAME_OFFSET + QMV_NAME_LENGTH) return CString();
  return FixedText(reinterpret_cast<const char*>(m_pRecord + QMV_NAME_OFFSET), QMV_NAME_LENGTH);
}

CString QmvExpress::GetBlockText(const BYTE* block) const {
  if (!block || !m_pEnd || block >= m_pEnd || (m_pRecord && block < m_pRecord)) return CString();
  int len = QmvEidolon::GetLen(block, m_pEnd - block);
  if (len < 4) return CString();
  return CString(reinterpret_cast<const char*>(block + 4), len - 4);
}

BOOL CExpValue::Serialize(const QmvExpress* record) {
  if (!record || record->GetKind() < 0 || record->GetName().IsEmpty()) return FALSE;
  CExpression* exp = m_bOwner && m_pExp ? m_pExp : nullptr;
  std::unique_ptr<CExpression> made;
  if (!exp) {
    made = std::make_unique<CExpression>();
    exp = made.get();
  }
  exp->SetName(record->GetName());
  exp->SetExpressType(TypeOfKind(record->GetKind()));
  exp->SetDescribe(record->GetBlockText(record->m_pBlock[1]));
  exp->SetNotes(record->GetBlockText(record->m_pBlock[2]));
  exp->SetEidolon(record->GetBlockText(record->m_pEidolon));
  for (INT_PTR i = 0; record->m_ayParam && i < record->m_ayParam->GetSize() && i < QMV_MAX_PARAMS; ++i) {
    const BYTE* p = reinterpret_cast<const BYTE*>((*record->m_ayParam)[i]);
    if (!p || p < record->m_pRecord || record->m_pEnd - p < static_cast<long>(sizeof(QmvParam))) continue;
    QmvParam q;
    std::memcpy(&q, p, sizeof q);
    CString name = q.GetName();
    if (name.IsEmpty()) continue;
    exp->AddParamer(name, new CNumericValue(q.m_fDefault, q.m_fMin, q.m_fMax, q.m_fStep));
  }
  // A source that does not compile is kept as it is, so the user can correct it in the editor.
  // Compiled quietly: an import is not an edit, so no editor window hears of its errors.
  exp->m_strSource = record->GetBlockText(record->m_pBlock[0]);
  exp->Compile();
  if (made) {
    Clean();
    m_pExp = made.release();
    m_bOwner = true;
  }
  m_strName = exp->GetName();
  return TRUE;
}
