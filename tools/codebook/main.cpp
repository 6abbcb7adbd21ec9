// veldoransk-codebook FILE: writes codebook.csv, the description of every
// column of the tables the program and the laboratory tools write.
#include <cstdio>
#include <string>

#include "atomic_write.h"
#include "codebook_tables.h"
#include "output/codebook.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: veldoransk-codebook FILE\n");
    return 2;
  }
  std::string error;
  if (!veld::WriteFileAtomically(argv[1], veld::CodebookCsv(veld::AllCodebookTables()), &error)) {
    std::fprintf(stderr, "veldoransk-codebook: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
