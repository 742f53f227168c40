// The list-file title dialog: title and date boxes, the calendar on the date box, and the save dialog under ＯＫ.
#include "lists/serialmake_form.h"

#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/app.h"
#include "lists/chart_link_form.h"
#include "lists/picker.h"
#include "lists/watch_list.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/help.h"
#include "platform/qt/window_registry.h"

using namespace platform::form_widgets;

namespace {

// Index of the date box in Text1 and Label1; only this box opens the calendar picker on a double
// click.
constexpr int kDateBox = 1;

} // namespace

serialmake_Form::serialmake_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , Command2(new QPushButton(QStringLiteral("ＯＫ"), this))
    , Command1(new QPushButton(QStringLiteral("キャンセル"), this))
    , Command3(new QPushButton(QStringLiteral("ヘルプ"), this))
    , app_(app)
{
    setObjectName("serialmake_Form");
    const char* const labels[] = { "タイトル：", "日付：" };
    auto* grid = new QGridLayout;
    // Label1, Text1 and labels all hold two entries. Each box gets this dialog as event filter, so
    // its double clicks reach eventFilter and from there Text1_DblClick.
    for (std::size_t i = 0; i < Label1.size(); ++i) {
        Label1[i] = makelabel(this, indexedname("Label1", i), labels[i]);
        Text1[i] = makelineedit(this, indexedname("Text1", i));
        Text1[i]->installEventFilter(this);
        grid->addWidget(Label1[i], static_cast<int>(i), 0);
    }
    // Row 0 is the label and the title box spanning columns 1 to 4. Row 1 is the label, the date
    // box in column 1 and the three buttons in columns 2, 3 and 4.
    grid->addWidget(Text1[0], 0, 1, 1, 4);
    grid->addWidget(Text1[kDateBox], 1, 1);
    Command2->setObjectName("Command2");
    Command1->setObjectName("Command1");
    Command3->setObjectName("Command3");
    int column = 2;
    for (QPushButton* b : { Command2, Command1, Command3 }) {
        // With autoDefault off, no button becomes the dialog's default, so Enter in a box does not
        // press ＯＫ or キャンセル.
        b->setAutoDefault(false);
        grid->addWidget(b, 1, column++);
    }
    setLayout(grid);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });

    const lists::WatchState& watch = app_.lists.watch;
    const chart::SteppedLists& files = app_.chart_window.stepping;
    // Any kind other than kWatchCompare reads the consecutive-display title, date and file.
    // titledialogstart then decides by kind which of these it keeps.
    const bool compare = watch.personal_list_kind == lists::kWatchCompare;
    start_ = lists::titledialogstart(watch.personal_list_kind, watch.personal_edit_mode,
        compare ? files.compare_title : files.serial_title, compare ? files.compare_date : files.serial_date,
        compare ? app_.settings.bus.comp_file : app_.settings.bus.serial_file);
    setWindowTitle(QString::fromStdString(start_.caption));
    Text1[0]->setText(QString::fromStdString(start_.title));
    Text1[kDateBox]->setText(QString::fromStdString(start_.date));
}

void serialmake_Form::Text1_DblClick(int index)
{
    if (index != kDateBox)
        return;
    // pickmodal first empties calendar_date because no start text is given. A cancelled picker
    // therefore returns "" and leaves the box as it was.
    const std::string date = lists::pickmodal(app_.windows, "calendar_Form", app_.lists.calendar_date);
    if (!date.empty())
        Text1[kDateBox]->setText(QString::fromStdString(date));
}

void serialmake_Form::Command2_Click()
{
    platform::FileDialogSetup setup;
    setup.title = start_.dialog_title;
    // filter is empty only for list kinds other than consecutive-display and comparison, because
    // titledialogstart returns early for them. Those kinds fall back to this generic name.
    setup.filter_name = start_.filter.empty() ? std::string("ファイル") : start_.filter;
    setup.start = start_.start_path;
    setup.save = true;
    const std::string chosen = platform::runfiledialog(platform::makefiledialog(this, setup));
    // The three results are set only when a file was chosen. asklistfiletitle emptied them before
    // opening, so a cancelled save dialog leaves the path "" and the caller sees false.
    if (!chosen.empty()) {
        lists::ListFileTitle& result = app_.lists.list_file_title;
        // The "T:" and "D:" prefixes are two characters each, which is what confirmlistfile strips
        // before showing the title and date.
        result.display_title_line = "T:" + Text1[0]->text().toStdString();
        result.display_date_line = "D:" + Text1[kDateBox]->text().toStdString();
        result.display_file_path = chosen;
    }
    lists::bringtofront(this);
    // The dialog accepts even when no file was chosen; callers judge the outcome by
    // display_file_path, not by the dialog's result.
    accept();
}

void serialmake_Form::Command1_Click() { reject(); }

void serialmake_Form::Command3_Click() { platform::showhelp(app_.prompter, app_.shell.help_file); }

bool serialmake_Form::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on either box is consumed here, so the line edit never handles it itself. Box
    // 0's click is swallowed too, although Text1_DblClick ignores it.
    if (event->type() == QEvent::MouseButtonDblClick)
        for (std::size_t i = 0; i < Text1.size(); ++i)
            if (watched == Text1[i]) {
                Text1_DblClick(static_cast<int>(i));
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

namespace lists {

void registerserialmakeform(App& app, platform::WindowRegistry& windows)
{
    // The factory keeps a reference to app, so app must outlive the registry. WA_DeleteOnClose
    // makes each show_modal build a fresh dialog that reads the current list kind and mode.
    windows.add("serialmake_Form", [&app]() -> QWidget* {
        auto* form = new serialmake_Form(app);
        form->setAttribute(Qt::WA_DeleteOnClose);
        return form;
    });
}

bool asklistfiletitle(App& app)
{
    // Clearing first keeps a path left by an earlier opening from counting as a choice. The answer
    // rests on the path alone, not on show_modal's return value.
    app.lists.list_file_title = {};
    app.windows.show_modal("serialmake_Form");
    return !app.lists.list_file_title.display_file_path.empty();
}

} // namespace lists
