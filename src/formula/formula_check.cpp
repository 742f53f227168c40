// The reading check of formulas and conditions, walked as the evaluator reads them.
#include "formula/formula_check.h"

#include <vector>

#include "formula/formula_text.h"
#include "formula/tokenizer.h"
#include "store/text_helpers.h"

namespace formula {

namespace {

// A multi-byte blank that Places skips like the ASCII space, so it never enters the compact text
// and never shifts the positions found in it.
constexpr std::string_view kFullBlank = "\xE3\x80\x80";

// A UTF-8 byte whose top two bits are 10 continues a character, so locate counts only the bytes
// that start one. Example: in a line "あx", the "x" starts at byte 3 but gets column 2.
bool iscontinuationbyte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The checked text as the evaluator's operands are cut from it (line breaks, blanks, braces and quoted comments
// gone), with the byte of the text that each of its bytes came from; operands are found in it in their order.
class Places {
public:
    // Builds compact_ by dropping what the evaluator drops, and from_[k] holds the byte in text_
    // that compact_[k] came from. Quoted stretches are skipped with both quotes, and an unpaired
    // quote skips the rest, as dropcomments does. Example: "a {b}" gives compact "ab" and from_
    // {0, 3}.
    explicit Places(std::string_view text)
        : text_(text)
    {
        for (std::size_t i = 0; i < text.size();) {
            const char c = text[i];
            if (c == '"') {
                const std::size_t close = text.find('"', i + 1);
                i = close == std::string_view::npos ? text.size() : close + 1;
                continue;
            }
            if (text.substr(i).starts_with(kFullBlank)) {
                i += kFullBlank.size();
                continue;
            }
            if (c != '\r' && c != '\n' && c != ' ' && c != '{' && c != '}') {
                compact_.push_back(c);
                from_.push_back(i);
            }
            ++i;
        }
    }

    // Sets the fault's line and column to the next place of `piece` after the pieces already found; an empty
    // piece stands where the previous one ended.
    void locate(std::string_view piece, FormulaFault& fault) const
    {
        // An empty operand has no text to search for, so it is placed at cursor_, the end of the
        // last operand passed. A piece not found in the compact text leaves line and column at 0.
        std::size_t at = piece.empty() ? cursor_ : compact_.find(piece, cursor_);
        if (at == std::string::npos)
            return;
        // at equals compact_.size() when the cursor has reached the end, and that place maps to
        // the end of the text.
        const std::size_t byte = at < from_.size() ? from_[at] : text_.size();
        fault.line = 1;
        std::size_t start = 0;
        // Lines are counted by the "\n" bytes before the place, and start marks the first byte of
        // the place's line.
        for (std::size_t i = 0; i < byte; ++i)
            if (text_[i] == '\n') {
                ++fault.line;
                start = i + 1;
            }
        fault.column = 1;
        // The column counts characters from the start of the line in the text as written, so
        // blanks and quoted comments before the term count too, while "\r" and continuation bytes
        // do not.
        for (std::size_t i = start; i < byte; ++i)
            if (!iscontinuationbyte(text_[i]) && text_[i] != '\r')
                ++fault.column;
    }

    // Moves the cursor past the operand, so that a later operand with the same text is found at
    // its own place: in "a+a" the second "a" is located at the third character. When the piece is
    // not found, the cursor stays where it was.
    void pass(std::string_view piece)
    {
        const std::size_t at = compact_.find(piece, cursor_);
        if (at != std::string::npos)
            cursor_ = at + piece.size();
    }

private:
    std::string_view text_;
    std::string compact_;
    std::vector<std::size_t> from_;
    std::size_t cursor_ = 0;
};

// Line breaks are removed before preparation, so a name broken across lines reads as one word,
// just as Places drops them.
std::string withoutlinebreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n')
            out.push_back(c);
    return out;
}

// What evalfunction would fail to read in one operand; nothing when it reads.
std::optional<FormulaFault> checkoperand(std::string_view operand, const FunctionTable& table)
{
    FormulaFault fault;
    fault.term = std::string(operand);
    const auto faulty = [&](FormulaFault::Kind kind) {
        fault.kind = kind;
        return std::optional<FormulaFault>(fault);
    };
    if (operand.empty())
        return faulty(FormulaFault::Kind::missing_term);
    const std::size_t open = operand.find('(');
    const std::size_t close = operand.find(')');
    // Without "(" the operand is a plain word, and it reads only as a number or a short-cut name.
    if (open == std::string_view::npos) {
        if (close != std::string_view::npos)
            return faulty(FormulaFault::Kind::stray_bracket);
        if (isnumerictext(operand) || isshortcutname(operand))
            return std::nullopt;
        fault.name = fault.term;
        return faulty(FormulaFault::Kind::unknown_name);
    }
    if (close == std::string_view::npos)
        return faulty(FormulaFault::Kind::unclosed_bracket);
    // The frame takes the last character for the ")": any other bracket leaves an argument it cannot read.
    if (close < open || close + 1 != operand.size() || operand.find('(', open + 1) != std::string_view::npos)
        return faulty(FormulaFault::Kind::stray_bracket);
    Term call;
    // The argument count is checked against the pattern only after the name is known; an unknown
    // name is reported before any count.
    const bool split = splitterm(operand, 0, call);
    fault.name = std::string(operand.substr(0, open));
    const FunctionEntry* entry = table.find(fault.name);
    if (entry == nullptr)
        return faulty(FormulaFault::Kind::unknown_name);
    if (!split || !entry->pattern.accepts(call.count)) {
        // Counts the arguments written as the commas between the brackets plus one, so "f()"
        // counts 1 and "f(a,5,2)" counts 3.
        std::string_view arguments = operand.substr(open + 1, operand.size() - open - 2);
        fault.count = 1;
        for (char c : arguments)
            fault.count += c == ',' ? 1 : 0;
        fault.min_count = entry->pattern.min_count();
        fault.max_count = entry->pattern.max_count();
        return faulty(FormulaFault::Kind::argument_count);
    }
    return std::nullopt;
}

// Every operand of a prepared side, in order.
std::optional<FormulaFault> checkside(std::string_view prepared, const FunctionTable& table, Places& places)
{
    // Operands are checked in the order the tokenizer gives them, and the first fault ends the
    // check. pass keeps the cursor in step, so that locate finds each operand's own place.
    for (const std::string& operand : tokenizeformula(prepared).operands) {
        if (std::optional<FormulaFault> fault = checkoperand(operand, table)) {
            places.locate(operand, *fault);
            return fault;
        }
        places.pass(operand);
    }
    return std::nullopt;
}

} // namespace

std::optional<FormulaFault> checkformula(std::string_view text, const FunctionTable& table)
{
    Places places(text);
    // Places reads the raw text, while the side goes through the same steps as a prepared formula.
    return checkside(store::removeblanks(prepareformula(withoutlinebreaks(text))), table, places);
}

std::optional<FormulaFault> checkcondition(std::string_view text, const FunctionTable& table, bool not_parts)
{
    Places places(text);
    const std::string joined = withoutlinebreaks(text);
    // Without not_parts the whole text is one part. All parts share one Places, so its cursor
    // moves forward through the whole text.
    const std::vector<std::string> parts = not_parts ? splitnot(joined) : std::vector<std::string> { joined };
    for (const std::string& part : parts) {
        const std::string prepared = store::removeblanks(prepareformula(part));
        for (const std::string& or_text : splitor(prepared)) {
            for (const std::string& and_text : splitand(or_text)) {
                const Comparisons split = splitcomparison(and_text);
                // Fewer than two pieces means no comparison operator was found before the search
                // end. An empty and-part, as from "a>1andandb<2", is reported as a missing term
                // instead.
                if (split.pieces.size() < 2) {
                    FormulaFault fault;
                    fault.kind
                        = and_text.empty() ? FormulaFault::Kind::missing_term : FormulaFault::Kind::no_comparison;
                    fault.term = and_text;
                    places.locate(and_text, fault);
                    return fault;
                }
                // An empty side, such as the middle piece of "x=>y", fails checkoperand as
                // missing_term and is placed at the cursor.
                for (const std::string& piece : split.pieces)
                    if (std::optional<FormulaFault> fault = checkside(piece, table, places))
                        return fault;
            }
        }
    }
    return std::nullopt;
}

std::string faultmessage(const FormulaFault& fault)
{
    std::string text;
    if (fault.line > 0)
        text = std::to_string(fault.line) + "行目" + std::to_string(fault.column) + "文字目：";
    const std::string term = "「" + fault.term + "」";
    switch (fault.kind) {
    case FormulaFault::Kind::missing_term:
        return text + "項目か数値が抜けています。";
    case FormulaFault::Kind::unclosed_bracket:
        return text + term + "の「)」がありません。";
    case FormulaFault::Kind::stray_bracket:
        return text + term + "の括弧が合っていません。";
    case FormulaFault::Kind::unknown_name:
        return text + "「" + fault.name + "」という項目はありません。";
    case FormulaFault::Kind::argument_count: {
        std::string wanted = std::to_string(fault.min_count);
        // Shows a range only when the minimum and maximum differ, for example "1～3".
        if (fault.max_count != fault.min_count)
            wanted += "～" + std::to_string(fault.max_count);
        return text + "「" + fault.name + "」の引数は" + wanted + "個です（" + std::to_string(fault.count)
            + "個あります）。";
    }
    case FormulaFault::Kind::no_comparison:
        return text + term + "に比較（=、<>、<、<=、>、>=）がありません。";
    }
    return text;
}

} // namespace formula
