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
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

struct Cell {
  // A Date is a DateTime at midnight, shown without the time.
  enum class Kind { Empty, Text, Number, DateTime, Date } kind = Kind::Empty;
  std::string text;  // also the plain-CSV form of a number (decimal point) or a time (as read)
  double number = 0;
  LocalTime time;
};
using CellRow = std::vector<Cell>;

// How a subject is shown: under its name or its code, and with --coarse
// without the year of birth and with dates in place of times.
struct SubjectView {
  std::string name;
  bool coarse = false;
};

// The subjects table: the columns of results.csv, then age, sex_code,
// test_date and where the row came from (ExportVariables()).
const std::vector<std::string>& SubjectHeader();
CellRow SubjectCells(const GroupRow& row, const SubjectView& view);

// The answers table: the columns of trials.csv and the subject's status.
const std::vector<std::string>& AnswerHeader();
// One row per answered item, from results.csv alone: the times of showing
// and answering, the cursor moves and the keys ahead stay empty.
std::vector<CellRow> AnswerRows(const GroupRow& row, bool coarse);
// One row of trials.csv (its fields in TrialsColumns() order) and the
// subject's status.
CellRow TrialCells(const std::vector<std::string>& fields, const std::string& status, bool coarse);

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
// A local time "2026-12-23T16:10:05+03:00" (also with ".123" milliseconds)
// as a date-time cell, or as its date with `date_only`; text when malformed
// or outside a spreadsheet's dates (before 1900).
Cell TimeCell(const std::string& text, bool date_only);
Cell NumberCell(double value, const std::string& text);

}  // namespace veld
