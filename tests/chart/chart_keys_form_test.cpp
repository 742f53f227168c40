// The chart window's keys headless, in the real main window: the key preview over the window's controls and
// the main window's background, the code entry of a typed letter, the command codes keys run, and the linked
// scrolling of the chart windows of several copies.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableWidget>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "chart/list_pane.h"
#include "chart/main_window_app.h"
#include "config/key_table.h"
#include "lists/input_brand_form.h"
#include "platform/files.h"
#include "platform/qt/picture_box.h"
#include "store/text_helpers.h"

namespace chart_keys_form_test {

using testing_support::selectedrows;
using testing_support::Started;
using testing_support::whenopen;

// Takes the addresses that QDesktopServices would hand to the browser.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    std::vector<std::string> opened;
    Q_INVOKABLE void open(const QUrl& url) { opened.push_back(url.toString().toStdString()); }
};

namespace {

constexpr int kNewest = 400; // the chart stock's newest bar, where the window opens

// A key typed where the user's typing goes: to the widget with the focus. True when a handler consumed it.
bool type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QWidget* focus = QApplication::focusWidget();
    EXPECT_NE(focus, nullptr) << "no widget has the focus";
    if (!focus)
        return false;
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(focus, &event);
    return event.isAccepted();
}

void focus(QWidget* widget)
{
    widget->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), widget) << widget->objectName().toStdString();
}

QMdiSubWindow* frame(const Started& s) { return qobject_cast<QMdiSubWindow*>(s.form->parentWidget()); }

// The key of a key-list name ("F5", "Shift+←") bound to a command code.
void bind(store::Database& db, const std::string& key, int code)
{
    const auto& names = config::keynames();
    const auto found = std::find(names.begin(), names.end(), key);
    ASSERT_NE(found, names.end()) << key;
    config::assigncommand(db, static_cast<int>(found - names.begin()), config::commandrow(code));
}

// A binding the key list does not offer but a key file may hold: a key without modifiers after the others.
void bindplain(store::Database& db, int keycode, int code)
{
    const int n = db.key_header.count + 1;
    ASSERT_LT(static_cast<std::size_t>(n), db.key_table.size());
    store::KeyRec& rec = db.key_table[static_cast<std::size_t>(n)];
    rec.shift = 0;
    rec.keycode = static_cast<std::int16_t>(keycode);
    rec.command_code = static_cast<std::int16_t>(code);
    db.key_header.count = static_cast<std::int16_t>(n);
}

// The list pane filled from a consecutive-display list of 50 entries, its first entry (KO) shown.
void showlistpane(Started& s)
{
    std::vector<std::string> lines { "T:連続" };
    for (int i = 1; i <= 50; ++i)
        lines.push_back(std::string(i % 2 ? "KO" : "IBM") + ",name,,");
    platform::write_text_lines(s.dir / "serial.txt", lines);
    s.app.settings.bus.serial_file = (s.dir / "serial.txt").string();
    s.trigger("mnu_aftermeigaraserial");
    ASSERT_TRUE(s.form->MSFlexGrid_List->isVisible());
}

struct Images {
    QImage chart1, chart2;
};
Images images(const Started& s)
{
    return { s.form->Picture1->canvas().image().copy(), s.form->Picture2->canvas().image().copy() };
}
// Both panes covered with a colour no chart uses, so that a pane drawn again (or only emptied) shows; the
// panes' drawing state is left as the chart set it.
Images markpanes(const Started& s)
{
    for (platform::PictureBox* pane : { s.form->Picture1, s.form->Picture2 }) {
        platform::QtCanvas& canvas = pane->canvas();
        const platform::CanvasState kept = canvas.state();
        canvas.reset_scale();
        canvas.line(
            0, 0, canvas.width_twips(), canvas.height_twips(), platform::rgb(1, 2, 3), platform::LineKind::FilledBox);
        canvas.state() = kept;
    }
    return images(s);
}

} // namespace

// ← and → page both charts by moveday whichever control has the focus, also the main window's background, with
// the chart window maximised or not; the focused control never acts on them. A typed letter opens the code
// entry with it, and the letter's own binding runs after the entry closes.
TEST(ChartWindowKeys, ArrowsPageBothChartsAndALetterOpensTheCodeEntryWhereverTheFocusIs)
{
    enum class Focus { ListGrid, Frame, Background };
    struct Case {
        const char* name;
        Focus focus;
        bool maximised;
    } cases[] = {
        { "list grid, maximised", Focus::ListGrid, true },
        { "window frame, maximised", Focus::Frame, true },
        { "background, maximised", Focus::Background, true },
        { "list grid, restored", Focus::ListGrid, false },
        { "background, restored", Focus::Background, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Started s(lists::registerpickerforms);
        ASSERT_NE(s.form, nullptr);
        store::Database& db = s.app.db;
        ASSERT_GT(db.key_header.count, 0) << "the default key table is laid down at start-up";
        const int moveday = s.app.settings.chartaction.moveday;
        ASSERT_EQ(moveday, 120);
        if (!c.maximised) {
            frame(s)->showNormal();
            s.main.mdiArea()->setActiveSubWindow(frame(s));
        }
        QWidget* target = nullptr;
        switch (c.focus) {
        case Focus::ListGrid:
            showlistpane(s);
            target = s.form->MSFlexGrid_List;
            break;
        case Focus::Frame:
            target = frame(s);
            break;
        case Focus::Background:
            target = s.main.findChild<QWidget*>("logo_Form");
            break;
        }
        ASSERT_NE(target, nullptr);
        ASSERT_EQ(frame(s)->isMaximized(), c.maximised);
        focus(target);
        ASSERT_EQ(s.main.mdiArea()->activeSubWindow(), frame(s));

        QTableWidget* grid = s.form->MSFlexGrid_List;
        const int row = grid->currentRow(), column = grid->currentColumn();
        const std::vector<int> selected = selectedrows(grid);
        const int listtop = s.form->VScroll_List->value();
        const int shown = db.daily_pos;
        ASSERT_GE(shown, 2 * moveday);

        Images before = markpanes(s);
        EXPECT_TRUE(type(Qt::Key_Left));
        EXPECT_EQ(db.daily_pos, shown - moveday);
        Images after = images(s);
        EXPECT_FALSE(after.chart1 == before.chart1) << "chart 1 drawn again";
        EXPECT_FALSE(after.chart2 == before.chart2) << "chart 2 drawn again";
        EXPECT_TRUE(type(Qt::Key_Right));
        EXPECT_EQ(db.daily_pos, shown);
        EXPECT_EQ(grid->currentRow(), row);
        EXPECT_EQ(grid->currentColumn(), column);
        EXPECT_EQ(selectedrows(grid), selected);
        EXPECT_EQ(s.form->VScroll_List->value(), listtop);

        // K, bound here to a page back, first opens the code entry with "K"; IBM is shown, then paged back.
        bindplain(db, 'K', config::cmd_pageback);
        std::string started_with;
        bool opened = false;
        whenopen<input_brand_Form>(
            [&](input_brand_Form& w) {
                started_with = w.input_Text->text().toStdString();
                w.input_Text->setText("IBM");
                w.Command1_Click();
            },
            &opened);
        EXPECT_TRUE(type(Qt::Key_K, Qt::NoModifier, "k"));
        EXPECT_TRUE(opened);
        EXPECT_EQ(started_with, "K");
        EXPECT_EQ(store::removeblanks(db.cur_slot.code), "IBM");
        EXPECT_EQ(db.daily_pos, kNewest - moveday);
        EXPECT_TRUE(s.app.lists.input_brand_code.empty());
        EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());

        // "^", typed with Shift on this layout, opens the code entry with "^", so ^DJI can be typed.
        started_with.clear();
        opened = false;
        focus(target);
        whenopen<input_brand_Form>(
            [&](input_brand_Form& w) {
                started_with = w.input_Text->text().toStdString();
                w.input_Text->setText("^DJI");
                w.Command1_Click();
            },
            &opened);
        type(Qt::Key_AsciiCircum, Qt::ShiftModifier, "^");
        EXPECT_TRUE(opened);
        EXPECT_EQ(started_with, "^");
        EXPECT_EQ(store::removeblanks(db.cur_slot.code), "^DJI");
        EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
    }
}

// A key without a binding still reaches the control with the focus; a digit opens no code entry.
TEST(ChartWindowKeys, KeysWithoutABindingReachTheFocusedControl)
{
    Started s(lists::registerpickerforms);
    ASSERT_NE(s.form, nullptr);
    showlistpane(s);
    QTableWidget* grid = s.form->MSFlexGrid_List;
    grid->setCurrentCell(3, 0);
    focus(grid);
    const int shown = s.app.db.daily_pos;
    type(Qt::Key_Down);
    EXPECT_EQ(grid->currentRow(), 4) << "↓ is not bound by default";
    type(Qt::Key_5, Qt::NoModifier, "5"); // a modal code entry here would never close
    EXPECT_EQ(s.app.db.daily_pos, shown);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The command codes of their own logic, run by keys: the home page without an address names the stock and the
// URL list, the results page asks for its site until one is set and then opens it, the flip turns chart 1 over
// and back, and a chart-kind code shows its chart as its menu item does.
TEST(ChartWindowKeys, CommandCodesRunTheirHandlersThroughTheWindow)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    store::Database& db = s.app.db;
    bind(db, "F5", config::cmd_homepage);
    bind(db, "F6", config::cmd_accountpage);
    bind(db, "F7", config::cmd_flip);
    bind(db, "Ctrl+N", config::cmd_volumechart);
    QMdiSubWindow* chart = frame(s);
    focus(chart->focusWidget() ? chart->focusWidget() : chart);

    // Web addresses go to a recorder in place of the desktop's browser.
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler("http", &recorder, "open");
    QDesktopServices::setUrlHandler("https", &recorder, "open");
    struct Unset {
        ~Unset()
        {
            QDesktopServices::unsetUrlHandler("http");
            QDesktopServices::unsetUrlHandler("https");
        }
    } unset;

    EXPECT_TRUE(type(Qt::Key_F5));
    ASSERT_EQ(s.prompter.texts().size(), 1U);
    EXPECT_EQ(s.prompter.texts()[0],
        store::removeblanks(db.cur_slot.name)
            + "（IBM）のホームページアドレスが求まりません。\r\n"
              "企業url.txtにホームページアドレスを指定して下さい。");

    s.prompter.clear();
    EXPECT_TRUE(type(Qt::Key_F6));
    ASSERT_EQ(s.prompter.texts().size(), 1U);
    EXPECT_EQ(s.prompter.texts()[0].rfind("決算広告を表示するサイトのアドレスが設定されていません。", 0), 0U);
    s.prompter.clear();
    s.app.settings.chartaction.results_site = "https://results.example.com/";
    EXPECT_TRUE(type(Qt::Key_F6));
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
    EXPECT_EQ(recorder.opened,
        std::vector<std::string> { "https://results.example.com/search.asp?link_cause=1&search_type=1&kcode=IBM" });

    const QImage upright = s.form->Picture1->canvas().image().copy();
    EXPECT_TRUE(type(Qt::Key_F7));
    EXPECT_TRUE(s.app.view.chart_flip);
    EXPECT_FALSE(s.form->Picture1->canvas().image() == upright);
    EXPECT_TRUE(type(Qt::Key_F7));
    EXPECT_FALSE(s.app.view.chart_flip);
    EXPECT_TRUE(s.form->Picture1->canvas().image() == upright) << "turned back over";

    EXPECT_TRUE(type(Qt::Key_N, Qt::ControlModifier));
    EXPECT_EQ(s.app.view.chart_kind, 40);
    EXPECT_TRUE(s.checked("mnu_chart_40"));
}

// Shift+← and Shift+→ page the chart windows of every copy whose chart window is maximised and current, this
// one included; a restored one stays, and a socket left behind by a copy that ended neither blocks nor fails.
TEST(ChartWindowKeys, LinkedScrollingPagesEveryMaximisedChartWindow)
{
    testing_support::TempDir sockets;
    const std::filesystem::path folder = sockets / "links";
    auto self = std::make_unique<Started>();
    auto other = std::make_unique<Started>();
    auto restored = std::make_unique<Started>();
    for (Started* s : { self.get(), other.get(), restored.get() })
        ASSERT_NE(s->form, nullptr);
    ASSERT_TRUE(chart::openlinkreceiver(self->app, &self->main, folder, "self.sock"));
    ASSERT_TRUE(chart::openlinkreceiver(other->app, &other->main, folder, "other.sock"));
    ASSERT_TRUE(chart::openlinkreceiver(restored->app, &restored->main, folder, "restored.sock"));
    frame(*restored)->showNormal();
    // A socket whose copy ended without removing it: nothing listens there.
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const std::string path = (folder / "ended.sock").string();
        std::copy(path.begin(), path.end(), address.sun_path);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    QMdiSubWindow* chart = frame(*self);
    focus(chart->focusWidget() ? chart->focusWidget() : chart);
    const int moveday = self->app.settings.chartaction.moveday;

    auto waitfor = [](const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 3000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    QElapsedTimer sent;
    sent.start();
    EXPECT_TRUE(type(Qt::Key_Left, Qt::ShiftModifier));
    EXPECT_LT(sent.elapsed(), 1000) << "sending waits for no copy";
    EXPECT_EQ(self->app.db.daily_pos, kNewest - moveday) << "this copy moved at once";
    waitfor([&] { return other->app.db.daily_pos != kNewest; });
    EXPECT_EQ(other->app.db.daily_pos, kNewest - moveday);
    EXPECT_EQ(restored->app.db.daily_pos, kNewest);

    focus(chart->focusWidget() ? chart->focusWidget() : chart);
    EXPECT_TRUE(type(Qt::Key_Right, Qt::ShiftModifier));
    EXPECT_EQ(self->app.db.daily_pos, kNewest);
    waitfor([&] { return other->app.db.daily_pos == kNewest; });
    EXPECT_EQ(other->app.db.daily_pos, kNewest);
    EXPECT_EQ(restored->app.db.daily_pos, kNewest);
    for (Started* s : { self.get(), other.get(), restored.get() })
        EXPECT_TRUE(s->prompter.texts().empty()) << testing::PrintToString(s->prompter.texts());
}

} // namespace chart_keys_form_test

#include "chart_keys_form_test.moc"
