// The main window's frame: title, MDI area and status bar.
#include "shell/mdi_form.h"

#include <QMdiArea>
#include <QStatusBar>

#include "app/app.h"

MDIForm1::MDIForm1(App& app, QWidget* parent)
    : QMainWindow(parent)
    , app_(app)
    , mdi_area_(new QMdiArea(this))
{
    setObjectName("MDIForm1");
    setWindowTitle(QStringLiteral("ポルカナ"));
    setCentralWidget(mdi_area_);
    statusBar();
    resize(1024, 768);
}
