// The note window headless in the real main window: the note file's life, the views' files, the questions on
// leaving a changed text and the second stock's note.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "chart/main_window_app.h"
#include "company/note_form.h"
#include "company/note_views.h"
#include "config/settings.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/local_http_server.h"
#include "update/page_fetch.h"

namespace note_form_test {

using platform::Answer;
using testing_support::Started;
using testing_support::whenopen;

namespace {

void registernote(App& app, platform::WindowRegistry& windows) { company::registernoteform(app, windows); }

void shiftclick(QWidget* widget)
{
    const QPointF at(2, 2);
    QMouseEvent e(
        QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(widget, &e);
}

// Opens the note of the chart stock from the menu and runs `steps` in it; the steps close it.
void opennote(Started& s, const std::function<void(note_Form&)>& steps)
{
    bool ran = false;
    whenopen<note_Form>(steps, &ran);
    s.trigger("mnu_note_select");
    QApplication::processEvents();
    EXPECT_TRUE(ran);
}

} // namespace

TEST(NoteWindow, EmptyNoteIsCreatedAndRemovedAgain)
{
    Started s(registernote);
    ASSERT_NE(s.form, nullptr);
    const auto note = s.dir.path() / "note" / "IBM.txt";
    for (bool clear : { false, true }) {
        opennote(s, [&](note_Form& w) {
            EXPECT_TRUE(platform::isfile(note)) << clear;
            EXPECT_EQ(w.windowTitle().toStdString(), "ポルカナ（銘柄情報ノート：" + s.app.db.cur_slot.name + "[IBM]）");
            EXPECT_FALSE(w.company_cmd[0]->isEnabled());
            if (clear) {
                w.RichTextBox1->setPlainText("abc");
                w.Command1->click();
                EXPECT_EQ(platform::read_file_bytes(note), "abc");
                w.Command2->click();
            }
            w.Command4->click();
        });
        EXPECT_FALSE(platform::isfile(note)) << clear;
    }
    EXPECT_TRUE(s.prompter.texts().empty());
}

// A note typed, 終了 and Yes (from a Shift+click on the caption) keeps it in CP932 with CR LF; No drops it.
TEST(NoteWindow, ClosingAChangedNoteAsks)
{
    Started s(registernote);
    ASSERT_NE(s.form, nullptr);
    const auto note = s.dir.path() / "note" / "IBM.txt";
    for (Answer answer : { Answer::No, Answer::Yes }) {
        s.prompter.clear();
        s.prompter.answer(answer);
        bool ran = false;
        whenopen<note_Form>(
            [](note_Form& w) {
                w.RichTextBox1->setPlainText(QString::fromUtf8("決算は良好\n二行目"));
                w.Command4->click();
            },
            &ran);
        shiftclick(s.form->Label[1]);
        QApplication::processEvents();
        EXPECT_TRUE(ran);
        EXPECT_EQ(s.prompter.texts(), std::vector<std::string> { "銘柄情報ノートの内容を変更して終了しますか？" });
        if (answer == Answer::Yes)
            EXPECT_EQ(platform::read_file_bytes(note),
                "\x8c\x88\x8e\x5a\x82\xcd\x97\xc7\x8d\x44\r\n\x93\xf1\x8d\x73\x96\xda");
        else
            EXPECT_FALSE(platform::isfile(note));
    }
}

// 概要 edited, then ノート: the question in the outline's words; Yes saves the outline, No drops it. A page
// without its file shows an empty box and creates nothing.
TEST(NoteWindow, LeavingAChangedViewAsks)
{
    Started s(registernote);
    ASSERT_NE(s.form, nullptr);
    const auto outline = s.dir.path() / "nikkei" / "company" / "IBM.txt";
    const auto guide = s.dir.path() / "nikkei" / "guide" / "IBM.txt";
    for (Answer answer : { Answer::No, Answer::Yes }) {
        s.prompter.clear();
        s.prompter.answer(answer);
        opennote(s, [&](note_Form& w) {
            w.company_cmd[3]->click();
            EXPECT_EQ(w.RichTextBox1->toPlainText(), "");
            EXPECT_FALSE(platform::isfile(guide));
            w.company_cmd[1]->click();
            EXPECT_EQ(w.windowTitle().toStdString(), "ポルカナ（会社の概要：" + s.app.db.cur_slot.name + "[IBM]）");
            w.RichTextBox1->setPlainText("outline");
            w.company_cmd[4]->click();
            EXPECT_EQ(w.view, 4);
            EXPECT_FALSE(w.changed);
            w.Command4->click();
        });
        EXPECT_EQ(
            s.prompter.texts(), std::vector<std::string> { "会社の概要の内容が変更されています。保存しますか？" });
        if (answer == Answer::Yes)
            EXPECT_EQ(platform::read_file_bytes(outline), "outline");
        else
            EXPECT_FALSE(platform::isfile(outline));
    }
}

// move_base 0: the second stock's note under its own code, blanks removed; a page text written with LF or CR
// alone reads as lines.
TEST(NoteWindow, SecondStockWithBlanksInItsCode)
{
    Started s(registernote);
    ASSERT_NE(s.form, nullptr);
    s.app.registry_values.SearchMeigaraCode2Default = "^DJ I   ";
    s.app.db.second_slot.name = "DOW";
    std::filesystem::create_directories(s.dir.path() / "nikkei" / "finance");
    platform::write_file_atomically(s.dir.path() / "nikkei" / "finance" / "^DJI.txt", "a\nb\rc\r\n");
    bool ran = false;
    whenopen<note_Form>(
        [&](note_Form& w) {
            EXPECT_EQ(w.windowTitle().toStdString(), "ポルカナ（銘柄情報ノート：DOW[^DJI]）");
            EXPECT_TRUE(platform::isfile(s.dir.path() / "note" / "^DJI.txt"));
            w.company_cmd[2]->click();
            EXPECT_EQ(w.RichTextBox1->toPlainText().toStdString(), "a\nb\nc\n");
            w.Command4->click();
        },
        &ran);
    s.app.chart_window.move_base = 0;
    s.app.windows.show_modal("note_Form");
    QApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(platform::isfile(s.dir.path() / "note" / "^DJI.txt"));
    EXPECT_TRUE(s.prompter.texts().empty());
}

namespace {

// The company server of the settings file: the local server.
void companyserver(Started& s, const testing_support::LocalHttpServer& server)
{
    config::putinistring("Download", "company_page_site", server.url(""), s.dir.path() / "vemo.ini");
}

std::string page(std::string_view text)
{
    return platform::utf8_to_cp932("<TD>ニュース</TD></TR><TD>" + std::string(text) + "</TD></TR>");
}

} // namespace

// The hidden 情報取得 fetches the outline, results and indicator pages in turn, one request each, and leaves the
// box as it was.
TEST(NoteWindow, TheHiddenFetchWritesThreePageTexts)
{
    Started s(registernote);
    ASSERT_NE(s.form, nullptr);
    testing_support::LocalHttpServer server;
    server.serve("/cdb/compinfo.cfm?scode=IBM", { 200, page("outline") });
    server.serve("/cdb/fininfo.cfm?scode=IBM", { 200, page("results") });
    server.serve("/cdb/stockinfo.cfm?scode=IBM", { 200, page("indicators") });
    companyserver(s, server);
    opennote(s, [&](note_Form& w) {
        EXPECT_TRUE(w.Command3->isHidden());
        w.RichTextBox1->setPlainText("typed");
        w.Command3_Click();
        EXPECT_TRUE(w.Command3->isEnabled());
        EXPECT_EQ(w.RichTextBox1->toPlainText(), "typed");
        EXPECT_EQ(w.view, company::kNoteView);
        w.Command1->click();
        w.company_cmd[2]->click();
        EXPECT_EQ(w.RichTextBox1->toPlainText(), "results\n");
        w.Command4->click();
    });
    EXPECT_EQ(server.requests(),
        (std::vector<std::string> {
            "/cdb/compinfo.cfm?scode=IBM", "/cdb/fininfo.cfm?scode=IBM", "/cdb/stockinfo.cfm?scode=IBM" }));
    const auto nikkei = s.dir.path() / "nikkei";
    EXPECT_EQ(platform::read_file_bytes(nikkei / "company" / "IBM.txt"), "outline\r\n");
    EXPECT_EQ(platform::read_file_bytes(nikkei / "finance" / "IBM.txt"), "results\r\n");
    EXPECT_EQ(platform::read_file_bytes(nikkei / "guide" / "IBM.txt"), "indicators\r\n");
    EXPECT_FALSE(platform::isfile(nikkei / "database" / "IBM.txt"));
    EXPECT_EQ(platform::read_file_bytes(s.dir.path() / "note" / "IBM.txt"), "typed");
    EXPECT_TRUE(s.prompter.texts().empty());
}

// The end of the program during the hidden fetch waits for the page under way and fetches no further one; the
// window then closes as ever, and the end goes ahead once the fetch has ended.
TEST(NoteWindow, TheEndOfTheProgramStopsTheFetchAfterThePageUnderWay)
{
    Started s(registernote);
    ASSERT_NE(s.form, nullptr);
    testing_support::LocalHttpServer server;
    server.serve("/cdb/compinfo.cfm?scode=IBM", { 200, page("outline"), 200 });
    server.serve("/cdb/fininfo.cfm?scode=IBM", { 200, page("results") });
    server.serve("/cdb/stockinfo.cfm?scode=IBM", { 200, page("indicators") });
    companyserver(s, server);
    bool asked = false;
    bool went_on = false;
    std::size_t requests_when_went_on = 0;
    opennote(s, [&](note_Form& w) {
        QTimer::singleShot(0, [&] {
            asked = s.app.shell.busy_runs.stopall([&] {
                went_on = true;
                requests_when_went_on = server.requests().size();
            });
        });
        w.Command3_Click();
        EXPECT_TRUE(w.Command3->isEnabled());
        w.Command4->click();
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_TRUE(asked) << "the fetch held no run";
    EXPECT_TRUE(went_on);
    EXPECT_EQ(requests_when_went_on, 1u);
    EXPECT_EQ(server.requests(), (std::vector<std::string> { "/cdb/compinfo.cfm?scode=IBM" }));
    const auto nikkei = s.dir.path() / "nikkei";
    EXPECT_EQ(platform::read_file_bytes(nikkei / "company" / "IBM.txt"), "outline\r\n");
    EXPECT_FALSE(platform::isfile(nikkei / "finance" / "IBM.txt"));
    EXPECT_FALSE(platform::isfile(nikkei / "guide" / "IBM.txt"));
    EXPECT_TRUE(s.prompter.texts().empty());
    EXPECT_FALSE(s.app.shell.busy_runs.busy());
}

// A page that fails ends the fetch with one message naming it; its old text and the page after it stay as they
// were. The second stock is fetched under its own code and stays the second stock; a code the master does not
// hold asks nothing.
TEST(NoteWindow, TheFetchStopsAtAFailedPageAndMovesNoStock)
{
    Started s(registernote);
    ASSERT_NE(s.form, nullptr);
    testing_support::LocalHttpServer server;
    server.serve("/cdb/compinfo.cfm?scode=KO", { 200, page("ko") });
    server.serve("/cdb/fininfo.cfm?scode=KO", { 500, "broken" });
    companyserver(s, server);
    const auto finance = s.dir.path() / "nikkei" / "finance" / "KO.txt";
    std::filesystem::create_directories(finance.parent_path());
    platform::write_file_atomically(finance, "old results");
    const std::string chart_code = s.app.db.cur_slot.code;

    struct Case {
        std::string second;
        std::vector<std::string> requests;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        { "KO      ", { "/cdb/compinfo.cfm?scode=KO", "/cdb/fininfo.cfm?scode=KO" },
            { "業績・財務の推移を取得できませんでした。\r\n" + update::sitehost(server.url(""))
                + "：正しい応答がありませんでした（HTTP 500）" } },
        { "ZZZ     ", {}, { "銘柄コード：ZZZが見つかりません。" } },
    };
    std::size_t before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        s.prompter.clear();
        s.app.registry_values.SearchMeigaraCode2Default = c.second;
        s.app.chart_window.move_base = 0;
        bool ran = false;
        whenopen<note_Form>(
            [&](note_Form& w) {
                w.Command3_Click();
                w.Command4->click();
            },
            &ran);
        s.app.windows.show_modal("note_Form");
        QApplication::processEvents();
        EXPECT_TRUE(ran);
        const std::vector<std::string> all = server.requests();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.requests);
        before = all.size();
        EXPECT_EQ(s.prompter.texts(), c.texts);
        EXPECT_EQ(s.app.db.cur_slot.code, chart_code);
        EXPECT_EQ(s.app.registry_values.SearchMeigaraCode2Default, c.second);
    }
    EXPECT_EQ(platform::read_file_bytes(s.dir.path() / "nikkei" / "company" / "KO.txt"), "ko\r\n");
    EXPECT_EQ(platform::read_file_bytes(finance), "old results");
    EXPECT_FALSE(platform::isfile(s.dir.path() / "nikkei" / "guide" / "KO.txt"));
}

} // namespace note_form_test

namespace note_form_test {

// A note holding a character the CP932 note file cannot hold is refused with a message naming it, by 更新, by a
// view button and by the close's Yes; the file keeps what it held, and the window stays open with the text until
// the text can be saved or the user answers No.
TEST(NoteWindow, ACharacterTheNoteFileCannotHoldIsRefused)
{
    Started s(registernote);
    ASSERT_NE(s.form, nullptr);
    const auto note = s.dir.path() / "note" / "IBM.txt";
    const std::string refused = platform::not_cp932_text("😀");
    s.prompter.answer(Answer::Yes).answer(Answer::Yes).answer(Answer::No);
    bool closed_on_no = false;
    opennote(s, [&](note_Form& w) {
        w.RichTextBox1->setPlainText("ok");
        w.Command1->click();
        ASSERT_EQ(platform::read_file_bytes(note), "ok");
        w.RichTextBox1->setPlainText(QString::fromUtf8("上がる😀"));
        w.Command1->click(); // 更新: refused
        w.company_cmd[1]->click(); // 概要, Yes: refused, the view stays
        EXPECT_EQ(w.view, company::kNoteView);
        EXPECT_EQ(w.RichTextBox1->toPlainText().toStdString(), "上がる😀");
        w.Command4->click(); // 終了, Yes: refused, the window stays
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(platform::read_file_bytes(note), "ok");
        w.Command4->click(); // 終了, No
        closed_on_no = !w.isVisible();
    });
    EXPECT_TRUE(closed_on_no);
    EXPECT_EQ(platform::read_file_bytes(note), "ok");
    const std::string close_question = "銘柄情報ノートの内容を変更して終了しますか？";
    const std::vector<std::string> texts = s.prompter.texts();
    ASSERT_EQ(texts.size(), 6u) << testing::PrintToString(texts);
    EXPECT_EQ(texts[0], refused);
    EXPECT_EQ(texts[2], refused);
    EXPECT_EQ(texts[3], close_question);
    EXPECT_EQ(texts[4], refused);
    EXPECT_EQ(texts[5], close_question);
}

} // namespace note_form_test
