#pragma once
// What `veldoransk-dataset check` finds in a laboratory's data files: one
// finding per problem, with the file, the line and what the problem does.
#include <string>
#include <vector>

namespace veld {

enum class Effect {
  Stops,    // the program ends with an error, or collected data is lost
  Subject,  // what the subject sees or hears changes (or how answers are scored)
  Report,   // the report comes out different
  Form,     // breaks the files' form, changes nothing the program shows
};

struct Finding {
  std::string file;  // the data file's name, as the program opens it
  int line = 0;      // 1-based line as an editor counts it; 0 for the whole file
  Effect effect = Effect::Form;
  std::string message;  // Russian, UTF-8
};

using Findings = std::vector<Finding>;

// "3, 7, 12 и ещё 4": the first few of a list of line numbers.
std::string LineList(const std::vector<int>& lines);

// "file:line: message [effect]" lines, then a closing sum; the text for a
// sound set when there are no findings.
std::string FormatFindings(const Findings& findings);

}  // namespace veld
