// The simulator's stock-selection conditions evaluated over the market as it stands.
#include "market/Conditions.h"

#include "market/Market.h"

namespace qsim {

// Appends to out without clearing it. The position found in Conditions() picks the test below, so
// reordering that list means reordering the tests.
bool ConditionMembers(const Market& market, const std::string& name, std::vector<size_t>& out) {
  int which = -1;
  for (size_t k = 0; k < Conditions().size(); ++k)
    if (name == Conditions()[k].name) which = (int)k;
  if (which < 0) return false;
  const auto& all = market.Instruments();
  for (size_t i = 0; i < all.size(); ++i) {
    const Instrument& in = all[i];
    // Without a trade today there is no price to compare, and a zero reference would divide by
    // zero.
    if (in.index || in.quote.last <= 0 || in.reference <= 0) continue;
    const double rise = (in.quote.last - in.reference) * 100.0 / in.reference;
    // Strict: a rise of exactly 3% does not qualify.
    const bool meets = which == 0   ? rise > 3.0
                       : which == 1 ? rise < -3.0
                       : which == 2 ? in.quote.open > 0 && in.quote.last > in.quote.open
                                    : in.quote.open > 0 && in.quote.last < in.quote.open;
    if (meets) out.push_back(i);
  }
  return true;
}

}  // namespace qsim
