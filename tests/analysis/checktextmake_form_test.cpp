// The condition editor headless, inside the real main window: opened by a stand-in caller in each mode as the
// screening, simulation and settings windows open it, with the item handed in and read back after it closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/checktextmake_form.h"
#include "app/app.h"
#include "chart/chart_form.h"
#include "config/folders.h"
#include "lists/calendar_form.h"
#include "lists/input_brand_form.h"
#include "lists/meigaraselect2_form.h"
#include "lists/mnu_form.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/qt/window_registry.h"
#include "shell/dirset_form.h"
#include "shell/mdi_form.h"
#include "support/db_builder.h"
#include "support/fixed_clock.h"
#include "support/main_window_fixture.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace checktextmake_form_test {

using analysis::EditMode;

namespace {

using testing_support::whenopen;

// The program as main() builds it, started on a data folder of "^DJI" and two stocks over 30 trading days.
struct EditorProgram : testing_support::MainWindowProgram {
    // Builds the program on a temporary folder: it writes 30 days of prices for three codes, makes
    // the results folder, then starts the main window with five registered form kinds. It expects
    // the start to end Ready, and prints any messages shown if it does not.
    EditorProgram()
    {
        // Points the program folder at the temporary folder, so the start and the editor read the
        // data written below rather than a real install.
        app.folders.program_dir = config::asfolder(dir.path());
        data.days(30);
        for (const char* code : { "^DJI", "AAPL", "IBM" })
            data.stock(code, std::string(code) + " Inc.");
        // The data goes to disk before startmain runs, so the start finds the stock master and the
        // prices already there.
        data.write(dir.path());
        // The results folder must exist, because location() names a file inside it. A new analysis
        // whose location names a missing folder is refused at ＯＫ.
        std::filesystem::create_directories(results);
        // Each start needs every form that the editor can open (chart, menu, pickers, calendar and
        // the editor itself). If one were left out, show_modal of that name would have no form to
        // build.
        EXPECT_EQ(startmain({ chart::registerchartform, lists::registermnuform, lists::registerpickerforms,
                      lists::registercalendarform, analysis::registerchecktextmakeform }),
            shell::StartupResult::Ready)
            << testing::PrintToString(prompter.texts());
        // Lets queued startup work run. Clearing the prompter afterwards means each test counts
        // only the messages its own steps cause.
        QApplication::processEvents();
        prompter.clear();
    }

    // The caller's part: shows the editor modally in the mode that `app.editing` holds, runs `steps` while it is
    // open, and cancels it if the steps left it open. False when the editor never opened.
    bool edit(std::function<void(checktextmake_Form&)> steps)
    {
        // Set only inside the callback, so a false result shows that the editor never became
        // visible.
        bool ran = false;
        // whenopen is registered before show_modal because show_modal blocks until the editor
        // closes. The steps can only run from inside that modal loop, once the form appears.
        whenopen<checktextmake_Form>([&](checktextmake_Form& w) {
            ran = true;
            w.activateWindow();
            QApplication::processEvents();
            steps(w);
            // Cancelling any editor the steps left open lets show_modal return. Without it, the
            // test would hang in the modal loop.
            if (w.isVisible())
                w.Command3_Click();
        });
        // Opening goes by the registered name, so each call builds a fresh editor. The first test
        // checks that none is left afterwards.
        EXPECT_TRUE(app.windows.show_modal("checktextmake_Form"));
        QApplication::processEvents();
        return ran;
    }

    // With the default empty name this gives the results folder followed by a trailing backslash.
    // That is the folder form the directory chooser is expected to put into the field.
    std::string location(const std::string& name = "") const { return results.string() + "\\" + name; }

    // The analysis file lines in the order the editor reads them, each as key, full-width colon,
    // value. The tests rely on index 0 being the title, 1 the result location, 2 the date, 3 the
    // market, 4 the condition and 6 the list file.
    std::vector<std::string> eightlines() const
    {
        return { "タイトル：強い株", "分析結果格納場所：" + location("out.txt"), "分析日付：2020/1/8",
            "分析上場市場：ＮＡ市場銘柄", "分析項目：終値(0) > 100 And 出来高(0) > 10", "第二銘柄コード：AAPL",
            "個別分析銘柄ファイル：/tmp/list.txt", "分析結果最新日情報：1" };
    }

    // The fields a new analysis must have for its file to read back: a result location, a date and a market.
    void fillnew(checktextmake_Form& w) const
    {
        // A location inside the existing results folder, a padded date and the first market entry
        // together pass the checks that the new-analysis test shows failing one by one.
        w.directorytext->setText(QString::fromStdString(location("out.txt")));
        w.datetext->setText(QStringLiteral("2020/01/08"));
        w.jyoujyoucombo->setCurrentIndex(0);
    }

    // Supplies the price days and stocks written in the constructor.
    testing_support::DbBuilder data;
    // Lies under the fixture's temporary folder, so every result file is removed with it.
    std::filesystem::path results = dir / "results";
};

// Answers the save dialog (or the file dialog of another title) each time it shows: with the paths in turn, an
// empty one cancelling it.
class SaveDialogAnswers {
public:
    // A 5 ms timer is used because the file dialog opens modally inside the editor's handler. Only
    // events polled from the running modal loop can reach it.
    explicit SaveDialogAnswers(
        std::vector<std::filesystem::path> paths, std::string title = "株価分析ファイルを指定する")
        : paths_(std::move(paths))
        , title_(std::move(title))
    {
        // The lambda captures this, so the object must stay in place while the timer runs. Each
        // test scopes it in a block that ends before the next dialog is expected.
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(5);
    }
    // How many dialogs were answered, counting cancels. Tests compare it with the number of paths
    // given, to prove the dialog reappeared as often as expected.
    std::size_t answered() const { return next_; }

private:
    // Runs on every tick. It returns quietly when no file dialog is the active modal widget, such
    // as while the editor alone is showing.
    void poll()
    {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // A dialog beyond the given paths is rejected after the failure is recorded. Otherwise the
        // modal loop would wait forever and the test would hang rather than fail.
        if (next_ == paths_.size()) {
            ADD_FAILURE() << "the save dialog showed once more than expected";
            dialog->reject();
            return;
        }
        // The title tells the analysis-file save dialog apart from the result-file dialog. The
        // result-file dialog's title is passed in explicitly.
        EXPECT_EQ(dialog->windowTitle().toStdString(), title_);
        // next_ moves on before the answer is applied, so a cancelled entry is counted by
        // answered() as well.
        const std::filesystem::path& path = paths_[next_++];
        if (path.empty()) {
            dialog->reject();
            return;
        }
        // The file is chosen by name and then accepted, as a user would pick a path that may not
        // exist yet.
        dialog->selectFile(QString::fromStdString(path.string()));
        // Through QDialog, whose accept is public; the file dialog's own runs.
        static_cast<QDialog*>(dialog)->accept();
    }

    // Answers used in order, one per dialog shown; an empty path means cancel.
    std::vector<std::filesystem::path> paths_;
    std::string title_;
    // Index of the next answer, which is also the count returned by answered().
    std::size_t next_ = 0;
    // A member, so the polling stops when this object goes out of scope.
    QTimer timer_;
};

// Sends a left double click at local point (2,2) straight to the widget. It reaches the widget's
// own handler without a window system placing the mouse.
void doubleclick(QWidget* widget)
{
    QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Sends only a press with no release. The number-box case relies on a press alone leaving the
// pending operator in place.
void click(QWidget* widget)
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The focus moving on from the box to another control of the window.
void leave(QWidget* widget)
{
    // Tab is given as the reason so the box behaves as when a user tabs out. That runs the box's
    // check on its text.
    QFocusEvent leaving(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &leaving);
}

// Emits activated by hand, because setCurrentIndex alone emits only the index-change signals and
// not the user-choice signal. ASSERT_GE only returns from this helper, so a missing entry fails
// the test without stopping the caller.
void choose(QComboBox* list, const char* entry)
{
    const int index = list->findText(QString::fromUtf8(entry));
    ASSERT_GE(index, 0) << entry;
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// Converts the box's text to UTF-8 so it compares with the Japanese literals.
std::string text(const QLineEdit* box) { return box->text().toStdString(); }

// True when the list has an entry with exactly this text.
bool offers(const QComboBox* list, const char* entry) { return list->findText(QString::fromUtf8(entry)) >= 0; }

} // namespace

// Opens the editor once for each mode and data index, and checks the caption, the size of the item
// list and which controls show.
TEST(ConditionEditorWindow, EachModeOpensWithItsCaptionFiltersAndRows)
{
    // index feeds edit_data_index, and items is the expected entry count of bunsekicombo.
    // notoffered says whether Not is in the logic list. The last four flags give which group of
    // controls is visible.
    struct Case {
        int mode;
        int index;
        const char* caption;
        int items;
        bool notoffered;
        bool title;
        bool file;
        bool itemcaption;
        bool comparisons;
    };
    // The data index changes the item list even within one mode. For example, mode 1 offers 103
    // items with index 2 and 63 with index 3. Only mode 5 also offers Not.
    const Case cases[] = {
        { 0, 0, "ポルカナ（分析用ファイル作成）", 330, false, true, true, false, true },
        { 1, 2, "ポルカナ（データ表示項目作成）", 103, false, false, false, true, false },
        { 1, 3, "ポルカナ（データ表示項目作成）", 63, false, false, false, true, false },
        { 2, 0, "ポルカナ（ランキング項目作成）", 103, false, true, false, true, false },
        { 3, 0, "ポルカナ（オリジナルチャート項目作成）", 103, false, true, false, true, false },
        { 4, 0, "ポルカナ（さやデータ表示項目作成）", 202, false, false, false, true, false },
        { 5, 0, "ポルカナ（シミュレーション項目作成）", 335, true, true, false, false, true },
        { 6, 0, "ポルカナ（複合チャート項目作成）", 103, false, true, false, true, false },
        { 7, 0, "ポルカナ（複合チャート項目作成）", 63, false, true, false, true, false },
        { 8, 0, "ポルカナ（複合チャート項目作成）", 63, false, true, false, true, false },
    };
    EditorProgram p;
    for (const Case& c : cases) {
        // Each case starts from a default edit state, so nothing handed back by the previous case
        // reaches the next one.
        p.app.editing = {};
        p.app.editing.edit_mode = c.mode;
        p.app.editing.data.edit_data_index = c.index;
        const std::string name = std::to_string(c.mode) + "/" + std::to_string(c.index);
        EXPECT_TRUE(p.edit([&](checktextmake_Form& w) {
            EXPECT_EQ(w.windowTitle().toStdString(), c.caption) << name;
            EXPECT_EQ(w.bunsekicombo->count(), c.items) << name;
            // -1 means no item is preselected when the editor opens in any of these modes.
            EXPECT_EQ(w.bunsekicombo->currentIndex(), -1) << name;
            EXPECT_EQ(offers(w.ronricombo, "Not（否定）"), c.notoffered) << name;
            EXPECT_TRUE(offers(w.ronricombo, "And（かつ）")) << name;
            EXPECT_EQ(w.titletext->isVisible(), c.title) << name;
            EXPECT_EQ(w.directorytext->isVisible(), c.file) << name;
            EXPECT_EQ(w.jyoujyoucombo->isVisible(), c.file) << name;
            EXPECT_EQ(w.analysisnewCheck->isVisible(), c.file) << name;
            EXPECT_EQ(w.showselect_txt->isVisible(), c.itemcaption) << name;
            EXPECT_EQ(w.kankeicombo->isVisible(), c.comparisons) << name;
            EXPECT_EQ(w.ronricombo->isVisible(), c.comparisons) << name;
            // The stock boxes belong to the analysis file alone.
            EXPECT_EQ(w.analysismeigara_Text->isVisible(), c.mode == 0) << name;
            EXPECT_EQ(w.personalmeigara_Text->isVisible(), c.mode == 0) << name;
        })) << name;
        // After closing, the window registry holds no editor, so the next case opens a newly built
        // one.
        EXPECT_EQ(p.windows.existing("checktextmake_Form"), nullptr) << name << ": the editor is made for each use";
    }
    EXPECT_TRUE(p.prompter.shown().empty()) << testing::PrintToString(p.prompter.texts());
}

// In ranking mode the item name, the formula and the title are handed in through the rank exchange
// and read back after ＯＫ or キャンセル.
TEST(ConditionEditorWindow, AValueFormulaIsShownAndTheEditedOneHandedBack)
{
    EditorProgram p;
    analysis::RankExchange& rank = p.app.editing.rank;
    p.app.editing.edit_mode = static_cast<int>(EditMode::ranking);
    // Fields in order: item number, item name, formula, title. The number 2 is the item that
    // clearing the formula later resets.
    rank = { 2, "売買代金", "終値(0) \"円\" * 出来高(0)", "代金" };
    EXPECT_TRUE(p.edit([&](checktextmake_Form& w) {
        EXPECT_EQ(text(w.showselect_txt), "売買代金");
        EXPECT_EQ(text(w.titletext), "代金");
        // The loaded formula breaks the line after the quoted unit text, and the caret is left at
        // the end, ready for more terms.
        EXPECT_EQ(w.CheckRichTextBox->toPlainText().toStdString(), "終値(0) \"円\"\n * 出来高(0)");
        EXPECT_TRUE(w.CheckRichTextBox->textCursor().atEnd());
        w.titletext->setText("新しい代金");
        w.CheckRichTextBox->moveCursor(QTextCursor::End);
        // The added line "\n/ 2" comes back as "/ 2" appended directly to the formula. So ＯＫ
        // removes line breaks without putting a blank in their place.
        w.CheckRichTextBox->insertPlainText("\n/ 2");
        w.Command2->click();
        EXPECT_FALSE(w.isVisible());
    }));
    EXPECT_EQ(rank.edit_rank_analysis, "終値(0) \"円\" * 出来高(0)/ 2");
    EXPECT_EQ(rank.edit_rank_koumoku, "売買代金");
    EXPECT_EQ(rank.edit_rank_title, "新しい代金");

    // キャンセル leaves what the caller handed in.
    const analysis::RankExchange before = rank;
    EXPECT_TRUE(p.edit([&](checktextmake_Form& w) {
        w.CheckRichTextBox->clear();
        w.Command3->click();
    }));
    EXPECT_EQ(rank.edit_rank_analysis, before.edit_rank_analysis);
    EXPECT_EQ(rank.edit_rank_title, before.edit_rank_title);

    // The whole formula deleted resets ranking item 3.
    EXPECT_TRUE(p.edit([&](checktextmake_Form& w) {
        w.CheckRichTextBox->clear();
        w.Command2->click();
    }));
    EXPECT_EQ(rank.edit_rank_koumoku, "予備３");
    EXPECT_EQ(rank.edit_rank_analysis, "");
    EXPECT_EQ(rank.edit_rank_title, "");
}

TEST(ConditionEditorWindow, TheItemBuilderInsertsAChosenItemAtTheCaret)
{
    // In original-chart mode the title box is labelled as the chart's name, and the handed-in
    // title comes back unchanged when it is not edited.
    EditorProgram p;
    p.app.editing.edit_mode = static_cast<int>(EditMode::original);
    p.app.editing.original = { 4, "線", "", "チャート３" };
    EXPECT_TRUE(p.edit([&](checktextmake_Form& w) {
        EXPECT_EQ(w.Label1->text().toStdString(), "チャート名：");
        const int item = w.bunsekicombo->findText(QStringLiteral("移動平均"));
        ASSERT_GE(item, 0);
        w.bunsekicombo->setCurrentIndex(item);
        emit w.bunsekicombo->activated(item);
        // 移動平均 takes two arguments, so the third argument box shows the label for no value and is
        // disabled.
        EXPECT_EQ(w.parmlabel[2]->text().toStdString(), "指定しない");
        EXPECT_FALSE(w.parmtext[2]->isEnabled());
        w.parmtext[0]->setText("25");
        // "abc" fails the second argument's check. Insert then adds nothing and moves focus to the
        // failing box, so the user sees where to correct.
        w.parmtext[1]->setText("abc");
        w.Command1->click();
        EXPECT_EQ(w.CheckRichTextBox->toPlainText().toStdString(), "") << "a failed box inserts nothing";
        EXPECT_TRUE(w.parmtext[1]->hasFocus());
        w.parmtext[1]->setText("0");
        w.Command1->click();
        // Each insert adds the item with its arguments and a trailing blank, and empties the
        // argument boxes for the next item.
        EXPECT_EQ(w.CheckRichTextBox->toPlainText().toStdString(), "移動平均(25,0) ");
        EXPECT_EQ(text(w.parmtext[0]), "");
        w.Command2->click();
    }));
    EXPECT_EQ(p.app.editing.original.edit_original_analysis, "移動平均(25,0) ");
    EXPECT_EQ(p.app.editing.original.edit_original_title, "チャート３");
}

// The simulation condition is laid out one term per line on opening, and its title and text are
// handed back on ＯＫ.
TEST(ConditionEditorWindow, TheSimulationConditionShowsOneTermPerLine)
{
    EditorProgram p;
    p.app.editing.edit_mode = static_cast<int>(EditMode::simulation);
    p.app.editing.sim = { "押し目", "終値(0) > 1 And 終値(-1) < 2 Or 出来高(0) > 3 Not 日付(0) > 4" };
    EXPECT_TRUE(p.edit([&](checktextmake_Form& w) {
        EXPECT_EQ(text(w.titletext), "押し目");
        EXPECT_EQ(w.CheckRichTextBox->toPlainText().toStdString(),
            "終値(0) > 1 And \n終値(-1) < 2 Or \n出来高(0) > 3 Not \n日付(0) > 4 ");
        w.titletext->setText("押し目２");
        w.Command2->click();
    }));
    EXPECT_EQ(p.app.editing.sim.edit_sim_title, "押し目２");
    // Joining the lines back gives the single-line text plus the loader's trailing blank.
    EXPECT_EQ(p.app.editing.sim.edit_sim_analysis, "終値(0) > 1 And 終値(-1) < 2 Or 出来高(0) > 3 Not 日付(0) > 4 ");
}

// Opening a file name loads each field from the file. ＯＫ then rewrites the same file with only the
// edited fields changed.
TEST(ConditionEditorWindow, AnAnalysisFileLoadsIntoTheFieldsAndIsWrittenBackInPlace)
{
    EditorProgram p;
    const std::filesystem::path file = p.dir / "analysis.txt";
    // Written before the editor opens, because loading happens when it opens.
    platform::write_text_lines(file, p.eightlines());
    p.app.editing.edit_mode = 0;
    p.app.editing.file.edit_analysis_file = file.string();
    // Kept to check afterwards that parsing the file's date does not move the chart to another
    // stock.
    const std::string chartstock = p.app.db.cur_slot.code;
    EXPECT_TRUE(p.edit([&](checktextmake_Form& w) {
        EXPECT_EQ(text(w.titletext), "強い株");
        EXPECT_EQ(text(w.directorytext), p.location("out.txt"));
        // The date reads back zero-padded: "2020/1/8" in the file shows as "2020/01/08".
        EXPECT_EQ(text(w.datetext), "2020/01/08");
        EXPECT_EQ(w.jyoujyoucombo->currentIndex(), 2);
        EXPECT_EQ(w.CheckRichTextBox->toPlainText().toStdString(), "終値(0) > 100 And \n出来高(0) > 10 ");
        EXPECT_EQ(text(w.analysismeigara_Text), "AAPL");
        EXPECT_EQ(w.personalmeigara_Label->text().toStdString(), "個別分析銘柄ファイル：");
        EXPECT_EQ(text(w.personalmeigara_Text), "/tmp/list.txt");
        // The last line's value "1" shows as a checked box.
        EXPECT_EQ(w.analysisnewCheck->checkState(), Qt::Checked);
        w.titletext->setText("もっと強い株");
        w.Command2->click();
        EXPECT_FALSE(w.isVisible());
    }));
    EXPECT_TRUE(p.prompter.shown().empty()) << testing::PrintToString(p.prompter.texts());
    EXPECT_EQ(p.app.db.cur_slot.code, chartstock) << "reading the date leaves the chart stock alone";
    // Only the title, the padded date and the condition with its trailing blank differ from the
    // lines read. Every other line is written back as it was.
    std::vector<std::string> expected = p.eightlines();
    expected[0] = "タイトル：もっと強い株";
    expected[2] = "分析日付：2020/01/08";
    expected[4] = "分析項目：終値(0) > 100 And 出来高(0) > 10 ";
    EXPECT_EQ(platform::read_text_lines(file), expected);
    EXPECT_EQ(p.app.editing.file.analysis_title, "もっと強い株");
    // The saved path is handed back so the caller knows which file now holds the analysis.
    EXPECT_EQ(p.app.editing.file.analysis_path, file.string());
}

// A file with an unknown market value is refused as a whole: one message, the fields keep their
// design-time texts, and no path is handed back.
TEST(ConditionEditorWindow, ARefusedFileShowsItsLinesMessageAndLeavesTheDesign)
{
    EditorProgram p;
    const std::filesystem::path file = p.dir / "analysis.txt";
    std::vector<std::string> lines = p.eightlines();
    // Only the market line is changed, so the message names that field.
    lines[3] = "分析上場市場：東証";
    platform::write_text_lines(file, lines);
    p.app.editing.file.edit_analysis_file = file.string();
    EXPECT_TRUE(p.edit([&](checktextmake_Form& w) {
        // The title box still shows its placeholder, which proves that none of the file's lines
        // were taken.
        EXPECT_EQ(text(w.titletext), "分析用ファイルのタイトルをここに書く");
        EXPECT_EQ(w.jyoujyoucombo->currentIndex(), -1);
    }));
    ASSERT_EQ(p.prompter.shown().size(), 1U);
    EXPECT_EQ(p.prompter.shown()[0].text, "分析上場市場のフォーマットが違います");
    EXPECT_EQ(p.prompter.shown()[0].title, "ポルカナ");
    EXPECT_EQ(p.app.editing.file.analysis_path, "");
}

// A title containing the full-width colon, the character that separates each line's key from its
// value, is refused. The editor stays open until the colon is gone.
TEST(ConditionEditorWindow, AColonInAFieldIsRefusedOnOkAndTheEditorStaysOpen)
{
    EditorProgram p;
    const std::filesystem::path file = p.dir / "analysis.txt";
    platform::write_text_lines(file, p.eightlines());
    p.app.editing.file.edit_analysis_file = file.string();
    EXPECT_TRUE(p.edit([&](checktextmake_Form& w) {
        // The first ＯＫ shows the message and leaves the editor open. The second, with the colon
        // replaced, saves and closes.
        w.titletext->setText("強い株：改");
        w.Command2->click();
        EXPECT_TRUE(w.isVisible());
        w.titletext->setText("強い株・改");
        w.Command2->click();
        EXPECT_FALSE(w.isVisible());
    }));
    ASSERT_EQ(p.prompter.shown().size(), 1U);
    EXPECT_EQ(p.prompter.shown()[0].text, "タイトルに「：」は使えません");
    // Only the accepted title is written, so the refused ＯＫ left the file untouched.
    EXPECT_EQ(platform::read_text_lines(file)->at(0), "タイトル：強い株・改");
}

// ＯＫ names the first term the evaluator cannot read, with its place; "No" keeps the editor open with nothing
// written, "Yes" saves the text as it is. A condition that reads is saved without a question.
TEST(ConditionEditorWindow, OkNamesATermTheConditionCannotReadAndSavesItOnlyWhenKept)
{
    // fault is the expected text naming the failing term and its place inside the question.
    struct Case {
        const char* name;
        std::string condition;
        std::string fault; // empty: the condition reads
    };
    // The place counts characters, not bytes. In "終値(0) > 移動平均(5)" the eight characters before the
    // function make it the ninth. In the second case the fault is counted from the start of its
    // own line.
    const Case cases[] = {
        { "missing bracket", "移動平均(5,-1 <= 移動平均(25,-1)",
            "1行目1文字目：「移動平均(5,-1」の「)」がありません。" },
        { "unknown name", "終値(0) > 100 And\n移動平平均(5,0) > 1",
            "2行目1文字目：「移動平平均」という項目はありません。" },
        { "wrong argument count", "終値(0) > 移動平均(5)",
            "1行目9文字目：「移動平均」の引数は2個です（1個あります）。" },
        { "good condition", "移動平均(5,-1) <= 移動平均(25,-1) And 出来高(0) > 10", "" },
    };
    EditorProgram p;
    const std::filesystem::path file = p.dir / "analysis.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewritten for each case, so a case saved with Yes does not change what the next case
        // starts from.
        platform::write_text_lines(file, p.eightlines());
        // Clearing the file exchange stops an earlier case's path from being handed in again.
        p.app.editing.file = {};
        p.app.editing.file.edit_analysis_file = file.string();
        p.app.editing.edit_mode = static_cast<int>(EditMode::analysis_file);
        p.prompter.clear();
        // Queued in order: the first ＯＫ gets No and the second gets Yes. A readable condition asks
        // nothing, so no answers are queued for it.
        if (!c.fault.empty())
            p.prompter.answer(platform::Answer::No).answer(platform::Answer::Yes);
        bool open_after_no = false;
        EXPECT_TRUE(p.edit([&](checktextmake_Form& w) {
            w.CheckRichTextBox->setPlainText(QString::fromStdString(c.condition));
            if (!c.fault.empty()) {
                w.Command2->click();
                open_after_no = w.isVisible();
                EXPECT_EQ(platform::read_text_lines(file)->at(4), p.eightlines()[4]) << "nothing written on No";
            }
            w.Command2->click();
            EXPECT_FALSE(w.isVisible());
        }));
        // The saved condition is the typed text with its line breaks removed. No trailing blank is
        // expected, because the text was set directly rather than loaded.
        std::string joined = c.condition;
        std::erase(joined, '\n');
        EXPECT_EQ(platform::read_text_lines(file)->at(4), "分析項目：" + joined);
        if (c.fault.empty()) {
            EXPECT_TRUE(p.prompter.shown().empty()) << testing::PrintToString(p.prompter.texts());
            continue;
        }
        EXPECT_TRUE(open_after_no);
        // The question joins its three parts with CRLF, and each faulty case shows it twice, once
        // per ＯＫ.
        const std::string question = "式に読めない所があります。\r\n" + c.fault + "\r\nこのまま確定しますか？";
        ASSERT_EQ(p.prompter.shown().size(), 2U) << testing::PrintToString(p.prompter.texts());
        for (const testing_support::ShownMessage& shown : p.prompter.shown()) {
            EXPECT_EQ(shown.text, question);
            EXPECT_EQ(shown.title, "ポルカナ");
            EXPECT_EQ(shown.style.buttons, platform::Buttons::YesNo);
        }
    }
    // A value formula of another mode is read as a formula: its fault is named the same way.
    p.app.editing.edit_mode = static_cast<int>(EditMode::ranking);
    p.app.editing.rank = {};
    p.prompter.clear();
    p.prompter.answer(platform::Answer::No);
    EXPECT_TRUE(p.edit([&](checktextmake_Form& w) {
        w.CheckRichTextBox->setPlainText(QStringLiteral("終値(0) * 係数"));
        w.Command2->click();
        EXPECT_TRUE(w.isVisible());
    }));
    EXPECT_EQ(p.prompter.texts(),
        std::vector<std::string> {
            "式に読めない所があります。\r\n1行目9文字目：「係数」という項目はありません。\r\nこのまま確定しますか？" });
}

// A new analysis whose file its reader would refuse is refused at ＯＫ with the field named, and nothing is written;
// once every field reads, the file is saved and reads back.
TEST(ConditionEditorWindow, ANewAnalysisThatCouldNotBeReadBackIsRefusedOnOk)
{
    // Each case leaves exactly one field that the file reader would refuse. ＯＫ must name that
    // field, keep the editor open and write nothing.
    EditorProgram p;
    struct Case {
        const char* name;
        std::string location;
        std::string date;
        int market;
        std::string message;
    };
    // The design-time texts of a fresh editor's location and date boxes. Leaving them as they are
    // counts as not filled in.
    const std::string design_location = "分析結果を格納するディレクトリをここに書く";
    const std::string design_date = "分析日付をここに書く(ex.1999/12/31)";
    const std::string location_message = "分析結果格納場所には、あるフォルダを「\\」で終えて書いて下さい（結果リストの"
                                         "ファイル名をその後に付けることもできます）。";
    // The third case names a file whose name matches the per-date result file for 2020/01/08,
    // which is refused even though its folder exists.
    const Case cases[] = {
        { "design location", design_location, "2020/01/08", 0, location_message },
        { "missing folder", (p.dir / "nowhere").string() + "\\", "2020/01/08", 0, location_message },
        { "dated result file", p.location("k20200108.txt"), "2020/01/08", 0,
            "分析結果格納場所の「k20200108.txt」は分析日付ごとの結果ファイルの名前です。別の名前にして下さい。" },
        { "design date", p.location("out.txt"), design_date, 0, "分析日付を日付で書いて下さい(ex.1999/12/31)。" },
        { "no market", p.location("out.txt"), "2020/01/08", -1, "分析上場市場を選んで下さい。" },
    };
    // Never created in the failing cases, because each one is refused before the save dialog is
    // shown.
    const std::filesystem::path fresh = p.dir / "new.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.app.editing.file = {};
        p.app.editing.edit_mode = static_cast<int>(EditMode::analysis_file);
        p.prompter.clear();
        EXPECT_TRUE(p.edit([&](checktextmake_Form& w) {
            w.titletext->setText(QStringLiteral("新規"));
            w.directorytext->setText(QString::fromStdString(c.location));
            w.datetext->setText(QString::fromStdString(c.date));
            w.jyoujyoucombo->setCurrentIndex(c.market);
            w.CheckRichTextBox->setPlainText(QStringLiteral("終値(0) > 1"));
            w.Command2->click();
            // The editor staying open means edit() cancels it after the step.
            EXPECT_TRUE(w.isVisible()) << "the editor stays open";
        }));
        // Exactly the case's one message, so each check stops at the first failing field.
        EXPECT_EQ(p.prompter.texts(), std::vector<std::string> { c.message });
        EXPECT_FALSE(std::filesystem::exists(fresh));
        EXPECT_EQ(p.app.editing.file.analysis_path, "");
    }

    p.prompter.clear();
    {
        // The block ends the dialog answerer before the next opening, so its timer does not answer
        // a later dialog.
        SaveDialogAnswers dialog({ fresh });
        EXPECT_TRUE(p.edit([&](checktextmake_Form& w) {
            w.titletext->setText(QStringLiteral("新規"));
            p.fillnew(w);
            w.CheckRichTextBox->setPlainText(QStringLiteral("終値(0) > 1"));
            w.Command2->click();
            EXPECT_FALSE(w.isVisible());
        }));
        EXPECT_EQ(dialog.answered(), 1U);
    }
    EXPECT_TRUE(p.prompter.shown().empty()) << testing::PrintToString(p.prompter.texts());
    // The file just written reads back into the editor without a message.
    p.app.editing.file = {};
    p.app.editing.file.edit_analysis_file = fresh.string();
    // A file written by the editor must load back without a message, since every field passed the
    // reader's checks first.
    EXPECT_TRUE(p.edit([&](checktextmake_Form& w) { EXPECT_EQ(text(w.titletext), "新規"); }));
    EXPECT_TRUE(p.prompter.shown().empty()) << testing::PrintToString(p.prompter.texts());
}

// With no file name handed in, ＯＫ asks for a path through the save dialog. Choosing an existing
// file asks before replacing it.
TEST(ConditionEditorWindow, WithoutAWritablePathTheSaveDialogAsksBeforeReplacing)
{
    EditorProgram p;
    const std::filesystem::path existing = p.dir / "old.txt";
    platform::write_text_lines(existing, { "前の内容" });
    const std::filesystem::path fresh = p.dir / "new.txt";

    // A new analysis: the dialog names a new file, which is written without a question.
    {
        SaveDialogAnswers dialog({ fresh });
        EXPECT_TRUE(p.edit([&](checktextmake_Form& w) {
            w.titletext->setText("新規");
            p.fillnew(w);
            w.Command2->click();
            EXPECT_FALSE(w.isVisible());
        }));
        EXPECT_EQ(dialog.answered(), 1U);
    }
    EXPECT_TRUE(p.prompter.shown().empty()) << testing::PrintToString(p.prompter.texts());
    // The first line is the title, so the new file was written in the reader's layout.
    EXPECT_EQ(platform::read_text_lines(fresh)->at(0), "タイトル：新規");
    EXPECT_EQ(p.app.editing.file.analysis_path, fresh.string());

    // An existing file: "No" goes back to the dialog, whose cancel writes nothing; "Yes" replaces it.
    p.app.editing.file = {};
    p.prompter.answer(platform::Answer::No);
    {
        // After No to the replace question the dialog shows again, and its cancel closes the
        // editor without writing.
        SaveDialogAnswers dialog({ existing, {} });
        EXPECT_TRUE(p.edit([&](checktextmake_Form& w) {
            p.fillnew(w);
            w.Command2->click();
            EXPECT_FALSE(w.isVisible());
        }));
        EXPECT_EQ(dialog.answered(), 2U);
    }
    ASSERT_EQ(p.prompter.shown().size(), 1U);
    EXPECT_EQ(p.prompter.shown()[0].text, "old.txt は既にあります。\n置き換えますか？");
    EXPECT_EQ(platform::read_text_lines(existing), std::vector<std::string> { "前の内容" });
    // Nothing was saved, so no path is handed back.
    EXPECT_EQ(p.app.editing.file.analysis_path, "");

    p.prompter.clear();
    // Yes to the replace question overwrites the old single line with the eight-line analysis.
    p.prompter.answer(platform::Answer::Yes);
    {
        SaveDialogAnswers dialog({ existing });
        EXPECT_TRUE(p.edit([&](checktextmake_Form& w) {
            p.fillnew(w);
            w.Command2->click();
        }));
        EXPECT_EQ(dialog.answered(), 1U);
    }
    EXPECT_EQ(p.prompter.shown().size(), 1U);
    EXPECT_EQ(platform::read_text_lines(existing)->size(), 8U);
    EXPECT_EQ(p.app.editing.file.analysis_path, existing.string());

    // A path in a missing folder fails the direct write; the same failure from the dialog is told, and the
    // dialog comes back.
    p.app.editing.file = {};
    // A file in a folder that does not exist: opening reports it cannot be read, and ＯＫ cannot
    // write there, so it falls back to the dialog.
    p.app.editing.file.edit_analysis_file = (p.dir / "missing" / "a.txt").string();
    p.prompter.clear();
    {
        // The dialog's path is in the same missing folder, so its write fails too. The failure is
        // reported and the dialog comes back, where the cancel ends it.
        SaveDialogAnswers dialog({ p.dir / "missing" / "b.txt", {} });
        EXPECT_TRUE(p.edit([&](checktextmake_Form& w) {
            p.fillnew(w);
            w.Command2->click();
            EXPECT_FALSE(w.isVisible());
        }));
        EXPECT_EQ(dialog.answered(), 2U);
    }
    // The opening already said that the named file cannot be read.
    EXPECT_EQ(p.prompter.texts(),
        (std::vector<std::string> { "フォーマットが違います",
            "株価分析ファイルを書き込めませんでした：" + (p.dir / "missing" / "b.txt").string() }));
    // A failed write does not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(p.dir / "missing"));
    EXPECT_EQ(p.app.editing.file.analysis_path, "");
}

// The second stock box accepts a known code in any case and stores it upper-cased. An unknown code
// empties the box.
TEST(ConditionEditorWindow, TheSecondStockBoxTakesATypedOrPickedCode)
{
    EditorProgram p;
    EXPECT_TRUE(p.edit([&](checktextmake_Form& w) {
        struct Case {
            const char* typed;
            const char* kept;
        };
        // "ib1" matches no stock in the data, so leaving the box clears it.
        for (const Case& c : { Case { "ibm", "IBM" }, Case { "ib1", "" } }) {
            w.analysismeigara_Text->setText(c.typed);
            QFocusEvent leaving(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(w.analysismeigara_Text, &leaving);
            EXPECT_EQ(text(w.analysismeigara_Text), c.kept) << c.typed;
        }
        // The search form is answered as it opens. Command4 takes the match for "aapl" back into
        // the box.
        whenopen<meigaraselect2_Form>([](meigaraselect2_Form& search) {
            search.Text1->setText("aapl");
            search.Command1_Click();
            search.Command4_Click();
        });
        // Called directly rather than through a mouse event, so only the handler's own work is
        // checked.
        w.analysismeigara_Text_DblClick();
        EXPECT_EQ(text(w.analysismeigara_Text), "AAPL");
        // Closed without a pick, the search leaves the box as it was.
        whenopen<meigaraselect2_Form>([](meigaraselect2_Form& search) { search.Command2_Click(); });
        w.analysismeigara_Text_DblClick();
        EXPECT_EQ(text(w.analysismeigara_Text), "AAPL");
    }));
}

// Inserts a function, a comparison, a number, a logic word and a numeric function in turn. It then
// checks which pending choice an operator clears.
TEST(ConditionEditorWindow, OperatorsNumbersAndCheckedBoxesBuildTheCondition)
{
    EditorProgram p;
    p.app.editing.edit_mode = static_cast<int>(EditMode::simulation);
    EXPECT_TRUE(p.edit([&](checktextmake_Form& w) {
        // The simulation loader leaves one blank after the (empty) condition, with the caret after it.
        const std::string loaded = w.CheckRichTextBox->toPlainText().toStdString();
        choose(w.bunsekicombo, "移動平均");
        struct Case {
            const char* typed;
            const char* kept;
        };
        // "4" and "501" are emptied on leaving the box, while "25.5" is kept rounded to "26".
        for (const Case& c : { Case { "4", "" }, Case { "501", "" }, Case { "25.5", "26" } }) {
            w.parmtext[0]->setText(c.typed);
            leave(w.parmtext[0]);
            EXPECT_EQ(text(w.parmtext[0]), c.kept) << c.typed;
        }
        // A non-numeric word is accepted in the second box, and it appears as typed in the
        // inserted item.
        w.parmtext[1]->setText("analysisdate3");
        leave(w.parmtext[1]);
        w.Command1->click();
        choose(w.kankeicombo, "> （大きい）");
        w.Command1->click();
        w.suuchitext->setText("2.5");
        leave(w.suuchitext);
        w.Command1->click();
        choose(w.ronricombo, "Or （または）");
        w.Command1->click();
        choose(w.numfnccombo, "Abs（絶対値）");
        w.Command1->click();
        // Unlike the loader's layout, an inserted Or is followed directly by a line break with no
        // blank. The numeric function goes in with empty brackets and a question mark for its
        // argument.
        EXPECT_EQ(w.CheckRichTextBox->toPlainText().toStdString(),
            loaded + "移動平均(26,analysisdate3) > 2.5 Or\nＡｂｓ()? ");

        // An operator choice clears the number box and the first two boxes, and keeps boxes 3 and 4.
        choose(w.bunsekicombo, "かぎ足値");
        // Fills all four boxes with 1 to 4, so the check after the operator choice can tell which
        // were cleared.
        for (int k = 0; k < 4; ++k)
            w.parmtext[static_cast<std::size_t>(k)]->setText(QString::number(k + 1));
        w.suuchitext->setText("7");
        choose(w.sanjyutucombo, "Mod（除算の余り）");
        EXPECT_EQ(w.bunsekicombo->currentIndex(), -1);
        EXPECT_EQ(text(w.suuchitext), "");
        EXPECT_EQ(text(w.parmtext[0]), "");
        EXPECT_EQ(text(w.parmtext[2]), "3");
        EXPECT_EQ(text(w.parmtext[3]), "4");
        EXPECT_TRUE(w.parmtext[1]->isEnabled());
        // Clicking into the number box keeps the operator pending until the box is left.
        click(w.suuchitext);
        EXPECT_EQ(w.sanjyutucombo->currentIndex(), -1);
        w.Command1->click();
        EXPECT_TRUE(w.CheckRichTextBox->toPlainText().endsWith(QStringLiteral("Mod ")));
        // A bracket is chosen and left pending when the editor is cancelled.
        choose(w.kakkocombo, "{（左カッコ）");
        w.Command3->click();
    }));
    // What was pending when the editor closed is not inserted at the next opening.
    EXPECT_TRUE(p.edit([&](checktextmake_Form& w) {
        const QString loaded = w.CheckRichTextBox->toPlainText();
        w.Command1->click();
        EXPECT_EQ(w.CheckRichTextBox->toPlainText(), loaded);
    }));
    EXPECT_TRUE(p.prompter.shown().empty()) << testing::PrintToString(p.prompter.texts());
}

TEST(ConditionEditorWindow, TheAnalysisFileFieldsAskTheirQuestionsAndPick)
{
    EditorProgram p;
    const std::filesystem::path file = p.dir / "analysis.txt";
    platform::write_text_lines(file, p.eightlines());
    p.app.editing.file.edit_analysis_file = file.string();

    // Yes to the result location's question: its double click asks for an extra result file.
    p.prompter.answer(platform::Answer::Yes);
    p.prompter.answer(platform::Answer::No);
    EXPECT_TRUE(p.edit([&](checktextmake_Form& w) {
        doubleclick(w.Label2);
        // Answering the question changes only how the field's double click behaves, not the
        // field's text.
        EXPECT_EQ(text(w.directorytext), p.location("out.txt")) << "the answer leaves the field";
        {
            // The result-file dialog has its own title. It is answered once with a file and then
            // cancelled.
            SaveDialogAnswers dialog({ p.results / "extra.txt", {} }, "分析結果ファイル");
            doubleclick(w.directorytext);
            EXPECT_EQ(text(w.directorytext), p.location("extra.txt"));
            doubleclick(w.directorytext);
            EXPECT_EQ(text(w.directorytext), p.location("extra.txt")) << "a cancelled dialog leaves the field";
            EXPECT_EQ(dialog.answered(), 2U);
        }

        // The single stock: No keeps the code caption; a code must be in the master, upper-cased.
        doubleclick(w.personalmeigara_Label);
        EXPECT_EQ(w.personalmeigara_Label->text().toStdString(), "個別分析銘柄コード：");
        EXPECT_EQ(text(w.personalmeigara_Text), "/tmp/list.txt") << "the switch leaves the text";
        struct Case {
            const char* typed;
            const char* kept;
        };
        // Kept to prove that looking a code up does not load it as the working stock.
        const std::string workstock = p.app.db.work_slot.code;
        // Codes are checked against the written stocks: "ibm" is kept upper-cased, while "msft"
        // and "123" are not in the data and are emptied.
        for (const Case& c : { Case { "ibm", "IBM" }, Case { "msft", "" }, Case { "123", "" } }) {
            w.personalmeigara_Text->setText(c.typed);
            leave(w.personalmeigara_Text);
            EXPECT_EQ(text(w.personalmeigara_Text), c.kept) << c.typed;
        }
        EXPECT_EQ(p.app.db.work_slot.code, workstock) << "checking a code leaves the working stock";
        whenopen<meigaraselect2_Form>([](meigaraselect2_Form& search) {
            search.Text1->setText("aapl");
            search.Command1_Click();
            search.Command4_Click();
        });
        doubleclick(w.personalmeigara_Text);
        EXPECT_EQ(text(w.personalmeigara_Text), "AAPL");

        // The date: letters are emptied on Enter, a date stays, the calendar puts its pick.
        w.datetext->setText("abc");
        // Enter runs the same date check as leaving the box, and it empties text that is not a
        // date.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w.datetext, &enter);
        EXPECT_EQ(text(w.datetext), "");
        w.datetext->setText("2020/1/9");
        leave(w.datetext);
        // A valid date stays exactly as typed; the zero-padding seen after loading is not applied
        // on leaving the box.
        EXPECT_EQ(text(w.datetext), "2020/1/9");
        whenopen<calendar_Form>([](calendar_Form& calendar) { calendar.Command2_Click(); });
        doubleclick(w.datetext);
        EXPECT_EQ(text(w.datetext), "2020/1/9") << "a cancelled calendar leaves the field";
        whenopen<calendar_Form>([](calendar_Form& calendar) { calendar.Command1_Click(); });
        doubleclick(w.datetext);
        // The calendar's confirm puts its chosen date into the box, and that date parses as a
        // date.
        EXPECT_EQ(text(w.datetext), p.app.lists.calendar_date);
        EXPECT_TRUE(platform::parsedate(text(w.datetext)).has_value());
        w.Command3->click();
    }));
    // The Yes answer is kept in the edit state even though this opening ended with キャンセル.
    EXPECT_TRUE(p.app.editing.extra_output_file);

    // The answer holds for the next opening; No turns the double click back to the folder chooser. A list file's
    // path keeps its case.
    p.prompter.answer(platform::Answer::Yes);
    p.prompter.answer(platform::Answer::No);
    EXPECT_TRUE(p.edit([&](checktextmake_Form& w) {
        {
            SaveDialogAnswers dialog({ {} }, "分析結果ファイル");
            doubleclick(w.directorytext);
            EXPECT_EQ(dialog.answered(), 1U);
        }
        doubleclick(w.personalmeigara_Label);
        EXPECT_EQ(w.personalmeigara_Label->text().toStdString(), "個別分析銘柄ファイル：");
        w.personalmeigara_Text->setText("/home/u/Lists/Tech.txt");
        leave(w.personalmeigara_Text);
        EXPECT_EQ(text(w.personalmeigara_Text), "/home/u/Lists/Tech.txt");

        doubleclick(w.Label2);
        whenopen<dirset_Form>([&](dirset_Form& chooser) {
            chooser.Text1->setText(QString::fromStdString(p.results.string()));
            chooser.Command1_Click();
        });
        // After No, the double click opens the folder chooser. Its folder comes back with a
        // trailing backslash, matching location() with no name.
        doubleclick(w.directorytext);
        EXPECT_EQ(text(w.directorytext), p.location());
        w.Command2->click();
        EXPECT_FALSE(w.isVisible());
    }));
    // The No answer turns the extra result file off again.
    EXPECT_FALSE(p.app.editing.extra_output_file);
    const std::vector<std::string> written = *platform::read_text_lines(file);
    EXPECT_EQ(written[1], "分析結果格納場所：" + p.location());
    EXPECT_EQ(written[6], "個別分析銘柄ファイル：/home/u/Lists/Tech.txt");
    // Only the questions were shown.
    EXPECT_EQ(p.prompter.shown().size(), 4U) << testing::PrintToString(p.prompter.texts());
}

// Modes 0, 4, 5 and 8 each open help. The help file is in a folder that does not exist, so each
// shows its message once. Mode 9 shows nothing.
TEST(ConditionEditorWindow, HelpOpensTheHelpFileInEveryModeOfTheTable)
{
    EditorProgram p;
    p.app.shell.help_file = (p.dir / "Help" / "vemohelp.hlp").string();
    // 9 is beyond the modes listed in the first test, so it is the case that opens no help.
    for (int mode : { 0, 4, 5, 8, 9 }) {
        p.prompter.clear();
        p.app.editing.edit_mode = mode;
        EXPECT_TRUE(p.edit([&](checktextmake_Form& w) { w.Command4->click(); })) << mode;
        if (mode == 9) {
            EXPECT_TRUE(p.prompter.shown().empty()) << "a mode outside the table opens no help";
            continue;
        }
        ASSERT_EQ(p.prompter.shown().size(), 1U) << mode;
        EXPECT_EQ(
            p.prompter.shown()[0].text, "ヘルプファイルがインストールされていません。\r\n" + p.app.shell.help_file);
    }
}

} // namespace checktextmake_form_test
