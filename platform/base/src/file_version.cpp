// File version resources: the block is looked up by its signature in the file's bytes, and
// walked with every length checked against the block, since the file comes from outside.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "kr/gbk.h"
#include "kr/paths.h"
#include "win/errhandlingapi.h"
#include "win/winerror.h"
#include "win/winver.h"

namespace {

// The key of the root node, UTF-16LE with its terminator.
constexpr char kRootKey[] = "V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0\0";
constexpr size_t kRootKeyBytes = sizeof kRootKey - 1;  // 32
constexpr size_t kFixedAt = 40;                        // header 6 + key 32, aligned to 4
constexpr size_t kMinBlock = kFixedAt + sizeof(VS_FIXEDFILEINFO);

uint16_t U16(const unsigned char* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
uint32_t U32(const unsigned char* p) { return U16(p) | ((uint32_t)U16(p + 2) << 16); }
// Rounds up to a multiple of 4: 37 becomes 40, and 40 stays 40.
size_t Align4(size_t n) { return (n + 3) & ~(size_t)3; }

// The file's first well-formed version block, copied out; false with the error set.
bool ReadBlock(LPCSTR name, std::string* block) {
  std::string path;
  DWORD error = ERROR_FILE_NOT_FOUND;
  if (name == nullptr || !kr::ResolvePath(name, &path, &error)) {
    SetLastError(error);
    return false;
  }
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  const size_t size = (size_t)st.st_size;
  // A file too short for the smallest block is not mapped and ends as "resource type not found",
  // as a failed mmap does.
  void* map = size >= kMinBlock ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
  // The mapping stays valid after the descriptor is closed.
  close(fd);
  bool found = false;
  if (map != MAP_FAILED) {
    const auto* base = static_cast<const unsigned char*>(map);
    // The key follows a 6-byte header, so the search starts where a header can still lie in front
    // of it.
    const unsigned char* at = base + 6;
    while (!found && at + kRootKeyBytes <= base + size) {
      const void* hit = memmem(at, (size_t)(base + size - at), kRootKey, kRootKeyBytes);
      if (hit == nullptr) break;
      const auto* key = static_cast<const unsigned char*>(hit);
      // The next search starts one byte further on, so a hit rejected below neither ends the
      // search nor repeats.
      at = key + 1;
      if (key < base + 6) continue;
      const unsigned char* start = key - 6;
      const size_t left = (size_t)(base + size - start);
      const size_t length = U16(start);
      // This comes before the reads at kFixedAt, which it keeps inside the mapping. It also bounds
      // the copy by the bytes that are left.
      if (left < kMinBlock || length < kMinBlock || length > left) continue;
      if (U16(start + 2) != sizeof(VS_FIXEDFILEINFO) || U16(start + 4) != 0) continue;
      if (U32(start + kFixedAt) != (uint32_t)VS_FFI_SIGNATURE) continue;
      // Copied, since the mapping is released before the caller uses the block.
      block->assign(reinterpret_cast<const char*>(start), length);
      found = true;
    }
    munmap(map, size);
  }
  if (!found) SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
  return found;
}

// One node of the block: where its value and children lie, all inside [0, end).
struct Node {
  size_t end = 0, value = 0, valueBytes = 0, children = 0;
  bool text = false;
  std::u16string key;
};

// Parses the node at offset at into n and returns false if its header, key or value does not fit
// below limit. Offsets count from the start of the block, and so does the alignment to 4.
bool ReadNode(const unsigned char* b, size_t at, size_t limit, Node* n) {
  if (at + 6 > limit) return false;
  const size_t length = U16(b + at);
  // At least 6 bytes per node also means that a walk over siblings moves forward at each step.
  if (length < 6 || at + length > limit) return false;
  n->end = at + length;
  const size_t valueLength = U16(b + at + 2);
  n->text = U16(b + at + 4) == 1;
  n->key.clear();
  size_t p = at + 6;
  for (;; p += 2) {
    if (p + 2 > n->end) return false;
    const char16_t c = U16(b + p);
    if (c == 0) break;
    n->key += c;
  }
  n->value = Align4(p + 2);
  // Text nodes give their length in UTF-16 units, others in bytes: 5 means 10 bytes for text and 5
  // for binary.
  n->valueBytes = n->text ? valueLength * 2 : valueLength;
  if (n->value > n->end || n->valueBytes > n->end - n->value) {
    // A node without a value may end before the aligned value offset. It is accepted, with its
    // empty value placed at the end.
    if (valueLength != 0) return false;
    n->value = n->end;
  }
  // Alignment can carry this past end. The child loop in VerQueryValueA then does not run.
  n->children = Align4(n->value + n->valueBytes);
  return true;
}

// Folds ASCII letters alone, so "fileversion" finds "FileVersion" while other characters must be
// identical.
bool SameKey(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = (char16_t)(x - 32);
    if (y >= 'a' && y <= 'z') y = (char16_t)(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// The block's length is a 16-bit field, so three times its size fits a DWORD easily. A result of 0
// means failure, with the last error set by ReadBlock.
DWORD GetFileVersionInfoSizeA(LPCSTR lptstrFilename, LPDWORD lpdwHandle) {
  if (lpdwHandle) *lpdwHandle = 0;
  std::string block;
  if (!ReadBlock(lptstrFilename, &block)) return 0;
  // The GBK copies of the texts go behind the block, each at twice its value's offset.
  return (DWORD)block.size() * 3;
}

BOOL GetFileVersionInfoA(LPCSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData) {
  if (lpData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string block;
  if (!ReadBlock(lptstrFilename, &block)) return FALSE;
  // The buffer must have the full size reported by GetFileVersionInfoSizeA, because VerQueryValueA
  // later writes into the part behind the block.
  if (dwLen < block.size() * 3) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  memcpy(lpData, block.data(), block.size());
  memset(static_cast<char*>(lpData) + block.size(), 0, block.size() * 2);
  return TRUE;
}

// Follows the backslash-separated path from the root, one level of children per part. A path of
// backslashes alone stays at the root and yields its binary value. Binary values are returned in
// place, texts as GBK copies behind the block, so both kinds of pointer live as long as the
// caller's buffer.
BOOL VerQueryValueA(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen) {
  if (pBlock == nullptr || lpSubBlock == nullptr || lplpBuffer == nullptr) return FALSE;
  auto* b = static_cast<unsigned char*>(const_cast<void*>(pBlock));
  Node node;
  if (!ReadNode(b, 0, U16(b), &node)) return FALSE;
  const size_t blockLength = node.end;
  const std::u16string path = kr::GbkToUtf16(lpSubBlock);
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && path[i] == u'\\') ++i;
    if (i == path.size()) break;
    size_t j = path.find(u'\\', i);
    if (j == std::u16string::npos) j = path.size();
    const std::u16string want = path.substr(i, j - i);
    i = j;
    Node child;
    bool found = false;
    for (size_t at = node.children; at < node.end; at = Align4(child.end)) {
      // One malformed sibling ahead of the wanted key fails the whole query.
      if (!ReadNode(b, at, node.end, &child)) return FALSE;
      if (SameKey(child.key, want)) {
        found = true;
        break;
      }
    }
    if (!found) return FALSE;
    node = child;
  }
  // Nodes that hold children but no value of their own end here.
  if (node.valueBytes == 0) return FALSE;
  if (!node.text) {
    *lplpBuffer = b + node.value;
    if (puLen) *puLen = (UINT)node.valueBytes;
    return TRUE;
  }
  std::u16string text;
  for (size_t p = node.value; p + 2 <= node.value + node.valueBytes; p += 2) {
    const char16_t c = U16(b + p);
    if (c == 0) break;
    text += c;
  }
  const std::string gbk = kr::Utf16ToGbk(text);
  // With a 1000-byte block and a value at offset 200 the copy goes to 1400. Values do not overlap,
  // so neither do their copies, and pointers from earlier queries keep their text.
  char* out = reinterpret_cast<char*>(b) + blockLength + node.value * 2;
  // Each value has twice its own size as room, which keeps the copy within three times the block
  // length.
  if (gbk.size() + 1 > node.valueBytes * 2) return FALSE;
  memcpy(out, gbk.c_str(), gbk.size() + 1);
  *lplpBuffer = out;
  // The length includes the terminator: "1.0" reports 4.
  if (puLen) *puLen = (UINT)gbk.size() + 1;
  return TRUE;
}
