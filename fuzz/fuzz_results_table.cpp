// The readers of results.csv over arbitrary bytes: the CSV reader, the
// check of a table's first line and the ISO 8601 times of the replay. A text
// the reader takes must read the same after being written again; a refusal
// says why; a time that parses must print back as itself.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "output/results_table.h"
#include "platform/services/wall_clock.h"

using namespace veld;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  std::string error;
  const auto records = ParseCsv(text, ';', &error);
  if (!records) {
    fuzz::Check(!error.empty(), "a refusal gives no reason");
  } else {
    std::string written;
    for (const auto& record : *records) written += CsvRecord(record);
    const auto again = ParseCsv(written, ';', nullptr);
    // A record of one empty field is written as a blank line, which reads
    // as a record of none; nothing else may change.
    fuzz::Check(again && again->size() == records->size(), "a written table does not read back");
    for (std::size_t i = 0; i < records->size(); ++i) {
      const auto& before = (*records)[i];
      const bool lone_empty = before.size() == 1 && before[0].empty();
      fuzz::Check((*again)[i] == before || (lone_empty && (*again)[i].empty()), "a record changed on the way back");
    }
  }
  ClassifyResultsStart(text.substr(0, ResultsHeaderLine().size()));
  if (const auto time = ParseIso8601(text)) {
    const std::string printed = FormatIso8601(*time);
    const auto reread = ParseIso8601(printed);
    fuzz::Check(reread && *reread == *time, "a parsed time does not print back");
    const bool utc_spelled_otherwise = text.ends_with("Z") || text.ends_with("-00:00");
    fuzz::Check(text == printed || utc_spelled_otherwise, "a time prints otherwise than given");
  }
  return 0;
}
