// The key list and command list, laying down and converting the key table, key dispatch and keyed captions.
#include <gtest/gtest.h>

#include <set>

#include "config/key_table.h"
#include "store/key_file.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace key_table_test {

using namespace config;
using store::Database;
using store::KeyRec;

namespace {

// `makekeytable` on an empty database lays down the default table and reports a conversion.
Database defaulttable()
{
    Database db;
    EXPECT_TRUE(makekeytable(db));
    return db;
}

// The entry of a named key.
KeyRec& entryof(Database& db, std::string_view name)
{
    // Key-list rows count from 0 and table entries from 1, so "F1", row 0, is `key_table[1]`.
    const auto& names = keynames();
    auto it = std::find(names.begin(), names.end(), name);
    EXPECT_NE(it, names.end()) << name;
    return db.key_table[static_cast<std::size_t>(it - names.begin()) + 1];
}

void bind(Database& db, std::string_view name, int code)
{
    KeyRec& e = entryof(db, name);
    e.command_code = static_cast<std::int16_t>(code);
    // Each entry stores both the command code and its row in the command list. The load test
    // checks that the two agree.
    e.command_position = static_cast<std::int16_t>(commandrow(code));
}

} // namespace

// Rows 0–11 are F1–F12. Shift and Ctrl variants follow in blocks of 12, with Ctrl+A to Z at rows
// 36–61. Shift+Ctrl repeats both blocks up to row 99. Rows 100–115 are the four arrows in four
// modifier groups, and rows 116–121 are single keys. `shift` holds 1 for Shift, 2 for Ctrl and 3
// for both. Key codes are Windows virtual-key codes: 112 is F1, 65 is 'A' and 37 is left.
TEST(KeyTable, KeyListRowsCarryTheirModifiersAndVirtualKeyCodes)
{
    struct Case {
        int row;
        const char* name;
        int shift;
        int keycode;
    };
    const Case cases[] = {
        { 0, "F1", 0, 112 },
        { 11, "F12", 0, 123 },
        { 12, "Shift+F1", 1, 112 },
        { 24, "Ctrl+F1", 2, 112 },
        { 36, "Ctrl+A", 2, 65 },
        { 61, "Ctrl+Z", 2, 90 },
        { 62, "Shift+Ctrl+F1", 3, 112 },
        { 73, "Shift+Ctrl+F12", 3, 123 },
        { 74, "Shift+Ctrl+A", 3, 65 },
        { 99, "Shift+Ctrl+Z", 3, 90 },
        { 100, "↑", 0, 38 },
        { 101, "↓", 0, 40 },
        { 102, "←", 0, 37 },
        { 103, "→", 0, 39 },
        { 106, "Shift+←", 1, 37 },
        { 111, "Ctrl+→", 2, 39 },
        { 115, "Shift+Ctrl+→", 3, 39 },
        { 116, "PageUp", 0, 33 },
        { 117, "PageDown", 0, 34 },
        { 118, "Home", 0, 36 },
        { 119, "End", 0, 35 },
        { 120, "Space", 0, 32 },
        { 121, "BackSpace", 0, 8 },
    };
    ASSERT_EQ(keynames().size(), 122u);
    Database db = defaulttable();
    for (const Case& c : cases) {
        EXPECT_EQ(keynames()[static_cast<std::size_t>(c.row)], c.name) << c.row;
        const KeyRec& e = db.key_table[static_cast<std::size_t>(c.row) + 1];
        EXPECT_EQ(e.shift, c.shift) << c.name;
        EXPECT_EQ(e.keycode, c.keycode) << c.name;
    }
    // Names outside the list, including a lowercase letter, give key code 0.
    EXPECT_EQ(keynametocode("F13"), 0);
    EXPECT_EQ(keynametocode("a"), 0);
    EXPECT_EQ(keynametocode("Enter"), 0);
}

TEST(KeyTable, CommandListHasEveryCodeOnceWithTheProductsCaptions)
{
    auto commands = keycommands();
    // There are 129 commands. Row 0 is code 0, "（なし）", the last command sits at row 128, and an
    // unknown code gives row −1.
    ASSERT_EQ(commands.size(), 129u);
    EXPECT_EQ(commands[0].code, 0);
    EXPECT_EQ(commands[0].caption, "（なし）");
    std::set<int> codes;
    for (const KeyCommand& c : commands)
        EXPECT_TRUE(codes.insert(c.code).second) << c.code;
    EXPECT_EQ(commands[static_cast<std::size_t>(commandrow(cmd_help))].caption, "ポルカナヘルプ");
    EXPECT_EQ(
        commands[static_cast<std::size_t>(commandrow(cmd_dowkairichart))].caption, "ダウ移動平均乖離チャート表示");
    EXPECT_EQ(commandrow(cmd_pandf10), commandrow(cmd_pandf9) + 1);
    EXPECT_EQ(commandrow(cmd_spreaddata), 128);
    EXPECT_EQ(commandrow(12345), -1);
}

TEST(KeyTable, EmptyTableGetsTheDefaultBindingsAndIsWrittenAtOnce)
{
    testing_support::TempDir dir;
    testing_support::ScriptedPrompter prompter;
    Database db;
    store::loadkeyfile(db, dir.path(), prompter); // no file: created empty, count 0
    // An empty table gets the 122 default entries and is written to vemo.key straight away.
    completekeytable(db, dir.path());
    ASSERT_EQ(db.key_header.count, 122);

    int bound = 0;
    for (int k = 1; k <= 122; ++k) {
        const KeyRec& e = db.key_table[static_cast<std::size_t>(k)];
        if (e.command_code != 0)
            ++bound;
        EXPECT_EQ(keycommands()[static_cast<std::size_t>(e.command_position)].code, e.command_code) << k;
    }
    // 32 of the 122 keys are bound by default. Ctrl+F1 and Ctrl+D are among those left unbound.
    EXPECT_EQ(bound, 32);
    struct Case {
        const char* key;
        int code;
    };
    for (const Case& c : { Case { "F1", 9100 }, Case { "←", 20000 }, Case { "Shift+→", 21100 }, Case { "Ctrl+F", 3420 },
             Case { "Ctrl+J", 3100 }, Case { "Ctrl+F1", 0 }, Case { "Ctrl+D", 0 } })
        EXPECT_EQ(entryof(db, c.key).command_code, c.code) << c.key;

    auto bytes = testing_support::read_bytes(dir / "vemo.key");
    // 1968 bytes = a 16-byte header + 122 entries × 16 bytes. Each entry holds four little-endian
    // 16-bit fields, then 8 reserved bytes. 9100 is 0x238C, stored as 0x8C 0x23.
    ASSERT_EQ(bytes.size(), 1968u);
    // Header: count 122, zero bytes after it; entry 1 (F1): shift 0, key 112, its row, command 9100.
    const unsigned char expected[32] = { 122, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 112, 0,
        static_cast<unsigned char>(commandrow(9100)), 0, 0x8C, 0x23, 0, 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(bytes.substr(0, 32), std::string(reinterpret_cast<const char*>(expected), 32));

    Database back;
    store::loadkeyfile(back, dir.path(), prompter);
    // The reload must match slot 0 as well as the 122 entries.
    for (int k = 0; k <= 122; ++k)
        EXPECT_EQ(back.key_table[static_cast<std::size_t>(k)], db.key_table[static_cast<std::size_t>(k)]) << k;
    EXPECT_TRUE(prompter.shown().empty());
}

// Counts of 100 and 116 are converted to 122 and keep their stored bindings. Keys added since then
// get their defaults: the arrows get defaults from 100, but nothing from 116 where they already
// existed, and PageUp stays 0. A count of 122 is current and left as is. A count of 57 is not
// converted, and entries past it stay empty.
TEST(KeyTable, TablesOfEarlierKeyListsKeepTheirBindingsAndGainTheNewKeys)
{
    struct Case {
        int count;
        bool converted;
        int left; // "←" after the conversion
        int shiftright; // "Shift+→"
        int pageup; // "PageUp"
        int zkey; // the key code of "Shift+Ctrl+Z", row 99
    };
    const Case cases[] = {
        { 100, true, 20000, 21100, 0, 90 },
        { 116, true, 4, 4, 0, 90 },
        { 122, false, 4, 4, 4, 9 },
        { 57, false, 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        // Every stored entry bound to command 4 at row 4, with key fields of no meaning.
        Database db;
        db.key_header.count = static_cast<std::int16_t>(c.count);
        for (int k = 1; k <= c.count; ++k)
            db.key_table[static_cast<std::size_t>(k)] = KeyRec { 9, 9, 4, 4, "keep me!" };
        EXPECT_EQ(makekeytable(db), c.converted) << c.count;
        EXPECT_EQ(db.key_header.count, c.converted ? 122 : c.count) << c.count;
        EXPECT_EQ(entryof(db, "←").command_code, c.left) << c.count;
        EXPECT_EQ(entryof(db, "Shift+→").command_code, c.shiftright) << c.count;
        EXPECT_EQ(entryof(db, "PageUp").command_code, c.pageup) << c.count;
        const KeyRec& first = db.key_table[1];
        EXPECT_EQ(first.command_code, 4) << c.count;
        EXPECT_EQ(first.reserved, "keep me!") << c.count;
        // A converted table's keys follow the current list; an untouched one keeps what it held.
        EXPECT_EQ(first.keycode, c.converted ? 112 : 9) << c.count;
        EXPECT_EQ(entryof(db, "Shift+Ctrl+Z").keycode, c.zkey) << c.count;
    }
}

TEST(KeyTable, PressedKeysFindTheirFirstBindingAndAreConsumedOnlyByACommand)
{
    // Entries from 1 to the count are searched in order. The first entry whose key code and
    // modifiers both match decides the result.
    Database db = defaulttable();
    bind(db, "Ctrl+M", cmd_codemenu);
    // Entries past the key list still dispatch while the count covers them; the earlier one wins.
    db.key_header.count = 150;
    // Entry 141 is F1 without modifiers, but row 0 matches first, so F1 still gives help.
    db.key_table[140] = KeyRec { 0, 65, 1, cmd_codemenu, std::string(8, '\0') };
    db.key_table[141] = KeyRec { 0, 112, 2, cmd_gyousyumenu, std::string(8, '\0') };

    struct Case {
        const char* name;
        int keycode;
        int shift;
        int command;
        bool consumed;
    };
    const Case cases[] = {
        { "F1", 112, 0, cmd_help, true },
        { "←", 37, 0, cmd_pageback, true },
        { "Ctrl+M", 77, 2, cmd_codemenu, true },
        { "Ctrl+F1 is unbound", 112, 2, 0, false },
        { "A past the key list", 65, 0, cmd_codemenu, true },
        { "Alt+F1", 112, 4, 0, false },
        { "Shift+Ctrl+Alt+M", 77, 7, 0, false },
        { "Shift alone", 16, 1, 0, false },
        { "Ctrl alone", 17, 2, 0, false },
        { "Enter", 13, 0, 0, false },
        { "nothing", 0, 0, 0, false },
    };
    for (const Case& c : cases) {
        int keycode = c.keycode;
        int shift = c.shift;
        EXPECT_EQ(keycommand(db, keycode, shift), c.command) << c.name;
        // Key and modifiers are zeroed only when a command is found. A matching entry bound to 0,
        // or no match at all, leaves them untouched.
        EXPECT_EQ(keycode, c.consumed ? 0 : c.keycode) << c.name;
        EXPECT_EQ(shift, c.consumed ? 0 : c.shift) << c.name;
    }

    Database empty;
    int keycode = 112;
    int shift = 0;
    // With a count of 0, nothing is searched.
    EXPECT_EQ(keycommand(empty, keycode, shift), 0);
    EXPECT_EQ(keycode, 112);
}

// The text after a tab is replaced by the name of the first key, in key-list order, bound to the
// command. With no bound key, the tab and name are removed. A table whose count is 0 leaves the
// caption unchanged.
TEST(KeyTable, CaptionsShowTheFirstBoundKeyAfterATab)
{
    Database db = defaulttable();
    bind(db, "Shift+F1", cmd_none); // bound to 日足 by default, and earlier in the key list than Ctrl+D
    bind(db, "Ctrl+D", cmd_daydata);
    bind(db, "F5", cmd_meigarasearch);
    bind(db, "Shift+Ctrl+A", cmd_meigarasearch);
    Database empty;
    empty.key_table[1].command_code = cmd_daydata; // left over, but the count says the table is empty

    struct Case {
        const char* name;
        const Database& db;
        const char* caption;
        int code;
        const char* expected;
    };
    const Case cases[] = {
        { "bound", db, "日足(&D)", cmd_daydata, "日足(&D)\tCtrl+D" },
        { "rebound replaces the old key name", db, "日足(&D)\tShift+F1", cmd_daydata, "日足(&D)\tCtrl+D" },
        { "two keys: the earlier in the key list", db, "銘柄検索(&F)...", cmd_meigarasearch, "銘柄検索(&F)...\tF5" },
        { "unbound strips an old key name", db, "証券コード(&C)\tCtrl+Q", cmd_codemenu, "証券コード(&C)" },
        { "unbound without a tab", db, "社名(&N)", cmd_syameimenu, "社名(&N)" },
        { "the renamed help command", db, "ヘルプ(&H)", cmd_help, "ヘルプ(&H)\tF1" },
        { "empty table leaves the caption", empty, "日足(&D)\tCtrl+D", cmd_daydata, "日足(&D)\tCtrl+D" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(menukeycaption(c.db, c.caption, c.code), c.expected) << c.name;

    // With Ctrl+D now unbound and Shift+F1 unbound above, no key is left for 日足, so the tab is
    // removed.
    bind(db, "Ctrl+D", cmd_none);
    EXPECT_EQ(menukeycaption(db, "日足(&D)\tCtrl+D", cmd_daydata), "日足(&D)");
}

} // namespace key_table_test
