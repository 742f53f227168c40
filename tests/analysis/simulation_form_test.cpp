// The simulation window headless, inside the real main window: opened from the 株価チェック menu, its hidden
// options, the condition editor in the simulation mode, a run with its three outputs, a stopped run and a window
// closed during a run, and the refusals: an empty sell condition, an output that cannot be written, a code field
// left with a code that is not in the master.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "analysis/checktextmake_form.h"
#include "analysis/simulation_form.h"
#include "analysis/simulation_report.h"
#include "app/app.h"
#include "chart/chart_form.h"
#include "config/folders.h"
#include "config/settings.h"
#include "lists/calendar_form.h"
#include "lists/input_brand_form.h"
#include "lists/mnu_form.h"
#include "platform/files.h"
#include "platform/qt/elided_label.h"
#include "platform/qt/window_registry.h"
#include "platform/text.h"
#include "shell/mdi_form.h"
#include "support/db_builder.h"
#include "support/fixed_clock.h"
#include "support/main_window_fixture.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace simulation_form_test {

namespace {

using testing_support::whenopen;

std::string text(const QLineEdit* field) { return field->text().toStdString(); }
std::string text(const QLabel* label) { return label->text().toStdString(); }

void leave(QLineEdit* field)
{
    QFocusEvent leaving(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &leaving);
}

void rightclick(QWidget* frame, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), frame->mapToGlobal(QPointF(5, 5)), Qt::RightButton,
        Qt::RightButton, modifiers);
    QApplication::sendEvent(frame, &press);
}

// The program as main() builds it, on a data folder of "^DJI" and two stocks over 60 trading days whose closes
// rise and fall, so that a close-above-yesterday buy and a close-below-yesterday sell trade often.
struct SimulationProgram : testing_support::MainWindowProgram {
    SimulationProgram()
    {
        app.folders.program_dir = config::asfolder(dir.path());
        data.days(60);
        for (const char* code : { "^DJI", "AAPL", "IBM" })
            data.stock(code, std::string(code) + " Inc.");
        data.write(dir.path());
        start({ chart::registerchartform, lists::registermnuform, lists::registerpickerforms,
            lists::registercalendarform, analysis::registerchecktextmakeform, analysis::registersimulationform });
    }

    // Opens the window from the menu, runs `steps` while it is open, and closes it if they left it open.
    void simulate(std::function<void(simulation_Form&)> steps)
    {
        testing_support::openmodal(mainitem("kabuka_checkselect_3"), steps, &simulation_Form::Command2_Click);
    }

    void conditions(simulation_Form& w, const char* buy, const char* sell)
    {
        w.sim_Text[0]->setText(QString::fromUtf8(buy));
        w.sim_Text[3]->setText(QString::fromUtf8(sell));
    }

    std::filesystem::path resultlist() const { return analysis::simresultpath(app.folders.Vemoinidir); }
    std::filesystem::path signalfile() const { return analysis::simsignalpath(app.folders.program_dir); }

    testing_support::DbBuilder data;
};

constexpr const char* kBuy = "終値(0) > 終値(-1)";
constexpr const char* kSell = "終値(0) < 終値(-1)";

TEST(SimulationWindow, ARunFromTheMenuWritesItsThreeOutputsAndLeavesTheChartStock)
{
    SimulationProgram p;
    const std::string chart_stock = p.app.db.cur_slot.code;
    p.simulate([&](simulation_Form& w) {
        EXPECT_EQ(w.windowTitle().toStdString(), "ポルカナ（売買シミュレータ）");
        EXPECT_EQ(w.sim_Option[0]->text().toStdString(), "買い条件：ゴールデンクロス");
        EXPECT_TRUE(w.sim_Option[0]->isChecked());

        // The hidden options: Shift alone asks the same-day open, Ctrl alone the close exit, both ask nothing.
        p.prompter.answer(platform::Answer::Yes);
        rightclick(w.Frame1, Qt::ShiftModifier);
        p.prompter.answer(platform::Answer::No);
        rightclick(w.Frame1, Qt::ControlModifier);
        rightclick(w.Frame1, Qt::ShiftModifier | Qt::ControlModifier);
        EXPECT_TRUE(w.sim_sameday_open);
        EXPECT_FALSE(w.sim_close_exit);
        ASSERT_EQ(p.prompter.texts().size(), 2u);
        EXPECT_EQ(p.prompter.texts()[0], analysis::kSameDayOpenQuestion);
        EXPECT_EQ(p.prompter.texts()[1], analysis::kCloseExitQuestion);
        p.prompter.clear();

        // The buy condition through the editor in the simulation mode: its title and text come back.
        whenopen<checktextmake_Form>([](checktextmake_Form& editor) {
            EXPECT_EQ(editor.titletext->text().toStdString(), "ゴールデンクロス");
            editor.titletext->setText(QStringLiteral("上げ"));
            editor.CheckRichTextBox->setPlainText(QString::fromUtf8(kBuy));
            editor.Command2->click();
        });
        w.select_Command_Click(0);
        EXPECT_EQ(w.sim_Option[0]->text().toStdString(), "買い条件：上げ");
        EXPECT_EQ(text(w.sim_Text[0]), kBuy);
        w.sim_Text[3]->setText(QString::fromUtf8(kSell));
        // Left without ＯＫ, the editor hands the sell condition and title back unchanged.
        whenopen<checktextmake_Form>([](checktextmake_Form& editor) {
            editor.titletext->setText(QStringLiteral("捨てる題"));
            editor.Command3->click();
        });
        w.select_Command_Click(3);
        EXPECT_EQ(text(w.sim_Text[3]), kSell);
        EXPECT_EQ(w.sim_Option[1]->text().toStdString(), "売り条件：デッドクロス");

        w.analysis_Option[1]->setChecked(true);
        w.meigaracode_Text->setText(QStringLiteral("ibm"));
        leave(w.meigaracode_Text);
        EXPECT_EQ(text(w.meigaracode_Text), "IBM");
        w.Command3_Click();
        EXPECT_TRUE(p.prompter.texts().empty()) << testing::PrintToString(p.prompter.texts());
        EXPECT_EQ(text(w.Label3), "シミュレーション結果格納場所：" + p.resultlist().string());
        EXPECT_EQ(w.Command3->text().toStdString(), "売買検証");
        EXPECT_TRUE(w.Frame1->isEnabled());
    });

    EXPECT_EQ(p.app.db.cur_slot.code, chart_stock) << "the run leaves the chart stock";
    EXPECT_EQ(p.app.settings.vemosimulation.sim_buy_title, "上げ");
    EXPECT_TRUE(std::filesystem::exists(config::simfilepath(p.app.folders))) << "settings saved before the run";
    const auto list = platform::read_text_lines(p.resultlist());
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->at(2), "**********************   シミュレーション結果リスト   ***********************");
    const auto signal = platform::read_text_lines(p.signalfile());
    ASSERT_TRUE(signal.has_value());
    ASSERT_EQ(signal->size(), 3u) << "title, date and IBM's line";
    EXPECT_TRUE(signal->at(2).starts_with("IBM,IBM,1,")) << signal->at(2);
    const auto system_dir = config::storeoptions(p.app.settings, p.app.folders).system_dir;
    EXPECT_TRUE(std::filesystem::exists(system_dir / "IBM(IBM)の損益データ.csv")) << system_dir;
}

// The condition boxes hold their whole condition in the tooltip and show its beginning; the status line shows the
// result location within its width, whole in its tooltip, and the run leaves the window's width alone.
TEST(SimulationWindow, TheConditionsAndTheStatusLineShowWhollyWithoutWideningTheWindow)
{
    SimulationProgram p;
    p.simulate([&](simulation_Form& w) {
        const QString longbuy
            = QString::fromUtf8(kBuy) + QStringLiteral(" And 移動平均(5,0) > 移動平均(25,0)").repeated(4);
        w.sim_Text[0]->setText(longbuy);
        EXPECT_EQ(w.sim_Text[0]->toolTip(), longbuy);
        EXPECT_EQ(w.sim_Text[0]->cursorPosition(), 0);
        for (const QLineEdit* box : w.sim_Text)
            EXPECT_EQ(box->toolTip(), box->text()) << box->objectName().toStdString();

        p.conditions(w, kBuy, kSell);
        QApplication::processEvents();
        const int before = w.width();
        w.Command3_Click();
        QApplication::processEvents();
        const std::string status = "シミュレーション結果格納場所：" + p.resultlist().string();
        EXPECT_EQ(text(w.Label3), status);
        EXPECT_EQ(w.Label3->toolTip().toStdString(), status);
        EXPECT_EQ(w.width(), before) << "the status line does not widen the window";
        EXPECT_LE(w.Label3->fontMetrics().horizontalAdvance(w.Label3->shownText()), w.Label3->contentsRect().width());

        // In the narrowest window the line is cut in the middle to its width and keeps both ends.
        w.resize(w.minimumSizeHint());
        QApplication::processEvents();
        const QString shown = w.Label3->shownText();
        EXPECT_LE(w.Label3->fontMetrics().horizontalAdvance(shown), w.Label3->contentsRect().width());
        EXPECT_EQ(text(w.Label3), status);
        if (shown != w.Label3->text()) {
            EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(shown.startsWith(QStringLiteral("シ"))) << shown.toStdString();
        }
    });
}

TEST(SimulationWindow, AnEmptySellConditionShowsOnlyItsMessageAndRunsNothing)
{
    SimulationProgram p;
    p.simulate([&](simulation_Form& w) {
        p.conditions(w, kBuy, "");
        w.Command3_Click();
        EXPECT_EQ(p.prompter.texts(), std::vector<std::string> { "売り条件の分析式を指定する必要があります。" });
        EXPECT_EQ(text(w.Label3), "");
    });
    EXPECT_FALSE(std::filesystem::exists(config::simfilepath(p.app.folders)));
    EXPECT_FALSE(std::filesystem::exists(p.resultlist()));
}

TEST(SimulationWindow, AnOutputThatCannotBeWrittenIsNamedAndTheStatusShowsNoResult)
{
    SimulationProgram p;
    testing_support::write_bytes(p.dir / "patrol", "a file where the folder should be");
    p.simulate([&](simulation_Form& w) {
        p.conditions(w, kBuy, kSell);
        w.meigaracode_Text->setText(QStringLiteral("IBM"));
        w.Command3_Click();
        EXPECT_EQ(p.prompter.texts(),
            std::vector<std::string> { "ファイル「" + p.signalfile().string() + "」を書き込めませんでした。" });
        EXPECT_EQ(text(w.Label3).find("シミュレーション結果格納場所："), std::string::npos) << text(w.Label3);
    });
    EXPECT_FALSE(std::filesystem::exists(p.resultlist()));
}

TEST(SimulationWindow, ASecondCodeNotInTheMasterIsNamedAndTheSavedCodeComesBack)
{
    SimulationProgram p;
    const std::string chart_stock = p.app.db.cur_slot.code;
    p.simulate([&](simulation_Form& w) {
        w.meigaracode2_Text->setText(QStringLiteral("zzz"));
        leave(w.meigaracode2_Text);
        EXPECT_EQ(p.prompter.texts(), std::vector<std::string> { "銘柄コード：ZZZが見つかりません。" });
        EXPECT_EQ(text(w.meigaracode2_Text), "^DJI    ");
        w.meigaracode2_Text->setText(QStringLiteral("aapl"));
        leave(w.meigaracode2_Text);
        EXPECT_EQ(text(w.meigaracode2_Text), "AAPL");
        w.simdate_Text[0]->setText(QStringLiteral("2005/02/30"));
        leave(w.simdate_Text[0]);
        EXPECT_EQ(text(w.simdate_Text[0]), "1900/01/01");
    });
    EXPECT_EQ(p.app.db.cur_slot.code, chart_stock) << "checking a code never changes the chart stock";
}

TEST(SimulationWindow, ARunUnderWayCanBeStoppedAndClosingStopsItFirst)
{
    SimulationProgram p;
    for (bool by_closing : { false, true }) {
        p.simulate([&](simulation_Form& w) {
            p.conditions(w, kBuy, kSell);
            w.analysis_Option[0]->setChecked(true);
            w.jyoujyoucombo->setCurrentIndex(0);
            bool seen = false;
            // Runs at the first stock's status, while the run lets window events through.
            QTimer::singleShot(0, [&] {
                seen = true;
                EXPECT_TRUE(w.running());
                EXPECT_EQ(w.Command3->text().toStdString(), "中止");
                EXPECT_TRUE(w.Command3->isEnabled());
                EXPECT_FALSE(w.Frame1->isEnabled());
                EXPECT_FALSE(w.Frame2->isEnabled());
                EXPECT_FALSE(w.Command2->isEnabled());
                if (by_closing)
                    w.close();
                else
                    w.Command3_Click();
            });
            w.Command3_Click();
            EXPECT_TRUE(seen);
            EXPECT_FALSE(w.running());
            EXPECT_EQ(text(w.Label3), "シミュレーションを中止しました（1銘柄まで）。") << by_closing;
            EXPECT_EQ(w.isVisible(), !by_closing);
        });
        const auto signal = platform::read_text_lines(p.signalfile());
        ASSERT_TRUE(signal.has_value()) << "a stopped run leaves whole files";
    }
}

} // namespace

} // namespace simulation_form_test
