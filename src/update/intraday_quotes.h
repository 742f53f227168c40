// The intraday quotes: the request of one code's or a batch's current quotes from the quote service's quotes CSV,
// and the parsers that turn the line of one code into a quote value and the two work files.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/currency.h"
#include "platform/http.h"
#include "platform/recordfile.h"
#include "update/internet_update.h"

namespace update {

inline constexpr int kQuoteBatchSize = 200; // codes of one batch request
inline constexpr int kMostAnswerLines = 30000; // an answer with more lines is a failure
inline constexpr std::string_view kQuotesPath = "/d/quotes.csv?s=";
// Eight columns per code: symbol, open, day's high, day's low, last price, volume, date and time of the last trade.
inline constexpr std::string_view kQuotesColumns = "&f=sohgl1vd1t1&e=.txt";
// The work files in system_dir: the answer as received, the slot and the quote line, today and the quote line.
inline constexpr std::string_view kAnswerFile = "dailydata.txt";
inline constexpr std::string_view kSlotWorkFile = "dailyupdate.txt";
inline constexpr std::string_view kDayWorkFile = "dailyupdate2.txt";

// The polling window's lists and positions that the requests and the parsers read and write. The lists are
// 1-based (element 0 unused): code, listing-code text and quoted name of each code to poll.
struct IntradayState {
    std::vector<std::string> get_codes { "" };
    std::vector<std::string> get_markets { "" };
    std::vector<std::string> get_names { "" };
    int get_count = 0; // entries used
    int get_max = 0; // the most entries taken in (the master's stock count)
    int get_pos = 0; // the code, or the batch's first code, being handled
    int batch_span = 0; // codes of the current batch minus one (0..199)
    int search_line = 1; // the answer line where the batch parser starts looking
    int quote_ok = 0; // −1 once a parser wrote a quote line
    std::array<std::filesystem::path, 8> list_files {}; // the market lists, set by marketlistfiles
};

// What a request shows before it goes out: the code (or "first-last" of a batch) and the share of the pass done,
// 0 to 100.
using QuoteProgress = std::function<void(const std::string& label, double percent)>;

// A request's outcome: ok when the answer arrived and was written to the answer file; else why not.
struct QuoteRequest {
    bool ok = false;
    std::string error;
    // Why the request itself failed; None when it succeeded or a work file was the fault (named in `error`).
    platform::HttpFailure failure = platform::HttpFailure::None;
};

// One parsed quote as the stores take it: the five-minute slot (1..80 in trading hours; outside them the
// intraday file is not touched), the date it belongs to, and the five values (volume in thousands of shares).
struct QuoteValue {
    int slot = 0;
    double date = 0;
    platform::Currency open, high, low, close, volume;
};

// A parse that cannot go on: the answer file missing or unreadable, an answer of more than kMostAnswerLines lines,
// or a work file that cannot be written.
class IntradayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one request of the code at get_pos into system_dir/dailydata.txt: the old answer file goes first, so a failed
// request leaves none. Failures (no connection, a time-out, an answer file that cannot be written) are returned.
QuoteRequest quotesget(IntradayState& state, platform::Http& http, const QuoteSource& source,
    const std::filesystem::path& system_dir, const QuoteProgress& progress);
// The same for the batch get_pos .. get_pos + batch_span (held to get_count), each code percent-encoded, joined by
// ",".
QuoteRequest quotesgetbatch(IntradayState& state, platform::Http& http, const QuoteSource& source,
    const std::filesystem::path& system_dir, const QuoteProgress& progress);

// The answer line of the code at get_pos as a quote value, also written to the two work files (slot or date, then
// the quote line); nothing, with both work files empty, when the answer has no line for the code, the quote is
// not of today's US date, or its time or a value cannot be read. Sets quote_ok to −1 for a quote written. Throws
// IntradayError.
std::optional<QuoteValue> quotesparse(
    IntradayState& state, const std::filesystem::path& system_dir, const platform::Clock& clock);
// The same for the code at position j of a batch answer, searching from search_line; search_line then becomes the
// matching line, or 1 when the match is on the last line or there is none.
std::optional<QuoteValue> quotesparse2(
    IntradayState& state, int j, const std::filesystem::path& system_dir, const platform::Clock& clock);
// The answer file's lines, read once for all the codes of a batch. Throws IntradayError when the file is missing or
// unreadable, or holds more than kMostAnswerLines lines.
std::vector<std::string> quoteanswerlines(const std::filesystem::path& system_dir);
// The two work files of a folder, each opened at its first write and held open while the object lives, so that the
// parses of a batch answer do not open and close them for each code. Each write leaves exactly its own bytes.
class QuoteWorkFiles {
public:
    explicit QuoteWorkFiles(const std::filesystem::path& system_dir);
    // Both files: the slot (or today as "yyyymmdd") and the quote line, as CP932 with CR LF, or empty. Throws
    // IntradayError when a file cannot be opened, written or cut.
    void write(const std::optional<std::pair<std::string, std::string>>& firsts, const std::string& quote_line);

private:
    std::array<std::filesystem::path, 2> paths_; // kSlotWorkFile, kDayWorkFile
    std::array<platform::RecordFile, 2> files_; // records of one byte
};

// quotesparse2 over the answer's lines as quoteanswerlines gave them, writing the work files through `work`: the
// same quote, work files and search_line while the answer file is unchanged.
std::optional<QuoteValue> quotesparse2(IntradayState& state, int j, const std::vector<std::string>& answer,
    QuoteWorkFiles& work, const platform::Clock& clock);

// The answer read as a quote page in HTML instead (no handler calls these): the code at get_pos, and the code at
// position j of a page of several codes (from search_line, kept as quotesparse2 keeps it). The page has no date;
// its slots count from 9:00. A cell past the end of a row is no value, so such a quote is unusable.
std::optional<QuoteValue> quoteshtmlparse(
    IntradayState& state, const std::filesystem::path& system_dir, const platform::Clock& clock);
std::optional<QuoteValue> quoteshtmlparse2(
    IntradayState& state, int j, const std::filesystem::path& system_dir, const platform::Clock& clock);

// The slot of a quote's time: 9:30 to 9:34 is 1, 16:00 is 79; the minute is cut down to a multiple of five. `base`
// is the slot of 9:00 to 9:04 (−5 for the CSV answer's slots, 1 for a quote page's).
int quoteslot(int hour, int minute, int base);

// The value of a text that reads wholly as a number (blanks around allowed); a text with letters has none. The
// index codes of the Japanese numbering (1001, 9002, 9003) and the industry codes are compared through it.
std::optional<platform::Currency> numericvalue(std::string_view text);

// Low and high widened to hold the open and the last price when any of the four lies outside the day's range.
void rangerepair(platform::Currency& open, platform::Currency& high, platform::Currency& low, platform::Currency& last);

// The quote date of the quotes CSV as the service writes it ("m/d/yyyy"), or any form the date texts take;
// nothing for a text that is no real date.
std::optional<double> quotedate(std::string_view text);

// True when the whole code reads as the number 1001 (the Nikkei average in the Japanese numbering); a ticker of
// letters has no numeric value and is never it.
bool isnikkeicode(std::string_view code);

} // namespace update
