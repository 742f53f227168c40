// Record files, whole-file writes, text lines, the .ini store and the registry store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/file_error.h"
#include "platform/files.h"
#include "platform/line_views.h"
#include "platform/profile_file.h"
#include "platform/recordfile.h"
#include "platform/registry_store.h"
#include "platform/text.h"
#include "platform/text_line_views.h"
#include "support/killed_write.h"
#include "support/process_usage.h"
#include "support/temp_dir.h"

namespace files_test {

using namespace platform;
using testing_support::read_bytes;
using testing_support::TempDir;
using testing_support::write_bytes;

TEST(RecordFile, FieldsAreLittleEndianAndPacked)
{
    Record r(24);
    r.set_i16(0, -2);
    r.set_i32(2, 0x01020304);
    r.set_cy(6, Currency::from_raw(0x1122334455667788));
    r.set_text(14, 8, "IBM");
    r.set_f64(22, 1.0); // only its first two bytes fit: the rest is dropped, nothing is overrun
    EXPECT_EQ(r.bytes().substr(0, 6), std::string("\xfe\xff\x04\x03\x02\x01", 6));
    EXPECT_EQ(r.i16(0), -2);
    EXPECT_EQ(r.i32(2), 0x01020304);
    EXPECT_EQ(r.cy(6).raw(), 0x1122334455667788);
    EXPECT_EQ(r.text(14, 8), "IBM");
    EXPECT_EQ(r.raw(14, 8), "IBM     ");
    EXPECT_EQ(r.i32(22), 0); // 0.0 double's first bytes are 0
    EXPECT_EQ(r.i64(30), 0); // past the end reads zeros
}

// A text field holds to_field's bytes, cut at the record's end: plain ASCII shorter, as long as and longer than the
// field, empty, and texts with two-byte characters and half-width kana at the cut, at every offset up to past the end.
TEST(RecordFile, TextFieldsAreTheirFieldFormCutAtTheRecordEnd)
{
    std::string long_kana;
    for (int i = 0; i < 90; ++i)
        long_kana += "\xef\xbd\xb1";
    const char* texts[]
        = { "", "IBM", "BRK.B", "ABCDEFGH", "ABCDEFGHIJ", "^DJI ", "A\xe3\x81\x82", "ABCDEFG\xe3\x81\x82",
              "\xef\xbd\xb1\xef\xbd\xb2", "\xe6\xa0\xaa\xe5\xbc\x8f\xe4\xbc\x9a\xe7\xa4\xbe\xe3\x83\x86",
              // Half-width kana with ASCII past the cut, next to a character that is none (a full-width grave
              // accent, U+FF40), before a kanji, broken at the end, and more than a stack buffer holds. A byte before a
              // letter is written in octal: a hex escape would run on into the letters A to F.
              "AB\xef\xbd\xb1\xef\xbe\237CDEFGH", "\xef\xbd\xb1\xef\xbd\x80", "\xef\xbd\xb1\xe6\xa0\xaa",
              "\xef\xbd\xb1\xef\xbd", long_kana.c_str() };
    for (const char* text : texts) {
        for (const std::size_t width : { std::size_t { 0 }, std::size_t { 1 }, std::size_t { 8 } }) {
            for (std::size_t offset = 0; offset <= 14; ++offset) {
                Record r(12);
                std::fill(r.bytes().begin(), r.bytes().end(), 'x');
                std::string expected = r.bytes();
                if (offset < expected.size()) {
                    const std::string field = to_field(text, width);
                    expected.replace(offset, std::min(field.size(), expected.size() - offset),
                        field.substr(0, expected.size() - offset));
                }
                r.set_text(offset, width, text);
                EXPECT_EQ(r.bytes(), expected) << text << " width " << width << " at " << offset;
            }
        }
    }
}

TEST(RecordFile, ReadingPastTheEndGivesZerosAndWritingNeverTruncates)
{
    TempDir dir;
    auto path = dir / "data.dat";
    write_bytes(path, std::string("ABCDEFGHIJ", 10)); // two 4-byte records and half a third
    RecordFile f(path, 4, RecordFile::Mode::ReadWrite);
    EXPECT_EQ(f.record_count(), 2u);
    EXPECT_EQ(f.read(3).bytes(), std::string("IJ\0\0", 4));
    EXPECT_EQ(f.read(9).bytes(), std::string(4, '\0'));
    Record r(4);
    r.bytes() = "wxyz";
    f.write(1, r);
    f.close();
    EXPECT_EQ(read_bytes(path), "wxyzEFGHIJ");
    RecordFile g(path, 4, RecordFile::Mode::ReadWrite);
    g.write(5, r);
    g.close();
    EXPECT_EQ(read_bytes(path), std::string("wxyzEFGHIJ\0\0\0\0\0\0wxyz", 20));
    EXPECT_THROW(RecordFile(dir / "missing.dat", 4, RecordFile::Mode::Read), std::runtime_error);
    RecordFile created(dir / "new.dat", 4, RecordFile::Mode::ReadWrite);
    EXPECT_EQ(created.size_bytes(), 0u);
    EXPECT_THROW(created.read(0), std::out_of_range);
}

TEST(RecordFile, ASpanReadIntoAReusedBufferZeroesWhatTheFileDoesNotHold)
{
    TempDir dir;
    auto path = dir / "data.dat";
    write_bytes(path, std::string("ABCDEFGHIJ", 10));
    RecordFile f(path, 4, RecordFile::Mode::Read);
    std::string buffer(12, 'x'); // stale bytes of an earlier read of the same size
    f.read_span(2, 3, buffer);
    EXPECT_EQ(buffer, std::string("EFGHIJ\0\0\0\0\0\0", 12));
    buffer.assign(40, 'x');
    f.read_span(1, 2, buffer);
    EXPECT_EQ(buffer, "ABCDEFGH");
    f.read_span(7, 2, buffer);
    EXPECT_EQ(buffer, std::string(8, '\0'));
}

TEST(RecordFile, APartOfARecordIsReadAloneWithZerosPastTheEnd)
{
    TempDir dir;
    auto path = dir / "data.dat";
    write_bytes(path, std::string("ABCDEFGHIJ", 10)); // two 4-byte records and half a third
    RecordFile f(path, 4, RecordFile::Mode::Read);
    const struct {
        std::uint64_t record;
        std::size_t offset;
        std::size_t n;
        std::string want;
    } cases[] = {
        { 1, 0, 4, "ABCD" },
        { 2, 1, 2, "FG" },
        { 2, 3, 1, "H" },
        { 3, 1, 3, std::string("J\0\0", 3) }, // the file ends inside the part
        { 9, 2, 2, std::string(2, '\0') },
        { 1, 4, 0, "" },
    };
    for (const auto& c : cases) {
        std::string out(c.n, 'x');
        f.read_part(c.record, c.offset, c.n, out.data());
        EXPECT_EQ(out, c.want) << c.record << " " << c.offset;
    }
    char byte = 'x';
    EXPECT_THROW(f.read_part(0, 0, 1, &byte), std::out_of_range);
    EXPECT_THROW(f.read_part(1, 3, 2, &byte), std::out_of_range) << "past the record's end";
    EXPECT_EQ(byte, 'x');
}

TEST(TextFiles, WholeFileReadsTakeEveryByte)
{
    TempDir dir;
    // Sizes around the read's block and the size it guesses from the file.
    for (std::size_t size : { 0, 1, 65535, 65536, 65537, 131072, 300001 }) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
        auto path = dir / ("f" + std::to_string(size));
        write_bytes(path, bytes);
        const std::optional<std::string> read = read_file_bytes(path);
        ASSERT_TRUE(read.has_value()) << size;
        EXPECT_EQ(read->size(), size);
        EXPECT_TRUE(*read == bytes) << "the bytes of a file of " << size;
    }
    // A file whose size the system does not report is still read to its end.
    const std::optional<std::string> status = read_file_bytes("/proc/self/status");
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(status->find("Name:"), std::string::npos);
}

TEST(TextFiles, AWholeFileReadSaysWhyItGotNothing)
{
    TempDir dir;
    EXPECT_EQ(read_file_bytes(dir / "missing"), std::nullopt);
    // A folder in the file's place: the house's file error, naming the file and the reason in Japanese.
    try {
        read_file_bytes(dir.path());
        ADD_FAILURE() << "a folder was read as a file";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(std::string(e.what()), "ファイルを読み込めません：" + dir.path().string() + "（フォルダです）");
    }
}

TEST(TextFiles, LinesEndAtCrCrLfOrLf)
{
    EXPECT_EQ(split_lines("a\r\nb\rc\nd"), (std::vector<std::string> { "a", "b", "c", "d" }));
    EXPECT_EQ(split_lines("a\r\n"), (std::vector<std::string> { "a" }));
    EXPECT_EQ(split_lines("\n\n"), (std::vector<std::string> { "", "" }));
    EXPECT_TRUE(split_lines("").empty());
    EXPECT_EQ(split_lines("a\n\rb\r\r\nc\r"), (std::vector<std::string> { "a", "", "b", "", "c" }));
    EXPECT_EQ(split_lines("\r\n\r\nx"), (std::vector<std::string> { "", "", "x" }));
    // The views point into the text itself.
    const std::string text = "ab\r\n\rcd";
    const std::vector<std::string_view> views = split_line_views(text);
    EXPECT_EQ(views, (std::vector<std::string_view> { "ab", "", "cd" }));
    EXPECT_EQ(views[2].data(), text.data() + 5);
    TempDir dir;
    write_text_lines(dir / "list.txt", { "T:銘柄", "IBM,アイビーエム" });
    EXPECT_EQ(
        read_bytes(dir / "list.txt"), "T:\x96\xc1\x95\xbf\r\nIBM,\x83\x41\x83\x43\x83\x72\x81\x5b\x83\x47\x83\x80\r\n");
    auto lines = read_text_lines(dir / "list.txt");
    ASSERT_TRUE(lines);
    EXPECT_EQ((*lines)[1], "IBM,アイビーエム");
    EXPECT_FALSE(read_text_lines(dir / "none.txt"));
    EXPECT_FALSE(read_text_lines(dir.path()));
}

// A walk of the lines meets each line once, as a view into the text, with the line ends of split_lines.
TEST(TextFiles, LineViewsWalkTheLinesInPlace)
{
    const std::pair<std::string, std::vector<std::string_view>> cases[] = {
        { "a\r\nb\rc\nd", { "a", "b", "c", "d" } },
        { "a\r\n", { "a" } },
        { "\n\n", { "", "" } },
        { "", {} },
        { "a", { "a" } },
        { "\r", { "" } },
        { "a\n\rb\r\r\nc\r", { "a", "", "b", "", "c" } },
        { "\r\n\r\nx", { "", "", "x" } },
        { "\n\r\n\rxy\n\n", { "", "", "", "xy", "" } },
    };
    for (const auto& [text, lines] : cases) {
        std::vector<std::string_view> walked;
        for (const std::string_view line : platform::LineViews(text)) {
            EXPECT_TRUE(line.data() >= text.data() && line.data() + line.size() <= text.data() + text.size())
                << "a line outside the text: " << testing::PrintToString(text);
            walked.push_back(line);
        }
        EXPECT_EQ(walked, lines) << testing::PrintToString(text);
        EXPECT_EQ(split_line_views(text), lines) << testing::PrintToString(text);
    }
}

// The line views of a file are the lines read as text: an ASCII file viewed in place, a file with CP932 lines
// converted where it has them, whatever the line ends.
TEST(TextFiles, LineViewsAreTheLinesReadAsText)
{
    const std::string kana = "\x83\x41\x83\x43"; // アイ
    const std::string cases[] = {
        "IBM,1,2\r\nAA,3\rBB\n\nCC",
        "IBM,1\r\n" + kana + ",2\nAA,3\r\n",
        kana + "\r\nAA\r\n",
        "AA\n" + kana,
        "\xb1\xb2,\xdf\r\nAA\r\n", // half-width kana: one byte each, past ASCII
        "",
    };
    TempDir dir;
    platform::TextLineViews views;
    for (const std::string& bytes : cases) {
        write_bytes(dir / "lines.txt", bytes);
        ASSERT_TRUE(views.read(dir / "lines.txt"));
        const std::optional<std::vector<std::string>> lines = read_text_lines(dir / "lines.txt");
        ASSERT_TRUE(lines);
        EXPECT_EQ(std::vector<std::string>(views.lines().begin(), views.lines().end()), *lines) << bytes;
    }
    EXPECT_TRUE(views.lines().empty()); // the empty file, read last, keeps none of the lines read before
    write_bytes(dir / "lines.txt", "IBM,1\r\n" + kana + "\r\n");
    ASSERT_TRUE(views.read(dir / "lines.txt"));
    EXPECT_EQ(views.lines(), (std::vector<std::string_view> { "IBM,1", "アイ" }));
    EXPECT_FALSE(views.read(dir / "none.txt"));
    EXPECT_TRUE(views.lines().empty());
}

// Lines of bytes that grow most in UTF-8 (half-width kana, bytes that convert to nothing, a lead byte before an ASCII
// byte or at the end, two-byte characters) all fit the one buffer the converted lines share: each follows the one
// before it there, after its NUL.
TEST(TextFiles, ConvertedLinesShareOneBuffer)
{
    std::mt19937 random(20261215);
    const std::string bytes_of[]
        = { "\xb1", "\xdf", "\x80", "\xa0", "\xfd", "\xff", "\x81 ", "\x83\x41", "\x93\xfa", "\x81", "A", " ", "," };
    std::string text;
    for (int n = 0; n < 400; ++n) {
        // A line of ASCII alone is viewed where it was read: each line has a kana.
        text += "\xb6";
        const int parts = static_cast<int>(random() % 60);
        for (int k = 0; k < parts; ++k)
            text += bytes_of[random() % std::size(bytes_of)];
        text += "\r\n";
    }
    TempDir dir;
    write_bytes(dir / "lines.txt", text);
    platform::TextLineViews views;
    ASSERT_TRUE(views.read(dir / "lines.txt"));
    const std::optional<std::vector<std::string>> read = read_text_lines(dir / "lines.txt");
    ASSERT_TRUE(read);
    ASSERT_EQ(std::vector<std::string>(views.lines().begin(), views.lines().end()), *read);
    for (std::size_t k = 1; k < views.lines().size(); ++k) {
        const std::string_view before = views.lines()[k - 1];
        EXPECT_EQ(views.lines()[k].data(), before.data() + before.size() + 1) << k;
    }
}

// Random texts of line ends and bytes next to them, of every length around a word of eight bytes: a CR LF split
// across two words, CR CR LF, LF CR, a line end first or last. An ASCII text is viewed in place as split_line_views
// splits it; one with bytes past ASCII (0x8A and 0x8D are LF and CR with the top bit set) as the lines read as text.
// Every line is followed by the byte that ends it.
TEST(TextFiles, LineViewsFindEveryLineEndOfRandomTexts)
{
    std::mt19937 random(11);
    const std::string ascii = "\r\n\r\na,\x0b\x0c\x0e\x2d\x1d";
    const std::string wide = ascii + "\x8a\x8d\xb1";
    TempDir dir;
    platform::TextLineViews views;
    int lines = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string& alphabet = i % 4 == 3 ? wide : ascii;
        std::string bytes;
        const int n = static_cast<int>(random() % 41);
        for (int k = 0; k < n; ++k)
            bytes += alphabet[random() % alphabet.size()];
        write_bytes(dir / "lines.txt", bytes);
        ASSERT_TRUE(views.read(dir / "lines.txt"));
        const std::optional<std::vector<std::string>> read = read_text_lines(dir / "lines.txt");
        ASSERT_TRUE(read);
        EXPECT_EQ(std::vector<std::string>(views.lines().begin(), views.lines().end()), *read) << bytes;
        if (alphabet == ascii) {
            EXPECT_EQ(views.lines(), split_line_views(bytes)) << bytes;
        }
        for (const std::string_view line : views.lines()) {
            const char next = line.data()[line.size()];
            EXPECT_TRUE(next == '\r' || next == '\n' || next == '\0') << bytes;
        }
        lines += static_cast<int>(views.lines().size());
    }
    EXPECT_GT(lines, 3000 * 4); // texts of many lines, not a few
}

TEST(TextFiles, AtomicWriteLeavesTheOldFileWholeOnFailure)
{
    TempDir dir;
    auto path = dir / "keep.txt";
    write_bytes(path, "old");
    EXPECT_THROW(write_file_atomically(dir / "no-such-folder" / "x.txt", "new"), std::runtime_error);
    write_file_atomically(path, "new");
    EXPECT_EQ(read_bytes(path), "new");
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1); // no temporary left behind
}

// A write flushed later replaces the file whole in the same way and fails the same way.
TEST(TextFiles, AWriteFlushedLaterIsAsWholeAsAFlushedOne)
{
    TempDir dir;
    auto path = dir / "export.csv";
    write_bytes(path, "old");
    EXPECT_THROW(write_text_lines(dir / "no-such-folder" / "x.csv", { "a" }, Flush::Later), std::runtime_error);
    write_text_lines(path, { "IBM,\"アイビーエム\"", "1,2" }, Flush::Later);
    EXPECT_EQ(read_bytes(path), "IBM,\"" + utf8_to_cp932("アイビーエム") + "\"\r\n1,2\r\n");
    const auto regularfiles = [&dir] {
        int files = 0;
        for (auto& e : std::filesystem::directory_iterator(dir.path()))
            files += e.is_regular_file();
        return files;
    };
    EXPECT_EQ(regularfiles(), 1);

    // The old file goes only once the new bytes are all written: a disk that fills during the write leaves it.
    EXPECT_TRUE(testing_support::failedwrite(
        16, [&] { write_file_atomically(path, std::string(100, 'n'), 0644, Flush::Later); },
        [&] {
            return read_bytes(path) == "IBM,\"" + utf8_to_cp932("アイビーエム") + "\"\r\n1,2\r\n"
                && regularfiles() == 1;
        }));
    // A folder in the file's place is never removed.
    std::filesystem::create_directories(dir / "taken" / "inside");
    EXPECT_THROW(write_file_atomically(dir / "taken", "x", 0644, Flush::Later), FileError);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken" / "inside"));
    EXPECT_EQ(regularfiles(), 1);
}

TEST(TextFiles, AppendedLinesAreCp932WithCrLfAfterWhatTheFileHeld)
{
    TempDir dir;
    append_text_lines(dir / "log.txt", {});
    EXPECT_EQ(read_bytes(dir / "log.txt"), "") << "a missing file is made even for no lines";
    append_text_lines(dir / "log.txt", { "T:銘柄" });
    append_text_lines(dir / "log.txt", { "a", "" });
    EXPECT_EQ(read_bytes(dir / "log.txt"), "T:\x96\xc1\x95\xbf\r\na\r\n\r\n");
}

TEST(TextFiles, AnAppendThatCannotBeWrittenThrowsAndLeavesTheFileAsItWas)
{
    // The lines used to wait in a stream's buffer, and a full disk failed only its unchecked close.
    try {
        append_text_lines("/dev/full", { "IBM,1" });
        ADD_FAILURE() << "writing to a full device succeeded";
    } catch (const FileError& e) {
        EXPECT_EQ(
            std::string(e.what()), std::string("ファイルに書き込めません：/dev/full（ディスクの空きが足りません）"));
    }

    // A disk that fills in the middle of the lines: the part written is cut off again.
    TempDir dir;
    const auto path = dir / "K20240108.LOG";
    write_bytes(path, "head\r\n");
    const std::vector<std::string> lines(100, std::string(50, 'x'));
    EXPECT_TRUE(testing_support::failedwrite(
        64, [&] { append_text_lines(path, lines); }, [&] { return read_bytes(path) == "head\r\n"; }))
        << read_bytes(path).size();

    EXPECT_THROW(append_text_lines(dir / "gone" / "a.txt", { "x" }), FileError);
    EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
}

TEST(ProfileFile, ReadsAsWindowsDoes)
{
    TempDir dir;
    auto path = dir / "vemo.ini";
    write_bytes(path,
        "; comment\r\n[Bus]\r\nrandom_dir =C:\\data\\\r\n  System_Dir = C:\\sys\\  \r\nno equals line\r\n"
        "quoted=\"  spaced  \"\r\ndup=1\r\ndup=2\r\n\r\n[bus]\r\nlater=x\r\n[ChartAction]\r\nveawday=180\r\n"
        "name=\x83\x7c\x83\x8b\x83\x4a\x83\x69\r\n");
    ProfileFile ini(path);
    EXPECT_TRUE(ini.existed());
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        { "Bus", "random_dir", "C:\\data\\" },
        { "BUS", "random_dir ", "C:\\data\\" },
        { "bus", "system_dir", "C:\\sys\\" },
        { "Bus", "quoted", "  spaced  " },
        { "Bus", "dup", "1" },
        { "chartaction", "VEAWDAY", "180" },
        { "ChartAction", "name", "ポルカナ" },
    };
    for (const auto& c : cases) {
        auto v = ini.get(c.section, c.key);
        ASSERT_TRUE(v) << c.section << "/" << c.key;
        EXPECT_EQ(*v, c.value) << c.section << "/" << c.key;
    }
    EXPECT_FALSE(ini.get("Bus", "no equals line"));
    EXPECT_FALSE(ini.get("Bus", "later")); // the first [Bus] is the one read
    EXPECT_EQ(ini.get("Nope", "x", "def"), "def");
    EXPECT_EQ(ini.keys("Bus"), (std::vector<std::string> { "random_dir", "System_Dir", "quoted", "dup" }));
}

TEST(ProfileFile, WritesKeepTheRestOfTheFile)
{
    TempDir dir;
    auto path = dir / "vemo.ini";
    const std::string original = "; keep me\r\n[Bus]\r\nRandom_Dir=old\r\nother=1\r\n\r\n[Tax]\r\nrate=20\r\n";
    write_bytes(path, original);
    ProfileFile ini(path);
    ini.set("bus", "random_dir", "new");
    ini.set("Bus", "added", "値");
    ini.set("Fresh", "k", "v");
    ini.set("Tax", "injected", "a\r\n[Bus]\r\nother=2");
    ini.save();
    EXPECT_EQ(read_bytes(path),
        "; keep me\r\n[Bus]\r\nrandom_dir=new\r\nother=1\r\nadded=\x92\x6c\r\n\r\n[Tax]\r\nrate=20\r\n"
        "injected=a  [Bus]  other=2\r\n[Fresh]\r\nk=v\r\n");
    ProfileFile again(path);
    EXPECT_EQ(again.get("Bus", "other", ""), "1");
    again.remove_key("Bus", "other");
    again.remove_section("Tax");
    EXPECT_FALSE(again.get("Bus", "other"));
    EXPECT_FALSE(again.has_section("Tax"));
    EXPECT_EQ(again.get("Fresh", "k", ""), "v");
}

TEST(RegistryStore, NamesMatchWithoutCaseAndValuesPersist)
{
    TempDir dir;
    auto path = dir / "config" / "registry.ini";
    {
        RegistryStore reg(path);
        EXPECT_EQ(reg.get("VEMO", "Chart", "Chart2Default", "40"), "40");
        reg.set("VEMO", "Chart", "Chart2Default", "120");
        reg.set("VEMO", "Other", "Chart2Default", "10");
        reg.save();
    }
    RegistryStore reg(path);
    EXPECT_EQ(reg.get("vemo", "chart", "chart2default"), "120");
    EXPECT_EQ(reg.get("VEMO", "Other", "Chart2Default"), "10");
    reg.remove("VEMO", "Chart", "CHART2DEFAULT");
    EXPECT_EQ(reg.get("VEMO", "Chart", "Chart2Default", "none"), "none");
}

TEST(TextFiles, OnlyOurOwnTemporaryNamesAreTaken)
{
    struct Case {
        const char* name;
        bool temporary;
    };
    const Case cases[] = {
        { "vemo.sys.tmp0", true },
        { "vemo001.dat.tmp123456", true },
        { "株式分割.txt.tmp42", true },
        { "vemo.sys.tmp1234567", false }, // seven digits: not one of ours
        { "vemo.sys.tmp", false },
        { ".tmp12", false },
        { "vemo.sys.tmp12a", false },
        { "notes.tmp12.txt", false },
        { "vemo.sys", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_temporary_name(c.name), c.temporary) << c.name;
    for (int i = 0; i < 20; ++i) {
        auto temp = temporary_path("/data/vemo.sys");
        EXPECT_EQ(temp.parent_path(), "/data");
        EXPECT_TRUE(is_temporary_name(temp.filename().string())) << temp;
    }

    TempDir dir;
    for (const Case& c : cases)
        write_bytes(dir / c.name, "x");
    std::filesystem::create_directories(dir / "sub.tmp5");
    write_bytes(dir / "sub" / "inner.tmp9", "a subfolder is not looked into");
    EXPECT_EQ(remove_temporary_files(dir.path()), 3);
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(dir / c.name), !c.temporary) << c.name;
    EXPECT_TRUE(std::filesystem::exists(dir / "sub.tmp5")) << "folders stay";
    EXPECT_TRUE(std::filesystem::exists(dir / "sub" / "inner.tmp9"));
    EXPECT_EQ(remove_temporary_files(dir / "no-such-folder"), 0);
}

TEST(TextFiles, SideFilesGoWithTheTemporaryFilesUnlessAJournalNeedsThem)
{
    struct Case {
        const char* name;
        bool side;
    };
    const Case cases[] = {
        { "vemo.sys.undo0", true },
        { "vemo001.dat.undo123456", true },
        { "vemo.sys.undo1234567", false },
        { "vemo.sys.undo", false },
        { ".undo12", false },
        { "notes.undo12.txt", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_undo_name(c.name), c.side) << c.name;
    EXPECT_TRUE(is_undo_name(undo_path("/data/vemo.sys").filename().string()));
    EXPECT_EQ(undo_path("/data/vemo.sys").parent_path(), "/data");

    TempDir dir;
    for (const Case& c : cases)
        write_bytes(dir / c.name, "x");
    write_bytes(dir / "vemo.ind.tmp5", "x");
    // A journal in another folder names this one: it stays.
    EXPECT_EQ(remove_temporary_files(dir.path(), { dir.path() / "other" / "x", dir / "vemo.sys.undo0" }), 2);
    EXPECT_TRUE(std::filesystem::exists(dir / "vemo.sys.undo0"));
    EXPECT_FALSE(std::filesystem::exists(dir / "vemo001.dat.undo123456"));
    EXPECT_FALSE(std::filesystem::exists(dir / "vemo.ind.tmp5"));
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(dir / c.name), !c.side || c.name == std::string("vemo.sys.undo0")) << c.name;
}

TEST(TextFiles, ACopyToANewFileIsWholeFlushedAndLeavesNothingWhenItFails)
{
    TempDir dir;
    const std::string bytes(300000, 'c');
    write_bytes(dir / "from.dat", bytes);
    std::filesystem::permissions(dir / "from.dat", std::filesystem::perms(0640));
    for (bool undo : { false, true }) {
        std::filesystem::path made;
        copy_file_to_new(dir / "from.dat", dir / "to.dat", made, undo);
        EXPECT_EQ(made.parent_path(), dir.path());
        EXPECT_TRUE(undo ? is_undo_name(made.filename().string()) : is_temporary_name(made.filename().string()))
            << made;
        EXPECT_EQ(read_bytes(made), bytes);
        EXPECT_EQ(
            std::filesystem::status(made).permissions() & std::filesystem::perms::all, std::filesystem::perms(0640));
        std::filesystem::remove(made);
    }
    std::filesystem::create_directory(dir / "folder.dat");
    std::filesystem::path made;
    EXPECT_THROW(copy_file_to_new(dir / "folder.dat", dir / "to.dat", made), std::filesystem::filesystem_error);
    EXPECT_THROW(copy_file_to_new(dir / "missing.dat", dir / "to.dat", made), std::filesystem::filesystem_error);
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "nothing left behind";
}

// A range copied between open files: by the kernel between two files, through memory into a pipe (which the kernel
// will not copy into); a source that ends early is a fault of reading, a target that cannot be written one of
// writing.
TEST(TextFiles, ARangeIsCopiedWholeByTheKernelOrThroughMemoryAndAFaultSaysWhichSide)
{
    TempDir dir;
    std::string bytes(3 << 20, '\0');
    std::mt19937 rng(7);
    std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<char>(rng()); });
    write_bytes(dir / "from.dat", bytes);
    const int in = ::open((dir / "from.dat").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(in, 0);
    struct Case {
        std::uint64_t offset, length;
        std::string expected;
    };
    const Case cases[] = {
        { 0, kToEnd, bytes },
        { 5, 1000, bytes.substr(5, 1000) },
        { 1 << 20, kToEnd, bytes.substr(1 << 20) },
        { bytes.size(), kToEnd, "" },
        { 17, 0, "" },
    };
    for (const Case& c : cases) {
        // Into a file, with something before the copy to show that it lands at the target's own offset.
        const int out = ::open((dir / "to.dat").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(out, 0);
        ASSERT_EQ(::write(out, "head", 4), 4);
        const CopyFault fault = copy_bytes(in, c.offset, out, c.length);
        ::close(out);
        EXPECT_EQ(fault.error, 0) << c.offset << " " << c.length;
        EXPECT_EQ(read_bytes(dir / "to.dat"), "head" + c.expected) << c.offset << " " << c.length;
    }
    {
        // Into a pipe: read on another thread, since the copy fills more than the pipe holds.
        int pipe_ends[2];
        ASSERT_EQ(::pipe(pipe_ends), 0);
        std::string got;
        std::thread reader([&] {
            char buffer[65536];
            ssize_t n;
            while ((n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0)
                got.append(buffer, static_cast<std::size_t>(n));
        });
        const CopyFault fault = copy_bytes(in, 3, pipe_ends[1], bytes.size() - 10);
        ::close(pipe_ends[1]);
        reader.join();
        ::close(pipe_ends[0]);
        EXPECT_EQ(fault.error, 0);
        EXPECT_TRUE(got == bytes.substr(3, bytes.size() - 10)) << got.size();
    }
    const int out = ::open((dir / "to.dat").c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(out, 0);
    const CopyFault short_source = copy_bytes(in, bytes.size() - 100, out, 1000);
    EXPECT_EQ(short_source.error, EIO);
    EXPECT_TRUE(short_source.reading);
    ::close(out);
    const int read_only = ::open((dir / "to.dat").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(read_only, 0);
    const CopyFault unwritable = copy_bytes(in, 0, read_only, 1000);
    EXPECT_EQ(unwritable.error, EBADF);
    EXPECT_FALSE(unwritable.reading);
    ::close(read_only);
    ::close(in);
}

TEST(TextFiles, ATemporaryFileIsMadeNewAndNeverTakesANameInUse)
{
    TempDir dir;
    std::vector<std::filesystem::path> made;
    for (int i = 0; i < 50; ++i) {
        std::filesystem::path temp;
        int fd = create_temporary(dir / "vemo.sys", temp, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "kept", 4), 4);
        ::close(fd);
        EXPECT_TRUE(is_temporary_name(temp.filename().string())) << temp;
        made.push_back(temp);
    }
    for (const auto& temp : made)
        EXPECT_EQ(read_bytes(temp), "kept") << temp << " was not opened again";
    std::filesystem::path temp;
    EXPECT_EQ(create_temporary(dir / "no-such-folder" / "vemo.sys", temp), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST(TextFiles, SyncingNeedsAFileOrFolderThatIsThere)
{
    TempDir dir;
    write_bytes(dir / "a.txt", "x");
    EXPECT_NO_THROW(sync_file(dir / "a.txt"));
    EXPECT_NO_THROW(sync_folder(dir.path()));
    EXPECT_THROW(sync_folder(dir / "gone"), std::runtime_error);
    try {
        write_file_atomically(dir / "gone" / "b.txt", "x");
        ADD_FAILURE() << "a write into a missing folder succeeded";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("ファイルに書き込めません：" + (dir / "gone" / "b.txt").string(), 0), 0u)
            << e.what();
    }
}

TEST(RegistryStore, TwoCopiesWritingDifferentValuesBothKeepTheirs)
{
    TempDir dir;
    auto path = dir / "config" / "registry.ini";
    {
        RegistryStore setup(path);
        setup.set("VEMO", "Common", "ShowTrendline", "False");
        setup.set("VEMO", "Common", "Chart2Default", "40");
        setup.save();
    }
    // Both copies read the store at their start.
    RegistryStore first(path);
    RegistryStore second(path);
    EXPECT_EQ(first.get("VEMO", "Common", "ShowTrendline"), "False");
    EXPECT_EQ(second.get("VEMO", "Common", "Chart2Default"), "40");

    first.set("VEMO", "Common", "ShowTrendline", "True");
    first.save();
    EXPECT_EQ(second.get("VEMO", "Common", "ShowTrendline"), "True") << "a read sees the store as it is now";

    second.set("VEMO", "Common", "Chart2Default", "150");
    second.remove("VEMO", "Common", "Missing");
    EXPECT_EQ(second.get("VEMO", "Common", "Chart2Default"), "150") << "its own change, not yet saved";
    first.set("VEMO", "Common", "StockWebSite", "2");
    first.save();
    EXPECT_EQ(second.get("VEMO", "Common", "Chart2Default"), "150") << "kept over the other copy's save";
    second.save();

    RegistryStore after(path);
    EXPECT_EQ(after.get("VEMO", "Common", "ShowTrendline"), "True");
    EXPECT_EQ(after.get("VEMO", "Common", "StockWebSite"), "2");
    EXPECT_EQ(after.get("VEMO", "Common", "Chart2Default"), "150");

    second.remove_section("VEMO", "Common");
    second.save();
    EXPECT_EQ(RegistryStore(path).get("VEMO", "Common", "ShowTrendline", "(absent)"), "(absent)");
}

// A save changes only the lines of the values it changes: every other line keeps its bytes and its own line end
// (CR LF, LF or CR), a new value goes after its section's last line that is not blank, a new section at the end (after
// a line end the file's last line lacked), and a save that changes no value writes nothing.
TEST(RegistryStore, ASaveChangesOnlyTheLinesOfItsValues)
{
    struct Case {
        const char* name;
        std::string before;
        std::function<void(RegistryStore&)> change;
        std::string after;
    };
    const Case cases[] = {
        { "a value of a file of LF lines beside another program's section",
            "[Other]\nx = 1\n\n[VEMO\\Common]\nA=1\nB = 2\n",
            [](RegistryStore& r) { r.set("VEMO", "Common", "B", "5"); },
            "[Other]\nx = 1\n\n[VEMO\\Common]\nA=1\nB=5\n" },
        { "a new value before the blank lines that end its section", "[VEMO\\Common]\r\nA=1\r\n\r\n[Other]\r\ny=2",
            [](RegistryStore& r) { r.set("VEMO", "Common", "C", "3"); },
            "[VEMO\\Common]\r\nA=1\r\nC=3\r\n\r\n[Other]\r\ny=2" },
        { "a new section after a last line without its end", "[Other]\r\ny=2",
            [](RegistryStore& r) {
                r.set("VEMO", "New", "k", "v");
                r.set("VEMO", "New", "m", "w");
            },
            "[Other]\r\ny=2\r\n[VEMO\\New]\r\nk=v\r\nm=w\r\n" },
        { "a value and a section removed", "[VEMO\\A]\r\nk=1\r\nm=2\r\n[VEMO\\B]\r\nz=1\r\n\r\n[Other]\r\nq\r\n",
            [](RegistryStore& r) {
                r.remove("VEMO", "A", "K");
                r.remove_section("VEMO", "b");
            },
            "[VEMO\\A]\r\nm=2\r\n[Other]\r\nq\r\n" },
        { "lines that end at a lone CR", "[Other]\rx=1\r[VEMO\\Common]\rA=1\r\r",
            [](RegistryStore& r) { r.set("VEMO", "Common", "A", "2"); }, "[Other]\rx=1\r[VEMO\\Common]\rA=2\r\r" },
        { "names written in another case, a value with a line break", "[vemo\\common]\r\na=1\r\n",
            [](RegistryStore& r) { r.set("VEMO", "Common", "A", "7\r\n[Forged]"); },
            "[vemo\\common]\r\nA=7  [Forged]\r\n" },
        { "the last change of a value wins", "[VEMO\\Common]\r\nA=1\r\n",
            [](RegistryStore& r) {
                r.set("VEMO", "Common", "A", "2");
                r.remove("VEMO", "Common", "A");
                r.set("VEMO", "Common", "A", "3");
            },
            "[VEMO\\Common]\r\nA=3\r\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto path = dir / "registry.ini";
        write_bytes(path, c.before);
        {
            RegistryStore reg(path);
            c.change(reg);
            reg.save();
        }
        EXPECT_EQ(read_bytes(path), c.after);
        EXPECT_EQ(RegistryStore(path).get("VEMO", "Other", "x", "(absent)"), "(absent)");
    }

    // Values the file already holds, however it writes them, leave it as it is: not even written again.
    TempDir dir;
    const auto path = dir / "registry.ini";
    const std::string held = "[VEMO\\Common]\r\nA = \"1\"\nB=x\r\n[Other]\r\nC=3";
    write_bytes(path, held);
    struct stat before { };
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    {
        RegistryStore reg(path);
        EXPECT_EQ(reg.get("VEMO", "Common", "A"), "1");
        reg.set("VEMO", "Common", "a", "1");
        reg.set("VEMO", "Common", "B", "x");
        reg.remove("VEMO", "Common", "Missing");
        reg.remove_section("VEMO", "Gone");
        reg.save();
    }
    struct stat after { };
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was written again";
    EXPECT_EQ(read_bytes(path), held);
}

// A registry file of any size, with lines of any length (another program's section, a damaged value of 50 MB), is
// read and written a line at a time: memory stays bounded, the long value reads as too long by its start, and a
// save keeps every other byte of the file.
TEST(RegistryStore, AHugeFileIsNeverHeldInMemoryAndKeepsEveryOtherByte)
{
    TempDir dir;
    const auto path = dir / "registry.ini";
    constexpr std::size_t kLong = 50u << 20;
    const std::string head = "[Other]\r\nblob=";
    const std::string middle = "\r\n[VEMO\\Common]\r\nLogoPicture=";
    const std::string tail = "\r\nChartList=True\r\n\r\n[Other2]\n";
    {
        std::ofstream out(path, std::ios::binary);
        const std::string block(1 << 20, 'x');
        out << head;
        for (std::size_t i = 0; i < kLong / block.size(); ++i)
            out << block;
        out << middle;
        for (std::size_t i = 0; i < kLong / block.size(); ++i)
            out << block;
        out << tail;
        for (int i = 0; i < 200000; ++i)
            out << "k" << i << "=v\n";
    }
    const auto size = std::filesystem::file_size(path);
    if (!testing_support::resetpeakmemory() || !testing_support::peakmemory() || !testing_support::iocounts())
        GTEST_SKIP() << "this system does not tell a process its peak memory or its reads and writes";
    const std::uint64_t start_peak = *testing_support::peakmemory();
    const testing_support::IoCounts start_io = *testing_support::iocounts();
    {
        RegistryStore reg(path);
        const std::string logo = reg.get("VEMO", "Common", "LogoPicture");
        EXPECT_EQ(logo.size(), RegistryStore::kLongestValue + 1) << "read by its start, longer than any value";
        EXPECT_EQ(logo.find_first_not_of('x'), std::string::npos);
        EXPECT_EQ(reg.get("VEMO", "Common", "ChartList"), "True");
        reg.set("VEMO", "Common", "Chart2Default", "150");
        reg.set("VEMO", "Chart", "K", "1");
        reg.save();
        EXPECT_EQ(reg.get("VEMO", "Common", "Chart2Default"), "150");
    }
    const std::uint64_t grown = *testing_support::peakmemory() - start_peak;
    const testing_support::IoCounts io = *testing_support::iocounts();
    EXPECT_LT(grown, 16u << 20) << "the peak memory grew by " << grown << " bytes on a file of " << size;
    EXPECT_LT(io.written - start_io.written, size + (1u << 20)) << "the file is written once";
    EXPECT_LT(io.read - start_io.read, 3 * size + (1u << 20)) << "and read a bounded number of times";

    // The file as it was, with the new value after its section's last line and the new section at the end.
    const std::optional<std::string> written = read_file_bytes(path);
    ASSERT_TRUE(written);
    std::string_view rest = *written;
    auto next = [&rest](std::string_view expected) {
        const bool same = rest.substr(0, expected.size()) == expected;
        rest.remove_prefix(std::min(rest.size(), expected.size()));
        return same;
    };
    const std::string xs(kLong, 'x');
    EXPECT_TRUE(next(head) && next(xs) && next(middle) && next(xs));
    EXPECT_TRUE(next("\r\nChartList=True\r\nChart2Default=150\r\n\r\n[Other2]\n"));
    bool lines = true;
    for (int i = 0; i < 200000 && lines; ++i)
        lines = next("k" + std::to_string(i) + "=v\n");
    EXPECT_TRUE(lines) << "the other program's lines are as they were";
    EXPECT_EQ(rest, "[VEMO\\Chart]\r\nK=1\r\n");
}

TEST(ProfileFile, SectionNamesFoldOnlyWholeAsciiLetters)
{
    TempDir dir;
    write_bytes(dir / "a.ini", utf8_to_cp932("[山田]\r\nx=1\r\n[Bob]\r\ny=2\r\n"));
    ProfileFile file(dir / "a.ini");
    EXPECT_EQ(file.get("屍鼎", "x", "(absent)"), "(absent)");
    EXPECT_EQ(file.get("山田", "x", "(absent)"), "1");
    EXPECT_EQ(file.get("BOB", "Y", "(absent)"), "2");
}

// A whole file is settled first: a line of both encodings reads in the file's own; a refusal names the file and line.
TEST(TextLines, AFileOfEitherEncodingReadsWholeOrIsRefusedByLine)
{
    TempDir dir;
    write_bytes(dir / "utf8.txt", "\xEF\xBB\xBF\xC3\xBD\r\n年月日\r\n");
    EXPECT_EQ(read_any_text_lines(dir / "utf8.txt"), (std::vector<std::string> { "ý", "年月日" }));
    write_bytes(dir / "cp932.txt", "\xC3\xBD\r\n" + utf8_to_cp932("年月日") + "\r\n");
    EXPECT_EQ(read_any_text_lines(dir / "cp932.txt"), (std::vector<std::string> { "ﾃｽ", "年月日" }));
    EXPECT_FALSE(read_any_text_lines(dir / "none.txt"));
    write_bytes(dir / "utf16.txt",
        std::string("\xFF\xFE"
                    "1\0\r\0\n\0",
            8));
    try {
        read_any_text_lines(dir / "utf16.txt");
        ADD_FAILURE() << "UTF-16 was read";
    } catch (const UndecodedText& e) {
        EXPECT_EQ(e.line(), 1u);
        EXPECT_EQ(std::string(e.what()),
            (dir / "utf16.txt").string()
                + "の1行目を読めません。UTF-16で保存されたファイルは読めません。Shift_JISかUTF-"
                  "8で保存し直してください。");
    }
    write_bytes(dir / "mixed.txt", "a\r\n年\r\n" + utf8_to_cp932("年") + "\r\n");
    try {
        read_any_text_lines(dir / "mixed.txt");
        ADD_FAILURE() << "a mixed file was read";
    } catch (const UndecodedText& e) {
        EXPECT_EQ(e.line(), 3u);
        EXPECT_EQ(e.why(), TextRefusal::Mixed);
    }
}

// A file of exactly the size limit is read whole; one byte more is refused by its size, naming the file; a file of a
// gigabyte is refused before any of it is read, so memory does not rise with it.
TEST(TextLines, AFileIsReadUpToTheSizeLimitAndRefusedPastItBeforeItIsRead)
{
    TempDir dir;
    const auto path = dir / "S20200128.txt";
    constexpr std::size_t kLine = std::size_t { 1 } << 20;
    constexpr std::size_t kLines = kMostTextFileBytes / kLine;
    static_assert(kLines * kLine == kMostTextFileBytes);
    {
        std::ofstream out(path, std::ios::binary);
        const std::string line = std::string(kLine - 2, 'a') + "\r\n";
        for (std::size_t i = 0; i < kLines; ++i)
            out << line;
    }
    ASSERT_EQ(std::filesystem::file_size(path), kMostTextFileBytes);
    {
        const std::optional<std::vector<std::string>> lines = read_any_text_lines(path);
        ASSERT_TRUE(lines);
        EXPECT_EQ(lines->size(), kLines);
        EXPECT_EQ(lines->back(), std::string(kLine - 2, 'a'));
    }
    const struct {
        const char* name;
        std::uintmax_t size;
        const char* said;
    } refused[] = {
        { "one byte past the limit", kMostTextFileBytes + 1, "が大きすぎるため読み込みません（64MB、最大64MB）。" },
        { "a gigabyte", std::uintmax_t { 1 } << 30, "が大きすぎるため読み込みません（1024MB、最大64MB）。" },
    };
    for (const auto& c : refused) {
        std::filesystem::resize_file(path, c.size);
        const testing_support::PeakMemory memory;
        try {
            read_any_text_lines(path);
            ADD_FAILURE() << c.name << " was read";
        } catch (const UndecodedText& e) {
            EXPECT_EQ(std::string(e.what()), path.string() + c.said) << c.name;
            EXPECT_EQ(e.line(), 0u) << c.name;
        }
        EXPECT_LT(memory.risen_mb(), 16u) << c.name << ": the file was read";
        EXPECT_EQ(std::filesystem::file_size(path), c.size) << c.name;
    }
}

} // namespace files_test
