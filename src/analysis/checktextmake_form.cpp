/*
 * Runs the dialog that builds an analysis condition and, in analysis-file mode, the file around
 * it. The widgets mirror an analysis::EditorForm held in form_, which editorload fills from
 * app_.editing when the dialog opens. Most handlers call readmodel to copy the widgets into form_,
 * let an analysis:: function change the model, then call showbuilder or showcondition to copy it
 * back, so the rules stay in the model and the widgets only display them. ＯＫ either returns the
 * built item through itemreturn or checks the fields and writes the analysis file. The event
 * filter turns double-clicks and focus leaving into the handlers.
 */
#include "analysis/checktextmake_form.h"

#include <array>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "analysis/editor_fields.h"
#include "app/app.h"
#include "config/key_table.h"
#include "config/settings.h"
#include "lists/picker.h"
#include "platform/prompter.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/help.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/virtual_keys.h"
#include "platform/qt/window_registry.h"
#include "platform/text.h"
#include "shell/dirset_form.h"

using namespace platform::form_widgets;
using platform::qtext;

namespace {

// Grid rows of rows_. The item-caption pair reuses the title row or the location row, depending on
// the model.
constexpr int kTitleRow = 0, kLocationRow = 1, kDateRow = 2, kMarketRow = 3, kPersonalRow = 4;
constexpr std::string_view kFileFilterName = "株価分析ファイル";
constexpr std::string_view kFileDialogTitle = "株価分析ファイルを指定する";

// QString::toStdString gives UTF-8, and every model string here is UTF-8.
std::string utf8(const QString& text) { return text.toStdString(); }

// The model keeps the box's lines ended by CR LF, as the returners and the file expect; the widget by LF.
QString widgettext(std::string_view model)
{
    // For example, the model text "a\r\nb" becomes "a\nb". A lone CR also becomes LF, so the
    // widget sees one kind of line end only.
    QString text = qtext(model);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Each LF becomes CR LF. A lone CR that widgettext turned into LF therefore comes back as CR LF.
std::string modeltext(QString widget)
{
    widget.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return utf8(widget);
}

// A model position (characters of the CR LF text) as a position in the widget's text.
int widgetposition(std::string_view model, std::size_t chars)
{
    // The model prefix of `chars` characters is converted the way the whole text is, and its
    // QString length is the cursor position. Example: model "ab\r\ncd" with chars 5 has the prefix
    // "ab\r\nc", which becomes "ab\nc", giving position 4.
    return static_cast<int>(widgettext(model.substr(0, platform::char_offset(model, chars))).size());
}

// This is the inverse of widgetposition. The widget prefix is given CR LF line ends and its
// characters are counted. Example: widget "ab\nc" at position 4 becomes "ab\r\nc", which is 5
// characters.
std::size_t modelposition(const QString& widget, int position)
{
    return platform::char_count(modeltext(widget.left(position)));
}

// The check box's values as the file keeps them: 0 off, 1 on, 2 greyed.
constexpr int kCheckOn = 1, kCheckGreyed = 2;

Qt::CheckState checkstate(int value)
{
    // Any value other than 1 or 2 shows as unchecked.
    return value == kCheckOn ? Qt::Checked : value == kCheckGreyed ? Qt::PartiallyChecked : Qt::Unchecked;
}

int checkvalue(Qt::CheckState state)
{
    // The inverse of checkstate: unchecked is stored as 0.
    return state == Qt::Checked ? kCheckOn : state == Qt::PartiallyChecked ? kCheckGreyed : 0;
}

void setentries(QComboBox* box, const analysis::ElementList& list)
{
    // The items are rebuilt from the model's entries, then the model's index is selected.
    box->clear();
    for (const std::string& entry : list.entries)
        box->addItem(qtext(entry));
    box->setCurrentIndex(list.index);
}

} // namespace

// Built as a modal dialog. All widgets and filters exist before Form_Load writes the model into
// them.
checktextmake_Form::checktextmake_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , app_(app)
{
    setObjectName("checktextmake_Form");
    setModal(true);

    rows_ = new QGridLayout;
    Label1 = makelabel(this, "Label1", analysis::kTitleCaption);
    titletext = makelineedit(this, "titletext");
    Label2 = makelabel(this, "Label2", "分析結果格納場所：");
    directorytext = makelineedit(this, "directorytext");
    Label3 = makelabel(this, "Label3", "分析日付：");
    datetext = makelineedit(this, "datetext");
    analysisnewCheck = makecheckbox(this, "analysisnewCheck", "分析結果最新日情報");
    Label4 = makelabel(this, "Label4", "分析上場市場：");
    jyoujyoucombo = makecombobox(this, "jyoujyoucombo");
    // The market names are added in order, so the combo index is the value stored in
    // fields.market.
    for (std::string_view market : analysis::kMarketNames)
        jyoujyoucombo->addItem(qtext(market));
    personalmeigara_Label = makelabel(this, "personalmeigara_Label", analysis::kSingleStockCodeCaption);
    personalmeigara_Text = makelineedit(this, "personalmeigara_Text");
    Label11 = makelabel(this, "Label11", "表示項目：");
    showselect_txt = makelineedit(this, "showselect_txt");
    rows_->addWidget(Label1, kTitleRow, 0);
    rows_->addWidget(titletext, kTitleRow, 1, 1, 2);
    rows_->addWidget(Label2, kLocationRow, 0);
    rows_->addWidget(directorytext, kLocationRow, 1, 1, 2);
    rows_->addWidget(Label3, kDateRow, 0);
    rows_->addWidget(datetext, kDateRow, 1);
    rows_->addWidget(analysisnewCheck, kDateRow, 2);
    rows_->addWidget(Label4, kMarketRow, 0);
    rows_->addWidget(jyoujyoucombo, kMarketRow, 1);
    rows_->addWidget(personalmeigara_Label, kPersonalRow, 0);
    rows_->addWidget(personalmeigara_Text, kPersonalRow, 1, 1, 2);

    Frame1 = makegroupbox(this, "Frame1", "株価分析項目作成");
    auto* items = new QGridLayout(Frame1);
    items->addWidget(new QLabel(QStringLiteral("株価分析項目"), Frame1), 0, 0);
    bunsekicombo = makecombobox(Frame1, "bunsekicombo");
    bunsekicombo->setMaxVisibleItems(30);
    items->addWidget(bunsekicombo, 0, 1, 1, 3);
    // Box k sits at row 1 + k/2, and its label/edit pair starts at column (k%2)*2. For example, k
    // = 3 lands at row 2, columns 2 and 3, and 項目確定 goes below the boxes at row 3, column 3.
    for (int k = 0; k < analysis::kBoxCount; ++k) {
        const std::string n = std::to_string(k + 1);
        const auto i = static_cast<std::size_t>(k);
        parmlabel[i] = makelabel(Frame1, qtext("parm" + n + "label"), analysis::kRestingCaptions[i]);
        parmtext[i] = makelineedit(Frame1, qtext("parm" + n + "text"));
        items->addWidget(parmlabel[i], 1 + k / 2, (k % 2) * 2);
        items->addWidget(parmtext[i], 1 + k / 2, (k % 2) * 2 + 1);
    }
    Command1 = makedialogbutton(Frame1, "Command1", "項目確定");
    items->addWidget(Command1, 3, 3);

    Frame2 = makegroupbox(this, "Frame2", "演算子／関数");
    auto* operators = new QGridLayout(Frame2);
    kakkocombo = makecombobox(Frame2, "kakkocombo");
    suuchitext = makelineedit(Frame2, "suuchitext");
    Label7 = makelabel(Frame2, "Label7", "関係演算子");
    kankeicombo = makecombobox(Frame2, "kankeicombo");
    Label8 = makelabel(Frame2, "Label8", "論理演算子");
    ronricombo = makecombobox(Frame2, "ronricombo");
    sanjyutucombo = makecombobox(Frame2, "sanjyutucombo");
    numfnccombo = makecombobox(Frame2, "numfnccombo");
    operators->addWidget(new QLabel(QStringLiteral("カッコ"), Frame2), 0, 0);
    operators->addWidget(kakkocombo, 0, 1);
    operators->addWidget(new QLabel(QStringLiteral("数値"), Frame2), 0, 2);
    operators->addWidget(suuchitext, 0, 3);
    operators->addWidget(Label7, 1, 0);
    operators->addWidget(kankeicombo, 1, 1);
    operators->addWidget(Label8, 1, 2);
    operators->addWidget(ronricombo, 1, 3);
    operators->addWidget(new QLabel(QStringLiteral("算術演算子"), Frame2), 2, 0);
    operators->addWidget(sanjyutucombo, 2, 1);
    operators->addWidget(new QLabel(QStringLiteral("数値演算関数"), Frame2), 2, 2);
    operators->addWidget(numfnccombo, 2, 3);

    auto* conditionrow = new QHBoxLayout;
    conditionrow->addWidget(new QLabel(QStringLiteral("分析条件式"), this));
    conditionrow->addStretch();
    analysismeigara_Label = makelabel(this, "analysismeigara_Label", "第二銘柄コード：");
    analysismeigara_Text = makelineedit(this, "analysismeigara_Text");
    conditionrow->addWidget(analysismeigara_Label);
    conditionrow->addWidget(analysismeigara_Text);
    CheckRichTextBox = new QPlainTextEdit(this);
    CheckRichTextBox->setObjectName("CheckRichTextBox");

    auto* buttons = new QHBoxLayout;
    Command2 = makedialogbutton(this, "Command2", "ＯＫ");
    Command3 = makedialogbutton(this, "Command3", "キャンセル");
    Command4 = makedialogbutton(this, "Command4", "ヘルプ");
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    buttons->addWidget(Command4);

    auto* whole = new QVBoxLayout(this);
    whole->addLayout(rows_);
    auto* builders = new QHBoxLayout;
    builders->addWidget(Frame1);
    builders->addWidget(Frame2);
    whole->addLayout(builders);
    whole->addLayout(conditionrow);
    whole->addWidget(CheckRichTextBox, 1);
    whole->addLayout(buttons);

    // Only the user's choices run the handlers: `activated` is not sent for a change made in code.
    connect(bunsekicombo, &QComboBox::activated, this, [this] { bunsekicombo_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    // Each operator combo is paired with its OperatorList value. `which` is copied into the
    // capture because a structured binding cannot be captured directly before C++20.
    for (auto [list, which] : { std::pair { kakkocombo, analysis::OperatorList::kakkocombo },
             std::pair { kankeicombo, analysis::OperatorList::kankeicombo },
             std::pair { ronricombo, analysis::OperatorList::ronricombo },
             std::pair { sanjyutucombo, analysis::OperatorList::sanjyutucombo },
             std::pair { numfnccombo, analysis::OperatorList::numfnccombo } }) {
        list->setFont(QFont(QStringLiteral("ＭＳ ゴシック")));
        connect(list, &QComboBox::activated, this, [this, which = which] { operatorlist_Click(which); });
    }
    // eventFilter routes double-clicks, key presses, clicks and focus leaving on these widgets to
    // their handlers.
    for (QObject* watched :
        std::initializer_list<QObject*> { analysismeigara_Text, suuchitext, datetext, Label2, directorytext,
            personalmeigara_Label, personalmeigara_Text, parmtext[0], parmtext[1], parmtext[2], parmtext[3] })
        watched->installEventFilter(this);

    Form_Load();
}

void checktextmake_Form::Form_Load()
{
    // editorload reads the request in app_.editing and may prompt while doing so. It fills form_
    // completely before anything is displayed.
    analysis::editorload(
        form_, app_.editing, app_.db, config::storeoptions(app_.settings, app_.folders), app_.prompter);
    showmodel();
}

void checktextmake_Form::showmodel()
{
    // Copies every field of form_ into the widgets and shows or hides the widget groups according
    // to the model's row flags.
    const analysis::EditorForm& f = form_;
    const analysis::EditorRows& r = f.rows;
    setWindowTitle(qtext(f.caption));
    Label1->setText(qtext(f.label1));
    titletext->setText(qtext(f.fields.titletext));
    directorytext->setText(qtext(f.fields.directorytext));
    datetext->setText(qtext(f.fields.datetext));
    analysisnewCheck->setCheckState(checkstate(f.fields.analysisnew));
    jyoujyoucombo->setCurrentIndex(f.fields.market);
    personalmeigara_Label->setText(qtext(f.fields.personalcaption));
    personalmeigara_Text->setText(qtext(f.fields.personalmeigara));
    setpersonalwidth();
    analysismeigara_Text->setText(qtext(f.fields.secondcode));
    showselect_txt->setText(qtext(f.showselect_txt));

    for (QWidget* w : { static_cast<QWidget*>(Label1), static_cast<QWidget*>(titletext) })
        w->setVisible(r.title);
    for (QWidget* w : { static_cast<QWidget*>(Label2), static_cast<QWidget*>(directorytext),
             static_cast<QWidget*>(Label3), static_cast<QWidget*>(datetext), static_cast<QWidget*>(analysisnewCheck),
             static_cast<QWidget*>(Label4), static_cast<QWidget*>(jyoujyoucombo) })
        w->setVisible(r.analysis_file);
    for (QWidget* w : { static_cast<QWidget*>(personalmeigara_Label), static_cast<QWidget*>(personalmeigara_Text),
             static_cast<QWidget*>(analysismeigara_Label), static_cast<QWidget*>(analysismeigara_Text) })
        w->setVisible(r.stock_boxes);
    for (QWidget* w : { static_cast<QWidget*>(Label7), static_cast<QWidget*>(kankeicombo),
             static_cast<QWidget*>(Label8), static_cast<QWidget*>(ronricombo) })
        w->setVisible(r.comparisons);
    // The item-caption pair is placed into the title row or the location row of rows_ only when it
    // is shown.
    if (r.itemcaption != analysis::ItemCaptionRow::hidden) {
        const int row = r.itemcaption == analysis::ItemCaptionRow::at_title ? kTitleRow : kLocationRow;
        rows_->addWidget(Label11, row, 0);
        rows_->addWidget(showselect_txt, row, 1, 1, 2);
    }
    Label11->setVisible(r.itemcaption != analysis::ItemCaptionRow::hidden);
    showselect_txt->setVisible(r.itemcaption != analysis::ItemCaptionRow::hidden);

    // The combo items are rebuilt from the model here; showbuilder later only reselects indexes
    // without rebuilding.
    setentries(bunsekicombo, f.editor.bunsekicombo);
    setentries(ronricombo, f.editor.ronricombo);
    setentries(kakkocombo, f.editor.kakkocombo);
    setentries(kankeicombo, f.editor.kankeicombo);
    setentries(sanjyutucombo, f.editor.sanjyutucombo);
    setentries(numfnccombo, f.editor.numfnccombo);
    showbuilder();
    showcondition();
}

void checktextmake_Form::showbuilder()
{
    // Box k of the model is parmtext[k - 1]. A grey background is set by style sheet, and an empty
    // sheet returns the box to the default look.
    const analysis::ConditionEditor& e = form_.editor;
    for (int k = 1; k <= analysis::kBoxCount; ++k) {
        const analysis::ParameterBox& b = e.box(k);
        QLineEdit* box = parmtext[static_cast<std::size_t>(k - 1)];
        box->setText(qtext(b.text));
        box->setEnabled(b.enabled);
        box->setStyleSheet(b.background == analysis::BoxBackground::grey
                ? QStringLiteral("QLineEdit { background-color: rgb(192, 192, 192); }")
                : QString());
        parmlabel[static_cast<std::size_t>(k - 1)]->setText(qtext(b.caption));
    }
    for (auto [box, list] : { std::pair { bunsekicombo, &e.bunsekicombo }, std::pair { ronricombo, &e.ronricombo },
             std::pair { kakkocombo, &e.kakkocombo }, std::pair { kankeicombo, &e.kankeicombo },
             std::pair { sanjyutucombo, &e.sanjyutucombo }, std::pair { numfnccombo, &e.numfnccombo } })
        box->setCurrentIndex(list->index);
    suuchitext->setText(qtext(e.suuchitext));
}

void checktextmake_Form::showcondition()
{
    // The text is set first. The cursor is then put at the selection start and moved with
    // KeepAnchor to its end, both converted from model characters. Example: selstart 5 and
    // sellength 0 in "ab\r\ncd" gives a caret at widget position 4.
    const analysis::ConditionText& c = form_.editor.CheckRichTextBox;
    CheckRichTextBox->setPlainText(widgettext(c.text));
    QTextCursor cursor = CheckRichTextBox->textCursor();
    cursor.setPosition(widgetposition(c.text, c.selstart));
    cursor.setPosition(widgetposition(c.text, c.selstart + c.sellength), QTextCursor::KeepAnchor);
    CheckRichTextBox->setTextCursor(cursor);
}

void checktextmake_Form::readmodel()
{
    // The inverse of showmodel, showbuilder and showcondition. Each handler calls it first, so the
    // analysis functions see what the user last typed or chose.
    analysis::EditorForm& f = form_;
    f.fields.titletext = utf8(titletext->text());
    f.fields.directorytext = utf8(directorytext->text());
    f.fields.datetext = utf8(datetext->text());
    f.fields.analysisnew = checkvalue(analysisnewCheck->checkState());
    f.fields.market = jyoujyoucombo->currentIndex();
    f.fields.personalcaption = utf8(personalmeigara_Label->text());
    f.fields.personalmeigara = utf8(personalmeigara_Text->text());
    f.fields.secondcode = utf8(analysismeigara_Text->text());
    f.showselect_txt = utf8(showselect_txt->text());

    analysis::ConditionEditor& e = f.editor;
    for (int k = 1; k <= analysis::kBoxCount; ++k)
        e.box(k).text = utf8(parmtext[static_cast<std::size_t>(k - 1)]->text());
    for (auto [box, list] : { std::pair { bunsekicombo, &e.bunsekicombo }, std::pair { ronricombo, &e.ronricombo },
             std::pair { kakkocombo, &e.kakkocombo }, std::pair { kankeicombo, &e.kankeicombo },
             std::pair { sanjyutucombo, &e.sanjyutucombo }, std::pair { numfnccombo, &e.numfnccombo } })
        list->index = box->currentIndex();
    e.suuchitext = utf8(suuchitext->text());

    const QString plain = CheckRichTextBox->toPlainText();
    const QTextCursor cursor = CheckRichTextBox->textCursor();
    e.CheckRichTextBox.text = modeltext(plain);
    e.CheckRichTextBox.selstart = modelposition(plain, cursor.selectionStart());
    // The length is taken as a difference of model positions, because a selection spanning a line
    // end is one character longer in the CR LF text.
    e.CheckRichTextBox.sellength = modelposition(plain, cursor.selectionEnd()) - e.CheckRichTextBox.selstart;
}

void checktextmake_Form::bunsekicombo_Click()
{
    // Only the builder area is redrawn; the condition text is not touched by this choice.
    readmodel();
    analysis::bunsekicombo_Click(form_.editor);
    showbuilder();
}

void checktextmake_Form::Command1_Click()
{
    readmodel();
    // An inserted item changes both the builder and the condition text. A failed box gets the
    // focus, and focus_box is 1-based. Any other result leaves the window as it is.
    const analysis::PressOutcome outcome = analysis::Command1_Click(form_.editor);
    if (outcome.result == analysis::PressResult::inserted) {
        showbuilder();
        showcondition();
    } else if (outcome.result == analysis::PressResult::box_failed) {
        parmtext[static_cast<std::size_t>(outcome.focus_box - 1)]->setFocus();
    }
}

void checktextmake_Form::Command2_Click()
{
    readmodel();
    // Outside analysis-file mode the built item is handed back through itemreturn, and the dialog
    // closes only if that succeeds.
    if (app_.editing.edit_mode != static_cast<int>(analysis::EditMode::analysis_file)) {
        if (!faultkept())
            return;
        if (analysis::itemreturn(form_, app_.editing))
            accept();
        return;
    }
    const analysis::AnalysisFileFields fields = form_.filefields();
    // A field holding the key separator, or left as the design wrote it, would make a file that its reader
    // refuses.
    std::optional<std::string> refused = analysis::separatorinfield(fields);
    // The separator check runs first, and only its absence lets unreadablefield run, so one
    // message is shown at most.
    if (!refused)
        refused = analysis::unreadablefield(fields);
    if (refused) {
        app_.prompter.message(
            *refused, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
        return;
    }
    if (!faultkept())
        return;
    // When analysisfilesave returns false the save dialog is offered. The window is accepted after
    // it whether or not a file was written there.
    if (!analysis::analysisfilesave(fields, app_.editing.file))
        saveasked(fields);
    raise();
    accept();
}

bool checktextmake_Form::faultkept()
{
    // No fault lets ＯＫ go on. With a fault, the user must answer Yes to keep it.
    const std::optional<std::string> fault = analysis::conditionfault(form_, app_.editing.edit_mode);
    return !fault
        || app_.prompter.message(
               *fault, platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Exclamation, 2 })
        == platform::Answer::Yes;
}

bool checktextmake_Form::saveasked(const analysis::AnalysisFileFields& fields)
{
    // Setup for the save dialog, starting at the file being edited.
    platform::FileDialogSetup setup;
    setup.title = kFileDialogTitle;
    setup.filter_name = kFileFilterName;
    setup.start = app_.editing.file.edit_analysis_file;
    setup.save = true;
    // The question before replacing a file goes through the prompter, like every other question of the program.
    setup.confirm_overwrite = false;
    setup.default_suffix.clear();
    // Repeats until a file is written or the dialog is cancelled. Answering No to replacing an
    // existing file reopens the dialog.
    for (;;) {
        const std::string chosen = platform::runfiledialog(platform::makefiledialog(this, setup));
        if (chosen.empty())
            return false;
        // The dialog comes back where the user left it.
        setup.start = chosen;
        const std::filesystem::path path = chosen;
        std::error_code error;
        if (std::filesystem::exists(path, error)
            && app_.prompter.message(path.filename().string() + " は既にあります。\n置き換えますか？",
                   platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Exclamation, 2 })
                != platform::Answer::Yes)
            continue;
        // A failed write shows the path and returns to the dialog, so the user can choose another
        // name.
        try {
            analysis::analysisfilewrite(path, fields, app_.editing.file);
            return true;
        } catch (const std::runtime_error&) {
            // std::filesystem::filesystem_error is a std::runtime_error too.
            app_.prompter.message("株価分析ファイルを書き込めませんでした：" + path.string(), platform::kProductTitle,
                { platform::Buttons::Ok, platform::Icon::Exclamation });
        }
    }
}

void checktextmake_Form::Command3_Click() { reject(); }

void checktextmake_Form::Command4_Click()
{
    // The help file has no topics to choose by mode; a mode outside the table opens nothing, as it loads nothing.
    if (analysis::loadorder(app_.editing.edit_mode, app_.editing.data.edit_data_index))
        platform::showhelp(app_.prompter, app_.shell.help_file);
}

void checktextmake_Form::analysismeigara_Text_DblClick()
{
    // pickmodal gives an empty string when nothing was picked, and then the box keeps its text.
    const std::string picked = lists::pickmodal(app_.windows, "meigaraselect2_Form", app_.lists.search_result_code);
    if (!picked.empty())
        analysismeigara_Text->setText(qtext(picked));
}

void checktextmake_Form::analysismeigara_Text_LostFocus()
{
    // The typed code is replaced by what secondcodeonleave makes of it.
    analysismeigara_Text->setText(qtext(analysis::secondcodeonleave(utf8(analysismeigara_Text->text()))));
}

void checktextmake_Form::setpersonalwidth()
{
    // A file path gets unlimited width. A stock code is limited to the date box's preferred width.
    personalmeigara_Text->setMaximumWidth(personalmeigara_Label->text() == qtext(analysis::kSingleStockFileCaption)
            ? QWIDGETSIZE_MAX
            : datetext->sizeHint().width());
}

void checktextmake_Form::operatorlist_Click(analysis::OperatorList which)
{
    // Same pattern as bunsekicombo_Click: read, let the model react, and redraw the builder.
    readmodel();
    analysis::operatorlist_Click(form_.editor, which);
    showbuilder();
}

void checktextmake_Form::suuchitext_Click()
{
    readmodel();
    analysis::suuchitext_Click(form_.editor);
    showbuilder();
}

void checktextmake_Form::suuchitext_LostFocus()
{
    // Only the number text is read, not the whole form, and nothing is redrawn afterwards.
    form_.editor.suuchitext = utf8(suuchitext->text());
    analysis::suuchitext_LostFocus(form_.editor);
}

void checktextmake_Form::parmtext_LostFocus(int k)
{
    // After the model reacts, only box k is written back.
    readmodel();
    analysis::parmtext_LostFocus(form_.editor, k);
    parmtext[static_cast<std::size_t>(k - 1)]->setText(qtext(form_.editor.box(k).text));
}

// The parameterless wrappers fill the member-pointer table in eventFilter.
void checktextmake_Form::parm1text_LostFocus() { parmtext_LostFocus(1); }
void checktextmake_Form::parm2text_LostFocus() { parmtext_LostFocus(2); }
void checktextmake_Form::parm3text_LostFocus() { parmtext_LostFocus(3); }
void checktextmake_Form::parm4text_LostFocus() { parmtext_LostFocus(4); }

void checktextmake_Form::datetext_DblClick()
{
    const std::string picked = lists::pickmodal(app_.windows, "calendar_Form", app_.lists.calendar_date);
    if (!picked.empty())
        datetext->setText(qtext(picked));
}

// Return acts like leaving the box. The shift state in the second parameter is not used.
void checktextmake_Form::datetext_KeyDown(int keycode, int)
{
    if (keycode == config::kVkReturn)
        datetext_LostFocus();
}

void checktextmake_Form::datetext_LostFocus()
{
    datetext->setText(qtext(analysis::dateonleave(utf8(datetext->text()))));
}

// The answer is stored in app_.editing.extra_output_file, which decides what double-clicking the
// location box opens.
void checktextmake_Form::Label2_DblClick() { app_.editing.extra_output_file = analysis::askextraoutput(app_.prompter); }

void checktextmake_Form::directorytext_DblClick()
{
    // Without an extra output file the location is a folder picked through the folder dialog. With
    // one, it is a file picked starting in the folder the current location names.
    if (!app_.editing.extra_output_file) {
        const std::string folder = shell::showdirset(app_, this);
        if (!folder.empty())
            directorytext->setText(qtext(analysis::folderlocation(folder)));
        return;
    }
    const std::optional<std::filesystem::path> file
        = openasked("分析結果ファイル", "分析結果ファイル", analysis::locationfolder(utf8(directorytext->text())));
    if (file)
        directorytext->setText(qtext(analysis::filelocation(*file)));
    // Raised and activated after the file dialog so the editor is in front again.
    raise();
    activateWindow();
}

void checktextmake_Form::personalmeigara_Label_DblClick()
{
    // The kind chosen changes the caption, and the caption decides the box's width and what
    // double-clicking it opens.
    personalmeigara_Label->setText(qtext(analysis::askpersonalkind(app_.prompter)));
    setpersonalwidth();
}

void checktextmake_Form::personalmeigara_Text_DblClick()
{
    // Any caption other than the file caption means a stock code picked from the stock list.
    if (personalmeigara_Label->text() != qtext(analysis::kSingleStockFileCaption)) {
        const std::string picked = lists::pickmodal(app_.windows, "meigaraselect2_Form", app_.lists.search_result_code);
        if (!picked.empty())
            personalmeigara_Text->setText(qtext(picked));
        return;
    }
    const std::optional<std::filesystem::path> file = openasked("個別銘柄分析ファイル", "個別分析銘柄ファイル",
        std::filesystem::path(utf8(personalmeigara_Text->text())).parent_path());
    if (file)
        personalmeigara_Text->setText(qtext(file->string()));
    raise();
    activateWindow();
}

void checktextmake_Form::personalmeigara_Text_LostFocus()
{
    // Normalized according to the caption's kind, with the database at hand.
    personalmeigara_Text->setText(qtext(
        analysis::personalonleave(utf8(personalmeigara_Text->text()), utf8(personalmeigara_Label->text()), app_.db)));
}

std::optional<std::filesystem::path> checktextmake_Form::openasked(
    std::string_view filter_name, std::string_view title, const std::filesystem::path& folder)
{
    platform::FileDialogSetup setup;
    setup.title = title;
    setup.filter_name = filter_name;
    setup.start = folder.string();
    // existing = false, so a name not yet on disk can be returned. Cancelling gives nullopt.
    setup.existing = false;
    const std::string chosen = platform::runfiledialog(platform::makefiledialog(this, setup));
    if (chosen.empty())
        return std::nullopt;
    return std::filesystem::path(chosen);
}

bool checktextmake_Form::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // A field is left when the focus moves to another control of the window, not when another window takes it.
    bool left = false;
    // Popup and window-activation focus losses do not count as leaving; only moving to another
    // control of this window does.
    if (type == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        left = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    }
    const bool doubleclick = type == QEvent::MouseButtonDblClick;
    if (watched == analysismeigara_Text) {
        if (doubleclick) {
            analysismeigara_Text_DblClick();
            // A consumed double-click does not also reach the line edit's own handling.
            return true;
        }
        if (left)
            analysismeigara_Text_LostFocus();
    } else if (watched == suuchitext) {
        // The press is not consumed, so the box still takes the caret.
        if (type == QEvent::MouseButtonPress)
            suuchitext_Click();
        if (left)
            suuchitext_LostFocus();
    } else if (watched == datetext) {
        if (doubleclick) {
            datetext_DblClick();
            return true;
        }
        if (type == QEvent::KeyPress) {
            const platform::VirtualKey key = platform::virtualkey(*static_cast<QKeyEvent*>(event));
            datetext_KeyDown(key.keycode, key.shift);
        }
        if (left)
            datetext_LostFocus();
    } else if (watched == Label2 && doubleclick) {
        Label2_DblClick();
        return true;
    } else if (watched == directorytext && doubleclick) {
        directorytext_DblClick();
        return true;
    } else if (watched == personalmeigara_Label && doubleclick) {
        personalmeigara_Label_DblClick();
        return true;
    } else if (watched == personalmeigara_Text) {
        if (doubleclick) {
            personalmeigara_Text_DblClick();
            return true;
        }
        if (left)
            personalmeigara_Text_LostFocus();
    } else if (left) {
        using Handler = void (checktextmake_Form::*)();
        // Indexed like parmtext, so the i-th box calls the i-th wrapper.
        static constexpr std::array<Handler, analysis::kBoxCount> kParmHandlers {
            &checktextmake_Form::parm1text_LostFocus, &checktextmake_Form::parm2text_LostFocus,
            &checktextmake_Form::parm3text_LostFocus, &checktextmake_Form::parm4text_LostFocus
        };
        for (std::size_t i = 0; i < kParmHandlers.size(); ++i)
            if (watched == parmtext[i])
                (this->*kParmHandlers[i])();
    }
    // Events not consumed above continue to the base filter.
    return QDialog::eventFilter(watched, event);
}

namespace analysis {

void registerchecktextmakeform(App& app, platform::WindowRegistry& windows)
{
    // Each request makes a new form, deleted when it closes.
    windows.add("checktextmake_Form", [&app]() -> QWidget* {
        auto* form = new checktextmake_Form(app);
        form->setAttribute(Qt::WA_DeleteOnClose);
        return form;
    });
}

} // namespace analysis
