/*
 * Checks the two helpers behind a typed path: one replaces a leading tilde by a home folder, the
 * other extends the last name as far as the files on disk allow and returns the candidates when
 * several remain. The completion cases run against a temporary folder.
 */
#include "import/import_path.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/test_files.h"

namespace {

TEST(ImportPath, HomeIsExpandedLikeAShellDoes) {
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    EXPECT_EQ(expand_home("~"), home);
    EXPECT_EQ(expand_home("~/runs/a.fit"), home + "/runs/a.fit");
    // Expects root's home to be /root. An unknown user's name and a tilde further inside the path
    // stay as typed.
    EXPECT_EQ(expand_home("~root/x"), "/root/x");
    EXPECT_EQ(expand_home("~no-such-user-here/x"), "~no-such-user-here/x");
    EXPECT_EQ(expand_home("runs/~a"), "runs/~a");
}

TEST(ImportPath, TabCompletesTheLastName) {
    TempFolder folder;
    std::filesystem::create_directories(folder.path() / "runs2026");
    folder.write("runs2025.zip", "x");
    folder.write("ride.fit", "x");
    folder.write("runs2026/lake.fit", "x");
    folder.write(".hidden", "x");
    const std::string at = folder.path().string() + "/";
    // The names runs2025.zip and runs2026/ agree up to "runs202", so the text grows that far and
    // both are listed.
    const PathCompletion two = complete_path(at + "ru");
    EXPECT_EQ(two.text, at + "runs202");
    EXPECT_EQ(two.matches, (std::vector<std::string>{"runs2025.zip", "runs2026/"}));
    const PathCompletion folder_name = complete_path(at + "runs2026");
    EXPECT_EQ(folder_name.text, at + "runs2026/");
    EXPECT_TRUE(folder_name.matches.empty());
    EXPECT_EQ(complete_path(at + "runs2026/l").text, at + "runs2026/lake.fit");
    EXPECT_EQ(complete_path(at + "x").text, at + "x"); // nothing starts so
    EXPECT_EQ(complete_path(at + ".h").text, at + ".hidden");
    EXPECT_EQ(complete_path(at).matches.size(), 3u); // hidden names only when asked for
}

} // namespace
