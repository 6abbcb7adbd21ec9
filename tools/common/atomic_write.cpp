#include "atomic_write.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace veld {

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
  const std::string part = path + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(part, ignored);
      if (error) *error = "cannot be written";
      return false;
    }
  }
  std::error_code renamed;
  std::filesystem::rename(part, path, renamed);
  if (renamed) {
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    if (error) *error = "cannot be written: " + renamed.message();
    return false;
  }
  return true;
}

}  // namespace veld
