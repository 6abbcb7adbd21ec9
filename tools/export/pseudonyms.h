#pragma once
// The codes that replace names with --no-names, and their key. A subject is
// known by its identity (run id and subject number; for a legacy svod.doc
// record, which has none, its name and counts); a subject already in the
// key keeps its code, new ones get the next free codes in a stable order
// (start time, run id, subject), so the same person has the same code
// whatever the order of the files.
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "group_row.h"

namespace veld {

struct KeyEntry {
  std::string code;
  std::string name;
  std::string run_id;
  std::string subject;
  std::string started;
  std::string source_file;
  std::string source_record;
  std::string identity;
};

// The identity of a row; `occurrence` tells apart legacy records of equal
// name and counts (0 for the first).
std::string SubjectIdentity(const GroupRow& row, int occurrence);
KeyEntry KeyEntryOf(const GroupRow& row, const std::string& identity);

class PseudonymKey {
 public:
  // An existing key file's entries; false, with `error`, when it is no key.
  bool Read(std::istream& in, std::string& error);
  // Codes for the subjects not yet in the key, in their stable order.
  void Assign(std::vector<KeyEntry> subjects);
  // The code of a subject given to Assign (or read).
  const std::string& CodeOf(const std::string& identity) const;
  // The whole key in results.csv's form (byte-order mark, ';', CR LF), its
  // entries by code.
  std::string Text() const;

  static const std::vector<std::string>& Header();

 private:
  std::vector<KeyEntry> entries_;
  std::map<std::string, std::size_t> by_identity_;
  long last_number_ = 0;
};

}  // namespace veld
