#pragma once
// Test support. The whole binary saves into a temporary player data folder (a real store,
// removed at the end). TempContent gives one test a temporary content folder whose
// Resources/CSV tables it writes; loaded tables are forgotten on entry and exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TestSupport.h"

namespace DataTest {

class TempContent : public testsupport::TempContent {
public:
    TempContent();
    ~TempContent();

    // Writes Resources/<path>.csv.
    void Write(const std::string& path, const std::string& text) const;

    // Drops the cached text resources and the loaded tables.
    static void Forget();

    const std::filesystem::path root = path();
};

// Empties every saved collection this area writes and sets coins, gems and keys to zero.
void ResetProgress();

}  // namespace DataTest
