// The ranking window headless, opened as the user opens it: the real main window started on a data folder with a
// ranking and its history copies, its 銘柄選択 → ランキング銘柄 item, and the chart window that a pick shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "analysis/ranking_csv.h"
#include "analysis/rankselect_form.h"
#include "app/app.h"
#include "chart/chart_form.h"
#include "config/folders.h"
#include "lists/input_brand_form.h"
#include "lists/mnu_form.h"
#include "platform/files.h"
#include "platform/qt/window_registry.h"
#include "ranking_fixture.h"
#include "shell/mdi_form.h"
#include "support/fixed_clock.h"
#include "support/main_window_fixture.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace rankselect_form_test {

namespace {

using ranking_testing::RankStock;

// The six stocks with item values moved by `shift`, for a history copy that differs from the current file.
std::vector<RankStock> shifted(double shift)
{
    // Item 1 grows by the shift, and by ten times the shift for SMAL. With 1000 this gives SMAL
    // 10500, DEL 4000, ABC 3500, ZZ 3000, MSFT 2500 and AA 2000, so SMAL leads the copy's
    // descending order.
    std::vector<RankStock> stocks = ranking_testing::sixstocks();
    for (RankStock& s : stocks)
        s.values[1] += shift * (s.code == "SMAL" ? 10 : 1);
    return stocks;
}

// The program on a data folder of the six stocks, with "vemo.rnk" and two history copies in the settings folder.
struct Program : testing_support::MainWindowProgram {
    Program()
    {
        const std::filesystem::path data = dir.path() / "data";
        std::filesystem::create_directories(data);
        // The master goes in a data subfolder, while the ranking files go in the temp folder
        // itself, which serves as the settings folder.
        ranking_testing::writemaster(ranking_testing::sixstocks(), data);
        store::Database master;
        // This local master is loaded only so that writeranking can place each record at its
        // stock's data record.
        ranking_testing::loadmaster(master, data);
        ranking_testing::writeranking(master, dir / "vemo.rnk", ranking_testing::sixstocks());
        ranking_testing::RankFileHeading older;
        older.date = platform::makedate(2024, 1, 4);
        older.titles[1] = "売買高";
        // The older copy differs in date, in item 1's title and in its values, so a switch to it
        // shows in the date label, the key list and the row order.
        ranking_testing::writeranking(master, dir / "vemom000.rnk", shifted(1000), older);
        ranking_testing::RankFileHeading refused;
        // This copy claims the full master count, ^DJI included, which makes the load refuse it.
        refused.count = master.stock_count;
        ranking_testing::writeranking(master, dir / "vemom001.rnk", ranking_testing::sixstocks(), refused);
        // The folder settings are given with a trailing slash.
        system_dir = data.string() + "/";
        platform::write_text_lines(dir.path() / "vemo.ini",
            { "[Bus]", "system_dir=" + system_dir, "random_dir=" + system_dir, "daily_random_dir=" + system_dir });
        // The program looks for vemo.ini and the ranking files in the temp folder.
        app.folders.program_dir = app.folders.Vemoinidir = config::asfolder(dir.path());
    }

    void start()
    {
        // The chart, menu and picker forms are registered so that picks and menus open real
        // windows.
        MainWindowProgram::start({ chart::registerchartform, lists::registermnuform, lists::registerpickerforms });
    }

    // 銘柄選択 → ランキング銘柄, running `steps` on the window while it is open.
    void openranking(std::function<void(rankselect_Form&)> steps)
    {
        testing_support::openmodal(mainitem("meigara_mnuselect_70"), steps, &rankselect_Form::Command2_Click);
    }

    chart_Form* chart() const { return qobject_cast<chart_Form*>(windows.existing("chart_Form")); }

    std::string system_dir;
};

std::vector<std::string> codes(const rankselect_Form& w)
{
    std::vector<std::string> out;
    for (int r = 1; r <= analysis::kRankPageRows; ++r)
        out.push_back(w.page().at(r, analysis::kRankCodeColumn).text);
    return out;
}

// Rows past a list's end are blank, so the expected codes are padded with empty strings to a full
// page.
std::vector<std::string> shown(const std::vector<std::string>& filled)
{
    std::vector<std::string> out = filled;
    out.resize(analysis::kRankPageRows);
    return out;
}

QStringList entries(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// A mouse press at the centre of a data row's cell (grid row r ≥ 1 is the table's row r − 1).
void presscell(QTableWidget* table, int row, int col)
{
    // The table has no data row for grid row 0; the header lives in the horizontal header view.
    const QPointF at = table->visualRect(table->model()->index(row - 1, col)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, table->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &press);
}

// The user's choice of a list entry: the entry becomes current and the list reports the choice.
void choose(QComboBox* combo, int entry)
{
    combo->setCurrentIndex(entry);
    // setCurrentIndex alone does not emit activated, because Qt emits that signal only on a user's
    // choice. The test emits it to stand for the user.
    emit combo->activated(entry);
}

TEST(RankingWindow, ARowClickShowsThatStocksChart)
{
    Program p;
    ASSERT_NO_FATAL_FAILURE(p.start());
    // Set to a nonzero date so the test can see that a pick resets it to 0.
    p.app.chart_window.mark_date = 45000;
    p.openranking([&](rankselect_Form& w) {
        // The title pads 出来高 to five characters, the same as the key list entry.
        EXPECT_EQ(w.windowTitle().toStdString(), "株価ランキング（出来高  ：降順）") << "the stored key 1, descending";
        // With two copies on disk, the list holds both copies, then vemo.rnk, which is selected.
        EXPECT_EQ(entries(w.rankfile_Combo), (QStringList { "vemom000.rnk", "vemom001.rnk", "vemo.rnk" }));
        EXPECT_EQ(w.rankfile_Combo->currentIndex(), 2);
        EXPECT_EQ(w.rankday_Label->text().toStdString(), "2024/01/05");
        EXPECT_EQ(entries(w.rankselect_Combo).first().toStdString(), "銘柄コード");
        EXPECT_EQ(w.rankselect_Combo->currentIndex(), 1);
        EXPECT_EQ(w.showsijyou_Combo->currentIndex(), 0);
        EXPECT_TRUE(w.ranksearch_Option[1]->isChecked());
        // Descending by item 1: DEL 3000, ABC 2500, ZZ 2000, MSFT 1500, AA 1000, SMAL 500.
        EXPECT_EQ(codes(w), shown({ "DEL", "ABC", "ZZ", "MSFT", "AA", "SMAL" }));
        EXPECT_EQ(w.MSFlexGrid1->item(3, 1)->text().toStdString(), "MSFT") << "the table shows the rows";
        // This presses the name cell of grid row 4, which holds MSFT.
        presscell(w.MSFlexGrid1, 4, 2);
        EXPECT_FALSE(w.isVisible()) << "a pick closes the window";
    });
    EXPECT_EQ(p.app.lists.rank_code, "MSFT");
    EXPECT_EQ(p.app.chart_window.mark_date, 0);
    ASSERT_NE(p.chart(), nullptr);
    EXPECT_EQ(p.chart()->windowTitle().toStdString(), "チャート銘柄：MICROSOFTCORPORA(MSFT)");
    // Only the first four characters of the current slot's code are compared.
    EXPECT_EQ(p.app.db.cur_slot.code.substr(0, 4), "MSFT");
}

TEST(RankingWindow, KeyDirectionMarketAndScrollResortTheRows)
{
    Program p;
    ASSERT_NO_FATAL_FAILURE(p.start());
    p.openranking([&](rankselect_Form& w) {
        struct Step {
            const char* name;
            std::function<void()> act;
            std::vector<std::string> rows;
            const char* caption;
        };
        // After each step, the list restarts at position 1 and the scroll bar returns to 1.
        const std::vector<Step> steps {
            { "ascending", [&] { w.ranksearch_Option[0]->click(); }, { "SMAL", "AA", "MSFT", "ZZ", "ABC", "DEL" },
                "株価ランキング（出来高  ：昇順）" },
            { "by code", [&] { choose(w.rankselect_Combo, 0); }, { "AA", "ABC", "DEL", "MSFT", "SMAL", "ZZ" },
                "株価ランキング（銘柄コード：昇順）" },
            { "the NA market", [&] { choose(w.showsijyou_Combo, 2); }, { "MSFT", "SMAL" },
                "株価ランキング（銘柄コード：昇順）" },
            { "item 4 descending by the sort button",
                [&] {
                    // The key and the direction are set without any activation signal, so they
                    // only take effect when Command1 is clicked.
                    w.rankselect_Combo->setCurrentIndex(4);
                    w.ranksearch_Option[1]->setChecked(true);
                    w.Command1->click();
                },
                { "MSFT", "SMAL" }, "株価ランキング（ＰＥＲ  ：降順）" },
            { "the other markets", [&] { choose(w.showsijyou_Combo, 3); }, { "ZZ" },
                "株価ランキング（ＰＥＲ  ：降順）" },
            { "a scroll below a short list's end keeps the first position", [&] { w.VScroll1->setValue(4); }, { "ZZ" },
                "株価ランキング（ＰＥＲ  ：降順）" },
        };
        for (const Step& s : steps) {
            s.act();
            EXPECT_EQ(codes(w), shown(s.rows)) << s.name;
            EXPECT_EQ(w.windowTitle().toStdString(), s.caption) << s.name;
            EXPECT_EQ(w.VScroll1->value(), 1) << s.name;
            EXPECT_EQ(w.page().at(1, 0).text, "1") << s.name;
        }
        for (int r = 2; r <= analysis::kRankPageRows; ++r)
            EXPECT_EQ(w.page().at(r, 0).text, "") << r << ": rows past the list's end show no position";
    });
    // The key, the direction (1 is descending) and the market are kept in the settings and the
    // database after the window closes.
    EXPECT_EQ(p.app.settings.stockranking.rank_sort_key, 4);
    EXPECT_EQ(p.app.settings.stockranking.rank_sort_array, 1);
    EXPECT_EQ(p.app.db.rank_market, 3);

    // The choice outlives the window.
    p.openranking([&](rankselect_Form& w) {
        EXPECT_EQ(w.rankselect_Combo->currentIndex(), 4);
        EXPECT_EQ(w.showsijyou_Combo->currentIndex(), 3);
        EXPECT_TRUE(w.ranksearch_Option[1]->isChecked());
        EXPECT_EQ(codes(w), shown({ "ZZ" }));
    });
}

TEST(RankingWindow, HistoryCopiesVanishedCopiesAndHeaderTips)
{
    Program p;
    ASSERT_NO_FATAL_FAILURE(p.start());
    p.openranking([&](rankselect_Form& w) {
        choose(w.rankfile_Combo, 0);
        EXPECT_EQ(w.rankday_Label->text().toStdString(), "2024/01/04");
        // The key entry pads the copy's three-character title to five characters. The header cell
        // below shows the title unpadded.
        EXPECT_EQ(w.rankselect_Combo->itemText(1).toStdString(), "売買高  ") << "the copy's own titles";
        EXPECT_EQ(w.MSFlexGrid1->horizontalHeaderItem(3)->text().toStdString(), "売買高");
        EXPECT_EQ(w.windowTitle().toStdString(), "株価ランキング（売買高  ：降順）");
        EXPECT_EQ(codes(w), shown({ "SMAL", "DEL", "ABC", "ZZ", "MSFT", "AA" })) << "SMAL leads in this copy";
        // The chosen file entry is recorded in the shell state. After the window closes it keeps
        // the last choice, 2.
        EXPECT_EQ(p.app.shell.rank_file_no, 0);

        // The header's item cells show the item's full title from the settings; other presses clear it.
        w.MSFlexGrid1_MouseDown(1, 0, 0, 4);
        EXPECT_EQ(w.MSFlexGrid1->toolTip().toStdString(), "前日比率ランキング");
        w.MSFlexGrid1_MouseDown(2, 0, 0, 4);
        EXPECT_EQ(w.MSFlexGrid1->toolTip().toStdString(), "");
        w.MSFlexGrid1_MouseDown(1, 0, 0, 9);
        EXPECT_EQ(w.MSFlexGrid1->toolTip().toStdString(), "γ値ランキング");
        w.MSFlexGrid1_MouseDown(1, 0, 0, 2);
        EXPECT_EQ(w.MSFlexGrid1->toolTip().toStdString(), "");
        // A real press on the header's cell of item 5.
        QHeaderView* header = w.MSFlexGrid1->horizontalHeader();
        // Header section 7 is item 5, because items start at column 3.
        const QPointF at(header->sectionViewportPosition(7) + header->sectionSize(7) / 2.0, header->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &press);
        EXPECT_EQ(w.MSFlexGrid1->toolTip().toStdString(), "α値ランキング");
        // A right press on a data row neither picks a stock nor closes the window.
        w.MSFlexGrid1_MouseDown(2, 0, 1, 1);
        EXPECT_TRUE(w.isVisible()) << "a right press picks nothing";

        // A copy gone from the disk shows no rows, and reading it creates nothing.
        std::filesystem::remove(p.dir / "vemom000.rnk");
        // Choosing the entry again reads the file from disk, which is now gone, so the rows come
        // out empty.
        choose(w.rankfile_Combo, 0);
        EXPECT_EQ(codes(w), shown({}));
        EXPECT_EQ(w.page().at(1, 0).text, "");
        EXPECT_FALSE(std::filesystem::exists(p.dir / "vemom000.rnk"));
        // Row 1 has no code, so a left press there does not pick anything.
        w.MSFlexGrid1_MouseDown(1, 0, 1, 1);
        EXPECT_TRUE(w.isVisible()) << "a press on a row without a code does nothing";

        choose(w.rankfile_Combo, 2);
        EXPECT_EQ(codes(w), shown({ "DEL", "ABC", "ZZ", "MSFT", "AA", "SMAL" }));
    });
    // No pick happened, so no ranking code was stored.
    EXPECT_EQ(p.app.lists.rank_code, "");
    EXPECT_EQ(p.app.shell.rank_file_no, 2);
}

TEST(RankingWindow, TheCsvButtonAsksForTheKindAndWritesItsFile)
{
    Program p;
    ASSERT_NO_FATAL_FAILURE(p.start());
    const std::filesystem::path folder = p.system_dir;
    p.openranking([&](rankselect_Form& w) {
        // The typed answer 2 picks the NA market. The file name joins the ranking date with that
        // answer, and it holds a header plus MSFT and SMAL.
        p.prompter.type("2");
        w.csv_command->click();
        ASSERT_EQ(p.prompter.prompts().size(), 1u);
        EXPECT_EQ(p.prompter.prompts()[0].text, analysis::kRankCsvPrompt);
        EXPECT_EQ(p.prompter.prompts()[0].title, "ポルカナ");
        auto lines = platform::read_text_lines(folder / "R20240105_2.csv");
        ASSERT_TRUE(lines);
        EXPECT_EQ(lines->size(), 3u) << "the header and the NA market's two stocks";
        EXPECT_TRUE(w.csv_command->isEnabled());
        EXPECT_TRUE(p.prompter.shown().empty()) << "success is silent";

        // Cancel writes nothing.
        p.prompter.type(std::nullopt);
        w.csv_command->click();
        EXPECT_FALSE(platform::isfile(folder / "R20240105_0.csv"));

        // The market export of the shown market.
        choose(w.showsijyou_Combo, 1);
        // This export follows the market shown in the list, entry 1, which gives the F-prefixed
        // file.
        w.setrankselectcsvfile();
        EXPECT_TRUE(platform::isfile(folder / "F20240105.csv"));

        // A write failure is said in a message and the button comes back.
        p.app.settings.bus.system_dir = (p.dir / "vemo.ini").string() + "/";
        p.prompter.type("0");
        w.csv_command->click();
        ASSERT_EQ(p.prompter.shown().size(), 1u);
        EXPECT_EQ(p.prompter.shown()[0].title, "ポルカナ（株価ランキング）");
        EXPECT_EQ(p.prompter.texts()[0].rfind("ランキングのＣＳＶファイルを書き込めませんでした。", 0), 0u);
        EXPECT_TRUE(w.csv_command->isEnabled());
        // The folder is restored so that later steps can write again.
        p.app.settings.bus.system_dir = p.system_dir;

        // A refused ranking file: its message on loading, then no file whatever the answer.
        choose(w.rankfile_Combo, 1);
        ASSERT_EQ(p.prompter.shown().size(), 2u);
        EXPECT_NE(p.prompter.texts()[1].find("vemom001.rnkのランキングファイルは以前のバージョン"), std::string::npos);
        EXPECT_EQ(codes(w), shown({}));
        // The prompt is still asked, and that is how the answer gets used, but neither export
        // writes a file or shows a message.
        p.prompter.type("0");
        w.csv_command->click();
        w.setrankselectcsvfile();
        EXPECT_EQ(p.prompter.shown().size(), 2u);
    });
    EXPECT_FALSE(platform::isfile(folder / "R20240105_0.csv"));
    EXPECT_FALSE(platform::isfile(folder / "R20240105.csv"));
    // Every scripted answer was used, so the kind question was asked on each button click, the
    // refused file included.
    EXPECT_FALSE(p.prompter.answers_left());
}

// The CSV button's menu, opened with the right button, writes the shown market's file: the same bytes as the
// market export itself, one line per entry of that market, and no message.
TEST(RankingWindow, TheCsvButtonsMenuExportsTheShownMarket)
{
    Program p;
    ASSERT_NO_FATAL_FAILURE(p.start());
    const std::filesystem::path folder = p.system_dir;
    testing_support::TempDir expected_dir;
    p.openranking([&](rankselect_Form& w) {
        // Line counts are one header plus the market's stocks. All six stocks count, the deleted
        // one included, so all markets give 7, NY gives 4 (AA, ABC, DEL), NA gives 3 and the other
        // markets give 2.
        const struct {
            int market;
            const char* file;
            std::size_t lines; // the header and the market's entries
        } cases[] = {
            { 0, "R20240105.csv", 7 },
            { 1, "F20240105.csv", 4 },
            { 2, "S20240105.csv", 3 },
            { 3, "O20240105.csv", 2 },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.file);
            choose(w.showsijyou_Combo, c.market);
            const QPoint at_button(2, 2);
            // A context-menu event on the button opens its menu, as a right click would.
            QContextMenuEvent right_button(QContextMenuEvent::Mouse, at_button, w.csv_command->mapToGlobal(at_button));
            QApplication::sendEvent(w.csv_command, &right_button);
            ASSERT_TRUE(w.csv_menu->isVisible());
            const QPointF at = w.csv_menu->actionGeometry(w.market_csv_action).center();
            // The menu action is triggered by a press and a release at its centre.
            for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
                QMouseEvent e(type, at, w.csv_menu->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(w.csv_menu, &e);
            }
            const std::optional<std::vector<std::string>> lines = platform::read_text_lines(folder / c.file);
            ASSERT_TRUE(lines);
            EXPECT_EQ(lines->size(), c.lines);
            // The library export runs on the same database and settings into a separate folder, so
            // the window's file can be compared with it byte for byte.
            ASSERT_EQ(analysis::setrankselectcsvfile(
                          p.app.db, analysis::rankitems(p.app.settings.stockranking), expected_dir.path(), p.prompter),
                analysis::CsvOutcome::Written);
            EXPECT_EQ(testing_support::read_bytes(folder / c.file), testing_support::read_bytes(expected_dir / c.file));
            EXPECT_TRUE(w.csv_command->isEnabled());
        }
        // The menu path never asks for a kind and never shows a message.
        EXPECT_FALSE(platform::isfile(folder / "R20240105_0.csv")) << "the kind export's question was not asked";
        EXPECT_TRUE(p.prompter.prompts().empty());
        EXPECT_TRUE(p.prompter.shown().empty());
    });
}

} // namespace

} // namespace rankselect_form_test
