// veldoransk-dataset: builds the shipped text data files from their UTF-8
// sources, refusing any source the program could not show or read right.
//
//   veldoransk-dataset items   ITEMS.TXT QUESTION.DAT ANSWER.DAT
//   veldoransk-dataset library INTERPRE.TXT INTERPRE.DOC
//   veldoransk-dataset melody  MELODY.TXT VELDMUS.DAT
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "item_files.h"
#include "library_file.h"
#include "melody_file.h"
#include "source_text.h"

using namespace veld;

namespace {

int Usage() {
  std::fputs(
      "usage: veldoransk-dataset items SOURCE QUESTION_DAT ANSWER_DAT\n"
      "       veldoransk-dataset library SOURCE INTERPRE_DOC\n"
      "       veldoransk-dataset melody SOURCE VELDMUS_DAT\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  const std::string& kind = args[0];
  std::vector<std::string> outputs;
  try {
    if (kind == "items" && args.size() == 4) {
      outputs = {args[2], args[3]};
      const ItemFiles files = BuildItemFiles(args[1], ReadSourceFile(args[1]));
      WriteDataFile(args[2], files.question_dat);
      WriteDataFile(args[3], files.answer_dat);
    } else if (kind == "library" && args.size() == 3) {
      outputs = {args[2]};
      WriteDataFile(args[2], BuildLibraryFile(args[1], ReadSourceFile(args[1])));
    } else if (kind == "melody" && args.size() == 3) {
      outputs = {args[2]};
      WriteDataFile(args[2], BuildMelodyFile(args[1], ReadSourceFile(args[1])));
    } else {
      return Usage();
    }
  } catch (const SourceError& error) {
    // No stale file from an earlier build may be shipped in place of this one.
    for (const std::string& output : outputs) {
      std::error_code ignored;
      std::filesystem::remove(output, ignored);
    }
    std::fprintf(stderr, "veldoransk-dataset: %s\n", error.what());
    return 1;
  }
  return 0;
}
