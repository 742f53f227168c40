// logo_Form: the background window, a picture behind the main window's child windows that also takes keys.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>
#include <string>

class QLabel;
class QLinearGradient;
class QPainter;
class QRect;
struct App;

namespace platform {
class MdiDocument;
}
namespace shell {
struct MainMenuRoutines;
}

class logo_Form : public QWidget {
    Q_OBJECT
public:
    // `parent` is the main window's area behind the child windows; the picture follows its size.
    logo_Form(App& app, const shell::MainMenuRoutines& routines, QWidget* parent);

    // The picture in a file, or the built-in picture when the file cannot be loaded (without a message).
    void setpicture(const std::string& picture_file);
    // The built-in picture: 960 × 720 pixels, drawn once per run (waiting for the drawing startbuiltinpicture began).
    static QPixmap builtinpicture();
    // Begins drawing the built-in picture on a thread of its own, once per run; the application must exist.
    static void startbuiltinpicture();
    // Waits until a drawing that was begun has ended: before the application goes, whose fonts it uses.
    static void waitforbuiltinpicture();
    // The built-in picture's design: its gradient from the top of a picture `height` pixels high to its bottom, and
    // its name drawn in the middle of `area`.
    static QLinearGradient builtingradient(int height);
    static void drawbuiltinname(QPainter& painter, const QRect& area);
    // Called after the recovery gesture switched the menus on again, so that the windows apply the switches.
    std::function<void()> menuswitched;

    QLabel* Image1;

    void Form_Load();
    void Form_Resize();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The document window active in the main window's MDI area, if any.
    platform::MdiDocument* activedocument() const;

    App& app_;
    const shell::MainMenuRoutines& routines_;
};
