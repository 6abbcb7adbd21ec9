#include "export_run.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>

#include "pending_output.h"
#include "platform/pc/cp866.h"
#include "results_reader.h"
#include "summary_reader.h"
#include "tables_writer.h"

namespace veld {

namespace fs = std::filesystem;

namespace {

enum class InputKind { Results, Summary };

struct Input {
  std::string path;
  InputKind kind;
};

struct Tally {
  long rows = 0;      // rows and records read
  long subjects = 0;  // written to the tables
  long complete = 0;
  long interrupted = 0;
  long duplicates = 0;  // the same run_id and subject again
  long duplicates_differing = 0;
  long in_results = 0;  // svod.doc records of subjects also in a results.csv beside it
  long malformed = 0;
  long flagged = 0;
  long same_files = 0;  // a file given twice
};

std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash = 14695981039346656037ull) {
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// Which kind of file this is, by its first bytes: results.csv begins with
// its header (after the byte-order mark), svod.doc with a name line.
InputKind KindOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ExportError{path + ": файл не читается"};
  std::string head(64, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  if (head.rfind("\xEF\xBB\xBF", 0) == 0) head.erase(0, 3);
  if (head.rfind("run_id;", 0) == 0) return InputKind::Results;
  if (head.rfind(Cp866FromUtf8(" Фамилия      : "), 0) == 0) return InputKind::Summary;
  if (head.empty()) throw ExportError{path + ": файл пуст"};
  throw ExportError{path + ": это ни results.csv, ни svod.doc"};
}

std::string Location(const GroupRow& row) { return row.source_file + ":" + std::to_string(row.source_line); }

class Export {
 public:
  Export(const ExportOptions& options, std::ostream& err) : options_(options), err_(err) {}

  void Run() {
    const std::vector<Input> inputs = Classify();
    if (!options_.workbook_path.empty()) writers_.push_back(OpenWorkbook(options_.workbook_path, options_.force));
    if (!options_.csv_directory.empty()) writers_.push_back(OpenCsvTables(options_.csv_directory, options_.force));
    if (options_.no_names) {
      key_.emplace(options_.key_path, options_.force);
      key_out_.open(key_->temporary_path(), std::ios::binary);
      // In results.csv's form: it opens in the laboratory's spreadsheet.
      key_out_ << kUtf8Bom << CsvRecord({"code", "name", "run_id", "subject", "source_file", "source_record"});
    }
    // Rows of results.csv first: a svod.doc beside one repeats its subjects.
    for (const Input& input : inputs) {
      if (input.kind == InputKind::Results) ReadResults(input.path);
    }
    for (const Input& input : inputs) {
      if (input.kind == InputKind::Summary) ReadSummary(input.path);
    }
    for (auto& writer : writers_) writer->Finish(profile_, {tally_.complete, tally_.interrupted});
    if (key_) {
      key_out_.close();
      if (!key_out_) throw ExportError{"не удалось записать " + options_.key_path};
      key_->Commit();
    }
  }

  const Tally& tally() const { return tally_; }
  std::size_t files() const { return files_; }

 private:
  std::vector<Input> Classify() {
    std::vector<Input> inputs;
    std::unordered_set<std::string> seen_files, seen_contents;
    for (const std::string& path : options_.inputs) {
      struct stat info {};
      if (::stat(path.c_str(), &info) != 0) throw ExportError{path + ": файла нет"};
      if (!S_ISREG(info.st_mode)) throw ExportError{path + ": это не файл"};
      const InputKind kind = KindOf(path);
      // The same file twice, or (for svod.doc, whose records carry no
      // identity) a copy of one: read once.
      bool again = !seen_files.insert(std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino)).second;
      if (!again && kind == InputKind::Summary) again = !seen_contents.insert(ContentHash(path)).second;
      if (again) {
        err_ << path << ": тот же файл уже прочитан, пропущен\n";
        ++tally_.same_files;
        continue;
      }
      inputs.push_back({path, kind});
    }
    files_ = inputs.size();
    return inputs;
  }

  static std::string ContentHash(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::uint64_t hash = 14695981039346656037ull;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
      hash = Fnv1a({buffer, static_cast<std::size_t>(in.gcount())}, hash);
    return std::to_string(hash);
  }

  static std::string Directory(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::weakly_canonical(fs::absolute(path), error);
    return (error ? fs::path(path) : absolute).parent_path().string();
  }

  static std::string ScoresKey(const std::string& directory, const GroupRow& row) {
    std::string key = directory + '\0' + row.Field("name");
    for (const char* factor : kFactorNames) key += '\0' + row.Field(factor);
    return key;
  }

  void Malformed(const GroupRow& row, const std::string& error) {
    ++tally_.malformed;
    err_ << Location(row) << ": " << error << (options_.strict ? "" : "; строка пропущена") << "\n";
    if (options_.strict) throw ExportError{"ошибочная строка, а задан --strict: ничего не записано"};
  }

  void ReadResults(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    ResultsFileReader reader(in, path);
    std::string error;
    if (!reader.ReadHeader(error)) throw ExportError{path + ":1: " + error};
    const std::string directory = Directory(path);
    GroupRow row;
    while (reader.Next(row, error)) {
      ++tally_.rows;
      if (!error.empty()) {
        Malformed(row, error);
        continue;
      }
      const std::string key = row.Field("run_id") + ";" + row.Field("subject");
      std::uint64_t content = 0;
      for (const std::string& field : row.fields) content = Fnv1a(field + '\0', content);
      const auto [first, is_new] = seen_rows_.emplace(key, content);
      if (!is_new) {
        ++tally_.duplicates;
        if (first->second != content) {
          ++tally_.duplicates_differing;
          err_ << Location(row) << ": испытуемый " << key << " уже был, но с другими данными; оставлен первый\n";
        }
        continue;
      }
      if (row.Complete()) ++in_results_[ScoresKey(directory, row)];
      Keep(row);
    }
  }

  void ReadSummary(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    SummaryFileReader reader(in, path);
    const std::string directory = Directory(path);
    GroupRow row;
    std::string error;
    while (reader.Next(row, error)) {
      ++tally_.rows;
      if (!error.empty()) {
        Malformed(row, error);
        continue;
      }
      // The program writes both files in its directory: a record whose
      // name and counts a results.csv there holds is that subject again.
      const auto match = in_results_.find(ScoresKey(directory, row));
      if (match != in_results_.end() && match->second > 0) {
        --match->second;
        ++tally_.in_results;
        continue;
      }
      Keep(row);
    }
  }

  void Keep(const GroupRow& row) {
    for (const std::string& note : row.notes) err_ << Location(row) << ": " << note << "\n";
    if (!row.notes.empty()) ++tally_.flagged;
    ++tally_.subjects;
    std::string name = row.Field("name");
    if (options_.no_names) {
      char code[16];
      std::snprintf(code, sizeof code, "S%04ld", tally_.subjects);
      key_out_ << CsvRecord(
          {code, name, row.Field("run_id"), row.Field("subject"), row.source_file, std::to_string(row.source_record)});
      name = code;
    }
    if (row.Complete()) {
      ++tally_.complete;
      profile_.Add(*ScoresOf(row));
    } else {
      ++tally_.interrupted;
    }
    const CellRow subject = SubjectCells(row, name);
    const std::vector<CellRow> answers = AnswerRows(row, name);
    for (auto& writer : writers_) {
      writer->AddSubject(subject);
      for (const CellRow& answer : answers) writer->AddAnswer(answer);
    }
  }

  const ExportOptions& options_;
  std::ostream& err_;
  std::vector<std::unique_ptr<TablesWriter>> writers_;
  std::optional<PendingOutput> key_;
  std::ofstream key_out_;
  GroupProfile profile_;
  Tally tally_;
  std::size_t files_ = 0;
  // Identity of every row kept, and a digest of its fields, to tell copies.
  std::unordered_map<std::string, std::uint64_t> seen_rows_;
  std::unordered_map<std::string, int> in_results_;
};

}  // namespace

int RunExport(const ExportOptions& options, std::ostream& out, std::ostream& err) {
  Export run(options, err);
  try {
    run.Run();
  } catch (const ExportError& error) {
    err << "veldoransk-export: " << error.message << "\n";
    return 1;
  }
  const Tally& t = run.tally();
  out << "Файлов прочитано: " << run.files() << "; строк и записей: " << t.rows << ".\n";
  out << "Испытуемых в таблицах: " << t.subjects << " (полных: " << t.complete
      << ", прерванных, не вошедших в профиль: " << t.interrupted << ").\n";
  out << "Повторов пропущено: " << t.duplicates;
  if (t.duplicates_differing > 0) out << " (из них с другими данными: " << t.duplicates_differing << ")";
  out << "; записей svod.doc, что есть и в results.csv рядом: " << t.in_results
      << "; файлов, указанных дважды: " << t.same_files << ".\n";
  out << "Ошибочных строк пропущено: " << t.malformed << "; строк с замечаниями: " << t.flagged << ".\n";
  return 0;
}

}  // namespace veld
