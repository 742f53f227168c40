// The manual price entry window: today's five values of the chart stock typed by hand and stored as its newest day.
#include "update/realset_form.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/app.h"
#include "chart/navigation.h"
#include "chart/store_options.h"
#include "platform/date.h"
#include "platform/file_error.h"
#include "platform/prompter.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/help.h"
#include "platform/qt/window_registry.h"
#include "store/price_files.h"
#include "store/series.h"
#include "store/text_helpers.h"
#include "update/intraday_store.h"

using namespace platform::form_widgets;

namespace {

// The data record of the stock at a stock_table position, or 0 when there is none there.
int datarecord(const store::Database& db, int index)
{
    // Only positions 2 and up can yield a record, so entries 0 and 1 and any index past the
    // table's end give 0. Because 0 means "none", callers can test the result directly in an if.
    // For example, an index of 1 loads no series.
    return index >= 2 && static_cast<std::size_t>(index) < db.stock_table.size()
        ? db.stock_table[static_cast<std::size_t>(index)].data_record
        : 0;
}

} // namespace

// Every widget is created with the dialog as its parent, so Qt deletes them together. The App is
// held by reference and must outlive the form.
realset_Form::realset_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , run_cmd(new QPushButton(QStringLiteral("実行"), this))
    , meigaracode_Label(new QLabel(QStringLiteral("銘柄コード："), this))
    , meigaramei_Label(new QLabel(QStringLiteral("銘柄名："), this))
    , date_Label(new QLabel(QStringLiteral("リアル株価更新日付："), this))
    , help_cmd(new QPushButton(QStringLiteral("ヘルプ"), this))
    , end_cmd(new QPushButton(QStringLiteral("終了"), this))
    , app_(app)
{
    setObjectName("realset_Form");
    setWindowTitle(QStringLiteral("ポルカナ（リアル株価セット）"));
    run_cmd->setObjectName("run_cmd");
    meigaracode_Label->setObjectName("meigaracode_Label");
    meigaramei_Label->setObjectName("meigaramei_Label");
    date_Label->setObjectName("date_Label");
    help_cmd->setObjectName("help_cmd");
    end_cmd->setObjectName("end_cmd");
    // The grid has six rows. Rows 0–2 are the three labels, each spanning the five columns. Row 3
    // holds the captions, row 4 the input fields, and row 5 the buttons.
    auto* grid = new QGridLayout;
    grid->addWidget(meigaracode_Label, 0, 0, 1, 5);
    grid->addWidget(meigaramei_Label, 1, 0, 1, 5);
    grid->addWidget(date_Label, 2, 0, 1, 5);
    // Caption i sits above kabudata[i], so index 0 is the open and index 4 the volume.
    // realsetfields and realsetentry exchange the five texts in this same index order.
    const char* const captions[] = { "始値", "高値", "安値", "終値", "出来高" };
    for (std::size_t i = 0; i < kabudata.size(); ++i) {
        kabukaLabel[i] = makelabel(this, indexedname("kabukaLabel", i), captions[i]);
        kabudata[i] = makelineedit(this, indexedname("kabudata", i));
        grid->addWidget(kabukaLabel[i], 3, static_cast<int>(i));
        grid->addWidget(kabudata[i], 4, static_cast<int>(i));
    }
    // The buttons go in row 5, in columns 2, 3 and 4, in the order 実行, 終了, ヘルプ.
    int column = 2;
    for (QPushButton* b : { run_cmd, end_cmd, help_cmd }) {
        // With autoDefault off, no button becomes the dialog's default when it gets focus.
        // Pressing Enter in a price field therefore does not press a button.
        b->setAutoDefault(false);
        grid->addWidget(b, 5, column++);
    }
    setLayout(grid);
    connect(run_cmd, &QPushButton::clicked, this, [this] { run_cmd_Click(); });
    connect(end_cmd, &QPushButton::clicked, this, [this] { end_cmd_Click(); });
    connect(help_cmd, &QPushButton::clicked, this, [this] { help_cmd_Click(); });
}

// Every message shown by this form uses the product title, a single OK button and the exclamation
// icon.
void realset_Form::tell(std::string_view text)
{
    app_.prompter.message(text, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
}

void realset_Form::Form_Load()
{
    store::Database& db = app_.db;
    const store::StoreOptions options = chart::storeoptions(app_.settings, app_.folders, app_.chart_window);
    try {
        store::addtradingday(db, options, app_.clock);
    } catch (const std::runtime_error& e) {
        // The newest price file cannot take today's day: nothing to type into.
        tell(std::string("株価ファイルを読み書きできません。\r\n") + e.what());
        // The reject is queued, so it runs once the show event that called Form_Load has finished.
        QTimer::singleShot(0, this, [this] { reject(); });
        return;
    }
    // The labels and fields are left unfilled here. The queued Form_Activate shows the refusal and
    // closes the form.
    if (db.today_exists == -1)
        return;
    const double local = chart::localtoday(app_.clock);
    // The chart stock's series is reloaded only when its slot has a data record, and
    // reportseriesload shows the load's outcome through the prompter.
    if (const int record = datarecord(db, db.cur_slot.index))
        store::reportseriesload(db, app_.prompter, store::loadpriceseries(db, options, record, local));
    meigaracode_Label->setText(QString::fromStdString("銘柄コード： " + store::removeblanks(db.cur_slot.code)));
    meigaramei_Label->setText(QString::fromStdString("銘柄名： " + db.cur_slot.name));
    date_Label->setText(QString::fromStdString(update::realsetdatetext(local)));
    // The fields start out holding the chart's current values, in open, high, low, close, volume
    // order.
    const std::array<std::string, 5> fields = update::realsetfields(db.chart);
    for (std::size_t i = 0; i < kabudata.size(); ++i)
        kabudata[i]->setText(QString::fromStdString(fields[i]));
}

void realset_Form::Form_Activate()
{
    // This checks the same today_exists value that Form_Load stopped on, so the refusal appears
    // after the window has been shown.
    if (app_.db.today_exists != -1)
        return;
    tell(update::realsetrefusal(chart::localtoday(app_.clock)));
    reject();
}

// Each failure keeps the form in a distinct state. A refused entry or a file error shows a message
// and leaves the typed values in place for another try. A missing record closes the form. Only a
// successful store accepts.
void realset_Form::run_cmd_Click()
{
    std::array<std::string, 5> fields;
    for (std::size_t i = 0; i < kabudata.size(); ++i)
        fields[i] = kabudata[i]->text().toStdString();
    const update::RealsetEntry entry = update::realsetentry(fields);
    if (!entry.values) {
        tell(entry.refusal);
        return;
    }
    store::Database& db = app_.db;
    const store::StoreOptions options = chart::storeoptions(app_.settings, app_.folders, app_.chart_window);
    try {
        if (update::storetodaybar(options.random_dir, db.sys_header, datarecord(db, db.cur_slot.index), *entry.values)
            == update::DayStore::NoRecord) {
            // No typing mends a missing record: told, and the window closes with nothing written.
            tell(update::kRealsetNoRecordText);
            reject();
            return;
        }
    } catch (const platform::FileError& e) {
        tell(std::string("株価ファイルを読み書きできません。\r\n") + e.what());
        return;
    }
    accept();
}

// Closing through reject still goes through done, so the charts are reloaded here as well.
void realset_Form::end_cmd_Click() { reject(); }

void realset_Form::help_cmd_Click() { platform::showhelp(app_.prompter, app_.shell.help_file); }

// Because of loaded_, Form_Load runs only on the first show, not each time the window is shown
// again. Form_Activate is queued so that it runs after this show has completed.
void realset_Form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (loaded_)
        return;
    loaded_ = true;
    Form_Load();
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

// The chart stock and the second stock are reloaded from their files, so the charts display what
// is stored now, whether or not 実行 wrote anything. Each slot is skipped when it has no data
// record.
void realset_Form::Form_QueryUnload()
{
    store::Database& db = app_.db;
    const store::StoreOptions options = chart::storeoptions(app_.settings, app_.folders, app_.chart_window);
    const double local = chart::localtoday(app_.clock);
    if (const int record = datarecord(db, db.cur_slot.index))
        store::reportseriesload(db, app_.prompter, store::loadpriceseries(db, options, record, local));
    if (const int record = datarecord(db, db.second_slot.index))
        store::reportseriesload(db, app_.prompter, store::loadsecondseries(db, options, record, local));
    chart::chartredraw(app_.chartcontext());
}

// accept and reject both reach done, so the reload and redraw run once on every close, before
// QDialog closes the form.
void realset_Form::done(int result)
{
    Form_QueryUnload();
    QDialog::done(result);
}

namespace update {

// The factory captures app by reference. Because of WA_DeleteOnClose, Qt deletes each form once it
// closes, so the next opening builds a new form with loaded_ set to false.
void registerrealsetform(App& app, platform::WindowRegistry& windows)
{
    windows.add("realset_Form", [&app]() -> QWidget* {
        auto* form = new realset_Form(app);
        form->setAttribute(Qt::WA_DeleteOnClose);
        return form;
    });
}

} // namespace update
