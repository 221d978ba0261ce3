#include "display/cups_printer.h"

#include <cups/cups.h>

#include <memory>
#include <string>

namespace {

struct DestDeleter {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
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
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, dest->name, name.c_str(), dest->num_options,
                                  dest->options);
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
