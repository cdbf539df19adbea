// The compile command builds the support library's units once per user and
// library: a second compile uses them as they are, a changed library gets
// units of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "tests/support_fixtures.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> unit_folders(const fs::path& cache) {
    std::vector<fs::path> out;
    if (fs::exists(cache / "tolvan6"))
        for (const auto& e : fs::directory_iterator(cache / "tolvan6"))
            if (e.path().filename().string().rfind("units-", 0) == 0) out.push_back(e.path());
    return out;
}

// The compile command with its temporary folder in tmp/, which it leaves
// empty.
int compile_with(const fs::path& cache, const fs::path& library, const std::string& name) {
    fs::create_directories("tmp");
    const std::string command = "TMPDIR=tmp XDG_CACHE_HOME='" + cache.string() + "' T6_SUPPORT='" + library.string() +
                                "' " + T6_SOURCE_DIR + "/scripts/compile " + name + " >compile.log 2>&1";
    const int rc = std::system(command.c_str());
    EXPECT_TRUE(fs::is_empty("tmp")) << fs::directory_iterator("tmp")->path();
    return rc;
}

// The key file of the cache: its inode and text.
std::string key_file_state(const fs::path& cache) {
    for (const auto& e : fs::directory_iterator(cache / "tolvan6"))
        if (e.path().filename().string().rfind("key", 0) == 0) {
            struct stat st {};
            ::stat(e.path().c_str(), &st);
            return std::to_string(st.st_ino) + "\n" + test::slurp(e.path());
        }
    return "";
}

TEST(CompileCommand, BuildsTheLibraryOnceAndAgainWhenItChanges) {
    if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
    test::ScratchDir dir;
    const fs::path cache = dir.dir / "cache";
    const fs::path library = dir.dir / "lib";
    fs::copy(std::string(T6_SOURCE_DIR) + "/support", library);
    test::write_text("one.pas", "program one;\nuses Crt;\nbegin\n  Writeln('one');\nend.\n");

    ASSERT_EQ(compile_with(cache, library, "one"), 0) << test::slurp("compile.log");
    const std::vector<fs::path> first = unit_folders(cache);
    ASSERT_EQ(first.size(), 1u);
    const auto built = fs::last_write_time(first[0] / "crt.ppu");

    const std::string key = key_file_state(cache);
    ASSERT_EQ(compile_with(cache, library, "one"), 0) << test::slurp("compile.log");
    EXPECT_EQ(unit_folders(cache), first);
    EXPECT_EQ(fs::last_write_time(first[0] / "crt.ppu"), built);
    // the library found as it was, its key taken as kept
    EXPECT_EQ(key_file_state(cache), key);
    EXPECT_NE(test::slurp("one.log").find("== fpc one.pas"), std::string::npos);

    test::write_text(library / "TYPES.INC", test::slurp(library / "TYPES.INC") + "{ changed }\n");
    fs::remove("one.log");
    ASSERT_EQ(compile_with(cache, library, "one"), 0) << test::slurp("compile.log");
    EXPECT_EQ(unit_folders(cache).size(), 2u);
    EXPECT_NE(key_file_state(cache), key);
    EXPECT_NE(test::slurp("one.log").find("== fpc one.pas"), std::string::npos);

    // A file changed and given back its old time (cp -p, an unpacked
    // archive) is a change all the same.
    const auto old_time = fs::last_write_time(library / "crt.pas");
    test::write_text(library / "crt.pas", test::slurp(library / "crt.pas") + "{ changed }\n");
    fs::last_write_time(library / "crt.pas", old_time);
    ASSERT_EQ(compile_with(cache, library, "one"), 0) << test::slurp("compile.log");
    EXPECT_EQ(unit_folders(cache).size(), 3u);
    ASSERT_EQ(compile_with(cache, library, "one"), 0) << test::slurp("compile.log");
    EXPECT_EQ(unit_folders(cache).size(), 3u);
}

}  // namespace
}  // namespace t6
