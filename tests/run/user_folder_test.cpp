// The installed program's own folder per user: which documents folder, the
// staging of the shipped files (never replacing one), and the move into it.
#include "run/user_folder.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/replay_harness.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

TEST(UserFolder, DocumentsFolderAsTheUsersDirsFileNamesIt) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"", "/home/u"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n", "/home/u/Документы"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs/\"\n", "/home/u/Docs"},
      {"XDG_DOCUMENTS_DIR=\"/srv/lab/docs\"\n", "/srv/lab/docs"},
      // xdg-user-dir's own answer when the folder is unset: the home.
      {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", "/home/u"},
      {"XDG_DOCUMENTS_DIR=\"relative/docs\"\n", "/home/u"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/unterminated\n", "/home/u"},
  };
  // An absolute path is taken as it is, and $HOME is replaced by the given home. A relative path,
  // a missing closing quote or no entry at all falls back to the home. Paths are compared by their
  // elements, so a trailing slash left on Docs would fail.
  for (const Case& c : cases) {
    EXPECT_EQ(DocumentsFolder("/home/u", c.text), fs::path(c.expected)) << c.text;
  }
}

// The three files cover the three situations: question.dat is missing, answer.dat is there with
// other contents, and veldmus.dat is there and identical.
TEST(UserFolder, StagingCopiesWhatIsMissingAndKeepsWhatIsThere) {
  TempDir shipped, folder;
  WriteFile(shipped.path() / "question.dat", "shipped q");
  WriteFile(shipped.path() / "answer.dat", "shipped a");
  WriteFile(shipped.path() / "veldmus.dat", "shipped m");
  WriteFile(folder.path() / "answer.dat", "the laboratory's own");
  WriteFile(folder.path() / "veldmus.dat", "shipped m");

  const std::vector<std::string> notes = StageShippedFiles(shipped.path(), folder.path());

  EXPECT_EQ(ReadFile(folder.path() / "question.dat"), "shipped q");
  EXPECT_EQ(ReadFile(folder.path() / "answer.dat"), "the laboratory's own");
  // Only the differing file earns a note; a fresh copy and an identical file are passed over
  // silently. The assertion guards the access to notes[0].
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("answer.dat differs from the shipped file; kept as it is."), std::string::npos);
  // Nothing but the staged files: no temporary file left behind.
  int files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
    EXPECT_NE(entry.path().filename().string().rfind(".staging-", 0), 0u) << entry.path();
    ++files;
  }
  EXPECT_EQ(files, 3);
  // A second start changes nothing.
  EXPECT_EQ(StageShippedFiles(shipped.path(), folder.path()).size(), 1u);
  EXPECT_EQ(ReadFile(folder.path() / "question.dat"), "shipped q");
}

TEST(UserFolder, StagingNeverWritesThroughALinkInTheFolder) {
  TempDir shipped, folder, elsewhere;
  WriteFile(shipped.path() / "question.dat", "shipped q");
  // The link points to a file that does not exist, so a check that follows links would call
  // question.dat missing, and a plain copy would then create the target outside the folder.
  fs::create_symlink(elsewhere.path() / "target.dat", folder.path() / "question.dat");
  StageShippedFiles(shipped.path(), folder.path());
  EXPECT_FALSE(fs::exists(elsewhere.path() / "target.dat"));
}

TEST(UserFolder, TheProgramMovesIntoTheUsersFolderOnlyWithoutTheTestsFiles) {
  TempDir home, shipped, lab;
  WriteFile(shipped.path() / "question.dat", "q");
  WriteFile(lab.path() / "question.dat", "a laboratory's own set");
  const char* saved_home = std::getenv("HOME");
  // Copied before setenv, which may invalidate the pointer from getenv. After that the pointer
  // only tells whether HOME was set.
  const std::string saved = saved_home ? saved_home : "";
  setenv("HOME", home.path().c_str(), 1);
  // Keeps a configuration folder of the surrounding session out of the test. The temporary home
  // names no documents folder, so the program's folder is expected directly under it.
  unsetenv("XDG_CONFIG_HOME");
  {
    ScopedChdir in_lab(lab.path());
    // The current folder has its own question.dat, so the program stays there.
    WorkInUserFolderIfNeeded(shipped.path());
    EXPECT_EQ(fs::current_path(), fs::canonical(lab.path()));
  }
  {
    ScopedChdir in_home(home.path());
    WorkInUserFolderIfNeeded(shipped.path());
    // The temporary path may itself contain links, so it is resolved before the comparison.
    EXPECT_EQ(fs::current_path(), fs::canonical(home.path()) / kUserFolderName);
    // The relative name is found only if the move took place and the shipped file was staged
    // there.
    EXPECT_EQ(ReadFile("question.dat"), "q");
  }
  if (saved_home) setenv("HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace veld
