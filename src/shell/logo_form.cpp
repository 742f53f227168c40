// The background window: its picture, its key commands and the recovery gesture.
#include "shell/logo_form.h"

#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include "app/app.h"
#include "platform/qt/mdi_documents.h"
#include "platform/qt/virtual_keys.h"
#include "shell/logo.h"
#include "shell/main_menu.h"

logo_Form::logo_Form(App& app, const shell::MainMenuRoutines& routines, QWidget* parent)
    : QWidget(parent)
    , Image1(new QLabel(this))
    , app_(app)
    , routines_(routines)
{
    setObjectName("logo_Form");
    Image1->setObjectName("Image1");
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::ClickFocus);
    // The picture is shown at its own size; the area beyond it takes the built-in picture's darkest tone.
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0, 0, 24));
    setPalette(background);
    setAutoFillBackground(true);
    if (parent)
        parent->installEventFilter(this);
    Form_Load();
    Form_Resize();
}

QPixmap logo_Form::builtinpicture()
{
    // The picture never changes during a run, and the main window and this one each ask for it: it is drawn once, on
    // first use (after the application, and so its fonts, exist), and kept as an image, which needs no
    // application to be freed after it at the end.
    static const QImage drawn = [] {
        QPixmap picture(960, 720);
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, 0, 720);
        gradient.setColorAt(0, QColor(0, 32, 96));
        gradient.setColorAt(1, QColor(0, 0, 24));
        painter.fillRect(picture.rect(), gradient);
        painter.setPen(QColor(220, 230, 255));
        QFont font = painter.font();
        font.setPointSize(48);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("ポルカナ"));
        painter.end();
        return picture.toImage();
    }();
    return QPixmap::fromImage(drawn);
}

void logo_Form::setpicture(const std::string& picture_file)
{
    QPixmap picture;
    if (picture_file.empty() || !picture.load(QString::fromStdString(picture_file)))
        picture = builtinpicture();
    Image1->setPixmap(picture);
}

void logo_Form::Form_Load() { setpicture(app_.registry_values.LogoPicture); }

void logo_Form::Form_Resize()
{
    if (QWidget* area = parentWidget())
        setGeometry(area->rect());
    Image1->hide();
    Image1->setGeometry(rect());
    Image1->show();
}

bool logo_Form::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        Form_Resize();
    return QWidget::eventFilter(watched, event);
}

void logo_Form::keyPressEvent(QKeyEvent* event)
{
    // The active document window may take the keys typed while the focus is on the background as its own.
    if (platform::MdiDocument* document = activedocument(); document && document->Form_KeyPreview(*event))
        return;
    platform::VirtualKey key = platform::virtualkey(*event);
    shell::Form_KeyDown(app_.db, routines_, key.keycode, key.shift);
    if (key.keycode == 0 && key.shift == 0)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

platform::MdiDocument* logo_Form::activedocument() const
{
    // The background lies in the viewport of the main window's MDI area.
    QWidget* viewport = parentWidget();
    auto* area = qobject_cast<QMdiArea*>(viewport ? viewport->parentWidget() : nullptr);
    QMdiSubWindow* frame = area ? area->activeSubWindow() : nullptr;
    return frame && frame->isVisible() ? dynamic_cast<platform::MdiDocument*>(frame->widget()) : nullptr;
}

void logo_Form::mouseReleaseEvent(QMouseEvent* event)
{
    const int button = event->button() == Qt::RightButton ? 2 : event->button() == Qt::LeftButton ? 1 : 0;
    const shell::Gesture gesture = shell::Image1_MouseUp(
        app_.shell, app_.folders, app_.settings, app_.prompter, button, platform::shiftmask(event->modifiers()));
    if (gesture == shell::Gesture::None) {
        event->ignore(); // the main window's background takes it
        return;
    }
    event->accept();
    if (gesture == shell::Gesture::Recovered && menuswitched)
        menuswitched();
}
