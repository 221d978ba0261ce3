#include "store/data_files.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

// The current folder and two installed folders, each holding some of the data files.
class DataFilesTest : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(m_root.path() / "here");
        fs::create_directories(m_root.path() / "share1");
        fs::create_directories(m_root.path() / "share2");
        m_previous = fs::current_path();
        fs::current_path(m_root.path() / "here");
    }
    void TearDown() override { fs::current_path(m_previous); }

    std::string put(const std::string& folder, const std::string& name) const {
        return m_root.write(folder + "/" + name, "x");
    }
    std::vector<fs::path> installed() const {
        return {m_root.path() / "share1", m_root.path() / "share2"};
    }

    TempFolder m_root;
    fs::path m_previous;
};

TEST_F(DataFilesTest, TheCurrentFolderComesFirstThenEachInstalledFolderInTurn) {
    put("here", "zarnik.scr");
    put("share1", "zarnik.scr");
    const std::string def_in_share1 = put("share1", "zarnik.def");
    put("share2", "zarnik.def");
    const std::string hlp_in_share2 = put("share2", "zarnik.hlp");
    fs::create_directory("zarnik.set"); // anything by the name counts, to be reported as it is

    EXPECT_EQ(find_data_file("zarnik.scr", installed()), "zarnik.scr");
    EXPECT_EQ(find_data_file("zarnik.def", installed()), def_in_share1);
    EXPECT_EQ(find_data_file("zarnik.hlp", installed()), hlp_in_share2);
    EXPECT_EQ(find_data_file("zarnik.set", installed()), "zarnik.set");
    // Missing everywhere: its own name, for the report.
    EXPECT_EQ(find_data_file("zarnik.xyz", installed()), "zarnik.xyz");
    // No installed folder known.
    EXPECT_EQ(find_data_file("zarnik.def", {fs::path()}), "zarnik.def");
    EXPECT_EQ(find_data_file("zarnik.def", {}), "zarnik.def");
}

} // namespace
