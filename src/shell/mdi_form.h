// MDIForm1: the main window that holds the child windows.
#pragma once

#include <QMainWindow>

class QMdiArea;
struct App;

class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIForm1(App& app, QWidget* parent = nullptr);
    QMdiArea* mdiArea() const { return mdi_area_; }

private:
    App& app_;
    QMdiArea* mdi_area_;
};
