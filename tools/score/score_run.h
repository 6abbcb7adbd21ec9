#pragma once
// veldoransk-score: scores paper protocols (or re-scores the rows of a
// results.csv) with the program's own scoring, and writes the summary
// record, the results.csv row and the report exactly as the program does.
#include <iosfwd>
#include <string>

namespace veld {

struct ScoreOptions {
  std::string input;                     // protocols file; empty or "-": standard input
  std::string input_name = "stdin";      // what messages call standard input
  std::string rescore;                   // --rescore: a results.csv instead
  std::string summary = "svod.doc";      // --summary
  std::string results = "results.csv";   // --results
  std::string library = "interpre.doc";  // --library
  std::string out_dir;                   // --out-dir: one report per protocol
  bool check = false;                    // --check: validate, write nothing
};

// Returns the exit code: 0 every protocol scored; 1 some line failed (or a
// re-scored row's stored scores differ); 2 the run could not start; the
// fatal I/O check's number when a file could not be written.
int RunScore(const ScoreOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace veld
