// Folders that do not exist and trade files that cannot be read, through the start-up of the real main window: the
// program reaches its main window, says what it could not use, and leaves the files as they were.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "chart/chart_form.h"
#include "config/folders.h"
#include "ledger/new_trade.h"
#include "ledger/torihiki_form.h"
#include "platform/date.h"
#include "platform/files.h"
#include "store/trade_file.h"
#include "support/currency_values.h"
#include "support/db_builder.h"
#include "support/main_window_fixture.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "support/without_privileges.h"

namespace startup_files_form_test {

namespace {

namespace fs = std::filesystem;
using testing_support::cy;

const std::string kNoIntradayFolder
    = "リアルタイム株価データのフォルダがありません。リアルタイム株価データを使わずに続けます。"
      "\r\n環境設定でフォルダを指定して下さい。";

store::TradeRec entry(int number, int kind, double date, double price)
{
    store::TradeRec e;
    e.trade_number = static_cast<std::int16_t>(number);
    e.local_number = 1;
    e.kind = static_cast<std::int16_t>(kind);
    e.trade_date = date;
    e.code = "IBM";
    e.price = cy(price);
    e.shares = cy(100);
    e.tax_mode = 1;
    e.fee_plan = 1;
    return e;
}

// The bytes of a ledger of one trade not yet sold (100 IBM bought at 10), its header counting `count` entries.
std::string tradebytes(int count)
{
    store::TradeHeader header;
    header.count = static_cast<std::int16_t>(count);
    header.last_trade_number = 2;
    header.cash = 500;
    return store::encodetradeheader(header).bytes() + store::encodetraderec(entry(1, 1, 40000, 10)).bytes()
        + store::encodetraderec(entry(2, 101, 0, 0)).bytes();
}

// Every entry under a folder, by its path below it: a folder's entry is "<folder>", a file's its bytes.
std::map<std::string, std::string> tree(const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        entries[fs::relative(e.path(), folder).string()]
            = e.is_directory() ? "<folder>" : testing_support::read_bytes(e.path());
    return entries;
}

// A data folder of the index and IBM, with the settings file naming it; `adjust` changes the [Bus] lines and the
// trade file before the main window starts.
struct Program : testing_support::MainWindowProgram {
    struct Bus {
        std::string system_dir, random_dir, daily_random_dir, meisai_file;
    };

    explicit Program(const std::function<void(Program&, Bus&)>& adjust)
    {
        clock.set_utc(2005, 6, 1, 3);
        app.folders.program_dir = app.folders.Vemoinidir = config::asfolder(dir.path());
        settings = dir.path();
        testing_support::DbBuilder data;
        data.days(40, platform::makedate(2005, 1, 3));
        data.stock("^DJI", "DOW").market(3);
        data.stock("IBM", "IBM Inc.").closes(1, std::vector<double>(40, 12));
        data.write(datadir());
        const std::string folder = datadir().string() + "/";
        Bus bus { folder, folder, folder, (datadir() / "vemo.trn").string() };
        testing_support::write_bytes(datadir() / "vemo.trn", tradebytes(2));
        adjust(*this, bus);
        // A settings folder of its own is the one the registry names.
        if (config::asfolder(settings) != config::asfolder(app.folders.program_dir))
            testing_support::write_bytes(
                dir / "registry.ini", "[VEMO\\Common]\r\nVemoinidir=" + config::asfolder(settings).string() + "\r\n");
        platform::write_text_lines(settings / "vemo.ini",
            { "[Bus]", "system_dir=" + bus.system_dir, "random_dir=" + bus.random_dir,
                "daily_random_dir=" + bus.daily_random_dir, "meisai_file =" + bus.meisai_file });
    }

    fs::path datadir() const { return dir.path() / "data"; }
    // The folder of vemo.ini; the program folder unless a case moves it.
    fs::path settings;

    // Opens the ledger from the main menu and runs `steps` while it is open; closes it with 終了.
    void openledger(const std::function<void(torihiki_Form&)>& steps)
    {
        bool ran = false;
        testing_support::whenopen<torihiki_Form>(
            [steps](torihiki_Form& w) {
                steps(w);
                if (w.isVisible())
                    w.cancelcmd->click();
            },
            &ran);
        QAction* item = mainitem("vemo_trans");
        ASSERT_NE(item, nullptr);
        item->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(ran);
    }
};

} // namespace

// Each case starts the program on a folder or trade file it cannot use: the start-up reaches the main window with
// the messages given, the settings and ledger menus can be used (the data menus only where this copy owns the
// program folder), and the trade file (or its absence), every file of the data folder the case names and the whole
// folder that cannot be written stay as they were, through the start, a visit of the ledger and the shut-down.
TEST(StartupFiles, FoldersAndTradeFilesThatCannotBeUsedNeverEndTheStartUp)
{
    struct Case {
        const char* name;
        std::function<void(Program&, Program::Bus&)> adjust;
        std::function<std::vector<std::string>(const Program&)> messages;
        bool ledger_usable; // the ledger opens with its trade and its commands on
        // A folder the program may read but not write, nothing in it changed through the whole run; none when empty.
        std::function<fs::path(const Program&)> readonly = {};
        bool data_menus = true; // the menus that change the price database are on
    };
    // The file is named; the reason, as the system words it, follows.
    const auto unusable = [](const fs::path& file) {
        return std::string(ledger::kUnusableTradeFileText) + "\r\n" + file.string() + "\r\n";
    };
    // A marker that cannot be made is said once with the folder and the reason; the reason's words are the system's.
    const auto nomarker = [](const std::string& start, const fs::path& folder, const char* marker) {
        return start + "\r\n" + config::asfolder(folder).string() + "\r\n起動中の印のファイルを開けません："
            + (folder / marker).string() + "（";
    };
    const std::string noprogrammarker = "プログラムフォルダに起動中の印（vemo.act）を作成できないため、"
                                        "読み取り専用で開きます。\r\n株価データを変更するメニューは使用できません。";
    const std::string nosettingsmarker
        = "設定フォルダに起動中の印（vemouser.act）を作成できないため、銘柄リストは変更できません。";
    const Case cases[] = {
        { "a program folder whose marker's name is a folder's",
            [](Program& p, Program::Bus&) { fs::create_directories(p.dir / "vemo.act" / "x"); },
            [&](const Program& p) {
                return std::vector<std::string> { nomarker(noprogrammarker, p.dir.path(), "vemo.act") };
            },
            true, {}, false },
        { "a settings folder whose marker's name is a folder's",
            [](Program& p, Program::Bus&) { fs::create_directories(p.dir / "vemouser.act" / "x"); },
            [&](const Program& p) {
                return std::vector<std::string> { nomarker(nosettingsmarker, p.dir.path(), "vemouser.act") };
            },
            true },
        { "a program folder that cannot be written",
            [](Program& p, Program::Bus&) {
                p.app.folders.program_dir = p.dir / "program";
                fs::create_directories(p.app.folders.program_dir);
            },
            [&](const Program& p) {
                return std::vector<std::string> { nomarker(noprogrammarker, p.dir / "program", "vemo.act") };
            },
            true, [](const Program& p) { return p.dir / "program"; }, false },
        { "a settings folder that cannot be written, with its lists and keys",
            [](Program& p, Program::Bus&) {
                p.settings = p.dir / "user";
                for (const char* file : { "vemo.swk", "vemo.per", "vemo.ser", "vemo.key", "vemo.ana" })
                    testing_support::write_bytes(p.settings / file, std::string(64, '\0'));
            },
            [&](const Program& p) {
                return std::vector<std::string> { nomarker(nosettingsmarker, p.dir / "user", "vemouser.act") };
            },
            true, [](const Program& p) { return p.dir / "user"; } },
        { "an intraday folder that does not exist",
            [](Program& p, Program::Bus& bus) { bus.daily_random_dir = (p.dir / "typo").string() + "/"; },
            [](const Program& p) {
                return std::vector<std::string> { kNoIntradayFolder + "\r\n" + (p.dir / "typo").string() + "/" };
            },
            true },
        { "price and intraday folders that do not exist, as a mistyped price folder saves them",
            [](Program& p, Program::Bus& bus) {
                bus.random_dir = bus.daily_random_dir = (p.dir / "typo").string() + "/";
            },
            [](const Program& p) {
                // The price series reader names the folder, not each price file it lacks there.
                return std::vector<std::string> { "株価データのフォルダがありません。株価は表示しません。\r\n"
                        + (p.dir / "typo").string() + "/\r\n環境設定でフォルダを指定して下さい。",
                    kNoIntradayFolder + "\r\n" + (p.dir / "typo").string() + "/" };
            },
            true },
        { "a trade file in a folder that does not exist",
            [](Program& p, Program::Bus& bus) { bus.meisai_file = (p.dir / "gone" / "vemo.trn").string(); },
            [unusable](const Program& p) { return std::vector<std::string> { unusable(p.dir / "gone" / "vemo.trn") }; },
            false },
        { "a trade file whose header counts more entries than it holds",
            [](Program& p, Program::Bus&) { testing_support::write_bytes(p.datadir() / "vemo.trn", tradebytes(6)); },
            [unusable](const Program& p) { return std::vector<std::string> { unusable(p.datadir() / "vemo.trn") }; },
            false },
        { "a trade file that is a folder",
            [](Program& p, Program::Bus&) {
                fs::remove(p.datadir() / "vemo.trn");
                fs::create_directories(p.datadir() / "vemo.trn" / "x");
            },
            [unusable](const Program& p) { return std::vector<std::string> { unusable(p.datadir() / "vemo.trn") }; },
            false },
        { "a trade file that cannot be written",
            [](Program& p, Program::Bus&) {
                fs::permissions(p.datadir() / "vemo.trn", fs::perms::owner_read | fs::perms::group_read);
            },
            [](const Program&) { return std::vector<std::string> {}; }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program p(c.adjust);
        std::optional<testing_support::WithoutPrivileges> user;
        std::map<std::string, std::string> readonly_before;
        if (c.readonly) {
            const fs::path folder = c.readonly(p);
            fs::permissions(p.dir.path(), fs::perms::all);
            user.emplace(p.dir.path());
            fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                fs::perm_options::remove);
            if (!user->ok || std::ofstream(folder / "probe").is_open()) {
                fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
                std::cout << "[ SKIPPED  ] " << c.name << ": the folder cannot be made read only here\n";
                continue;
            }
            readonly_before = tree(folder);
        }
        // The files of the data folder that no step may change here: the price files, and a trade file the ledger
        // could not use (a usable one is written as the ledger closes).
        std::map<std::string, std::string> kept;
        for (const auto& [name, bytes] : tree(p.datadir()))
            if ((!c.ledger_usable && name.rfind("vemo.trn", 0) == 0)
                || (name.rfind("vemo", 0) == 0 && name.size() == 11 && name.ends_with(".dat")))
                kept[name] = bytes;
        ASSERT_FALSE(kept.empty());
        ASSERT_EQ(p.startmain({ chart::registerchartform }), shell::StartupResult::Ready)
            << testing::PrintToString(p.prompter.texts()) << testing_support::read_bytes(p.dir / "vemoerr.txt");
        const std::vector<std::string> expected = c.messages(p);
        const std::vector<std::string> texts = p.prompter.texts();
        ASSERT_EQ(texts.size(), expected.size()) << testing::PrintToString(texts);
        for (std::size_t i = 0; i < texts.size(); ++i)
            // A reason the system words is compared up to its start.
            EXPECT_EQ(texts[i].substr(0, expected[i].size()), expected[i]);
        EXPECT_FALSE(fs::exists(p.dir / "typo")) << "no folder is made in the mistyped one's place";
        EXPECT_FALSE(fs::exists(p.dir / "gone"));
        EXPECT_TRUE(p.mainitem("vemo_ini")->isEnabled()) << "the settings dialog can be reached";
        for (const char* menu : { "kabuka_updateselect", "vemo_maintenance", "vemo_marketanalysisselect" }) {
            auto* item = p.main->findChild<QMenu*>(menu);
            ASSERT_NE(item, nullptr) << menu;
            EXPECT_EQ(item->menuAction()->isEnabled(), c.data_menus) << menu;
        }
        p.prompter.clear();

        p.openledger([&](torihiki_Form& w) {
            EXPECT_EQ(w.torihikicmd[1]->isEnabled(), c.ledger_usable);
            EXPECT_EQ(w.kaitxt[2]->text().toStdString(), c.ledger_usable ? "IBM" : "");
            EXPECT_EQ(p.app.db.trade_header.count, c.ledger_usable ? 2 : 0);
            if (!c.ledger_usable) {
                // The cash box stays locked: nothing the ledger could write over the file is taken.
                w.moneytxt_DblClick();
                EXPECT_TRUE(w.moneytxt->isReadOnly());
                w.torihikicmd_Click(1);
            }
        });
        EXPECT_TRUE(p.prompter.texts().empty())
            << "the ledger the start-up read is shown as it is: " << testing::PrintToString(p.prompter.texts());
        p.main->close();
        std::map<std::string, std::string> after;
        for (const auto& [name, bytes] : tree(p.datadir()))
            if (kept.count(name))
                after[name] = bytes;
        EXPECT_EQ(after, kept) << "the price files, and a trade file that could not be used, are as they were";
        fs::permissions(p.datadir() / "vemo.trn", fs::perms::owner_all, fs::perm_options::add);
        if (c.readonly) {
            EXPECT_EQ(tree(c.readonly(p)), readonly_before) << "nothing in the folder was created or changed";
            fs::permissions(c.readonly(p), fs::perms::owner_all, fs::perm_options::add);
        }
    }
}

} // namespace startup_files_form_test
