// scripts/start.sh as a newcomer runs it from the clone, here with no
// terminal so that it stops short of starting tolvan6: a PREFIX that does not
// exist is created and used, and the clone is left as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/command_line.h"
#include "tests/command_output.h"
#include "tests/test_support.h"
#include "tests/tmux_session.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;

// The files git would see as new in the clone (start.sh changes no tracked
// file; edits made meanwhile to tracked ones do not count).
std::string clone_status() {
    return test::command_output("git -C " + test::shell_quoted(T6_SOURCE_DIR) +
                                " status --porcelain --untracked-files=all 2>&1 | grep '^[?][?]'");
}

int start(const fs::path& build, const fs::path& prefix, const std::string& arguments = "") {
    const std::string command = "cd " + test::shell_quoted(T6_SOURCE_DIR) + " && BUILD=" +
                                test::shell_quoted(build.string()) + " PREFIX=" +
                                test::shell_quoted(prefix.string()) + " bash scripts/start.sh " + arguments +
                                " </dev/null >" +
                                test::shell_quoted((fs::current_path() / "out.txt").string()) + " 2>" +
                                test::shell_quoted((fs::current_path() / "err.txt").string());
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StartScript, CreatesANewPrefixInstallsThereAndLeavesTheCloneClean) {
    if (std::system(("git -C " + test::shell_quoted(T6_SOURCE_DIR) + " rev-parse >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "the sources are not a git checkout";
    test::ScratchDir dir;
    const std::string before = clone_status();
    const fs::path prefix = dir.dir / "not" / "there" / "yet";
    ASSERT_EQ(start(dir.dir / "build", prefix), 0) << test::slurp("out.txt") << test::slurp("err.txt");

    const fs::path bin = fs::canonical(prefix) / "bin";
    const std::string out = test::slurp("out.txt");
    EXPECT_EQ(out.substr(0, out.find('\n')),
              "Installed tolvan6 and compile in " + bin.string() + ", not on your PATH: export PATH=\"" +
                  bin.string() + ":$PATH\"");
    // Started from the clone, tolvan6 would write its files into work/, which git ignores.
    const std::string work = std::string(T6_SOURCE_DIR) + "/work";
    // bin/ is not on the PATH: the command names tolvan6 with its folder.
    EXPECT_NE(out.find("Not starting tolvan6 without a terminal; start it with  cd " + work + " && " + bin.string() +
                       "/tolvan6\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(std::system(("git -C " + test::shell_quoted(T6_SOURCE_DIR) + " check-ignore -q work/STOCK.var").c_str()),
              0);
    EXPECT_EQ(test::slurp("err.txt"), "");
    for (const char* file : {"bin/tolvan6", "bin/compile", "bin/COMPILE", "share/man/man1/tolvan6.1.gz",
                             "share/man/man1/compile.1.gz", "share/tolvan6/support/windows.pas",
                             "share/bash-completion/completions/tolvan6", "share/bash-completion/completions/compile",
                             "share/bash-completion/completions/COMPILE"})
        EXPECT_TRUE(fs::exists(prefix / file)) << file;
    EXPECT_EQ(test::command_output(test::shell_quoted((bin / "tolvan6").string()) + " --version"),
              test::command_output(test::shell_quoted(T6_BINARY) + " --version"));
    // The build log stays in the build folder, out of sight.
    EXPECT_TRUE(fs::exists(dir.dir / "build" / "start.log"));
    EXPECT_EQ(clone_status(), before);
}

// What setup.sh asks apt-get for on a machine that has nothing: start.sh
// installs what the programs need, test.sh the tests' packages too.
TEST(StartScript, SetUpInstallsTheTestPackagesOnlyForTheTests) {
    test::ScratchDir dir;
    fs::create_directory("fake");
    std::ofstream("fake/dpkg") << "#!/bin/sh\nexit 1\n";
    std::ofstream("fake/apt-get") << "#!/bin/sh\necho \"$*\" >> \"" + (dir.dir / "asked.txt").string() + "\"\n";
    std::ofstream("fake/sudo") << "#!/bin/sh\nexec \"$@\"\n";
    fs::permissions("fake/dpkg", fs::perms::owner_all);
    fs::permissions("fake/apt-get", fs::perms::owner_all);
    fs::permissions("fake/sudo", fs::perms::owner_all);
    const auto asked = [&](const std::string& argument) {
        fs::remove("asked.txt");
        const std::string run = "PATH=" + test::shell_quoted((dir.dir / "fake").string()) + ":$PATH bash " +
                                test::shell_quoted(std::string(T6_SOURCE_DIR) + "/scripts/setup.sh") + " " +
                                argument + " > out.txt 2>&1";
        EXPECT_EQ(std::system(run.c_str()), 0) << test::slurp("out.txt");
        const std::string all = test::slurp("asked.txt");
        return all.substr(all.find("install"));
    };
    const std::string programs = asked("");
    for (const char* pkg : {" fp-compiler", " libncurses-dev", " cmake", " g++"})
        EXPECT_NE(programs.find(pkg), std::string::npos) << pkg << " in " << programs;
    for (const char* pkg : {" libgtest-dev", " libbenchmark-dev", " tmux", " strace"})
        EXPECT_EQ(programs.find(pkg), std::string::npos) << pkg << " in " << programs;
    const std::string tests = asked("--tests");
    for (const char* pkg : {" fp-compiler", " libgtest-dev", " libbenchmark-dev", " tmux", " strace"})
        EXPECT_NE(tests.find(pkg), std::string::npos) << pkg << " in " << tests;
}

TEST(StartScript, APrefixThatCannotBeMadeIsRefusedBeforeTheBuild) {
    test::ScratchDir dir;
    std::ofstream("file") << "";  // a file where the PREFIX's folder would go
    EXPECT_EQ(start(dir.dir / "build", dir.dir / "file" / "prefix"), 1);
    EXPECT_EQ(test::slurp("err.txt"), "start.sh: cannot install into " + (dir.dir / "file" / "prefix").string() +
                                          ": it is not writable (choose another PREFIX)\n");
    EXPECT_FALSE(fs::exists(dir.dir / "build"));
}

// Everything below `prefix`, one relative path a line, sorted.
std::string tree(const fs::path& prefix) {
    return test::command_output("cd " + test::shell_quoted(prefix.string()) + " && find . -mindepth 1 | sort");
}

// Started in a terminal, start.sh runs tolvan6 and, when it ends, says
// again where it installed and how to start it; --uninstall then takes
// away everything it made, the PREFIX folder too.
TEST(StartScript, SaysItsLinesAgainAfterTheEndAndUninstallRemovesWhatItMade) {
    test::ScratchDir dir;
    const fs::path prefix = dir.dir / "made" / "prefix";
    {
        test::TmuxSession pane({.command = "cd " + test::shell_quoted(T6_SOURCE_DIR) + " && BUILD=" +
                                           test::shell_quoted((dir.dir / "build").string()) + " PREFIX=" +
                                           test::shell_quoted(prefix.string()) + " bash scripts/start.sh",
                                .exit_file = "rc.txt"});
        bool started = false;  // after the build, which may take minutes here
        for (int i = 0; i < 10 && !started; ++i) started = pane.shows("PROGRAM NAME:");
        ASSERT_TRUE(started) << pane.screen();
        pane.keys("Enter");  // an empty name ends the run
        const std::string bin = (fs::canonical(prefix) / "bin").string();
        // Wrapped lines joined again.
        const auto lines = [&] { return test::command_output(pane.tmux("capture-pane -p -J -t main")); };
        const std::string again = "To start tolvan6 again: cd " + std::string(T6_SOURCE_DIR) + "/work && " + bin + "/tolvan6";
        ASSERT_TRUE(test::eventually([&] { return lines().find(again) != std::string::npos; })) << lines();
        // Once before tolvan6's screen and once after it.
        const std::string installed = "Installed tolvan6 and compile in " + bin + ", not on your PATH";
        const std::string text = lines();
        EXPECT_NE(text.find(installed, text.find(installed) + 1), std::string::npos) << text;
        EXPECT_TRUE(test::eventually([] { return test::slurp("rc.txt") == "0\n"; })) << test::slurp("rc.txt");
    }
    ASSERT_TRUE(fs::exists(prefix / "bin" / "tolvan6"));
    // Another PREFIX than the install's is refused, and nothing goes.
    fs::create_directory(dir.dir / "other");
    EXPECT_EQ(start(dir.dir / "build", dir.dir / "other", "--uninstall"), 1);
    EXPECT_NE(test::slurp("err.txt").find("start.sh: uninstall: nothing was installed into " +
                                                 fs::canonical(dir.dir / "other").string()),
              std::string::npos)
        << test::slurp("err.txt");
    EXPECT_TRUE(fs::exists(prefix / "bin" / "tolvan6"));

    const std::string made = fs::canonical(prefix).string();
    EXPECT_EQ(start(dir.dir / "build", prefix, "--uninstall"), 0) << test::slurp("err.txt");
    EXPECT_EQ(test::slurp("out.txt"), "Removed tolvan6 from " + made + ", and " + made + " itself, which the install made.\n");
    EXPECT_FALSE(fs::exists(prefix));
    EXPECT_FALSE(fs::exists(dir.dir / "made"));  // made by the install too, for the PREFIX
    EXPECT_TRUE(fs::is_directory(dir.dir / "other"));
    // Done once, there is nothing left to undo.
    EXPECT_EQ(start(dir.dir / "build", prefix, "--uninstall"), 1);
}

TEST(StartScript, TheUninstallTargetRemovesOnlyWhatTheInstallPutThere) {
    test::ScratchDir dir;
    const fs::path prefix = dir.dir / "prefix";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "man");
    std::ofstream(prefix / "bin" / "mine") << "the user's\n";
    const std::string before = tree(prefix);
    ASSERT_EQ(start(dir.dir / "build", prefix), 0) << test::slurp("err.txt");
    ASSERT_TRUE(fs::exists(prefix / "share" / "man" / "man1" / "tolvan6.1.gz"));
    // An install into a staging folder, as cpack makes one, is no install here.
    const std::string staged = "DESTDIR=" + test::shell_quoted((dir.dir / "staging").string()) + " cmake --install " +
                               test::shell_quoted((dir.dir / "build").string()) + " --prefix " +
                               test::shell_quoted(fs::canonical(prefix).string()) + " >out.txt 2>&1";
    ASSERT_EQ(std::system(staged.c_str()), 0) << test::slurp("out.txt");
    const std::string command =
        "cmake --build " + test::shell_quoted((dir.dir / "build").string()) + " --target uninstall >out.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << test::slurp("out.txt");
    // The folders that were there before stay, even when empty.
    EXPECT_EQ(tree(prefix), before);
    EXPECT_EQ(test::slurp(prefix / "bin" / "mine"), "the user's\n");
    EXPECT_TRUE(fs::exists(dir.dir / "staging" / fs::canonical(prefix).relative_path() / "bin" / "tolvan6"));
}

TEST(StartScript, CpackMakesADebianPackageThatNamesWhatItNeeds) {
    if (std::system("command -v dpkg-deb >/dev/null 2>&1") != 0) GTEST_SKIP() << "dpkg-deb is not installed";
    test::ScratchDir dir;
    const fs::path build = dir.dir / "build";
    ASSERT_EQ(start(build, dir.dir / "prefix"), 0) << test::slurp("err.txt");
    const std::string recorded = test::slurp(build / "installed_files.txt");
    const std::string version = tolvan6_version;
    const std::string deb = "tolvan6_" + version + "_" + test::command_output("dpkg --print-architecture | tr -d '\\n'") + ".deb";
    ASSERT_EQ(std::system(("cd " + test::shell_quoted(build.string()) + " && cpack -G DEB >cpack.log 2>&1").c_str()), 0)
        << test::slurp(build / "cpack.log");
    ASSERT_TRUE(fs::exists(build / deb)) << test::slurp(build / "cpack.log");
    const std::string package = test::shell_quoted((build / deb).string());
    const std::string depends = test::command_output("dpkg-deb -f " + package + " Depends");
    for (const char* need : {"fp-compiler", "fp-units-rtl", "libncurses-dev", "libncursesw6", "libsqlite3-0"})
        EXPECT_NE(depends.find(need), std::string::npos) << need << " in " << depends;
    const std::string contents = test::command_output("dpkg-deb -c " + package);
    for (const char* file : {"./usr/bin/tolvan6", "./usr/bin/compile", "./usr/share/tolvan6/support/windows.pas",
                             "./usr/share/man/man1/tolvan6.1.gz", "./usr/share/man/man1/compile.1.gz",
                             "./usr/share/bash-completion/completions/tolvan6", "./usr/share/doc/tolvan6/copyright",
                             "./usr/share/doc/tolvan6/changelog.gz"})
        EXPECT_NE(contents.find(std::string(file) + "\n"), std::string::npos) << file << "\n" << contents;
    // The other names are links to the one file, not copies of it.
    for (const char* link : {"./usr/bin/COMPILE -> compile", "./usr/share/man/man1/COMPILE.1.gz -> compile.1.gz",
                             "./usr/share/bash-completion/completions/compile -> tolvan6",
                             "./usr/share/bash-completion/completions/COMPILE -> tolvan6"})
        EXPECT_NE(contents.find(std::string(link) + "\n"), std::string::npos) << link << "\n" << contents;
    EXPECT_EQ(test::command_output("dpkg-deb -f " + package + " Maintainer").find("localhost"), std::string::npos);
    // lintian finds no error in it.
    if (std::system("command -v lintian >/dev/null 2>&1") == 0) {
        const std::string said = test::command_output("lintian " + package + " 2>&1");
        EXPECT_EQ(said.find("\nE: "), std::string::npos) << said;
        EXPECT_NE(said.rfind("E: ", 0), 0u) << said;
    }
    // The package's staging install is not taken for an install here.
    EXPECT_EQ(test::slurp(build / "installed_files.txt"), recorded);
}

}  // namespace
}  // namespace t6
