// The settings dialog through the real main window: every way of closing runs the check of the field being typed
// in, a closed list ignores the wheel while a page scrolls, a page shows whole on a 1024×768 screen, the column
// headings and ranking numbers stand where they belong, the web sources' tab writes only what changed, and text
// the settings file cannot hold is refused at its field.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QWheelEvent>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "app/app.h"
#include "chart/chart_form.h"
#include "config/download_keys.h"
#include "config/folders.h"
#include "config/settings.h"
#include "platform/profile_file.h"
#include "platform/text.h"
#include "settings/ini_binding.h"
#include "settings/ini_dialog_visit.h"
#include "settings/ini_form.h"
#include "settings/pickers.h"
#include "support/db_builder.h"
#include "support/main_window_fixture.h"
#include "support/temp_dir.h"
#include "support/text_shown.h"

namespace ini_dialog_form_test {

using platform::Answer;
namespace fs = std::filesystem;

namespace {

// The program as main() builds it on a data folder of ^DJI and IBM, with the settings dialog registered; `ini`,
// when given, is the settings file it starts on.
struct Program : testing_support::MainWindowProgram {
    explicit Program(const std::string& ini_utf8 = {})
    {
        app.folders.program_dir = config::asfolder(dir.path());
        testing_support::DbBuilder data;
        data.days(30);
        for (const char* code : { "^DJI", "IBM" })
            data.stock(code, std::string(code) + " Inc.");
        data.write(dir.path());
        if (!ini_utf8.empty())
            testing_support::write_bytes(dir / "vemo.ini", platform::utf8_to_cp932(ini_utf8));
        start({ chart::registerchartform, settings::registeriniform });
    }

    void visit(std::function<void(ini_Form&)> steps) { settings_testing::visitini(*this, std::move(steps)); }
    fs::path ini() const { return config::inifilepath(app.folders); }
};

QLineEdit* edit(ini_Form& w, std::string_view name, int index = -1)
{
    auto* e = qobject_cast<QLineEdit*>(w.control({ name, index }));
    EXPECT_NE(e, nullptr) << name << "(" << index << ")";
    return e;
}

// The user clicks into the field and types `typed`, and the focus stays there.
void typein(QLineEdit* field, const char* typed)
{
    field->window()->activateWindow();
    QApplication::processEvents();
    field->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(field->hasFocus()) << field->objectName().toStdString();
    field->setText(QString::fromUtf8(typed));
}

// The same, then Tab.
void typeandleave(QLineEdit* field, const char* typed)
{
    typein(field, typed);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(field, &tab);
    QApplication::processEvents();
}

QScrollArea* page(ini_Form& w, int tab) { return qobject_cast<QScrollArea*>(w.SSTab1->widget(tab)); }

// A wheel turned over the widget; whether the widget took it (a wheel it leaves goes on to the page under it).
bool wheel(QWidget* over, int notches)
{
    const QPointF at(over->width() / 2.0, over->height() / 2.0);
    QWheelEvent event(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &event);
    QApplication::processEvents();
    return event.isAccepted();
}

} // namespace

// Closing by the close box, by Esc or by 終了 while a checked field still has the focus: its check runs first, so
// はい stores the checked value, never the typed one.
TEST(SettingsDialogClosing, EveryWayOfClosingChecksTheFieldBeingTypedIn)
{
    enum class Close { CloseBox, Escape, EndButton };
    struct Case {
        Close close;
        const char* field;
        const char* typed;
        std::function<int(const config::Settings&)> stored;
        int expected;
    };
    Program p;
    const int timer = p.app.settings.chartaction.daymovetimer;
    const int move_timer = p.app.settings.chartaction.adminimovetimer;
    const int average = p.app.settings.chartdisplay.dayidou1_number;
    const Case cases[] = {
        { Close::CloseBox, "daymargin_text", "-50", [](const config::Settings& s) { return s.chartaction.daymargin; },
            50 },
        { Close::Escape, "daymovetimer_text", "150",
            [](const config::Settings& s) { return s.chartaction.daymovetimer; }, timer },
        { Close::EndButton, "adminimovetimer_text", "-9999",
            [](const config::Settings& s) { return s.chartaction.adminimovetimer; }, move_timer },
        { Close::CloseBox, "dayidou_text", "4",
            [](const config::Settings& s) { return s.chartdisplay.dayidou1_number; }, average },
    };
    int visit = 0;
    for (const Case& c : cases) {
        ++visit;
        p.prompter.clear();
        p.prompter.answer(Answer::Yes);
        const int index = std::string_view(c.field) == "dayidou_text" ? 0 : -1;
        p.visit([&](ini_Form& w) {
            typein(edit(w, c.field, index), c.typed);
            // Another field changed, so that the question is asked.
            edit(w, "update_file")->setText(QString("/elsewhere/update%1.txt").arg(visit));
            if (c.close == Close::CloseBox) {
                w.close();
            } else if (c.close == Close::Escape) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(edit(w, c.field, index), &escape);
            } else {
                w.ini_file_nochange->click();
            }
            EXPECT_FALSE(w.isVisible()) << c.field;
        });
        EXPECT_EQ(p.prompter.texts(), std::vector<std::string> { "初期設定を更新して終了しますか?" }) << c.field;
        EXPECT_EQ(c.stored(p.app.settings), c.expected) << c.field << " " << c.typed;
        const config::Settings& s = p.app.settings;
        EXPECT_TRUE(s.chartaction.daymargin >= 0 && s.chartaction.daymargin <= 100);
        EXPECT_TRUE(s.chartaction.daymovetimer >= 0 && s.chartaction.daymovetimer <= 100);
        EXPECT_TRUE(s.chartaction.adminimovetimer >= 0 && s.chartaction.adminimovetimer <= 100);
    }
    // An unknown code typed into a stock-code field gives way to the stored one before 更新 stores it.
    p.visit([&](ini_Form& w) {
        typein(edit(w, "key_second_Text"), "ZZZZ");
        w.ini_file_change->click();
    });
    EXPECT_EQ(p.app.settings.chartaction.key_second_Text, "^DJI");
}

// A wheel turned over a closed list while the user scrolls a page is left to the page; the list changes only once
// it has the focus.
TEST(SettingsDialogLayout, AClosedListTakesTheWheelOnlyWithTheFocus)
{
    Program p;
    p.prompter.answer(Answer::No);
    p.visit([&](ini_Form& w) {
        w.SSTab1->setCurrentIndex(3);
        QApplication::processEvents();
        auto* combo = qobject_cast<QComboBox*>(w.control({ "meigaralistshow_numberCombo" }));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->currentText().toStdString(), "32");
        EXPECT_EQ(combo->focusPolicy(), Qt::StrongFocus) << "the wheel gives it no focus";
        edit(w, "daymargin_text")->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        for (int notches : { -13, 13, 1 })
            EXPECT_FALSE(wheel(combo, notches)) << notches << ": left to the page";
        EXPECT_EQ(combo->currentText().toStdString(), "32");
        combo->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(combo->hasFocus());
        EXPECT_TRUE(wheel(combo, 1));
        EXPECT_NE(combo->currentText().toStdString(), "32");
    });
    EXPECT_EQ(p.prompter.texts(), std::vector<std::string> { "初期設定を更新して終了しますか?" });
    EXPECT_EQ(p.app.settings.chartaction.meigaralistshow_number, 32) << "nothing stored on No";
}

// On a 1024×768 screen the dialog shows every page whole, without a scroll bar.
TEST(SettingsDialogLayout, APageShowsWholeOnA1024By768Screen)
{
    Program p;
    p.visit([&](ini_Form& w) {
        const QSize screen(1024, 768);
        w.fitscreen(screen);
        QApplication::processEvents();
        EXPECT_LE(w.width(), screen.width());
        EXPECT_LE(w.height(), screen.height());
        for (int tab = 0; tab < w.SSTab1->count(); ++tab) {
            w.SSTab1->setCurrentIndex(tab);
            QApplication::processEvents();
            QScrollArea* scroll = page(w, tab);
            ASSERT_NE(scroll, nullptr) << tab;
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "page " << tab;
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << "page " << tab;
        }
    });
}

// On the screens the dialog is used on, the caption and chart-name boxes of the formula, ranking and composite pages
// show their whole texts, and so do the formulas, but where one is longer than the dialog can be on the screen: the
// frames of a page of one column have the page's whole width, and the formula boxes the room the others leave.
TEST(SettingsDialogLayout, TheFormulaAndCompositePagesShowEachBoxWhole)
{
    Program p;
    const std::set<std::string> pages { "チャート表示５", "チャート表示６", "チャート表示７", "ランキング",
        "複合チャート", "複合チャート２", "複合チャート３" };
    p.visit([&](ini_Form& w) {
        for (const QSize screen : { QSize(1024, 768), QSize(1280, 800), QSize(1600, 1000) }) {
            w.fitscreen(screen);
            QApplication::processEvents();
            int checked = 0;
            for (int tab = 0; tab < w.SSTab1->count(); ++tab) {
                if (!pages.count(w.SSTab1->tabText(tab).toStdString()))
                    continue;
                w.SSTab1->setCurrentIndex(tab);
                QApplication::processEvents();
                for (const QLineEdit* box : page(w, tab)->findChildren<QLineEdit*>()) {
                    if (!box->isVisible() || box->text().isEmpty())
                        continue;
                    ++checked;
                    const std::string name = box->objectName().toStdString();
                    // A formula may be longer than any box: it is cut only where the dialog takes the screen's width.
                    const bool formula = std::any_of(settings::formularows().begin(), settings::formularows().end(),
                        [&](const settings::FormulaRows& rows) { return name.starts_with(rows.formula); });
                    if (formula && w.width() == screen.width()) {
                        EXPECT_GE(box->width(), 2 * box->sizeHint().width())
                            << name << ": the row's room is the formula's";
                        continue;
                    }
                    EXPECT_TRUE(testing_support::lineeditshownwhole(box))
                        << screen.width() << "×" << screen.height() << ", " << w.SSTab1->tabText(tab).toStdString();
                }
            }
            EXPECT_GT(checked, 100) << "the standard settings fill the pages' boxes";
        }
    });
}

// Each formula column has its heading above its first box, and the ranking rows their numbers before them.
TEST(SettingsDialogLayout, ColumnHeadingsStandAboveTheirColumnsAndTheRankingRowsAreNumbered)
{
    Program p;
    p.visit([&](ini_Form& w) {
        w.fitscreen(QSize(1024, 768));
        for (const settings::ColumnHead& head : settings::columnheads()) {
            w.SSTab1->setCurrentIndex(head.tab);
            QApplication::processEvents();
            // The first box of the column in the heading's frame.
            QWidget* first = nullptr;
            for (const settings::Binding& b : settings::inibindings())
                if (b.tab == head.tab && b.frame == head.frame && b.control.name == head.array && !first)
                    first = w.control(b.control);
            ASSERT_NE(first, nullptr) << head.text;
            auto* frame = qobject_cast<QGroupBox*>(first->parentWidget()->parentWidget());
            ASSERT_NE(frame, nullptr) << head.text;
            const QString frame_title = frame->title();
            EXPECT_TRUE(std::string_view(head.frame).ends_with(frame_title.toStdString())) << head.text;
            QLabel* heading = nullptr;
            for (QLabel* label : frame->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
                if (label->text().toStdString() == head.text)
                    heading = label;
            ASSERT_NE(heading, nullptr) << head.text << " in " << head.frame;
            EXPECT_TRUE(heading->isVisible()) << head.text;
            const QRect label_at(heading->mapTo(&w, QPoint()), heading->size());
            const QRect box_at(first->mapTo(&w, QPoint()), first->size());
            EXPECT_LE(label_at.bottom(), box_at.top()) << head.text << " stands above its column";
            EXPECT_LT(label_at.left(), box_at.right()) << head.text;
            EXPECT_GT(label_at.right(), first->parentWidget()->mapTo(&w, QPoint()).x()) << head.text;
            // The heading is drawn: its pixels are not all of one colour.
            const QImage pixels = heading->grab().toImage();
            std::set<QRgb> colours;
            for (int y = 0; y < pixels.height(); ++y)
                for (int x = 0; x < pixels.width(); ++x)
                    colours.insert(pixels.pixel(x, y));
            EXPECT_GT(colours.size(), 1u) << head.text;
        }
        w.SSTab1->setCurrentIndex(11);
        QApplication::processEvents();
        const char* numbers[] { "１", "２", "３", "４", "５", "６", "７" };
        for (int i = 0; i < 7; ++i) {
            auto* number
                = w.findChild<QLabel*>(QString::fromStdString(settings::controlname({ "rankingno_Label", i })));
            ASSERT_NE(number, nullptr) << i;
            EXPECT_EQ(number->text().toStdString(), numbers[i]);
            QWidget* caption = w.control({ "rankdata1_txt", i });
            const QPoint number_at = number->mapTo(&w, QPoint());
            const QPoint caption_at = caption->mapTo(&w, QPoint());
            EXPECT_LT(number_at.x(), caption_at.x()) << i;
            EXPECT_LT(std::abs(number->mapTo(&w, number->rect().center()).y()
                          - caption->mapTo(&w, caption->rect().center()).y()),
                caption->height())
                << "number " << i + 1 << " stands on its row";
        }
    });
}

// The web sources' tab shows [Download] as the file holds it (a missing key with its default) and 更新 changes only
// the lines of the keys edited: a foreign section, a key of another program and an empty key stay byte for byte,
// a key left empty stays absent.
TEST(SettingsDialogDownload, TheSourcesTabWritesOnlyWhatChanged)
{
    const std::string hand
        = "; 手で書いた設定\r\n[Foreign]\r\nx=値\r\n\r\n[Download]\r\nquote_site=http://127.0.0.1:1/\r\n"
          "my_own_key=keep\r\nlisting_site=\r\n\r\n[Other]\r\ny=2\r\n";
    Program p(hand);
    p.visit([&](ini_Form& w) {
        EXPECT_EQ(w.SSTab1->tabText(settings::kDownloadTab).toStdString(), "ダウンロード");
        EXPECT_EQ(edit(w, "download_text", 0)->text().toStdString(), "http://127.0.0.1:1/");
        EXPECT_EQ(edit(w, "download_text", 1)->text().toStdString(), "https://finance.yahoo.com");
        EXPECT_EQ(edit(w, "download_text", 7)->text().toStdString(), "");
        w.ini_file_change->click();
    });
    const std::string saved = testing_support::read_bytes(p.ini());
    const std::string original = platform::utf8_to_cp932(hand);
    ASSERT_EQ(saved.substr(0, original.size()), original) << "every line kept; the missing sections follow";
    for (const char* absent : { "history_page_site", "profile_site", "intraday_timeout", "company_page_site" })
        EXPECT_EQ(saved.find(absent), std::string::npos) << absent;

    p.prompter.clear();
    p.visit([&](ini_Form& w) {
        typeandleave(edit(w, "download_text", 0), "");
        typeandleave(edit(w, "download_text", 7), "https://profile.example.com/");
        typeandleave(edit(w, "intraday_timeout_text"), "30");
        w.ini_file_change->click();
    });
    EXPECT_TRUE(p.prompter.texts().empty()) << testing::PrintToString(p.prompter.texts());
    std::string expected = saved;
    const std::string old_quote = "quote_site=http://127.0.0.1:1/\r\n";
    expected.erase(expected.find(old_quote), old_quote.size());
    const std::string last = "listing_site=\r\n";
    expected.insert(
        expected.find(last) + last.size(), "profile_site=https://profile.example.com/\r\nintraday_timeout=30\r\n");
    EXPECT_EQ(testing_support::read_bytes(p.ini()), expected);
    EXPECT_EQ(
        config::downloadsite(platform::ProfileFile(p.ini()), config::kProfileSiteKey), "https://profile.example.com");
}

// An address that is not http or https, and a time-out that is no whole number of seconds, are refused with a
// message and give way to what is stored.
TEST(SettingsDialogDownload, AnAddressOrTimeOutThatTheDownloadsCannotUseIsRefused)
{
    Program p("[Download]\r\ncompany_page_site=https://c.example.com\r\n");
    const std::string before = testing_support::read_bytes(p.ini());
    p.visit([&](ini_Form& w) {
        typeandleave(edit(w, "download_text", 12), "www.example.com");
        EXPECT_EQ(edit(w, "download_text", 12)->text().toStdString(), "https://c.example.com");
        typeandleave(edit(w, "intraday_timeout_text"), "-5");
        EXPECT_EQ(edit(w, "intraday_timeout_text")->text().toStdString(), "");
        typeandleave(edit(w, "intraday_timeout_text"), "0");
        EXPECT_EQ(edit(w, "intraday_timeout_text")->text().toStdString(), "");
    });
    EXPECT_EQ(p.prompter.texts(),
        (std::vector<std::string> { "「www.example.com」はサイトのアドレスではありません。\r\nhttp://またはhttps://"
                                    "で始まるアドレスを指定して下さい（空欄は設定なし）。",
            "応答待ち時間には1以上の整数（秒）を指定して下さい（空欄は標準の待ち時間）。",
            "応答待ち時間には1以上の整数（秒）を指定して下さい（空欄は標準の待ち時間）。" }));
    EXPECT_EQ(testing_support::read_bytes(p.ini()), before) << "nothing changed, nothing asked, nothing written";
}

// A character the settings file cannot hold is refused at its field, typed there or put there by the formula
// editor, with a message that names it; "vemo.ini" never holds a "?" in its place.
TEST(SettingsDialogText, ACharacterTheSettingsFileCannotHoldIsRefusedAtItsField)
{
    Program p;
    p.app.settings.chartdisplay.original_title = "移動平均";
    const std::string refused = platform::not_cp932_text("😀");
    p.visit([&](ini_Form& w) {
        // Typed and left.
        typeandleave(edit(w, "originaltitle_txt", 0), "移動平均😀");
        EXPECT_EQ(edit(w, "originaltitle_txt", 0)->text().toStdString(), "移動平均");
        // Put there without the focus (as the formula editor does), then stored with 更新.
        settings::IniControls values;
        values.text[{ "complexdata2_txt", 2 }] = "C+e\xCC\x81";
        values.caption[{ "ranktitle_Label", 0 }] = "題😀";
        w.setcontrols(values);
        w.ini_file_change->click();
        EXPECT_EQ(edit(w, "complexdata2_txt", 2)->text().toStdString(), p.app.settings.chartdisplay.complex3_analysis);
    });
    const std::vector<std::string> texts = p.prompter.texts();
    ASSERT_EQ(texts.size(), 3u) << testing::PrintToString(texts);
    EXPECT_EQ(texts[0], refused);
    // The sweep names each refused character, in the order of the controls.
    EXPECT_NE(std::find(texts.begin(), texts.end(), platform::not_cp932_text("\xCC\x81")), texts.end());
    EXPECT_NE(std::find(texts.begin() + 1, texts.end(), refused), texts.end());
    EXPECT_EQ(p.app.settings.chartdisplay.original_title, "移動平均");
    EXPECT_EQ(p.app.settings.stockranking.ranktitle1, config::Settings().stockranking.ranktitle1);
    const std::string file = platform::cp932_to_utf8(testing_support::read_bytes(p.ini()));
    EXPECT_EQ(file.find("題?"), std::string::npos);
    EXPECT_EQ(file.find("C+e?"), std::string::npos);
}

} // namespace ini_dialog_form_test
