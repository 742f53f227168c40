// Fuzz target: CP932 text to UTF-8 and back, character counts and fixed-width fields, on any bytes.
// Input: the bytes, read both as CP932 and as UTF-8.
#include "fuzz_support.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string utf8 = platform::cp932_to_utf8(bytes);
    const std::string back = platform::utf8_to_cp932(utf8);
    // Text that went through UTF-8 once converts the same way again.
    if (platform::utf8_to_cp932(platform::cp932_to_utf8(back)) != back)
        __builtin_trap();
    for (std::string_view text : { std::string_view(utf8), bytes }) {
        const std::size_t chars = platform::char_count(text);
        platform::char_offset(text, chars / 2);
        platform::left_chars(text, chars / 3);
        platform::mid_chars(text, chars / 4 + 1, 5);
        platform::right_chars(text, 7);
        platform::cp932_length(text);
        for (std::size_t width : { std::size_t { 1 }, std::size_t { 8 }, std::size_t { 16 } }) {
            const std::string field = platform::to_field(text, width);
            if (field.size() != width)
                __builtin_trap();
            platform::from_field(field);
        }
        platform::ascii_upper(text);
    }
    platform::from_field(bytes);
    return 0;
}
