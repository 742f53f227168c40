// The verification window headless, inside the real main window: opened from the 株価チェック menu, a result file
// verified with its report beside it, a date-list batch that names the dates it could not verify, the rate boxes'
// checks, the refusals that run nothing, and a run stopped by its button or by closing the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "analysis/checktextmake_form.h"
#include "analysis/verify_form.h"
#include "app/app.h"
#include "chart/chart_form.h"
#include "config/folders.h"
#include "lists/calendar_form.h"
#include "lists/input_brand_form.h"
#include "lists/mnu_form.h"
#include "platform/files.h"
#include "platform/qt/window_registry.h"
#include "shell/mdi_form.h"
#include "support/db_builder.h"
#include "support/fixed_clock.h"
#include "support/main_window_fixture.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace verify_form_test {

namespace {

namespace fs = std::filesystem;

using testing_support::whenopen;

std::string text(const QLineEdit* field) { return field->text().toStdString(); }
std::string text(const QLabel* label) { return label->text().toStdString(); }

void leave(QLineEdit* field)
{
    QFocusEvent leaving(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &leaving);
}

// The program as main() builds it, on a data folder of "^DJI" and three stocks over 20 trading days from Monday
// 2020/01/06 (the last, day 20, is Friday 2020/01/31).
struct VerifyProgram : testing_support::MainWindowProgram {
    VerifyProgram()
    {
        app.folders.program_dir = config::asfolder(dir.path());
        data.days(20);
        for (const char* code : { "^DJI", "AAPL", "IBM", "MSFT" })
            data.stock(code, std::string(code) + " Inc.");
        data.write(dir.path());
        fs::create_directories(results());
        start({ chart::registerchartform, lists::registermnuform, lists::registerpickerforms,
            lists::registercalendarform, analysis::registerchecktextmakeform, analysis::registerverifyform });
    }

    fs::path results() const { return dir.path() / "res"; }

    fs::path resultfile(const std::string& name)
    {
        const fs::path path = results() / name;
        platform::write_text_lines(path,
            { "T:テスト", "D:2020/01/10", "AAPL,AAPL,100,2020/01/10", "IBM,IBM,100,2020/01/10",
                "MSFT,MSFT,100,2020/01/10" });
        return path;
    }

    // Opens the window from the menu, runs `steps` while it is open, and closes it if they left it open.
    void verify(std::function<void(verify_Form&)> steps)
    {
        testing_support::openmodal(mainitem("kabuka_checkselect_2"), steps, &verify_Form::Command2_Click);
    }

    testing_support::DbBuilder data;
};

TEST(VerifyWindow, AResultFileFromTheMenuGetsItsReportAndTheChartStockStays)
{
    VerifyProgram p;
    const fs::path file = p.resultfile("k20200110.txt");
    const std::string chart_stock = p.app.db.cur_slot.code;
    p.verify([&](verify_Form& w) {
        EXPECT_EQ(w.windowTitle().toStdString(), "ポルカナ（検証）");
        EXPECT_EQ(text(w.verifyfiletxt), "");
        EXPECT_EQ(text(w.verifytxt[0]), "10");
        EXPECT_EQ(text(w.verifytxt[1]), "-10");
        w.verifyfiletxt->setText(QString::fromStdString(file.string()));
        w.Command1_Click();
        EXPECT_EQ(p.prompter.texts(), std::vector<std::string> { "株価検証が完了しました。" });
        EXPECT_EQ(text(w.Label7), "MSFT");
        EXPECT_EQ(w.Command1->text().toStdString(), "株価検証");
        EXPECT_TRUE(w.verifytxt[0]->isEnabled());
        w.verifyfiletxt->setText(QStringLiteral("changed"));
    });
    EXPECT_EQ(p.app.db.cur_slot.code, chart_stock) << "the run leaves the chart stock";
    const auto report = platform::read_text_lines(p.results() / "k20200110.ver");
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(std::count(report->begin(), report->end(), std::string(77, '+')), 3);

    // The next opening starts again from the design values.
    p.verify([&](verify_Form& w) { EXPECT_EQ(text(w.verifyfiletxt), ""); });
}

// Every caption is as wide as its text in this system's fonts, inside the window, and clear of the boxes and
// buttons beside it; the code shown during a run has room for eight characters.
TEST(VerifyWindow, EveryCaptionHasRoomForItsWholeText)
{
    VerifyProgram p;
    p.verify([&](verify_Form& w) {
        w.Label7->setText(QStringLiteral("WWWWWWWW"));
        const QList<QLabel*> labels = w.findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 7);
        for (const QLabel* label : labels) {
            SCOPED_TRACE(label->objectName().toStdString() + " " + label->text().toStdString());
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
            EXPECT_GE(label->x(), 0);
            EXPECT_LE(label->x() + label->width(), w.width());
            for (const QWidget* other : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (other == label)
                    continue;
                EXPECT_FALSE(label->geometry().intersects(other->geometry())) << other->objectName().toStdString();
            }
        }
        // The rate captions still end where their boxes begin.
        EXPECT_LE(w.Label2->x() + w.Label2->width(), w.verifytxt[1]->x());
        EXPECT_LE(w.Label3->x() + w.Label3->width(), w.verifyfiletxt->x());
        EXPECT_LE(w.searchcmd->x() + w.searchcmd->width(), w.width());
    });
}

TEST(VerifyWindow, RefusedEntriesShowOnlyTheirMessageAndRunNothing)
{
    VerifyProgram p;
    const fs::path late = p.resultfile("k20200203.txt");
    p.verify([&](verify_Form& w) {
        struct Case {
            std::string rate;
            std::vector<std::string> messages;
            std::string kept;
        };
        const Case cases[] = {
            { "abc", { "指定値が正しくありません。" }, "" },
            { "40000", { "指定値が正しくありません。" }, "" },
            { "12.5", {}, "12.5" },
        };
        for (const Case& c : cases) {
            w.verifytxt[0]->setText(QString::fromStdString(c.rate));
            leave(w.verifytxt[0]);
            EXPECT_EQ(p.prompter.texts(), c.messages) << c.rate;
            EXPECT_EQ(text(w.verifytxt[0]), c.kept) << c.rate;
            p.prompter.clear();
        }

        // An empty path, then an empty rate: each its own message, and no completion.
        w.Command1_Click();
        EXPECT_EQ(p.prompter.texts(), std::vector<std::string> { "株価検証用ファイルが見つかりません。" });
        p.prompter.clear();
        w.verifyfiletxt->setText(QString::fromStdString(late.string()));
        w.verifytxt[1]->clear();
        w.Command1_Click();
        EXPECT_EQ(p.prompter.texts(), std::vector<std::string> { "指定値が正しくありません。" });
        p.prompter.clear();

        // A date after the last stored day: the message alone, no report.
        w.verifytxt[1]->setText(QStringLiteral("-10"));
        w.Command1_Click();
        EXPECT_EQ(p.prompter.texts(), std::vector<std::string> { "株価検証用の日付が正しくありません。" });
    });
    EXPECT_FALSE(fs::exists(p.results() / "k20200203.ver"));
}

TEST(VerifyWindow, ABatchNamesTheDatesItCouldNotVerify)
{
    VerifyProgram p;
    p.resultfile("k20200110.txt");
    const fs::path list = p.results() / "verifyday.txt";
    platform::write_text_lines(list, { "2020/01/09", "2020/01/10" });
    p.verify([&](verify_Form& w) {
        w.verifyfiletxt->setText(QString::fromStdString(list.string()));
        w.Command1_Click();
        EXPECT_EQ(p.prompter.texts(),
            std::vector<std::string> {
                "次の日付は株価検証ができませんでした。\n2020/01/09：株価検証用ファイルが見つかりません。" });
    });
    EXPECT_TRUE(fs::exists(p.results() / "allverify.ver"));
    EXPECT_TRUE(fs::exists(p.results() / "k20200110.ver"));
}

TEST(VerifyWindow, ARunUnderWayCanBeStoppedAndClosingStopsItFirst)
{
    VerifyProgram p;
    const fs::path file = p.resultfile("k20200110.txt");
    for (bool by_closing : { false, true }) {
        p.verify([&](verify_Form& w) {
            w.verifyfiletxt->setText(QString::fromStdString(file.string()));
            bool seen = false;
            // Runs at the first stock's progress, while the run lets window events through.
            QTimer::singleShot(0, [&] {
                seen = true;
                EXPECT_TRUE(w.running());
                EXPECT_EQ(w.Command1->text().toStdString(), "中止");
                EXPECT_TRUE(w.Command1->isEnabled());
                EXPECT_FALSE(w.verifytxt[0]->isEnabled());
                EXPECT_FALSE(w.verifyfiletxt->isEnabled());
                EXPECT_FALSE(w.Command2->isEnabled());
                if (by_closing)
                    w.close();
                else
                    w.Command1_Click();
            });
            w.Command1_Click();
            EXPECT_TRUE(seen);
            EXPECT_FALSE(w.running());
            const std::vector<std::string> expected = by_closing
                ? std::vector<std::string> {}
                : std::vector<std::string> { "株価検証を中止しました（0銘柄まで）。" };
            EXPECT_EQ(p.prompter.texts(), expected) << by_closing;
            EXPECT_EQ(w.isVisible(), !by_closing);
            p.prompter.clear();
        });
        const auto report = platform::read_text_lines(p.results() / "k20200110.ver");
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(report->back(), "株価検証を中止しました（0銘柄まで）。") << by_closing;
    }
}

} // namespace

} // namespace verify_form_test
