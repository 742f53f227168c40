// The shared control factories of the windows.
#include "platform/qt/form_widgets.h"

#include "platform/canvas.h"
#include "platform/qt/qt_text.h"

namespace platform::inline form_widgets {

namespace {

template <typename Control> Control* named(Control* control, const QString& name)
{
    // Names the control and hands the same pointer back, so each factory constructs, names and
    // returns it in one expression.
    control->setObjectName(name);
    return control;
}

} // namespace

QRect twipsrect(int left, int top, int width, int height)
{
    constexpr int kTwips = static_cast<int>(kTwipsPerPixel);
    // Each coordinate is divided on its own with integer truncation: at 15 twips a pixel,
    // twipsrect(100, 0, 1500, 310) gives (6, 0, 100, 20).
    return { left / kTwips, top / kTwips, width / kTwips, height / kTwips };
}

// indexedname("opt", 2) gives "opt_2".
QString indexedname(std::string_view family, int i) { return QStringLiteral("%1_%2").arg(qtext(family)).arg(i); }

QLabel* makelabel(QWidget* parent, const QString& name, std::string_view caption)
{
    // The control is created with its parent, which owns it from then on.
    return named(new QLabel(qtext(caption), parent), name);
}

QLineEdit* makelineedit(QWidget* parent, const QString& name) { return named(new QLineEdit(parent), name); }

QComboBox* makecombobox(QWidget* parent, const QString& name) { return named(new QComboBox(parent), name); }

QCheckBox* makecheckbox(QWidget* parent, const QString& name, std::string_view caption)
{
    return named(new QCheckBox(qtext(caption), parent), name);
}

QGroupBox* makegroupbox(QWidget* parent, const QString& name, std::string_view caption)
{
    return named(new QGroupBox(qtext(caption), parent), name);
}

QRadioButton* makeradiobutton(QWidget* parent, const QString& name, std::string_view caption)
{
    return named(new QRadioButton(qtext(caption), parent), name);
}

QPushButton* makebutton(QWidget* parent, const QString& name, std::string_view caption, std::string_view tip)
{
    // Built through makedialogbutton so name and caption are set the same way, then auto-default
    // is turned off.
    auto* button = makedialogbutton(parent, name, caption);
    button->setAutoDefault(false);
    if (!tip.empty())
        button->setToolTip(qtext(tip));
    return button;
}

QPushButton* makedialogbutton(QWidget* parent, const QString& name, std::string_view caption)
{
    return named(new QPushButton(qtext(caption), parent), name);
}

QProgressBar* makeprogressbar(QWidget* parent, const QString& name)
{
    auto* bar = named(new QProgressBar(parent), name);
    // Values are percentages, and the bar stays hidden until its run calls setVisible.
    bar->setRange(0, 100);
    bar->setVisible(false);
    return bar;
}

} // namespace platform::inline form_widgets
