// What the grid's cells show: the sign rules of the column flags and the colours the first
// character asks for.
#include <gtest/gtest.h>

#include <string>

#include "tables/grid/GridPaintParts.h"

namespace {

using kq::grid::Tone;

TEST(GridPaint, TextLooksFollowTheSignAndTheColumnFlags) {
  struct Case {
    bool body;
    const char* text;
    DWORD flags;
    const char* shown;
    Tone tone;
    bool down;
  };
  const Case cases[] = {
      {true, "+1.23", 0x400, "1.23", Tone::kRise, false},
      {true, "-0.50", 0x400, "0.50", Tone::kFall, true},
      {true, "-0.50", 0x400 | 0x800, "-0.50", Tone::kFall, true},
      {true, "+1.23", 0x75, "+1.23", Tone::kRise, false},
      {true, " 3.00", 0x100, "3.00", Tone::kFlat, false},
      // An arrow column strips only a lone sign.
      {true, "+", 0x200, "", Tone::kRise, false},
      {true, "+5", 0x200, "+5", Tone::kRise, false},
      // A '?' volume of the order book is a flat value whatever follows.
      {true, "?1200", 0x400, "?1200", Tone::kFlat, false},
      // An empty text is one blank, which a stripping column takes away like a sign.
      {true, "", 0x400, "", Tone::kFlat, false},
      {true, "", 0, " ", Tone::kFlat, false},
      {true, "abc", 0, "abc", Tone::kFlat, false},
      // Fixed cells: '!' blanks, other texts keep their kind's colour.
      {false, "!600000", 0x100, " ", Tone::kCellKind, false},
      {false, "600000", 0x100, "600000", Tone::kCellKind, false},
      {false, "-2.5", 0x100, "2.5", Tone::kFall, true},
      {false, "", 0, " ", Tone::kCellKind, false},
  };
  for (const Case& c : cases) {
    const kq::grid::TextLook look = c.body ? kq::grid::BodyTextLook(c.text, c.flags)
                                           : kq::grid::FixedTextLook(c.text, c.flags);
    SCOPED_TRACE(testing::Message() << (c.body ? "body " : "fixed ") << '"' << c.text
                                    << "\" flags " << std::hex << c.flags);
    EXPECT_EQ(std::string(look.text), std::string(c.shown));
    EXPECT_EQ(look.tone, c.tone);
    EXPECT_EQ(look.down, c.down);
  }
}

}  // namespace
