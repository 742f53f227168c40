// The fixed price-scale dialog: the controls, the repair of a price box as it is left, ＯＫ's store and redraw.
#include "chart/fixscale_form.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/app.h"
#include "chart/fixed_scale.h"
#include "chart/navigation.h"
#include "platform/prompter.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/help.h"
#include "platform/qt/window_registry.h"

using namespace platform::form_widgets;

fixscale_Form::fixscale_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , Frame2(new QGroupBox(QStringLiteral("固定株価目盛りチャート"), this))
    , ok_Command(new QPushButton(QStringLiteral("ＯＫ"), this))
    , end_Command(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this))
    , help_Command(new QPushButton(QStringLiteral("ヘルプ"), this))
    , app_(app)
{
    setObjectName("fixscale_Form");
    setWindowTitle(QStringLiteral("ポルカナ（チャート表示株価目盛りの設定）"));
    // Frame1 is made here with the helper, while Frame2 is made in the initializer list because
    // the header keeps it as a member.
    auto* frame1 = makegroupbox(this, "Frame1");
    auto* grid = new QGridLayout(frame1);
    const char* const options[] = { "可変株価目盛り", "固定株価目盛り" };
    const char* const labels[] = { "最大株価目盛り：", "最小株価目盛り：" };
    // Each pass builds one row: the option, its label and its price box. The index is captured by
    // value, so each radio button's click passes its own index.
    for (std::size_t i = 0; i < 2; ++i) {
        const int n = static_cast<int>(i);
        fixkabukascale_Option[i] = makeradiobutton(frame1, indexedname("fixkabukascale_Option", n), options[i]);
        connect(fixkabukascale_Option[i], &QRadioButton::clicked, this, [this, n] { fixkabukascale_Option_Click(n); });
        Label1[i] = makelabel(frame1, indexedname("Label1", n), labels[i]);
        fixkabuka_Text[i] = makelineedit(frame1, indexedname("fixkabuka_Text", n));
        // The filter lets eventFilter see FocusOut on both price boxes, and that is where the
        // repair of a box runs.
        fixkabuka_Text[i]->installEventFilter(this);
    }
    // The two options span both columns in rows 0 and 1, and each label sits beside its box in
    // rows 2 and 3.
    grid->addWidget(fixkabukascale_Option[0], 0, 0, 1, 2);
    grid->addWidget(fixkabukascale_Option[1], 1, 0, 1, 2);
    grid->addWidget(Label1[0], 2, 0);
    grid->addWidget(fixkabuka_Text[0], 2, 1);
    grid->addWidget(Label1[1], 3, 0);
    grid->addWidget(fixkabuka_Text[1], 3, 1);

    Frame2->setObjectName("Frame2");
    auto* checks = new QVBoxLayout(Frame2);
    const char* const charts[] = { "日足チャート", "日足チャート２", "週足チャート", "月足チャート" };
    // The box order matches FixScaleEntries::charts and the four registry flags: daily, second
    // daily, weekly, monthly.
    for (std::size_t i = 0; i < fix_chart_Check.size(); ++i) {
        fix_chart_Check[i] = makecheckbox(Frame2, indexedname("fix_chart_Check", static_cast<int>(i)), charts[i]);
        checks->addWidget(fix_chart_Check[i]);
    }

    ok_Command->setObjectName("ok_Command");
    end_Command->setObjectName("end_Command");
    help_Command->setObjectName("help_Command");
    // As the default button, ＯＫ is pressed by Enter.
    ok_Command->setDefault(true);
    connect(ok_Command, &QPushButton::clicked, this, [this] { ok_Command_Click(); });
    connect(end_Command, &QPushButton::clicked, this, [this] { end_Command_Click(); });
    connect(help_Command, &QPushButton::clicked, this, [this] { help_Command_Click(); });
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : { ok_Command, end_Command, help_Command })
        buttons->addWidget(b);
    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(frame1);
    row->addWidget(Frame2);
    top->addLayout(row);
    top->addLayout(buttons);

    // The entries are filled only after every control exists.
    const chart::FixScaleEntries e = chart::fixscaleentries(app_.registry_values);
    fixkabukascale_Option[e.fixed ? 1 : 0]->setChecked(true);
    fixkabuka_Text[0]->setText(QString::fromStdString(e.takane_text));
    fixkabuka_Text[1]->setText(QString::fromStdString(e.yasune_text));
    for (std::size_t i = 0; i < fix_chart_Check.size(); ++i)
        fix_chart_Check[i]->setChecked(e.charts[i]);
    // setChecked on a radio button does not emit clicked, so the handler is called directly to
    // grey out or enable the value controls to match.
    fixkabukascale_Option_Click(e.fixed ? 1 : 0);
}

void fixscale_Form::fixkabukascale_Option_Click(int index)
{
    // Only the fixed option (index 1) enables the boxes and check boxes.
    const bool fixed = index == 1;
    for (QLineEdit* t : fixkabuka_Text)
        t->setEnabled(fixed);
    for (QCheckBox* c : fix_chart_Check)
        c->setEnabled(fixed);
}

void fixscale_Form::fixkabuka_Text_LostFocus(int index)
{
    // The index comes only from eventFilter, as 0 or 1.
    QLineEdit* box = fixkabuka_Text[static_cast<std::size_t>(index)];
    box->setText(QString::fromStdString(chart::repairedpricetext(box->text().toStdString())));
}

void fixscale_Form::ok_Command_Click()
{
    // The entries are built from the controls as they stand, not from the registry.
    chart::FixScaleEntries e;
    e.fixed = fixkabukascale_Option[1]->isChecked();
    e.takane_text = fixkabuka_Text[0]->text().toStdString();
    e.yasune_text = fixkabuka_Text[1]->text().toStdString();
    for (std::size_t i = 0; i < fix_chart_Check.size(); ++i)
        e.charts[i] = fix_chart_Check[i]->isChecked();
    // The repaired texts are put back into the boxes even when the range is refused, so the user
    // sees the values that were checked.
    const bool stored = chart::fixscaleok(e, app_.registry_values, app_.prompter);
    fixkabuka_Text[0]->setText(QString::fromStdString(e.takane_text));
    fixkabuka_Text[1]->setText(QString::fromStdString(e.yasune_text));
    // On a refusal the message has already been shown, and the dialog stays open with nothing
    // saved.
    if (!stored)
        return;
    try {
        // A failed save of the fixed-scale group is shown as a critical message. The in-memory
        // values have already changed, so the redraw and the close still follow.
        config::saveregistry(app_.registryaccess(), config::kFixedScaleGroup);
    } catch (const std::runtime_error& error) {
        app_.prompter.message(
            error.what(), platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Critical });
    }
    // The redraw happens only when a chart stock is loaded and a daily position is set.
    if (!app_.db.cur_slot.code.empty() && app_.db.daily_pos != 0)
        chart::chartredraw(app_.chartcontext());
    // accept goes through done, which also brings the chart window back.
    accept();
}

void fixscale_Form::end_Command_Click() { reject(); }

void fixscale_Form::help_Command_Click() { platform::showhelp(app_.prompter, app_.shell.help_file); }

bool fixscale_Form::eventFilter(QObject* watched, QEvent* event)
{
    // The FocusOut of either watched box triggers its repair. The event is then passed on to
    // QDialog::eventFilter and is not consumed.
    if (event->type() == QEvent::FocusOut)
        for (std::size_t i = 0; i < fixkabuka_Text.size(); ++i)
            if (watched == fixkabuka_Text[i])
                fixkabuka_Text_LostFocus(static_cast<int>(i));
    return QDialog::eventFilter(watched, event);
}

// Every way of closing (ＯＫ, ｷｬﾝｾﾙ, the close box, Esc) hides the dialog and brings the chart window back.
void fixscale_Form::done(int result)
{
    // The base done runs first, so the dialog is hidden before the chart window is raised.
    QDialog::done(result);
    app_.windows.bring_to_front("chart_Form");
}

namespace chart {

void registerfixscaleform(App& app, platform::WindowRegistry& windows)
{
    // The factory captures `app` by reference, so `app` must outlive the registry entry.
    windows.add("fixscale_Form", [&app]() -> QWidget* {
        auto* form = new fixscale_Form(app);
        // WA_DeleteOnClose deletes the form on close, so each opening reads the stored values
        // afresh.
        form->setAttribute(Qt::WA_DeleteOnClose);
        return form;
    });
}

} // namespace chart
