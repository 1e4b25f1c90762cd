// The formula store bytes, store files, password hashes, the library and the result cache.
#include <evalcore/store.h>
#include <kr/paths.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace kr::eval {

namespace {

// Turns formula records into store bytes and back, hashes and checks formula passwords, compiles
// formulas by name and keeps evaluators for reuse. A store is magic, version and count, then the
// records field by field, then a checksum of all that precedes it; writers and readers must agree
// on that layout. FormulaLibrary guards its records and compiled programs with one mutex, and
// adding or removing a record drops the compiled programs. ResultCache keeps one evaluator for
// each program, instrument, period and parameter set.
constexpr char kMagic[4] = {'K', 'R', 'F', 'S'};
constexpr uint32_t kMaxString = 1u << 24;  // no formula text comes near this
constexpr uint32_t kMaxRecords = 1u << 20;

// Integers go out lowest byte first by shifting, so the result does not depend on the machine's
// own byte order: U16(258) appends 2, then 1. Reader must ask for the same widths in the same
// order.
class Writer {
 public:
  void U8(uint8_t v) { b_.push_back(v); }
  void U16(uint16_t v) { for (int i = 0; i < 2; ++i) b_.push_back(static_cast<uint8_t>(v >> (8 * i))); }
  void U32(uint32_t v) { for (int i = 0; i < 4; ++i) b_.push_back(static_cast<uint8_t>(v >> (8 * i))); }
  void F64(double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i) b_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Str(const std::string& s) {
    U32(static_cast<uint32_t>(s.size()));
    b_.insert(b_.end(), s.begin(), s.end());
  }
  std::vector<uint8_t>& Bytes() { return b_; }

 private:
  std::vector<uint8_t> b_;
};

// Walks a span it does not own. A fixed-width read that does not fit returns false and leaves the
// position alone, so callers can chain reads with && and stop at the first short one.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> b) : b_(b) {}
  bool Need(size_t n) const { return pos_ + n <= b_.size(); }
  bool U8(uint8_t& v) {
    if (!Need(1)) return false;
    v = b_[pos_++];
    return true;
  }
  bool U16(uint16_t& v) {
    if (!Need(2)) return false;
    v = static_cast<uint16_t>(b_[pos_] | (b_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool U32(uint32_t& v) {
    if (!Need(4)) return false;
    v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | b_[pos_ + i];
    pos_ += 4;
    return true;
  }
  bool F64(double& d) {
    if (!Need(8)) return false;
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | b_[pos_ + i];
    pos_ += 8;
    std::memcpy(&d, &v, 8);
    return true;
  }
  // Gives a window onto the reader's bytes, so the result lasts only as long as they do. The
  // length is tested against kMaxString and the remaining bytes before the view is formed.
  bool View(std::string_view& s) {
    uint32_t n;
    if (!U32(n) || n > kMaxString || !Need(n)) return false;
    s = std::string_view(reinterpret_cast<const char*>(b_.data() + pos_), n);
    pos_ += n;
    return true;
  }
  bool Str(std::string& s) {
    uint32_t n;
    if (!U32(n) || n > kMaxString || !Need(n)) return false;
    s.assign(reinterpret_cast<const char*>(b_.data() + pos_), n);
    pos_ += n;
    return true;
  }
  size_t Pos() const { return pos_; }
  size_t Size() const { return b_.size(); }

 private:
  std::span<const uint8_t> b_;
  size_t pos_ = 0;
};

uint32_t Checksum(std::span<const uint8_t> b) {
  uint32_t h = 2166136261u;  // FNV-1a: catches truncation and stray bytes, not tampering
  for (uint8_t c : b) h = (h ^ c) * 16777619u;
  return h;
}

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

std::vector<uint8_t> WriteStore(const std::vector<FormulaRecord>& records) {
  Writer w;
  for (char c : kMagic) w.U8(static_cast<uint8_t>(c));
  w.U16(kStoreVersion);
  w.U32(static_cast<uint32_t>(records.size()));
  for (const auto& r : records) {
    w.Str(r.name);
    w.Str(r.wholeName);
    w.U8(static_cast<uint8_t>(r.type));
    w.U32(r.style);
    w.Str(r.description);
    w.Str(r.notes);
    w.Str(r.paramGuide);
    w.Str(r.passwordHash);
    w.U32(r.disabledPeriods);
    w.U32(r.defaultPeriod);
    w.U16(static_cast<uint16_t>(r.params.size()));
    for (const auto& p : r.params) {
      w.Str(p.name);
      w.F64(p.minValue);
      w.F64(p.maxValue);
      w.F64(p.defValue);
      w.F64(p.step);
    }
    w.Str(r.source);
  }
  w.U32(Checksum(w.Bytes()));
  return std::move(w.Bytes());
}

namespace {
// The checks of a store's frame: magic, checksum, version and count. rd is left at the
// first record.
bool ReadFrame(std::span<const uint8_t> bytes, Reader& rd, uint32_t& count, std::string* error) {
  // 14 is the size of a store with no records: 4 for magic, 2 for version, 4 for count, 4 for the
  // checksum. The length test comes first because memcmp and last(4) need those bytes.
  if (bytes.size() < 14 || std::memcmp(bytes.data(), kMagic, 4) != 0)
    return Fail(error, "不是公式库文件");
  Reader tail(bytes.last(4));
  uint32_t sum = 0;
  tail.U32(sum);
  if (sum != Checksum(bytes.first(bytes.size() - 4))) return Fail(error, "公式库文件已损坏（校验不符）");
  uint8_t m;
  for (int i = 0; i < 4; ++i) rd.U8(m);
  uint16_t version = 0;
  if (!rd.U16(version) || !rd.U32(count)) return Fail(error, "公式库文件不完整");
  if (version == 0 || version > kStoreVersion) return Fail(error, "公式库文件版本 " + std::to_string(version) + " 不能识别");
  if (count > kMaxRecords) return Fail(error, "公式库文件已损坏（公式个数）");
  return true;
}

// Reads the fields in the order WriteStore puts them and stops at the first failure. A parameter
// that was cut short is still pushed, so r is fit for use only when this returns true.
bool ReadRecord(Reader& rd, FormulaRecord& r) {
  uint8_t type = 0;
  uint16_t np = 0;
  bool ok = rd.Str(r.name) && rd.Str(r.wholeName) && rd.U8(type) && rd.U32(r.style) && rd.Str(r.description) &&
            rd.Str(r.notes) && rd.Str(r.paramGuide) && rd.Str(r.passwordHash) && rd.U32(r.disabledPeriods) &&
            rd.U32(r.defaultPeriod) && rd.U16(np);
  for (uint16_t j = 0; ok && j < np; ++j) {
    ParamDef p;
    ok = rd.Str(p.name) && rd.F64(p.minValue) && rd.F64(p.maxValue) && rd.F64(p.defValue) && rd.F64(p.step);
    r.params.push_back(std::move(p));
  }
  ok = ok && rd.Str(r.source);
  r.type = type;
  return ok;
}
}  // namespace

bool ReadStore(std::span<const uint8_t> bytes, std::vector<FormulaRecord>& out, std::string* error) {
  // Leaves the checksum out of the reader's span, so no record can run into it. With fewer than
  // four bytes size() - 4 would wrap around; the whole span is used instead and ReadFrame refuses
  // it.
  Reader rd(bytes.size() >= 4 ? bytes.first(bytes.size() - 4) : bytes);
  uint32_t count = 0;
  if (!ReadFrame(bytes, rd, count, error)) return false;
  // Records gather in a local vector, so a failure at any record leaves out as it was.
  std::vector<FormulaRecord> recs;
  for (uint32_t i = 0; i < count; ++i) {
    FormulaRecord r;
    if (!ReadRecord(rd, r)) return Fail(error, "公式库文件不完整（第 " + std::to_string(i + 1) + " 个公式）");
    recs.push_back(std::move(r));
  }
  if (rd.Pos() != rd.Size()) return Fail(error, "公式库文件末尾有多余的内容");
  out = std::move(recs);
  return true;
}

// Reads a store of exactly one record without copying text: the strings in f and params point into
// bytes, which must outlive them. A failure partway leaves the fields already read, so use them
// only on true.
bool ReadStoreRecord(std::span<const uint8_t> bytes, FormulaFields& f, std::vector<ParamFields>& params) {
  Reader rd(bytes.size() >= 4 ? bytes.first(bytes.size() - 4) : bytes);
  uint32_t count = 0;
  f = FormulaFields();
  params.clear();
  if (!ReadFrame(bytes, rd, count, nullptr) || count != 1) return false;
  uint8_t type = 0;
  uint16_t np = 0;
  bool ok = rd.View(f.name) && rd.View(f.wholeName) && rd.U8(type) && rd.U32(f.style) && rd.View(f.description) &&
            rd.View(f.notes) && rd.View(f.paramGuide) && rd.View(f.passwordHash) && rd.U32(f.disabledPeriods) &&
            rd.U32(f.defaultPeriod) && rd.U16(np);
  for (uint16_t j = 0; ok && j < np; ++j) {
    ParamFields p;
    ok = rd.View(p.name) && rd.F64(p.minValue) && rd.F64(p.maxValue) && rd.F64(p.defValue) && rd.F64(p.step);
    params.push_back(p);
  }
  ok = ok && rd.View(f.source) && rd.Pos() == rd.Size();
  f.type = type;
  f.params = params;
  return ok;
}

bool ReadStoreRecord(std::span<const uint8_t> bytes, FormulaRecord& out) {
  FormulaFields f;
  std::vector<ParamFields> params;
  const bool ok = ReadStoreRecord(bytes, f, params);
  out = ok ? ToRecord(f) : FormulaRecord();
  return ok;
}

FormulaRecord ToRecord(const FormulaFields& f) {
  FormulaRecord r;
  r.name = f.name;
  r.wholeName = f.wholeName;
  r.type = f.type;
  r.style = f.style;
  r.description = f.description;
  r.notes = f.notes;
  r.paramGuide = f.paramGuide;
  r.passwordHash = f.passwordHash;
  r.disabledPeriods = f.disabledPeriods;
  r.defaultPeriod = f.defaultPeriod;
  r.params.reserve(f.params.size());
  for (const ParamFields& p : f.params)
    r.params.push_back(ParamDef{std::string(p.name), p.minValue, p.maxValue, p.defValue, p.step});
  r.source = f.source;
  return r;
}

// The reverse of ToRecord, without copying text: the result views r's strings, so r must stay
// alive and unchanged. The initialiser goes by position and must follow the field order of
// FormulaFields.
FormulaFields FieldsOf(const FormulaRecord& r, std::vector<ParamFields>& params) {
  params.clear();
  for (const ParamDef& p : r.params) params.push_back({p.name, p.minValue, p.maxValue, p.defValue, p.step});
  return FormulaFields{r.name,  r.wholeName,  r.type,         r.style,           r.description,
                       r.notes, r.paramGuide, r.passwordHash, r.disabledPeriods, r.defaultPeriod,
                       params,  r.source};
}

// Writes the layout WriteStore gives for one record. The size sum must match the writes byte for
// byte, as they go through a bare pointer: seven empty texts and no parameters make 10 + 28 + 15 +
// 4 = 57, and a parameter named N adds 4 + 1 + 32 = 37.
void WriteStoreRecord(const FormulaFields& f, std::vector<uint8_t>& out) {
  // Sized first and filled in place: a page of formulas writes one of these per formula.
  size_t size = 4 + 2 + 4;
  for (std::string_view s : {f.name, f.wholeName, f.description, f.notes, f.paramGuide, f.passwordHash, f.source})
    size += 4 + s.size();
  size += 1 + 4 + 4 + 4 + 2;
  for (const ParamFields& p : f.params) size += 4 + p.name.size() + 4 * 8;
  size += 4;
  out.resize(size);
  uint8_t* at = out.data();
  auto u8 = [&](uint8_t v) { *at++ = v; };
  auto u16 = [&](uint16_t v) {
    for (int i = 0; i < 2; ++i) *at++ = static_cast<uint8_t>(v >> (8 * i));
  };
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) *at++ = static_cast<uint8_t>(v >> (8 * i));
  };
  auto f64 = [&](double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i) *at++ = static_cast<uint8_t>(v >> (8 * i));
  };
  auto str = [&](std::string_view s) {
    u32(static_cast<uint32_t>(s.size()));
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!s.empty()) std::memcpy(at, s.data(), s.size());
    at += s.size();
  };
  for (char c : kMagic) u8(static_cast<uint8_t>(c));
  u16(kStoreVersion);
  u32(1);
  str(f.name);
  str(f.wholeName);
  u8(static_cast<uint8_t>(f.type));
  u32(f.style);
  str(f.description);
  str(f.notes);
  str(f.paramGuide);
  str(f.passwordHash);
  u32(f.disabledPeriods);
  u32(f.defaultPeriod);
  u16(static_cast<uint16_t>(f.params.size()));
  for (const ParamFields& p : f.params) {
    str(p.name);
    f64(p.minValue);
    f64(p.maxValue);
    f64(p.defValue);
    f64(p.step);
  }
  str(f.source);
  u32(Checksum(std::span<const uint8_t>(out.data(), size - 4)));
}

bool SaveStoreFile(const std::string& path, const std::vector<FormulaRecord>& records, std::string* error) {
  auto bytes = WriteStore(records);
  // Through the platform's atomic write: a reader sees the old store or the new one, and
  // two processes saving at once do not share a temporary file.
  if (!kr::WriteFileAtomically(path, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
    return Fail(error, "写入文件 " + path + " 失败");
  return true;
}

bool LoadStoreFile(const std::string& path, std::vector<FormulaRecord>& out, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return Fail(error, "不能打开文件 " + path);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return ReadStore(bytes, out, error);
}

namespace {
// Each hash carries the count it was made with, so changing this affects new hashes and old ones
// still check.
constexpr int kPbkdfRounds = 20000;

std::string Hex(const unsigned char* p, size_t n) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += d[p[i] >> 4];
    s += d[p[i] & 15];
  }
  return s;
}

// The salt goes in as its hex characters, not as the bytes they stand for. Decoding it here would
// make stored hashes stop matching.
std::string Derive(const std::string& password, const std::string& saltHex, int rounds) {
  unsigned char out[32];
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(saltHex.data()),
                        static_cast<int>(saltHex.size()), rounds, EVP_sha256(), sizeof out, out) != 1)
    return {};
  return Hex(out, sizeof out);
}
}  // namespace

// Builds four fields joined by $: scheme, rounds, salt and derived key, the last two in hex. An
// empty password gives an empty hash, which CheckPassword reads as no password set.
std::string HashPassword(const std::string& password) {
  if (password.empty()) return {};
  unsigned char salt[16];
  if (RAND_bytes(salt, sizeof salt) != 1) return {};
  std::string saltHex = Hex(salt, sizeof salt);
  return "pbkdf2-sha256$" + std::to_string(kPbkdfRounds) + "$" + saltHex + "$" +
         Derive(password, saltHex, kPbkdfRounds);
}

bool CheckPassword(const std::string& hash, const std::string& password) {
  if (hash.empty()) return true;  // no password set
  // With no $ at all, a is npos and a + 1 wraps to 0, so the next search starts again from the
  // front. The tests below refuse the hash if any separator is missing.
  size_t a = hash.find('$'), b = hash.find('$', a + 1), c = hash.find('$', b + 1);
  if (a == std::string::npos || b == std::string::npos || c == std::string::npos) return false;
  if (hash.compare(0, a, "pbkdf2-sha256") != 0) return false;
  int rounds = std::atoi(hash.substr(a + 1, b - a - 1).c_str());
  if (rounds < 1 || rounds > 10000000) return false;
  std::string want = hash.substr(c + 1);
  std::string got = Derive(password, hash.substr(b + 1, c - b - 1), rounds);
  // Sizes are compared first because CRYPTO_memcmp reads the same length from both. Its time does
  // not depend on where the texts differ.
  return got.size() == want.size() && CRYPTO_memcmp(got.data(), want.data(), got.size()) == 0;
}

// Files the record under its name with ASCII letters in upper case, replacing one already there:
// ma5 is stored as MA5. Remove, Find and Get do not fold case and need the upper-case form.
void FormulaLibrary::Add(const FormulaRecord& record) {
  std::lock_guard lk(mu_);
  FormulaRecord r = record;
  for (auto& ch : r.name)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  records_[r.name] = std::move(r);
  compiled_.clear();  // formulas referring to it compile again
}

bool FormulaLibrary::Remove(const std::string& name) {
  std::lock_guard lk(mu_);
  compiled_.clear();
  return records_.erase(name) > 0;
}

// Returns a pointer into the library, not a copy, and the lock ends with the call. Do not use it
// once that record is removed or replaced.
const FormulaRecord* FormulaLibrary::Find(const std::string& name) const {
  std::lock_guard lk(mu_);
  auto it = records_.find(name);
  return it == records_.end() ? nullptr : &it->second;
}

std::vector<std::string> FormulaLibrary::Names() const {
  std::lock_guard lk(mu_);
  std::vector<std::string> v;
  for (const auto& [k, r] : records_) v.push_back(k);
  return v;
}

// Holds the lock for the whole compile, references included. GetLocked takes no lock itself, since
// the resolver calls it again while mu_ is held.
CompileResult FormulaLibrary::Get(const std::string& name) {
  std::lock_guard lk(mu_);
  std::vector<std::string> stack;
  return GetLocked(name, stack);
}

// Compiles depth first: each reference the compiler asks for is compiled by a nested call, and
// stack lists the formulas still in progress. If A uses B and B uses A, the stack is A, B when B
// asks for A, so the resolver notes A in loops and returns null instead of recursing without end.
CompileResult FormulaLibrary::GetLocked(const std::string& name, std::vector<std::string>& stack) {
  auto c = compiled_.find(name);
  if (c != compiled_.end()) return CompileResult{c->second, {}};
  auto it = records_.find(name);
  if (it == records_.end()) return {};
  stack.push_back(name);
  std::vector<std::string> loops;
  FormulaResolver resolver = [this, &stack, &loops](const std::string& ref) -> ProgramPtr {
    for (const auto& s : stack)
      if (s == ref) {  // a formula may not reach itself
        loops.push_back(ref);
        return nullptr;
      }
    return GetLocked(ref, stack).program;
  };
  CompileResult r = Compile(it->second.source, it->second.params, resolver);
  stack.pop_back();
  // A reference that closes a loop is reported as such, not as a missing formula.
  for (auto& e : r.errors)
    if (e.number == kErrUnknownFormula)
      for (const auto& l : loops)
        if (e.text.find(l) != std::string::npos) {
          e.number = kErrRecursiveFormula;
          char buf[256];
          std::snprintf(buf, sizeof buf, ErrorTemplate(kErrRecursiveFormula), l.c_str());
          e.text = buf;
        }
  // Only successes are kept. A formula without a program compiles again on each request and so
  // reports its errors each time.
  if (r.program) compiled_[name] = r.program;
  return r;
}

// Compiles text that need not be in the library, so the stack starts empty and the result is not
// cached, though the formulas it refers to are.
CompileResult FormulaLibrary::CompileSource(std::string_view source, const std::vector<ParamDef>& params) {
  std::lock_guard lk(mu_);
  std::vector<std::string> stack;
  FormulaResolver resolver = [this, &stack](const std::string& ref) { return GetLocked(ref, stack).program; };
  return Compile(source, params, resolver);
}

bool ResultCache::Key::operator<(const Key& o) const {
  if (program != o.program) return program < o.program;
  if (instrument != o.instrument) return instrument < o.instrument;
  if (period != o.period) return period < o.period;
  return params < o.params;
}

// Finds or makes the entry under mu_, then calculates under the entry's own lock, so different
// keys can be worked on at once while calls for the same key take turns. Only the period of the
// bars is in the key: new bars for the same instrument reach the same evaluator.
std::vector<std::vector<double>> ResultCache::Evaluate(const ProgramPtr& program, const std::string& instrument,
                                                       const Bars& bars, std::span<const double> params,
                                                       bool lastBarOnly, bool* incremental) {
  std::vector<std::vector<double>> out;
  if (!program) return out;
  Key key{program.get(), instrument, bars.period, {params.begin(), params.end()}};
  std::shared_ptr<Entry> e;
  {
    std::lock_guard lk(mu_);
    auto& slot = entries_[key];
    if (!slot || slot->program != program) {
      slot = std::make_shared<Entry>();
      slot->program = program;
    }
    // The copied shared pointer keeps the entry alive if Clear empties the map during the
    // calculation.
    e = slot;
  }
  std::lock_guard lk(e->mu);
  bool fresh = !e->ev;
  if (fresh) e->ev = std::make_unique<Evaluator>(program);
  // A new evaluator has no earlier run to build on, so it gets a full Run even when only the last
  // bar is asked for.
  if (lastBarOnly && !fresh) e->ev->Update(bars, params);
  else e->ev->Run(bars, params);
  if (incremental) *incremental = e->ev->LastWasIncremental();
  for (size_t i = 0; i < e->ev->OutputCount(); ++i) {
    auto s = e->ev->Output(i);
    out.emplace_back(s.begin(), s.end());
  }
  return out;
}

void ResultCache::Clear() {
  std::lock_guard lk(mu_);
  entries_.clear();
}

}  // namespace kr::eval
