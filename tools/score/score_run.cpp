#include "score_run.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <vector>

#include "items/item_files.h"
#include "output/data_forms.h"
#include "output/html_report_data.h"
#include "output/html_report_file.h"
#include "output/report.h"
#include "output/results_file.h"
#include "output/subject_outputs.h"
#include "output/summary.h"
#include "platform/files/files.h"
#include "platform/pc/cp866.h"
#include "platform/services/exit.h"
#include "platform/services/run_id.h"
#include "platform/services/wall_clock.h"
#include "protocol_line.h"
#include "report_names.h"
#include "results_reader.h"
#include "scoring/interpretation.h"
#include "scoring/tally.h"
#include "utf8_path.h"

namespace veld {

namespace {

struct Protocol {
  std::string where;  // "file:line" for messages
  int line = 0;
  PaperProtocol paper;
  const GroupRow* stored = nullptr;  // the results.csv row re-scored
};

struct Input {
  std::vector<Protocol> protocols;
  std::vector<GroupRow> rows;  // the re-scored rows, which protocols point to
  int failed = 0;
  int skipped = 0;
};

void ReadPaper(std::istream& in, const std::string& name, Input& input, std::ostream& err) {
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#') continue;
    std::string error;
    const std::string where = name + ":" + std::to_string(number);
    if (auto paper = ParseProtocolLine(line, error)) {
      input.protocols.push_back({where, number, std::move(*paper), nullptr});
    } else {
      err << where << ": " << error << "; ничего не записано\n";
      ++input.failed;
    }
  }
}

bool ReadRescore(const std::string& path, Input& input, std::ostream& err) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  if (!in) {
    err << "veldoransk-score: " << path << " не читается\n";
    return false;
  }
  ResultsFileReader reader(in, path);
  std::string error;
  if (!reader.ReadHeader(error)) {
    err << path << ":1: " << error << "\n";
    return false;
  }
  GroupRow row;
  while (reader.Next(row, error)) {
    const std::string where = path + ":" + std::to_string(row.source_line);
    if (!error.empty()) {
      err << where << ": " << error << "; ничего не записано\n";
      ++input.failed;
    } else if (!row.Complete()) {
      err << where << ": испытуемый прерван, пересчитывать нечего; пропущен\n";
      ++input.skipped;
    } else {
      input.rows.push_back(std::move(row));
    }
  }
  for (const GroupRow& stored : input.rows) {
    Protocol protocol{stored.source_file + ":" + std::to_string(stored.source_line), stored.source_line, {}, &stored};
    SubjectData& subject = protocol.paper.subject;
    subject.Name = Cp866FromUtf8(stored.Field("name"));
    subject.YearOfBirth = Cp866FromUtf8(stored.Field("birth_year"));
    subject.Education = Cp866FromUtf8(stored.Field("education"));
    subject.Sex = Cp866FromUtf8(stored.Field("sex"));
    subject.Date = Cp866FromUtf8(stored.Field("date"));
    protocol.paper.codes = stored.Field("protocol");
    input.protocols.push_back(std::move(protocol));
  }
  return true;
}

RunState Scored(const PaperProtocol& paper) {
  RunState state;
  state.Subject = paper.subject;
  for (std::size_t k = 1; k <= static_cast<std::size_t>(kPictureCount); ++k) {
    state.Protocol[k] = static_cast<ResponseCode>(paper.codes[k - 1]);
  }
  TallyFactors(state);
  ChooseInterpretations(state);
  return state;
}

// The run's state at the end of a scored protocol, as the program holds it
// when it writes the subject's row and reports. A paper protocol has no
// start, no response times and no item files; a re-scored row keeps the
// subject's identity, times and item digest.
RunState EndOfSubject(const Protocol& protocol, const std::string& run_id, std::uint32_t number) {
  RunState state = Scored(protocol.paper);
  state.RunId = run_id;
  state.SubjectNumber = number;
  state.AnsweredItems = static_cast<std::uint8_t>(kPictureCount);
  state.SubjectFinished = ReadWallClock();
  if (const GroupRow* stored = protocol.stored) {
    state.RunId = stored->Field("run_id");
    state.SubjectNumber = static_cast<std::uint32_t>(*ParseWholeNumber(stored->Field("subject")));
    if (const auto started = ParseIso8601(stored->Field("started"))) state.SubjectStarted = *started;
    if (const auto finished = ParseIso8601(stored->Field("finished"))) state.SubjectFinished = *finished;
    for (int k = 1; k <= kPictureCount; ++k) {
      if (const auto ms = ParseWholeNumber(stored->Field(RtColumn(k)))) {
        state.ResponseTimesMs[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(*ms);
      }
    }
    state.ItemsDigest = stored->Field("items_sha256");
  }
  return state;
}

// When the subject started, if anything says so.
std::optional<WallTime> StartOf(const Protocol& protocol) {
  return protocol.stored ? ParseIso8601(protocol.stored->Field("started")) : std::nullopt;
}

// What the program's scoring gives and the re-scored row does not hold.
std::string Differences(const RunState& state, const GroupRow& stored) {
  std::string differences;
  const auto differ = [&](const std::string& column, const std::string& computed) {
    differences += (differences.empty() ? "" : ", ") + column + " " + stored.Field(column) + " → " + computed;
  };
  for (std::size_t f = 0; f < kFactorNames.size(); ++f) {
    if (stored.Field(CountColumn(f)) != std::to_string(state.Counts[f + 1])) {
      differ(kFactorNames[f], std::to_string(state.Counts[f + 1]));
    }
  }
  for (std::size_t s = 0; s < kSumNames.size(); ++s) {
    if (stored.Field(SumColumn(s)) != std::to_string(state.Totals[s + 1])) {
      differ(kSumNames[s], std::to_string(state.Totals[s + 1]));
    }
  }
  const auto compare = [&](const char* column, double computed, double tolerance) {
    const auto value = ParseDecimalComma(stored.Field(column));
    if (!value || std::fabs(*value - computed) > tolerance) differ(column, std::to_string(computed));
  };
  compare("accusation_pct", state.AccusationSensitivity, 0.0005);
  compare("gcr_pct", state.GroupConformity, 0.0005);
  if (state.Counts[kESmall] == 0) {
    if (!stored.Field("independence").empty()) differ("independence", "(пусто)");
  } else {
    compare("independence", state.IndependenceIndex, 0.005);
  }
  return differences;
}

// The item texts of the working folder, for the reports' table of answers;
// nothing when question.dat or answer.dat is not there or cannot be read.
std::optional<OneBased<ItemText, kPictureCount>> FolderItemTexts() {
  for (const char* name : {"question.dat", "answer.dat"}) {
    TextFile probe;
    TextAssign(probe, name);
    if (TextProbeReset(probe) != kIoOk) return std::nullopt;
    TextClose(probe);
  }
  try {
    ItemFiles files;
    OpenItemFiles(files);
    OneBased<ItemText, kPictureCount> items;
    for (int k = 1; k <= kPictureCount; ++k) ReadItemText(files, items[k]);
    CloseItemFiles(files);
    return items;
  } catch (const ProgramExit&) {
    return std::nullopt;
  }
}

// A name for the file layer, which takes CP866; false when the path has a
// character CP866 lacks.
bool FileName(const std::string& utf8, std::string& name, std::ostream& err) {
  bool all_mapped = true;
  name = Cp866FromUtf8(utf8, &all_mapped);
  if (!all_mapped) err << "veldoransk-score: в имени " << utf8 << " есть знаки, которых нет в CP866\n";
  return all_mapped;
}

// A file the tool writes (UTF-8) and the form it writes it in.
struct Target {
  const char* option;
  std::string path;
  DataForm own_form;
};

bool SamePath(const std::string& a, const std::string& b) {
  std::error_code error;
  return !a.empty() && !b.empty() && std::filesystem::equivalent(PathFromUtf8(a), PathFromUtf8(b), error);
}

// True, with the reason told, when a file the tool would write is one of
// what it reads, another of its outputs, or holds the program's data in a
// form other than the one written there: aimed at the wrong file, the tool
// would destroy data, so nothing is written.
bool AimedAtWrongFile(const ScoreOptions& options, std::ostream& err) {
  std::vector<Target> targets = {{"--summary", options.summary, DataForm::Summary},
                                 {"--results", options.results, DataForm::Results}};
  if (options.out_dir.empty()) targets.push_back({"report.doc", kReportFileName, DataForm::Report});
  const std::vector<std::pair<const char*, std::string>> inputs = {
      {"файл протоколов", options.input == "-" ? "" : options.input},
      {"--rescore", options.rescore},
      {"--library", options.library}};
  for (std::size_t t = 0; t < targets.size(); ++t) {
    const Target& target = targets[t];
    for (const auto& [what, path] : inputs) {
      if (SamePath(target.path, path)) {
        err << "veldoransk-score: " << target.option << " " << target.path << " — это " << what
            << ", который читается: писать в него нельзя; ничего не записано\n";
        return true;
      }
    }
    for (std::size_t other = 0; other < t; ++other) {
      if (SamePath(target.path, targets[other].path)) {
        err << "veldoransk-score: " << target.option << " и " << targets[other].option << " — один и тот же файл "
            << target.path << "; ничего не записано\n";
        return true;
      }
    }
    const DataForm form = DataFormOfFile(target.path);
    if (form != DataForm::None && form != target.own_form) {
      err << "veldoransk-score: " << target.option << " " << target.path << " содержит " << DataFormName(form)
          << ": писать туда нельзя, данные пропали бы; ничего не записано\n";
      return true;
    }
  }
  return false;
}

// The folder a file is in, as the file layer names it.
std::string FolderOf(const std::string& utf8_path) {
  const std::filesystem::path parent = PathFromUtf8(utf8_path).parent_path();
  return Cp866FromUtf8(parent.empty() ? "." : Utf8FromPath(parent));
}

// Takes the lock of each folder written into, as the program holds its
// own: a folder where the program (or another tool) works refuses the tool.
std::vector<FileHandle> LockFolders(const ScoreOptions& options) {
  std::vector<std::string> folders;
  for (const std::string& path : {options.summary, options.results,
                                  options.out_dir.empty() ? std::string(kReportFileName) : options.out_dir + "/."}) {
    std::error_code error;
    const std::string folder =
        Utf8FromPath(std::filesystem::weakly_canonical(PathFromUtf8(Utf8FromCp866(FolderOf(path))), error));
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  std::vector<FileHandle> locks;
  for (const std::string& folder : folders) locks.push_back(LockWorkingFolder(Cp866FromUtf8(folder)));
  return locks;
}

}  // namespace

int RunScore(const ScoreOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
  Input input;
  if (!options.rescore.empty()) {
    if (!ReadRescore(options.rescore, input, err)) return 2;
  } else if (options.input.empty() || options.input == "-") {
    ReadPaper(in, options.input_name, input, err);
  } else {
    std::ifstream file(PathFromUtf8(options.input), std::ios::binary);
    if (!file) {
      err << "veldoransk-score: " << options.input << " не читается\n";
      return 2;
    }
    ReadPaper(file, options.input, input, err);
  }

  std::string summary, results, library;
  std::vector<FileHandle> locks;
  // Beside the summary: one subject's outputs as one unit.
  const std::string journal = FolderOf(options.summary) + "/" + kSubjectJournalName;
  if (!options.check) {
    if (input.protocols.size() > 1 && options.out_dir.empty()) {
      err << "veldoransk-score: протоколов " << input.protocols.size()
          << ", а report.doc один: укажите --out-dir КАТАЛОГ для отчётов; ничего не записано\n";
      return 2;
    }
    // The library must be there before anything is written, or svod.doc
    // would get records whose reports never come.
    if (!FileName(options.summary, summary, err) || !FileName(options.results, results, err) ||
        !FileName(options.library, library, err)) {
      return 2;
    }
    if (SamePath(options.rescore, options.results)) {
      err << "veldoransk-score: пересчёт " << options.rescore
          << " дописал бы строки в ту же таблицу: укажите другую --results ФАЙЛ; ничего не записано\n";
      return 2;
    }
    if (AimedAtWrongFile(options, err)) return 2;
    TextFile probe;
    TextAssign(probe, library);
    if (TextProbeReset(probe) != kIoOk) {
      err << "veldoransk-score: библиотека " << options.library << " не читается; ничего не записано\n";
      return 2;
    }
    if (!options.out_dir.empty()) {
      std::error_code error;
      std::filesystem::create_directories(PathFromUtf8(options.out_dir), error);
      if (!std::filesystem::is_directory(PathFromUtf8(options.out_dir), error)) {
        err << "veldoransk-score: каталог " << options.out_dir << " не создаётся\n";
        return 2;
      }
    }
    // A results table that is not this program's ends the run before
    // anything is written, as it does in the program. A subject that a
    // stopped run of the tool left half written is completed first.
    try {
      locks = LockFolders(options);
      FolderRecovery recovery;
      CompleteSubjectJournal(journal, recovery);
      if (recovery.journal_found) {
        err << "veldoransk-score: прерванная прошлая запись дописана (файлов: " << recovery.outputs_written << ")\n";
      }
      CheckResultsFile(results);
    } catch (const ProgramExit& exit) {
      err << "veldoransk-score: ничего не записано\n";
      return exit.code;
    }
  }

  // A paper protocol was answered on these texts; a re-scored row only
  // when they are the ones its digest names.
  const std::optional<OneBased<ItemText, kPictureCount>> item_texts =
      options.out_dir.empty() || options.check ? std::nullopt : FolderItemTexts();
  const std::string folder_digest = item_texts ? ItemsDigest() : "";

  int differing = 0;
  int written = 0;
  const std::string run_id = MakeRunId();  // one per run of the tool, as per start of the program
  for (const Protocol& protocol : input.protocols) {
    RunState state = EndOfSubject(protocol, run_id, static_cast<std::uint32_t>(written + 1));
    if (item_texts && (!protocol.stored || protocol.stored->Field("items_sha256") == folder_digest)) {
      state.ShownItems = *item_texts;
    }
    if (protocol.stored) {
      const std::string differences = Differences(state, *protocol.stored);
      if (!differences.empty()) {
        err << protocol.where << ": пересчёт даёт другое: " << differences << "\n";
        ++differing;
      }
    }
    if (options.check) continue;
    std::string report = kReportFileName;
    std::string stem;
    if (!options.out_dir.empty()) {
      stem = FreeReportStem(options.out_dir, ReportStem(protocol.line, Utf8FromCp866(protocol.paper.subject.Name)));
      if (!FileName(Utf8FromPath(PathFromUtf8(options.out_dir) / PathFromUtf8(stem + ".doc")), report, err)) return 2;
    }
    try {
      if (!options.out_dir.empty()) {
        // Taken before anything is written, so that no report is ever replaced.
        TextFile reserved;
        TextAssign(reserved, report);
        TextCreateNew(reserved);
        TextClose(reserved);
      }
      SubjectFiles files;
      files.summary = summary;
      files.results = results;
      files.report = report;
      files.library = library;
      files.html_directory = options.out_dir;
      files.html_stem = stem;
      files.journal = journal;
      files.start_known = StartOf(protocol).has_value();
      files.report_awaits_name = false;
      files.trials.clear();  // no screen showed a paper protocol: no trials.csv rows
      files.from_paper = !protocol.stored;
      WriteSubjectOutputs(state, files);
    } catch (const ProgramExit& exit) {
      err << protocol.where << ": запись прервана; записано протоколов: " << written << "\n";
      return exit.code;
    }
    ++written;
  }

  out << "Протоколов: " << input.protocols.size() + static_cast<std::size_t>(input.failed) << "; "
      << (options.check ? "верных: " : "записано: ")
      << (options.check ? input.protocols.size() : static_cast<std::size_t>(written))
      << "; с ошибками: " << input.failed;
  if (input.skipped > 0) out << "; прерванных пропущено: " << input.skipped;
  if (!options.rescore.empty()) out << "; с другим результатом пересчёта: " << differing;
  out << ".\n";
  return input.failed > 0 || differing > 0 ? 1 : 0;
}

}  // namespace veld
