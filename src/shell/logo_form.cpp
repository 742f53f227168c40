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
#include <cstring>
#include <future>
#include <mutex>

#include "app/app.h"
#include "platform/prompter.h"
#include "platform/qt/mdi_documents.h"
#include "platform/qt/qt_text.h"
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

namespace {

constexpr int kPictureWidth = 960;
constexpr int kPictureHeight = 720;

// The gradient runs down the picture, so every row is one colour: it is drawn one pixel wide on a pixmap, here on the
// window thread that pixmaps belong to, which gives the screen's pixel format and colours; the drawing thread copies
// each row's pixel across, the same pixels as a fill of the whole picture.
QImage gradientcolumn()
{
    QPixmap column(1, kPictureHeight);
    QPainter painter(&column);
    painter.fillRect(column.rect(), logo_Form::builtingradient(kPictureHeight));
    painter.end();
    return column.toImage();
}

// The whole picture from its gradient column: on an image, so that it can be drawn away from the window thread.
QImage drawpicture(QImage column)
{
    // Screens of less than a byte a pixel are not met; their column is widened to 32 bits rather than copied wrong.
    if (column.depth() % 8 != 0)
        column = column.convertToFormat(QImage::Format_RGB32);
    QImage picture(kPictureWidth, kPictureHeight, column.format());
    const std::size_t bytes = static_cast<std::size_t>(column.depth() / 8);
    for (int y = 0; y < kPictureHeight; ++y) {
        const uchar* pixel = column.constScanLine(y);
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < kPictureWidth; ++x)
            std::memcpy(row + static_cast<std::size_t>(x) * bytes, pixel, bytes);
    }
    QPainter painter(&picture);
    logo_Form::drawbuiltinname(painter, picture.rect());
    painter.end();
    return picture;
}

// The built-in picture of this run, drawn once; an image needs no application to be freed after it at the end.
struct BuiltinPicture {
    std::once_flag started;
    std::shared_future<QImage> drawn;
};

BuiltinPicture& builtin()
{
    static BuiltinPicture picture;
    return picture;
}

} // namespace

QLinearGradient logo_Form::builtingradient(int height)
{
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, QColor(0, 32, 96));
    gradient.setColorAt(1, QColor(0, 0, 24));
    return gradient;
}

void logo_Form::drawbuiltinname(QPainter& painter, const QRect& area)
{
    painter.setPen(QColor(220, 230, 255));
    QFont font = painter.font();
    font.setPointSize(48);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(area, Qt::AlignCenter, platform::qtext(platform::kProductTitle));
}

void logo_Form::startbuiltinpicture()
{
    BuiltinPicture& b = builtin();
    std::call_once(b.started, [&b] {
        // A fresh picture of 2.7 MB to fill, and the name's large bold letters with a font face of their own to load
        // and draw, took tens of milliseconds of every start: that is done on a thread of its own while the window
        // thread builds the main window and reads the settings.
        b.drawn = std::async(std::launch::async, drawpicture, gradientcolumn()).share();
    });
}

void logo_Form::waitforbuiltinpicture()
{
    BuiltinPicture& b = builtin();
    if (b.drawn.valid())
        b.drawn.wait();
}

QPixmap logo_Form::builtinpicture()
{
    startbuiltinpicture();
    return QPixmap::fromImage(builtin().drawn.get());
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
    const shell::Gesture gesture = shell::Image1_MouseUp(app_.shell, app_.folders, app_.settings, app_.prompter,
        platform::mousebuttonnumber(event->button()), platform::shiftmask(event->modifiers()));
    if (gesture == shell::Gesture::None) {
        event->ignore(); // the main window's background takes it
        return;
    }
    event->accept();
    if (gesture == shell::Gesture::Recovered && menuswitched)
        menuswitched();
}
