/*
 * Follows a printout through print_or_save: first to the printer, then, when that does not print
 * it, to a file in the current folder, with a message box telling the runner where it went.
 * Printers with fixed answers choose the path, and a scripted terminal supplies the key that
 * closes the box. Each fixture test runs in a fresh folder, so relative file names and checks of
 * the folder's contents see just what that test wrote.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/display_folder.h"
#include "display/print_delivery.h"
#include "display/printer.h"
#include "printout/save_file.h"
#include "support/scripted_terminal.h"
#include "ui/screen.h"

namespace fs = std::filesystem;

namespace {

// A printer that answers as told and keeps what it was given.
class FakePrinter final : public Printer {
  public:
    explicit FakePrinter(PrintResult answer) : m_answer(std::move(answer)) {}
    PrintResult print(std::string_view title, std::string_view text) override {
        // The views are copied into strings, since the caller's text need not outlive the call.
        jobs.emplace_back(text);
        titles.emplace_back(title);
        return m_answer;
    }
    std::vector<std::string> jobs;
    std::vector<std::string> titles;

  private:
    PrintResult m_answer;
};

class PrintDelivery : public ::testing::Test {
  protected:
    // The inside row of the message box with its frame, or "" when none was shown.
    std::string deliver(Printer& printer, std::string_view base_name) {
        std::string shown;
        // The script is queued before the call because the box waits for a key inside
        // print_or_save. The step that reads the row comes before Esc, while the box is still on
        // the screen; row 12 is passed below, so the text inside the frame is on row 13.
        terminal.then([&] {
            shown = terminal.row_text(13);
            shown.erase(0, shown.find_first_not_of(' '));
        });
        terminal.key(KeyKind::esc);
        destination = print_or_save(screen, printer, 12, base_name, text);
        EXPECT_EQ(screen.open_window_count(), 0);
        return shown;
    }
    bool file_holds(const std::string& name, const std::string& content) const {
        return fs::exists(name) && file_content(name) == content;
    }

    InFreshFolder folder;
    ScriptedTerminal terminal;
    // Members are built in the order they are declared, so the terminal must stand above the
    // screen that refers to it.
    Screen screen{terminal};
    PrintDestination destination = PrintDestination::nowhere;
    const std::string text = "Program for 10km race\n\fsecond page\n";
};

TEST_F(PrintDelivery, APrinterThatTakesTheJobGetsTheWholeTextAndNoFileIsWritten) {
    FakePrinter printer({PrintStatus::printed, {}});
    // This step runs only if something asks the terminal for input, so a message box shown by
    // mistake fails the test.
    terminal.then([] { FAIL() << "no message expected"; });
    destination = print_or_save(screen, printer, 12, "AnSmith", text);
    EXPECT_EQ(destination, PrintDestination::printer);
    EXPECT_EQ(printer.jobs, std::vector<std::string>{text});
    EXPECT_TRUE(fs::is_empty(folder.folder().path()));
}

TEST_F(PrintDelivery, WithoutAPrinterTheTextIsSavedInTheRunnersFile) {
    NoPrinter printer;
    EXPECT_EQ(deliver(printer, "AnSmith"),
              "│No printer found.  Your program is saved in AnSmith.prn│");
    EXPECT_EQ(destination, PrintDestination::file);
    EXPECT_TRUE(file_holds("AnSmith.prn", text));
}

TEST_F(PrintDelivery, AFailingPrinterFallsBackToTheFileAndSaysWhy) {
    FakePrinter printer({PrintStatus::failed, "paper jam"});
    EXPECT_EQ(deliver(printer, "AnSmith"),
              "│Printing failed (paper jam).  Your program is saved in AnSmith.prn│");
    EXPECT_EQ(destination, PrintDestination::file);
    EXPECT_EQ(printer.jobs.size(), 1u);
    EXPECT_TRUE(file_holds("AnSmith.prn", text));

    // A reason too long for the box is left out rather than cutting off the file name.
    FakePrinter wordy({PrintStatus::failed, std::string(60, 'x')});
    // With its 60 characters of reason the sentence would come to 117 characters.
    EXPECT_EQ(deliver(wordy, "AnSmith"),
              "│Printing failed.  Your program is saved in AnSmith.prn│");
}

TEST_F(PrintDelivery, WithoutANameTheFileIsProgramPrnAndAnEarlierOneIsReplaced) {
    // The old content is 36 bytes and the new text 35, so writing over it without truncating would
    // leave one stray line end and fail the comparison.
    folder.folder().write("program.prn", "an older and much longer printout\n\n\n");
    NoPrinter printer;
    EXPECT_EQ(deliver(printer, ""), "│No printer found.  Your program is saved in program.prn│");
    EXPECT_TRUE(file_holds("program.prn", text));
}

TEST_F(PrintDelivery, AFileThatCannotBeWrittenIsReported) {
    // A folder that already has the file's name makes the save fail, whatever the permissions of
    // the user running the test.
    fs::create_directory("AnSmith.prn");
    NoPrinter printer;
    const std::string shown = deliver(printer, "AnSmith");
    EXPECT_EQ(destination, PrintDestination::nowhere);
    // Only the start is compared, as the reason after the colon comes from the system and its
    // wording can differ.
    EXPECT_EQ(shown.rfind("│Your program could not be saved in AnSmith.prn: ", 0), 0u) << shown;
    EXPECT_TRUE(fs::is_directory("AnSmith.prn"));
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

// The printout is PC text, as the screen is; the printer and the saved file get it in UTF-8, the
// text format both take, with its line ends and form feeds as they were.
TEST_F(PrintDelivery, AnAccentedNameReachesPrinterAndFileInUtf8) {
    // In the PC character set 89, 8F and 94 are ë, Å and ö. A hex escape runs on through every hex
    // digit, so the character after each one must not be a digit or a letter from a to f.
    const std::string pc_text = "Program for Zo\x89 \x8Fngstr\x94m\n\f";
    const std::string utf8 = "Program for Zoë Ångström\n\f";
    FakePrinter printer({PrintStatus::printed, {}});
    print_or_save(screen, printer, 12, "Zo\x8Fngstr", pc_text);
    EXPECT_EQ(printer.jobs, std::vector<std::string>{utf8});

    NoPrinter none;
    // Saving to the file shows a message, which needs a key to close it; the print above succeeded
    // and needed none.
    terminal.key(KeyKind::esc);
    print_or_save(screen, none, 12, "Zo\x8Fngstr", pc_text);
    EXPECT_TRUE(file_holds("ZoÅngstr.prn", utf8));
}

TEST(OutputFileName, BaseNameOrProgram) {
    EXPECT_EQ(output_file_name("AnSmith", ".prn"), "AnSmith.prn");
    EXPECT_EQ(output_file_name("", ".ics"), "program.ics");
}

} // namespace
