// The calendar picker's window: its lists, pictures and buttons over the calendar model.
#include "lists/calendar_form.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "app/app.h"
#include "lists/calendar.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/window_registry.h"

using platform::indexedname;
using platform::makelabel;

namespace {

// Twips of the window's layout, in pixels.
int px(int twips) { return static_cast<int>(twips / platform::kTwipsPerPixel); }

// The layout is given in twips, and each edge and size is converted to pixels through px.
void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(px(left), px(top), px(width), px(height));
}

lists::CalendarColors colors(const QWidget* w)
{
    // The grid background and text follow the widget palette's Base and Text roles. The weekday
    // strip is a fixed grey.
    const QPalette& p = w->palette();
    return { platform::from_qcolor(p.color(QPalette::Base)), platform::from_qcolor(p.color(QPalette::Text)),
        platform::rgb(192, 192, 192) };
}

} // namespace

namespace lists {

CalendarPicture::CalendarPicture(int rows, QWidget* parent)
    : QWidget(parent)
    , rows_(rows)
{
}

void CalendarPicture::paintEvent(QPaintEvent*)
{
    // A fresh canvas the size of the widget is drawn at every paint. Without a draw function the
    // picture is just that empty canvas.
    platform::QtCanvas canvas(width(), height());
    if (draw)
        draw(canvas);
    QPainter painter(this);
    painter.drawImage(0, 0, canvas.image());
}

void CalendarPicture::mousePressEvent(QMouseEvent* event)
{
    // Presses with other buttons are ignored, and so is any press on a picture of zero width or
    // height, which would divide by zero below.
    if (event->button() != Qt::LeftButton || width() < 1 || height() < 1)
        return;
    const QPointF at = event->position();
    // The pixel position is scaled into grid units. For example, on a 500-pixel-wide picture x 250
    // gives 250 × 7 / 500 = 3.5.
    emit clicked(at.x() * kCalendarColumns / width(), at.y() * rows_ / height());
}

void CalendarPicture::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

} // namespace lists

calendar_Form::calendar_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , Year_Combo(new QComboBox(this))
    , Month_Combo(new QComboBox(this))
    , picTitle(new lists::CalendarPicture(1, this))
    , picMonth(new lists::CalendarPicture(lists::kCalendarRows, this))
    , Command3(new QPushButton(QStringLiteral("今日の日付"), this))
    , Command1(new QPushButton(QStringLiteral("ＯＫ"), this))
    , Command2(new QPushButton(QStringLiteral("キャンセル"), this))
    , app_(app)
{
    setObjectName("calendar_Form");
    setWindowTitle(QStringLiteral("ポルカナ（カレンダー）"));
    setFixedSize(px(3735), px(3360));
    Year_Combo->setObjectName("Year_Combo");
    Month_Combo->setObjectName("Month_Combo");
    picTitle->setObjectName("picTitle");
    picMonth->setObjectName("picMonth");
    Command1->setObjectName("Command1");
    Command2->setObjectName("Command2");
    Command3->setObjectName("Command3");
    const char* units[] = { "年", "月" };
    // Label1 has exactly two entries, matching the two units 年 and 月.
    for (std::size_t i = 0; i < Label1.size(); ++i) {
        Label1[i] = makelabel(this, indexedname("Label1", i), units[i]);
    }
    place(Year_Combo, 360, 120, 1092, 276);
    place(Label1[0], 1560, 120, 372, 252);
    place(Month_Combo, 2040, 120, 1092, 276);
    place(Label1[1], 3240, 120, 372, 252);
    place(picTitle, 120, 480, 3492, 252);
    place(picMonth, 120, 720, 3492, 2055);
    place(Command3, 120, 2880, 1092, 372);
    place(Command1, 1320, 2880, 1092, 372);
    place(Command2, 2520, 2880, 1092, 372);
    // Enter anywhere but on another button is 今日の日付, which keeps the window open.
    for (QPushButton* b : { Command1, Command2 })
        b->setAutoDefault(false);
    Command3->setDefault(true);
    // Tab goes ＯＫ, キャンセル, year list, month list, 今日の日付.
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Year_Combo);
    setTabOrder(Year_Combo, Month_Combo);
    setTabOrder(Month_Combo, Command3);

    // Both draw functions read the shared state and palette at each paint, so calling update() is
    // enough to show a change.
    picTitle->draw = [this](platform::Canvas& canvas) { lists::drawcalendarheader(canvas, colors(this)); };
    picMonth->draw
        = [this](platform::Canvas& canvas) { lists::drawcalendarmonth(app_.lists.calendar, canvas, colors(this)); };
    // The press position arrives in grid units and is turned into a cell by calendarcellat inside
    // picMonth_Click.
    connect(picMonth, &lists::CalendarPicture::clicked, this, [this](double x, double y) { picMonth_Click(x, y); });
    connect(picMonth, &lists::CalendarPicture::doubleClicked, this, [this] { picMonth_DblClick(); });
    // Only the user's choices raise the lists' handlers; the load selects and records them itself.
    connect(Year_Combo, &QComboBox::activated, this, [this] { Year_Combo_Click(); });
    connect(Month_Combo, &QComboBox::activated, this, [this] { Month_Combo_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });

    // The state is loaded before the lists are filled. Year index i holds year kCalendarFirstYear
    // + i, which selectlists relies on.
    lists::calendarload(app_.lists.calendar, app_.clock.now_local());
    for (int y = lists::kCalendarFirstYear; y <= lists::kCalendarLastYear; ++y)
        Year_Combo->addItem(QString::number(y));
    for (int m = 1; m <= 12; ++m)
        Month_Combo->addItem(QString::number(m));
    selectlists();
}

void calendar_Form::selectlists()
{
    lists::CalendarState& s = app_.lists.calendar;
    // With cal_loading on, the pick calls keep the loaded day and skip the repaint. It is turned
    // off afterwards so that the user's own choices move the mark to the 1st.
    s.cal_loading = true;
    // The list index is the year minus the first year: 2024 is index 124.
    Year_Combo->setCurrentIndex(lists::shownyear(s) - lists::kCalendarFirstYear);
    // The handlers are called directly because activated is only emitted for the user's choices,
    // not for setCurrentIndex.
    Year_Combo_Click();
    Month_Combo->setCurrentIndex(s.cal_month - 1);
    Month_Combo_Click();
    s.cal_loading = false;
}

void calendar_Form::calendarmonthset()
{
    picTitle->update();
    picMonth->update();
}

void calendar_Form::Year_Combo_Click()
{
    // The chosen item's text is parsed back into the year and handed to the model, which holds it
    // to the year list.
    lists::calendarpickyear(app_.lists.calendar, Year_Combo->currentText().toInt());
    if (!app_.lists.calendar.cal_loading)
        calendarmonthset();
}

void calendar_Form::Month_Combo_Click()
{
    lists::calendarpickmonth(app_.lists.calendar, Month_Combo->currentText().toInt());
    if (!app_.lists.calendar.cal_loading)
        calendarmonthset();
}

void calendar_Form::picMonth_Click(double x, double y)
{
    // A day cell only needs the month picture repainted. A cell outside the month beeps and keeps
    // the mark.
    if (lists::calendarclick(app_.lists.calendar, lists::calendarcellat(x, y)))
        picMonth->update();
    else
        QApplication::beep();
}

// The first press of the double click has already gone through mousePressEvent and marked the day,
// so ＯＫ takes that day.
void calendar_Form::picMonth_DblClick() { Command1_Click(); }

void calendar_Form::Command1_Click()
{
    // The date is handed back through app_.lists.calendar_date before the dialog closes as
    // accepted.
    lists::calendarok(app_.lists.calendar, app_.lists.calendar_date);
    accept();
}

void calendar_Form::Command2_Click()
{
    // The remembered date is cleared, so the next opening starts at today, and the dialog closes
    // as rejected.
    lists::calendarcancel(app_.lists.calendar);
    reject();
}

void calendar_Form::Command3_Click()
{
    // Today replaces the remembered date, and the lists are reselected under loading. selectlists
    // does not repaint, so both pictures are updated explicitly.
    lists::calendartoday(app_.lists.calendar, app_.clock.now_local());
    selectlists();
    calendarmonthset();
}

void calendar_Form::keyPressEvent(QKeyEvent* event)
{
    // Escape is accepted and dropped so that QDialog does not reject the window.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace lists {

void registercalendarform(App& app, platform::WindowRegistry& windows)
{
    // Each request builds a new form, and WA_DeleteOnClose deletes it when closed. Only the App's
    // state carries over between openings.
    windows.add("calendar_Form", [&app]() -> QWidget* {
        auto* form = new calendar_Form(app);
        form->setAttribute(Qt::WA_DeleteOnClose);
        return form;
    });
}

} // namespace lists
