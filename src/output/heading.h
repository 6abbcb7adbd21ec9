#pragma once
// The lines that head both a subject's record in svod.doc and the report:
// the subject's data with their labels, and the six totals.
#include <array>
#include <string>
#include <string_view>

#include "model/protocol.h"
#include "model/subject.h"

namespace veld {

// " Фамилия      : <name>" and the four lines like it, without line ends,
// in the questionnaire's order; the summary record uses only the first.
std::string NameLine(const SubjectData& subject);
std::array<std::string, 5> SubjectLines(const SubjectData& subject);

// "Линия Е= 8" ... "Тип NP= 7" for the totals first..last, joined by
// `separator` (CP866).
std::string TotalsText(const ProfileTotals& totals, Total first, Total last, std::string_view separator);

}  // namespace veld
