// The debug console in the shipped game's window: the main scene holds it and it draws over the
// game, in the frame the game's own screenshot flag captures.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "tests/support/TestSupport.h"

namespace {

TEST(DebugConsoleWindowTest, TheMainSceneShowsTheShrunkConsoleInTheTopLeftCorner) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    const testsupport::TempFolder dir("streetcrew-console");
    const std::string shot = (dir / "shot.png").string();
    const std::string cmd = "xvfb-run -a -s '-screen 0 540x960x24' '" STREETCREW_APP_PATH
                            "' --debug-console --frames 30 "
                            "--screenshot '" +
                            shot + "' --data-dir '" + (dir / "save").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr) << shot;
    ASSERT_GE(w, 100);
    // The console's title strip (right of its caption) and its frame-rate button's dark window.
    const auto at = [&](int x, int y) {
        const unsigned char* p =
            pixels + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const std::array<int, 3> title = at(92, 10), body = at(5, 40);
    stbi_image_free(pixels);
    EXPECT_NEAR(title[0], 41, 4);
    EXPECT_NEAR(title[1], 74, 4);
    EXPECT_NEAR(title[2], 122, 4);
    EXPECT_LT(body[0] + body[1] + body[2], 3 * 40);
}

}  // namespace
