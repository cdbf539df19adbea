// scripts/render_screen.py, which draws the README's pictures from tmux's
// captures: each cell in its colours, the frames as lines, the cursor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/command_output.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

bool have_renderer() {
    return std::system("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1") == 0 &&
           std::system("test -f /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf") == 0;
}

// The colour of the picture's pixel at x, y as "r g b".
std::string pixel(const std::string& png, int x, int y) {
    return test::command_output("/usr/bin/python3 -c \"from PIL import Image; print(*Image.open('" + png +
                                "').getpixel((" + std::to_string(x) + "," + std::to_string(y) + ")))\"");
}

TEST(Pictures, CellsFramesAndCursorInThePcColours) {
    if (!have_renderer()) GTEST_SKIP() << "Debian's python3-pil or fonts-dejavu-core is not installed";
    test::ScratchDir dir;
    // White on blue: a frame's corner and line, a blank and an X; then the
    // defaults (light grey on black), and a bright red made by bold.
    std::ofstream("screen.txt") << "\x1b[97m\x1b[44m\u2552\u2550 X\x1b[0m\n\x1b[1;31mR\x1b[0m\n";
    const std::string script = std::string(T6_SOURCE_DIR) + "/scripts/render_screen.py";
    ASSERT_EQ(std::system(("/usr/bin/python3 " + script + " screen.txt out.png 5 2 block").c_str()), 0);
    // Cells of 10 by 20 pixels, 80 by 25 of them.
    EXPECT_EQ(test::command_output("/usr/bin/python3 -c \"from PIL import Image; print(*Image.open('out.png').size)\""),
              "800 500\n");
    EXPECT_EQ(pixel("out.png", 25, 2), "0 0 170\n");        // the blank: blue
    EXPECT_EQ(pixel("out.png", 15, 8), "255 255 255\n");    // the double line, its upper stroke
    EXPECT_EQ(pixel("out.png", 15, 10), "0 0 170\n");       // between the strokes
    EXPECT_EQ(pixel("out.png", 55, 10), "0 0 0\n");         // after the text: the default black
    EXPECT_EQ(pixel("out.png", 55, 45), "170 170 170\n");   // the block cursor at column 5, row 2
    // The bold red letter has the bright red's pixels.
    const std::string red = test::command_output(
        "/usr/bin/python3 -c \"from PIL import Image; im = Image.open('out.png'); "
        "print(any(im.getpixel((x, y)) == (255, 85, 85) for x in range(10) for y in range(20, 40)))\"");
    EXPECT_EQ(red, "True\n");
}

}  // namespace
}  // namespace t6
