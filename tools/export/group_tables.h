#pragma once
// The three tables of the export, as typed cells: the subjects (one row
// each, the columns of results.csv and where the row came from), their
// answers in long form (one row per subject and item), and the group's
// profile (mean and standard deviation of the nine counts and six sums over
// the complete subjects, beside the program's norms).
#include <array>
#include <string>
#include <vector>

#include "group_row.h"

namespace veld {

struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

struct Cell {
  enum class Kind { Empty, Text, Number, DateTime } kind = Kind::Empty;
  std::string text;  // also the plain-CSV form of a number (decimal point) or a time (as read)
  double number = 0;
  LocalTime time;
};
using CellRow = std::vector<Cell>;

const std::vector<std::string>& SubjectHeader();
// `name` replaces the subject's name (the code of --no-names, or the name).
CellRow SubjectCells(const GroupRow& row, const std::string& name);

const std::vector<std::string>& AnswerHeader();
// One row per answered item.
std::vector<CellRow> AnswerRows(const GroupRow& row, const std::string& name);

struct ProfileMeasure {
  std::string name;  // E' … m, E_line … NP
  long count = 0;
  double mean = 0;
  double sd = 0;  // the sample standard deviation; meaningless below two subjects
  int norm = 0;
};

// Running mean and standard deviation (Welford), in the memory of the 15
// measures whatever the number of subjects.
class GroupProfile {
 public:
  GroupProfile();
  void Add(const RowScores& scores);
  const std::vector<ProfileMeasure>& Measures() const { return measures_; }

 private:
  std::vector<ProfileMeasure> measures_;
  std::vector<double> squares_;  // sum of squared differences from the mean
};

inline constexpr std::size_t kProfileFactorRows = 9;  // the chart shows these

const std::vector<std::string>& ProfileHeader();
CellRow ProfileCells(const ProfileMeasure& measure);

Cell TextCell(const std::string& text);
Cell NumberCell(double value, const std::string& text);

}  // namespace veld
