/*
 * Merges results.csv and svod.doc files into the requested tables and counts what was read, kept
 * and skipped. Classify checks the inputs, ReadAll sends the rows of results.csv and then of
 * svod.doc through Keep, and Keep feeds the profile and the open writers. With no_names, ReadAll
 * runs twice: the first pass only gathers subjects for their codes, the second writes. Both passes
 * must meet the same rows in the same order, since identities without a run_id are numbered as
 * they come. Failures travel as exceptions to RunExport, which turns them into a message and exit
 * code 1.
 */
#include "export_run.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <ostream>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>

#include "cell_text.h"
#include "pending_output.h"
#include "platform/pc/cp866.h"
#include "platform/services/wall_clock.h"
#include "pseudonyms.h"
#include "questionnaire.h"
#include "results_reader.h"
#include "summary_reader.h"
#include "tables_writer.h"
#include "trials_index.h"

namespace veld {

namespace fs = std::filesystem;

namespace {

enum class InputKind { Results, Summary };

struct Input {
  std::string path;
  InputKind kind;
};

// The hash so far can be passed in, so text hashed in pieces gives the same value as text hashed
// whole.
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
  // A file under 64 bytes makes read fail, but gcount still tells how many arrived, and head is
  // cut to that so no padding is compared.
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  if (head.rfind("\xEF\xBB\xBF", 0) == 0) head.erase(0, 3);
  if (head.rfind("run_id;", 0) == 0) return InputKind::Results;
  if (head.rfind(Cp866FromUtf8(" Фамилия      : "), 0) == 0) return InputKind::Summary;
  if (head.empty()) throw ExportError{path + ": файл пуст"};
  throw ExportError{path + ": это ни results.csv, ни svod.doc"};
}

std::string Location(const GroupRow& row) { return row.source_file + ":" + std::to_string(row.source_line); }

// A stream that drops what it is given: the messages of the first pass.
class NullStream : public std::ostream {
 public:
  // With no buffer behind it the stream is in a bad state from the start, so insertions do
  // nothing.
  NullStream() : std::ostream(nullptr) {}
};

class Export {
 public:
  Export(const ExportOptions& options, std::ostream& err) : options_(options), err_(&err) {}

  void Run() {
    const std::vector<Input> inputs = Classify();
    std::optional<PseudonymKey> key;
    if (options_.no_names) {
      // The codes follow a stable order, so every subject is known before
      // the first row is written: a first pass only gathers them.
      key.emplace(ReadKey());
      std::ostream* err = err_;
      NullStream quiet;
      err_ = &quiet;
      // An engaged gathered_ is what marks the first pass: Keep stops after collecting the entry,
      // and Malformed does not throw under --strict.
      gathered_.emplace();
      ReadAll(inputs);
      err_ = err;
      key->Assign(std::move(*gathered_));
      gathered_.reset();
      key_ = &*key;
    }
    // Outputs are opened before the second pass because Keep hands each row to them at once; the
    // rows are not held here.
    if (!options_.workbook_path.empty()) writers_.push_back(OpenWorkbook(options_.workbook_path, options_.force));
    if (!options_.csv_directory.empty()) writers_.push_back(OpenCsvTables(options_.csv_directory, options_.force));
    if (!options_.sav_path.empty()) {
      writers_.push_back(OpenStatFile(options_.sav_path, options_.force, StatFormat::Spss, options_.coarse));
    }
    if (!options_.dta_path.empty()) {
      writers_.push_back(OpenStatFile(options_.dta_path, options_.force, StatFormat::Stata, options_.coarse));
    }
    ReadAll(inputs);
    report_.written_at = FormatIso8601(ReadWallClock());
    report_.version = std::string(ProgramVersion());
    if (options_.no_names) report_.options += "--no-names ";
    if (options_.coarse) report_.options += "--coarse ";
    if (options_.strict) report_.options += "--strict ";
    if (key) {
      // The key is rewritten whole, beside itself, and moved into place
      // before any table that uses its codes: a failure later leaves codes
      // reserved, never tables whose codes no key holds.
      PendingOutput output(options_.key_path, true);
      WriteWhole(output, key->Text());
    }
    for (auto& writer : writers_) writer->Finish(profile_, report_);
  }

  const ExportReport& report() const { return report_; }

 private:
  PseudonymKey ReadKey() {
    PseudonymKey key;
    std::error_code error;
    // No key file yet means an empty key and a new set of codes. One that exists but cannot be
    // read stops the run, since going on would replace it and lose its codes.
    if (!fs::exists(options_.key_path, error)) return key;
    std::ifstream in(options_.key_path, std::ios::binary);
    std::string why;
    if (!in || !key.Read(in, why)) {
      throw ExportError{options_.key_path + ": " + (in ? why : "файл не читается") + "; ключ не тронут"};
    }
    return key;
  }

  static void WriteWhole(PendingOutput& output, const std::string& text) {
    std::ofstream out(output.temporary_path(), std::ios::binary);
    out << text;
    out.close();
    if (!out) throw ExportError{"не удалось записать " + output.Path()};
    output.Commit();
  }

  void ReadAll(const std::vector<Input>& inputs) {
    // Whatever a pass counts starts afresh, so the second does not add to the first. same_files_
    // is put back because Classify counted it before either pass.
    report_ = ExportReport{};
    report_.same_files = same_files_;
    profile_ = GroupProfile{};
    seen_rows_.clear();
    in_results_.clear();
    legacy_seen_.clear();
    // Rows of results.csv first: a svod.doc beside one repeats its subjects.
    for (const Input& input : inputs) {
      if (input.kind == InputKind::Results) ReadResults(input.path);
    }
    for (const Input& input : inputs) {
      if (input.kind == InputKind::Summary) ReadSummary(input.path);
    }
  }

  std::vector<Input> Classify() {
    std::vector<Input> inputs;
    std::unordered_set<std::string> seen_files, seen_contents;
    for (const std::string& path : options_.inputs) {
      struct stat info {};
      // stat follows symbolic links, so a link and its target give one device and inode and count
      // as the same file.
      if (::stat(path.c_str(), &info) != 0) throw ExportError{path + ": файла нет"};
      if (!S_ISREG(info.st_mode)) throw ExportError{path + ": это не файл"};
      const InputKind kind = KindOf(path);
      // The same file twice, or (for svod.doc, whose records carry no
      // identity) a copy of one: read once.
      bool again = !seen_files.insert(std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino)).second;
      // Copies of results.csv need no content check: ReadResults finds them row by row through
      // run_id and subject. The hash is taken only for a file not already known by device and
      // inode.
      if (!again && kind == InputKind::Summary) again = !seen_contents.insert(ContentHash(path)).second;
      if (again) {
        *err_ << path << ": тот же файл уже прочитан, пропущен\n";
        ++same_files_;
        continue;
      }
      inputs.push_back({path, kind});
    }
    return inputs;
  }

  static std::string ContentHash(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::uint64_t hash = 14695981039346656037ull;
    char buffer[65536];
    // The last piece is usually short: read fails but gcount is above zero, so it is still hashed.
    // A file of 100,000 bytes gives 65,536, then 34,464, then 0, which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
      hash = Fnv1a({buffer, static_cast<std::size_t>(in.gcount())}, hash);
    return std::to_string(hash);
  }

  static std::string Directory(const std::string& path) {
    std::error_code error;
    // Two spellings of one folder must give one string, as it is part of ScoresKey; otherwise a
    // svod.doc reached by another path would miss its results.csv. If resolving fails, the path is
    // used as given.
    const fs::path absolute = fs::weakly_canonical(fs::absolute(path), error);
    return (error ? fs::path(path) : absolute).parent_path().string();
  }

  // Directory, name and factor fields, split by NUL so that neighbours cannot run together: 1 and
  // 23 differ from 12 and 3. Both readers build the key before FitFields alters the row, so equal
  // text gives equal keys.
  static std::string ScoresKey(const std::string& directory, const GroupRow& row) {
    std::string key = directory + '\0' + row.Field("name");
    for (const char* factor : kFactorNames) key += '\0' + row.Field(factor);
    return key;
  }

  // Counts the row for the whole run and for its file. Without --strict the caller goes on to the
  // following row; with it the writing pass stops at the first such row, before any table is
  // finished.
  void Malformed(InputReport& input, const GroupRow& row, const std::string& error) {
    ++report_.malformed;
    ++input.malformed;
    *err_ << Location(row) << ": " << error << (options_.strict ? "" : "; строка пропущена") << "\n";
    // The first pass of --no-names is silent: the second names the row.
    if (options_.strict && !gathered_) throw ExportError{"ошибочная строка, а задан --strict: ничего не записано"};
  }

  InputReport& NewInput(const std::string& path, const char* kind) {
    InputReport& input = report_.inputs.emplace_back();
    input.path = path;
    input.kind = kind;
    return input;
  }

  // A read that failed (not the end of the file) must not pass for the end.
  static void CheckRead(const std::ifstream& in, const std::string& path) {
    if (in.bad()) throw ExportError{path + ": ошибка чтения; ничего не записано"};
  }

  void ReadResults(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ExportError{path + ": файл не читается"};
    ResultsFileReader reader(in, path);
    std::string error;
    if (!reader.ReadHeader(error)) throw ExportError{path + ":1: " + error};
    const std::string directory = Directory(path);
    InputReport& input = NewInput(path, "results.csv");
    std::optional<TrialsIndex> trials;
    {
      // Answers come from the trials.csv beside the file when it opens. A failed Open without an
      // error text is passed over in silence; either way AnswerRows then supplies the answers.
      const std::string trials_path = (fs::path(path).parent_path() / "trials.csv").string();
      trials.emplace();
      if (!trials->Open(trials_path, error)) {
        if (!error.empty()) *err_ << error << "; ответы взяты из results.csv\n";
        trials.reset();
      } else {
        input.trials = trials_path;
      }
    }
    GroupRow row;
    while (reader.Next(row, error)) {
      ++report_.rows;
      ++input.rows;
      if (!error.empty()) {
        Malformed(input, row, error);
        continue;
      }
      const std::string key = row.Field("run_id") + ";" + row.Field("subject");
      std::uint64_t content = 0;
      // The NUL closes each field, so the pair ab, c hashes unlike a, bc.
      for (const std::string& field : row.fields) content = Fnv1a(field + '\0', content);
      // emplace leaves an existing entry alone, so the first row with a key wins across all files
      // of the pass, and a later one is compared with that row's hash.
      const auto [first, is_new] = seen_rows_.emplace(key, content);
      if (!is_new) {
        ++report_.duplicates;
        ++input.duplicates;
        if (first->second != content) {
          ++report_.duplicates_differing;
          *err_ << Location(row) << ": испытуемый " << key << " уже был, но с другими данными; оставлен первый\n";
        }
        continue;
      }
      // A count, not a flag: two subjects with the same name and scores in one folder absorb two
      // records of svod.doc, and a third is kept. Only complete rows are counted, and duplicates
      // never get here.
      if (row.Complete()) ++in_results_[ScoresKey(directory, row)];
      Keep(input, row, trials ? &*trials : nullptr);
    }
    CheckRead(in, path);
  }

  void ReadSummary(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ExportError{path + ": файл не читается"};
    SummaryFileReader reader(in, path);
    const std::string directory = Directory(path);
    InputReport& input = NewInput(path, "svod.doc");
    GroupRow row;
    std::string error;
    while (reader.Next(row, error)) {
      ++report_.rows;
      ++input.rows;
      if (!error.empty()) {
        Malformed(input, row, error);
        continue;
      }
      // The program writes both files in its directory: a record whose
      // name and counts a results.csv there holds is that subject again.
      const auto match = in_results_.find(ScoresKey(directory, row));
      if (match != in_results_.end() && match->second > 0) {
        --match->second;
        ++report_.in_results;
        ++input.duplicates;
        continue;
      }
      Keep(input, row, nullptr);
    }
    CheckRead(in, path);
  }

  // What a cell cannot hold is repaired, and said in the row's note.
  void FitFields(GroupRow& row) {
    bool replaced = false, cut = false;
    for (std::string& field : row.fields) {
      const CellTextRepair repair = FitForCell(field);
      replaced = replaced || repair.replaced;
      cut = cut || repair.cut;
    }
    FitForCell(row.source_file);
    if (replaced) row.notes.push_back("знаки, которых нет в UTF-8 (или NUL), заменены на «\xEF\xBF\xBD»");
    if (cut) row.notes.push_back("поле длиннее 32 767 знаков обрезано");
    if (replaced || cut) ++report_.cells_marked;
  }

  // A row with a run_id is identified with the number 0. Without one, equal rows get 0, 1, 2 in
  // order of arrival, so two alike records stay two subjects and receive the same numbers in both
  // passes.
  std::string Identity(const GroupRow& row) {
    if (!row.Field("run_id").empty()) return SubjectIdentity(row, 0);
    return SubjectIdentity(row, legacy_seen_[SubjectIdentity(row, 0)]++);
  }

  void Keep(InputReport& input, GroupRow& row, TrialsIndex* trials) {
    // Must come first: the identity, notes and cells below are all taken from the repaired fields.
    FitFields(row);
    const std::string identity = Identity(row);
    if (gathered_) {
      gathered_->push_back(KeyEntryOf(row, identity));
      return;
    }
    for (const std::string& note : row.notes) *err_ << Location(row) << ": " << note << "\n";
    if (!row.notes.empty()) {
      ++report_.flagged;
      ++input.flagged;
    }
    ++report_.subjects;
    ++input.kept;
    if (!row.Field("sex").empty() && SexCode(row.Field("sex")).empty()) ++report_.sex_unrecognised;
    const SubjectView view{key_ ? key_->CodeOf(identity) : row.Field("name"), options_.coarse};
    // Interrupted and disputed rows still go to the tables below; they are only kept out of the
    // profile.
    if (!row.Complete()) {
      ++report_.interrupted;
    } else if (row.scores_disputed) {
      // Counts that disagree with their sums or protocol are no measure.
      ++report_.disputed;
    } else {
      ++report_.complete;
      // Dereferenced without a test, so ScoresOf must give scores for each row that is complete
      // and undisputed.
      profile_.Add(*ScoresOf(row));
    }
    const CellRow subject = SubjectCells(row, view);
    std::vector<CellRow> answers;
    if (trials) {
      for (std::vector<std::string>& fields : trials->RowsOf(row.Field("run_id"), row.Field("subject"))) {
        for (std::string& field : fields) FitForCell(field);
        answers.push_back(TrialCells(fields, row.Field("status"), options_.coarse));
      }
    }
    // Reached without a trials.csv and also when it holds no rows for this subject.
    if (answers.empty()) answers = AnswerRows(row, options_.coarse);
    for (auto& writer : writers_) {
      writer->AddSubject(subject);
      for (const CellRow& answer : answers) writer->AddAnswer(answer);
    }
  }

  const ExportOptions& options_;
  std::ostream* err_;
  std::vector<std::unique_ptr<TablesWriter>> writers_;
  // Null unless no_names is set; then tables show codes in place of names.
  const PseudonymKey* key_ = nullptr;
  std::optional<std::vector<KeyEntry>> gathered_;  // the first pass's subjects
  GroupProfile profile_;
  ExportReport report_;
  long same_files_ = 0;
  // Identity of every row kept, and a digest of its fields, to tell copies.
  std::unordered_map<std::string, std::uint64_t> seen_rows_;
  // Complete results.csv rows per ScoresKey that no svod.doc record has matched yet.
  std::unordered_map<std::string, int> in_results_;
  std::unordered_map<std::string, int> legacy_seen_;
};

}  // namespace

// Returns 0 also when malformed rows were skipped without --strict. The counts go to out and the
// messages to err; after a failure no counts are printed.
int RunExport(const ExportOptions& options, std::ostream& out, std::ostream& err) {
  Export run(options, err);
  try {
    run.Run();
  } catch (const ExportError& error) {
    err << "veldoransk-export: " << error.message << "\n";
    return 1;
  } catch (const std::bad_alloc&) {
    err << "veldoransk-export: не хватает памяти; ничего не записано\n";
    return 1;
  } catch (const std::ios_base::failure& error) {
    err << "veldoransk-export: ошибка ввода-вывода (" << error.what() << "); ничего не записано\n";
    return 1;
  }
  const ExportReport& t = run.report();
  out << "Файлов прочитано: " << t.inputs.size() << "; строк и записей: " << t.rows << ".\n";
  out << "Испытуемых в таблицах: " << t.subjects << " (в профиле: " << t.complete
      << "; прерванных, не вошедших в профиль: " << t.interrupted
      << "; с несходящимися числами, не вошедших в профиль: " << t.disputed << ").\n";
  out << "Повторов пропущено: " << t.duplicates;
  if (t.duplicates_differing > 0) out << " (из них с другими данными: " << t.duplicates_differing << ")";
  out << "; записей svod.doc, что есть и в results.csv рядом: " << t.in_results
      << "; файлов, указанных дважды: " << t.same_files << ".\n";
  out << "Ошибочных строк пропущено: " << t.malformed << "; строк с замечаниями: " << t.flagged << ".\n";
  out << "Пол не распознан (sex_code пуст): " << t.sex_unrecognised
      << "; строк, где текст исправлен или обрезан для ячейки: " << t.cells_marked << ".\n";
  return 0;
}

}  // namespace veld
