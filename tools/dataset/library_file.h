#pragma once
// The interpretation library: the UTF-8 source (interpre.txt) is already in
// the library's form and becomes interpre.doc.
//
// Source form: the header "! N" (the number in columns 3 and 4) of each
// paragraph 1..40 in ascending order, each followed by its text lines, and
// at the end the closing header "! 99" as the last line.
#include <cstddef>
#include <string>
#include <string_view>

namespace veld {

constexpr int kLibraryParagraphCount = 40;
constexpr int kLibraryClosingNumber = 99;
constexpr int kMinParagraphLines = 3;
constexpr int kMaxParagraphLines = 8;
constexpr std::size_t kMaxLibraryLineChars = 78;

// The paragraph number of a header line as the report writer reads it: the
// field is column 3 alone when column 4 is blank or missing, else columns 3
// and 4; leading blanks are skipped; anything that is not a number gives 0.
int LibraryHeaderNumber(std::string_view line);

// The CP866, CR LF library; throws SourceError naming `source_name` and the
// line at fault.
std::string BuildLibraryFile(const std::string& source_name, std::string_view utf8);

}  // namespace veld
