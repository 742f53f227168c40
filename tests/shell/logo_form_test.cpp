// The background window: its picture, its size, its keys and the recovery gesture, on Qt.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "config/key_table.h"
#include "menu_fixture.h"
#include "shell/logo_form.h"

namespace logo_form_test {

using menu_testing::MenuFixture;

TEST(LogoForm, ShowsThePictureFileOrTheBuiltInOneAndCoversItsArea)
{
    MenuFixture f;
    // A 40 by 30 picture, so a picture that is shown can be told apart from the 960 by 720
    // built-in one.
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(QString::fromStdString((f.dir / "logo.png").string())));

    struct Case {
        const char* name;
        std::string file;
        QSize size;
    };
    const Case cases[] = {
        { "a picture file", (f.dir / "logo.png").string(), QSize(40, 30) },
        { "a missing file", (f.dir / "none.bmp").string(), QSize(960, 720) },
        { "a file that is not a picture", (f.dir / "registry.ini").string(), QSize(960, 720) },
        { "no file", "", QSize(960, 720) },
    };
    // Written before the loop so the third case reads a real file that is not a picture.
    testing_support::write_bytes(f.dir / "registry.ini", "[x]\r\n");
    for (const Case& c : cases) {
        f.app.registry_values.LogoPicture = c.file;
        QWidget area;
        area.resize(300, 200);
        area.show();
        // The window is a child of the area, and Image1 is sized to the area, whatever picture it
        // holds.
        logo_Form logo(f.app, f.r, &area);
        EXPECT_EQ(logo.Image1->pixmap().size(), c.size) << c.name;
        EXPECT_EQ(logo.Image1->geometry(), QRect(0, 0, 300, 200)) << c.name;
        area.resize(500, 400);
        // Handles any posted events before the new geometry is checked.
        QApplication::processEvents();
        EXPECT_EQ(logo.Image1->geometry(), QRect(0, 0, 500, 400)) << c.name;
        // Missing or unreadable pictures fall back to the built-in picture with no message.
        EXPECT_TRUE(f.prompter.shown().empty()) << c.name;
    }
}

TEST(LogoForm, TheBuiltInPictureIsTheSameEachTimeItIsAskedFor)
{
    const QImage first = logo_Form::builtinpicture().toImage();
    const QImage again = logo_Form::builtinpicture().toImage();
    ASSERT_EQ(first.size(), QSize(960, 720));
    // Two requests give equal pixels.
    EXPECT_TRUE(first == again);
    // The gradient runs from its top colour down to its bottom one, with the name in light letters in the middle.
    EXPECT_EQ(first.pixelColor(0, 0), QColor(0, 32, 96));
    // The bottom-right pixel's blue value is 24, showing where the gradient ends.
    EXPECT_EQ(first.pixelColor(959, 719).blue(), 24);
    int light = 0;
    // Counts pixels along row 360 between x 300 and 659 whose red value is above 150. At least one
    // must belong to the name drawn over the gradient.
    for (int x = 300; x < 660; ++x)
        light += first.pixelColor(x, 360).red() > 150 ? 1 : 0;
    EXPECT_GT(light, 0) << "no letters across the middle";
}

// The picture as a whole-picture fill of the gradient with the name drawn over it, on a pixmap of the screen's: the
// plain drawing that the one on a thread of its own, from a gradient one pixel wide, must give pixel for pixel.
QImage pictureinonepiece()
{
    QPixmap picture(960, 720);
    QPainter painter(&picture);
    // The gradient is built for the picture's height, so it covers the whole picture from top to
    // bottom.
    painter.fillRect(picture.rect(), logo_Form::builtingradient(picture.height()));
    logo_Form::drawbuiltinname(painter, picture.rect());
    // Painting is ended before the pixmap is read into an image.
    painter.end();
    return picture.toImage();
}

TEST(LogoForm, TheBuiltInPictureIsPixelForPixelThePictureDrawnInOnePiece)
{
    const QImage expected = pictureinonepiece();
    const QImage drawn = logo_Form::builtinpicture().toImage();
    ASSERT_EQ(drawn.size(), expected.size());
    ASSERT_EQ(drawn.format(), expected.format());
    int differing = 0;
    QPoint first(-1, -1);
    // differing++ == 0 is true only for the first differing pixel, so first keeps that pixel's
    // place for the message.
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (drawn.pixel(x, y) != expected.pixel(x, y) && differing++ == 0)
                first = QPoint(x, y);
    EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
}

TEST(LogoForm, KeysAndTheRecoveryGestureReachTheirHandlers)
{
    MenuFixture f;
    // Starts from the default table, to which the Ctrl+M binding is then added.
    ASSERT_TRUE(config::makekeytable(f.app.db));
    // Row 36 + 12 = 48 is Ctrl+M, the same row as kCtrlM in the key-assignment tests.
    config::assigncommand(f.app.db, 36 + ('M' - 'A'), config::commandrow(config::cmd_codemenu)); // Ctrl+M
    QWidget area;
    logo_Form logo(f.app, f.r, &area);
    int switched = 0;
    // Counts each time a recovery turns the menus on.
    logo.menuswitched = [&] { ++switched; };

    QKeyEvent ctrlm(QEvent::KeyPress, Qt::Key_M, Qt::ControlModifier);
    QApplication::sendEvent(&logo, &ctrlm);
    // The bound Ctrl+M is accepted and runs the by-code stock choice.
    EXPECT_TRUE(ctrlm.isAccepted());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&logo, &enter);
    // Return is left unaccepted, so it passes on to other handlers, and nothing is logged for it.
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(f.log, (std::vector<std::string> { "chart meigara 10" }));

    auto release = [&](Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
        // A release with no buttons left held, sent to the picture, where the gesture is read.
        QMouseEvent event(QEvent::MouseButtonRelease, QPointF(3, 3), logo.mapToGlobal(QPointF(3, 3)), button,
            Qt::NoButton, modifiers);
        QApplication::sendEvent(logo.Image1, &event);
        return event.isAccepted();
    };
    // Neither a left release nor a right release with Shift alone is taken.
    EXPECT_FALSE(release(Qt::LeftButton, Qt::NoModifier));
    EXPECT_FALSE(release(Qt::RightButton, Qt::ShiftModifier));
    // Right with Shift and Ctrl is accepted even when the question is cancelled, but the menus are
    // not switched.
    f.prompter.answer(platform::Answer::Cancel);
    EXPECT_TRUE(release(Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier));
    EXPECT_EQ(switched, 0);
    f.prompter.answer(platform::Answer::Ok);
    EXPECT_TRUE(release(Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier));
    EXPECT_EQ(switched, 1);
    // After OK the window owns the running marker.
    EXPECT_TRUE(f.app.shell.actfile_owner);
    // One question for each of the two accepted gestures.
    EXPECT_EQ(f.prompter.shown().size(), 2u);
}

} // namespace logo_form_test
