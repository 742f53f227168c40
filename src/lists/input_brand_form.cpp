// The code-entry dialog and the chart window's protocol around it.
#include "lists/input_brand_form.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "analysis/rankselect_form.h"
#include "app/app.h"
#include "lists/chart_link_form.h"
#include "lists/group_form.h"
#include "lists/meigaraselect2_form.h"
#include "lists/personal_form.h"
#include "lists/picker.h"
#include "lists/serialmake_form.h"
#include "platform/qt/window_registry.h"
#include "platform/text.h"
#include "store/bar.h"
#include "store/lookups.h"
#include "store/text_helpers.h"

namespace {

// Used both as the field's maximum length and as the caret position requested after the text is
// set, which is the end of any text the field can hold.
constexpr int kMaxCodeLength = 10;

} // namespace

input_brand_Form::input_brand_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , Label1(new QLabel(QStringLiteral("銘柄コード："), this))
    , input_Text(new QLineEdit(this))
    , Command1(new QPushButton(QStringLiteral("表示"), this))
    , app_(app)
{
    setObjectName("input_brand_Form");
    setWindowTitle(QStringLiteral("ポルカナ（銘柄コード入力）"));
    Label1->setObjectName("Label1");
    input_Text->setObjectName("input_Text");
    input_Text->setMaxLength(kMaxCodeLength);
    Command1->setObjectName("Command1");
    Command1->setDefault(true);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(input_Text);
    layout->addWidget(Command1);
    connect(input_Text, &QLineEdit::textChanged, this, [this] { input_Text_Change(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    input_Text->setText(QString::fromStdString(app_.lists.input_brand_code));
    input_Text->setCursorPosition(kMaxCodeLength);
    // The shared string is emptied once read; Command1_Click writes the result back into it, so it
    // stays empty when the dialog is closed any other way.
    app_.lists.input_brand_code.clear();
}

void input_brand_Form::input_Text_Change()
{
    const QString upper = QString::fromStdString(platform::ascii_upper(input_Text->text().toStdString()));
    // setText fires textChanged again; on that second pass the text is already upper case, so it
    // is not set again and the handler ends.
    if (upper != input_Text->text())
        input_Text->setText(upper);
    input_Text->setCursorPosition(kMaxCodeLength);
}

void input_brand_Form::Command1_Click()
{
    app_.lists.input_brand_code = platform::ascii_upper(input_Text->text().toStdString());
    accept();
}

namespace lists {

// Each factory builds a new window that deletes itself on closing; the remaining windows are
// registered by their own files.
void registerpickerforms(App& app, platform::WindowRegistry& windows)
{
    windows.add("meigaraselect2_Form", [&app]() -> QWidget* {
        auto* form = new meigaraselect2_Form(app);
        form->setAttribute(Qt::WA_DeleteOnClose);
        return form;
    });
    windows.add("input_brand_Form", [&app]() -> QWidget* {
        auto* form = new input_brand_Form(app);
        form->setAttribute(Qt::WA_DeleteOnClose);
        return form;
    });
    analysis::registerrankselectform(app, windows);
    registerpersonalform(app, windows);
    registergroupform(app, windows);
    registerserialmakeform(app, windows);
}

void entercode(App& app, const std::string& typed)
{
    std::string& code = app.lists.input_brand_code;
    if (typed.empty())
        return;
    // The dialog's result comes back through `code`, which is the same string that the dialog
    // reads its starting text from and writes its answer to.
    pickmodal(app.windows, "input_brand_Form", code, typed);
    // Pending events are handled before the chart window is hidden and reopened.
    QCoreApplication::processEvents();
    // The chart is opened only for a code that passes the ticker-code check and is found in the
    // stock master; any other text is dropped without a message.
    if (store::istickercode(code) && store::findstockrecord(app.db, code) != store::kNoValue) {
        BusyCursor busy;
        QWidget* chart = registeredwindow(app, "chart_Form", false);
        // The busy cursor and the frozen chart window last until the end of this block, while the
        // chart is hidden and reopened on the code.
        FrozenWindow frozen(chart);
        hidewindow(chart);
        openchart(app, code);
    }
    // Clearing here means the next code entry starts from the typed character alone.
    code.clear();
}

} // namespace lists
