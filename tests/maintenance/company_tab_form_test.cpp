// The company tab of the user-maintenance window, opened from the real main window: the web tools' states as the
// window is designed, the code field's look-ups, the company pages fetched from a local server, 売買単位 and
// 財務指標 called directly.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "chart/main_window_app.h"
#include "company/indicators.h"
#include "config/settings.h"
#include "lists/input_brand_form.h"
#include "lists/meigaraselect2_form.h"
#include "maintenance/maintenance_form.h"
#include "platform/currency.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/company_files.h"
#include "store/database.h"
#include "store/lookups.h"
#include "store/text_helpers.h"
#include "support/eucjp_text.h"
#include "support/local_http_server.h"
#include "support/main_window_fixture.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace company_tab_form_test {

namespace fs = std::filesystem;
using testing_support::LocalHttpServer;
using testing_support::Started;

namespace {

void registerwindows(App& app, platform::WindowRegistry& windows)
{
    maintenance::registermaintenanceform(app, windows);
    lists::registerpickerforms(app, windows);
}

std::string sjis(std::string_view text) { return platform::utf8_to_cp932(text); }

// The company pages take numeric codes: IBM becomes 1301 in the loaded master and index (the master stays in code
// order), with a reading of its own.
constexpr const char* kNumericCode = "1301";

struct CompanyWindow {
    Started s { registerwindows };
    LocalHttpServer server;

    explicit CompanyWindow(bool numeric = true)
    {
        if (!numeric)
            return;
        for (store::StockRec& stock : s.app.db.stock_table)
            if (stock.code.rfind("IBM ", 0) == 0)
                stock.code = "1301    ";
        for (store::IndexRec& entry : s.app.db.index_table)
            if (entry.code.rfind("IBM ", 0) == 0) {
                entry.code = "1301    ";
                entry.reading = "AI BI EMU";
            }
    }
    // vemo.ini with [Download] `keys` set to the local server.
    void site(const std::vector<std::string>& keys)
    {
        std::vector<std::string> lines
            = platform::read_text_lines(s.dir.path() / "vemo.ini").value_or(std::vector<std::string> {});
        lines.push_back("[Download]");
        for (const std::string& key : keys)
            lines.push_back(key + "=" + server.url(""));
        platform::write_text_lines(s.dir.path() / "vemo.ini", lines);
    }
    void open(const std::function<void(maintenance_Form&)>& steps)
    {
        testing_support::openmodal<maintenance_Form>(
            testing_support::mainitem(s.main, "user_maintenance_1"),
            [&steps](maintenance_Form& f) {
                f.SSTab1->setCurrentIndex(1);
                steps(f);
            },
            &maintenance_Form::Command12_Click);
    }
    fs::path system() const { return config::storeoptions(s.app.settings, s.app.folders).system_dir; }
    fs::path page(std::string_view folder) const
    {
        return s.dir.path() / "nikkei" / folder / (std::string(kNumericCode) + ".txt");
    }
    int record(std::string_view code) const
    {
        const int position = store::findstockrecord(s.app.db, code);
        return position == store::kNoValue ? position
                                           : s.app.db.stock_table[static_cast<std::size_t>(position)].data_record;
    }
};

// Leaving the code field as the user does (by the tab key) or for another window.
void leave(QLineEdit* field, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QFocusEvent out(QEvent::FocusOut, reason);
    QApplication::sendEvent(field, &out);
}

std::string text(const QLabel* label) { return label->text().trimmed().toStdString(); }

// A company page of kinds 1 to 3 (Shift_JIS): its text follows the search line.
std::string outlinepage(std::string_view body)
{
    return sjis("<TD>株価サーチ：</TD></TR><TD>") + sjis(body) + "</TD></TR>";
}

// The four kinds' pages of 1301, each with a text of its own; kind 0 is EUC-JP.
struct KindPage {
    std::string path;
    std::string body;
    std::string_view folder;
    std::string text;
};
std::vector<KindPage> kindpages()
{
    return {
        { "/cgi-bin/k-detail.cgi?ID=11301", testing_support::eucjp("<TD>決算</TD></TR>"), "database",
            sjis("決算\r\n") },
        { "/cdb/compinfo.cfm?scode=1301", outlinepage("概要"), "company", sjis("概要\r\n") },
        { "/cdb/fininfo.cfm?scode=1301", outlinepage("業績"), "finance", sjis("業績\r\n") },
        { "/cdb/stockinfo.cfm?scode=1301", outlinepage("指標"), "guide", sjis("指標\r\n") },
    };
}

// The indicator block of one stock on the detail page: its head line naming the code, then a line per label.
std::string indicatorblock(const std::string& code, int shares)
{
    std::string block = "<tr><td><b>Name(NYSE:" + code + ")</b></td></tr>\n";
    const std::vector<std::pair<std::string, std::string>> rows { { "発行済株式数", std::to_string(shares) + "株" },
        { "1株配当", "1.5" }, { "1株利益", "-2" }, { "1株株主資本", "300" }, { "株主資本比率", "45.25%" },
        { "株主資本利益率", "12.5%" }, { "総資産利益率", "---" }, { "決算年月", "2004年12月" },
        { "単元株数", "100株" } };
    for (const auto& [label, value] : rows)
        block += "<tr><td>" + label + "<td>" + value + "</td></tr>\n";
    return block;
}

} // namespace

// As designed: the page buttons and 売買単位 hidden, 財務指標 (with its tooltip) and 銘柄情報 disabled, the code label
// hidden; a run of another tool of the tab leaves them so.
TEST(CompanyTab, TheWebToolsStayHiddenOrDisabled)
{
    CompanyWindow w;
    w.open([&](maintenance_Form& f) {
        const std::vector<std::string> captions { "決算書", "会社概要", "業績・財務", "投資指標", "全会社情報" };
        const auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            for (std::size_t i = 0; i < f.nikkei_cmd.size(); ++i) {
                EXPECT_TRUE(f.nikkei_cmd[i]->isHidden()) << i;
                EXPECT_EQ(f.nikkei_cmd[i]->text().toStdString(), captions[i]);
            }
            EXPECT_TRUE(f.Command37->isHidden());
            EXPECT_EQ(f.Command37->text().toStdString(), "売買単位");
            EXPECT_FALSE(f.zaimu_cmd->isEnabled());
            EXPECT_EQ(f.zaimu_cmd->text().toStdString(), "財務指標");
            EXPECT_EQ(f.zaimu_cmd->toolTip().toStdString(), "財務指標の取得");
            EXPECT_FALSE(f.Command10->isEnabled());
            EXPECT_FALSE(f.Command10->isHidden());
            EXPECT_EQ(f.Command10->text().toStdString(), "銘柄情報");
            EXPECT_TRUE(f.Label22->isHidden());
            EXPECT_EQ(f.Label22->text().toStdString(), "銘柄コード：");
            EXPECT_TRUE(f.ProgressBar4->isHidden());
        };
        check("at load");
        f.account_cmd->click(); // no statement site: one message, the run over
        ASSERT_EQ(w.s.prompter.texts().size(), 1u);
        check("after 決算情報");
        f.Command37_Click(); // no profile site: one message
        ASSERT_EQ(w.s.prompter.texts().size(), 2u);
        EXPECT_NE(w.s.prompter.texts()[1].find("company_profile_site"), std::string::npos) << w.s.prompter.texts()[1];
        check("after 売買単位");
    });
}

// Leaving the code field: the list keyword shows its note, a known code its two index names, an unknown code its
// message and an emptied field, an empty field nothing; going to another window is not leaving.
TEST(CompanyTab, LeavingTheCodeField)
{
    struct Case {
        const char* typed;
        Qt::FocusReason reason;
        std::string field_after;
        std::string label2;
        std::string label3;
        std::vector<std::string> messages;
        bool found;
    };
    const std::vector<Case> cases {
        { "*accountfile", Qt::TabFocusReason, "*accountfile", "ファイルに指定された銘柄の情報取得", "", {}, false },
        { kNumericCode, Qt::TabFocusReason, kNumericCode, "IBM CORP", "AI BI EMU", {}, true },
        { "KO", Qt::MouseFocusReason, "KO", "COCA COLA", "COCA COLA", {}, true },
        { "9999", Qt::TabFocusReason, "", "", "", { "銘柄コード：9999が見つかりません。" }, false },
        { "", Qt::TabFocusReason, "", "", "", {}, false },
        { "9999", Qt::ActiveWindowFocusReason, "9999", "old", "old", {}, false },
    };
    CompanyWindow w;
    const std::string chart_code = w.s.app.db.cur_slot.code;
    w.open([&](maintenance_Form& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + " reason " + std::to_string(c.reason));
            w.s.prompter.clear();
            f.Label3[2]->setText("old");
            f.Label3[3]->setText("old");
            f.Text6->setText(c.typed);
            leave(f.Text6, c.reason);
            EXPECT_EQ(f.Text6->text().toStdString(), c.field_after);
            EXPECT_EQ(text(f.Label3[2]), c.label2);
            EXPECT_EQ(text(f.Label3[3]), c.label3);
            EXPECT_EQ(w.s.prompter.texts(), c.messages);
            if (c.found) {
                EXPECT_EQ(f.companystock(), w.record(c.typed));
            } else if (c.reason != Qt::ActiveWindowFocusReason && c.typed != std::string("*accountfile")) {
                EXPECT_EQ(f.companystock(), store::kNoValue);
            }
        }
    });
    EXPECT_EQ(w.s.app.db.cur_slot.code, chart_code) << "the look-ups leave the chart stock";
}

// A double-click picks the stock with the stock search: the code picked goes into the field, the names wait for
// leaving it; a search closed without a pick empties the field and the labels.
TEST(CompanyTab, DoubleClickPicksTheStock)
{
    CompanyWindow w;
    w.open([&](maintenance_Form& f) {
        f.Label3[2]->setText("old");
        f.Label3[3]->setText("old");
        testing_support::whenopen<meigaraselect2_Form>([](meigaraselect2_Form& search) { search.Command4_Click(); });
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(2, 2), f.Text6->mapToGlobal(QPointF(2, 2)),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.Text6, &twice);
        const std::string picked = w.s.app.lists.search_result_code;
        ASSERT_FALSE(picked.empty());
        EXPECT_EQ(f.Text6->text().toStdString(), picked);
        EXPECT_EQ(text(f.Label3[2]), "");
        EXPECT_EQ(text(f.Label3[3]), "");
        EXPECT_EQ(f.companystock(), w.record(picked));
        EXPECT_NE(f.companystock(), store::kNoValue);

        f.Label3[2]->setText("old");
        testing_support::whenopen<meigaraselect2_Form>([](meigaraselect2_Form& search) { search.Command2_Click(); });
        f.Text6_DblClick();
        EXPECT_EQ(f.Text6->text().toStdString(), "");
        EXPECT_EQ(text(f.Label3[2]), "");
    });
    EXPECT_TRUE(w.s.prompter.texts().empty()) << testing::PrintToString(w.s.prompter.texts());
}

// Each page button fetches its kind into its folder; 全会社情報 fetches the four kinds in order. The field and the
// labels are emptied after the run; the progress and the code label are hidden again; nothing is said.
TEST(CompanyTab, ThePageButtonsWriteTheirTexts)
{
    const std::vector<KindPage> pages = kindpages();
    struct Case {
        int button;
        std::vector<std::size_t> kinds;
    };
    const Case cases[] = { { 0, { 0 } }, { 2, { 2 } }, { 4, { 0, 1, 2, 3 } } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        CompanyWindow w;
        w.site({ "company_statement_site", "company_page_site" });
        for (const KindPage& p : pages)
            w.server.serve(p.path, { 200, p.body });
        w.open([&](maintenance_Form& f) {
            f.Text6->setText(kNumericCode);
            leave(f.Text6);
            ASSERT_EQ(text(f.Label3[2]), "IBM CORP");
            f.nikkei_cmd_Click(c.button);
            EXPECT_EQ(f.Text6->text().toStdString(), "");
            EXPECT_EQ(text(f.Label3[2]), "");
            EXPECT_EQ(text(f.Label3[3]), "");
            EXPECT_TRUE(f.ProgressBar4->isHidden());
            EXPECT_TRUE(f.Label22->isHidden());
            EXPECT_TRUE(f.Label23->isHidden());
            EXPECT_TRUE(f.nikkei_cmd[static_cast<std::size_t>(c.button)]->isEnabled());
            EXPECT_TRUE(f.nikkei_cmd[static_cast<std::size_t>(c.button)]->isHidden());
        });
        std::vector<std::string> asked;
        for (std::size_t kind : c.kinds)
            asked.push_back(pages[kind].path);
        EXPECT_EQ(w.server.requests(), asked);
        for (std::size_t kind = 0; kind < pages.size(); ++kind) {
            const bool fetched = std::find(c.kinds.begin(), c.kinds.end(), kind) != c.kinds.end();
            EXPECT_EQ(fs::exists(w.page(pages[kind].folder)), fetched) << kind;
            if (fetched) {
                EXPECT_EQ(testing_support::read_bytes(w.page(pages[kind].folder)), pages[kind].text) << kind;
            }
        }
        EXPECT_TRUE(w.s.prompter.texts().empty()) << testing::PrintToString(w.s.prompter.texts());
    }
}

// An empty field, a ticker and the list keyword without its list: one exclamation box titled ポルカナ each, even
// for 全会社情報, nothing fetched, the field left as it was.
TEST(CompanyTab, ThePageButtonsRefuseWhatTheyCannotFetch)
{
    struct Case {
        const char* field;
        int button;
        std::string message;
    };
    const Case cases[] = {
        { "", 1, "必要なデータが設定されていません" },
        { "", 4, "必要なデータが設定されていません" },
        { "KO", 3, "銘柄コードが設定されていません" },
        { "KO", 4, "銘柄コードが設定されていません" },
        { "*accountfile", 4, "銘柄コードの一覧がありません：" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " button " + std::to_string(c.button));
        CompanyWindow w;
        w.site({ "company_statement_site", "company_page_site" });
        w.open([&](maintenance_Form& f) {
            f.Text6->setText(c.field);
            f.nikkei_cmd_Click(c.button);
            EXPECT_EQ(f.Text6->text().toStdString(), c.field);
            EXPECT_TRUE(f.ProgressBar4->isHidden());
            EXPECT_TRUE(f.Label22->isHidden());
        });
        ASSERT_EQ(w.s.prompter.shown().size(), 1u) << testing::PrintToString(w.s.prompter.texts());
        EXPECT_EQ(w.s.prompter.shown()[0].text.rfind(c.message, 0), 0u) << w.s.prompter.shown()[0].text;
        EXPECT_EQ(w.s.prompter.shown()[0].title, "ポルカナ");
        EXPECT_EQ(w.s.prompter.shown()[0].style.icon, platform::Icon::Exclamation);
        EXPECT_TRUE(w.server.requests().empty());
        EXPECT_FALSE(fs::exists(w.s.dir.path() / "nikkei" / "company"));
    }
}

// The code list: 中止 pressed when the second line's stock is under way ends the run before its page is asked for;
// the first text is whole, the run says it stopped, and the field is emptied.
TEST(CompanyTab, AStopEndsTheCodeListRun)
{
    CompanyWindow w;
    w.site({ "company_statement_site", "company_page_site" });
    const KindPage outline = kindpages()[1];
    w.server.serve(outline.path, { 200, outline.body });
    testing_support::write_bytes(w.s.dir.path() / "nikkei" / "accountfile.txt", "1301\r\n1301\r\n");
    w.open([&](maintenance_Form& f) {
        QPushButton* stop = f.stop_cmd[static_cast<std::size_t>(maintenance_Form::Panel::Company)];
        QObject::connect(f.ProgressBar4, &QProgressBar::valueChanged, stop, [&f, stop](int value) {
            if (value == 0) // the run's start and end
                return;
            EXPECT_FALSE(f.Label22->isHidden());
            EXPECT_EQ(f.Label23->text().toStdString(), kNumericCode);
            if (value == 100)
                stop->click();
        });
        f.Text6->setText("*accountfile");
        f.nikkei_cmd_Click(1);
        EXPECT_EQ(f.Text6->text().toStdString(), "");
        EXPECT_TRUE(f.Label22->isHidden());
    });
    EXPECT_EQ(w.server.requests(), std::vector<std::string> { outline.path });
    EXPECT_EQ(testing_support::read_bytes(w.page(outline.folder)), outline.text);
    EXPECT_EQ(w.s.prompter.texts(), std::vector<std::string> { "会社情報の取得を中止しました。" });
}

// 売買単位 asks nothing: every stock's profile page is fetched and the units written; the button stays hidden.
TEST(CompanyTab, TheUnitButtonRebuildsTheListFromThePages)
{
    CompanyWindow w;
    w.site({ "company_profile_site" });
    const std::string marker = testing_support::eucjp("【単元株数】");
    w.server.serve(
        "/biz/fundamental/1301.html", { 200, "<html>\r\n<td>" + marker + testing_support::eucjp("100株</td>\r\n") });
    w.server.serve(
        "/biz/fundamental/KO.html", { 200, "<td>" + marker + testing_support::eucjp("単元株制度なし</td>\n") });
    w.server.serve("/biz/fundamental/%5EDJI.html", { 200, "<html></html>" });
    const std::string chart_code = w.s.app.db.cur_slot.code;
    w.open([&](maintenance_Form& f) {
        f.Command37_Click();
        EXPECT_TRUE(f.Command37->isHidden());
        EXPECT_TRUE(f.ProgressBar4->isHidden());
        EXPECT_EQ(f.windowTitle().toStdString(), "ポルカナ（メンテナンス）");
    });
    EXPECT_TRUE(w.s.prompter.shown().empty()) << testing::PrintToString(w.s.prompter.texts());
    EXPECT_EQ(w.server.requests().size(), 3u);
    EXPECT_EQ(platform::read_text_lines(w.system() / "売買単位.txt").value(),
        (std::vector<std::string> { "1301,IBM,100", "KO,COCA,1" }));
    EXPECT_EQ(w.s.app.db.cur_slot.code, chart_code);
}

// 中止 answers while a profile page is slow to come: the run ends during that request, before its answer, and the
// list stays as it was.
TEST(CompanyTab, TheUnitButtonStopsDuringASlowPage)
{
    CompanyWindow w;
    w.site({ "company_profile_site" });
    constexpr int kSlowMs = 4000;
    w.server.serve("/biz/fundamental/1301.html", { 200, "<html></html>", kSlowMs });
    fs::create_directories(w.system());
    platform::write_text_lines(w.system() / "売買単位.txt", { "1301,IBM,100" });
    const std::string old = testing_support::read_bytes(w.system() / "売買単位.txt");
    std::chrono::milliseconds took {};
    w.open([&](maintenance_Form& f) {
        QPushButton* stop = f.stop_cmd[static_cast<std::size_t>(maintenance_Form::Panel::Company)];
        // Pressed once the slow request has reached the server: a fixed delay could come before it on a loaded
        // machine, and the run would then stop without having asked.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, stop, [&w, &poll, stop] {
            if (!w.server.requests().empty()) {
                poll.stop();
                stop->click();
            }
        });
        poll.start(20);
        const auto start = std::chrono::steady_clock::now();
        f.Command37_Click();
        took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    });
    EXPECT_LT(took.count(), kSlowMs - 1000);
    EXPECT_EQ(w.s.prompter.texts(), std::vector<std::string> { "売買単位を中止しました。" });
    EXPECT_EQ(testing_support::read_bytes(w.system() / "売買単位.txt"), old);
    EXPECT_EQ(w.server.requests(), std::vector<std::string> { "/biz/fundamental/1301.html" });
}

// 財務指標 starts a new work file, rebuilds vemo.fin from the served detail page and reloads it, naming only the stock
// that the page does not show; 中止 pressed at the first request leaves vemo.fin as it was and says the run stopped.
// The button stays disabled either way.
TEST(CompanyTab, TheIndicatorButtonRebuildsTheIndicatorFile)
{
    for (const bool stop_at_once : { false, true }) {
        SCOPED_TRACE(stop_at_once ? "stopped" : "whole");
        CompanyWindow w(false); // vemo.fin holds ticker codes only
        w.site({ "indicator_site" });
        store::Database& db = w.s.app.db;
        w.server.serve(company::zaimuurl("", company::zaimucodelist(db, 2, db.stock_count)),
            { 200,
                testing_support::eucjp(
                    "<html>\n" + indicatorblock("IBM", 5000) + indicatorblock("KO", 7000) + "</html>\n") });
        const fs::path fin = w.system() / store::kFinFileName;
        const std::string before = fs::exists(fin) ? testing_support::read_bytes(fin) : "<none>";
        // A work file left by an earlier run: its line must not reach vemo.fin.
        const fs::path work = w.s.dir.path() / company::kIndicatorWorkFile;
        fs::create_directories(work.parent_path());
        platform::write_text_lines(work, { "OLD,1,1,1,1,1,1,1,3,100" });
        w.open([&](maintenance_Form& f) {
            QPushButton* stop = f.stop_cmd[static_cast<std::size_t>(maintenance_Form::Panel::Company)];
            if (stop_at_once)
                QObject::connect(f.ProgressBar4, &QProgressBar::valueChanged, stop, [stop](int value) {
                    if (value > 0)
                        stop->click();
                });
            f.zaimu_cmd_Click();
            EXPECT_FALSE(f.zaimu_cmd->isEnabled());
            EXPECT_TRUE(f.ProgressBar4->isHidden());
            EXPECT_TRUE(f.Label23->isHidden());
        });
        EXPECT_FALSE(fs::exists(work));
        if (stop_at_once) {
            EXPECT_TRUE(w.server.requests().empty());
            EXPECT_EQ(fs::exists(fin) ? testing_support::read_bytes(fin) : "<none>", before);
            ASSERT_EQ(w.s.prompter.texts().size(), 1u);
            EXPECT_EQ(w.s.prompter.texts()[0].rfind("財務指標の取得を中止しました。", 0), 0u)
                << w.s.prompter.texts()[0];
            continue;
        }
        EXPECT_EQ(w.server.requests().size(), 1u);
        // ^DJI of the master is not on the page: the one box names it.
        EXPECT_EQ(w.s.prompter.texts(),
            std::vector<std::string> {
                "ページから財務指標を取得できなかった銘柄（1件）：\r\n^DJI：ページにありません" });
        EXPECT_NE(testing_support::read_bytes(fin), before);
        EXPECT_EQ(db.fin_header.count, 2);
        for (const auto& [code, shares] : { std::pair<std::string, int> { "IBM", 5000 }, { "KO", 7000 } }) {
            std::string probe = code;
            const int at = store::findfinrecord(db, probe);
            ASSERT_NE(at, store::kNoValue) << code;
            EXPECT_EQ(db.fin_table[static_cast<std::size_t>(at)].shares_outstanding, platform::Currency(shares));
        }
    }
}

// 銘柄情報 rebuilds 銘柄情報.txt from the pages: dated today, the stocks in code order, a page's market and industry
// over the master's; the index keeps its order, the chart stock stays and the button stays disabled. 中止 during a
// slow page leaves the list as it was.
TEST(CompanyTab, TheStockInformationButtonRebuildsTheListFromThePages)
{
    for (const bool stop : { false, true }) {
        SCOPED_TRACE(stop ? "stopped" : "whole");
        CompanyWindow w;
        w.site({ "company_profile_site" });
        constexpr int kSlowMs = 4000;
        w.server.serve("/biz/fundamental/1301.html",
            { 200,
                testing_support::eucjp(
                    "<html>\r\n<td>【業種分類】鉄鋼</td>\r\n<td>【市場名】東証1部</td>\r\n</html>\r\n"),
                stop ? kSlowMs : 0 });
        w.server.serve("/biz/fundamental/KO.html", { 200, "<html></html>" });
        w.server.serve("/biz/fundamental/%5EDJI.html", { 200, "<html></html>" });
        fs::create_directories(w.system());
        platform::write_text_lines(w.system() / "銘柄情報.txt", { "20000101" });
        const std::string old = testing_support::read_bytes(w.system() / "銘柄情報.txt");
        const store::Database& db = w.s.app.db;
        std::vector<std::string> index_before;
        for (int i = 1; i <= db.index_count; ++i)
            index_before.push_back(db.index_table[static_cast<std::size_t>(i)].code);
        const std::string chart_code = db.cur_slot.code;
        w.open([&](maintenance_Form& f) {
            EXPECT_FALSE(f.Command10->isEnabled());
            QPushButton* halt = f.stop_cmd[static_cast<std::size_t>(maintenance_Form::Panel::Company)];
            if (stop)
                QTimer::singleShot(200, halt, [halt] { halt->click(); });
            f.Command10_Click();
            EXPECT_FALSE(f.Command10->isEnabled());
            EXPECT_TRUE(f.ProgressBar4->isHidden());
            EXPECT_TRUE(f.Label23->isHidden());
        });
        std::vector<std::string> index_after;
        for (int i = 1; i <= db.index_count; ++i)
            index_after.push_back(db.index_table[static_cast<std::size_t>(i)].code);
        EXPECT_EQ(index_after, index_before);
        EXPECT_EQ(db.cur_slot.code, chart_code);
        if (stop) {
            EXPECT_EQ(w.s.prompter.texts(), std::vector<std::string> { "銘柄情報を中止しました。" });
            EXPECT_EQ(testing_support::read_bytes(w.system() / "銘柄情報.txt"), old);
            continue;
        }
        EXPECT_TRUE(w.s.prompter.shown().empty()) << testing::PrintToString(w.s.prompter.texts());
        EXPECT_EQ(w.server.requests().size(), 3u);
        const std::vector<std::string> lines = platform::read_text_lines(w.system() / "銘柄情報.txt").value();
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0], platform::formatdate8(std::floor(w.s.app.clock.now_local())));
        // The page's market and industry for 1301; the master's values for the pages that give none.
        const auto fields = [](const std::string& line) { return store::splitfields(line, ","); };
        const std::vector<std::string> ibm = fields(lines[1]);
        ASSERT_EQ(ibm.size(), 8u);
        EXPECT_EQ(ibm[0], kNumericCode);
        EXPECT_EQ(ibm[1], "1");
        EXPECT_EQ(ibm[2], "\"IBM\"");
        EXPECT_EQ(ibm[5], "120");
        for (const auto& [line, code] : { std::pair<std::size_t, std::string> { 2, "KO" }, { 3, "^DJI" } }) {
            const std::vector<std::string> f = fields(lines[line]);
            const store::StockRec& s = db.stock_table[static_cast<std::size_t>(store::findstockrecord(db, code))];
            ASSERT_EQ(f.size(), 8u) << code;
            EXPECT_EQ(f[0], code);
            EXPECT_EQ(f[1], std::to_string(s.market)) << code;
            EXPECT_EQ(f[5], std::to_string(s.industry)) << code;
            EXPECT_EQ(f[7], std::to_string(s.rank)) << code;
        }
    }
}

} // namespace company_tab_form_test
