// The committed help files: up to date with their source, every entry pointing at a help text,
// and a text for every context the program asks help for.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "help/help_source.h"
#include "help/help_topics.h"
#include "store/fact_database.h"
#include "store/fact_file.h"
#include "support/test_files.h"

namespace {

const std::string data_dir = ZARNIK_DATA_DIR;

class HelpFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        load_fact_file(db, data_dir + "/zarnik.scr");
        load_fact_file(db, data_dir + "/zarnik.def");
        for (const Fact& entry : db.facts(FactKind::helptext))
            contexts.insert(entry.args.at(0).as_symbol().name());
    }
    bool has_help(const std::string& context) const { return contexts.count(context) != 0; }

    FactDatabase db;
    std::set<std::string> contexts;
};

TEST_F(HelpFilesTest, AreUpToDateWithTheirSource) {
    const HelpFiles files =
        build_help_files(parse_help_source(file_content(data_dir + "/help/zarnik_help.txt")));
    EXPECT_EQ(file_content(data_dir + "/zarnik.hlp"), files.help_file)
        << "run the help_files target and commit data/zarnik.hlp and data/zarnik.def";
    const std::string defaults = file_content(data_dir + "/zarnik.def");
    EXPECT_EQ(replace_help_index(defaults, files.index_lines), defaults)
        << "run the help_files target and commit data/zarnik.hlp and data/zarnik.def";
}

TEST_F(HelpFilesTest, EveryEntryPointsAtTheStartOfAHelpText) {
    const std::string help_file = data_dir + "/zarnik.hlp";
    const std::string content = file_content(help_file);
    ASSERT_FALSE(db.facts(FactKind::helptext).empty());
    for (const Fact& entry : db.facts(FactKind::helptext)) {
        const double position = entry.args.at(8).as_real();
        const auto offset = static_cast<std::size_t>(position);
        ASSERT_EQ(static_cast<double>(offset), position);
        ASSERT_LT(offset, content.size());
        EXPECT_TRUE(offset == 0 || content[offset - 1] == '\n') << offset;
        const Fact h = read_fact_at(help_file, static_cast<std::int64_t>(offset), help_section(),
                                    db.symbols());
        EXPECT_FALSE(h.args.at(0).as_string().empty());
    }
}

// The contexts are the program's own (help/help_topics.h) and the fields of every form of
// zarnik.scr; and each help text belongs to one of them.
TEST_F(HelpFilesTest, EveryContextAndFormFieldHasHelpAndEveryTextAContext) {
    std::set<std::string> asked;
    for (std::string_view topic : help_topics) {
        EXPECT_TRUE(has_help(std::string(topic))) << topic;
        asked.insert(std::string(topic));
    }
    int fields = 0;
    for (const Fact& fact : db.facts(FactKind::screen)) {
        const Compound& entry = fact.args.at(1).as_compound();
        if (entry.alternative != kind_index(FactKind::field))
            continue;
        ++fields;
        // The day fields of the week form share the help of Monday's.
        const std::string name = entry.args.at(0).as_symbol().name();
        EXPECT_TRUE(has_help(name) || (name.size() > 3 && has_help("Mon" + name.substr(3))))
            << fact.args.at(0).as_symbol().name() << " " << name;
        asked.insert(name);
    }
    EXPECT_GT(fields, 0);
    for (const std::string& context : contexts)
        EXPECT_TRUE(asked.count(context) != 0) << context << " has help that nothing asks for";
}

} // namespace
