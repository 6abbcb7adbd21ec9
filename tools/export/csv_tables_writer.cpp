// The three tables as plain CSV for R and Python: UTF-8 without byte-order
// mark, ',', '.' decimals, LF. The program's version is written "v1.0": a
// reader that guesses types would take "1.0" for a number (and one that
// reads '.' as a grouping mark for 10).
#include <filesystem>
#include <fstream>

#include "pending_output.h"
#include "tables_writer.h"

namespace veld {

namespace {

// One CSV file written under a temporary name: the header goes out at construction, Add appends
// rows, and only Finish commits it. output_ is declared before out_ because out_ opens the path
// output_ gives.
class CsvTable {
 public:
  CsvTable(const std::filesystem::path& path, bool replace, const std::vector<std::string>& header)
      : output_(path.string(), replace), out_(output_.temporary_path(), std::ios::binary) {
    if (!out_) throw ExportError{"не удалось начать " + output_.Path()};
    out_ << CsvRecord(header, ',', "\n");
  }
  void Add(const CellRow& cells) {
    fields_.clear();
    for (const Cell& cell : cells) fields_.push_back(cell.text);
    out_ << CsvRecord(fields_, ',', "\n");
    if (!out_) throw ExportError{"не удалось записать " + output_.Path()};
  }
  void Finish() {
    // Closing flushes what the stream still buffers, so a full disk may show itself only here; the
    // check must stand between close and Commit.
    out_.close();
    if (!out_) throw ExportError{"не удалось записать " + output_.Path()};
    output_.Commit();
  }

 private:
  PendingOutput output_;
  std::ofstream out_;
  std::vector<std::string> fields_;
};

// Sends subjects and answers to their files as they arrive, and writes the profile's rows in
// Finish, when the group is complete.
class CsvTablesWriter : public TablesWriter {
 public:
  CsvTablesWriter(const std::filesystem::path& directory, bool replace)
      : subjects_(directory / "subjects.csv", replace, SubjectHeader()),
        answers_(directory / "answers.csv", replace, AnswerHeader()),
        profile_(directory / "group_profile.csv", replace, ProfileHeader()) {}

  void AddSubject(const CellRow& row) override {
    static const std::size_t version = ColumnIndex("program_version");
    if (row[version].kind == Cell::Kind::Empty) return subjects_.Add(row);
    // The caller's row is const and goes to the other writers too, so the prefix is put on a copy:
    // 1.0 becomes v1.0. An empty version has already returned above and stays empty.
    CellRow cells = row;
    cells[version].text = "v" + cells[version].text;
    subjects_.Add(cells);
  }
  void AddAnswer(const CellRow& row) override { answers_.Add(row); }
  void Finish(const GroupProfile& profile, const ExportReport&) override {
    for (const ProfileMeasure& measure : profile.Measures()) profile_.Add(ProfileCells(measure));
    subjects_.Finish();
    answers_.Finish();
    profile_.Finish();
  }

 private:
  CsvTable subjects_, answers_, profile_;
};

}  // namespace

std::unique_ptr<TablesWriter> OpenCsvTables(const std::string& directory, bool replace) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  // The directory's presence decides, not the result of creating it: one that already exists will
  // do, while a plain file of that name ends in the error.
  if (!std::filesystem::is_directory(directory, error)) throw ExportError{"каталог " + directory + " не создаётся"};
  return std::make_unique<CsvTablesWriter>(directory, replace);
}

}  // namespace veld
