// Formula records, the shipped system formulas, the store file and a library that compiles
// records by name (resolving NAME.LINE references) and caches results per instrument.
#pragma once

#include <evalcore/core.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kr::eval {

enum FormulaType : int { kTypeIndicator = 1, kTypeCondition = 2, kTypeTrading = 4, kTypeColorKLine = 8 };
enum FormulaStyle : uint32_t {
  kStyleDefaultIndicator = 0x1,  // in the default indicator list of the K-line page
  kStyleSystem = 0x2,            // shipped with the suite
  kStyleOverlay = 0x8,           // drawn over the price chart
  kStyleSpecial = 0x40,          // one of the special indicators of the K-line pane menu (0x10 is the editor's sub-chart mark)
  kStyleFinance = 0x10000000,
};

struct FormulaRecord {
  std::string name;       // upper case
  std::string wholeName;  // e.g. "MACD 指数平滑异同平均线"
  int type = kTypeIndicator;
  uint32_t style = 0;
  std::string description;
  std::string notes;
  std::string paramGuide;    // parameter wizard text
  std::string passwordHash;  // empty = no password; never the password itself
  uint32_t disabledPeriods = 0;  // bit per period the formula does not run on
  uint32_t defaultPeriod = 0;
  std::vector<ParamDef> params;
  std::string source;
};

const std::vector<FormulaRecord>& SystemFormulas();

// Store bytes: see README.md of this library. Read returns false with a reason on any damage
// and leaves out untouched.
inline constexpr uint16_t kStoreVersion = 1;
std::vector<uint8_t> WriteStore(const std::vector<FormulaRecord>& records);
bool ReadStore(std::span<const uint8_t> bytes, std::vector<FormulaRecord>& out, std::string* error = nullptr);

// One formula as a one-record store (the block a formula's archive form carries), written
// from fields its owner already holds: the bytes equal WriteStore of the same one record,
// made without the record's copies of every text. out is replaced.
struct ParamFields {
  std::string_view name;
  double minValue = 0, maxValue = 0, defValue = 0, step = 0;
};
struct FormulaFields {
  std::string_view name, wholeName;
  int type = kTypeIndicator;
  uint32_t style = 0;
  std::string_view description, notes, paramGuide, passwordHash;
  uint32_t disabledPeriods = 0, defaultPeriod = 0;
  std::span<const ParamFields> params;
  std::string_view source;
};
void WriteStoreRecord(const FormulaFields& fields, std::vector<uint8_t>& out);
// The one record of a one-record store; false (out unspecified) where ReadStore would
// refuse the bytes or they hold another count of records.
bool ReadStoreRecord(std::span<const uint8_t> bytes, FormulaRecord& out);
// The same as views into bytes (good while bytes are), its parameters in params: a reader
// that mostly finds the formula stored already compares without copying every text.
bool ReadStoreRecord(std::span<const uint8_t> bytes, FormulaFields& out, std::vector<ParamFields>& params);
// Fields and record of one formula, each made from the other.
FormulaRecord ToRecord(const FormulaFields& fields);
FormulaFields FieldsOf(const FormulaRecord& record, std::vector<ParamFields>& params);
// Files are replaced whole (written beside, then renamed), so a failed save keeps the old file.
bool SaveStoreFile(const std::string& path, const std::vector<FormulaRecord>& records, std::string* error = nullptr);
bool LoadStoreFile(const std::string& path, std::vector<FormulaRecord>& out, std::string* error = nullptr);

// Salted one-way form of a formula password; CheckPassword compares against it.
std::string HashPassword(const std::string& password);
bool CheckPassword(const std::string& hash, const std::string& password);

// Named formulas, compiled on demand. Thread-safe.
class FormulaLibrary {
 public:
  void Add(const FormulaRecord& record);  // replaces a record of the same name
  bool Remove(const std::string& name);
  const FormulaRecord* Find(const std::string& name) const;
  std::vector<std::string> Names() const;
  // Compiles the record (and what it refers to). Errors of a referenced formula are reported
  // as an unknown formula at the reference.
  CompileResult Get(const std::string& name);
  // Compile a free source against this library's formulas.
  CompileResult CompileSource(std::string_view source, const std::vector<ParamDef>& params);

 private:
  CompileResult GetLocked(const std::string& name, std::vector<std::string>& stack);
  mutable std::recursive_mutex mu_;
  std::map<std::string, FormulaRecord> records_;
  std::map<std::string, ProgramPtr> compiled_;
};

// Results per formula, parameters, instrument and period; an update with one changed or
// appended last bar recomputes that bar only. Thread-safe; entries are independent.
class ResultCache {
 public:
  struct Key {
    const Program* program;
    std::string instrument;
    int period;
    std::vector<double> params;
    bool operator<(const Key& o) const;
  };
  // Evaluates (fully or incrementally) and copies the outputs out.
  std::vector<std::vector<double>> Evaluate(const ProgramPtr& program, const std::string& instrument,
                                            const Bars& bars, std::span<const double> params,
                                            bool lastBarOnly, bool* incremental = nullptr);
  void Clear();

 private:
  struct Entry {
    std::mutex mu;
    std::unique_ptr<Evaluator> ev;
    ProgramPtr program;
  };
  std::mutex mu_;
  std::map<Key, std::shared_ptr<Entry>> entries_;
};

}  // namespace kr::eval
