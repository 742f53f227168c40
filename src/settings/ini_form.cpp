// ini_Form: the settings dialog's pages, built from the binding table, and its copies to and from the settings.
#include "settings/ini_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/app.h"
#include "config/settings.h"
#include "lists/list_grid_form.h"
#include "lists/picker.h"
#include "platform/failure_text.h"
#include "platform/prompter.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/help.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/virtual_keys.h"
#include "platform/qt/window_registry.h"
#include "platform/text.h"
#include "settings/change_check.h"
#include "settings/field_checks.h"
#include "settings/pickers.h"
#include "shell/dirset_form.h"
#include "shell/logo_form.h"
#include "store/intraday_files.h"
#include "store/text_helpers.h"

using namespace platform::form_widgets;
using platform::qtext;

using settings::Bind;
using settings::Binding;
using settings::ControlId;

namespace {

// The window title set in the constructor; the same text with its parentheses is what the window's
// caption shows in every tab.
constexpr std::string_view kTitle = "ポルカナ(初期設定)";
constexpr int kOptionColumns = 2; // option buttons per line of a group with more than four

// The index of the Label1 element whose mouse press leads to Label1_MouseDown; labelname gives
// that label the object name "Label1(28)", which the constructor and eventFilter look for.
constexpr int kRamdiskLabel = 28;
// Put in front of the failure text when makerealtimefiles throws while the dialog closes; the
// closing then goes on.
constexpr std::string_view kRealtimeFilesFailed = "リアルタイムデータファイルを準備できませんでした。\r\n";

// The program's main window, found among the top-level windows; nullptr when there is none.
QMainWindow* mainwindow()
{
    // Takes the first top-level window named "MDIForm1" that is a QMainWindow; a window of that
    // name of another type is passed over.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "MDIForm1")
            if (auto* main = qobject_cast<QMainWindow*>(window))
                return main;
    return nullptr;
}

// A list that takes the mouse wheel only while it has the focus: a wheel turned over it while the user scrolls a
// page goes on to the page instead of changing the chosen item.
class FocusWheelCombo : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        // An ignored wheel event goes on to the parent widget, here the page's scroll area, so the
        // page scrolls and the chosen item stays.
        if (!hasFocus()) {
            event->ignore();
            return;
        }
        QComboBox::wheelEvent(event);
    }
};

// The Qt object name of a control, e.g. "dayidou_text(2)" for element 2 of an array; findChild and
// the event filter look controls up by these names.
QString objectname(const ControlId& id) { return QString::fromStdString(settings::controlname(id)); }

// The labels that other handlers of the dialog name: the RAM-disk folder's and the movement timer's.
QString labelname(const ControlId& id)
{
    // Only the first label of these two controls is named (see buildcontrol); every other label
    // gets an empty name. The two names match the constructor's loop and the tests in eventFilter.
    if (id.name == "ramdisk_dir")
        return "Label1(28)";
    if (id.name == "adminimovetimer_text")
        return "Label26";
    return {};
}

// Where the controls of one frame go: single controls on lines of their own, elements of the same index of
// the frame's arrays side by side on one line.
// Whether the boxes named `name` hold formulas.
bool isformula(std::string_view name)
{
    // Compares against the formula array of each row set that formularows() lists, so every
    // element of a formula array counts, whatever its index.
    return std::any_of(settings::formularows().begin(), settings::formularows().end(),
        [name](const settings::FormulaRows& rows) { return rows.formula == name; });
}

// Single controls take a whole row at column 0; array elements share a row per index and a column
// per array name. Rows and columns are handed out in the order they are first asked for, and
// single controls and arrays draw on the same row counter.
struct FrameGrid {
    QGridLayout* grid = nullptr;
    int next_row = 0;
    int next_column = 0;
    std::map<int, int> element_rows;
    std::map<std::string_view, int> array_columns;

    // Example: arrays a and b with elements 0 and 1, in the order a(0), a(1), b(0), b(1): a(0)
    // gets row 0 column 0, a(1) row 1 column 0, b(0) row 0 column 1, b(1) row 1 column 1. A single
    // control asked for next then gets row 2.
    std::pair<int, int> place(const ControlId& id)
    {
        if (id.index < 0)
            return { next_row++, 0 };
        auto column = array_columns.try_emplace(id.name, next_column);
        if (column.second)
            ++next_column;
        auto row = element_rows.try_emplace(id.index, next_row);
        if (row.second)
            ++next_row;
        return { row.first->second, column.first->second };
    }
};

} // namespace

// The order counts: buildpages makes every control, bindpickers then hangs buttons and filters on
// them, showinisetting fills them, and fitscreen measures the filled texts.
ini_Form::ini_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , app_(app)
{
    setObjectName("ini_Form");
    setWindowTitle(qtext(kTitle));
    auto* layout = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName("SSTab1");
    layout->addWidget(SSTab1);
    buildpages();
    bindpickers();

    auto* foot = new QHBoxLayout;
    // Each footer button gets its Qt object name and goes to the right of the ones before it.
    auto button = [&](std::string_view caption, const char* name) {
        auto* b = makedialogbutton(this, name, caption);
        foot->addWidget(b);
        return b;
    };
    // Slots 1 and 2 hold the two 標準 buttons; their index goes to ini_file_inichange_Click and on
    // to saveallini as the standard set to write.
    ini_file_inichange[1] = button("標準１", "ini_file_inichange(1)");
    ini_file_inichange[2] = button("標準２", "ini_file_inichange(2)");
    ini_file_change = button("更新", "ini_file_change");
    ini_file_nochange = button("終了", "ini_file_nochange");
    ini_file_help = button("ヘルプ", "ini_file_help");
    layout->addLayout(foot);
    // 終了 goes through close(), so closeEvent runs closing(), which asks about unsaved changes
    // before the dialog hides.
    connect(ini_file_nochange, &QPushButton::clicked, this, &QDialog::close);
    connect(ini_file_change, &QPushButton::clicked, this, [this] { ini_file_change_Click(); });
    for (int index : { 1, 2 })
        connect(ini_file_inichange[static_cast<std::size_t>(index)], &QPushButton::clicked, this,
            [this, index] { ini_file_inichange_Click(index); });
    connect(ini_file_help, &QPushButton::clicked, this, [this] { ini_file_help_Click(); });
    // Only a user's click records a change of this box; the refills in setcontrols block its
    // signals.
    if (auto* box = qobject_cast<QCheckBox*>(control({ "deleteshow_check" })))
        connect(box, &QCheckBox::clicked, this, [this] { deleteshow_check_Click(); });
    for (const char* name : { "Label1(28)", "Label26" })
        if (auto* label = findChild<QLabel*>(name))
            label->installEventFilter(this);
    // Return in a field presses no button: a dialog's push buttons would otherwise take Return as a click of the
    // first of them, and 標準１ would write the standard settings over the user's.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    // openini is called once per dialog. The folder it reports is kept for putinisetting's
    // PriceFolder rule, which needs the intraday folder as it stood when the dialog opened.
    visit_ = settings::openini(app_.settings.bus, app_.shell);
    dialog_daily_random_dir = visit_.daily_random_dir_at_load;
    showinisetting();
    // After the texts: a box is as wide as its text asks.
    if (const QScreen* shown_on = screen())
        fitscreen(shown_on->availableGeometry().size());
    // A showing starts with no click recorded; only deleteshow_check_Click sets the flag, and
    // closing hands it to the closed callback.
    deleteshow_clicked = false;
}

void ini_Form::fitscreen(const QSize& available)
{
    // What the dialog needs beside a page's contents: its margins, the buttons under the tab control, the tab bar,
    // the frames of the tab control's pane and of the page.
    const QMargins margins = layout()->contentsMargins();
    // The tab pane's frame is counted on both sides.
    const int pane = 2 * SSTab1->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, SSTab1);
    // Page 0's scroll area stands for all of them: buildpages makes every page the same way.
    const int frame = 2 * static_cast<QScrollArea*>(SSTab1->widget(0))->frameWidth();
    // The footer row is the last item of the dialog's layout, since the constructor adds it after
    // the tab control.
    const int foot = layout()->itemAt(layout()->count() - 1)->sizeHint().height();
    const QSize chrome(margins.left() + margins.right() + pane + frame,
        margins.top() + margins.bottom() + layout()->spacing() + foot + SSTab1->tabBar()->sizeHint().height() + pane
            + frame);
    // What is left for a page's contents once the dialog's own parts are taken from the screen's
    // free area.
    const QSize room = available - chrome;
    QSize whole; // the largest page's contents
    // Each page is arranged before it is measured, because arrangepage can move its frames into
    // two columns and so change its size hint.
    for (int tab = 0; tab < SSTab1->count(); ++tab) {
        arrangepage(tab, room);
        whole = whole.expandedTo(static_cast<QScrollArea*>(SSTab1->widget(tab))->widget()->sizeHint());
    }
    // A formula longer than its box widens the dialog as far as the screen allows: the formula boxes take what the
    // other columns leave.
    int wider = 0;
    // A line edit's size hint allows seventeen x's; only the text beyond that widens the dialog.
    // Example: a 300-pixel formula in a font whose x is 7 pixels adds 300 − 119 = 181 pixels.
    for (const auto& [id, widget] : widgets_)
        if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && isformula(id.name)) {
            const QFontMetrics metrics(edit->font());
            wider = std::max(
                wider, metrics.horizontalAdvance(edit->text()) - 17 * metrics.horizontalAdvance(QLatin1Char('x')));
        }
    // At least the dialog's own size hint, at most the screen's free area; when the cap wins, the
    // pages' scroll areas take up the rest.
    resize((whole + chrome + QSize(wider, 0)).expandedTo(sizeHint()).boundedTo(available));
}

void ini_Form::arrangepage(int tab, const QSize& room)
{
    // Two column layouts per page, each ending in the stretch that buildpages adds.
    auto& columns = columns_[static_cast<std::size_t>(tab)];
    QWidget* content = static_cast<QScrollArea*>(SSTab1->widget(tab))->widget();
    // The page's frames in their order, all put back into the first column before their stretch.
    std::vector<QWidget*> frames;
    // Only items that hold widgets are collected, so the stretches stay. Reading column 0 before
    // column 1 keeps the frames in their first order, even after an earlier split.
    for (QVBoxLayout* column : columns)
        for (int i = 0; i < column->count(); ++i)
            if (QWidget* w = column->itemAt(i)->widget())
                frames.push_back(w);
    // Frames before `split` go to column 0 and the rest to column 1. Each is put in front of its
    // column's last item, the stretch, so the frames stay at the top.
    const auto place = [&](std::size_t split) {
        for (QVBoxLayout* column : columns)
            for (QWidget* w : frames)
                column->removeWidget(w);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            QVBoxLayout* column = columns[i < split ? 0 : 1];
            column->insertWidget(column->count() - 1, frames[i]);
        }
        // An empty second column takes no share of the width: the page's boxes then have it all.
        auto* row = static_cast<QHBoxLayout*>(content->layout());
        // Item 1 of the page's row is the second column.
        row->setStretch(1, split < frames.size() ? 1 : 0);
        content->layout()->invalidate();
        content->layout()->activate();
    };
    // One column first: a page whose single column fits the height stays as it is.
    place(frames.size());
    // A lone frame cannot be split; the page scrolls when it is too tall.
    if (frames.size() < 2 || content->sizeHint().height() <= room.height())
        return;
    // Two columns, split where the taller one is lowest; kept only when the page then fits the width.
    int total = 0;
    std::vector<int> heights;
    for (QWidget* w : frames) {
        // Each frame's height counts the column's spacing, so a column's sum is close to what its
        // layout asks for.
        heights.push_back(w->sizeHint().height() + columns[0]->spacing());
        total += heights.back();
    }
    // Example: heights 100, 200 and 150 make 450. Split 1 gives columns of 100 and 350, split 2
    // gives 300 and 150, so split 2 wins with 300. A tie keeps the earlier split, since only a
    // strictly lower height replaces the best.
    std::size_t best = 1;
    int best_height = total;
    int first = 0;
    for (std::size_t split = 1; split < frames.size(); ++split) {
        first += heights[split - 1];
        if (const int taller = std::max(first, total - first); taller < best_height) {
            best_height = taller;
            best = split;
        }
    }
    place(best);
    // Two columns too wide for the screen are undone: the page goes back to one column and scrolls
    // down instead.
    if (content->sizeHint().width() > room.width())
        place(frames.size());
}

bool ini_Form::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Focus that goes to another window (a chooser, another program) or a pop-up menu has not left the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            if (auto it = checked_fields_.find(watched); it != checked_fields_.end())
                field_LostFocus(it->second);
    }
    // The handler is copied out of the map before it runs. Returning true ends the event, so the
    // widget does no double-click handling of its own.
    if (event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        if (auto it = double_clicks_.find(watched); it != double_clicks_.end()) {
            const std::function<void()> handler = it->second;
            handler();
            return true;
        }
    // A press on Label1(28) or a release on Label26 calls its handler. The event is still passed
    // on to QDialog::eventFilter and is not taken.
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (press || event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The Qt button and modifiers become the plain numbers that hiddengesture tests.
        const int button = platform::mousebuttonnumber(mouse->button());
        const int shift = platform::shiftmask(mouse->modifiers());
        if (press && watched->objectName() == "Label1(28)")
            Label1_MouseDown(kRamdiskLabel, button, shift);
        else if (!press && watched->objectName() == "Label26")
            Label26_MouseUp(button, shift);
    }
    return QDialog::eventFilter(watched, event);
}

settings::IniServices ini_Form::services() const
{
    return { app_.settings, app_.folders, app_.registry_values, app_.shell, app_.db, app_.prompter, app_.windows };
}

// Qt's check-state numbers, or 0 when the box was not built. The result is only compared with an
// earlier one, to spot a change.
int ini_Form::deleteshowstate() const
{
    const auto* box = qobject_cast<QCheckBox*>(control({ "deleteshow_check" }));
    return box ? static_cast<int>(box->checkState()) : 0;
}

// Runs the lost-focus check on the field that has the focus, so a text still being typed is
// checked before anything reads it.
void ini_Form::checkfocusedfield()
{
    if (auto it = checked_fields_.find(focusWidget()); it != checked_fields_.end())
        field_LostFocus(it->second);
}

// Check the focused field, refuse texts the file cannot hold, copy controls into settings, then
// write with index 0. The 標準 buttons pass 1 or 2 instead.
void ini_Form::ini_file_change_Click()
{
    checkfocusedfield();
    refuseunwritable();
    putinisetting();
    config::saveallini(app_.settings, app_.folders, 0, app_.prompter);
}

// Writes the chosen standard set, reloads every file and refills the controls. The check box's
// state is taken before the refill and compared with the state after it.
void ini_Form::ini_file_inichange_Click(int index)
{
    const int before = deleteshowstate();
    config::saveallini(app_.settings, app_.folders, index, app_.prompter);
    config::loadallini(app_.settings, app_.folders, app_.prompter);
    showinisetting();
    // A change made by the refill counts as a click: the closing then reads the stock master again.
    if (deleteshowstate() != before)
        deleteshow_check_Click();
}

void ini_Form::ini_file_help_Click()
{
    // The help context follows the page on show, so each tab can open its own help.
    help_context = settings::helpcontext(SSTab1->currentIndex());
    platform::showhelp(app_.prompter, app_.shell.help_file);
}

void ini_Form::deleteshow_check_Click() { deleteshow_clicked = true; }

void ini_Form::Label1_MouseDown(int index, int button, int shift)
{
    // Only element 28 and only the gesture that hiddengesture accepts go on; any other press does
    // nothing.
    if (index != kRamdiskLabel || !settings::hiddengesture(button, shift))
        return;
    if (app_.prompter.message(settings::kRealtimeRamdiskQuestion, platform::kProductTitle,
            { platform::Buttons::OkCancel, platform::Icon::Information })
        != platform::Answer::Ok)
        return;
    const std::string folder = shell::showdirset(app_, this);
    // An empty folder means the chooser was left without a choice, so the intraday folder keeps
    // its value.
    if (folder.empty())
        return;
    // Kept apart from the controls: putinisetting writes it over the binding walk's
    // daily_random_dir, and checkinisetting compares against it.
    chosen_daily_random_dir = folder;
    app_.prompter.message(settings::kRealtimeRamdiskNote, platform::kProductTitle,
        { platform::Buttons::Ok, platform::Icon::Information });
}

void ini_Form::Label26_MouseUp(int button, int shift)
{
    if (!settings::hiddengesture(button, shift))
        return;
    // Shows the check box that buildcontrol hides; a box that was not built is skipped.
    if (QWidget* box = control({ "entrydayplus_check" }))
        box->setVisible(true);
}

void ini_Form::field_LostFocus(const ControlId& id)
{
    // Labels and other controls with this id are left alone.
    if (!qobject_cast<QLineEdit*>(control(id)))
        return;
    if (refused(id))
        return;
    // The checked text replaces the typed one, so checkedtext can reshape a text that it accepts.
    settext(id, settings::checkedtext(id, textof(id), app_.settings, app_.db));
}

bool ini_Form::refused(const ControlId& id)
{
    // A reason means the text is refused. The reason is shown, and the box goes back to the stored
    // text, or empty when storedtext has none.
    const std::optional<std::string> why = settings::refusal(id, textof(id), app_.settings);
    if (!why)
        return false;
    app_.prompter.message(*why, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
    settext(id, settings::storedtext(id, app_.settings).value_or(std::string()));
    return true;
}

void ini_Form::refuseunwritable()
{
    // A text that reached its box without the focus (a formula or title from the formula editor) is refused here,
    // before anything is stored: "vemo.ini" would hold "?" in its place.
    for (const auto& [id, widget] : widgets_)
        if (settings::storestext(id) && platform::first_not_cp932(textof(id)))
            refused(id);
}

// Only an accepted, valid colour reaches the box. It is stored as the number that platform::rgb
// builds, which controls() then reads back through BackColor.
void ini_Form::colour_change_Click(const ControlId& box)
{
    // No start colour: the box's colour is not preselected. Cancel and a closed chooser change nothing.
    QColorDialog chooser(this);
    chooser.setObjectName("CommonDialog1");
    // Qt's own chooser is used instead of the platform's, keeping its object name and exec
    // behaviour under Qt's control.
    chooser.setOption(QColorDialog::DontUseNativeDialog);
    if (chooser.exec() != QDialog::Accepted)
        return;
    const QColor chosen = chooser.selectedColor();
    if (!chosen.isValid())
        return;
    setBackColor(box, platform::rgb(chosen.red(), chosen.green(), chosen.blue()));
}

void ini_Form::stockcode_DblClick(const ControlId& field)
{
    // An empty code means nothing was picked, and the field keeps its text.
    const std::string code = lists::pickmodal(app_.windows, "meigaraselect2_Form", app_.lists.search_result_code);
    if (!code.empty())
        settext(field, code);
}

void ini_Form::file_search_Click(std::string_view field, bool by_button)
{
    // A name that filefield does not know opens no chooser.
    const settings::FileField* row = settings::filefield(field);
    if (!row)
        return;
    settings::FilePick pick;
    pick.choose = [this](const settings::FileRequest& request) {
        platform::FileDialogSetup setup;
        setup.title = request.title;
        setup.filter_name = request.filter_name;
        setup.pattern = request.patterns;
        setup.start = request.start;
        // Files that do not exist yet may be chosen too; the request's title, filter and start
        // folder come from pickfile.
        setup.existing = false;
        return platform::runfiledialog(platform::makefiledialog(this, setup));
    };
    pick.picture = [](const std::string& path) {
        // The error_code overload reports a missing or unreadable path as false instead of
        // throwing.
        std::error_code error;
        if (!std::filesystem::is_regular_file(std::filesystem::path(path), error))
            return settings::PictureCheck::Missing;
        QImageReader reader(QString::fromStdString(path));
        // The format is judged from the file's bytes, not its extension; a file that does not
        // decode counts as no picture.
        reader.setDecideFormatFromContent(true);
        return reader.read().isNull() ? settings::PictureCheck::NotPicture : settings::PictureCheck::Picture;
    };
    const ControlId id { row->field };
    // pickfile gets the field's current text and hands back the text to show, so the box is always
    // written, even with its old text.
    settext(id, settings::pickfile(*row, by_button, textof(id), pick, app_.prompter, app_.windows));
}

void ini_Form::folder_DblClick(std::string_view field)
{
    const std::string picked = shell::showdirset(app_, this);
    // takefolder decides whether the picked folder is taken; without a folder the field stays as
    // it was.
    if (const std::optional<std::string> folder = settings::takefolder(field, picked, app_.prompter))
        settext({ field }, *folder);
}

void ini_Form::formula_cmd_Click(std::string_view button, int index)
{
    const settings::FormulaRows* rows = settings::formularows(button);
    // An unknown button name or an index outside the row set's rows does nothing.
    if (!rows || index < 0 || index >= rows->rows)
        return;
    const settings::RowControls row = settings::rowcontrols(*rows, index);
    settings::IniControls values;
    values.text[row.caption] = textof(row.caption);
    values.text[row.formula] = textof(row.formula);
    // A title that is a label goes into the caption map and a title box into the text map, so
    // setcontrols later writes it to the right widget type.
    if (row.title)
        (row.title_is_label ? values.caption : values.text)[*row.title] = textof(*row.title);
    // Only this row's controls go into values, so setcontrols writes back just what the editor
    // left there.
    settings::editformularow(*rows, index, values, app_.editing, app_.windows);
    setcontrols(values);
}

void ini_Form::maxminid_DblClick(const ControlId& box)
{
    const std::optional<std::string> answer
        = app_.prompter.input(settings::kScaleModePrompt, platform::kProductTitle, settings::kScaleModeProposal);
    // scalemodeanswer turns a cancelled or unusable answer into no value, and the box keeps its
    // text.
    if (const std::optional<std::string> mode = settings::scalemodeanswer(answer))
        settext(box, *mode);
}

void ini_Form::checkinisetting()
{
    // The close box and Esc close the dialog without taking the focus from the field being typed in.
    checkfocusedfield();
    refuseunwritable();
    // The intraday folder changes in the dialog only through the RAM-disk label; a price folder that it followed on
    // 更新 is stored already and asks nothing.
    const std::string& held = chosen_daily_random_dir ? *chosen_daily_random_dir : app_.settings.bus.daily_random_dir;
    // The question comes only when the controls differ from the settings; No, or no change, closes
    // without storing.
    if (settings::inichanged(controls(), app_.settings, held)
        && app_.prompter.message(settings::kChangeQuestion, platform::kProductTitle,
               { platform::Buttons::YesNo, platform::Icon::Exclamation })
            == platform::Answer::Yes) {
        putinisetting();
        config::saveallini(app_.settings, app_.folders, 0, app_.prompter);
    }
    // The main window's status bar follows statusbar_check whether or not anything was stored.
    if (QMainWindow* main = mainwindow())
        if (auto* bar = main->findChild<QStatusBar*>("StatusBar1"))
            bar->setVisible(app_.settings.chartaction.statusbar_check == 1);
    hide();
}

// Esc becomes close(), so it takes the closeEvent path and its question; QDialog's own reject
// would only hide the dialog.
void ini_Form::reject() { close(); }

void ini_Form::closeEvent(QCloseEvent* event)
{
    // closing runs once per dialog, even when close events come again while it is shutting.
    if (!closed_) {
        closed_ = true;
        closing();
    }
    QDialog::closeEvent(event);
}

void ini_Form::closing()
{
    checkinisetting();
    // The wait cursor covers closeramdisk only, and is always restored after it returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    settings::closeramdisk(services(), visit_);
    QApplication::restoreOverrideCursor();
    const config::Settings::Bus& bus = app_.settings.bus;
    // A failure here must not cut the closing short: the picture and the focus still follow.
    try {
        // Real-time files are made only with a loaded stock list, a writable data folder and both
        // folders set.
        if (app_.db.stock_count > 0 && !app_.shell.data_folder_readonly && !bus.random_dir.empty()
            && !bus.daily_random_dir.empty())
            store::makerealtimefiles(app_.db, app_.registry_values.DaytimeFilecount, bus.random_dir,
                bus.daily_random_dir, app_.db.stock_count);
    } catch (const std::exception& e) {
        app_.prompter.message(std::string(kRealtimeFilesFailed) + platform::failuretext(e), platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Exclamation });
    }
    // The stored picture path and an open logo window both follow the picture file as it now
    // stands.
    app_.registry_values.LogoPicture = bus.picture_file;
    // registry->existing gives a window only if one is open; qobject_cast of a null pointer gives
    // null, so no logo window means no update.
    if (auto* registry = dynamic_cast<platform::WindowRegistry*>(&app_.windows))
        if (auto* logo = qobject_cast<logo_Form*>(registry->existing("logo_Form")))
            logo->setpicture(bus.picture_file);
    QMainWindow* main = mainwindow();
    if (main)
        main->activateWindow();
    store::bringtofront(app_.windows, "ini_Form");
    if (main)
        main->activateWindow();
    // The callback from registeriniform learns whether deleteshow_check was clicked during this
    // showing.
    if (closed)
        closed(deleteshow_clicked);
}

void ini_Form::buildpages()
{
    // Each page's frames stand in one column; fitscreen moves the later ones to a second column where a page is
    // too tall for the screen.
    std::array<QVBoxLayout*, settings::kIniTabs> pages {};
    // Each page is a scroll area around a row of two equally stretched columns; frames start in
    // the first.
    for (int tab = 0; tab < settings::kIniTabs; ++tab) {
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        auto* content = new QWidget;
        auto* row = new QHBoxLayout(content);
        for (QVBoxLayout*& column : columns_[static_cast<std::size_t>(tab)]) {
            column = new QVBoxLayout;
            row->addLayout(column, 1);
        }
        pages[static_cast<std::size_t>(tab)] = columns_[static_cast<std::size_t>(tab)][0];
        scroll->setWidget(content);
        SSTab1->addTab(scroll, qtext(settings::tabcaption(tab)));
    }
    // Frames keyed by page and full path, so frames of the same caption on other pages or under
    // other outer frames stay apart.
    std::map<std::pair<int, std::string>, std::pair<QGroupBox*, FrameGrid>> frames;
    // The frame of a path "outer/inner", built with its outer frames on first use.
    std::function<std::pair<QGroupBox*, FrameGrid>*(int, std::string_view)> frameof
        = [&](int tab, std::string_view path) -> std::pair<QGroupBox*, FrameGrid>* {
        auto key = std::make_pair(tab, std::string(path));
        if (auto it = frames.find(key); it != frames.end())
            return &it->second;
        const std::size_t slash = path.rfind('/');
        // A frame shows only the last part of its path as its caption; "A/B" is captioned "B".
        auto* box = new QGroupBox(qtext(slash == std::string_view::npos ? path : path.substr(slash + 1)));
        FrameGrid grid;
        grid.grid = new QGridLayout(box);
        const bool headed = std::any_of(settings::columnheads().begin(), settings::columnheads().end(),
            [&](const settings::ColumnHead& head) { return head.tab == tab && head.frame == path; });
        // Headed frames keep row 0 for the column headings added at the end of buildpages.
        if (headed)
            grid.next_row = 1; // the column headings' line
        // Row-number labels are placed before any control, so their array takes the frame's first
        // column and their rows come first.
        for (const settings::RowNumbers& numbers : settings::rownumbers())
            if (numbers.tab == tab && numbers.frame == path)
                for (int i = 0; i < static_cast<int>(numbers.texts.size()); ++i) {
                    auto* label
                        = makelabel(box, objectname({ numbers.name, i }), numbers.texts[static_cast<std::size_t>(i)]);
                    const auto [row, column] = grid.place({ numbers.name, i });
                    grid.grid->addWidget(label, row, column);
                }
        // A top-level frame joins the page's first column. A nested frame fills the next row of
        // its outer frame across all columns (span -1).
        if (slash == std::string_view::npos) {
            pages[static_cast<std::size_t>(tab)]->addWidget(box);
        } else {
            auto* outer = frameof(tab, path.substr(0, slash));
            outer->second.grid->addWidget(box, outer->second.next_row++, 0, 1, -1);
        }
        // The map keeps its own FrameGrid; the copy still points at the same QGridLayout.
        return &frames.emplace(key, std::make_pair(box, grid)).first->second;
    };
    for (const Binding& b : settings::inibindings()) {
        // A control bound by several rows is built once, for its first shown row.
        if (!settings::shown(b) || widgets_.count(b.control))
            continue;
        auto* frame = frameof(b.tab, b.frame);
        // Each control lives in a cell of its own whose horizontal line holds its labels, the
        // control, its unit and any buttons addbutton appends later.
        auto* cell = new QWidget(frame->first);
        auto* line = new QHBoxLayout(cell);
        line->setContentsMargins(0, 0, 0, 0);
        buildcontrol(b, cell);
        const auto [row, column] = frame->second.place(b.control);
        frame->second.grid->addWidget(cell, row, column);
    }
    // In a frame of formulas the formula boxes take the room the other columns leave: those are as wide as their
    // texts (fitboxes), while a formula is often wider than any box can be.
    for (auto& [key, frame] : frames) {
        const FrameGrid& grid = frame.second;
        if (std::none_of(grid.array_columns.begin(), grid.array_columns.end(),
                [&](const auto& column) { return isformula(column.first); }))
            continue;
        for (const auto& [name, column] : grid.array_columns)
            grid.grid->setColumnStretch(column, isformula(name) ? 1 : 0);
        formula_frames_.push_back(frame.first);
    }
    // A heading goes on row 0 above its array's column; a heading whose frame or array was never
    // built is skipped.
    for (const settings::ColumnHead& head : settings::columnheads()) {
        auto frame = frames.find(std::make_pair(head.tab, std::string(head.frame)));
        if (frame == frames.end())
            continue;
        FrameGrid& grid = frame->second.second;
        auto column = grid.array_columns.find(head.array);
        if (column == grid.array_columns.end())
            continue;
        grid.grid->addWidget(new QLabel(qtext(head.text), frame->second.first), 0, column->second);
    }
    // Each column ends in a stretch, which arrangepage keeps last.
    for (auto& page : columns_)
        for (QVBoxLayout* column : page)
            column->addStretch(1);
}

void ini_Form::buildcontrol(const Binding& b, QWidget* cell)
{
    auto* line = static_cast<QHBoxLayout*>(cell->layout());
    // A check box carries its label as its own text, so it gets no separate label.
    std::string_view labels = b.bind == Bind::Check ? std::string_view() : b.label;
    bool named = false;
    // Labels split at "|": "A|B" gives two labels, A then B, in front of the control, and only A
    // gets the name from labelname.
    while (!labels.empty()) {
        const std::size_t bar = labels.find('|');
        auto* label = new QLabel(qtext(labels.substr(0, bar)), cell);
        if (!named)
            label->setObjectName(labelname(b.control));
        named = true;
        line->addWidget(label);
        labels = bar == std::string_view::npos ? std::string_view() : labels.substr(bar + 1);
    }
    QWidget* widget = nullptr;
    switch (b.bind) {
    case Bind::Text:
    case Bind::Number:
    case Bind::ByteNumber:
    // A colour row is a line edit whose background shows the colour; its text is not bound.
    case Bind::Colour: {
        auto* edit = new QLineEdit(cell);
        edit->setAutoFillBackground(true);
        widget = edit;
        break;
    }
    case Bind::Check: {
        auto* box = new QCheckBox(qtext(b.label), cell);
        // Shown only by a hidden gesture of the dialog's own.
        if (b.control.name == "entrydayplus_check")
            box->setVisible(false);
        widget = box;
        break;
    }
    case Bind::List: {
        auto* combo = new FocusWheelCombo(cell);
        // StrongFocus takes the focus by Tab and click but not by the wheel, so a wheel over the
        // list cannot focus it and get past FocusWheelCombo's test.
        combo->setFocusPolicy(Qt::StrongFocus);
        for (std::string_view item : b.items)
            combo->addItem(qtext(item));
        widget = combo;
        break;
    }
    case Bind::Option: {
        auto* group = new QWidget(cell);
        auto* grid = new QGridLayout(group);
        grid->setContentsMargins(0, 0, 0, 0);
        auto* buttons = new QButtonGroup(group);
        // Example: five buttons in two columns land at (0,0), (0,1), (1,0), (1,1), (2,0); four or
        // fewer stand one per line.
        const int columns = b.buttons.size() > 4 ? kOptionColumns : 1;
        int i = 0;
        for (const settings::OptionButton& option : b.buttons) {
            auto* radio = makeradiobutton(group, objectname({ b.control.name, option.index }), option.caption);
            // The group's id of each button is its option value, which controls() reads back
            // through checkedId.
            buttons->addButton(radio, option.index);
            grid->addWidget(radio, i / columns, i % columns);
            ++i;
        }
        groups_[b.control] = buttons;
        widget = group;
        break;
    }
    case Bind::Caption:
        widget = new QLabel(cell);
        break;
    case Bind::Derived:
        // A Derived row has no widget, so nothing is named or recorded for it.
        return;
    }
    widget->setObjectName(objectname(b.control));
    line->addWidget(widget, 1);
    if (!b.after.empty())
        line->addWidget(new QLabel(qtext(b.after), cell));
    // From here on control() finds this widget; a later row for the same control reuses it.
    widgets_[b.control] = widget;
}

// The button joins the end of the box's cell line. No button is made, and nullptr comes back, when
// the box was not built.
QPushButton* ini_Form::addbutton(const ControlId& beside, std::string_view caption, const std::string& name)
{
    QWidget* box = control(beside);
    if (!box)
        return nullptr;
    QWidget* cell = box->parentWidget();
    auto* button = makedialogbutton(cell, QString::fromStdString(name), caption);
    static_cast<QHBoxLayout*>(cell->layout())->addWidget(button);
    return button;
}

void ini_Form::bindpickers()
{
    // Double-click handlers are kept per widget, and eventFilter calls them; a control that was
    // not built is skipped.
    auto doubleclick = [this](const ControlId& id, std::function<void()> handler) {
        if (QWidget* widget = control(id)) {
            widget->installEventFilter(this);
            double_clicks_[widget] = std::move(handler);
        }
    };
    for (const auto& [id, widget] : widgets_) {
        auto* edit = qobject_cast<QLineEdit*>(widget);
        if (!edit)
            continue;
        const settings::FieldCheck* check = settings::fieldcheck(id.name);
        // Fields without an active check are still watched when they store text, so refused() can
        // turn away characters the file cannot hold.
        if (!check || !settings::checked(*check, id.index)) {
            // A text that is stored is still refused when the settings file cannot hold one of its characters.
            if (settings::storestext(id)) {
                edit->installEventFilter(this);
                checked_fields_[edit] = id;
            }
            continue;
        }
        // A length of 0 or less leaves the box's limit as it is.
        if (check->maxlength > 0)
            edit->setMaxLength(check->maxlength);
        edit->installEventFilter(this);
        checked_fields_[edit] = id;
        const ControlId field = id;
        if (check->kind == settings::CheckKind::StockCode)
            doubleclick(field, [this, field] { stockcode_DblClick(field); });
        else if (check->kind == settings::CheckKind::ScaleMode)
            doubleclick(field, [this, field] { maxminid_DblClick(field); });
    }
    // A colour box gets a 変更 button named after its group's button array and the box's index,
    // and/or a double-click opener, as its group asks.
    for (const settings::ColourGroup& group : settings::colourgroups())
        for (const ControlId& box : settings::colourboxes(group)) {
            if (!group.button.empty())
                if (QPushButton* button
                    = addbutton(box, settings::kChangeCaption, settings::controlname({ group.button, box.index })))
                    connect(button, &QPushButton::clicked, this, [this, box] { colour_change_Click(box); });
            if (group.doubleclick)
                doubleclick(box, [this, box] { colour_change_Click(box); });
        }
    for (const settings::FileField& file : settings::filefields()) {
        const std::string_view field = file.field;
        if (QPushButton* button = addbutton({ field }, settings::kSearchCaption, std::string(file.button)))
            connect(button, &QPushButton::clicked, this, [this, field] { file_search_Click(field, true); });
        doubleclick({ field }, [this, field] { file_search_Click(field, false); });
    }
    // The settings file's field only shows where the settings are kept.
    if (QWidget* settings_file = control({ settings::kSettingsFileField })) {
        settings_file->setEnabled(false);
        QPalette palette = settings_file->palette();
        palette.setColor(QPalette::Base, lists::screencolor(settings::kDisabledFieldColour));
        settings_file->setPalette(palette);
        if (QPushButton* button = addbutton(
                { settings::kSettingsFileField }, settings::kSearchCaption, std::string(settings::kSettingsFileButton)))
            button->setEnabled(false);
    }
    for (std::string_view field : settings::folderfields())
        doubleclick({ field }, [this, field] { folder_DblClick(field); });
    // Every row of each formula set gets a button beside its formula box that opens the formula
    // editor on that row.
    for (const settings::FormulaRows& rows : settings::formularows())
        for (int i = 0; i < rows.rows; ++i) {
            const std::string_view name = rows.button;
            if (QPushButton* button
                = addbutton({ rows.formula, i }, settings::kSelectCaption, settings::controlname({ name, i })))
                connect(button, &QPushButton::clicked, this, [this, name, i] { formula_cmd_Click(name, i); });
        }
}

// Line edits and labels give their text; other controls, and ids with no widget, give an empty
// text.
std::string ini_Form::textof(const ControlId& id) const
{
    QWidget* widget = control(id);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text().toStdString();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text().toStdString();
    return {};
}

// Labels get the caption map and anything else the text map, so the write goes through setcontrols
// like every refill.
void ini_Form::settext(const ControlId& id, const std::string& text)
{
    settings::IniControls values;
    if (qobject_cast<QLabel*>(control(id)))
        values.caption[id] = text;
    else
        values.text[id] = text;
    setcontrols(values);
}

QWidget* ini_Form::control(const ControlId& id) const
{
    auto it = widgets_.find(id);
    return it == widgets_.end() ? nullptr : it->second;
}

// 0 for a box whose colour was never set.
std::int32_t ini_Form::BackColor(const ControlId& id) const
{
    auto it = backcolors_.find(id);
    return it == backcolors_.end() ? 0 : it->second;
}

// The number is kept as given, so controls() reads back exactly what was stored and not a colour
// converted through the palette.
void ini_Form::setBackColor(const ControlId& id, std::int32_t colour)
{
    auto* edit = qobject_cast<QLineEdit*>(control(id));
    if (!edit)
        return;
    backcolors_[id] = colour;
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, lists::screencolor(colour));
    edit->setPalette(palette);
}

// Reads every shown binding into plain values. The static_casts rely on buildcontrol having made
// the widget type each bind kind stands for.
settings::IniControls ini_Form::controls() const
{
    settings::IniControls values;
    for (const Binding& b : settings::inibindings()) {
        if (!settings::shown(b))
            continue;
        const ControlId& id = b.control;
        QWidget* widget = control(id);
        switch (b.bind) {
        case Bind::Text:
        case Bind::Number:
        case Bind::ByteNumber:
            values.text[id] = static_cast<QLineEdit*>(widget)->text().toStdString();
            break;
        case Bind::Colour:
            values.backcolor[id] = BackColor(id);
            break;
        case Bind::Check: {
            const Qt::CheckState state = static_cast<QCheckBox*>(widget)->checkState();
            // Clear gives 0, checked 1, greyed 2, the values the header lists for Bind::Check.
            values.value[id] = state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
            break;
        }
        case Bind::List:
            values.listindex[id] = static_cast<QComboBox*>(widget)->currentIndex();
            break;
        case Bind::Option: {
            // groups_ holds a button group for every shown option row, so at() finds one.
            const QButtonGroup* group = groups_.at(id);
            // No button checked gives no value, which putinisetting takes as leaving the setting
            // as it was.
            values.option[id] = group->checkedButton() ? std::optional<int>(group->checkedId()) : std::optional<int>();
            break;
        }
        case Bind::Caption:
            values.caption[id] = static_cast<QLabel*>(widget)->text().toStdString();
            break;
        case Bind::Derived:
            break;
        }
    }
    return values;
}

// Only the controls named in values change. Signals stay blocked while they are written, so a
// refill does not count as a user's edit or click.
void ini_Form::setcontrols(const settings::IniControls& values)
{
    for (const auto& [id, text] : values.text)
        if (auto* edit = qobject_cast<QLineEdit*>(control(id))) {
            const QSignalBlocker quiet(edit);
            edit->setText(QString::fromStdString(text));
        }
    for (const auto& [id, colour] : values.backcolor)
        setBackColor(id, colour);
    for (const auto& [id, state] : values.value)
        if (auto* box = qobject_cast<QCheckBox*>(control(id))) {
            const QSignalBlocker quiet(box);
            // The box is made three-state only for greyed, so a two-state box cannot be clicked
            // into grey.
            box->setTristate(state == 2);
            box->setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        }
    for (const auto& [id, position] : values.listindex)
        if (auto* combo = qobject_cast<QComboBox*>(control(id))) {
            const QSignalBlocker quiet(combo);
            combo->setCurrentIndex(position);
        }
    for (const auto& [id, chosen] : values.option) {
        auto it = groups_.find(id);
        if (it == groups_.end())
            continue;
        // An exclusive group cannot be emptied: it is opened while every button is cleared.
        QButtonGroup* group = it->second;
        const QSignalBlocker quiet_group(group);
        // Non-exclusive while writing, so every button can be cleared when no value is chosen.
        group->setExclusive(false);
        for (QAbstractButton* button : group->buttons()) {
            const QSignalBlocker quiet(button);
            button->setChecked(chosen && group->id(button) == *chosen);
        }
        group->setExclusive(true);
    }
    for (const auto& [id, text] : values.caption)
        if (auto* label = qobject_cast<QLabel*>(control(id)))
            label->setText(QString::fromStdString(text));
}

void ini_Form::showinisetting()
{
    // The Qt-free walk fills plain values, setcontrols puts them into the widgets, and fitboxes
    // then sizes the boxes to their new texts.
    settings::IniControls values;
    settings::showinisetting(app_.settings, values);
    setcontrols(values);
    fitboxes();
}

void ini_Form::fitboxes()
{
    for (const auto& [id, widget] : widgets_) {
        auto* edit = qobject_cast<QLineEdit*>(widget);
        // Only line edits inside a formula frame are fitted, and not the formula boxes, which take
        // the stretched column.
        if (!edit || std::none_of(formula_frames_.begin(), formula_frames_.end(), [edit](const QGroupBox* frame) {
                return frame->isAncestorOf(edit);
            }))
            continue;
        if (isformula(id.name))
            continue;
        fitbox(edit);
        // The textChanged link is made once per box, so fitboxes can run again on each refill
        // without linking twice.
        if (!fitted_.count(edit)) {
            fitted_.insert(edit);
            connect(edit, &QLineEdit::textChanged, this, [this, edit] { fitbox(edit); });
        }
    }
}

void ini_Form::fitbox(QLineEdit* edit)
{
    // The box's own room: its size hint holds seventeen x's besides its frame and margins.
    const QFontMetrics metrics(edit->font());
    // A size hint allows seventeen x's beside the frame and margins; what is left is the box's own
    // room.
    const int chrome = edit->sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
    const int least = 4 * metrics.horizontalAdvance(QStringLiteral("０"));
    // Example: a hint of 150 pixels with a 7-pixel x leaves 31. A 40-pixel text under a four-zero
    // least of 48 gives a fixed width of 48 + 31 + 1 = 80.
    edit->setFixedWidth(std::max(metrics.horizontalAdvance(edit->text()), least) + chrome + 1);
}

void ini_Form::putinisetting()
{
    // The bus section as it stood before, so tellmissingfolders can compare the old folders with
    // the new ones.
    const config::Settings::Bus before = app_.settings.bus;
    settings::putinisetting(controls(), app_.settings, dialog_daily_random_dir);
    // A RAM-disk folder picked in this showing wins over whatever the binding walk set.
    if (chosen_daily_random_dir)
        app_.settings.bus.daily_random_dir = *chosen_daily_random_dir;
    settings::tellmissingfolders(before, app_.settings.bus, app_.prompter);
}

namespace settings {

void registeriniform(App& app, platform::WindowRegistry& windows)
{
    // Whether the showing that has just closed asks for the master again; the dialog itself may be gone by then.
    auto reload_asked = std::make_shared<bool>(false);
    windows.add("ini_Form", [&app, reload_asked]() -> QWidget* {
        auto* form = new ini_Form(app);
        // Each showing builds a fresh dialog that deletes itself on closing.
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->closed = [reload_asked](bool deleteshow_clicked) { *reload_asked = deleteshow_clicked; };
        return form;
    });
    windows.aftermodal("ini_Form", [&app, &windows, reload_asked] {
        // Read and reset together, so the next showing starts with no reload asked.
        const bool reload = std::exchange(*reload_asked, false);
        // The closed dialog is on its way out: a question below whose Yes opens the settings gets a fresh one.
        windows.forget("ini_Form");
        if (!reload)
            return;
        const IniServices services
            = { app.settings, app.folders, app.registry_values, app.shell, app.db, app.prompter, app.windows };
        // A reload that ends in Quit closes the main window, if there is one.
        if (reloadmaster(services) == store::LoadOutcome::Quit)
            if (QMainWindow* main = mainwindow())
                main->close();
    });
}

} // namespace settings
