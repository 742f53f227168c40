// note_Form: the note window.
#include "company/note_form.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/app.h"
#include "chart/slots.h"
#include "company/company_pages.h"
#include "company/note_views.h"
#include "config/settings.h"
#include "lists/chart_link_form.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/help.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/window_registry.h"
#include "platform/text.h"
#include "shell/busy_runs.h"
#include "shell/writing_commands.h"
#include "store/lookups.h"
#include "store/text_helpers.h"

using platform::indexedname;
using platform::makedialogbutton;
using platform::qtext;

namespace {

} // namespace

// fetch_ takes its holder from the shell's busy runs, so the end of the program can see and wait
// for a page fetch this window has under way.
note_Form::note_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , app_(app)
    , fetch_(app.shell.busy_runs.holder())
{
    setObjectName("note_Form");
    setWindowTitle(qtext("ポルカナ（銘柄情報ノート）"));
    auto* layout = new QVBoxLayout(this);
    RichTextBox1 = new QPlainTextEdit(this);
    RichTextBox1->setObjectName("RichTextBox1");
    RichTextBox1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    layout->addWidget(RichTextBox1);
    auto* frame = new QGroupBox(qtext("情報表示"), this);
    auto* views = new QHBoxLayout(frame);
    // One button per entry of kNoteViews, its index captured, so that clicking button i asks for
    // view i; company_cmd has room for exactly the five entries.
    for (std::size_t i = 0; i < company::kNoteViews.size(); ++i) {
        company_cmd[i] = makedialogbutton(frame, indexedname("company_cmd", i), company::kNoteViews[i].button);
        views->addWidget(company_cmd[i]);
        connect(company_cmd[i], &QPushButton::clicked, this, [this, i] { company_cmd_Click(static_cast<int>(i)); });
    }
    // The statements page is not fetched any more: its view stays closed.
    company_cmd[0]->setEnabled(false);
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    Command3 = makedialogbutton(this, "Command3", "情報取得");
    Command3->hide();
    Command2 = new QPushButton(qtext("クリア"), this);
    Command1 = new QPushButton(qtext("更新"), this);
    Command4 = new QPushButton(qtext("終了"), this);
    Command5 = new QPushButton(qtext("ヘルプ"), this);
    for (QPushButton* b : { Command3, Command2, Command1, Command4, Command5 })
        buttons->addWidget(b);
    layout->addLayout(buttons);
    resize(640, 480);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    // Every change of the box, including the one setPlainText makes in loadview, sets changed;
    // loadview clears it again, so only the user's typing counts as a change.
    connect(RichTextBox1, &QPlainTextEdit::textChanged, this, [this] { changed = true; });

    // With move_base 1 the code and name come from cur_slot; with any other value the code is the
    // registry's SearchMeigaraCode2Default and the name that of second_slot.
    const bool chart_stock = app_.chart_window.move_base == 1;
    stored_code_ = chart_stock ? app_.db.cur_slot.code : app_.registry_values.SearchMeigaraCode2Default;
    code_ = store::removeblanks(stored_code_);
    name_ = chart_stock ? app_.db.cur_slot.name : app_.db.second_slot.name;
    // The five view files are fixed here from the blank-free code; entry i of files_ lies in the
    // folder of kNoteViews[i].
    for (std::size_t i = 0; i < files_.size(); ++i)
        files_[i] = company::noteviewfile(app_.folders.program_dir, static_cast<int>(i), code_);
    // Only a writable copy creates the missing note, as an empty file; done() removes it again if
    // it is still empty at the close.
    writable_ = shell::commandenabled(app_.shell, "note_Form", shell::kNoteText);
    const std::filesystem::path& note = files_[company::kNoteView];
    if (writable_ && !platform::isfile(note))
        company::writenotetext(note, {});
    RichTextBox1->setReadOnly(!writable_);
    Command1->setEnabled(writable_);
    Command2->setEnabled(writable_);
    view = company::kNoteView;
    loadview();
}

void note_Form::loadview()
{
    setWindowTitle(qtext(company::noteviewcaption(view, name_, code_)));
    // A page whose text has not been fetched yet shows an empty box; nothing is created for it.
    RichTextBox1->setPlainText(qtext(company::readnotetext(files_[static_cast<std::size_t>(view)])));
    // setPlainText above has just set changed through textChanged; clearing it here makes a
    // freshly loaded view count as unchanged.
    changed = false;
}

bool note_Form::save()
{
    if (!writable_)
        return false;
    // The box's text taken as UTF-8; writenotetext turns it into CP932 with CR LF line ends.
    const std::string text = RichTextBox1->toPlainText().toStdString();
    // The note file is CP932: a character it cannot hold would be written as "?" unseen.
    if (const std::optional<std::string> character = platform::first_not_cp932(text)) {
        app_.prompter.message(platform::not_cp932_text(*character), platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Exclamation });
        return false;
    }
    company::writenotetext(files_[static_cast<std::size_t>(view)], text);
    changed = false;
    return true;
}

void note_Form::company_cmd_Click(int index)
{
    // An index outside the five views is ignored and the view stays as it is.
    if (index < 0 || index >= static_cast<int>(files_.size()))
        return;
    // Leaving a changed text asks first, so that typing is not lost by a view button.
    if (changed
        && app_.prompter.message(company::noteswitchquestion(view), platform::kProductTitle,
               { platform::Buttons::YesNo, platform::Icon::Information })
            == platform::Answer::Yes
        && !save())
        return;
    // Reached when nothing changed, when the user answered No (the typing is dropped), or when the
    // save succeeded; only a failed save keeps the old view.
    view = index;
    loadview();
}

void note_Form::Command1_Click() { save(); }

// The box is cleared before saving, so the view's file is written empty; in a copy that may not
// write, the box stays empty but nothing is saved and changed stays set.
void note_Form::Command2_Click()
{
    RichTextBox1->clear();
    save();
}

// The button is disabled for the whole fetch so that a second click cannot start another; kinds 1,
// 2 and 3 are the 概要, 財務 and 指標 views.
void note_Form::Command3_Click()
{
    Command3->setEnabled(false);
    noteinfostart({ 1, 2, 3 });
    Command3->setEnabled(true);
}

void note_Form::noteinfostart(std::initializer_list<int> kinds)
{
    // The lookup uses the code as stored, blanks included, not the blank-free code_ of the file
    // names.
    const int stock = store::findstockrecord(app_.db, stored_code_);
    if (stock == store::kNoValue) {
        chart::reportcodenotfound(app_.prompter, stored_code_);
        return;
    }
    const company::CompanySites sites = company::companysites(config::inifilepath(app_.folders));
    // The window repaints while a page comes in but takes no input, so nothing closes it under the fetch.
    company::CompanyPageJob job { app_.http, sites, app_.folders.program_dir };
    // Repaints and other queued events run while a page comes in; only user input is held back.
    job.yield = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    std::string failure;
    {
        const lists::BusyCursor waiting;
        // The pages are written into the program folder: the end of the program waits for the one under way and
        // fetches no further one.
        const platform::WindowRun::Scope fetch = fetch_.start();
        // A refused scope (the program is ending) or a stop request ends the loop before the next
        // page; failure stays empty then, so nothing is shown.
        for (int kind : kinds) {
            if (fetch.refused() || fetch_.stopasked())
                break;
            const company::CompanyPageResult result = company::noteinfoget(app_.db, stock, kind, job);
            if (!result.ok) {
                // The message names the view's text; kNoteViews.at throws for a kind outside 0 to
                // 4.
                failure = std::string(company::kNoteViews.at(static_cast<std::size_t>(kind)).name)
                    + "を取得できませんでした。\r\n" + result.reason;
                break;
            }
        }
    }
    // The message comes after the busy cursor and the fetch scope are gone, so the fetch counts as
    // finished while it is shown.
    if (!failure.empty())
        app_.prompter.message(failure, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
}

void note_Form::Command4_Click() { close(); }

void note_Form::Command5_Click() { platform::showhelp(app_.prompter, app_.shell.help_file); }

void note_Form::done(int result)
{
    // A text that cannot be saved keeps the window open with the text in it; the next close may answer No.
    if (changed
        && app_.prompter.message(company::noteclosequestion(view), platform::kProductTitle,
               { platform::Buttons::YesNo, platform::Icon::Information })
            == platform::Answer::Yes
        && !save())
        return;
    // Reached after a save, an answer of No or no change at all; with No the typed text is
    // dropped.
    changed = false;
    const std::filesystem::path& note = files_[company::kNoteView];
    std::error_code error;
    // A note file left empty is removed only in a writable copy; an error reading its size leaves
    // it in place.
    if (writable_ && platform::isfile(note) && std::filesystem::file_size(note, error) == 0 && !error)
        std::filesystem::remove(note, error);
    QDialog::done(result);
}

namespace company {

// Each time the registry creates "note_Form" it builds a new window that deletes itself on
// closing, so every showing starts from the files again.
void registernoteform(App& app, platform::WindowRegistry& windows)
{
    windows.add("note_Form", [&app]() -> QWidget* {
        auto* form = new note_Form(app);
        form->setAttribute(Qt::WA_DeleteOnClose);
        return form;
    });
}

} // namespace company
