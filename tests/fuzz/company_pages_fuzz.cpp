// Fuzz target: the company pages as they come from the web: the page-to-text converter of the note window's and the
// maintenance tools' downloads, and the two statement sources' page scanners with their cell readers.
// Input: a page (any bytes), then a statement cell.
#include <string>

#include "company/company_pages.h"
#include "company/statements.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 2);
    const std::string_view page = files[0];
    const std::string_view cell = files[1];
    for (bool keep_all : { false, true })
        for (std::string_view marker : { company::kCompanyPageMarker, company::kQuotePageMarker }) {
            const std::string text = company::companypagetext(page, marker, keep_all);
            fuzzing::require(text.find('\t') == std::string::npos, "a page's text kept a TAB");
            fuzzing::require(text.empty() || text.ends_with("\r\n"), "a page's text ended inside a line");
        }
    const company::StatementFields defaults = company::statementdefaults("TEST", "TEST CORP");
    for (company::FirstSourcePage kind : { company::FirstSourcePage::Independent,
             company::FirstSourcePage::Consolidated, company::FirstSourcePage::Interim }) {
        company::StatementFields fields = defaults;
        company::scanfirstpage(page, kind, fields);
        fuzzing::require(fields.size() == defaults.size(), "a first-source page changed the number of fields");
    }
    company::StatementFields fields = defaults;
    company::scansecondpage(page, fields);
    fuzzing::require(fields.size() == defaults.size(), "a second-source page changed the number of fields");
    (void)company::statementline(fields);
    const std::string number = company::accnumparse(cell, "0");
    fuzzing::require(number.find(',') == std::string::npos, "a statement number kept a comma");
    const std::string date = company::accdateparse(cell, "2000/01");
    fuzzing::require(date == "2000/01" || (date.size() == 7 && date[4] == '/'), "a fiscal period is no yyyy/mm");
    return 0;
}
