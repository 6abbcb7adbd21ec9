#pragma once
// The journal of a subject's outputs: everything needed to write all of
// them, written (whole, forced to the disk) before the first of them, so
// that after a crash start-up can write what is missing and nothing twice.
// This is its form only; no files here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veld {

// The journal's name in the working folder.
inline constexpr const char* kSubjectJournalName = "subject.veld-journal";

struct JournalOutput {
  enum class Kind : char {
    AppendText = 't',   // svod.doc: CP866 text, appended (a Ctrl-Z near its end cut first)
    AppendTable = 'a',  // results.csv and the other tables: appended, created with a header
    Report = 'r',       // report.doc: put in place whole, then named by the operator
    NewFile = 'n',      // the HTML report: a new file under the first free name
  };
  Kind kind = Kind::AppendText;
  // The file as the file layer names it (CP866); for NewFile the directory
  // and the stem of the name (UTF-8), without "-2" or ".html".
  std::string name;
  std::string stem;
  // AppendTable: the table's header line, which a new table begins with.
  std::string header;
  // Appended: where `bytes` begin in the file, and how many of them go
  // only there (the header of a new table, the end of a last line left
  // open); the rest is the subject's own.
  std::uint64_t offset = 0;
  std::uint64_t prefix_bytes = 0;
  std::string bytes;

  std::string_view Own() const { return std::string_view(bytes).substr(static_cast<std::size_t>(prefix_bytes)); }
};

struct SubjectJournal {
  // The report is the latest subject's, still to be named in the rename box
  // (the program); false when nobody will name it (the score tool).
  bool report_awaits_name = true;
  std::vector<JournalOutput> outputs;
};

std::string SerializeJournal(const SubjectJournal& journal);
// Nothing when the bytes are not a whole journal of this form.
std::optional<SubjectJournal> ParseJournal(std::string_view bytes);

}  // namespace veld
