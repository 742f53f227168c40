// calendar_Form: the modal calendar picker that every date box of the program opens.
#pragma once

#include <array>
#include <functional>

#include <QDialog>

#include "platform/canvas.h"

class QComboBox;
class QLabel;
class QPushButton;
struct App;

namespace platform {
class WindowRegistry;
}

namespace lists {

// A picture of the calendar: drawn afresh from the picker's state at every paint, through `draw`. Presses and
// double clicks are reported with the position in the picture's own units (7 wide, `rows` high).
class CalendarPicture : public QWidget {
    Q_OBJECT
public:
    CalendarPicture(int rows, QWidget* parent);
    std::function<void(platform::Canvas&)> draw;

signals:
    void clicked(double x, double y);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int rows_;
};

} // namespace lists

class calendar_Form : public QDialog {
    Q_OBJECT
public:
    // Loading: the month of the remembered date (today when none), its day marked, the lists filled.
    explicit calendar_Form(App& app, QWidget* parent = nullptr);

    // The controls, under their names.
    QComboBox* Year_Combo; // "1900" … "2100"
    std::array<QLabel*, 2> Label1 {}; // 年, 月
    QComboBox* Month_Combo; // "1" … "12"
    lists::CalendarPicture* picTitle;
    lists::CalendarPicture* picMonth;
    QPushButton* Command3; // 今日の日付, the default button
    QPushButton* Command1; // ＯＫ
    QPushButton* Command2; // キャンセル

    void Year_Combo_Click();
    void Month_Combo_Click();
    // A click at (x, y) of the month grid in its units: marks that day, or beeps outside the month.
    void picMonth_Click(double x, double y);
    void picMonth_DblClick();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

protected:
    // No button answers Escape: it leaves the window open.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Selects the shown year and month in the lists while the state is loading.
    void selectlists();
    // Shows the state's month and mark again.
    void calendarmonthset();

    App& app_;
};

namespace lists {
// Registers calendar_Form: each opening builds it afresh and closing it deletes it; what it remembers lives in
// the App.
void registercalendarform(App& app, platform::WindowRegistry& windows);
}
