// The settings dialog's checks and pickers through the real main window: typed values corrected when the focus
// leaves them, the stock picker, the colour, file and folder choosers, the formula editor on a row and the scale
// mode's input box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "analysis/checktextmake_form.h"
#include "app/app.h"
#include "chart/chart_form.h"
#include "config/folders.h"
#include "config/settings.h"
#include "lists/input_brand_form.h"
#include "lists/list_grid_form.h"
#include "lists/meigaraselect2_form.h"
#include "platform/canvas.h"
#include "settings/ini_dialog_visit.h"
#include "settings/ini_form.h"
#include "settings/pickers.h"
#include "shell/dirset_form.h"
#include "support/db_builder.h"
#include "support/main_window_fixture.h"

namespace ini_pickers_form_test {

using platform::Answer;
using testing_support::whenopen;
namespace fs = std::filesystem;

namespace {

// A negative colour value that the colour test stores as a system colour; unlike the values made
// by platform::rgb, it must stay in its box until a colour is actually chosen.
constexpr int kButtonFace = -2147483633;

// The program as main() builds it on a data folder of ^DJI, AAPL and IBM, with the settings dialog, the stock
// picker and the formula editor registered.
struct Program : testing_support::MainWindowProgram {
    // Points the program folder at the fixture's temporary directory and writes the price data
    // there before start() is called with the four form registrations.
    Program()
    {
        app.folders.program_dir = config::asfolder(dir.path());
        testing_support::DbBuilder data;
        // Each of the three stocks gets 30 days of prices; the stock picker test relies on there
        // being more than one stock to pick.
        data.days(30);
        for (const char* code : { "^DJI", "AAPL", "IBM" })
            data.stock(code, std::string(code) + " Inc.");
        data.write(dir.path());
        start({ chart::registerchartform, lists::registerpickerforms, analysis::registerchecktextmakeform,
            settings::registeriniform });
    }

    // Runs the steps while the settings dialog is open. The assertions after each visit show that
    // the dialog has been closed by then: the close question, when one is asked, is already among
    // the prompter's texts.
    void visit(std::function<void(ini_Form&)> steps) { settings_testing::visitini(*this, std::move(steps)); }
};

// EXPECT_NE rather than ASSERT_NE, because gtest's ASSERT macros can only be used in functions
// returning void. An index of -1 selects a control that has no index.
QLineEdit* edit(ini_Form& w, std::string_view name, int index = -1)
{
    auto* e = qobject_cast<QLineEdit*>(w.control({ name, index }));
    EXPECT_NE(e, nullptr) << name << "(" << index << ")";
    return e;
}

// Returns the field's current text as a UTF-8 std::string, so it compares directly with the
// Japanese literals in the tests.
std::string text(ini_Form& w, std::string_view name, int index = -1)
{
    return edit(w, name, index)->text().toStdString();
}

// Buttons of an indexed group are found by object name with the index in parentheses, e.g.
// "dayidou_text_change(0)".
QPushButton* button(ini_Form& w, const char* name)
{
    auto* b = w.findChild<QPushButton*>(name);
    EXPECT_NE(b, nullptr) << name;
    return b;
}

// The user types `typed` into the field and leaves it with Tab.
void typeandleave(QLineEdit* field, const char* typed)
{
    // The dialog checks a field only when the focus leaves it, so the window is activated and the
    // field focused first. processEvents after each step lets the change take effect before the
    // focus assertion.
    field->window()->activateWindow();
    QApplication::processEvents();
    field->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(field->hasFocus()) << field->objectName().toStdString();
    // setText replaces the whole text at once, with no key events, so only the Tab below can
    // trigger the check.
    field->setText(QString::fromUtf8(typed));
    // A Tab press gives the focus-out a Tab reason, which counts as leaving the field. The
    // rci_text case below shows that a focus-out caused by another window does not count.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(field, &tab);
    QApplication::processEvents();
    EXPECT_FALSE(field->hasFocus()) << "Tab moves the focus on";
}

// sendEvent delivers the event synchronously, so any chooser the double click opens runs modally
// inside this call. That is why each test registers its whenopen answer before double-clicking.
void doubleclick(QWidget* widget)
{
    // (3, 3) is in the widget's own coordinates, just inside its top-left corner; the global
    // position is derived from it for the event.
    const QPointF at(3, 3);
    QMouseEvent event(
        QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Answers the next colour chooser with a colour, or cancels it when there is none; `start`, when given, receives
// the colour the chooser opened with.
void answercolour(std::optional<QColor> colour, QColor* start = nullptr)
{
    // The handler runs once the next colour chooser appears. currentColor is read before
    // setCurrentColor, so `start` receives the chooser's opening colour, not the answer.
    whenopen<QColorDialog>([colour, start](QColorDialog& d) {
        if (start)
            *start = d.currentColor();
        // No colour means Cancel: reject() closes the chooser without a choice.
        if (!colour) {
            d.reject();
            return;
        }
        d.setCurrentColor(*colour);
        d.accept();
    });
}

// Runs `act` and tells whether a modal window other than the settings dialog opened meanwhile (it is closed).
bool opensmodal(const std::function<void()>& act)
{
    // `before` is the settings dialog itself. The zero-delay timer fires at the next event loop
    // pass: inside a new modal window's own loop if `act` opens one, otherwise at the
    // processEvents below. Either way `opened` is set before this function returns.
    bool opened = false;
    QWidget* before = QApplication::activeModalWidget();
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != before) {
            opened = true;
            // Only a QDialog can be rejected here; any other modal widget is only reported.
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        }
    });
    act();
    QApplication::processEvents();
    return opened;
}

} // namespace

// 環境設定, 4 typed into 日足移動平均１ and Tab: 25 again. Its 変更... answered with a colour, then 終了 and Yes: the
// colour is stored and written.
TEST(SettingsDialogPickers, ABadPeriodIsPutBackAndAChosenColourIsStoredOnYes)
{
    Program p;
    // The period is preset so that the value put back after a bad entry is known: 25.
    p.app.settings.chartdisplay.dayidou1_number = 25;
    // Yes is queued for the one question closing the dialog asks.
    p.prompter.answer(Answer::Yes);
    p.visit([&](ini_Form& w) {
        // 4 is refused and the stored 25 comes back, while 30 is kept.
        typeandleave(edit(w, "dayidou_text", 0), "4");
        EXPECT_EQ(text(w, "dayidou_text", 0), "25");
        typeandleave(edit(w, "dayidou_text", 0), "30");
        EXPECT_EQ(text(w, "dayidou_text", 0), "30");
        // ASSERT_NE as well, because button() only records a failure and the click below would
        // dereference a null pointer.
        QPushButton* change = button(w, "dayidou_text_change(0)");
        ASSERT_NE(change, nullptr);
        EXPECT_EQ(change->text().toStdString(), "変更...");
        // The answer is queued before the click because click() opens the modal chooser and
        // returns only after it has closed.
        answercolour(QColor(10, 20, 30));
        change->click();
        EXPECT_EQ(w.BackColor({ "dayidou_text", 0 }), platform::rgb(10, 20, 30));
        EXPECT_EQ(text(w, "dayidou_text", 0), "30") << "the box keeps its number";
    });
    // Exactly one question is asked, so putting back the bad period asked nothing.
    EXPECT_EQ(p.prompter.texts(), std::vector<std::string> { "初期設定を更新して終了しますか?" });
    EXPECT_EQ(p.app.settings.chartdisplay.dayidou1_color, platform::rgb(10, 20, 30));
    EXPECT_EQ(p.app.settings.chartdisplay.dayidou1_number, 30);
    // A fresh Settings loaded from the folder proves that Yes also wrote the ini file, and not
    // only app.settings.
    config::Settings written;
    config::loadallini(written, p.app.folders, p.prompter);
    EXPECT_EQ(written.chartdisplay.dayidou1_color, platform::rgb(10, 20, 30));
}

// Return in a field presses no button of the dialog: neither a picker's nor 標準１, which would write the standard
// settings over the user's.
TEST(SettingsDialogPickers, ReturnInAFieldPressesNoButton)
{
    Program p;
    // The ini file's bytes are taken before the dialog opens; they must be unchanged at the end,
    // so no button wrote the standard settings.
    const std::string before = testing_support::read_bytes(config::inifilepath(p.app.folders));
    p.visit([&](ini_Form& w) {
        // One file field, one colour/period box and one formula-row box: each kind of field that
        // has a picker.
        for (auto [name, index] :
            { std::pair<const char*, int> { "update_file", -1 }, { "dayidou_text", 0 }, { "rankdata2_txt", 0 } }) {
            QLineEdit* field = edit(w, name, index);
            field->window()->activateWindow();
            QApplication::processEvents();
            field->setFocus(Qt::MouseFocusReason);
            QApplication::processEvents();
            // A picker or a confirmation opened by a default button would appear as a new modal
            // window during the Return press.
            EXPECT_FALSE(opensmodal([&] {
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(field, &enter);
            })) << name;
            // The dialog stays open, so Return did not accept or close it.
            EXPECT_TRUE(w.isVisible()) << name;
        }
        // No button is a default button, so Return has nothing to press in any field.
        for (QPushButton* b : w.findChildren<QPushButton*>())
            EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
    });
    // Neither a question nor a write: the dialog is closed without asking.
    EXPECT_TRUE(p.prompter.texts().empty());
    EXPECT_EQ(testing_support::read_bytes(config::inifilepath(p.app.folders)), before);
}

TEST(SettingsDialogPickers, ChecksRunWhenTheFocusLeavesAndTheFieldsHaveTheirLengths)
{
    Program p;
    // The timer is preset to 6 so that the accepted 30 is a change; the No queued below answers
    // the close question this change raises.
    p.app.settings.chartaction.daymovetimer = 6;
    p.prompter.answer(Answer::No);
    p.visit([&](ini_Form& w) {
        EXPECT_EQ(edit(w, "dayidou_text", 0)->maxLength(), 3);
        EXPECT_EQ(edit(w, "ichimoku_text", 4)->maxLength(), 3);
        EXPECT_EQ(edit(w, "pointandfigure_Text")->maxLength(), 2);
        EXPECT_EQ(edit(w, "key_second_Text")->maxLength(), 8);
        EXPECT_EQ(edit(w, "correlation_meigaracode")->maxLength(), 8);
        // A plain QLineEdit supplies Qt's default length, so the timer field has no limit of its
        // own.
        EXPECT_EQ(edit(w, "daymovetimer_text")->maxLength(), QLineEdit().maxLength()) << "timers have no limit";
        // The minus sign is dropped rather than the entry being refused: -30 becomes 30.
        typeandleave(edit(w, "daymovetimer_text"), "-30");
        EXPECT_EQ(text(w, "daymovetimer_text"), "30");
        // In the scale-mode box at index 4, 4 is put back to 0.
        typeandleave(edit(w, "complex2maxminid_txt", 4), "4");
        EXPECT_EQ(text(w, "complex2maxminid_txt", 4), "0");
        // Focus lost to another window (a chooser) is no leaving of the field.
        edit(w, "rci_text", 0)->setText("1");
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(edit(w, "rci_text", 0), &away);
        EXPECT_EQ(text(w, "rci_text", 0), "1");
        // The same "1", now left with Tab, is refused and replaced by the stored rci1_number.
        typeandleave(edit(w, "rci_text", 0), "1");
        EXPECT_EQ(text(w, "rci_text", 0), std::to_string(p.app.settings.chartdisplay.rci1_number));
        // The user-formula charts' scale modes are not checked.
        typeandleave(edit(w, "originalmaxminid"), "9");
        EXPECT_EQ(text(w, "originalmaxminid"), "9");
        typeandleave(edit(w, "originalmaxminid"), "1");
    });
}

TEST(SettingsDialogPickers, StockCodesAreCheckedAndPickedFromTheStockPicker)
{
    Program p;
    // A copy of the working stock slot, to show that checking or picking a code in the dialog does
    // not switch the program's current stock.
    const store::StockSlot work = p.app.db.work_slot;
    p.visit([&](ini_Form& w) {
        // A known code typed in lower case is accepted and upper-cased.
        typeandleave(edit(w, "key_second_Text"), "aapl");
        EXPECT_EQ(text(w, "key_second_Text"), "AAPL");
        EXPECT_EQ(p.app.db.work_slot.code, work.code) << "the working stock does not move";
        EXPECT_EQ(p.app.db.work_slot.index, work.index);
        // An unknown code gives ^DJI, not the AAPL accepted just before.
        typeandleave(edit(w, "key_second_Text"), "zzz");
        EXPECT_EQ(text(w, "key_second_Text"), "^DJI");

        // 表示 picks the stock in the picker's top row.
        whenopen<meigaraselect2_Form>([](meigaraselect2_Form& s) { s.Command4_Click(); });
        doubleclick(edit(w, "correlation_meigaracode"));
        // The picker leaves its choice in app.lists.search_result_code. It is neither empty nor
        // ^DJI, so the field really changed.
        const std::string picked = p.app.lists.search_result_code;
        EXPECT_FALSE(picked.empty());
        EXPECT_NE(picked, "^DJI");
        EXPECT_EQ(text(w, "correlation_meigaracode"), picked);
        // Command2 closes the picker without a choice.
        whenopen<meigaraselect2_Form>([](meigaraselect2_Form& s) { s.Command2_Click(); });
        doubleclick(edit(w, "correlation_meigaracode"));
        EXPECT_EQ(text(w, "correlation_meigaracode"), picked) << "a cancelled picker leaves the field";
        // ^DJI is typed back so that, by the check after visit, closing finds nothing to ask
        // about.
        typeandleave(edit(w, "correlation_meigaracode"), "^DJI");
    });
    EXPECT_TRUE(p.prompter.texts().empty()) << "the fields ended as they began";
}

TEST(SettingsDialogPickers, ColourChoosersChangeOnlyTheirBoxAndOnlyWhenAColourIsChosen)
{
    Program p;
    // The system colour appears in the common_text box at index 5.
    p.app.settings.chartcommoncolor.chartfixbase_color = kButtonFace;
    // Red in the first period's box, so that Cancel and the chooser's opening colour can both be
    // checked against it.
    p.app.settings.chartdisplay.dayidou1_color = platform::rgb(200, 0, 0);
    p.visit([&](ini_Form& w) {
        // A double click on the second period box opens the chooser, and the chosen colour lands
        // in that box only.
        answercolour(QColor(1, 2, 3));
        doubleclick(edit(w, "dayidou_text", 1));
        EXPECT_EQ(w.BackColor({ "dayidou_text", 1 }), platform::rgb(1, 2, 3));
        // `start` receives the colour the chooser opens with, which must differ from the box's
        // red.
        QColor start;
        answercolour(std::nullopt, &start);
        doubleclick(edit(w, "dayidou_text", 0));
        EXPECT_EQ(w.BackColor({ "dayidou_text", 0 }), platform::rgb(200, 0, 0)) << "Cancel keeps the box";
        EXPECT_NE(start, QColor(200, 0, 0)) << "the box's colour is not preselected";

        // The system colour stays until a colour is chosen; then the box holds a plain RGB value.
        answercolour(std::nullopt);
        button(w, "comon_text_change(5)")->click();
        EXPECT_EQ(w.BackColor({ "common_text", 5 }), kButtonFace);
        answercolour(QColor(0, 128, 255));
        button(w, "comon_text_change(5)")->click();
        EXPECT_EQ(w.BackColor({ "common_text", 5 }), platform::rgb(0, 128, 255));

        // Groups with buttons only; boxes with a double click only.
        for (auto [name, index] :
            { std::pair<const char*, int> { "common_text", 0 }, { "mnu_text", 3 }, { "rsi_text", 1 } })
            EXPECT_FALSE(opensmodal([&] { doubleclick(edit(w, name, index)); })) << name;
        EXPECT_EQ(w.findChild<QPushButton*>("rsi_text_change(1)")->text().toStdString(), "変更...");
        // The user-formula line colours have no button; their boxes are reached by double-click
        // only, as complex3data1_txt shows next.
        EXPECT_EQ(w.findChild<QPushButton*>("originaldata1_txt_change(0)"), nullptr);
        answercolour(QColor(9, 9, 9));
        doubleclick(edit(w, "complex3data1_txt", 5));
        EXPECT_EQ(w.BackColor({ "complex3data1_txt", 5 }), platform::rgb(9, 9, 9));

        // Put back what the test chose, so that closing has nothing to ask.
        w.showinisetting();
        // The colour a box already has, chosen again: nothing differs on closing.
        answercolour(QColor(200, 0, 0));
        button(w, "dayidou_text_change(0)")->click();
    });
    EXPECT_TRUE(p.prompter.texts().empty()) << "the same colour again asks nothing";
}

TEST(SettingsDialogPickers, FileFieldsOpenTheChooserWithTheirFilters)
{
    Program p;
    // The files live under the fixture's own folder, so the chooser's starting folder can be
    // compared exactly.
    const fs::path folder = p.dir / "files";
    fs::create_directories(folder);
    {
        // A real 120×110 BMP: 120 × 110 × 3 = 39,600 bytes of pixels plus the header, under the
        // 50,000 checked below. notes.bmp has the same extension but holds 60,000 bytes of text.
        QImage picture(120, 110, QImage::Format_RGB888);
        picture.fill(Qt::blue);
        ASSERT_TRUE(picture.save(QString::fromStdString((folder / "logo.bmp").string()), "BMP"));
        std::ofstream(folder / "notes.bmp") << std::string(60000, 'x');
    }
    ASSERT_LT(fs::file_size(folder / "logo.bmp"), 50000u) << "a small picture";
    // The update file is set so that the chooser opens in `folder`, although update.txt itself
    // does not exist.
    p.app.settings.bus.update_file = (folder / "update.txt").string();
    p.app.settings.bus.picture_file = (folder / "old.bmp").string();
    // No answers the close question caused by the field changes below.
    p.prompter.answer(Answer::No);
    p.visit([&](ini_Form& w) {
        QStringList filters;
        std::string start;
        // The first chooser only records its filters, starting folder and title, then cancels.
        whenopen<QFileDialog>([&](QFileDialog& d) {
            filters = d.nameFilters();
            start = d.directory().absolutePath().toStdString();
            EXPECT_EQ(d.windowTitle().toStdString(), "株価更新ファイル");
            d.reject();
        });
        doubleclick(edit(w, "update_file"));
        // The double click lists HTML files too, while the 検索... button below lists *.txt only.
        EXPECT_EQ(filters, QStringList { "株価更新ファイル (*.txt *.html)" });
        EXPECT_EQ(fs::path(start), folder) << "the chooser starts at the field's file";
        EXPECT_EQ(text(w, "update_file"), (folder / "update.txt").string()) << "Cancel leaves the field";
        // After the chooser closes, the settings dialog is again the active modal window.
        EXPECT_EQ(QApplication::activeModalWidget(), &w);

        QPushButton* search = button(w, "update_search");
        EXPECT_EQ(search->text().toStdString(), "検索...");
        whenopen<QFileDialog>([&](QFileDialog& d) {
            filters = d.nameFilters();
            // accept() is called through the QDialog reference; being virtual, it still runs the
            // file dialog's own accept with the selected name.
            d.selectFile(QString::fromStdString((folder / "new.txt").string()));
            static_cast<QDialog&>(d).accept();
        });
        search->click();
        EXPECT_EQ(filters, QStringList { "株価更新ファイル (*.txt)" });
        EXPECT_EQ(text(w, "update_file"), (folder / "new.txt").string()) << "a name that does not exist is taken";

        // The helper answers the next file chooser with this path.
        testing_support::answerfiledialog(folder / "logo.bmp");
        button(w, "picture_search")->click();
        EXPECT_EQ(text(w, "picture_file"), (folder / "logo.bmp").string()) << "a small picture is taken";
        // A valid picture is taken without any message.
        EXPECT_TRUE(p.prompter.texts().empty());
        testing_support::answerfiledialog(folder / "notes.bmp");
        doubleclick(edit(w, "picture_file"));
        EXPECT_EQ(text(w, "picture_file"), (folder / "logo.bmp").string()) << "a large text file is refused";
        // The refused text file brings one message.
        EXPECT_EQ(p.prompter.texts(), std::vector<std::string> { "画像ファイルが正しくありません。" });
        testing_support::answerfiledialog(folder / "missing.bmp");
        doubleclick(edit(w, "picture_file"));
        EXPECT_EQ(text(w, "picture_file"), (folder / "logo.bmp").string());
        // The missing name is refused with no second message, so the count stays at 1.
        EXPECT_EQ(p.prompter.texts().size(), 1u) << "a name that does not exist is refused silently";

        // The settings file only shows where the settings are kept.
        QLineEdit* ini = edit(w, "ini_file");
        // The settings file field, its button and its double click are all disabled; the field's
        // base colour is grey.
        EXPECT_FALSE(ini->isEnabled());
        EXPECT_EQ(ini->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
        EXPECT_FALSE(button(w, "ini_search")->isEnabled());
        EXPECT_FALSE(opensmodal([&] { doubleclick(ini); }));
    });
}

TEST(SettingsDialogPickers, FolderFieldsTakeThePickedFolderAndTheRamdiskFieldAsksFirst)
{
    Program p;
    const fs::path picked = p.dir / "picked";
    fs::create_directories(picked);
    // The RAM disk folder starts empty, so the No answer below leaves an empty field.
    p.app.settings.bus.ramdisk_dir = "";
    // No and Yes are queued for the two RAM disk questions, in that order.
    p.prompter.answer(Answer::No).answer(Answer::Yes);
    p.visit([&](ini_Form& w) {
        const std::string before = text(w, "csvday_dir");
        // Command2 closes the folder chooser without a pick; Command1 takes the folder typed into
        // Text1.
        whenopen<dirset_Form>([](dirset_Form& d) { d.Command2_Click(); });
        doubleclick(edit(w, "csvday_dir"));
        EXPECT_EQ(text(w, "csvday_dir"), before);
        whenopen<dirset_Form>([&](dirset_Form& d) {
            d.Text1->setText(QString::fromStdString(picked.string()));
            d.Command1_Click();
        });
        doubleclick(edit(w, "csvday_dir"));
        EXPECT_EQ(text(w, "csvday_dir"), picked.string() + "/") << "a folder comes back with its separator";

        // A cancelled chooser on the RAM disk field asks nothing.
        whenopen<dirset_Form>([](dirset_Form& d) { d.Command2_Click(); });
        doubleclick(edit(w, "ramdisk_dir"));
        EXPECT_TRUE(p.prompter.texts().empty()) << "no question after a cancelled chooser";
        // The first pick is answered No and the field stays empty; the second is answered Yes and
        // takes the folder with its separator.
        for (int i = 0; i < 2; ++i) {
            whenopen<dirset_Form>([&](dirset_Form& d) {
                d.Text1->setText(QString::fromStdString(picked.string()));
                d.Command1_Click();
            });
            doubleclick(edit(w, "ramdisk_dir"));
            EXPECT_EQ(text(w, "ramdisk_dir"), i == 0 ? "" : picked.string() + "/") << i;
        }
        ASSERT_EQ(p.prompter.texts().size(), 2u);
        EXPECT_EQ(p.prompter.texts()[0], std::string(settings::kRamdiskQuestion));
        // Restores the controls from the settings, so closing has no change to ask about.
        w.showinisetting();
    });
}

TEST(SettingsDialogPickers, FormulaRowsOpenTheEditorOnTheirRow)
{
    Program p;
    // The third ranking row, index 2 in the dialog, is preset so that Cancel can be checked
    // against known values.
    p.app.settings.stockranking.rankkoumoku3 = "出来高";
    p.app.settings.stockranking.rankanalysis3 = "出来高(0)";
    p.app.settings.stockranking.ranktitle3 = "出来高順";
    p.app.settings.chartdisplay.original7_analysis = "終値(0)";
    p.prompter.answer(Answer::No);
    p.visit([&](ini_Form& w) {
        QPushButton* rank = button(w, "rankdata_cmd(2)");
        EXPECT_EQ(rank->text().toStdString(), "選択...");
        // `closer` is a pointer to the editor's member that selects which button closes it:
        // Command3 for Cancel, Command2 for OK.
        struct Step {
            const char* name;
            QPushButton* checktextmake_Form::*closer;
            const char* caption;
            const char* formula;
            const char* title;
        } steps[] = {
            { "Cancel keeps the row and its title", &checktextmake_Form::Command3, "出来高", "出来高(0)", "出来高順" },
            { "OK on an emptied formula resets the row", &checktextmake_Form::Command2, "予備３", "", "" },
        };
        for (const Step& step : steps) {
            whenopen<checktextmake_Form>([&step](checktextmake_Form& e) {
                // The formula is cleared in both steps. Only OK carries the empty formula back;
                // Cancel leaves the row as it was.
                e.CheckRichTextBox->clear();
                (e.*step.closer)->click();
            });
            rank->click();
            EXPECT_EQ(text(w, "rankdata1_txt", 2), step.caption) << step.name;
            EXPECT_EQ(text(w, "rankdata2_txt", 2), step.formula) << step.name;
            EXPECT_EQ(qobject_cast<QLabel*>(w.control({ "ranktitle_Label", 2 }))->text().toStdString(), step.title)
                << step.name;
        }

        // Without clearing, the editor hands back the line's formula unchanged, while the title
        // typed into it goes to the chart's title box.
        std::string handed_title;
        whenopen<checktextmake_Form>([&](checktextmake_Form& e) {
            handed_title = e.titletext->text().toStdString();
            e.titletext->setText("第三");
            e.Command2->click();
        });
        const std::string chart3 = text(w, "originaltitle_txt", 2);
        button(w, "originaldata_cmd(6)")->click();
        EXPECT_EQ(handed_title, chart3) << "line 6 belongs to chart 3";
        EXPECT_EQ(text(w, "originaltitle_txt", 2), "第三");
        EXPECT_EQ(text(w, "originaldata2_txt", 6), "終値(0)");
        // During the dialog only the controls change. No at closing then leaves the settings as
        // preset.
        EXPECT_EQ(p.app.settings.stockranking.rankkoumoku3, "出来高") << "only the controls change";
    });
    EXPECT_EQ(p.app.settings.stockranking.rankkoumoku3, "出来高") << "No keeps the settings";
}

TEST(SettingsDialogPickers, ADoubleClickOnAScaleModeBoxAsksForTheMode)
{
    Program p;
    // The box holds 2, yet the prompt proposes 0, as checked at the end.
    p.app.settings.chartdisplay.complex1_maxminid = 2;
    p.prompter.answer(Answer::No);
    // Seven answers for seven double clicks, in order. std::nullopt stands for a cancelled input
    // box.
    p.prompter.type("3").type("3.0").type("3.5").type("-1").type("x").type(std::nullopt).type("");
    p.visit([&](ini_Form& w) {
        QLineEdit* box = edit(w, "complexmaxminid_txt", 0);
        // 3 and 3.0 are kept as typed. 3.5, -1 and x give 0. The cancelled and empty answers leave
        // the 0 already in the box.
        const char* expected[] { "3", "3.0", "0", "0", "0", "0", "0" };
        for (const char* e : expected) {
            doubleclick(box);
            EXPECT_EQ(box->text().toStdString(), e);
        }
        // The user-formula scale-mode box opens no input box, so exactly seven prompts are
        // recorded.
        EXPECT_FALSE(opensmodal([&] { doubleclick(edit(w, "originalmaxminid")); }));
    });
    ASSERT_EQ(p.prompter.prompts().size(), 7u);
    EXPECT_EQ(p.prompter.prompts()[0].text, std::string(settings::kScaleModePrompt));
    EXPECT_EQ(p.prompter.prompts()[0].title, "ポルカナ");
    EXPECT_EQ(p.prompter.proposals(), std::vector<std::string>(7, "0")) << "the box proposes 0 whatever it holds";
}

} // namespace ini_pickers_form_test
