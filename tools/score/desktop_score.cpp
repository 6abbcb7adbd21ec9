/*
 * Scores one protocols file into a folder of its own and gathers everything there is to say into
 * one message. The bytes are decoded to UTF-8 and handed to RunScore through string streams, so
 * its output and remarks can be put into the text instead of a console.
 */
#include "desktop_score.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "desktop_names.h"
#include "protocol_encoding.h"
#include "score_run.h"
#include "utf8_path.h"

namespace veld {

namespace fs = std::filesystem;

ScoreMessage DesktopScore(const std::string& protocols, const std::string& library, const WallTime& now) {
  const fs::path file = PathFromUtf8(protocols);
  std::ifstream in(file, std::ios::binary);
  if (!in) return {"Файл " + protocols + " не читается.", true};
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const DecodedText decoded = DecodeProtocols(bytes);
  std::istringstream text(decoded.utf8);

  std::error_code error;
  // A bare file name has an empty parent path; the absolute one names the folder it lies in.
  const fs::path absolute = fs::absolute(file, error);
  const std::string folder =
      FreeName(Utf8FromPath(absolute.parent_path()), Utf8FromPath(file.stem()) + ", подсчёт " + NameStamp(now), "");
  fs::create_directory(PathFromUtf8(folder), error);
  if (error) return {"Папка " + folder + " не создаётся.", true};

  ScoreOptions options;
  options.input_name = Utf8FromPath(file.filename());
  options.summary = Utf8FromPath(PathFromUtf8(folder) / "svod.doc");
  options.results = Utf8FromPath(PathFromUtf8(folder) / "results.csv");
  options.library = library;
  options.out_dir = folder;
  std::ostringstream out, err;
  const int code = RunScore(options, text, out, err);

  ScoreMessage message;
  message.failed = code != 0;
  message.text = "Протоколы: " + protocols + "\nКодировка: " + decoded.encoding + "\n\n";
  message.text += out.str();
  if (!err.str().empty()) message.text += "\nЗамечания:\n" + FirstLines(err.str(), 15);
  // A run that wrote no file takes its new folder away again.
  if (fs::is_empty(PathFromUtf8(folder), error)) {
    fs::remove(PathFromUtf8(folder), error);
    message.text += "\nНичего не записано.\n";
  } else {
    message.text += "\nЗаписано в папку:\n" + folder + "\n";
  }
  return message;
}

}  // namespace veld
