// A whole subject on the shipped data set, from the title to the end of the
// report, with the headless device: the run must take well under a second of
// real time whatever its delays.
#include <filesystem>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "platform/device/headless/headless.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/platform_state.h"
#include "run/program.h"

namespace veld {

namespace fs = std::filesystem;

namespace {

std::string WholeSubjectScript() {
  std::string script = "key Space\nkey Enter\n";
  for (const char* answer : {"Иванов", "1980", "выс", "м", "22/12/26"}) {
    script += std::string("type ") + answer + "\nkey Enter\n";
  }
  for (int item = 1; item <= 24; ++item) script += "key Down\nkey Down\nkey Enter\n";
  return script + "key n\n";
}

void BM_WholeSubjectRun(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("veld-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const auto& entry : fs::directory_iterator(VELD_DATASET_DIR)) {
    fs::copy_file(entry.path(), dir / entry.path().filename(), fs::copy_options::overwrite_existing);
  }
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  std::string error;
  const auto script = ParseReplayScript(WholeSubjectScript(), &error);
  int exit_code = 0;
  for (auto _ : state) {
    platform_reset();
    HeadlessOptions options;
    options.script = *script;
    HeadlessConfigure(std::move(options));
    exit_code = ProgramMain();
    fs::remove("svod.doc");
    fs::remove("report.doc");
  }
  fs::current_path(previous);
  fs::remove_all(dir);
  if (exit_code != 0) state.SkipWithError("the run did not end with exit code 0");
}
BENCHMARK(BM_WholeSubjectRun)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace veld
