// CP932 conversion, character counts and fixed-width fields.
#include <gtest/gtest.h>

#include <iconv.h>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace text_test {

using namespace platform;

TEST(Text, Cp932RoundTripsJapaneseIncludingWaveDash)
{
    for (const char* s : { "ポルカナ（株価更新）", "ＮＹ市場", "～", "①", "ｱｲｳ", "IBM", "" }) {
        std::string bytes = utf8_to_cp932(s);
        EXPECT_EQ(cp932_to_utf8(bytes), s) << s;
    }
    EXPECT_EQ(utf8_to_cp932("　"), "\x81\x40");
    EXPECT_EQ(utf8_to_cp932("～"), "\x81\x60");
}

// Text of ASCII and half-width katakana converts as the system converter converts it, both ways and strictly;
// beside it a full-width character, a byte that is no character, a lead byte cut off and UTF-8 just outside the
// half-width range (U+FF60, U+FFA0, a cut sequence) go the converter's way too.
TEST(Text, HalfWidthKatakanaConvertsAsTheSystemConverterDoes)
{
    const auto iconvrun = [](const char* to, const char* from, std::string_view in) {
        iconv_t cd = iconv_open(to, from);
        EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
        std::string out(in.size() * 4 + 8, '\0');
        char* src = const_cast<char*>(in.data());
        std::size_t left = in.size();
        char* dst = out.data();
        std::size_t room = out.size();
        const std::size_t r = iconv(cd, &src, &left, &dst, &room);
        iconv_close(cd);
        EXPECT_NE(r, static_cast<std::size_t>(-1)) << in;
        out.resize(out.size() - room);
        return out;
    };
    std::vector<std::string> texts;
    std::string all;
    for (int b = 0xA1; b <= 0xDF; ++b) {
        texts.push_back(std::string(1, static_cast<char>(b)));
        all += static_cast<char>(b);
    }
    texts.push_back(all + "ABC 123\\~");
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        std::string t;
        for (int k = 0; k < 1 + static_cast<int>(random() % 12); ++k)
            t += random() % 2 == 0 ? static_cast<char>(0xA1 + random() % 63) : static_cast<char>(0x20 + random() % 95);
        texts.push_back(t);
    }
    for (const std::string& bytes : texts) {
        const std::string utf8 = iconvrun("UTF-8", "CP932", bytes);
        EXPECT_EQ(cp932_to_utf8(bytes), utf8) << bytes;
        EXPECT_EQ(cp932_to_utf8_strict(bytes), utf8) << bytes;
        EXPECT_EQ(utf8_to_cp932(utf8), bytes) << bytes;
        EXPECT_EQ(cp932_length(utf8), bytes.size()) << bytes;
    }
    // Mixed with other characters: the whole text goes through the converter.
    EXPECT_EQ(cp932_to_utf8("\xB1\x82\xA0"), "ｱあ");
    EXPECT_EQ(utf8_to_cp932("ｱあ"), "\xB1\x82\xA0");
    EXPECT_EQ(cp932_to_utf8("\xB1\xA0"), "ｱ\xEF\xBF\xBD");
    EXPECT_EQ(cp932_to_utf8("\xB1\x81"), "ｱ\xEF\xBF\xBD");
    EXPECT_EQ(cp932_to_utf8_strict("\xB1\x81"), std::nullopt);
    EXPECT_EQ(utf8_to_cp932("ｱ\xEF\xBD\xA0"), "\xB1?"); // U+FF60 has no CP932 form
    EXPECT_EQ(utf8_to_cp932("ｱ\xEF\xBE\xA0"), "\xB1?"); // nor U+FFA0
    EXPECT_EQ(utf8_to_cp932("ｱ\xEF\xBD"), "\xB1??"); // a "?" for each byte of the cut sequence
    EXPECT_EQ(utf8_to_cp932("ｱＡ"), "\xB1\x82\x60");
}

// The conversion into a held string and the comparison without one agree with the conversion itself: on kana and
// ASCII (their own path), on text the converter takes, on bad bytes, and into strings longer and shorter than the
// result; a comparison fails on a text that differs anywhere (a byte, a cut kana, one byte more or less). A byte
// before a letter is written in octal: a hex escape would run on into the letters A to F.
TEST(Text, ConversionIntoAHeldStringAndComparisonAgreeWithTheConversion)
{
    const std::vector<std::string> texts { "", "IBM     ", "\xB1\xB2\xDF  ", "A\xA1Z", "\xB1\x82\xA0", "\x82\xA0",
        "\xB1\xA0", "A\x81", "\261ABCDEFGHIJ\xB2 ", "\x93\xFA\x96\x7B ", std::string("\xB1\0\xB2", 3),
        std::string(50, ' '), std::string(256, '\xB1'), std::string(257, '\xB1'), std::string(300, 'A') + "\xB1",
        std::string(299, 'A') + "\x81" };
    for (const std::string& bytes : texts) {
        const std::string utf8 = cp932_to_utf8(bytes);
        for (const std::string& held : { std::string(), std::string(200, 'x'), std::string("\xEF\xBD\xB1") }) {
            std::string out = held;
            cp932_to_utf8_into(bytes, out);
            EXPECT_EQ(out, utf8) << bytes;
        }
        EXPECT_TRUE(cp932_equals_utf8(bytes, utf8)) << bytes;
        EXPECT_FALSE(cp932_equals_utf8(bytes, utf8 + " ")) << bytes;
        if (!utf8.empty()) {
            EXPECT_FALSE(cp932_equals_utf8(bytes, utf8.substr(0, utf8.size() - 1))) << bytes;
            for (std::size_t i = 0; i < utf8.size(); ++i) {
                std::string changed = utf8;
                changed[i] = static_cast<char>(changed[i] ^ 0x01);
                EXPECT_FALSE(cp932_equals_utf8(bytes, changed)) << bytes << " at " << i;
            }
        }
    }
}

// The record writers take a text shorter than a field's bytes as a changed text without converting the field:
// every single byte, every pair of bytes and random fields of every kind of byte give at least as many bytes of
// UTF-8 as they hold.
TEST(Text, DecodedTextIsNeverShorterThanItsBytes)
{
    for (int a = 0; a < 256; ++a) {
        const std::string one(1, static_cast<char>(a));
        EXPECT_GE(cp932_to_utf8(one).size(), one.size()) << a;
        for (int b = 0; b < 256; ++b) {
            const std::string two { static_cast<char>(a), static_cast<char>(b) };
            EXPECT_GE(cp932_to_utf8(two).size(), two.size()) << a << " " << b;
        }
    }
    std::mt19937 random(20261215);
    for (int n = 0; n < 2000; ++n) {
        std::string field(1 + random() % 50, ' ');
        for (char& ch : field)
            ch = static_cast<char>(random() % 256);
        EXPECT_GE(cp932_to_utf8(field).size(), field.size()) << n;
    }
}

TEST(Text, InvalidBytesBecomeReplacementCharacters)
{
    EXPECT_EQ(cp932_to_utf8("A\x81"), "A\xEF\xBF\xBD"); // a lead byte cut off at the end
    EXPECT_EQ(cp932_to_utf8("\xA0Z"), "\xEF\xBF\xBDZ");
    EXPECT_EQ(utf8_to_cp932("a\xF0\x9F\x98\x80z"), "a?z"); // an emoji has no CP932 form
    EXPECT_EQ(utf8_to_cp932("a\xC3"), "a?"); // broken UTF-8
}

TEST(Text, StrictDecodingGivesNothingWhereAReplacementWouldStand)
{
    const struct {
        const char* name;
        std::string bytes;
        std::optional<std::string> text;
    } cases[] = {
        { "ASCII", "IBM,1", "IBM,1" },
        { "CP932", utf8_to_cp932("ポルカナ～"), "ポルカナ～" },
        { "a lead byte cut off at the end", "A\x81", std::nullopt },
        { "a byte CP932 does not hold", "\xA0Z", std::nullopt },
        { "UTF-8 Japanese", "\"日本電気\"", std::nullopt },
        { "a UTF-16 byte-order mark",
            "\xFF\xFE"
            "2",
            std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(cp932_to_utf8_strict(c.bytes), c.text) << c.name;
}

// A word at a time with a tail: every byte position of every length up to three words, each byte value at or
// above 0x80 alone in the text, and none.
TEST(Text, FirstCharacterThatCp932CannotHoldIsNamed)
{
    struct Case {
        const char* text;
        std::optional<std::string> first;
    };
    const Case cases[] = {
        { "", std::nullopt }, { "IBM ?", std::nullopt }, { "株価～〜ｶﾅ①Ⅱ㈱", std::nullopt }, { "移動平均😀線😃", "😀" },
        { "Caf\xC3\xA9", "\xC3\xA9" }, // é composed
        { "Cafe\xCC\x81", "\xCC\x81" }, // e and a combining acute accent
        { "A\xFF\x42", "\xFF" }, // a broken byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::first_not_cp932(c.text), c.first) << c.text;
        // Whatever it accepts is written without a "?" of its own making.
        if (!c.first) {
            EXPECT_EQ(platform::cp932_to_utf8(platform::utf8_to_cp932(c.text)).find('?'), std::string(c.text).find('?'))
                << c.text;
        }
    }
    EXPECT_EQ(platform::not_cp932_text("😀"),
        "「😀」（U+1F600）はファイルに保存できない文字です。\r\nこの文字を取り除くか、別の文字に置き換えてください。");
    EXPECT_EQ(platform::not_cp932_text("\xCC\x81").substr(0, 20), "「\xCC\x81」（U+0301）");
}

TEST(Text, AsciiTestSeesAHighByteAnywhere)
{
    for (std::size_t length = 0; length <= 24; ++length) {
        const std::string blanks(length, ' ');
        EXPECT_TRUE(all_ascii(blanks)) << length;
        EXPECT_TRUE(all_ascii(std::string(length, '\x7F'))) << length;
        for (std::size_t at = 0; at < length; ++at)
            for (const char high : { '\x80', '\xA1', '\xFF' }) {
                std::string text = blanks;
                text[at] = high;
                EXPECT_FALSE(all_ascii(text)) << length << " " << at << " " << int(static_cast<unsigned char>(high));
                // Only the bytes in view count: the high byte just past the end of a view is not seen.
                EXPECT_TRUE(all_ascii(std::string_view(text).substr(0, at))) << length << " " << at;
            }
    }
}

TEST(Text, CharactersNotBytes)
{
    std::string s = "株価ABC";
    EXPECT_EQ(char_count(s), 5u);
    EXPECT_EQ(left_chars(s, 2), "株価");
    EXPECT_EQ(mid_chars(s, 2, 2), "価A");
    EXPECT_EQ(mid_chars(s, 4), "BC");
    EXPECT_EQ(right_chars(s, 4), "価ABC");
    EXPECT_EQ(right_chars(s, 10), s);
    EXPECT_EQ(char_count("\xE6"), 1u); // a broken tail still counts and is never overrun
}

TEST(Text, FieldsPadWithBlanksAndNeverSplitATwoByteCharacter)
{
    struct Case {
        const char* text;
        std::size_t width;
        std::string bytes;
    } cases[] = {
        { "IBM", 8, "IBM     " },
        { "株価", 4, "\x8a\x94\x89\xbf" },
        { "株価", 3, "\x8a\x94 " },
        { "A株", 2, "A " },
        { "ABCDEFGHIJ", 8, "ABCDEFGH" },
        { "", 2, "  " },
        { "ｱｲ株", 5, "\xB1\xB2\x8a\x94 " },
        { "ｱｲ株", 4, "\xB1\xB2\x8a\x94" },
        { "ｱｲ株", 3, "\xB1\xB2 " },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_field(c.text, c.width), c.bytes) << c.text << " " << c.width;
    }
    EXPECT_EQ(from_field(std::string("IBM     ")), "IBM");
    EXPECT_EQ(from_field(std::string("IBM\0\0", 5)), "IBM");
    EXPECT_EQ(from_field(to_field("株価", 6)), "株価");
}

TEST(Text, Cp932CaseFoldTouchesWholeAsciiLettersOnly)
{
    const std::string yamada = utf8_to_cp932("山田");
    const std::string shitei = utf8_to_cp932("屍鼎");
    ASSERT_TRUE(iequals_ascii(yamada, shitei)) << "their trail bytes differ only in ASCII case";
    struct Case {
        std::string a, b;
        bool equal;
    };
    const Case cases[] = {
        { yamada, shitei, false }, { yamada, yamada, true }, { "Common", "COMMON", true },
        { utf8_to_cp932("ｂｏｂ"), utf8_to_cp932("ＢＯＢ"), false }, // full-width letters are not ASCII
        { "bob" + yamada, "BOB" + yamada, true }, { "bob", "bob ", false },
        { std::string("\x8E", 1), std::string("\x8E", 1), true }, // a lone lead byte at the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(iequals_cp932(c.a, c.b), c.equal) << cp932_to_utf8(c.a) << " / " << cp932_to_utf8(c.b);
}

TEST(Text, ReadingsBecomeHalfWidthKatakana)
{
    struct Case {
        std::string text;
        std::optional<std::string> half;
    };
    const Case cases[] = {
        { "アップル", "ｱｯﾌﾟﾙ" }, { "あっぷる", "ｱｯﾌﾟﾙ" }, // hiragana as katakana
        { "ガーディアン・ヴィ", "ｶﾞｰﾃﾞｨｱﾝ･ｳﾞｨ" }, { "パピプペポ", "ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ" },
        { "ＩＢＭ　コープ", "IBM ｺｰﾌﾟ" }, // full-width letters and blank
        { "ABC ｶﾌﾞ", "ABC ｶﾌﾞ" }, // already half-width
        { "「エー」、。", "｢ｴｰ｣､｡" }, { "", "" }, { "株式", std::nullopt }, // a kanji has no half-width form
        { "ヶ", std::nullopt }, { "ア\xFF", std::nullopt }, // broken UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(halfwidthkana(c.text), c.half) << c.text;
    // What comes out fits the files' code page as one byte a character.
    const std::string half = *halfwidthkana("ガーディアン");
    EXPECT_EQ(utf8_to_cp932(half).size(), char_count(half));
}

TEST(Text, Utf8IsTestedStrictly)
{
    struct Case {
        std::string bytes;
        bool utf8;
    };
    const Case cases[] = {
        { "", true }, { "abc", true }, { "年月日", true }, { "\xC3\xA9", true }, { "\xF0\x9F\x98\x80", true },
        { "\xC0\xAF", false }, // overlong
        { "\xE0\x80\xAF", false }, // overlong of three bytes
        { "\xED\xA0\x80", false }, // a surrogate
        { "\xF4\x90\x80\x80", false }, // past U+10FFFF
        { "\xE5\xB9", false }, // cut short
        { "\x94\x4E", false }, // CP932 "年"
        { "\xB1\xB2", false }, // CP932 half-width kana
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_utf8(c.bytes), c.utf8) << cp932_to_utf8(c.bytes);
}

// A file's lines decoded one at a time: what each gives, and where and why a file is refused.
TEST(Text, TheDecoderReadsCp932OrUtf8AndRefusesTheRest)
{
    const std::string kana = utf8_to_cp932("ﾃｽﾄ");
    const std::string caption = "年月日,始値";
    const std::string caption932 = utf8_to_cp932(caption);
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> text; // the lines given, up to a refusal
        TextEncoding encoding;
        TextRefusal refusal;
    };
    const Case cases[] = {
        { "ascii", { "7203,1", "2024/01/04,1" }, { "7203,1", "2024/01/04,1" }, TextEncoding::Unknown,
            TextRefusal::None },
        { "cp932", { "7203," + kana, caption932 }, { "7203,ﾃｽﾄ", caption }, TextEncoding::Cp932, TextRefusal::None },
        { "utf8", { "7203,\"トヨタ\"", caption }, { "7203,\"トヨタ\"", caption }, TextEncoding::Utf8,
            TextRefusal::None },
        { "utf8 with its mark",
            { "\xEF\xBB\xBF"
              "7203",
                caption },
            { "7203", caption }, TextEncoding::Utf8, TextRefusal::None },
        { "the mark alone", { "\xEF\xBB\xBF" }, { "" }, TextEncoding::Utf8, TextRefusal::None },
        { "utf16 le",
            { "\xFF\xFE"
              "7\0"
              "2\0",
                "" },
            {}, TextEncoding::Unknown, TextRefusal::Utf16 },
        { "utf16 be",
            { "\xFE\xFF\0"
              "7" },
            {}, TextEncoding::Unknown, TextRefusal::Utf16 },
        { "utf16 without its mark",
            { "7203",
                std::string("\0"
                            "7\0"
                            "2",
                    4) },
            { "7203" }, TextEncoding::Unknown, TextRefusal::Utf16 },
        { "neither", { "7203", "\x81\xFF" }, { "7203" }, TextEncoding::Unknown, TextRefusal::Undecodable },
        { "utf8 after cp932", { caption932, caption }, { caption }, TextEncoding::Cp932, TextRefusal::Mixed },
        { "cp932 after utf8", { caption, caption932 }, { caption }, TextEncoding::Utf8, TextRefusal::Mixed },
        // "ﾃｽ" in CP932 reads as "ý" in UTF-8: given as CP932 until a line settles the file as UTF-8.
        { "either, then utf8", { "\xC3\xBD", caption }, { "ﾃｽ" }, TextEncoding::Unknown, TextRefusal::Mixed },
        { "either, then cp932", { "\xC3\xBD", caption932 }, { "ﾃｽ", caption }, TextEncoding::Cp932, TextRefusal::None },
    };
    for (const Case& c : cases) {
        TextDecoder decoder;
        std::vector<std::string> given;
        std::string buffer;
        for (const std::string& line : c.lines) {
            const std::optional<std::string_view> text = decoder.decode(line, buffer);
            if (!text)
                break;
            given.emplace_back(*text);
        }
        EXPECT_EQ(given, c.text) << c.name;
        EXPECT_EQ(decoder.encoding(), c.encoding) << c.name;
        EXPECT_EQ(decoder.refusal(), c.refusal) << c.name;
        if (c.refusal != TextRefusal::None) {
            EXPECT_EQ(decoder.line(), given.size() + 1) << c.name;
            std::string buffer2;
            EXPECT_FALSE(decoder.decode("abc", buffer2)) << c.name << ": nothing after a refusal";
        }
    }
    // A decoder told the file's encoding reads a line of both in it.
    std::string buffer;
    TextDecoder utf8(TextEncoding::Utf8);
    EXPECT_EQ(utf8.decode("\xC3\xBD", buffer), std::optional<std::string_view>("ý"));
    for (const TextRefusal why : { TextRefusal::Utf16, TextRefusal::Undecodable, TextRefusal::Mixed })
        EXPECT_FALSE(text_refusal_reason(why).empty());
}

} // namespace text_test
