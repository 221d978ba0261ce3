// The Debian package as a runner gets it: unpacked with dpkg -x into a scratch root, far from the
// source tree, the planner finds its data in share and writes only the runner's own files, in the
// folder it was started from.

#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/planner_steps.h"
#include "support/test_files.h"
#include "support/tmux_session.h"

namespace fs = std::filesystem;

namespace {

const std::string version = ZARNIK_VERSION;

// Every path under the folder, relative to it.
std::set<std::string> tree_of(const fs::path& folder) {
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        paths.insert(fs::relative(entry.path(), folder).string());
    return paths;
}

class Package : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::is_regular_file(ZARNIK_DEB)) << ZARNIK_DEB;
        ASSERT_EQ(
            run_command("dpkg -x '" + std::string(ZARNIK_DEB) + "' '" + root.path().string() + "'"),
            "");
    }
    std::string field(const std::string& name) const {
        return run_command("dpkg-deb -f '" + std::string(ZARNIK_DEB) + "' " + name);
    }
    std::string zarnik() const { return (root.path() / "usr/bin/zarnik").string(); }

    TempFolder root;
};

// The package's version, the program's and the manual page's are the project's one version; the
// dependencies are those of the linked libraries, found by dpkg-shlibdeps.
TEST_F(Package, HoldsTheProgramItsDataAndDocumentsOfOneVersion) {
    for (const char* path :
         {"usr/bin/zarnik", "usr/share/zarnik/zarnik.scr", "usr/share/zarnik/zarnik.def",
          "usr/share/zarnik/zarnik.hlp", "usr/share/man/man1/zarnik.1.gz",
          "usr/share/doc/zarnik/copyright", "usr/share/doc/zarnik/changelog.gz"})
        EXPECT_TRUE(fs::is_regular_file(root.path() / path)) << path;

    EXPECT_EQ(field("Package Version"), "Package: zarnik\nVersion: " + version + "\n");
    EXPECT_EQ(run_command("'" + zarnik() + "' --version"), "zarnik " + version + "\n");
    EXPECT_NE(run_command("zcat '" + (root.path() / "usr/share/man/man1/zarnik.1.gz").string() +
                          "' | head -1")
                  .find("\"zarnik " + version + "\""),
              std::string::npos);
    EXPECT_TRUE(run_command("zcat '" +
                            (root.path() / "usr/share/doc/zarnik/changelog.gz").string() +
                            "' | head -1")
                    .starts_with("zarnik (" + version + ") "));

    const std::string depends = field("Depends");
    for (const char* library : {"libc6 (", "libncursesw6 (", "libsqlite3-0 ("})
        EXPECT_NE(depends.find(library), std::string::npos) << depends;
    // The C++ runtime is linked into the program.
    EXPECT_EQ(depends.find("libstdc++"), std::string::npos) << depends;
    // Loaded only when the runner prints or writes a calendar.
    EXPECT_EQ(depends.find("libcups"), std::string::npos) << depends;
    EXPECT_EQ(field("Recommends"), "libcups2, libical3, libarchive13\n");
    // The console's mouse library too, when its server runs.
    EXPECT_EQ(depends.find("libgpm"), std::string::npos) << depends;
    EXPECT_EQ(field("Suggests"), "gpm\n");

    const std::string usage = run_command("'" + zarnik() + "' --help");
    EXPECT_TRUE(usage.starts_with(
        "Usage: zarnik [--seed N] [--no-mouse] [--runner BASE | --new] | --help | --version\n"))
        << usage;
}

// The copyright file is the MIT license of LICENSE, in Debian's form.
TEST_F(Package, TheCopyrightFileSaysWhatLicenseSays) {
    const std::string copyright =
        file_content((root.path() / "usr/share/doc/zarnik/copyright").string());
    const std::string license = file_content(ZARNIK_LICENSE);
    EXPECT_TRUE(license.starts_with("MIT License\n\nCopyright (c) 2026 the zarnik developers\n"));
    EXPECT_NE(copyright.find("\nCopyright: 2026 the zarnik developers\nLicense: Expat\n"),
              std::string::npos)
        << copyright;
    // Each line of the terms, indented, an empty one as " .".
    std::string terms = license.substr(license.find("Permission"));
    std::string expected = " ";
    for (const char c : terms.substr(0, terms.size() - 1))
        expected += c == '\n' ? std::string("\n ") : std::string(1, c);
    for (std::size_t at = 0; (at = expected.find("\n \n", at)) != std::string::npos;)
        expected.replace(at, 3, "\n .\n");
    EXPECT_TRUE(copyright.ends_with(expected + "\n")) << copyright;
}

// Started from an empty folder with the runner's name typed, a program planned, written as a
// calendar and printed (no printer answers, so the printout is saved) and the diary opened: the
// runner's files are in that folder, and nothing else anywhere, the package's root included.
TEST_F(Package, RunsFromAnEmptyFolderAndWritesOnlyTheRunnersFiles) {
    ASSERT_TRUE(have_tmux()) << "tmux is not installed (./test.sh installs it)";
    const std::set<std::string> installed = tree_of(root.path());
    const TempFolder home;
    TmuxSession session("zarnik-package-e2e");
    session.start("env HOME='" + home.path().string() +
                      "' TERM=tmux-256color LC_ALL=C.UTF-8 CUPS_SERVER=/nonexistent/cups.sock '" +
                      zarnik() + "'\necho \"exit status $?\"\n",
                  80, 25);
    ASSERT_TRUE(planner_steps::help_opened_and_closed(session));

    ASSERT_TRUE(planner_steps::names_typed(session, "Jo", "Smith"));
    for (const char* key : {"c", "p"}) {
        ASSERT_TRUE(planner_steps::program_shown(session));
        session.keys(key);
        ASSERT_TRUE(session.wait_for(*key == 'c' ? "calendar file JoSmith.ics"
                                                 : "Your program is saved in JoSmith.prn"))
            << session.screen_text();
        session.keys("Enter");
        ASSERT_TRUE(session.wait_for_gone("JoSmith.")) << session.screen_text();
        // The box stays for the other answer until Esc.
        session.keys("Escape");
        ASSERT_TRUE(session.wait_for_gone("Press P to print")) << session.screen_text();
    }
    ASSERT_TRUE(planner_steps::diary_opened_and_closed(session));
    session.keys("q");
    ASSERT_TRUE(session.wait_for("exit status 0")) << session.screen_text();

    EXPECT_EQ(tree_of(session.folder()),
              (std::set<std::string>{"run.sh", // the pane's own script
                                     "JoSmith.set", "JoSmith.ics", "JoSmith.prn", "JoSmith.dba",
                                     "zarnik.last"}));
    EXPECT_EQ(tree_of(root.path()), installed);
    EXPECT_TRUE(tree_of(home.path()).empty());
}

} // namespace
