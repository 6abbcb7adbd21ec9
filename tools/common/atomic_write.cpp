/*
 * Turns the numeric result of a whole-file write, where zero means success, into a bool and an
 * optional error text.
 */
#include "atomic_write.h"

#include <string>

#include "platform/services/whole_files.h"

namespace veld {

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
  const int result = WriteFileWhole(path, bytes);
  if (result != 0 && error) *error = "cannot be written (error " + std::to_string(result) + ")";
  return result == 0;
}

}  // namespace veld
