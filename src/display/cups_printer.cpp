/*
 * Sends a text to the default print queue through the CUPS library, whose functions are looked up
 * at run time and called through a table of pointers. A print finds the queue, builds its options,
 * creates a job, then starts, fills and finishes one document in that order. A failure is returned
 * as a status with a reason, and one after the job exists also cancels it. The table stays with
 * the printer once loaded, so later prints reuse it.
 */
#include "display/cups_printer.h"

#include <cups/cups.h>

#include <string>

#include "display/print_layout.h"
#include "store/shared_library.h"

// The calls printing makes, found in the library loaded at the first print.
#define CUPS_FUNCTIONS(X)                                                                          \
    X(cupsGetNamedDest)                                                                            \
    X(cupsFreeDests)                                                                               \
    X(cupsCreateJob)                                                                               \
    X(cupsCancelJob2)                                                                              \
    X(cupsStartDocument)                                                                           \
    X(cupsWriteRequestData)                                                                        \
    X(cupsFinishDocument)                                                                          \
    X(cupsLastErrorString)                                                                         \
    X(cupsAddOption)                                                                               \
    X(cupsFreeOptions)

// The members come from the list above and bear the library's own function names. A further CUPS
// call has to be added to that list before it can be used here.
struct CupsCalls {
    CUPS_FUNCTIONS(ZARNIK_LIBRARY_FUNCTION)
};

namespace {

// What the runner is told when the library cannot be loaded: the package that brings it.
constexpr const char* missing_library = "libcups2 missing";

// Null when the library or one of its calls is missing.
std::unique_ptr<CupsCalls> load_cups(const char* file_name) {
    SharedLibrary library(file_name);
    CupsCalls calls;
    // The error is looked at once, after all the lookups, so a partly filled table is never handed
    // out.
    CUPS_FUNCTIONS(ZARNIK_FIND_FUNCTION)
    if (!library.error().empty())
        return nullptr;
    return std::make_unique<CupsCalls>(calls);
}

// The function pointer is carried along because the library is not linked in. The count is 1 since
// the lookup returns a single destination.
struct DestDeleter {
    decltype(&cupsFreeDests) free_dests;
    void operator()(cups_dest_t* dest) const { free_dests(1, dest); }
};

// The queue's own options, with the layout that fits the text on top.
class JobOptions {
  public:
    // The order matters: cupsAddOption replaces an option of the same name, so a cpi or margin set
    // on the queue gives way to the layout computed for this text.
    JobOptions(const CupsCalls& cups, const cups_dest_t& dest, std::string_view text)
        : m_cups(cups) {
        for (int i = 0; i < dest.num_options; ++i)
            add(dest.options[i].name, dest.options[i].value);
        const PrintLayout layout = print_layout(text);
        add("cpi", std::to_string(layout.characters_per_inch));
        add("lpi", std::to_string(layout.lines_per_inch));
        const std::string margin = std::to_string(layout.margin_points);
        for (const char* side : {"page-left", "page-right", "page-top", "page-bottom"})
            add(side, margin);
    }
    ~JobOptions() { m_cups.cupsFreeOptions(m_count, m_options); }
    // A copy would free the same option array a second time.
    JobOptions(const JobOptions&) = delete;
    JobOptions& operator=(const JobOptions&) = delete;

    int count() const { return m_count; }
    cups_option_t* options() const { return m_options; }

  private:
    void add(const char* name, const std::string& value) {
        // Adding an option can move the array, so the pointer is passed by address and the
        // returned count kept. CUPS copies the strings, so temporary values may be passed.
        m_count = m_cups.cupsAddOption(name, value.c_str(), m_count, &m_options);
    }

    const CupsCalls& m_cups;
    int m_count = 0;
    cups_option_t* m_options = nullptr;
};

// Call this straight after the failing call: CUPS keeps only its latest error, and a further call
// may replace it.
PrintResult failure(const CupsCalls& cups, const char* what) {
    const char* detail = cups.cupsLastErrorString();
    std::string reason(what);
    if (detail != nullptr && *detail != '\0')
        reason += std::string(": ") + detail;
    return {PrintStatus::failed, reason};
}

} // namespace

CupsPrinter::CupsPrinter(const char* library) : m_library(library) {}

// Defined here, where CupsCalls is complete, as deleting the table requires.
CupsPrinter::~CupsPrinter() = default;

PrintResult CupsPrinter::print(std::string_view title, std::string_view text) {
    // Tried again at each print, so that installing the library helps without a restart.
    if (!m_cups)
        m_cups = load_cups(m_library);
    if (!m_cups)
        return {PrintStatus::failed, missing_library};
    const CupsCalls& cups = *m_cups;

    // A null name and instance ask for the default destination.
    const std::unique_ptr<cups_dest_t, DestDeleter> dest(
        cups.cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr),
        DestDeleter{cups.cupsFreeDests});
    if (!dest)
        return {PrintStatus::no_printer, {}};
    // CUPS expects a terminated string, which a string_view does not promise. The text needs no
    // such copy, since it is sent with its length.
    const std::string name(title);
    const JobOptions options(cups, *dest, text);
    const int job = cups.cupsCreateJob(CUPS_HTTP_DEFAULT, dest->name, name.c_str(), options.count(),
                                       options.options());
    // Zero is no job number, so there is nothing to cancel yet.
    if (job == 0)
        return failure(cups, "the printer took no job");
    // Once the job exists, a failure cancels it, so that no half document is printed.
    const auto cancelled = [&](const char* what) {
        // The reason is taken before cancelling, which would overwrite the last error.
        PrintResult result = failure(cups, what);
        cups.cupsCancelJob2(CUPS_HTTP_DEFAULT, dest->name, job, 0);
        return result;
    };
    // The final 1 marks this as the job's last document. HTTP_STATUS_CONTINUE means that the
    // server is ready for the data.
    if (cups.cupsStartDocument(CUPS_HTTP_DEFAULT, dest->name, job, name.c_str(), CUPS_FORMAT_TEXT,
                               1) != HTTP_STATUS_CONTINUE)
        return cancelled("the printer refused the text");
    if (cups.cupsWriteRequestData(CUPS_HTTP_DEFAULT, text.data(), text.size()) !=
        HTTP_STATUS_CONTINUE)
        return cancelled("sending the text failed");
    // The successful statuses include "ok, some options substituted".
    if (cups.cupsFinishDocument(CUPS_HTTP_DEFAULT, dest->name) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return cancelled("the printer did not finish the job");
    // Printed means that the queue has accepted the whole document, not that the paper is out.
    return {PrintStatus::printed, {}};
}
