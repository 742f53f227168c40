// The small factories every window builds its controls with, so that a control's name, caption and habits are
// set one way: the object name is the one the handlers and the window tests find it by, and captions go through
// qtext.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QString>

#include <string_view>

// Inline, so that the factories are platform::makebutton and so on, and a window file that builds many controls
// takes them all with one using-directive.
namespace platform::inline form_widgets {

// A design rectangle in twips as pixels (15 twips to a pixel, truncated, as the windows were laid out).
QRect twipsrect(int left, int top, int width, int height);

// The object name of member i of a control array: "family_i".
QString indexedname(std::string_view family, int i);

QLabel* makelabel(QWidget* parent, const QString& name, std::string_view caption = {});
QLineEdit* makelineedit(QWidget* parent, const QString& name);
QComboBox* makecombobox(QWidget* parent, const QString& name);
QCheckBox* makecheckbox(QWidget* parent, const QString& name, std::string_view caption = {});
QGroupBox* makegroupbox(QWidget* parent, const QString& name, std::string_view caption = {});
QRadioButton* makeradiobutton(QWidget* parent, const QString& name, std::string_view caption = {});

// A push button that never takes Return as its click (a dialog's buttons would by default); an empty tip sets none.
QPushButton* makebutton(QWidget* parent, const QString& name, std::string_view caption, std::string_view tip = {});

// A push button with the dialog's habit kept: Return clicks the button that has the focus.
QPushButton* makedialogbutton(QWidget* parent, const QString& name, std::string_view caption);

// A long run's progress bar: 0 to 100, hidden until the run shows it.
QProgressBar* makeprogressbar(QWidget* parent, const QString& name);

// A control at its design place; returns the control, so that it reads inside an initialiser.
template <typename Control> Control* placed(Control* control, const QRect& at)
{
    control->setGeometry(at);
    return control;
}

} // namespace platform::inline form_widgets
