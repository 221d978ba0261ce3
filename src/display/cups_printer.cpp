#include "display/cups_printer.h"

#include <cups/cups.h>

#include <memory>
#include <string>

#include "display/print_layout.h"

namespace {

struct DestDeleter {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};

// The queue's own options, with the layout that fits the text on top.
class JobOptions {
  public:
    JobOptions(const cups_dest_t& dest, std::string_view text) {
        for (int i = 0; i < dest.num_options; ++i)
            add(dest.options[i].name, dest.options[i].value);
        const PrintLayout layout = print_layout(text);
        add("cpi", std::to_string(layout.characters_per_inch));
        add("lpi", std::to_string(layout.lines_per_inch));
        const std::string margin = std::to_string(layout.margin_points);
        for (const char* side : {"page-left", "page-right", "page-top", "page-bottom"})
            add(side, margin);
    }
    ~JobOptions() { cupsFreeOptions(m_count, m_options); }
    JobOptions(const JobOptions&) = delete;
    JobOptions& operator=(const JobOptions&) = delete;

    int count() const { return m_count; }
    cups_option_t* options() const { return m_options; }

  private:
    void add(const char* name, const std::string& value) {
        m_count = cupsAddOption(name, value.c_str(), m_count, &m_options);
    }

    int m_count = 0;
    cups_option_t* m_options = nullptr;
};

PrintResult failure(const char* what) {
    const char* detail = cupsLastErrorString();
    std::string reason(what);
    if (detail != nullptr && *detail != '\0')
        reason += std::string(": ") + detail;
    return {PrintStatus::failed, reason};
}

} // namespace

PrintResult CupsPrinter::print(std::string_view title, std::string_view text) {
    const std::unique_ptr<cups_dest_t, DestDeleter> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
    if (!dest)
        return {PrintStatus::no_printer, {}};
    const std::string name(title);
    const JobOptions options(*dest, text);
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, dest->name, name.c_str(), options.count(),
                                  options.options());
    if (job == 0)
        return failure("the printer took no job");
    // Once the job exists, a failure cancels it, so that no half document is printed.
    const auto cancelled = [&](const char* what) {
        PrintResult result = failure(what);
        cupsCancelJob2(CUPS_HTTP_DEFAULT, dest->name, job, 0);
        return result;
    };
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, dest->name, job, name.c_str(), CUPS_FORMAT_TEXT, 1) !=
        HTTP_STATUS_CONTINUE)
        return cancelled("the printer refused the text");
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, text.data(), text.size()) != HTTP_STATUS_CONTINUE)
        return cancelled("sending the text failed");
    // The successful statuses include "ok, some options substituted".
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, dest->name) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return cancelled("the printer did not finish the job");
    return {PrintStatus::printed, {}};
}
