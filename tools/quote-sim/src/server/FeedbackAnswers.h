// The feedback report service: POST /er/?dir=<folder> with a screenshot as the body,
// answered with the verdict number the client shows.
#pragma once

#include <string>

namespace qsim {

// Whether a request line's target is the report service (path "/er/").
bool IsFeedbackTarget(const std::string& target);

// The whole HTTP response to a report: "0" for a body that begins "BM" (a bitmap), "14"
// for an empty one, "16" otherwise; "10" without a folder. head holds the request line
// and header lines. what names the report for the log: the folder, the size and the
// description (File-Description's "text=", UTF-8, given as GBK).
std::string AnswerFeedbackReport(const std::string& target, const std::string& head, const std::string& body,
                         std::string* what = nullptr);

}  // namespace qsim
