// The answer of the download service: the header's parts, the gzip body and the pieces cut
// from it, on good and hostile answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/download/DownloadAnswer.h"
#include "download_support.h"

namespace {

using namespace kr::quote::download;
using dltest::Gzip;

// The three steps of reading an answer are tested apart: ParseAnswerHeader finds the parts,
// UnpackAnswerBody inflates the body, and CutAnswerPieces turns part offsets into lengths within
// the unpacked bytes. A last test holds the keys of a piece against the period asked for.
// PartTexts writes each part as code@offset so that a whole list compares in one expectation; it
// takes six characters by count and needs no terminator after the code.
std::vector<std::string> PartTexts(const AnswerHeader& h) {
  std::vector<std::string> v;
  for (const DownloadPart& p : h.parts) v.push_back(std::string(p.code, 6) + "@" + std::to_string(p.offset));
  return v;
}

TEST(DownloadAnswer, HeaderCasesAsATable) {
  struct Case {
    const char* name;
    std::string headers;
    bool ok;
    std::vector<std::string> parts;
  };
  const std::string top = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n";
  const Case cases[] = {
      {"plain", top + "600000:0\r\n600004:400\r\nstockcode: 600000,600004\r\noriginal-length: 800\r\n\r\n", true,
       {"600000@0", "600004@400"}},
      {"upper case names", top + "600000:0\r\nSTOCKCODE: 600000,\r\nORIGINAL-LENGTH: 40\r\n\r\n", true, {"600000@0"}},
      {"no original-length", top + "600000:0\r\nstockcode: 600000\r\n\r\n", false, {}},
      {"original-length no number", top + "stockcode: 600000\r\noriginal-length: 12x\r\n\r\n", false, {}},
      {"original-length past 1 GiB", top + "stockcode: 600000\r\noriginal-length: 2147483648\r\n\r\n", false, {}},
      {"empty stockcode", top + "600000:0\r\nstockcode: \r\noriginal-length: 40\r\n\r\n", false, {}},
      {"no stockcode", top + "600000:0\r\noriginal-length: 40\r\n\r\n", false, {}},
      // Lines in the other order: the second code is searched after the first one's line.
      {"code lines out of order", top + "600004:40\r\n600000:0\r\nstockcode: 600000,600004\r\noriginal-length: 80\r\n\r\n",
       true, {"600000@0"}},
      {"a code without a line", top + "600000:0\r\nstockcode: 600000,600009,\r\noriginal-length: 40\r\n\r\n", true,
       {"600000@0"}},
      {"negative offset kept for the cut", top + "600000:-40\r\nstockcode: 600000\r\noriginal-length: 40\r\n\r\n", true,
       {"600000@-40"}},
      {"600000:0", top + "600000:0\r\nstockcode: 600000\r\noriginal-length: 0\r\n\r\n", true, {"600000@0"}},
  };
  for (const Case& c : cases) {
    AnswerHeader h;
    std::string why;
    EXPECT_EQ(ParseAnswerHeader(c.headers, h, &why), c.ok) << c.name << ": " << why;
    // The parts of a refused header are left unchecked; callers get no promise about them here.
    if (c.ok) { EXPECT_EQ(PartTexts(h), c.parts) << c.name; }
  }
}

// A piece runs from its own offset to the next part's, and the last one to the end of the body:
// offsets 0 and 80 in 200 bytes give lengths 80 and 120. Offsets that fall or repeat give no piece
// for either part, and a length that is not a multiple of 40 is dropped, as with a body of 45.
TEST(DownloadAnswer, PiecesKeepToTheAskedCodesAndTheBody) {
  struct Case {
    const char* name;
    std::vector<DownloadPart> parts;
    size_t body;
    std::vector<std::string> pieces;  // code@offset+length
  };
  const std::vector<std::string> asked = {"600000", "600004", "600006"};
  const Case cases[] = {
      {"two pieces", {{{'6', '0', '0', '0', '0', '0'}, 0}, {{'6', '0', '0', '0', '0', '4'}, 80}}, 200,
       {"600000@0+80", "600004@80+120"}},
      {"a code not asked", {{{'6', '0', '0', '0', '0', '9'}, 0}, {{'6', '0', '0', '0', '0', '4'}, 80}}, 200,
       {"600004@80+120"}},
      {"negative offset", {{{'6', '0', '0', '0', '0', '0'}, -40}, {{'6', '0', '0', '0', '0', '4'}, 40}}, 80,
       {"600004@40+40"}},
      {"descending", {{{'6', '0', '0', '0', '0', '0'}, 80}, {{'6', '0', '0', '0', '0', '4'}, 0}}, 160, {}},
      {"past the end", {{{'6', '0', '0', '0', '0', '0'}, 0}, {{'6', '0', '0', '0', '0', '4'}, 400}}, 120,
       {"600000@0+120"}},
      {"not whole bars", {{{'6', '0', '0', '0', '0', '0'}, 0}}, 45, {}},
      {"same offset twice", {{{'6', '0', '0', '0', '0', '0'}, 0}, {{'6', '0', '0', '0', '0', '4'}, 0}}, 80, {}},
  };
  for (const Case& c : cases) {
    AnswerHeader h;
    // Only the parts are filled in, so the result depends on them, the body size and the asked
    // codes, not on header parsing.
    h.parts = c.parts;
    std::vector<std::string> got;
    for (const AnswerPiece& p : CutAnswerPieces(h, c.body, asked))
      got.push_back(p.code + "@" + std::to_string(p.offset) + "+" + std::to_string(p.length));
    EXPECT_EQ(got, c.pieces) << c.name;
  }
}

// Output from members that unpacked in full stays in place when a later one fails, which is why
// the damaged and the cut second member both still expect the bars of the first.
TEST(DownloadAnswer, BodiesUnpackMemberByMemberAndStopAtDamage) {
  const std::string a = dltest::Bytes(dltest::Days(1, 5)), b = dltest::Bytes(dltest::Days(6, 9));
  std::string badCrc = Gzip(b);
  // A gzip member ends in a four-byte CRC and a four-byte length, so the sixth byte from the end
  // lies in the CRC and the compressed data stays intact.
  badCrc[badCrc.size() - 6] ^= 0x55;
  const std::string two = Gzip(a) + Gzip(b);
  struct Case {
    const char* name;
    std::string body;
    uint64_t limit;
    bool ok;
    std::string out;
  };
  const Case cases[] = {
      {"two members", two, a.size() + b.size(), true, a + b},
      {"no gzip magic: as it is", a, a.size(), true, a},
      {"every optional header field", Gzip(a, true), a.size(), true, a},
      {"bad CRC in member 2", Gzip(a) + badCrc, a.size() + b.size(), false, a},
      {"cut body", two.substr(0, two.size() - 20), a.size() + b.size(), false, a},
      {"bomb past original-length", Gzip(std::string(1 << 20, '\0')), 4096, false, ""},
      {"empty", "", 0, true, ""},
      {"method not deflate", std::string("\x1F\x8B\x07\x00\x00\x00\x00\x00\x00\x03", 10), 100, false, ""},
  };
  for (const Case& c : cases) {
    std::string out, why;
    EXPECT_EQ(UnpackAnswerBody(reinterpret_cast<const unsigned char*>(c.body.data()), c.body.size(), c.limit, out, &why),
              c.ok)
        << c.name;
    // How much was written before the limit struck is left open; the test only demands that 1 MiB
    // of zeros never grows past the 4096 bytes allowed.
    if (std::string(c.name) == "bomb past original-length") {
      EXPECT_LE(out.size(), 4096u) << "inflation stopped at the announced length";
    } else {
      EXPECT_EQ(out, c.out) << c.name << ": " << why;
    }
  }
}

// Both buffers hold whole bars, so the keys alone decide: day keys fit period 16 and not 192,
// minute keys fit 192 and 48 and not 16.
TEST(DownloadAnswer, KeysMustBeOfTheKindAskedFor) {
  const std::string days = dltest::Bytes(dltest::Days(1, 3));
  // These keys exceed the signed 32-bit maximum of 2147483647, so they have to be passed as
  // unsigned values.
  std::vector<StockDay> minutes = {dltest::Bar(3404150931u, 10), dltest::Bar(3404150932u, 11)};
  const std::string mins = dltest::Bytes(minutes);
  const auto* d = reinterpret_cast<const unsigned char*>(days.data());
  const auto* m = reinterpret_cast<const unsigned char*>(mins.data());
  EXPECT_TRUE(PieceKeysFitPeriod(d, 3, 16));
  EXPECT_FALSE(PieceKeysFitPeriod(d, 3, 192));
  EXPECT_TRUE(PieceKeysFitPeriod(m, 2, 192));
  EXPECT_TRUE(PieceKeysFitPeriod(m, 2, 48));
  EXPECT_FALSE(PieceKeysFitPeriod(m, 2, 16));
}

}  // namespace
