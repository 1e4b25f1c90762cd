// The sequence checker: optional entries, ignored parameters, and a report that points at
// the first entry that differs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kr/test/messages.h"

using kr::test::ExpectedMessage;
using kr::test::kAnyLParam;
using kr::test::kOptional;
using kr::test::MatchesSequence;
using kr::test::Message;

namespace {

// The fields here are message, flags, wParam, lParam, while a Message has no flags: {WM_COMMAND,
// 0, 10, 1} expects {WM_COMMAND, 10, 1}. Entries 0 and 3 are required, and the two between them
// may be missing.
const ExpectedMessage kClickSeq[] = {
    {WM_COMMAND, 0, 10, 1},
    {WM_NOTIFY, kOptional, 10, -2},
    {WM_NOTIFY, kOptional | kAnyLParam, 11, 0},
    {WM_COMMAND, 0, 10, 2},
};

// In "optional after its place", entry 1 is passed over because id 11 arrives, entry 2 takes that
// message, and the late id 10 then meets required entry 3 and fails. A repeated optional message
// fails in the same way, since an entry takes one message at most.
TEST(SequenceTest, OptionalEntriesMayBeMissingButNotOutOfPlace) {
  struct Case {
    const char* name;
    std::vector<Message> seen;
    bool matches;
  } cases[] = {
      {"all there", {{WM_COMMAND, 10, 1}, {WM_NOTIFY, 10, -2}, {WM_NOTIFY, 11, 99}, {WM_COMMAND, 10, 2}}, true},
      {"optional ones missing", {{WM_COMMAND, 10, 1}, {WM_COMMAND, 10, 2}}, true},
      {"first optional missing", {{WM_COMMAND, 10, 1}, {WM_NOTIFY, 11, 5}, {WM_COMMAND, 10, 2}}, true},
      {"optional after its place", {{WM_COMMAND, 10, 1}, {WM_NOTIFY, 11, 5}, {WM_NOTIFY, 10, -2}, {WM_COMMAND, 10, 2}}, false},
      {"optional repeated", {{WM_COMMAND, 10, 1}, {WM_NOTIFY, 10, -2}, {WM_NOTIFY, 10, -2}, {WM_COMMAND, 10, 2}}, false},
      {"wrong parameter", {{WM_COMMAND, 10, 1}, {WM_COMMAND, 10, 3}}, false},
      {"last one missing", {{WM_COMMAND, 10, 1}}, false},
      {"one too many", {{WM_COMMAND, 10, 1}, {WM_COMMAND, 10, 2}, {WM_COMMAND, 10, 2}}, false},
      {"nothing", {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ((bool)MatchesSequence(c.seen, kClickSeq), c.matches) << c.name;
}

// Id 12 fits neither optional entry, so both are passed over and the report names entry 3, the
// first required one, still at message 1.
TEST(SequenceTest, ReportNamesTheFirstMismatchAndWhatCame) {
  std::vector<Message> seen = {{WM_COMMAND, 10, 1}, {WM_NOTIFY, 12, -2}, {WM_COMMAND, 10, 2}};
  std::string report = MatchesSequence(seen, kClickSeq).message();
  EXPECT_NE(report.find("expected entry 3 (WM_COMMAND wParam 10 lParam 2) at message 1, got WM_NOTIFY wParam 12 lParam -2"),
            std::string::npos)
      << report;

  // The single expected entry is used up by message 0, so this reaches the check for messages left
  // over.
  std::string extra = MatchesSequence({{WM_COMMAND, 10, 1}, {WM_HSCROLL, 4, 8}}, {{WM_COMMAND, 0, 10, 1}}).message();
  EXPECT_NE(extra.find("message 1 (WM_HSCROLL wParam 4 lParam 8) comes after"), std::string::npos) << extra;

  std::string shortSeq = MatchesSequence({}, {{WM_COMMAND, 0, 10, 1}}).message();
  EXPECT_NE(shortSeq.find("expected entry 0 (WM_COMMAND wParam 10 lParam 1) at message 0, got nothing more"),
            std::string::npos)
      << shortSeq;
}

}  // namespace
