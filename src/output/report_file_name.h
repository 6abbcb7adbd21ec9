#pragma once
// The name of a subject's HTML report: <YYYY-MM-DD>_<HHMMSS>_<name>, from the
// moment the subject started and the name typed.
#include <string>
#include <string_view>

namespace veld {

// The name part: the letters and digits of any script kept, every other
// character turned into "_", at most 40 characters; "subject" when empty.
// UTF-8 in and out.
std::string SafeSubjectName(std::string_view name);

// `started` is a local time in ISO 8601 ("2026-12-23T16:10:05+03:00"); the
// stem is "2026-12-23_161005_<safe name>", without the extension.
std::string ReportFileStem(std::string_view started, std::string_view name);

}  // namespace veld
