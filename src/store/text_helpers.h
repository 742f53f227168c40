// The small shared helpers: splitting lines into fields, removing blanks and characters, ticker codes, …
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/currency.h"

namespace platform {
class WindowServices;
}

namespace store {

// Splits at every occurrence of a separator; parts[1..count] receive the fields (parts[0] is unused),
// empty fields included; returns count (at least 1). Elements past count keep what they held.
int splittext(std::string_view text, std::string_view separator, std::vector<std::string>& parts);
// The same for a separator of more than one character (it is the same rule; kept for its callers' names).
int splittextdelim(std::string_view text, std::string_view separator, std::vector<std::string>& parts);
// As splittext, but empty fields before the last separator are not stored; the field after the last
// separator always is.
int splittextskip(std::string_view text, std::string_view separator, std::vector<std::string>& parts);
// The fields as a 0-based vector (for callers that do not need the 1-based form).
std::vector<std::string> splitfields(std::string_view text, std::string_view separator);
// The same fields as views into `text`, for a caller that keeps the text while it reads them.
std::vector<std::string_view> splitfieldviews(std::string_view text, std::string_view separator);
// Writes the fields of `line` split at every "," to out[0], out[1], … as views of it and returns their number; out
// has room for one field more than the line has commas.
std::size_t splitatcommas(std::string_view line, std::string_view* out);
// The fields of `line` split at every "," appended to `out`, as views of it; returns their number. Many lines' fields
// go into one table this way, without a vector of their own each.
std::size_t appendcommafields(std::string_view line, std::vector<std::string_view>& out);

std::string firstword(std::string_view text);
// Every half-width and full-width blank removed.
std::string removeblanks(std::string_view text);
std::string removechar(std::string_view text, std::string_view character);
std::string removecharlong(std::string_view text, std::string_view character);
std::string removebraces(std::string_view text);
// Runs of half-width blanks become one, then runs of full-width blanks; leading blanks vanish and a
// trailing run leaves one blank.
std::string collapseblanks(std::string_view text);
std::string trimtrailblanks(std::string_view text);
// Replaces code by its blank-free form; true when that is not empty and holds only A–Z, a–z, "^" and ".".
bool istickercode(std::string& code);
// True when code, as it stands, is not empty and holds only A–Z, a–z, "^" and ".": such a code is its own blank-free
// form, so a reader of many codes can check it without the copy istickercode makes.
bool isplaintickercode(std::string_view code);
// The number of lines of a text file, or `fallback` when no ordinary file is at the path.
int countfilelines(const std::filesystem::path& path, int fallback);
long minlong(long a, long b);
platform::Currency maxcy(platform::Currency a, platform::Currency b);
// The value when it reads as a number (an optional sign, digits and a decimal point, with blanks around),
// else the fallback.
std::string numericor(std::string_view value, std::string_view fallback);
// A 16-bit whole number written as decimal text (blanks removed first): a fraction rounds to the nearest whole
// number, halves to the even neighbour (2.5 gives 2, 3.5 gives 4). Nothing for text that is no number or a value
// outside −32768 to 32767.
std::optional<int> wholenumber16(std::string_view text);
// The part after the last separator (the file name of a path with "\" or "/").
std::string getfilename(std::string_view text, std::string_view separator);
// Shows the settings window modally and returns when it closes.
void showiniform(platform::WindowServices& windows);
// Brings a window to the front as an ordinary window.
void bringtofront(platform::WindowServices& windows, std::string_view form);

// EUC-JP bytes to Shift_JIS bytes by the arithmetic mapping of JIS X 0208 (no table); bytes it cannot
// convert are copied. euctosjis serves inputs of up to 32767 bytes and throws std::length_error beyond.
std::string euctosjis(std::string_view euc);
std::string euctosjislong(std::string_view euc);

} // namespace store
