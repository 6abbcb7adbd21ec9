/*
 * Turns a subject's journal into one byte string and back. The lengths of an output's parts go
 * ahead of the parts, so these may hold line breaks or any other byte without escaping. The parser
 * consumes its view from the front and has to arrive exactly at the closing line, so a journal cut
 * short yields nothing instead of the outputs it still holds.
 */
#include "output/subject_journal.h"

#include <charconv>

namespace veld {

namespace {

// The first line names the form; "end" closes a whole journal.
constexpr std::string_view kFirstLine = "veldoransk subject journal 1\n";
constexpr std::string_view kLastLine = "end\n";
// Whether the report awaits its name; both lines are of one length.
constexpr std::string_view kAwaitsName = "awaits-name 1\n";
constexpr std::string_view kNamedAlready = "awaits-name 0\n";

// A kind added to the enum has to be added here too, or ParseJournal refuses the journals that use
// it.
bool KnownKind(char kind) {
  for (const JournalOutput::Kind known : {JournalOutput::Kind::AppendText, JournalOutput::Kind::AppendTable,
                                          JournalOutput::Kind::Report, JournalOutput::Kind::NewFile}) {
    if (kind == static_cast<char>(known)) return true;
  }
  return false;
}

// Reads a decimal number and the byte after it, which must be `after`.
bool ReadNumber(std::string_view& text, std::uint64_t& value, char after) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for 64 bits is an error here, and the end is tested before the byte behind
  // the digits is read.
  if (error != std::errc() || end == text.data() + text.size() || *end != after) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
  return true;
}

bool ReadBytes(std::string_view& text, std::uint64_t count, std::string& into) {
  // Compared in 64 bits before the casts below, so a length beyond the remaining text is refused
  // and the casts cannot cut it.
  if (count > text.size()) return false;
  into.assign(text.substr(0, static_cast<std::size_t>(count)));
  text.remove_prefix(static_cast<std::size_t>(count));
  return true;
}

}  // namespace

// Per output a line "<kind> <offset> <prefix> <name> <stem> <header>
// <bytes>" of lengths, then the name, the stem, the header and the bytes
// themselves and a LF.
std::string SerializeJournal(const SubjectJournal& journal) {
  std::string text(kFirstLine);
  text += journal.report_awaits_name ? kAwaitsName : kNamedAlready;
  for (const JournalOutput& output : journal.outputs) {
    // Text of 5 bytes for svod.doc at offset 100, with no prefix, gives the line "t 100 0 8 0 0
    // 5".
    text += static_cast<char>(output.kind);
    for (const std::uint64_t number :
         {output.offset, output.prefix_bytes, std::uint64_t{output.name.size()}, std::uint64_t{output.stem.size()},
          std::uint64_t{output.header.size()}, std::uint64_t{output.bytes.size()}}) {
      text += ' ' + std::to_string(number);
    }
    text += '\n';
    text += output.name;
    text += output.stem;
    text += output.header;
    text += output.bytes;
    text += '\n';
  }
  text += kLastLine;
  return text;
}

std::optional<SubjectJournal> ParseJournal(std::string_view text) {
  if (text.substr(0, kFirstLine.size()) != kFirstLine) return std::nullopt;
  text.remove_prefix(kFirstLine.size());
  SubjectJournal journal;
  const std::string_view awaits = text.substr(0, kAwaitsName.size());
  if (awaits != kAwaitsName && awaits != kNamedAlready) return std::nullopt;
  journal.report_awaits_name = awaits == kAwaitsName;
  text.remove_prefix(kAwaitsName.size());
  // Compares all that is left, so bytes behind the closing line are refused as well.
  while (text != kLastLine) {
    if (text.size() < 2 || !KnownKind(text[0]) || text[1] != ' ') return std::nullopt;
    JournalOutput output;
    output.kind = static_cast<JournalOutput::Kind>(text[0]);
    text.remove_prefix(2);
    std::uint64_t name_bytes = 0, stem_bytes = 0, header_bytes = 0, bytes = 0;
    // The reads follow the order SerializeJournal writes in, and the first failure stops the rest.
    // A prefix longer than the bytes is refused because Own() cuts the bytes at that position.
    if (!ReadNumber(text, output.offset, ' ') || !ReadNumber(text, output.prefix_bytes, ' ') ||
        !ReadNumber(text, name_bytes, ' ') || !ReadNumber(text, stem_bytes, ' ') ||
        !ReadNumber(text, header_bytes, ' ') || !ReadNumber(text, bytes, '\n') ||
        !ReadBytes(text, name_bytes, output.name) || !ReadBytes(text, stem_bytes, output.stem) ||
        !ReadBytes(text, header_bytes, output.header) || !ReadBytes(text, bytes, output.bytes) ||
        output.prefix_bytes > bytes || text.empty() || text[0] != '\n') {
      return std::nullopt;
    }
    text.remove_prefix(1);
    journal.outputs.push_back(std::move(output));
  }
  return journal;
}

}  // namespace veld
