#pragma once
// An output file written beside its place under a temporary name and moved
// into place only when it is whole, so that a failed or refused export
// leaves nothing half written, and never replaces a file unless told to.
#include <string>

namespace veld {

class PendingOutput {
 public:
  PendingOutput(std::string path, bool replace);
  ~PendingOutput();  // removes the temporary file unless committed
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;

  const std::string& temporary_path() const { return temporary_; }
  const std::string& Path() const { return path_; }
  // Moves the file into place; throws ExportError when that fails (also
  // when a file of that name exists and may not be replaced).
  void Commit();

 private:
  std::string path_;
  std::string temporary_;
  bool replace_;
  bool committed_ = false;
};

// A failure that ends the export: the message says why, in Russian.
struct ExportError {
  std::string message;
};

}  // namespace veld
