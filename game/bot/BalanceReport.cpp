/*
 * Turns the level records of a run into one HTML page and writes it to disk. WriteBalanceReport
 * opens the target and streams in the text from BalanceReportHtml, which lays out a table with one
 * row per level, then the plots across the run, then a plot of each level's samples. The plots are
 * SVG written inline, so the page refers to no other file. Both plot builders work alike: find the
 * largest values, round the axes up to whole steps, map values to pixels, then print grid, lines
 * and legend. Nothing is kept between calls and the records are only read.
 */
#include "game/bot/BalanceReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace Runtime::Bot {
namespace {

// Sizes are in pixels. The margins leave a plotting area of 592 by 220, and they hold the tick
// labels, axis names, title and legend, so a longer label needs a wider margin here.
constexpr double kWidth = 720, kHeight = 300;
constexpr double kLeft = 64, kRight = 64, kTop = 36, kBottom = 44;

// Fixed-point text, rounded to the given decimals and never in exponent form. snprintf cuts a
// result longer than 63 characters instead of running over the buffer.
std::string Num(double v, int decimals = 0) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

// A round step for about `ticks` ticks over [0, top].
double NiceStep(double top, int ticks) {
    // An empty range still needs a positive step: callers divide by it and add it in loops that
    // would otherwise never end.
    if (top <= 0) return 1;
    // Takes the first of 1, 2, 2.5, 5 or 10 times a power of ten that is not below top / ticks, so
    // the range gets at most about `ticks` steps. For top 95 and 5 ticks, raw is 19, p is 10, and
    // the step is 20.
    const double raw = top / ticks;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * p) return m * p;
    // Reached when rounding in log10 or pow leaves raw just above 10 * p.
    return 10 * p;
}

// One line of a level's plot. The scale search, the drawing and the legend in Plot all loop over
// these entries, so a new line needs only a new entry in kSeries.
struct Series {
    const char* name;
    const char* colour;
    bool rightAxis;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    double (*value)(const Sample&);
    // SVG dash pattern. Use an empty string for a solid line, not null, because the first
    // character is read to decide.
    const char* dash;
};

// Lines are drawn in this order, so a later one covers an earlier one where they meet. Amounts of
// money share the left axis, and the small counts share the right one, where they are not
// flattened.
const Series kSeries[] = {
    {"coins", "#1f77b4", false, [](const Sample& s) { return s.coins; }, ""},
    {"cash carried", "#2ca02c", false, [](const Sample& s) { return s.cash; }, ""},
    {"members", "#d62728", true, [](const Sample& s) { return static_cast<double>(s.members); }, "6 3"},
    {"upgrade levels", "#9467bd", true, [](const Sample& s) { return static_cast<double>(s.upgradeLevels); }, "2 3"},
};

// Draws one level over game time, with two vertical scales. Samples are joined in the order they
// are stored, so they must be in time order.
std::string Plot(const LevelRecord& r) {
    // The time axis covers both the level's length and its latest sample. Starting the maxima at 1
    // keeps the divisions in X, YL and YR away from zero when a level has no samples or only
    // zeros.
    double tMax = std::max(1.0, static_cast<double>(r.seconds));
    double leftMax = 1, rightMax = 1;
    for (const Sample& s : r.samples) {
        tMax = std::max(tMax, static_cast<double>(s.time));
        for (const Series& k : kSeries)
            (k.rightAxis ? rightMax : leftMax) = std::max(k.rightAxis ? rightMax : leftMax, k.value(s));
    }
    // The right axis counts whole things, so its step is at least 1: a maximum of 2 would
    // otherwise give a step of 0.5.
    const double leftStep = NiceStep(leftMax, 5), rightStep = std::max(1.0, NiceStep(rightMax, 5)),
                 tStep = NiceStep(tMax, 8);
    // Rounding each maximum up to a whole number of steps puts the last tick on the edge of the
    // frame. With a maximum of 95 and a step of 20, the axis ends at 100.
    leftMax = std::ceil(leftMax / leftStep) * leftStep;
    rightMax = std::ceil(rightMax / rightStep) * rightStep;
    tMax = std::ceil(tMax / tStep) * tStep;
    const double w = kWidth - kLeft - kRight, h = kHeight - kTop - kBottom;
    auto X = [&](double t) { return kLeft + t / tMax * w; };
    // SVG y grows downwards, so values are subtracted from the bottom edge: 0 lands at y 256 and
    // the maximum at y 36.
    auto YL = [&](double v) { return kTop + h - v / leftMax * h; };
    auto YR = [&](double v) { return kTop + h - v / rightMax * h; };

    std::ostringstream o;
    o << "<svg class=\"level\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
      << "\" viewBox=\"0 0 " << kWidth << " " << kHeight << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    o << "<rect x=\"0\" y=\"0\" width=\"" << kWidth << "\" height=\"" << kHeight << "\" fill=\"#fff\"/>\n";
    o << "<text x=\"" << kLeft << "\" y=\"20\" font-size=\"15\" font-weight=\"bold\">Level " << r.level
      << (r.cleared ? "" : " (not cleared)") << "</text>\n";
    // Grid and axes.
    for (double v = 0; v <= leftMax + 1e-9; v += leftStep) {
        o << "<line x1=\"" << kLeft << "\" x2=\"" << kLeft + w << "\" y1=\"" << Num(YL(v), 1) << "\" y2=\""
          << Num(YL(v), 1) << "\" stroke=\"#e5e5e5\"/>\n";
        // The 4 pixels added to y lower the baseline so that the 12 px digits sit centred on their
        // grid line.
        o << "<text x=\"" << kLeft - 6 << "\" y=\"" << Num(YL(v) + 4, 1) << "\" text-anchor=\"end\" fill=\"#333\">"
          << Num(v) << "</text>\n";
    }
    // The 1e-9 keeps the last tick when adding up fractional steps overshoots slightly. The right
    // scale gets labels but no grid lines, since the grid follows the left scale and the two may
    // have different step counts.
    for (double v = 0; v <= rightMax + 1e-9; v += rightStep)
        o << "<text x=\"" << kLeft + w + 6 << "\" y=\"" << Num(YR(v) + 4, 1) << "\" fill=\"#333\">" << Num(v)
          << "</text>\n";
    for (double t = 0; t <= tMax + 1e-9; t += tStep)
        o << "<text x=\"" << Num(X(t), 1) << "\" y=\"" << kTop + h + 16 << "\" text-anchor=\"middle\" fill=\"#333\">"
          << Num(t) << "</text>\n";
    o << "<rect x=\"" << kLeft << "\" y=\"" << kTop << "\" width=\"" << w << "\" height=\"" << h
      << "\" fill=\"none\" stroke=\"#888\"/>\n";
    o << "<text x=\"" << kLeft + w / 2 << "\" y=\"" << kHeight - 8
      << "\" text-anchor=\"middle\" fill=\"#333\">game time (s)</text>\n";
    // Transforms apply from right to left: the text is turned about its own middle, then moved to
    // the left margin, halfway down the plotting area.
    o << "<text transform=\"translate(14," << kTop + h / 2
      << ") rotate(-90)\" text-anchor=\"middle\" fill=\"#333\">coins, cash</text>\n";
    o << "<text transform=\"translate(" << kWidth - 10 << "," << kTop + h / 2
      << ") rotate(90)\" text-anchor=\"middle\" fill=\"#333\">members, upgrade levels</text>\n";
    // Lines: money moves in steps, so the lines step too.
    for (const Series& k : kSeries) {
        o << "<polyline fill=\"none\" stroke=\"" << k.colour << "\" stroke-width=\"2\"";
        if (*k.dash) o << " stroke-dasharray=\"" << k.dash << "\"";
        o << " points=\"";
        double prev = 0;
        bool first = true;
        for (const Sample& s : r.samples) {
            const double v = k.value(s);
            const double y = k.rightAxis ? YR(v) : YL(v);
            // Before each new point, the old value is repeated at the new time, which gives a flat
            // run and then a vertical jump. Coins of 10 at 2 s and 25 at 4 s give the points
            // (2,10), (4,10), (4,25). The first sample has no earlier value to repeat.
            if (!first) o << Num(X(s.time), 1) << "," << Num(k.rightAxis ? YR(prev) : YL(prev), 1) << " ";
            o << Num(X(s.time), 1) << "," << Num(y, 1) << " ";
            prev = v;
            first = false;
        }
        o << "\"/>\n";
    }
    // Legend.
    double lx = kLeft + (r.cleared ? 110 : 200);
    // The legend shares a line with the title, so it starts further right when the title carries
    // the longer "(not cleared)" text.
    for (const Series& k : kSeries) {
        o << "<line x1=\"" << lx << "\" x2=\"" << lx + 22 << "\" y1=\"16\" y2=\"16\" stroke=\"" << k.colour
          << "\" stroke-width=\"2\"";
        if (*k.dash) o << " stroke-dasharray=\"" << k.dash << "\"";
        o << "/>\n<text x=\"" << lx + 27 << "\" y=\"20\" fill=\"#333\">" << k.name << (k.rightAxis ? " (right)" : "")
          << "</text>\n";
        // SVG text is not measured here, so the next entry's place is estimated: 27 px for the
        // line mark and gap, 8 px a letter, and 50 px instead of 14 where " (right)" follows.
        // "coins" moves the next entry by 27 + 40 + 14 = 81 px.
        lx += 27 + 8 * std::string(k.name).size() + (k.rightAxis ? 50 : 14);
    }
    o << "</svg>\n";
    return o.str();
}

// One value per level, for the plots across the run.
struct Across {
    const char* name;
    const char* colour;
    // Like the samples' getter, a plain function pointer, so it can derive a figure from one
    // record but cannot look at neighbouring levels.
    double (*value)(const LevelRecord&);
    const char* dash;
};

// A plot over the levels of the run: one line per series, dots at each level, and dotted
// horizontal guides (the bands the content is tuned to).
std::string AcrossPlot(const std::string& title, const std::string& axis, const std::vector<LevelRecord>& levels,
                       const std::vector<Across>& series, const std::vector<std::pair<double, std::string>>& guides) {
    double top = 1;
    for (const LevelRecord& r : levels)
        for (const Across& k : series) top = std::max(top, k.value(r));
    // Guides count towards the scale, so a band stays in view even when no level comes near it.
    // With guides at 60 and 180 and short levels, top is 180, the 5% headroom makes it 189, the
    // step is 50 and the axis ends at 200.
    for (const auto& g : guides) top = std::max(top, g.first);
    const double step = NiceStep(top * 1.05, 5);
    top = std::ceil(top * 1.05 / step) * step;
    // The range comes from the first and last records, so levels must be in ascending order. An
    // empty run is treated as level 1 alone and still gives a valid, empty plot.
    const int first = levels.empty() ? 1 : levels.front().level, last = levels.empty() ? 1 : levels.back().level;
    // At least 1, so a run of a single level does not divide by zero; its dot then sits on the
    // left edge.
    const double span = std::max(1, last - first);
    const double w = kWidth - kLeft - kRight, h = kHeight - kTop - kBottom;
    auto X = [&](int level) { return kLeft + (level - first) / span * w; };
    auto Y = [&](double v) { return kTop + h - v / top * h; };
    std::ostringstream o;
    o << "<svg class=\"summary\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
      << "\" viewBox=\"0 0 " << kWidth << " " << kHeight << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    o << "<rect x=\"0\" y=\"0\" width=\"" << kWidth << "\" height=\"" << kHeight << "\" fill=\"#fff\"/>\n";
    o << "<text x=\"" << kLeft << "\" y=\"20\" font-size=\"15\" font-weight=\"bold\">" << title << "</text>\n";
    for (double v = 0; v <= top + 1e-9; v += step) {
        o << "<line x1=\"" << kLeft << "\" x2=\"" << kLeft + w << "\" y1=\"" << Num(Y(v), 1) << "\" y2=\"" << Num(Y(v), 1)
          << "\" stroke=\"#e5e5e5\"/>\n";
        o << "<text x=\"" << kLeft - 6 << "\" y=\"" << Num(Y(v) + 4, 1) << "\" text-anchor=\"end\" fill=\"#333\">" << Num(v)
          << "</text>\n";
    }
    // Labels follow the level numbers, not the records, so a level without a record between the
    // two ends still gets its label.
    for (int l = first; l <= last; ++l)
        o << "<text x=\"" << Num(X(l), 1) << "\" y=\"" << kTop + h + 16 << "\" text-anchor=\"middle\" fill=\"#333\">" << l
          << "</text>\n";
    o << "<rect x=\"" << kLeft << "\" y=\"" << kTop << "\" width=\"" << w << "\" height=\"" << h
      << "\" fill=\"none\" stroke=\"#888\"/>\n";
    o << "<text x=\"" << kLeft + w / 2 << "\" y=\"" << kHeight - 8 << "\" text-anchor=\"middle\" fill=\"#333\">level</text>\n";
    o << "<text transform=\"translate(14," << kTop + h / 2 << ") rotate(-90)\" text-anchor=\"middle\" fill=\"#333\">" << axis
      << "</text>\n";
    // Guides are drawn after the grid but before the series, so the data lines stay on top. Their
    // labels go in the right margin, which has no axis in this plot.
    for (const auto& [v, label] : guides) {
        o << "<line x1=\"" << kLeft << "\" x2=\"" << kLeft + w << "\" y1=\"" << Num(Y(v), 1) << "\" y2=\"" << Num(Y(v), 1)
          << "\" stroke=\"#999\" stroke-dasharray=\"2 4\"/>\n";
        o << "<text x=\"" << kLeft + w + 4 << "\" y=\"" << Num(Y(v) + 4, 1) << "\" fill=\"#666\">" << label << "</text>\n";
    }
    // Legend after the title; bold 15 px letters are about 9 px wide.
    double lx = kLeft + 9 * title.size() + 24;
    for (const Across& k : series) {
        o << "<polyline fill=\"none\" stroke=\"" << k.colour << "\" stroke-width=\"2\"";
        if (*k.dash) o << " stroke-dasharray=\"" << k.dash << "\"";
        o << " points=\"";
        for (const LevelRecord& r : levels) o << Num(X(r.level), 1) << "," << Num(Y(k.value(r)), 1) << " ";
        o << "\"/>\n";
        // A polyline with a single point shows nothing, so the dots are what makes a one-level run
        // visible.
        for (const LevelRecord& r : levels)
            o << "<circle cx=\"" << Num(X(r.level), 1) << "\" cy=\"" << Num(Y(k.value(r)), 1) << "\" r=\"3\" fill=\"" << k.colour
              << "\"/>\n";
        o << "<line x1=\"" << lx << "\" x2=\"" << lx + 22 << "\" y1=\"16\" y2=\"16\" stroke=\"" << k.colour
          << "\" stroke-width=\"2\"/>\n<text x=\"" << lx + 27 << "\" y=\"20\" fill=\"#333\">" << k.name << "</text>\n";
        lx += 27 + 7 * std::string(k.name).size() + 14;
    }
    o << "</svg>\n";
    return o.str();
}

std::string AcrossPlots(const std::vector<LevelRecord>& levels) {
    std::string out;
    out += AcrossPlot("Level time", "game seconds", levels,
                      {{"time", "#1f77b4", [](const LevelRecord& r) { return static_cast<double>(r.seconds); }, ""}},
                      {{60, "60 s"}, {180, "180 s"}});
    // The dashed line is a quarter of the play earnings, a yardstick for the bar: where the bar's
    // line is above it, the bar earns more than a quarter of what playing does.
    out += AcrossPlot(
        "Earnings", "coins", levels,
        {{"from play", "#2ca02c", [](const LevelRecord& r) { return r.PlayEarnings(); }, ""},
         {"from the bar", "#ff7f0e", [](const LevelRecord& r) { return r.barIncome; }, ""},
         {"play / 4", "#999", [](const LevelRecord& r) { return r.PlayEarnings() / 4; }, "4 3"}},
        {});
    // Compares what is in hand and what a level brings in with the next price. A price above the
    // earnings line takes more than one such level to earn from nothing.
    out += AcrossPlot(
        "Coins, next wanted price", "coins", levels,
        {{"coins at the end", "#1f77b4", [](const LevelRecord& r) { return r.coinsAtEnd; }, ""},
         {"next wanted price", "#d62728", [](const LevelRecord& r) { return r.nextWant.price; }, ""},
         {"earnings", "#999", [](const LevelRecord& r) { return r.PlayEarnings() + r.barIncome; }, "4 3"}},
        {});
    out += AcrossPlot("Crowd", "members", levels,
                      {{"most members", "#d62728", [](const LevelRecord& r) { return static_cast<double>(r.membersMax); }, ""},
                       {"at the end", "#9467bd", [](const LevelRecord& r) { return static_cast<double>(r.members); }, "4 3"}},
                      {{30, "30"}, {60, "60"}});
    // Attack is drawn at ten times its value to share the axis with hit points, so divide by ten
    // when reading it. The table shows it unscaled.
    out += AcrossPlot("Rivals", "summed over the street", levels,
                      {{"hit points", "#8c564b", [](const LevelRecord& r) { return r.rivalsHp; }, ""},
                       {"attack x 10", "#e377c2", [](const LevelRecord& r) { return r.rivalsAttack * 10; }, "4 3"}},
                      {});
    return out;
}

}  // namespace

// With no levels, the page still has the table's heading and totals and the empty run plots, but
// no level plots.
std::string BalanceReportHtml(const std::vector<LevelRecord>& levels) {
    std::ostringstream o;
    o << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Street Crew balancing "
         "report</title>\n"
         "<style>body{font-family:sans-serif;margin:24px;color:#222;background:#fafafa}"
         "table{border-collapse:collapse;margin:12px 0 24px}td,th{border:1px solid #bbb;padding:4px "
         "10px;text-align:right}"
         "th{background:#eee}svg{display:block;margin:8px 0 20px;border:1px solid #ddd}</style></head><body>\n";
    o << "<h1>Street Crew balancing report</h1>\n<p>The built-in player's run, level by level, on the game "
         "clock.</p>\n";
    o << "<table><tr><th>level</th><th>time (s)</th><th>coins at start</th><th>earned</th><th>spent</th>"
         "<th>coins at end</th><th>from play</th><th>from the bar</th><th>bar / play</th><th>next wanted</th>"
         "<th>its price</th><th>price / earnings</th><th>members (most)</th><th>purchases</th><th>rivals</th>"
         "<th>rivals' hit points</th><th>rivals' attack</th></tr>\n";
    double total = 0, earned = 0, spent = 0;
    for (const LevelRecord& r : levels) {
        // The cells must keep the order of the headings above. Both ratios fall back to 0 when
        // there are no earnings to divide by, so 0.00 can also mean that nothing was earned. With
        // 120 from play, 30 from the bar and a price of 300, they read 0.25 and 2.00.
        o << "<tr><td>" << r.level << "</td><td>" << Num(r.seconds, 1) << (r.cleared ? "" : " (not cleared)")
          << "</td><td>" << Num(r.coinsAtStart) << "</td><td>" << Num(r.earned) << "</td><td>" << Num(r.spent)
          << "</td><td>" << Num(r.coinsAtEnd) << "</td><td>" << Num(r.PlayEarnings()) << "</td><td>"
          << Num(r.barIncome) << "</td><td>" << Num(r.PlayEarnings() > 0 ? r.barIncome / r.PlayEarnings() : 0, 2)
          << "</td><td>" << r.nextWant.name << "</td><td>" << Num(r.nextWant.price) << "</td><td>"
          << Num(r.PlayEarnings() + r.barIncome > 0 ? r.nextWant.price / (r.PlayEarnings() + r.barIncome) : 0, 2)
          << "</td><td>" << r.members << " (" << r.membersMax << ")</td><td>" << r.upgradesBought << "</td><td>"
          << r.rivals << "</td><td>" << Num(r.rivalsHp) << "</td><td>" << Num(r.rivalsAttack, 1) << "</td></tr>\n";
        // An uncleared level counts towards the totals too.
        total += r.seconds, earned += r.earned, spent += r.spent;
    }
    // Five cells and a span of 12 make up the table's 17 columns, so adding a column means
    // changing the headings, the row and this span together.
    o << "<tr><th>all</th><th>" << Num(total, 1) << "</th><th></th><th>" << Num(earned) << "</th><th>" << Num(spent)
      << "</th><th colspan=\"12\"></th></tr>\n</table>\n";
    o << "<h2>Across the levels</h2>\n" << AcrossPlots(levels) << "<h2>Each level</h2>\n";
    for (const LevelRecord& r : levels) o << Plot(r);
    o << "</body></html>\n";
    return o.str();
}

// Replaces an existing file. Binary mode keeps the line ends the same on each platform. The folder
// must already exist, as opening a stream does not create it, and false is returned then.
bool WriteBalanceReport(const std::string& path, const std::vector<LevelRecord>& levels) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << BalanceReportHtml(levels);
    // Flushing first matters: the stream buffers its output, so a full disk may show only here,
    // and the destructor would not report it. The old content is already gone by then, so false
    // can leave a partial file.
    return static_cast<bool>(out.flush());
}

}  // namespace Runtime::Bot
