/*
 * Builds the labelled subject lines and the totals as CP866 text. Labels stand in the source as
 * UTF-8 and are converted here, while the subject's fields and the separator are appended
 * unchanged, so they must be CP866 already.
 */
#include "output/heading.h"

#include "platform/pc/cp866.h"

namespace veld {

namespace {

// Line letters Cyrillic (Е И М), type letters Latin, as the files always had them.
constexpr std::array<std::string_view, 6> kTotalLabels = {
    "Линия Е= ", "Линия И= ", "Линия М= ", "Тип OD= ", "Тип ED= ", "Тип NP= "};

std::string Labelled(std::string_view label, const TextLine& value) { return Cp866FromUtf8(label) + value; }

}  // namespace

std::string NameLine(const SubjectData& subject) { return Labelled(" Фамилия      : ", subject.Name); }

std::array<std::string, 5> SubjectLines(const SubjectData& subject) {
  return {NameLine(subject), Labelled(" Год рождения : ", subject.YearOfBirth),
          Labelled(" Образование  : ", subject.Education), Labelled(" Пол          : ", subject.Sex),
          Labelled(" Дата         : ", subject.Date)};
}

std::string TotalsText(const ProfileTotals& totals, Total first, Total last, std::string_view separator) {
  std::string text;
  for (int total = first; total <= last; ++total) {
    if (total != first) text += separator;
    // Totals count from 1 and the labels from 0: total 4 takes kTotalLabels[3], the OD type.
    text += Cp866FromUtf8(kTotalLabels[static_cast<std::size_t>(total - 1)]) + std::to_string(totals[total]);
  }
  return text;
}

}  // namespace veld
