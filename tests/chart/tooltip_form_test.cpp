// Tooltip_Form headless in an inner area of its own: the lines stacked and sized to their texts, every load
// starting again from the layout, and the fixed-pitch face that the ranking lines' columns need.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>

#include "chart/tooltip_form.h"

namespace tooltip_form_test {

namespace {

chart::Tooltip lines(std::initializer_list<std::pair<int, std::string>> texts, chart::TooltipFont font)
{
    chart::Tooltip tip;
    for (const auto& [n, text] : texts) {
        tip.tooltip_line_shown[static_cast<std::size_t>(n)] = 1;
        tip.lines[static_cast<std::size_t>(n)].text = text;
        tip.lines[static_cast<std::size_t>(n)].font = font;
        tip.lines[static_cast<std::size_t>(n)].back_color = platform::rgb(0, 128, 255);
    }
    return tip;
}

struct Area {
    QWidget inner;
    QLabel* label = new QLabel(&inner);
    Tooltip_Form form { &inner };
    Area()
    {
        inner.resize(800, 600);
        label->setGeometry(100, 50, 200, 20);
        inner.show();
    }
};

} // namespace

TEST(TooltipWindow, ShownLinesFitTheirTextsAndStackWithoutGaps)
{
    Area a;
    const chart::Tooltip tip = lines({ { 1, " 出来高     （全市場順位：  12位，ＮＹ市場順位：   5位）：312.5" },
                                         { 3, " 短い" }, { 5, " 株         （全市場順位：  16位）：-2.5" } },
        chart::TooltipFont::Gothic);
    a.form.popup(tip, a.label, QPoint(30, 5));
    ASSERT_TRUE(a.form.isVisible());
    EXPECT_FALSE(a.form.hasFocus());
    EXPECT_EQ(a.form.parentWidget(), &a.inner);
    int widest = 0;
    for (int n : { 1, 3, 5 }) {
        QLabel* line = a.form.Label[static_cast<std::size_t>(n)];
        const int needed = QFontMetrics(line->font()).horizontalAdvance(line->text());
        widest = std::max(widest, needed);
        EXPECT_GE(line->width(), needed) << "line " << n;
        EXPECT_EQ(line->palette().color(QPalette::Window), QColor(0, 128, 255)) << n;
    }
    for (int n : { 1, 3, 5 })
        EXPECT_EQ(a.form.Label[static_cast<std::size_t>(n)]->width(), a.form.width()) << "one width for all";
    EXPECT_LT(a.form.width(), widest + 10);
    // Three lines of 204 twips, closed up: 0, 204, 408 twips (0, 14, 27 pixels), 612 twips in all (41 pixels).
    EXPECT_EQ(a.form.Label[1]->y(), 0);
    EXPECT_EQ(a.form.Label[3]->y(), 14);
    EXPECT_EQ(a.form.Label[5]->y(), 27);
    EXPECT_EQ(a.form.height(), 41);
    for (int n : { 2, 4, 6, 7 })
        EXPECT_EQ(a.form.Label[static_cast<std::size_t>(n)]->height(), 0) << "collapsed line " << n;
    // Line 1 is shown: half its height across and its whole height down from the pointer.
    EXPECT_EQ(a.form.pos(), QPoint(100 + 30 + 7, 50 + 5 + 14));

    a.form.unload();
    EXPECT_FALSE(a.form.isVisible());
}

TEST(TooltipWindow, EveryLoadStartsAgainFromTheLayout)
{
    Area a;
    a.form.popup(lines({ { 1, " 連続表示リスト" }, { 2, " 2024/01/05" } }, chart::TooltipFont::PGothic), a.label, {});
    const QString proportional = QFontInfo(a.form.Label[1]->font()).family();
    a.form.unload();
    chart::Tooltip plain;
    plain.tooltip_line_shown[2] = 1;
    plain.lines[2].text = " 2024/01/05";
    a.form.popup(plain, a.label, QPoint(10, 10));
    EXPECT_NE(QFontInfo(a.form.Label[2]->font()).family(), proportional);
    EXPECT_EQ(QFontInfo(a.form.Label[2]->font()).family(),
        QFontInfo(Tooltip_Form::linefont(chart::TooltipFont::Gothic)).family());
    EXPECT_EQ(a.form.Label[1]->text(), "") << "the last press's texts are gone";
    EXPECT_EQ(a.form.Label[1]->height(), 0);
    EXPECT_EQ(a.form.Label[2]->y(), 0);
    EXPECT_NE(a.form.Label[2]->palette().color(QPalette::Window), QColor(0, 128, 255));
    // Without line 1 the corner sits at the pointer itself.
    EXPECT_EQ(a.form.pos(), QPoint(110, 60));
}

TEST(TooltipWindow, NoShownLineShowsNothing)
{
    Area a;
    a.form.popup(chart::Tooltip {}, a.label, QPoint(10, 10));
    EXPECT_FALSE(a.form.isVisible());
}

// The ranking lines pad titles by bytes: in the fixed-pitch face a full-width character is two half-width
// columns, so the brackets of every line start in one column.
TEST(TooltipWindow, TheFixedPitchFaceGivesAFullWidthCharacterTwoColumns)
{
    const QFontMetrics m(Tooltip_Form::linefont(chart::TooltipFont::Gothic));
    EXPECT_EQ(m.horizontalAdvance(QString::fromUtf8("株")), 2 * m.horizontalAdvance(QStringLiteral("A")));
    EXPECT_EQ(m.horizontalAdvance(QString::fromUtf8(" 出来高     （")),
        m.horizontalAdvance(QString::fromUtf8(" 前日比率Ｘ （")));
}

} // namespace tooltip_form_test
