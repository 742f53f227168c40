#include "analysis/definition_file.h"

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

#include "config/index_codes.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "store/lookups.h"
#include "store/text_helpers.h"

namespace analysis {

namespace {

// splitkeyword matches only these exact spellings, so a mixed form such as "aNd" is never a split
// point.
constexpr std::array<std::string_view, 3> kOrSpellings = { "or", "OR", "Or" };
constexpr std::array<std::string_view, 3> kAndSpellings = { "and", "AND", "And" };
constexpr std::array<std::string_view, 3> kNotSpellings = { "not", "Not", "NOT" };
constexpr char kQuote = '"';
constexpr char kPathSeparator = '\\';
// The result location holds at most this many "\"-separated pieces.
constexpr std::size_t kMaxLocationPieces = 10;
// Line 8 takes the check box's values: off, on and greyed.
constexpr int kMaxCheckValue = 2;
constexpr int kLastKeyedLine = 8;

// ASCII letters only: a digit or a full-width character beside a keyword does not stop a split, so
// "x1and y" splits after "x1".
bool islatinletter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void removeall(std::string& text, char c) { std::erase(text, c); }

// The terms of one part joined by "And " and a line break.
bool appendterms(std::string& out, std::string_view part)
{
    const std::vector<std::string> terms = splitandword(part);
    // One part with more terms than the editor's arrays hold, e.g. 1001, makes the whole layout
    // fail rather than be cut.
    if (terms.size() > kMaxConditionPieces)
        return false;
    for (std::size_t t = 0; t < terms.size(); ++t) {
        out += store::collapseblanks(terms[t]);
        // No break follows the last term, so the caller's "Or " or closing blank comes straight
        // after it.
        if (t + 1 < terms.size()) {
            out += "And ";
            out += kLineBreak;
        }
    }
    return true;
}

// The or-parts of a text, each laid out by appendterms, joined by "Or " and a line break.
bool appendorparts(std::string& out, std::string_view text)
{
    const std::vector<std::string> parts = splitorword(text);
    // Same limit as appendterms, applied to the or-parts before any term is split.
    if (parts.size() > kMaxConditionPieces)
        return false;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        if (!appendterms(out, parts[p]))
            return false;
        if (p + 1 < parts.size()) {
            out += "Or ";
            out += kLineBreak;
        }
    }
    return true;
}

// The folder part of a result location exists: the text before the last "\", read as a path of this system.
bool locationok(std::string_view location)
{
    const std::size_t last = location.rfind(kPathSeparator);
    // A location without any backslash never passes, so a bare file name is refused.
    if (last == std::string_view::npos)
        return false;
    if (store::splitfields(location, std::string_view(&kPathSeparator, 1)).size() > kMaxLocationPieces)
        return false;
    // For "\results\" the folder is "\results", tested as "/results"; the empty name after it is
    // no dated result name, so only the folder's existence decides.
    std::string folder(location.substr(0, last));
    for (char& c : folder)
        if (c == kPathSeparator)
            c = '/';
    // Pushed, not assigned: GCC 12 warns falsely (-Wrestrict) on assigning a literal here when optimising.
    if (folder.empty())
        folder.push_back('/');
    // The error_code overload turns a permission or path error into "missing" instead of an
    // exception.
    std::error_code error;
    return std::filesystem::exists(folder, error) && !isdatedresultname(location.substr(last + 1));
}

// A whole number as the check box takes it; nothing for any other text.
std::optional<int> checkvalue(std::string_view text)
{
    const std::string trimmed = store::collapseblanks(text);
    std::string_view digits = trimmed;
    while (!digits.empty() && digits.back() == ' ')
        digits.remove_suffix(1);
    // Only a single digit from 0 to 2 passes: "1" gives 1, while "3" or "10" give nothing.
    if (digits.empty() || digits.size() > 1 || digits[0] < '0' || digits[0] > '0' + kMaxCheckValue)
        return std::nullopt;
    return digits[0] - '0';
}

} // namespace

std::vector<std::string> splitkeyword(std::string_view text, const std::array<std::string_view, 3>& spellings)
{
    // Starting with one empty piece guarantees at least one piece; an empty text yields exactly
    // one empty piece.
    std::vector<std::string> pieces(1);
    bool quoted = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // The quote itself is never a split point and is kept in the piece, so commentlayout can
        // find it again.
        if (c == kQuote)
            quoted = !quoted;
        // A keyword may start only outside quotes and where the previous character is no Latin
        // letter, so "band" is not split.
        if (!quoted && c != kQuote && (i == 0 || !islatinletter(text[i - 1]))) {
            bool matched = false;
            for (std::string_view word : spellings) {
                const std::size_t end = i + word.size();
                // The keyword must also end at the text's end or before a non-letter: "android"
                // stays whole, "x and" gives "x " and "".
                if (text.substr(i, word.size()) == word && (end >= text.size() || !islatinletter(text[end]))) {
                    pieces.emplace_back();
                    // The keyword itself is dropped; the blanks on either side stay in the
                    // neighbouring pieces.
                    i = end;
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
        }
        pieces.back() += c;
        ++i;
    }
    return pieces;
}

std::vector<std::string> splitorword(std::string_view text) { return splitkeyword(text, kOrSpellings); }

std::vector<std::string> splitandword(std::string_view text) { return splitkeyword(text, kAndSpellings); }

std::vector<std::string> splitnotword(std::string_view text) { return splitkeyword(text, kNotSpellings); }

std::string commentlayout(std::string_view text)
{
    // Splitting at quotes makes even-indexed pieces lie outside comments and odd-indexed ones
    // inside.
    const std::vector<std::string> pieces = store::splitfields(text, std::string_view("\""));
    std::string out;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        out += pieces[k];
        const bool odd = k % 2 == 0; // pieces are numbered from 1
        if (odd) {
            // An outside piece gets back its quote only when a comment follows, so `a "note" b`
            // becomes `a "note"` CRLF ` b`.
            if (k + 1 < pieces.size())
                out += kQuote;
        } else {
            // An inside piece always gets a closing quote and a break, which also closes an
            // unbalanced quote at the end: `a "x` becomes `a "x"` CRLF.
            out += kQuote;
            out += kLineBreak;
        }
    }
    return out;
}

std::optional<std::string> conditionlayout(std::string_view condition)
{
    std::string out;
    if (!appendorparts(out, condition))
        return std::nullopt;
    // The trailing blank lets the next element typed in the editor start apart from the last term.
    return commentlayout(out) + " ";
}

std::string simulationlayout(std::string_view condition)
{
    std::string out;
    // Not-parts are split first, so Not separates the widest groups, with Or and And inside each.
    const std::vector<std::string> parts = splitnotword(condition);
    for (std::size_t n = 0; n < parts.size(); ++n) {
        // The simulation has no piece limit of its own: its conditions are short and nothing is refused here.
        const std::vector<std::string> orparts = splitorword(parts[n]);
        for (std::size_t p = 0; p < orparts.size(); ++p) {
            const std::vector<std::string> terms = splitandword(orparts[p]);
            for (std::size_t t = 0; t < terms.size(); ++t) {
                out += store::collapseblanks(terms[t]);
                if (t + 1 < terms.size()) {
                    out += "And ";
                    out += kLineBreak;
                }
            }
            if (p + 1 < orparts.size()) {
                out += "Or ";
                out += kLineBreak;
            }
        }
        if (n + 1 < parts.size()) {
            out += "Not ";
            out += kLineBreak;
        }
    }
    return commentlayout(out) + " ";
}

// The layout puts a blank before every break, so "x And " CRLF "y" rejoins as "x And y".
std::string joinlines(std::string_view text)
{
    std::string out(text);
    removeall(out, '\r');
    removeall(out, '\n');
    return out;
}

std::vector<std::string> analysisfilelines(const AnalysisFileFields& fields)
{
    const std::string market = fields.market >= 0 && fields.market < static_cast<int>(kMarketNames.size())
        ? std::string(kMarketNames[static_cast<std::size_t>(fields.market)])
        : std::string();
    const std::string_view personalkey
        = fields.personalcaption == kSingleStockFileCaption ? kSingleStockFileKey : kLineKeys[6];
    const auto line = [](std::string_view key, std::string_view value) {
        return std::string(key) + std::string(kKeySeparator) + std::string(value);
    };
    return {
        line(kLineKeys[0], fields.titletext),
        line(kLineKeys[1], fields.directorytext),
        line(kLineKeys[2], fields.datetext),
        line(kLineKeys[3], market),
        line(kLineKeys[4], joinlines(fields.condition)),
        line(kLineKeys[5], fields.secondcode),
        line(personalkey, fields.personalmeigara),
        line(kLineKeys[7], std::to_string(fields.analysisnew)),
    };
}

std::optional<std::string> separatorinfield(const AnalysisFileFields& fields)
{
    const std::string_view personalname
        = fields.personalcaption == kSingleStockFileCaption ? kSingleStockFileKey : kLineKeys[6];
    // Market and analysisnew are left out: they are written from the fixed names and a number,
    // never typed text.
    const std::array<std::pair<std::string_view, const std::string*>, 6> checked = { {
        { kLineKeys[0], &fields.titletext },
        { kLineKeys[1], &fields.directorytext },
        { kLineKeys[2], &fields.datetext },
        { kLineKeys[4], &fields.condition },
        { kLineKeys[5], &fields.secondcode },
        { personalname, &fields.personalmeigara },
    } };
    for (const auto& [name, value] : checked)
        if (value->find(kKeySeparator) != std::string::npos)
            return std::string(name) + "に「" + std::string(kKeySeparator) + "」は使えません";
    return std::nullopt;
}

void analysisfilewrite(const std::filesystem::path& path, const AnalysisFileFields& fields, AnalysisFileExchange& x)
{
    // A file that may not be written stays as it is, although the rename beside it would succeed.
    std::error_code error;
    // Checked only for an existing file; a missing file is created, and an error while checking
    // existence counts as missing.
    if (std::filesystem::exists(path, error) && ::access(path.c_str(), W_OK) != 0)
        throw std::runtime_error("書き込みが許されていません：" + path.string());
    platform::write_text_lines(path, analysisfilelines(fields));
    // The exchange is updated only after the write returned without throwing.
    x.analysis_title = fields.titletext;
    x.analysis_path = path.string();
}

bool isdatedresultname(std::string_view name)
{
    constexpr std::string_view kHead = "k";
    constexpr std::string_view kTail = ".txt";
    constexpr std::size_t kDigits = 8;
    // "k19991231.txt" passes; "K19991231.txt" fails by case and "k1999123.txt" by length.
    if (name.size() != kHead.size() + kDigits + kTail.size() || !name.starts_with(kHead) || !name.ends_with(kTail))
        return false;
    for (char c : name.substr(kHead.size(), kDigits))
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::optional<std::string> unreadablefield(const AnalysisFileFields& fields)
{
    const std::string_view location = fields.directorytext;
    const std::size_t last = location.rfind(kPathSeparator);
    // Tested before locationok, which also refuses such a name, so the user gets the more specific
    // message.
    if (last != std::string_view::npos && isdatedresultname(location.substr(last + 1)))
        return std::string(kLineKeys[1]) + "の「" + std::string(location.substr(last + 1))
            + "」は分析日付ごとの結果ファイルの名前です。別の名前にして下さい。";
    if (!locationok(location))
        return std::string(kLineKeys[1])
            + "には、あるフォルダを「\\」で終えて書いて下さい（結果リストのファイル名を"
              "その後に付けることもできます）。";
    if (!platform::parsedate(fields.datetext))
        return std::string(kLineKeys[2]) + "を日付で書いて下さい(ex.1999/12/31)。";
    // The design value -1, no market chosen, ends here.
    if (fields.market < 0 || fields.market >= static_cast<int>(kMarketNames.size()))
        return std::string(kLineKeys[3]) + "を選んで下さい。";
    return std::nullopt;
}

bool analysisfilesave(const AnalysisFileFields& fields, AnalysisFileExchange& x)
{
    if (x.edit_analysis_file.empty())
        return false;
    try {
        // Exceptions other than std::runtime_error pass through to the caller.
        analysisfilewrite(x.edit_analysis_file, fields, x);
        return true;
    } catch (const std::runtime_error&) {
        // std::filesystem::filesystem_error is a std::runtime_error: any failed write asks for a file instead.
        return false;
    }
}

std::string formatmessage(int line)
{
    if (line >= 1 && line <= kLastKeyedLine)
        return std::string(kLineKeys[static_cast<std::size_t>(line - 1)]) + "の" + std::string(kGenericFormatMessage);
    return std::string(kGenericFormatMessage);
}

ReadResult analysisfileread(AnalysisFileExchange& x, AnalysisFileFields& fields, const store::Database& db,
    const store::StoreOptions& options, platform::Prompter& prompter)
{
    const platform::MessageStyle exclamation { platform::Buttons::Ok, platform::Icon::Exclamation };
    const auto refuse = [&](int line) {
        prompter.message(formatmessage(line), platform::kProductTitle, exclamation);
        return ReadResult::refused;
    };
    if (x.edit_analysis_file.empty())
        return ReadResult::no_file;
    const std::optional<std::vector<std::string>> lines = platform::read_text_lines(x.edit_analysis_file);
    if (!lines)
        return refuse(0);

    std::string title, location, condition, secondcode, personal;
    double date = 0;
    int market = 0;
    int badline = 0;
    int number = 1;
    for (const std::string& text : *lines) {
        const std::vector<std::string> pieces = store::splitfields(text, kKeySeparator);
        // Exactly two pieces are required, so a value holding the separator refuses its line.
        if (pieces.size() != 2)
            return refuse(number);
        const std::string& key = pieces[0];
        const std::string& value = pieces[1];
        const bool keyok = number <= kLastKeyedLine && key == kLineKeys[static_cast<std::size_t>(number - 1)];
        switch (number) {
        case 1:
            if (!keyok)
                return refuse(number);
            title = value;
            break;
        case 2:
            if (!keyok || !locationok(value))
                return refuse(number);
            location = value;
            break;
        case 3: {
            if (!keyok)
                return refuse(number);
            const std::optional<double> typed = platform::parsedate(value);
            if (!typed)
                return refuse(number);
            const double last = store::lastdailydate(db, options, config::kDowCode, *typed);
            // Without the index in the master no date can be checked.
            if (last == 0)
                return refuse(number);
            date = last > *typed ? last : *typed;
            break;
        }
        case 4: {
            if (!keyok)
                return refuse(number);
            int found = -1;
            // The value must equal one name exactly; its position becomes the market number.
            for (std::size_t m = 0; m < kMarketNames.size(); ++m)
                if (value == kMarketNames[m])
                    found = static_cast<int>(m);
            if (found < 0)
                return refuse(number);
            market = found;
            break;
        }
        case 5: {
            if (!keyok)
                return refuse(number);
            const std::optional<std::string> laid = conditionlayout(value);
            // Fails only when one split exceeds kMaxConditionPieces.
            if (!laid)
                return refuse(number);
            condition = *laid;
            break;
        }
        case 6:
            if (keyok) {
                secondcode = value;
            } else {
                secondcode.clear();
                badline = badline == 0 ? number : badline;
            }
            break;
        case 7:
            if (key == kSingleStockFileKey || keyok) {
                // Set straight into the fields, so this caption stays changed even when a later
                // line refuses the file.
                fields.personalcaption = key == kSingleStockFileKey ? std::string(kSingleStockFileCaption)
                                                                    : std::string(kSingleStockCodeCaption);
                personal = value;
            } else {
                personal.clear();
                badline = badline == 0 ? number : badline;
            }
            break;
        case kLastKeyedLine:
            if (keyok) {
                const std::optional<int> flag = checkvalue(value);
                if (!flag)
                    return refuse(0);
                fields.analysisnew = *flag;
            } else {
                fields.analysisnew = 0;
                badline = badline == 0 ? number : badline;
            }
            break;
        default:
            break;
        }
        ++number;
    }
    // The remembered line is reported only when no line refused at once.
    if (badline != 0)
        return refuse(badline);
    // An empty file reads as no file: no message, nothing changed.
    if (number == 1)
        return ReadResult::no_file;

    // Every other field is written only here, after every line passed; the date is formatted from
    // the possibly moved value.
    x.analysis_title = title;
    x.analysis_path = x.edit_analysis_file;
    fields.titletext = title;
    fields.directorytext = location;
    fields.datetext = platform::formatdate(date);
    fields.market = market;
    fields.condition = condition;
    fields.secondcode = secondcode;
    fields.personalmeigara = personal;
    return ReadResult::accepted;
}

} // namespace analysis
