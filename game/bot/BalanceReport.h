#pragma once
// The balancing report of a bot run: one self-contained HTML page (no scripts, no network fonts)
// with a plot per level of coins, cash carried, members and upgrade levels over game time, and
// a table of each level's time, earnings and spending.
#include <string>
#include <vector>

#include "game/bot/AutoPlayer.h"

namespace Runtime::Bot {

std::string BalanceReportHtml(const std::vector<LevelRecord>& levels);
// Writes the page; false when the file cannot be written.
bool WriteBalanceReport(const std::string& path, const std::vector<LevelRecord>& levels);

}  // namespace Runtime::Bot
