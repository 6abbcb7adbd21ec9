/*
 * Gives each subject a code such as S0001 in place of a name and keeps the key that links the two.
 * Read loads an earlier key and remembers the highest number in it, Assign appends entries for
 * identities it does not know yet, CodeOf looks a code up and Text writes the key out. Entries
 * stay in order of arrival in a vector, and a map from identity to index finds them, so nothing
 * may reorder or remove entries. Read has to come before Assign, or new subjects would be numbered
 * without regard to the codes already given.
 */
#include "pseudonyms.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "csv_records.h"
#include "output/results_table.h"
#include "platform/services/wall_clock.h"

namespace veld {

namespace {

// S0001: the number of a code of that form, else nothing.
std::optional<long> CodeNumber(const std::string& code) {
  if (code.size() < 2 || code[0] != 'S') return std::nullopt;
  return ParseWholeNumber(code.substr(1));
}

std::string CodeFor(long number) {
  char code[24];
  // Four digits is the least width, not the most: 12 gives S0012 and 12345 gives S12345. Past 9999
  // the order as text is no longer the order by number, so sorting has to go through CodeNumber.
  std::snprintf(code, sizeof code, "S%04ld", number);
  return code;
}

// The stable order: by the moment the subject started (whatever the PC's
// offset), those without a start (paper, legacy) last; then run id,
// subject number and identity.
auto OrderKey(const KeyEntry& entry) {
  const auto started = ParseIso8601(entry.started);
  const long subject = ParseWholeNumber(entry.subject).value_or(0);
  // false sorts before true, so entries with a start come first. The subject is compared as a
  // number (2 before 10), and the identity breaks the remaining ties, so the order of the input
  // does not matter.
  return std::make_tuple(!started.has_value(), started ? started->unix_ms : 0, entry.run_id, subject, entry.identity);
}

}  // namespace

// The result is stored in the key's identity column and compared as text on a later run, so a
// change of its form would make known subjects look new.
std::string SubjectIdentity(const GroupRow& row, int occurrence) {
  if (!row.Field("run_id").empty()) return row.Field("run_id") + ";" + row.Field("subject");
  std::string identity = "svod;" + row.Field("name");
  for (const char* factor : kFactorNames) identity += ";" + row.Field(factor);
  return identity + ";" + std::to_string(occurrence);
}

KeyEntry KeyEntryOf(const GroupRow& row, const std::string& identity) {
  // The code stays empty until Assign fills it in. The values follow the order of KeyEntry's
  // members.
  return {"",
          row.Field("name"),
          row.Field("run_id"),
          row.Field("subject"),
          row.Field("started"),
          row.source_file,
          std::to_string(row.source_record),
          identity};
}

const std::vector<std::string>& PseudonymKey::Header() {
  static const std::vector<std::string> header = {"code",    "name",        "run_id",        "subject",
                                                  "started", "source_file", "source_record", "identity"};
  return header;
}

bool PseudonymKey::Read(std::istream& in, std::string& error) {
  CsvRecordReader reader(in, ';');
  CsvInputRecord record;
  if (!reader.Next(record) || !record.error.empty() || record.fields.empty()) {
    error = "это не ключ кодов: нет строки заголовка";
    return false;
  }
  // With the mark left on, the first column's name would not equal "code" and the key would be
  // refused.
  if (record.fields[0].rfind(kUtf8Bom, 0) == 0) record.fields[0].erase(0, kUtf8Bom.size());
  std::map<std::string, std::size_t> column;
  for (std::size_t i = 0; i < record.fields.size(); ++i) column.emplace(record.fields[i], i);
  for (const char* needed : {"code", "name", "run_id", "subject"}) {
    if (!column.count(needed)) {
      error = std::string("это не ключ кодов: в заголовке нет столбца ") + needed;
      return false;
    }
  }
  // A column missing from the header reads as empty text, so a key with only the four needed
  // columns is still accepted.
  const auto field = [&](const std::vector<std::string>& fields, const std::string& name) -> std::string {
    const auto found = column.find(name);
    return found != column.end() && found->second < fields.size() ? fields[found->second] : "";
  };
  while (reader.Next(record)) {
    if (record.fields.empty() && record.error.empty()) continue;
    if (!record.error.empty() || record.fields.size() != column.size()) {
      error = "строка " + std::to_string(record.line) + " ключа испорчена" +
              (record.error.empty() ? "" : ": " + record.error);
      return false;
    }
    KeyEntry entry{field(record.fields, "code"),          field(record.fields, "name"),
                   field(record.fields, "run_id"),        field(record.fields, "subject"),
                   field(record.fields, "started"),       field(record.fields, "source_file"),
                   field(record.fields, "source_record"), field(record.fields, "identity")};
    // A key written before identities were kept: a program's subject is
    // known by its run id and number.
    if (entry.identity.empty() && !entry.run_id.empty()) entry.identity = entry.run_id + ";" + entry.subject;
    if (entry.code.empty()) {
      error = "строка " + std::to_string(record.line) + " ключа без кода";
      return false;
    }
    // A code of another form is kept as it stands but does not move the counter.
    if (const auto number = CodeNumber(entry.code)) last_number_ = std::max(last_number_, *number);
    // The index is taken before the push, so it is the place the entry is about to get. emplace
    // keeps the first entry when an identity is repeated.
    if (!entry.identity.empty()) by_identity_.emplace(entry.identity, entries_.size());
    entries_.push_back(std::move(entry));
  }
  return true;
}

void PseudonymKey::Assign(std::vector<KeyEntry> subjects) {
  std::sort(subjects.begin(), subjects.end(),
            [](const KeyEntry& a, const KeyEntry& b) { return OrderKey(a) < OrderKey(b); });
  for (KeyEntry& entry : subjects) {
    // This skips subjects known from the key and also repeats within the same batch, since each
    // new identity is entered just below.
    if (by_identity_.count(entry.identity)) continue;
    // last_number_ is the last number used: after S0012 the next code is S0013, and gaps lower
    // down are not filled.
    entry.code = CodeFor(++last_number_);
    by_identity_.emplace(entry.identity, entries_.size());
    entries_.push_back(std::move(entry));
  }
}

// The identity must be known: at() throws std::out_of_range otherwise. The reference points into
// entries_, so a later Assign or Read can invalidate it.
const std::string& PseudonymKey::CodeOf(const std::string& identity) const {
  return entries_[by_identity_.at(identity)].code;
}

std::string PseudonymKey::Text() const {
  std::vector<const KeyEntry*> ordered;
  for (const KeyEntry& entry : entries_) ordered.push_back(&entry);
  // Pointers are sorted rather than entries_ itself, because by_identity_ holds positions in it.
  // Codes without a number go last, by their text.
  std::stable_sort(ordered.begin(), ordered.end(), [](const KeyEntry* a, const KeyEntry* b) {
    const auto na = CodeNumber(a->code), nb = CodeNumber(b->code);
    return std::make_tuple(!na.has_value(), na.value_or(0), a->code) <
           std::make_tuple(!nb.has_value(), nb.value_or(0), b->code);
  });
  std::string text(kUtf8Bom);
  text += CsvRecord(Header());
  for (const KeyEntry* e : ordered) {
    text +=
        CsvRecord({e->code, e->name, e->run_id, e->subject, e->started, e->source_file, e->source_record, e->identity});
  }
  return text;
}

}  // namespace veld
