// The evaluator: each operation makes one pass over the bars with the column kernels.
#include <evalcore/core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "column_kernels.h"
#include "internal.h"

namespace kr::eval {

// Runs a compiled program over a series of bars, one operation after another, storing each result
// in the slot with the operation's index, where later operations read it. Run works out
// everything, RunFor just what one output reads, and Update starts at the last bar of the previous
// run or falls back to a full run. Exec does the work for all three. KeepForUpdates can then
// shorten columns to the tail the next update reads, using the needs that FindUpdateReads derives
// from the operations. Results stay here until the next run.
struct Evaluator::State {
  // Indexed like the program's operations; the entries of op.a are indexes into it, negative where
  // there is no input.
  std::vector<Col> slots;
  // A column's decimal units (see DecimalUnits).
  struct Units {
    // Equals the evaluator's pass while the contents are current. The first pass is 1, so 0 marks
    // units not yet worked out.
    uint64_t pass = 0;
    size_t lo = 0;  // valid for bars [lo, n)
    std::vector<double> v;
    UnitCounts counts;  // over [lo, n)
    std::vector<double> totals;  // UnitTotals from lo, when totalsPass is this pass
    uint64_t totalsPass = 0;
    std::vector<double> flat;  // a single value as a column
  };
  std::vector<Units> units;  // per slot, once a window reads them
  std::vector<RollingState> rolling;  // per operation: the plain window sums an update continues
  std::vector<uint64_t> donePass;      // per operation: the pass that has worked it out early
  uint64_t pass = 0;
  std::vector<std::unique_ptr<Evaluator>> subs;  // per operation, for opFormula
  // Per operation, whether the output RunFor last worked out (neededFor) reads it.
  std::vector<char> needed;
  size_t neededFor = SIZE_MAX;
};

Evaluator::Evaluator(ProgramPtr program) : program_(std::move(program)), state_(std::make_unique<State>()) {
  if (program_) {
    state_->slots.resize(program_->slotCount_);
    // Window sums and other formulas only where the program has them: callers keep
    // evaluators by the thousand, most of them without either.
    const auto& ops = program_->ops_;
    for (size_t i = 0; i < ops.size(); ++i) {
      switch (ops[i]->code) {
        case opStd: case opStdp: case opVar: case opVarp: case opMa: case opSum:
          // Sized for the whole program, because Exec indexes it by operation.
          state_->rolling.resize(ops.size());
          break;
        case opFormula:
          state_->subs.resize(ops.size());
          // A call of another formula gets an evaluator of its own, so that its columns survive
          // from one update to the next.
          state_->subs[i] = std::make_unique<Evaluator>(program_->subs_[ops[i]->sub]);
          break;
        default: break;
      }
    }
  }
}

Evaluator::~Evaluator() = default;

size_t Evaluator::OutputCount() const { return program_ ? program_->outputs_.size() : 0; }

// The result is a view, not a copy: of this evaluator's column, or of the caller's bars when the
// output is simply one of their columns. It lasts no longer than what it refers to. After RunFor
// the other outputs are empty. After KeepForUpdates, bars before the kept tail must not be read
// through it.
std::span<const double> Evaluator::Output(size_t i) const {
  if (!program_ || i >= program_->outputSlots_.size() || (only_ != SIZE_MAX && i != only_)) return {};
  const Col& c = state_->slots[program_->outputSlots_[i]];
  if (c.scalar) {
    // A single value is handed out as a column like every other output.
    auto& self = const_cast<Col&>(c);
    self.own.assign(size_, c.k);
    return {self.own.data(), size_};
  }
  return {c.p, size_};
}

std::span<const double> Evaluator::Output2(size_t i) const {
  // A negative slot marks an output without a second column. RunFor follows the first slot alone,
  // so nothing is handed out here after it.
  if (!program_ || i >= program_->outputSlots2_.size() || program_->outputSlots2_[i] < 0 || only_ != SIZE_MAX)
    return {};
  const Col& c = state_->slots[program_->outputSlots2_[i]];
  if (c.scalar) {
    auto& self = const_cast<Col&>(c);
    self.own.assign(size_, c.k);
    return {self.own.data(), size_};
  }
  return {c.p, size_};
}

void Evaluator::Run(const Bars& bars, std::span<const double> params) {
  only_ = SIZE_MAX;
  RunFrom0(bars, params);
}

// Shared by Run and RunFor, which set only_ beforehand. Parameters not given take their defaults,
// surplus ones are ignored.
void Evaluator::RunFrom0(const Bars& bars, std::span<const double> params) {
  if (!program_) return;
  params_ = program_->DefaultParams();
  for (size_t i = 0; i < params.size() && i < params_.size(); ++i) params_[i] = params[i];
  size_ = bars.Size();
  incremental_ = false;
  from_ = 0;
  if (bars.dropped > 0) {  // a run from the first bar needs them all
    // Size 0 leaves the outputs empty, and with ran_ false the next Update comes back to a full
    // run.
    size_ = 0;
    ran_ = false;
    return;
  }
  for (Col& c : state_->slots)  // a run from the first bar needs every column whole again
    if (c.base) {
      // own starts at bar base here, so its positions would not fit a run that indexes from bar 0.
      c.own.clear();
      c.base = 0;
    }
  Exec(bars, 0);
  ran_ = only_ == SIZE_MAX;  // after RunFor an update needs every column
}

// An output that does not exist or has no slot gets a full run instead. Which operations are
// needed depends on the output alone, so the list is kept for repeated calls with other bars or
// parameters.
void Evaluator::RunFor(size_t output, const Bars& bars, std::span<const double> params) {
  if (!program_) return;
  if (output >= program_->outputSlots_.size() || program_->outputSlots_[output] < 0) {
    Run(bars, params);
    return;
  }
  auto& needed = state_->needed;
  if (state_->neededFor != output) {
    // The operations sit after those they read: one pass from the output back finds them all.
    const auto& ops = program_->ops_;
    needed.assign(ops.size(), 0);
    // If the output sits in slot 7 and reads 3 and 5, the backward walk marks 3 and 5 when it
    // reaches 7, and their own inputs when it reaches them in turn.
    needed[static_cast<size_t>(program_->outputSlots_[output])] = 1;
    for (size_t oi = ops.size(); oi-- > 0;)
      if (needed[oi])
        for (int j = 0; j < ops[oi]->argc; ++j)
          if (ops[oi]->a[j] >= 0) needed[static_cast<size_t>(ops[oi]->a[j])] = 1;
    state_->neededFor = output;
  }
  only_ = output;
  RunFrom0(bars, params);
}

// Each column keeps the bars before the next update's first that a reader may still ask
// for: the operations named below read their inputs, and their own column, at most that
// many bars back; any other operation may read all of them (or write below where it starts).
// Keep in step with Exec.
void Program::FindUpdateReads() {
  constexpr size_t kAll = SIZE_MAX;
  const auto& ops = ops_;
  updateNeeds_.assign(ops.size(), 0);
  isOutput_.assign(ops.size(), 0);
  for (const auto* slots : {&outputSlots_, &outputSlots2_})
    for (int s : *slots)
      if (s >= 0) isOutput_[static_cast<size_t>(s)] = 1;
  for (size_t oi = 0; oi < ops.size(); ++oi) {
    const Program::Op& op = *ops[oi];
    // The whole column unless a case below says otherwise, so an operation nobody listed costs
    // memory but does not lose bars it reads.
    size_t inputs = kAll, own = kAll;
    switch (op.code) {
      case opConst: case opParam: case opOpen: case opHigh: case opLow: case opClose: case opVol: case opAmount:
        inputs = own = 0;  // what their readers read of them
        break;
      case opAdd: case opSub: case opMul: case opDiv: case opNeg: case opAbs: case opMax: case opMin:
      case opGt: case opLt: case opAnd: case opOr: case opSelect: case opNot: case opSqrt: case opLn:
      case opLog: case opExp: case opRound: case opIntPart: case opSign: case opPow: case opGe: case opLe:
      case opEq: case opNe: case opMod: case opIf: case opBetween: case opDate: case opYear: case opMonth:
      case opDay: case opTime: case opHour: case opMinute:
        inputs = own = 0;
        break;
      case opEma: case opSma: case opDma: case opValueWhen: case opBarsLast:  // the bar before
        inputs = 0;
        // An update starting at bar f continues the recursion from the operation's own result at f
        // - 1.
        own = 1;
        break;
      case opCross:
        inputs = 1;
        own = 0;
        break;
      case opRef:  // by a constant number of bars
        if (op.argc == 2 && op.a[1] >= 0 && ops[static_cast<size_t>(op.a[1])]->code == opConst &&
            WindowOf(ops[static_cast<size_t>(op.a[1])]->k) >= 0) {
          // With a constant shift of 5, the first updated bar reads the input five bars earlier. A
          // shift that varies per bar has no such bound and keeps the whole column.
          inputs = static_cast<size_t>(WindowOf(ops[static_cast<size_t>(op.a[1])]->k));
          own = 0;
        }
        break;
      default: break;
    }
    if (op.scalar) inputs = kAll;  // a single value may be worked out of a whole column
    updateNeeds_[oi] = std::max(updateNeeds_[oi], own);
    // A column read by several operations keeps the largest need among them.
    for (int j = 0; j < op.argc; ++j)
      if (op.a[j] >= 0)
        updateNeeds_[static_cast<size_t>(op.a[j])] = std::max(updateNeeds_[static_cast<size_t>(op.a[j])], inputs);
  }
  // Counts for the program as a whole: how many bars before the update's first the caller's bars
  // must still hold. A program not marked causal needs them all.
  updateReads_ = causal_ ? 0 : kAll;
  for (size_t oi = 0; oi < ops.size() && updateReads_ != kAll; ++oi) {
    switch (ops[oi]->code) {
      case opOpen: case opHigh: case opLow: case opClose: case opVol: case opAmount:
        updateReads_ = std::max(updateReads_, updateNeeds_[oi]);  // a column of the bars, read by its readers
        columnOutput_ = columnOutput_ || isOutput_[oi];
        break;
      // Operations that read the bars themselves, not through one of their columns, or
      // another series.
      case opDate: case opTime: case opYear: case opMonth: case opDay: case opHour: case opMinute:
      case opPeriod: case opCapital: case opFinance: case opHost: case opSar: case opZhangDie:
      case opHuanShou: case opZhenDang: case opBetweenOpen: case opBetweenClose: case opBetweenLow:
      case opBetweenHigh: case opBetweenVol: case opBetweenAmount: case opBetweenBegin: case opBetweenEnd:
      case opFormula: case opOther:
        // Exec indexes the bars from bar 0 for these, without the shift that pointAt applies for
        // dropped bars, so they need the series whole. A new operation that reads the bars
        // directly belongs in this list.
        updateReads_ = kAll;
        break;
      default: break;
    }
  }
}

// Cuts columns to their tail between updates to save memory; back is how many earlier bars of the
// outputs the caller still wants to read. Does nothing unless a complete run came before.
void Evaluator::KeepForUpdates(size_t back) {
  if (!program_ || !ran_ || size_ == 0) return;
  auto& S = state_->slots;
  const size_t from = size_ - 1;  // where the next update starts
  for (size_t s = 0; s < S.size(); ++s) {
    Col& c = S[s];
    const size_t need = std::max(program_->updateNeeds_[s], program_->isOutput_[s] ? back : 0);
    // Left whole are single values, columns that may be read entirely, and columns that point into
    // the bars instead of own.
    if (c.scalar || need == SIZE_MAX || c.own.empty() || c.p != c.own.data() - c.base) continue;
    // After 1000 bars the next update starts at bar 999: a filter that needs 1 keeps bars 998 and
    // 999, and an output with back 10 keeps 989 to 999.
    const size_t keep = from - std::min(from, need);
    if (keep <= c.base) continue;
    std::vector<double> tail(c.p + keep, c.p + size_);
    c.own.swap(tail);
    c.base = keep;
    // Moved back by keep so that p[i] still means bar i. Indexes below keep lie outside the
    // buffer.
    c.p = c.own.data() - keep;
    if (t_spare.size() < kSpareColumns) t_spare.push_back(std::move(tail));
  }
}

// Tells the caller how many bars before the next update's first have to stay in the bars it
// passes; SIZE_MAX means the whole series. back matters when an output is itself a column of the
// bars, since that output is read straight from them.
size_t Evaluator::UpdateReadsBack(size_t back) const {
  if (!program_ || program_->updateReads_ == SIZE_MAX) return SIZE_MAX;
  return program_->columnOutput_ ? std::max(program_->updateReads_, back) : program_->updateReads_;
}

// Works out the last bar of the previous run again, as it may have changed, and then the bars
// added after it. That the bars before it are the same as last time is up to the caller. Changed
// parameters, a shorter series or a program not marked causal lead to a full run.
void Evaluator::Update(const Bars& bars, std::span<const double> params) {
  if (!program_) return;
  std::vector<double> p = program_->DefaultParams();
  for (size_t i = 0; i < params.size() && i < p.size(); ++i) p[i] = params[i];
  // NaN does not equal itself, so two missing parameters are matched explicitly; otherwise one of
  // them would force a full run at each update.
  bool same = ran_ && p.size() == params_.size() &&
              std::equal(p.begin(), p.end(), params_.begin(),
                         [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); });
  if (!same || !program_->causal_ || size_ == 0 || bars.Size() < size_) {
    Run(bars, params);
    return;
  }
  size_t from = size_ - 1;
  // With from at 999 and 990 bars dropped, 9 earlier bars are held: a program that reads 5 back
  // goes on, one that reads 20 goes to Run, which gives no values while bars are dropped.
  if (bars.dropped > 0 && (bars.dropped > from || program_->updateReads_ > from - bars.dropped)) {
    Run(bars, params);  // it reads bars no longer held: no values
    return;
  }
  size_ = bars.Size();
  incremental_ = true;
  from_ = from;
  Exec(bars, from);
}

// Keep in step with the operations below that read a column of the bars other than close,
// date and time.
unsigned Program::BarColumns() const {
  unsigned columns = 0;
  for (const auto& op : ops_) {
    switch (op->code) {
      case opOpen: case opBetweenOpen: columns |= kColumnOpen; break;
      case opHigh: case opBetweenHigh: columns |= kColumnHigh; break;
      case opLow: case opBetweenLow: columns |= kColumnLow; break;
      case opVol: case opBetweenVol: case opHuanShou: columns |= kColumnVol; break;
      case opAmount: case opBetweenAmount: columns |= kColumnAmount; break;
      case opSar: case opZhenDang: columns |= kColumnHigh | kColumnLow; break;
      case opFormula: {
        const auto sub = static_cast<size_t>(op->sub);
        // A formula that cannot be resolved counts as reading every column, so that none it might
        // need is left out of the mask.
        columns |= sub < subs_.size() && subs_[sub] ? subs_[sub]->BarColumns() : kAllColumns;
        break;
      }
      default: break;
    }
  }
  return columns;
}

// Keep in step with the operations below that read the bars' dates or times.
bool Program::ReadsDates() const {
  for (const auto& op : ops_) {
    switch (op->code) {
      case opDate: case opYear: case opMonth: case opDay: case opTime: case opHour: case opMinute:
      case opBetweenOpen: case opBetweenClose: case opBetweenLow: case opBetweenHigh: case opBetweenVol:
      case opBetweenAmount: case opBetweenBegin: case opBetweenEnd: case opOther:
        return true;
      case opFormula: {
        const auto sub = static_cast<size_t>(op->sub);
        // Period 0 stands for the calling bars themselves. With another period the two series are
        // matched by date, whatever the called formula reads.
        if (op->period != 0 || sub >= subs_.size() || !subs_[sub] || subs_[sub]->ReadsDates()) return true;
        break;
      }
      default: break;
    }
  }
  return false;
}

// Fills the slots for bars [from, n) in program order, which matters because an operation reads
// slots filled before it. Filters with fixed weights and pairs of window extremes are taken
// together ahead of their turn; the rest go through the branch for single values or the switch.
// Cases that change earlier bars, or keep no state to continue from, ignore from and refill the
// column from bar 0.
void Evaluator::Exec(const Bars& bars, size_t from) {
  const size_t n = bars.Size();
  auto& S = state_->slots;
  const auto& ops = program_->ops_;
  const uint64_t pass = ++state_->pass;
  // Decimal units of a column, worked out once per pass for every window function that reads it.
  auto unitsOf = [&](int slot, size_t lo) -> State::Units& {
    // Made at the first window that asks, for every slot at once (a reference handed out
    // stays valid): most evaluators, kept by the thousand, have none.
    if (state_->units.size() < S.size()) state_->units.resize(S.size());
    auto& u = state_->units[slot];
    if (u.pass != pass) {
      u.pass = pass;
      // An empty range at the end of the series; requests extend it towards the first bar.
      u.lo = n;
      u.counts = {};
    }
    if (u.v.size() < n) u.v.resize(n);
    const Col& c = S[slot];
    if (c.scalar) {
      u.flat.assign(n, c.k);
      u.lo = n;  // a single value's column is filled afresh for each reader
      u.counts = {};
    }
    // Converts just the missing front part: with bars 50 to 99 done, a request from 20 converts 20
    // to 49 and merges the counts. Totals already made began at the old lo, so they are discarded.
    if (lo < u.lo) {
      const UnitCounts more = DecimalUnitsOf(c.scalar ? u.flat.data() : c.p, lo, u.lo, u.v.data());
      u.counts.Merge(more);
      u.lo = lo;
      u.totalsPass = 0;
    }
    return u;
  };
  // Recursive filters with fixed weights over columns whose inputs are ready run in one pass,
  // up to kGroup of them: their dependency chains then overlap instead of following one
  // another (RSI's six, KDJ's K and the D over it, MACD's two averages). A filter may take a
  // filter of the group before it as its input; each keeps its own operations, so the values
  // are those of one pass each.
  auto filterWeights = [&](const Program::Op& op, double& a, double& b) {
    if ((op.code != opEma && op.code != opSma) || op.scalar || S[op.a[0]].scalar) return false;
    if (!S[op.a[1]].scalar || (op.code == opSma && !S[op.a[2]].scalar)) return false;
    double N = S[op.a[1]].k;
    double M = op.code == opSma ? S[op.a[2]].k : 2.0;
    double den = op.code == opSma ? N : N + 1;
    if (std::isnan(N) || std::isnan(M) || N < 1 || den == 0) return false;
    // The two weights add up to 1. For opEma a length of 12 gives 2/13 and 11/13; for opSma, N 3
    // and M 1 give 1/3 and 2/3.
    a = M / den;
    b = (op.code == opSma ? N - M : N - 1) / den;
    return true;
  };
  constexpr size_t kGroup = 6, kLookAhead = 24;
  auto& done = state_->donePass;
  done.resize(ops.size());
  if (only_ != SIZE_MAX)  // operations the wanted output does not read count as worked out
    for (size_t oi = 0; oi < ops.size(); ++oi)
      if (!state_->needed[oi]) done[oi] = pass;
  for (size_t oi = 0; oi < ops.size(); ++oi) {
    if (done[oi] == pass) continue;  // worked out with a group of filters before
    const Program::Op& op = *ops[oi];
    Col& out = S[oi];
    // Two window extremes are worked out together below, so the second must not read the column of
    // the first.
    auto independent = [&](const Program::Op& next) {
      for (int j = 0; j < next.argc; ++j)
        if (next.a[j] == static_cast<int>(oi)) return false;
      return true;
    };
    FilterGroup g;
    if (filterWeights(op, g.a[0], g.b[0])) {
      size_t members[kGroup] = {oi};
      g.count = 1;
      double* written[kGroup] = {};
      // Stores into the entry of the newest member, so g.count must already include k when this is
      // called.
      auto start = [&](size_t k) { written[g.count - 1] = Written(S[k], n); };
      start(oi);
      for (size_t k = oi + 1; k < ops.size() && k <= oi + kLookAhead && g.count < kGroup; ++k) {
        const Program::Op& next = *ops[k];
        if (done[k] == pass || (next.code != opEma && next.code != opSma)) continue;
        bool ready = true;  // inputs worked out before oi, or the input is a member
        for (int j = 0; j < next.argc; ++j) {
          const auto in = static_cast<size_t>(next.a[j]);
          // Lengths and weights must have been worked out before oi, since they are read while the
          // group is being collected. The filtered column may come from the group itself, because
          // it is not read until the filters run.
          ready &= in < oi || (j == 0 && std::find(members, members + g.count, in) != members + g.count);
        }
        if (!ready || !filterWeights(next, g.a[g.count], g.b[g.count])) continue;
        members[g.count++] = k;
        start(k);
      }
      // A filter that found no companions goes on to its ordinary case in the switch.
      if (g.count > 1) {
        for (size_t m = 0; m < g.count; ++m) {
          g.x[m] = S[ops[members[m]]->a[0]].p;
          g.o[m] = written[m];
          // Makes the outer loop skip these operations when it reaches them.
          done[members[m]] = pass;
        }
        RunFilters(g, from, n);
        continue;
      }
    }
    // HHV and LLV over the same window length (the range of a bar) share one window pass.
    auto extremeWindow = [&](const Program::Op& o, long& N) {
      if ((o.code != opHhv && o.code != opLlv) || o.scalar || S[o.a[0]].scalar || !S[o.a[1]].scalar ||
          std::isnan(S[o.a[1]].k))
        return false;
      N = WindowOf(S[o.a[1]].k);
      return true;
    };
    long w1 = 0, w2 = 0;
    if (oi + 1 < ops.size() && done[oi + 1] != pass && extremeWindow(op, w1) && independent(*ops[oi + 1]) &&
        extremeWindow(*ops[oi + 1], w2) && w1 == w2) {
      const Program::Op& op2 = *ops[oi + 1];
      Col& out2 = S[oi + 1];
      for (Col* c : {&out, &out2}) {
        c->scalar = false;
        c->own.resize(n);
        c->p = c->own.data();
      }
      const double* x1 = S[op.a[0]].p;
      const double* x2 = S[op2.a[0]].p;
      const bool hi1 = op.code == opHhv, hi2 = op2.code == opHhv;
      double* o1 = out.own.data();
      double* o2 = out2.own.data();
      if (hi1) WindowExtreme<true>(x1, from, n, w1, o1);
      else WindowExtreme<false>(x1, from, n, w1, o1);
      if (hi2) WindowExtreme<true>(x2, from, n, w2, o2);
      else WindowExtreme<false>(x2, from, n, w2, o2);
      // Steps over the second operation, whose column is already filled.
      ++oi;
      continue;
    }
    auto A = [&](int j) -> const Col& { return S[op.a[j]]; };
    // Single values are worked out afresh in an update too, because a lookup may answer
    // differently by then. They stay NaN where a lookup finds nothing.
    if (op.scalar) {
      out.scalar = true;
      double v = NaN;
      switch (op.code) {
        case opConst: v = op.k; break;
        // op.k holds the parameter's index here, not a value.
        case opParam: v = params_[static_cast<size_t>(op.k)]; break;
        case opPeriod: v = bars.period; break;
        case opCapital: v = bars.capital; break;
        case opNull: v = NaN; break;
        case opFinance: {
          auto it = bars.finance.find(static_cast<int>(op.k));
          v = it == bars.finance.end() ? NaN : it->second;
          break;
        }
        case opHost: {
          if (bars.hostValue) {
            std::vector<double> args;
            for (int j = 0; j < op.argc; ++j) args.push_back(ScalarOf(A(j), n));
            v = bars.hostValue(op.s, args);
          }
          break;
        }
        case opBetweenOpen: case opBetweenClose: case opBetweenLow: case opBetweenHigh:
        case opBetweenVol: case opBetweenAmount: case opBetweenBegin: case opBetweenEnd: {
          Interval iv = IntervalOf(bars);
          // The interval is half open, [first, last), so its final bar is last - 1. An empty one
          // leaves NaN.
          if (iv.first >= iv.last) break;
          if (op.code == opBetweenOpen) v = bars.open[iv.first];
          else if (op.code == opBetweenClose) v = bars.close[iv.last - 1];
          else if (op.code == opBetweenBegin) v = iv.first < bars.date.size() ? bars.date[iv.first] : NaN;
          else if (op.code == opBetweenEnd) v = iv.last - 1 < bars.date.size() ? bars.date[iv.last - 1] : NaN;
          else {
            // The infinite starting values give way to the first bar compared; the sums start at
            // 0.
            double acc = op.code == opBetweenLow ? HUGE_VAL : op.code == opBetweenHigh ? -HUGE_VAL : 0;
            for (size_t i = iv.first; i < iv.last; ++i) {
              if (op.code == opBetweenLow) acc = std::min(acc, bars.low[i]);
              else if (op.code == opBetweenHigh) acc = std::max(acc, bars.high[i]);
              else if (op.code == opBetweenVol) acc += bars.vol[i];
              else acc += bars.amount[i];
            }
            v = acc;
          }
          break;
        }
        default:  // element-wise over single values
          v = ElemValue(op.code, op.argc > 0 ? A(0).k : NaN, op.argc > 1 ? A(1).k : NaN,
                        op.argc > 2 ? A(2).k : NaN);
      }
      out.k = v;
      continue;
    }
    out.scalar = false;
    auto pointAt = [&](const std::vector<double>& v) {
      const size_t dropped = bars.dropped;
      if (dropped + v.size() >= n) {
        // v[0] is the first bar still held. With 100 bars dropped the pointer moves back by 100,
        // so that p[100] reads v[0]. Nothing is copied, so the column is valid just as long as the
        // bars are.
        out.p = v.data() - dropped;
      } else {  // a short column reads as no value past its end
        out.own.assign(n, NaN);
        std::copy(v.begin(), v.end(), out.own.begin() + static_cast<std::ptrdiff_t>(dropped));
        out.p = out.own.data();
      }
    };
    switch (op.code) {
      case opOpen: pointAt(bars.open); continue;
      case opHigh: pointAt(bars.high); continue;
      case opLow: pointAt(bars.low); continue;
      case opClose: pointAt(bars.close); continue;
      case opVol: pointAt(bars.vol); continue;
      case opAmount: pointAt(bars.amount); continue;
      default: break;
    }
    // The columns of the bars have already moved on to the next operation and take no buffer. The
    // recursive cases below rely on o still holding the earlier results, at least the one at from
    // - 1.
    double* o = Written(out, n);
    const int code = op.code;
    switch (code) {
      case opDate: case opYear: case opMonth: case opDay:
        for (size_t i = from; i < n; ++i) {
          double d = i < bars.date.size() ? bars.date[i] : NaN;
          long di = static_cast<long>(d);
          // Dates are numbers of the form yyyymmdd: 20240315 gives 2024, 3 and 15.
          o[i] = code == opDate ? d : code == opYear ? di / 10000 : code == opMonth ? (di / 100) % 100 : di % 100;
          if (std::isnan(d)) o[i] = NaN;
        }
        break;
      case opTime: case opHour: case opMinute:
        for (size_t i = from; i < n; ++i) {
          if (i >= bars.time.size()) { o[i] = NaN; continue; }
          int t = bars.time[i];
          // Times are hour * 100 + minute: 1435 gives 14 and 35.
          o[i] = code == opTime ? t : code == opHour ? t / 100 : t % 100;
        }
        break;
      case opAdd: Map2(o, A(0), A(1), from, n, [](double a, double b) { return a + b; }); break;
      case opSub: Map2(o, A(0), A(1), from, n, [](double a, double b) { return a - b; }); break;
      case opMul: Map2(o, A(0), A(1), from, n, [](double a, double b) { return a * b; }); break;
      case opDiv: Map2(o, A(0), A(1), from, n, [](double a, double b) { return Quot(a, b); }); break;
      // The common element-wise operations get their own loops; the rest share one.
      case opNeg: Map1(o, A(0), from, n, [](double a) { return -a; }); break;
      case opAbs: Map1(o, A(0), from, n, [](double a) { return std::fabs(a); }); break;
      case opMax: Map2(o, A(0), A(1), from, n, [](double a, double b) { return MaxOf(a, b); }); break;
      case opMin: Map2(o, A(0), A(1), from, n, [](double a, double b) { return MinOf(a, b); }); break;
      case opGt: Map2(o, A(0), A(1), from, n, [](double a, double b) { return Cmp(a, b, a > b); }); break;
      case opLt: Map2(o, A(0), A(1), from, n, [](double a, double b) { return Cmp(a, b, a < b); }); break;
      case opAnd: Map2(o, A(0), A(1), from, n, [](double a, double b) { return T(a) && T(b) ? 1.0 : 0.0; }); break;
      case opOr: Map2(o, A(0), A(1), from, n, [](double a, double b) { return T(a) || T(b) ? 1.0 : 0.0; }); break;
      case opSelect: Map2(o, A(0), A(1), from, n, [](double a, double b) { return T(a) ? b : NaN; }); break;
      case opNot: case opSqrt: case opLn: case opLog: case opExp: case opRound: case opIntPart: case opSign:
        Map1(o, A(0), from, n, [code](double a) { return ElemValue(code, a, 0, 0); });
        break;
      case opPow: case opGe: case opLe: case opEq: case opNe: case opMod:
        Map2(o, A(0), A(1), from, n, [code](double a, double b) { return ElemValue(code, a, b, 0); });
        break;
      case opIf: case opBetween:
        Map3(o, A(0), A(1), A(2), from, n, [code](double a, double b, double c) { return ElemValue(code, a, b, c); });
        break;
      case opEma: case opSma: {
        const Col& x = A(0);
        if (!A(1).scalar || (code == opSma && !A(2).scalar)) {
          // Weights that change per bar; a bar without usable weights has no value, and the
          // filter starts again from the input after it.
          double prev = from > 0 ? o[from - 1] : NaN;
          for (size_t i = from; i < n; ++i) {
            const double N = A(1).at(i), M = code == opSma ? A(2).at(i) : 2.0;
            const double den = code == opSma ? N : N + 1;
            const double wOld = code == opSma ? N - M : N - 1;
            const double v = x.at(i);
            double y = NaN;
            if (!std::isnan(N) && !std::isnan(M) && N >= 1 && den != 0)
              y = std::isnan(prev) ? v : (M / den) * v + (wOld / den) * prev;
            o[i] = prev = y;
          }
          break;
        }
        double N = A(1).k;
        double M = code == opSma ? A(2).k : 2.0;
        double den = code == opSma ? N : N + 1;
        double wNew = M, wOld = code == opSma ? N - M : N - 1;
        // Has to come before the division below: a missing length or one under 1 yields no usable
        // weights, and the bars get no value.
        if (std::isnan(N) || std::isnan(M) || N < 1 || den == 0) { std::fill(o + from, o + n, NaN); break; }
        // Weights instead of a division per bar keep the recursion's dependency chain short.
        const double a = wNew / den, b = wOld / den;
        double prev = from > 0 ? o[from - 1] : NaN;
        if (!x.scalar) {
          const double* px = x.p;
          // With a and b both 0.5, the inputs 10, 12, missing, 20 give 10, 11, missing, 20: the
          // gap makes prev missing, and the filter starts again from 20.
          for (size_t i = from; i < n; ++i) {
            double v = px[i];
            double y = a * v + b * prev;
            // Only a missing previous value needs the seed; testing the result keeps the
            // check off the recursion's dependency chain. A missing input stays missing.
            if (std::isnan(y) && std::isnan(prev)) [[unlikely]] y = v;
            o[i] = y;
            prev = y;
          }
          break;
        }
        for (size_t i = from; i < n; ++i) {
          double v = x.at(i);
          double y = std::isnan(prev) ? v : a * v + b * prev;
          o[i] = y;
          prev = y;
        }
        break;
      }
      case opDma: {
        const Col& x = A(0);
        const Col& a = A(1);
        double prev = from > 0 ? o[from - 1] : NaN;
        for (size_t i = from; i < n; ++i) {
          double v = x.at(i), w = a.at(i);
          // Here the weight comes from a column. A missing input or weight leaves the bar without
          // a value, and the next usable bar starts again from its own input.
          double y = std::isnan(v) || std::isnan(w) ? NaN : std::isnan(prev) ? v : w * v + (1 - w) * prev;
          o[i] = y;
          prev = y;
        }
        break;
      }
      case opWma: {
        const Col& x = A(0);
        const Col& nn = A(1);
        for (size_t i = from; i < n; ++i) {
          const long N = WindowOf(nn.at(i));
          // Without N bars there is no value; the window is not shortened.
          if (N < 1 || static_cast<long>(i) < N - 1) { o[i] = NaN; continue; }
          double s = 0;
          // The newest bar weighs N and the oldest 1. For 10, 20, 30 and N 3 the result is (3 * 30
          // + 2 * 20 + 1 * 10) / 6, about 23.33.
          for (long j = 0; j < N; ++j) s += (N - j) * x.at(i - j);
          o[i] = s / (N * (N + 1) / 2.0);
        }
        break;
      }
      case opRef: case opRefx: {
        const Col& x = A(0);
        const Col& nn = A(1);
        if (code == opRef && nn.scalar && !x.scalar && WindowOf(nn.k) >= 0) {
          const size_t k = static_cast<size_t>(WindowOf(nn.k));
          // The first bar that has a source. For a shift of 2 over 5 bars, bars 0 and 1 get no
          // value and bars 2 to 4 copy 0 to 2. In an update from bar 99, mid is 99 and the copy
          // starts at bar 97.
          const size_t mid = std::min(n, std::max(from, k));
          std::fill(o + from, o + mid, NaN);
          if (mid < n) std::memcpy(o + mid, x.p + (mid - k), (n - mid) * sizeof *o);
          break;
        }
        for (size_t i = from; i < n; ++i) {
          long k = WindowOf(nn.at(i));
          if (k < 0) { o[i] = NaN; continue; }
          // opRefx looks ahead instead of back, so its last k bars have no value.
          long j = code == opRef ? static_cast<long>(i) - k : static_cast<long>(i) + k;
          o[i] = j < 0 || j >= static_cast<long>(n) ? NaN : x.at(j);
        }
        break;
      }
      case opHhv: case opLlv: case opHhvBars: case opLlvBars: {
        const Col& x = A(0);
        const Col& nn = A(1);
        const bool hi = code == opHhv || code == opHhvBars;
        const bool bars_ = code == opHhvBars || code == opLlvBars;
        if (!bars_ && nn.scalar && !x.scalar && !std::isnan(nn.k)) {
          const long N = WindowOf(nn.k);
          if (hi) WindowExtreme<true>(x.p, from, n, N, o);
          else WindowExtreme<false>(x.p, from, n, N, o);
          break;
        }
        for (size_t i = from; i < n; ++i) {
          double wv = nn.at(i);
          if (std::isnan(wv)) { o[i] = NaN; continue; }
          long N = WindowOf(wv);
          // A length of 0 or less, or one longer than the bars so far, opens the window at the
          // first bar instead of giving no value.
          size_t lo = N <= 0 || static_cast<long>(i) + 1 < N ? 0 : i + 1 - N;
          double best = NaN;
          size_t at = 0;
          for (size_t j = i + 1; j-- > lo;) {  // newest first: ties keep the latest bar
            double v = x.at(j);
            if (std::isnan(v)) continue;
            if (std::isnan(best) || (hi ? v > best : v < best)) { best = v; at = j; }
          }
          // The two bar-counting variants give the distance back to the extreme, 0 when this bar
          // holds it.
          o[i] = bars_ ? (std::isnan(best) ? NaN : static_cast<double>(i - at)) : best;
        }
        break;
      }
      case opCount: case opExist: case opEvery: {
        const Col& x = A(0);
        const Col& nn = A(1);
        for (size_t i = from; i < n; ++i) {
          double wv = nn.at(i);
          if (std::isnan(wv)) { o[i] = NaN; continue; }
          long N = WindowOf(wv);
          // opCount and opExist make do with a shorter window near the start; opEvery is 0 until N
          // bars exist.
          if (code == opEvery && (N < 1 || static_cast<long>(i) + 1 < N)) { o[i] = 0; continue; }
          size_t lo = N <= 0 || static_cast<long>(i) + 1 < N ? 0 : i + 1 - N;
          long cnt = 0;
          for (size_t j = lo; j <= i; ++j) cnt += T(x.at(j));
          long len = static_cast<long>(i - lo + 1);
          o[i] = code == opCount ? cnt : code == opExist ? (cnt > 0) : (cnt == len);
        }
        break;
      }
      case opCross: {
        const Col& a = A(0);
        const Col& b = A(1);
        for (size_t i = from; i < n; ++i) {
          if (i == 0) { o[i] = 0; continue; }
          double a0 = a.at(i), b0 = b.at(i), a1 = a.at(i - 1), b1 = b.at(i - 1);
          // Equal values on the bar before count as not yet above, so a line that touched the
          // other and then rose does cross.
          o[i] = a0 > b0 && a1 <= b1 ? 1.0 : 0.0;  // comparisons with NaN are false
        }
        break;
      }
      case opLongCross: {
        const Col& a = A(0);
        const Col& b = A(1);
        const Col& nn = A(2);
        for (size_t i = from; i < n; ++i) {
          const long N = WindowOf(nn.at(i));
          bool ok = N >= 1 && static_cast<long>(i) >= N && a.at(i) > b.at(i);
          // The N bars before must all lie strictly below; one equal or missing value among them
          // cancels the cross.
          for (long j = 1; ok && j <= N; ++j) ok = a.at(i - j) < b.at(i - j);
          o[i] = ok ? 1.0 : 0.0;
        }
        break;
      }
      case opValueWhen: {
        const Col& c = A(0);
        const Col& x = A(1);
        // The last value taken is carried forward through the operation's own column, which is why
        // an update needs just one earlier bar of it.
        for (size_t i = from; i < n; ++i) o[i] = T(c.at(i)) ? x.at(i) : (i > 0 ? o[i - 1] : NaN);
        break;
      }
      case opBarsLast: {
        const Col& c = A(0);
        // Counts on from its own previous result. Before the first true bar that result is NaN,
        // and NaN + 1 stays NaN.
        for (size_t i = from; i < n; ++i) o[i] = T(c.at(i)) ? 0.0 : (i > 0 ? o[i - 1] + 1 : NaN);
        break;
      }
      case opBarsCount: case opBarsSince: {
        const Col& c = A(0);
        size_t first = n;
        // Searches from bar 0 even in an update, since first is not kept between passes. On the
        // bar found, opBarsCount gives 1 and opBarsSince 0.
        for (size_t j = 0; j < n; ++j) {
          double v = c.at(j);
          if (code == opBarsCount ? !std::isnan(v) : T(v)) { first = j; break; }
        }
        for (size_t i = from; i < n; ++i)
          o[i] = i < first ? NaN : static_cast<double>(i - first) + (code == opBarsCount ? 1 : 0);
        break;
      }
      case opFilter: {
        const Col& x = A(0);
        const Col& nn = A(1);
        for (size_t i = from; i < n; ++i) {
          const long N = WindowOf(nn.at(i));
          bool ok = T(x.at(i));
          // Looks back at accepted signals, not at raw ones. With N 3 and signals at bars 10, 12
          // and 14, bar 10 suppresses 12, but 14 passes because the results at 11 to 13 are all 0.
          for (long j = 1; ok && j <= N && static_cast<long>(i) - j >= 0; ++j)
            if (o[i - j] == 1.0) ok = false;
          o[i] = ok ? 1.0 : 0.0;
        }
        break;
      }
      case opBackSet: {
        const Col& x = A(0);
        const Col& nn = A(1);
        // A signal marks bars before itself, so the column is rebuilt from bar 0. With N 3, a
        // signal at bar 10 sets bars 8, 9 and 10.
        std::fill(o, o + n, 0.0);
        for (size_t i = 0; i < n; ++i) {
          const long N = WindowOf(nn.at(i));
          if (T(x.at(i)) && N > 0)
            for (long j = 0; j < N && static_cast<long>(i) - j >= 0; ++j) o[i - j] = 1.0;
        }
        break;
      }
      case opStd: case opStdp: case opVar: case opVarp: case opMa: case opSum: {
        // Indexed by code - opStd, so opStd, opStdp, opVar and opVarp must stay consecutive and in
        // this order. opMa and opSum are tested first and do not reach the table.
        static constexpr Moment kind[] = {Moment::Std, Moment::Stdp, Moment::Var, Moment::Varp};
        const Moment m = code == opMa ? Moment::Mean : code == opSum ? Moment::Sum : kind[code - opStd];
        const Col& x = A(0);
        const Col& nn = A(1);
        const long N = nn.scalar ? WindowOf(nn.k) : -1;
        const double* px = x.scalar ? nullptr : x.p;
        if (nn.scalar && N >= 1) {
          auto unitsFrom = [&](size_t lo, bool wantTotals) {
            State::Units& u = unitsOf(op.a[0], lo);
            UnitsView view{u.v.data(), u.lo, u.counts};
            // Worth it for a full run over decimals, where every window of the column reads them.
            if (wantTotals && u.lo == 0 && u.counts.none == 0 && u.counts.maxAbs * static_cast<double>(n) < 0x1p53) {
              // The product tested above bounds the largest possible sum; below 2^53 a double
              // holds whole numbers exactly, so the running totals are not rounded. One set of
              // totals serves the windows over the same column for this pass.
              if (u.totalsPass != pass) {
                if (u.totals.size() < n) u.totals.resize(n);
                UnitTotals(u.v.data(), 0, n, u.totals.data());
                u.totalsPass = pass;
              }
              view.totals = u.totals.data();
            }
            return view;
          };
          // A request from n converts no units; it merely fills flat, which gives a single value
          // the form of a column.
          if (!px) px = unitsOf(op.a[0], n).flat.data();
          RollingMoments(m, px, unitsFrom, N, from, n, o, state_->rolling[oi]);
        } else if (!nn.scalar || (N == 0 && m == Moment::Sum)) {
          if (!px) {
            unitsOf(op.a[0], 0);
            px = state_->units[op.a[0]].flat.data();
          }
          // Handles lengths that vary from bar to bar, and a sum with the constant length 0.
          VaryingMoments(m, px, nn, from, n, o);
        } else {
          // What remains are constant lengths below 1, which give no value.
          std::fill(o + from, o + n, NaN);
        }
        break;
      }
      case opAveDev: case opDevSq: case opSlope: case opForcast: {
        static constexpr Stat kind[] = {Stat::AveDev, Stat::DevSq, Stat::Slope, Stat::Forcast};
        // The table depends on the order of the four operation codes, as the one for the moments
        // does. No running state is kept: WindowStat is asked for each bar's window separately.
        const Stat s = kind[code - opAveDev];
        const Col& x = A(0);
        const Col& nn = A(1);
        for (size_t i = from; i < n; ++i) o[i] = WindowStat(s, x, i, WindowOf(nn.at(i)));
        break;
      }
      case opLast: {
        const Col& x = A(0);
        const Col& na = A(1);
        const Col& nb = A(2);
        for (size_t i = from; i < n; ++i) {
          long a = WindowOf(na.at(i)), b = WindowOf(nb.at(i));
          // With a 5 and b 2, bar 20 tests bars 15 to 18; an a of 0 starts at the first bar. A
          // window that would begin before the first bar gives 0, not a missing value.
          long hi = static_cast<long>(i) - b;
          long lo = a == 0 ? 0 : static_cast<long>(i) - a;
          bool ok = a >= 0 && b >= 0 && lo >= 0 && hi >= 0 && lo <= hi;
          for (long j = lo; ok && j <= hi; ++j) ok = T(x.at(j));
          o[i] = ok ? 1.0 : 0.0;
        }
        break;
      }
      case opSar: {
        // The trend state is not kept in the column, so the whole series is recomputed.
        long N = WindowOf(ScalarOf(A(0), n));
        // Both arrive in hundredths: 2 and 20 mean a step of 0.02 and a limit of 0.2.
        double step = ScalarOf(A(1), n) / 100, limit = ScalarOf(A(2), n) / 100;
        std::fill(o, o + n, NaN);
        if (N < 1 || static_cast<long>(n) < N || !(step > 0) || !(limit > 0)) break;
        size_t s0 = static_cast<size_t>(N - 1);
        // The first N bars set the start: their closes decide the trend, sar takes the far end of
        // their range and ep the end the trend is heading for.
        bool up = bars.close[s0] >= bars.close[0];
        double hh = -HUGE_VAL, ll = HUGE_VAL;
        for (size_t j = 0; j <= s0; ++j) {
          hh = std::max(hh, bars.high[j]);
          ll = std::min(ll, bars.low[j]);
        }
        double sar = up ? ll : hh, ep = up ? hh : ll, af = step;
        o[s0] = sar;
        for (size_t i = s0 + 1; i < n; ++i) {
          // sar moves first, using ep and af as the bar before left them: from 10 towards 12 at
          // 0.02 it reaches 10.04. The reversal is tested against the moved value. On a reversal
          // sar takes the old extreme, so it has to be set before ep is replaced by this bar's
          // price.
          sar += af * (ep - sar);
          if (up && bars.low[i] < sar) {
            up = false; sar = ep; ep = bars.low[i]; af = step;
          } else if (!up && bars.high[i] > sar) {
            up = true; sar = ep; ep = bars.high[i]; af = step;
          } else if (up && bars.high[i] > ep) {
            ep = bars.high[i]; af = std::min(af + step, limit);
          } else if (!up && bars.low[i] < ep) {
            ep = bars.low[i]; af = std::min(af + step, limit);
          }
          o[i] = sar;
        }
        break;
      }
      case opConstLast: {
        // The newest value is written to the whole column, so a new bar changes the earlier ones
        // as well.
        double v = n ? A(0).at(n - 1) : NaN;
        std::fill(o, o + n, v);
        break;
      }
      case opZhangDie: {
        const Col& nn = A(0);
        for (size_t i = from; i < n; ++i) {
          long N = WindowOf(nn.at(i));
          if (N < 0 || static_cast<long>(i) < N) { o[i] = NaN; continue; }
          double base = bars.close[i - N];
          // The change in percent against the close N bars ago: from 10 to 11 gives 10. A base of
          // 0 gives no value.
          o[i] = base == 0 ? NaN : (bars.close[i] - base) / base * 100;
        }
        break;
      }
      case opHuanShou: {
        const Col& nn = A(0);
        double cap = bars.capital;
        for (size_t i = from; i < n; ++i) {
          long N = WindowOf(nn.at(i));
          // The window includes this bar, so N - 1 earlier bars are enough. Missing or zero
          // capital gives no value instead of a division by it.
          if (N < 1 || static_cast<long>(i) < N - 1 || std::isnan(cap) || cap == 0) { o[i] = NaN; continue; }
          double s = 0;
          for (long j = 0; j < N; ++j) s += bars.vol[i - j];
          o[i] = s / cap * 100;
        }
        break;
      }
      case opZhenDang: {
        const Col& nn = A(0);
        for (size_t i = from; i < n; ++i) {
          long N = WindowOf(nn.at(i));
          // Needs one bar more than opHuanShou, because the base is the close just before the
          // window of N bars. A high of 12 and a low of 10 over a base of 10 give 20.
          if (N < 1 || static_cast<long>(i) < N) { o[i] = NaN; continue; }
          double hh = -HUGE_VAL, ll = HUGE_VAL;
          for (long j = 0; j < N; ++j) {
            hh = std::max(hh, bars.high[i - j]);
            ll = std::min(ll, bars.low[i - j]);
          }
          double base = bars.close[i - N];
          o[i] = base == 0 ? NaN : (hh - ll) / base * 100;
        }
        break;
      }
      case opFormula: {
        Evaluator& sub = *state_->subs[oi];
        // On the same bars the called formula moves in step with this evaluator: an update here
        // updates it as well, and a run for a single output asks it for the one output that is
        // read.
        if (op.period == 0 || op.period == bars.period) {
          if (from > 0) sub.Update(bars);
          else if (only_ != SIZE_MAX) sub.RunFor(static_cast<size_t>(op.subOut), bars);
          else sub.Run(bars);
          auto v = sub.Output(op.subOut);
          // Both ends are clipped to v.size(), as the called formula may return an empty output.
          std::copy(v.begin() + std::min(from, v.size()), v.end(), o + std::min(from, v.size()));
          break;
        }
        const Bars* other = bars.otherPeriod ? bars.otherPeriod(op.period) : nullptr;
        // For another period the called formula is run in full and the column refilled from bar 0,
        // whatever from is.
        std::fill(o, o + n, NaN);
        if (!other || other->Size() == 0) break;
        if (only_ != SIZE_MAX) sub.RunFor(static_cast<size_t>(op.subOut), *other);
        else sub.Run(*other);
        auto v = sub.Output(op.subOut);
        size_t j = 0;
        const bool withTime = op.period < kPeriodDay;
        for (size_t i = 0; i < n; ++i) {  // the other-period bar that holds this bar
          double s = Stamp(bars, i, withTime);
          while (j < other->Size() && Stamp(*other, j, withTime) < s) ++j;
          // Both series must ascend, since j just moves forward. With weekly bars stamped 20240105
          // and 20240112, the day 20240108 takes the second. Bars later than the last stamp get no
          // value.
          if (j < other->Size()) o[i] = v[j];
        }
        break;
      }
      case opOther: {
        // The other instrument's bar of the same date (and time for minute bars); none
        // there, no value.
        std::fill(o, o + n, NaN);
        const Bars* other = bars.otherInstrument ? bars.otherInstrument(op.s) : nullptr;
        if (!other) break;
        const std::vector<double>* columns[] = {&other->open, &other->high, &other->low,
                                                &other->close, &other->vol, &other->amount};
        // op.k is a position in the list above, so the order of the six columns must match the
        // numbers the program stores.
        const std::vector<double>& column = *columns[static_cast<int>(op.k)];
        const bool withTime = bars.period < kPeriodDay;
        size_t j = 0;
        for (size_t i = 0; i < n; ++i) {
          const double s = Stamp(bars, i, withTime);
          while (j < other->Size() && Stamp(*other, j, withTime) < s) ++j;
          // Unlike the other-period case of opFormula, the stamps have to be equal: a day on which
          // the other instrument has no bar stays missing instead of borrowing the next one.
          if (j < other->Size() && j < column.size() && Stamp(*other, j, withTime) == s) o[i] = column[j];
        }
        break;
      }
      default:
        // An operation without a case of its own gives no value.
        std::fill(o + from, o + n, NaN);
    }
  }
}

SourceResult EvaluateSource(std::string_view source, const Bars& bars,
                            const std::vector<ParamDef>& params, std::span<const double> values) {
  auto r = Compile(source, params);
  SourceResult out;
  out.errors = std::move(r.errors);
  // Source that yields no program returns its errors and no outputs.
  if (!r.program) return out;
  Evaluator ev(r.program);
  ev.Run(bars, values);
  for (size_t i = 0; i < ev.OutputCount(); ++i) {
    auto s = ev.Output(i);
    // Copied, because the views refer to ev, which ends with this function, or to the caller's
    // bars.
    out.outputs.emplace_back(s.begin(), s.end());
  }
  return out;
}

}  // namespace kr::eval
