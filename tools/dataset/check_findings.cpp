/*
 * Turns a checker's findings into Russian text, one line each with its effect spelled out, and
 * tallies them by effect for the closing sum. An empty list gives a single line saying that there
 * is nothing to remark. LineList shortens long lists of line numbers for use inside a message.
 */
#include "check_findings.h"

#include <array>

namespace veld {

namespace {

constexpr std::size_t kListedLines = 3;

const char* EffectLabel(Effect effect) {
  switch (effect) {
    case Effect::Stops: return "программа остановится или потеряет данные";
    case Effect::Subject: return "изменит то, что видит испытуемый";
    case Effect::Report: return "изменит отчёт";
    case Effect::Form: return "нарушение формы файла";
  }
  return "";
}

}  // namespace

std::string LineList(const std::vector<int>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size() && i < kListedLines; ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(lines[i]);
  }
  if (lines.size() > kListedLines) text += " и ещё " + std::to_string(lines.size() - kListedLines);
  return text;
}

std::string FormatFindings(const Findings& findings) {
  if (findings.empty()) return "Замечаний нет: программа прочтёт все файлы так, как задумано.\n";
  std::string text;
  // One slot per Effect in declaration order, Stops 0 to Form 3, as the indexes in the sum below
  // assume; a new or moved enumerator needs the array, the sum and EffectLabel changed together.
  std::array<int, 4> by_effect{};
  for (const Finding& finding : findings) {
    text += finding.file;
    if (finding.line > 0) text.append(":").append(std::to_string(finding.line));
    text += ": " + finding.message + " [" + EffectLabel(finding.effect) + "]\n";
    ++by_effect[static_cast<std::size_t>(finding.effect)];
  }
  text += "Замечаний: " + std::to_string(findings.size()) + ". ";
  text += "Остановят программу или потеряют данные: " + std::to_string(by_effect[0]) + "; ";
  text += "изменят то, что видит испытуемый: " + std::to_string(by_effect[1]) + "; ";
  text += "изменят отчёт: " + std::to_string(by_effect[2]) + "; ";
  text += "только форма: " + std::to_string(by_effect[3]) + ".\n";
  return text;
}

}  // namespace veld
