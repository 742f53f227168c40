// The commission-plan dialog: its controls at their places, the list, the boxes' checks, 登録 and 終了.
#include "ledger/fee_form.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "app/app.h"
#include "platform/prompter.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/help.h"
#include "platform/qt/window_registry.h"
#include "platform/text.h"
#include "store/fee_file.h"

namespace {

using namespace platform::form_widgets;

// A caption at its design place, widened to its text where the screen's font needs more room than the design gave
// (the column heading over the rate and add-on boxes does: it still ends before the surcharge frame).
QLabel* label(QWidget* parent, const QString& name, std::string_view caption, QRect at)
{
    // Only the width can change: it becomes the larger of the design width and the caption's
    // advance in the label's own font, and the height stays as designed.
    auto* l = platform::makelabel(parent, name, caption);
    at.setWidth(std::max(at.width(), l->fontMetrics().horizontalAdvance(l->text())));
    return placed(l, at);
}

QLineEdit* box(QWidget* parent, const QString& name, const QRect& at)
{
    return placed(platform::makelineedit(parent, name), at);
}

QPushButton* button(QWidget* parent, const QString& name, std::string_view caption, const QRect& at)
{
    return placed(platform::makebutton(parent, name, caption), at);
}

// The top of the first row of controls in either frame, as designed.
constexpr int kFrameFirstRow = 240 / 15;

// Moves a frame's controls down by as far as its caption and line reach below the design's first row in the screen's
// font and style (the column headings would otherwise sit on the frame's line), and makes the frame as much taller,
// and tall enough for a frame inside it that grew; returns how much taller it became.
int clearcaption(QGroupBox* frame)
{
    // How far the frame's contents begin below the design's first row; a contents top at 22 moves
    // the controls down by 6, and one at 12 gives 0, so controls never move up.
    const int down = std::max(0, frame->contentsRect().top() - kFrameFirstRow);
    int bottom = 0;
    // Direct children only: the boxes inside Frame1 were moved by Frame1's own call, and here
    // Frame1 moves as a single control of fee_frame.
    for (QWidget* control : frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        control->move(control->x(), control->y() + down);
        bottom = std::max(bottom, control->geometry().bottom() + 1);
    }
    // The larger of the grown height and the lowest child's bottom plus the frame's bottom margin.
    // With height 208 and contents bottom 200 the margin is 7, so a child ending at 215 asks for
    // 222.
    const int height = std::max(frame->height() + down, bottom + frame->height() - frame->contentsRect().bottom() - 1);
    const int grown = height - frame->height();
    frame->resize(frame->width(), height);
    return grown;
}

} // namespace

fee_Form::fee_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , syoukenkaisya(label(this, "syoukenkaisya", "取引証券会社", twipsrect(240, 120, 1212, 252)))
    , Combo1(placed(platform::makecombobox(this, "Combo1"), twipsrect(240, 360, 3132, 300)))
    , fee_frame(placed(platform::makegroupbox(this, "fee_frame", "売買委託手数料"), twipsrect(120, 720, 6612, 3132)))
    , Frame1(placed(platform::makegroupbox(fee_frame, "Frame1", "追加料金"), twipsrect(4800, 1680, 1692, 1332)))
    , Command1(button(this, "Command1", "登録", twipsrect(3600, 3960, 972, 372)))
    , Command2(button(this, "Command2", "終了", twipsrect(4680, 3960, 972, 372)))
    , Command3(button(this, "Command3", "ヘルプ", twipsrect(5760, 3960, 972, 372)))
    , app_(app)
{
    setObjectName("fee_Form");
    setWindowTitle(QStringLiteral("ポルカナ（手数料設定）"));
    // The design size in the same units that kFrameFirstRow divides by 15, giving 464 × 304 before
    // clearcaption adds any growth.
    setFixedSize(6960 / 15, 4560 / 15);
    // Editable so that a plan name can be typed; NoInsert keeps Enter from adding the typed name
    // to the list, which then travels only through currentText.
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);

    Label1[0] = label(fee_frame, indexedname("Label1", 0), "約定代金", twipsrect(240, 240, 1212, 252));
    Label1[1]
        = label(fee_frame, indexedname("Label1", 1), "　　　　　委　託　手　数　料", twipsrect(2160, 240, 2400, 252));
    Label1[2] = label(fee_frame, indexedname("Label1", 2), "手数料率", twipsrect(2160, 600, 1092, 252));
    Label1[3] = label(fee_frame, indexedname("Label1", 3), "付加料金", twipsrect(3480, 600, 1092, 252));
    // Six rows, 360 apart. The "以下" labels take indices 4..8, row 6's "を越える" takes 9, and the "＋"
    // labels take 12..17, so they never meet 10, 11 or 18..20 below.
    for (int r = 1; r <= 6; ++r) {
        const int top = 840 + 360 * (r - 1);
        const auto i = static_cast<std::size_t>(r);
        daikin_text[i] = box(fee_frame, indexedname("daikin_text", r), twipsrect(240, top, 1212, 264));
        feeritu_text[i] = box(fee_frame, indexedname("feeritu_text", r), twipsrect(2160, top, 1092, 264));
        addryoukin_text[i] = box(fee_frame, indexedname("addryoukin_text", r), twipsrect(3480, top, 1092, 264));
        const int after = r <= 5 ? 3 + r : 9;
        Label1[static_cast<std::size_t>(after)] = label(
            fee_frame, indexedname("Label1", after), r <= 5 ? "以下" : "を越える", twipsrect(1440, top, 720, 264));
        Label1[static_cast<std::size_t>(11 + r)]
            = label(fee_frame, indexedname("Label1", 11 + r), "＋", twipsrect(3240, top, 240, 264));
    }
    Label1[10] = label(fee_frame, indexedname("Label1", 10), "最低手数料", twipsrect(4920, 240, 1212, 252));
    minmaxfee_text[1] = box(fee_frame, indexedname("minmaxfee_text", 1), twipsrect(4920, 480, 1212, 264));
    Label1[11] = label(fee_frame, indexedname("Label1", 11), "最高手数料", twipsrect(4920, 960, 1212, 252));
    minmaxfee_text[2] = box(fee_frame, indexedname("minmaxfee_text", 2), twipsrect(4920, 1200, 1212, 264));
    const char* const surcharge[] = { "超", "毎に", "追加" };
    for (int i = 1; i <= 3; ++i) {
        const int top = 240 + 360 * (i - 1);
        addryoukin2_text[static_cast<std::size_t>(i)]
            = box(Frame1, indexedname("addryoukin2_text", i), twipsrect(120, top, 1032, 264));
        Label1[static_cast<std::size_t>(17 + i)]
            = label(Frame1, indexedname("Label1", 17 + i), surcharge[i - 1], twipsrect(1200, top, 480, 264));
    }

    // Frame1 first: it is a child of fee_frame, so its new height must be in place before
    // fee_frame measures its children's bottoms.
    clearcaption(Frame1);
    const int grown = clearcaption(fee_frame);
    // The buttons and the dialog grow by fee_frame's growth, which keeps the buttons below the
    // frame.
    for (QPushButton* b : { Command1, Command2, Command3 })
        b->move(b->x(), b->y() + grown);
    setFixedSize(width(), height() + grown);

    // Every box is checked as focus leaves it, through eventFilter.
    for (QLineEdit* b : boxes())
        b->installEventFilter(this);
    // Index 0 is never assigned, so the loop starts at 1. The surcharge boxes are also checked on
    // each edit, not only on leaving.
    for (std::size_t i = 1; i < addryoukin2_text.size(); ++i) {
        QLineEdit* b = addryoukin2_text[i];
        connect(b, &QLineEdit::textEdited, this, [this, b] { feebox_LostFocus(b); });
    }
    // activated comes only from a user's choice, so feecombofill calls Combo1_Click itself after
    // setting the index.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    // Any typing in the name marks the text as typed, so listindex reports -1 until an item is
    // chosen again.
    connect(Combo1->lineEdit(), &QLineEdit::textEdited, this, [this] { typed_ = true; });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });

    feecombofill();
}

// The order comes from kFeeBoxFamilies alone. showfee and boxtexts both index this array, so
// texts[i] and controls[i] refer to the same box in both directions.
std::array<QLineEdit*, ledger::kFeeBoxCount> fee_Form::boxes() const
{
    std::array<QLineEdit*, ledger::kFeeBoxCount> out {};
    std::size_t n = 0;
    for (const ledger::FeeBoxFamily& family : ledger::kFeeBoxFamilies)
        for (std::size_t e = family.first; e <= family.last; ++e) {
            switch (family.field) {
            case ledger::FeeBoxFamily::Field::Daikin:
                out[n++] = daikin_text[e];
                break;
            case ledger::FeeBoxFamily::Field::Feeritu:
                out[n++] = feeritu_text[e];
                break;
            case ledger::FeeBoxFamily::Field::Addryoukin:
                out[n++] = addryoukin_text[e];
                break;
            case ledger::FeeBoxFamily::Field::Minmaxfee:
                out[n++] = minmaxfee_text[e];
                break;
            case ledger::FeeBoxFamily::Field::Addryoukin2:
                out[n++] = addryoukin2_text[e];
                break;
            }
        }
    return out;
}

// -1 while the name shown was typed rather than chosen from the list.
int fee_Form::listindex() const { return typed_ ? -1 : Combo1->currentIndex(); }

void fee_Form::feecombofill()
{
    Combo1->clear();
    for (const std::string& item : ledger::feecombotexts(app_.db))
        Combo1->addItem(QString::fromStdString(item));
    // The default plan is counted from 1 and the list from 0, so plan 1 is item 0.
    Combo1->setCurrentIndex(app_.db.fee_header.fee_default_plan - 1);
    Combo1_Click();
    // Set from the header after Combo1_Click, whatever index the combo accepted.
    fee_list_index = app_.db.fee_header.fee_default_plan - 1;
    showfee();
}

void fee_Form::showfee()
{
    // List item i shows plan i + 1. A plan past the table leaves the boxes as they were.
    const auto plan = static_cast<std::size_t>(fee_list_index + 1);
    if (plan >= app_.db.fee_table.size())
        return;
    const ledger::FeeBoxTexts texts = ledger::feeboxtexts(app_.db.fee_table[plan]);
    const auto controls = boxes();
    for (std::size_t i = 0; i < controls.size(); ++i)
        controls[i]->setText(QString::fromStdString(texts[i]));
}

ledger::FeeBoxTexts fee_Form::boxtexts() const
{
    ledger::FeeBoxTexts texts;
    const auto controls = boxes();
    for (std::size_t i = 0; i < controls.size(); ++i)
        texts[i] = controls[i]->text().toStdString();
    return texts;
}

void fee_Form::feeset()
{
    ledger::feeset(app_.db, listindex(), fee_list_index, Combo1->currentText().toStdString(), boxtexts());
}

void fee_Form::Combo1_Click()
{
    typed_ = false;
    fee_list_index = Combo1->currentIndex();
    showfee();
}

void fee_Form::feebox_LostFocus(QLineEdit* b)
{
    // setText only on a change: this also runs on every edit, and rewriting an unchanged text
    // would move the cursor while the user types.
    const QString checked = QString::fromStdString(ledger::feeboxcheck(b->text().toStdString()));
    if (checked != b->text())
        b->setText(checked);
}

void fee_Form::Command1_Click()
{
    // The name is checked before anything is stored.
    if (namerefused())
        return;
    // A file that cannot be written leaves the plans as the file holds them and the boxes as typed, for another try.
    if (ledger::feeregister(app_.db, listindex(), fee_list_index, Combo1->currentText().toStdString(), boxtexts(),
            app_.settings.bus.system_dir, app_.prompter))
        feecombofill();
}

void fee_Form::Command2_Click()
{
    if (namerefused())
        return;
    // The dialog closes whatever feeleave does.
    ledger::feeleave(app_.db, listindex(), fee_list_index, app_.settings.bus.system_dir, app_.prompter);
    accept();
}

void fee_Form::Command3_Click() { platform::showhelp(app_.prompter, app_.shell.help_file); }

bool fee_Form::namerefused()
{
    // The plan's name goes into vemo.fee in CP932: a character it cannot hold would be stored as "?" unseen.
    const std::optional<std::string> character = platform::first_not_cp932(Combo1->currentText().toStdString());
    if (!character)
        return false;
    app_.prompter.message(platform::not_cp932_text(*character), platform::kProductTitle,
        { platform::Buttons::Ok, platform::Icon::Exclamation });
    // Focus goes back to the name so that it can be corrected.
    Combo1->setFocus(Qt::OtherFocusReason);
    return true;
}

bool fee_Form::eventFilter(QObject* watched, QEvent* event)
{
    // Every event, FocusOut included, still goes on to the base filter, so the box keeps its
    // normal handling.
    if (event->type() == QEvent::FocusOut)
        for (QLineEdit* b : boxes())
            if (watched == b)
                feebox_LostFocus(b);
    return QDialog::eventFilter(watched, event);
}

void fee_Form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // After the base handling, so the focus on 終了 is not taken again by the dialog's own show.
    Command2->setFocus(Qt::OtherFocusReason);
}

namespace ledger {

void registerfeeform(App& app, platform::WindowRegistry& windows)
{
    // Each request builds a new dialog without a parent; WA_DeleteOnClose frees it once it closes.
    windows.add("fee_Form", [&app]() -> QWidget* {
        auto* form = new fee_Form(app);
        form->setAttribute(Qt::WA_DeleteOnClose);
        return form;
    });
}

} // namespace ledger
