#include "score_run.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <vector>

#include "output/html_report_data.h"
#include "output/html_report_file.h"
#include "output/report.h"
#include "output/results_file.h"
#include "output/summary.h"
#include "platform/cp866.h"
#include "platform/exit.h"
#include "platform/files.h"
#include "platform/run_id.h"
#include "platform/wall_clock.h"
#include "protocol_line.h"
#include "report_names.h"
#include "results_reader.h"
#include "scoring/interpretation.h"
#include "scoring/tally.h"

namespace veld {

namespace {

struct Protocol {
  std::string where;       // "file:line" for messages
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
  std::ifstream in(path, std::ios::binary);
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
    subject.Name = Cp866(stored.Field("name"));
    subject.YearOfBirth = Cp866(stored.Field("birth_year"));
    subject.Education = Cp866(stored.Field("education"));
    subject.Sex = Cp866(stored.Field("sex"));
    subject.Date = Cp866(stored.Field("date"));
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

// The results.csv row of a scored protocol. A paper protocol has no start,
// no response times and no item files; a re-scored row keeps the subject's
// identity, times and item digest, and gets the scores anew.
SubjectResult ResultOf(const Protocol& protocol, const RunState& state, const std::string& run_id, unsigned number) {
  SubjectResult result;
  result.run_id = run_id;
  result.subject_number = number;
  result.complete = true;
  result.finished = clk_wall_time();
  result.questionnaire = state.Subject;
  result.protocol = protocol.paper.codes;
  result.response_times_ms.assign(static_cast<std::size_t>(kPictureCount), std::nullopt);
  result.counts = state.Counts;
  result.totals = state.Totals;
  result.accusation_pct = state.AccusationSensitivity;
  result.gcr_pct = state.GroupConformity;
  result.independence_index = state.IndependenceIndex;
  result.program_version = std::string(ProgramVersion());
  if (const GroupRow* stored = protocol.stored) {
    result.run_id = stored->Field("run_id");
    result.subject_number = static_cast<unsigned>(*ParseWholeNumber(stored->Field("subject")));
    result.started = ParseIso8601(stored->Field("started"));
    if (const auto finished = ParseIso8601(stored->Field("finished"))) result.finished = *finished;
    for (int k = 1; k <= kPictureCount; ++k) {
      if (const auto ms = ParseWholeNumber(stored->Field(RtColumn(k)))) {
        result.response_times_ms[static_cast<std::size_t>(k - 1)] = static_cast<std::uint32_t>(*ms);
      }
    }
    result.items_sha256 = stored->Field("items_sha256");
  }
  return result;
}

// The HTML report of a scored protocol: what the results.csv row says of the
// subject, the paragraphs WriteReport copied; no item texts, which paper
// does not tell.
HtmlReport HtmlReportOf(const RunState& scored, const SubjectResult& row, const CopiedParagraphs& paragraphs) {
  RunState state = scored;
  state.RunId = row.run_id;
  state.SubjectNumber = row.subject_number;
  state.SubjectFinished = row.finished;
  for (std::size_t k = 1; k <= static_cast<std::size_t>(kPictureCount); ++k) {
    state.ResponseTimesMs[k] = row.response_times_ms[k - 1];
  }
  HtmlReport report = HtmlReportFromRun(state, paragraphs);
  report.started = row.started ? FormatIso8601(*row.started) : "";
  return report;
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

// A name for the file layer, which takes CP866; false when the path has a
// character CP866 lacks.
bool FileName(const std::string& utf8, std::string& name, std::ostream& err) {
  bool all_mapped = true;
  name = Cp866(utf8, &all_mapped);
  if (!all_mapped) err << "veldoransk-score: в имени " << utf8 << " есть знаки, которых нет в CP866\n";
  return all_mapped;
}

}  // namespace

int RunScore(const ScoreOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
  Input input;
  if (!options.rescore.empty()) {
    if (!ReadRescore(options.rescore, input, err)) return 2;
  } else if (options.input.empty() || options.input == "-") {
    ReadPaper(in, "stdin", input, err);
  } else {
    std::ifstream file(options.input, std::ios::binary);
    if (!file) {
      err << "veldoransk-score: " << options.input << " не читается\n";
      return 2;
    }
    ReadPaper(file, options.input, input, err);
  }

  std::string summary, results, library;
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
    std::error_code same;
    if (!options.rescore.empty() && std::filesystem::equivalent(options.rescore, options.results, same)) {
      err << "veldoransk-score: пересчёт " << options.rescore
          << " дописал бы строки в ту же таблицу: укажите другую --results ФАЙЛ; ничего не записано\n";
      return 2;
    }
    TextFile probe;
    TextAssign(probe, library);
    if (TextProbeReset(probe) != kIoOk) {
      err << "veldoransk-score: библиотека " << options.library << " не читается; ничего не записано\n";
      return 2;
    }
    // A results table that is not this program's ends the run before
    // anything is written, as it does in the program.
    try {
      CheckResultsFile(results);
    } catch (const ProgramExit& exit) {
      err << "veldoransk-score: ничего не записано\n";
      return exit.code;
    }
    if (!options.out_dir.empty()) {
      std::error_code error;
      std::filesystem::create_directories(options.out_dir, error);
      if (!std::filesystem::is_directory(options.out_dir, error)) {
        err << "veldoransk-score: каталог " << options.out_dir << " не создаётся\n";
        return 2;
      }
    }
  }

  int differing = 0;
  int written = 0;
  const std::string run_id = clk_run_id();  // one per run of the tool, as per start of the program
  for (const Protocol& protocol : input.protocols) {
    const RunState state = Scored(protocol.paper);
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
      if (!FileName((std::filesystem::path(options.out_dir) / (stem + ".doc")).string(), report, err)) return 2;
    }
    try {
      if (!options.out_dir.empty()) {
        // Taken before anything is written, so that no report is ever replaced.
        TextFile reserved;
        TextAssign(reserved, report);
        TextCreateNew(reserved);
        TextClose(reserved);
      }
      WriteSummary(state, summary);
      const SubjectResult row = ResultOf(protocol, state, run_id, static_cast<unsigned>(written + 1));
      AppendResultsRow(results, row);
      const CopiedParagraphs paragraphs = WriteReport(state, report, library);
      if (!options.out_dir.empty()) WriteHtmlReport(HtmlReportOf(state, row, paragraphs), options.out_dir, stem);
    } catch (const ProgramExit& exit) {
      err << protocol.where << ": запись прервана; записано протоколов: " << written << "\n";
      return exit.code;
    }
    ++written;
  }

  out << "Протоколов: " << input.protocols.size() + static_cast<std::size_t>(input.failed) << "; "
      << (options.check ? "верных: " : "записано: ") << (options.check ? input.protocols.size() : written)
      << "; с ошибками: " << input.failed;
  if (input.skipped > 0) out << "; прерванных пропущено: " << input.skipped;
  if (!options.rescore.empty()) out << "; с другим результатом пересчёта: " << differing;
  out << ".\n";
  return input.failed > 0 || differing > 0 ? 1 : 0;
}

}  // namespace veld
