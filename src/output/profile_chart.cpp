#include "output/profile_chart.h"

#include <array>
#include <string>

#include "scoring/norms.h"

namespace veld {

namespace {

constexpr int kPlotTopPx = 14;
constexpr int kPlotHeightPx = kPictureCount * kChartUnitsPerAnswer;
constexpr int kPlotBottomPx = kPlotTopPx + kPlotHeightPx;
constexpr int kAxisLeftPx = 30;
constexpr int kLabelRowPx = kPlotBottomPx + 16;
constexpr int kChartHeightPx = kLabelRowPx + 8;
constexpr int kAxisStep = 4;  // a labelled grid line every four answers

constexpr int kFactorSlotPx = 44;
constexpr int kFactorBarPx = 24;
constexpr int kTotalSlotPx = 36;
constexpr int kTotalBarPx = 22;

// The lines in the factors' own Latin letters, so that a label never mixes
// scripts (report.doc keeps its Cyrillic line letters).
constexpr std::array<const char*, 7> kTotalLabels = {"", "E", "I", "M", "OD", "ED", "NP"};

int YOf(int answers) { return kPlotBottomPx - answers * kChartUnitsPerAnswer; }

std::string N(int value) { return std::to_string(value); }

std::string Text(int x, int y, const std::string& anchor, const std::string& css_class, const std::string& text) {
  return "<text x=\"" + N(x) + "\" y=\"" + N(y) + "\" text-anchor=\"" + anchor + "\" class=\"" + css_class + "\">" +
         text + "</text>";
}

std::string Rect(const std::string& attributes, int x, int y, int width, int height) {
  return "<rect " + attributes + " x=\"" + N(x) + "\" y=\"" + N(y) + "\" width=\"" + N(width) + "\" height=\"" +
         N(height) + "\"/>";
}

std::string Line(const std::string& css_class, int x1, int y1, int x2, int y2) {
  return "<line class=\"" + css_class + "\" x1=\"" + N(x1) + "\" y1=\"" + N(y1) + "\" x2=\"" + N(x2) + "\" y2=\"" +
         N(y2) + "\"/>";
}

// The opening tag with the chart's name and, for those who cannot see it,
// its values in words; the grid with its labels 0..24 and the axes.
std::string Frame(const std::string& id, int width_px, const std::string& title, const std::string& description) {
  std::string svg = "<svg role=\"img\" aria-labelledby=\"" + id + "-title " + id + "-desc\" viewBox=\"0 0 " +
                    N(width_px) + " " + N(kChartHeightPx) + "\" width=\"" + N(width_px) + "\" height=\"" +
                    N(kChartHeightPx) + "\"><title id=\"" + id + "-title\">" + title + "</title><desc id=\"" + id +
                    "-desc\">" + description + "</desc>";
  for (int answers = 0; answers <= kPictureCount; answers += kAxisStep) {
    const int y = YOf(answers);
    if (answers > 0) svg += Line("grid", kAxisLeftPx, y, width_px - 2, y);
    svg += Text(kAxisLeftPx - 4, y + 3, "end", "tick", N(answers));
  }
  svg += Line("axis", kAxisLeftPx, kPlotTopPx - 4, kAxisLeftPx, kPlotBottomPx);
  return svg;
}

std::string Close(int width_px, std::string svg) {
  svg += Line("axis", kAxisLeftPx, kPlotBottomPx, width_px - 2, kPlotBottomPx);
  return svg + "</svg>";
}

// A norm mark across a bar's slot, with a light edge that keeps it visible
// on a dark bar.
std::string NormMark(const std::string& css_class, int left_x, int right_x, int answers) {
  const int y = YOf(answers);
  return Line("norm-edge", left_x, y, right_x, y) + Line(css_class, left_x, y, right_x, y);
}

// A bar with its value above it and its label below the axis. The value
// moves above the norm mark when the mark would cross it.
std::string Bar(const std::string& css_class, const std::string& label, int count, int centre_x, int width_px, int norm,
                const std::string& mark = "") {
  const int height = count * kChartUnitsPerAnswer;
  std::string svg = Rect("class=\"" + css_class + "\" data-label=\"" + label + "\" data-count=\"" + N(count) + "\"",
                         centre_x - width_px / 2, kPlotBottomPx - height, width_px, height);
  constexpr int kTextHeightPx = 9;
  int value_y = kPlotBottomPx - height - 3;
  const int norm_y = YOf(norm);
  if (norm_y >= value_y - kTextHeightPx - 1 && norm_y <= value_y + 2) value_y = norm_y - 3;
  svg += Text(centre_x, value_y, "middle", "value", N(count) + mark);
  svg += Text(centre_x, kLabelRowPx, "middle", "label", label);
  return svg;
}

// How a factor bar shows its standing: its class, and the mark beside its
// value.
struct StandingLook {
  const char* bar_class;
  const char* mark;
};

StandingLook LookOf(NormStanding standing) {
  switch (standing) {
    case NormStanding::kRaised: return {"bar raised", "▲"};
    case NormStanding::kLow: return {"bar low", "▼"};
    case NormStanding::kWithin: break;
  }
  return {"bar within", ""};
}

}  // namespace

NormStanding StandingOf(Factor factor, int count) {
  const FactorNorm& norm = kFactorNorms[factor];
  if (count > norm.raised_above) return NormStanding::kRaised;
  if (count < norm.low_below) return NormStanding::kLow;
  return NormStanding::kWithin;
}

const char* FactorLabel(Factor factor) { return kFactorNamesShown[static_cast<std::size_t>(factor - 1)]; }
const char* TotalLabel(Total total) { return kTotalLabels[static_cast<std::size_t>(total)]; }

const char* StandingMark(NormStanding standing) { return LookOf(standing).mark; }

std::string FactorChartDescription(const FactorCounts& counts) {
  std::string text;
  for (int f = kEPrime; f <= kMSmall; ++f) {
    const auto factor = static_cast<Factor>(f);
    const FactorNorm& norm = kFactorNorms[factor];
    text += std::string(f == kEPrime ? "" : "; ") + FactorLabel(factor) + ": " + N(counts[factor]) + ", норма " +
            N(norm.raised_above);
    if (norm.low_below > 0) text += ", нижняя граница " + N(norm.low_below);
    switch (StandingOf(factor, counts[factor])) {
      case NormStanding::kRaised: text += ", выше нормы"; break;
      case NormStanding::kLow: text += ", ниже нижней границы"; break;
      case NormStanding::kWithin: break;
    }
  }
  return text + ".";
}

std::string TotalsChartDescription(const ProfileTotals& totals) {
  std::string text;
  for (int t = kLineE; t <= kTypeNP; ++t) {
    text += std::string(t == kLineE ? "" : "; ") + (t <= kLineM ? "линия " : "тип ") +
            TotalLabel(static_cast<Total>(t)) + ": " + N(totals[t]) + ", норма " + N(kTotalNorms[t]);
  }
  return text + ".";
}

std::string FactorChartSvg(const FactorCounts& counts) {
  const int width = kAxisLeftPx + 9 * kFactorSlotPx + 4;
  std::string svg =
      Frame("factor-chart", width, "Число ответов по девяти факторам и их нормы", FactorChartDescription(counts));
  // The hatching tells a low bar from the others on a grey printout too.
  svg +=
      "<defs><pattern id=\"low-hatch\" patternUnits=\"userSpaceOnUse\" width=\"6\" height=\"6\" "
      "patternTransform=\"rotate(45)\"><rect width=\"6\" height=\"6\" class=\"hatch-ground\"/>"
      "<rect width=\"3\" height=\"6\" class=\"hatch-line\"/></pattern></defs>";
  for (int f = kEPrime; f <= kMSmall; ++f) {
    const auto factor = static_cast<Factor>(f);
    const FactorNorm& norm = kFactorNorms[factor];
    const int centre = kAxisLeftPx + (f - 1) * kFactorSlotPx + kFactorSlotPx / 2;
    const int band_left = centre - kFactorSlotPx / 2 + 3;
    const int band_width = kFactorSlotPx - 6;
    // The band of ordinary counts: from the low mark (or 0) up to the norm.
    svg += Rect("class=\"band\"", band_left, YOf(norm.raised_above), band_width,
                (norm.raised_above - norm.low_below) * kChartUnitsPerAnswer);
    const int count = counts[factor];
    // The mark beside the value shows the standing even where no bar stands (0).
    const NormStanding standing = StandingOf(factor, count);
    svg += Bar(LookOf(standing).bar_class, FactorLabel(factor), count, centre, kFactorBarPx, norm.raised_above,
               LookOf(standing).mark);
    // Drawn over the bar, so that a raised bar still shows where its norm is.
    svg += NormMark("norm", band_left, band_left + band_width, norm.raised_above);
  }
  return Close(width, std::move(svg));
}

std::string TotalsChartSvg(const ProfileTotals& totals) {
  const int width = kAxisLeftPx + 6 * kTotalSlotPx + 4;
  std::string svg = Frame("totals-chart", width, "Суммы по линиям (E, I, M) и типам (OD, ED, NP) и их нормы",
                          TotalsChartDescription(totals));
  for (std::size_t t = kLineE; t <= kTypeNP; ++t) {
    const int centre = kAxisLeftPx + static_cast<int>(t - 1) * kTotalSlotPx + kTotalSlotPx / 2;
    svg += Bar(t <= kLineM ? "bar line-sum" : "bar type-sum", kTotalLabels[t], totals[t], centre, kTotalBarPx,
               kTotalNorms[t]);
    svg += NormMark("norm total-norm", centre - kTotalSlotPx / 2 + 3, centre + kTotalSlotPx / 2 - 3, kTotalNorms[t]);
  }
  return Close(width, std::move(svg));
}

}  // namespace veld
