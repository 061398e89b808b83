// The balancing report reads on its own: one page with no scripts or fetched resources, a table
// row and a plot per level, the plots across the levels, and axes that stay finite for a level
// with no samples.
#include <gtest/gtest.h>

#include <string>

#include "game/bot/BalanceReport.h"

namespace {

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(BalanceReportTest, OnePlotAndOneRowPerLevelAndNothingFetched) {
    Runtime::Bot::LevelRecord one;
    one.level = 1;
    one.seconds = 90.5f;
    one.earned = 100;
    one.spent = 45;
    one.coinsAtEnd = 55;
    one.loot = 80;
    one.reward = 20;
    one.barIncome = 25;
    one.nextWant = {"Crew Size", 1003, 0, 150};
    one.cleared = true;
    one.samples = {{0, 0, 0, 2, 0}, {30, 0, 45, 2, 0}, {60, 45, 0, 4, 1}, {90.5f, 55, 0, 4, 1}};
    Runtime::Bot::LevelRecord empty;
    empty.level = 2;
    const std::string html = Runtime::Bot::BalanceReportHtml({one, empty});

    EXPECT_EQ(Count(html, "<svg class=\"level\""), 2);
    // Time, earnings, coins against the next price, the crowd, the rivals.
    EXPECT_EQ(Count(html, "<svg class=\"summary\""), 5);
    // Play earns 100, the bar a quarter of that; the next price is 150 of 125 earned in all.
    EXPECT_NE(html.find("<td>100</td><td>25</td><td>0.25</td><td>Crew Size</td><td>150</td><td>1.20</td>"),
              std::string::npos);
    EXPECT_EQ(Count(html, "<tr><td>"), 2);
    EXPECT_NE(html.find("<td>90.5</td>"), std::string::npos);
    EXPECT_NE(html.find("<th>all</th><th>90.5</th>"), std::string::npos);
    EXPECT_NE(html.find("Level 2 (not cleared)"), std::string::npos);
    for (const char* fetched : {"<script", "https:", "@import", "url(", "<link"})
        EXPECT_EQ(html.find(fetched), std::string::npos) << fetched;
    // The only address is the SVG namespace, which is never fetched.
    EXPECT_EQ(Count(html, "http:"), Count(html, "xmlns=\"http://www.w3.org/2000/svg\""));
    EXPECT_EQ(html.find("nan"), std::string::npos);
    EXPECT_EQ(html.find("inf"), std::string::npos);
}

}  // namespace
