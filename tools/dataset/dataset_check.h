#pragma once
// `veldoransk-dataset check`: reads a directory's data files exactly as the
// program will and lists every problem, with what it would change.
#include <string>

#include "check_findings.h"

namespace veld {

// The checks of each kind of file, run in the current directory.
void CheckItemFiles(Findings& findings);     // question.dat, answer.dat
void CheckPictureFiles(Findings& findings);  // pic1.img .. pic24.img
void CheckLibraryFile(Findings& findings);   // interpre.doc
void CheckMelodyFile(Findings& findings);    // veldmus.dat
void CheckOutputFiles(Findings& findings);   // svod.doc, report.doc and the directory

// All of them, in `directory` (which is made the current directory, as the
// program works in its own); findings in file order.
Findings CheckDataSet(const std::string& directory);

}  // namespace veld
