// One answer of the data download service: its header names the instruments answered and
// where each one's bars start in the unpacked body; the body is one gzip member per
// instrument (or plain bytes). Nothing here trusts the server: every length and offset is
// held to what arrived and to what the batch asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kr::quote::download {

// Announced lengths past this are refused: no batch of five instruments comes near it.
constexpr uint64_t kMaxAnswerBytes = uint64_t(1) << 30;

// One instrument of an answer: its code (six characters) and where its piece starts in the
// unpacked body.
struct DownloadPart {
  char code[6];
  int32_t offset;
};

struct AnswerHeader {
  uint64_t originalLength = 0;         // the unpacked body's length
  std::vector<std::string> codes;      // "stockcode", in order
  std::vector<DownloadPart> parts;     // the "code:offset" lines found, in that order
};

// Reads the raw header block (lines ending in CR LF, names in any case). False with a reason
// when "original-length" is missing, not a number or past kMaxAnswerBytes, or when
// "stockcode" is missing or empty. Each answered code's line is looked for from where the
// previous one was found, so a line out of order is not found and its code is skipped.
bool ParseAnswerHeader(const std::string& rawHeaders, AnswerHeader& out, std::string* error = nullptr);

// Unpacks a body: gzip members one after another, each checked against its CRC-32; a body
// without the gzip magic is taken as it is. Output never grows past limit: a member that
// would go further stops the unpacking. False with a reason when a member is damaged, cut,
// of another method or over the limit; out then holds the members before it.
bool UnpackAnswerBody(const unsigned char* body, size_t size, uint64_t limit, std::string& out,
                      std::string* error = nullptr);

// One instrument's bars in the unpacked body.
struct AnswerPiece {
  std::string code;
  size_t offset = 0;
  size_t length = 0;
};

// The pieces of the parts, each running to the next part's offset (the last to the body's
// end). A part is dropped (with a reason in skipped) when its code is not one the batch
// asked, its offset is negative, past the body or not above the previous part's, or its
// piece is empty or no whole number of 40-byte bars.
std::vector<AnswerPiece> CutAnswerPieces(const AnswerHeader& header, size_t bodyLength,
                                         const std::vector<std::string>& asked,
                                         std::vector<std::string>* skipped = nullptr);

// Whether every key of a piece is of the kind asked for: day keys (YYYYMMDD) for period 16,
// minute keys ((year - 1990) x 10^8 + MMDDhhmm) for 48 and 192.
bool PieceKeysFitPeriod(const unsigned char* bars, size_t count, int period);

}  // namespace kr::quote::download
