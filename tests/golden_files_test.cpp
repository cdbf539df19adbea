// Every file the generator writes, byte for byte, for the designs under
// tests/golden/<design>/: the answers typed there (and the files in its
// before/ folder, such as a design file to load) run through the whole
// generator on the scripted terminal, in a scratch folder of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_flow.h"
#include "console/console.h"
#include "tests/golden_support.h"
#include "tests/support_fixtures.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using namespace test;

constexpr const char* answers_file = "answers";
constexpr const char* before_folder = "before";

std::vector<std::string> design_folders() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(golden_root(), ec))
        if (e.is_directory() && fs::exists(e.path() / answers_file)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> files_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct GoldenFiles : ::testing::TestWithParam<std::string> {};

TEST_P(GoldenFiles, EveryWrittenFileAsTheGolden) {
    const fs::path golden = golden_root() / GetParam();
    std::string answers;
    ASSERT_TRUE(read_file(golden / answers_file, answers)) << golden;

    ScratchDir dir;
    // Files there before the run carry an old time, so that those the run
    // writes (even with the same bytes) can be told from those it only read.
    const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    if (fs::exists(golden / before_folder))
        for (const auto& name : files_in(golden / before_folder)) {
            fs::copy_file(golden / before_folder / name, name);
            fs::last_write_time(name, long_ago);
        }

    ScriptedTerminal term;
    attach_terminal(term);
    type_script(term, answers);
    const RunEnd end = run_generator();
    ASSERT_EQ(end.exit_code, 0) << "the run did not end in order (out of answers?): " << end.message << "\n"
                                << screen_dump();
    ASSERT_TRUE(term.keys.empty()) << term.keys.size() << " keys of the answers left over\n" << screen_dump();

    std::vector<std::string> written;
    for (const auto& name : files_in(".")) {
        if (fs::last_write_time(name) == long_ago) continue;
        std::string bytes;
        ASSERT_TRUE(read_file(name, bytes)) << name;
        written.push_back(name);
        expect_golden(golden / name, bytes, true);
    }
    written.push_back(answers_file);
    expect_no_stale(golden, written);
}

// The golden programs are programs: they compile against the support library.
TEST_P(GoldenFiles, ProgramsCompile) {
    if (updating_goldens()) GTEST_SKIP() << "only writing the goldens";
    if (!have_fpc()) GTEST_SKIP() << "fpc is not installed";
    const fs::path golden = golden_root() / GetParam();
    std::string name;
    for (const auto& file : files_in(golden)) {
        const std::string stem = fs::path(file).stem().string();
        if (fs::path(file).extension() == ".pas" && fs::exists(golden / (stem + "s.pas"))) name = stem;
    }
    if (name.empty()) GTEST_SKIP() << "no program written for this design";
    ScratchDir dir;
    for (const auto& file : files_in(golden))
        if (file != answers_file) fs::copy_file(golden / file, file);
    EXPECT_EQ(compile(name), 0) << slurp("compile.log");
}

INSTANTIATE_TEST_SUITE_P(Designs, GoldenFiles, ::testing::ValuesIn(design_folders()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GoldenFiles);

}  // namespace
}  // namespace t6
