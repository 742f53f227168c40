// Chart 2's title in the real chart window: a title longer than its caption is shown cut with "…" to the
// caption's width, its whole text kept as the text and the tool tip; a short one is shown whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPoint>
#include <string>

#include "chart/caption_label_form.h"
#include "chart/chart_form.h"
#include "chart/kinds.h"
#include "chart/main_window_app.h"
#include "platform/qt/mdi_documents.h"
#include "support/text_shown.h"

namespace chart2_title_fit_form_test {

namespace {

using testing_support::Started;

const QString kEllipsis = QString(QChar(0x2026));

// Shows the first user-formula chart under `title` (its first word, between 【 and 】, is chart 2's title).
void showtitled(Started& s, const std::string& title)
{
    s.app.settings.chartdisplay.original_title = title;
    s.form->mnu_chart_Click(chart::kind_original1);
    QApplication::processEvents();
}

// The caption as painted against a caption beside it that holds `text` and shows it whole, with the same place,
// font, colours and alignment.
bool paintsas(QLabel& caption, const QString& text)
{
    chart::CaptionLabel same(caption.parentWidget(), false);
    same.setFont(caption.font());
    same.setPalette(caption.palette());
    same.setAlignment(caption.alignment());
    same.setGeometry(caption.geometry());
    same.setText(text);
    const QImage a = caption.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage b = same.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return a == b;
}

// Checks the caption for a title that fits (`cut` false) or not; `name` names the case.
void checkcaption(QLabel* label, const QString& whole, bool cut, const char* name)
{
    const auto* caption = qobject_cast<const chart::CaptionLabel*>(label);
    ASSERT_NE(caption, nullptr) << name;
    EXPECT_EQ(label->text(), whole) << name << ": the text stays whole";
    const QString shown = caption->showntext();
    const QFontMetrics metrics(label->font());
    const int room = label->contentsRect().width();
    if (!cut) {
        EXPECT_LE(metrics.horizontalAdvance(whole), room) << name << ": the case fits";
        EXPECT_EQ(shown, whole) << name;
        EXPECT_TRUE(label->toolTip().isEmpty()) << name << ": no tool tip for a whole title";
        return;
    }
    EXPECT_GT(metrics.horizontalAdvance(whole), room) << name << ": the case is too long";
    EXPECT_TRUE(shown.endsWith(kEllipsis)) << name << ": \"" << shown.toStdString() << "\"";
    EXPECT_GT(shown.size(), 1) << name << ": some of the title is shown";
    EXPECT_TRUE(whole.startsWith(shown.chopped(1))) << name << ": the title's beginning";
    EXPECT_LE(metrics.horizontalAdvance(shown), room) << name << ": fits the caption";
    EXPECT_EQ(label->toolTip(), whole) << name << ": the whole title as the tool tip";
    EXPECT_TRUE(paintsas(*label, shown)) << name << ": the caption paints the shortened title";
}

} // namespace

// Maximised, and restored to half the inner area (a narrower caption with a smaller font), each title is shown
// whole when it fits and cut otherwise.
TEST(Chart2TitleFit, ALongTitleIsCutVisiblyAndAShortOneShownWhole)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    QLabel* title = s.form->Label[7];
    const struct Case {
        const char* name;
        std::string title;
        bool cut;
    } cases[] = {
        { "short", "短い題名", false },
        { "long Japanese", "株価と出来高の移動平均乖離率による長期と短期の売買シグナル比較チャート", true },
        { "long Latin", "LongFormulaTitleThatNamesEveryTermOfTheFormulaAndThenSomeMoreToBeSure", true },
        { "short again", "ＲＳＩ", false },
    };
    for (bool restored : { false, true }) {
        if (restored) {
            QMdiSubWindow* frame = platform::documentframe(s.form);
            ASSERT_NE(frame, nullptr);
            const QSize area = s.main.mdiArea()->viewport()->size();
            frame->showNormal();
            frame->setGeometry(10, 10, area.width() / 2, area.height() / 2);
            QApplication::processEvents();
        }
        for (const Case& c : cases) {
            showtitled(s, c.title);
            ASSERT_TRUE(title->isVisible()) << c.name;
            const std::string name = std::string(restored ? "restored, " : "maximised, ") + c.name;
            checkcaption(title, QString::fromStdString("【" + c.title + "】"), c.cut, name.c_str());
        }
    }
}

// In the main window at its first size, 1024×768, with the chart window maximised in it, every built-in title of
// chart 2 shows whole: the title runs on over the empty captions beside it and stops before one that holds a text.
TEST(Chart2TitleFit, BuiltInTitlesShowWholeAtTheDefaultWindowSize)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    s.main.resize(1024, 768);
    QApplication::processEvents();
    QLabel* title = s.form->Label[7];
    const struct Case {
        int kind;
        const char* title;
    } cases[] = {
        { chart::kind_pointandfigure, "【ポイント＆フィギュア】" },
        { chart::kind_kairi, "【移動平均乖離チャート】" },
        { chart::kind_dowkairi, "【ダウ指数乖離チャート】" },
        { chart::kind_original1, "【サイコロジカルライン】" },
        { chart::kind_complex, "【２５日移動平均チャート】" },
    };
    for (const Case& c : cases) {
        s.form->mnu_chart_Click(c.kind);
        QApplication::processEvents();
        ASSERT_TRUE(title->isVisible()) << c.title;
        ASSERT_EQ(title->text().toStdString().rfind(c.title, 0), 0u) << title->text().toStdString();
        const auto* caption = qobject_cast<const chart::CaptionLabel*>(title);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->showntext(), title->text()) << c.title << ": not cut";
        EXPECT_TRUE(title->toolTip().isEmpty()) << c.title;
        // The picture holds the title's ink through its last letter (the closing bracket's own ink stands in the
        // left of its cell, so the check ends before it).
        const QPoint at = title->mapTo(title->window(), QPoint());
        EXPECT_TRUE(testing_support::textshownwhole(testing_support::windowshot(title),
            title->contentsRect().translated(at), title->visibleRegion().boundingRect().translated(at),
            title->text().chopped(1), title->font(), title->alignment()))
            << c.title;
        for (std::size_t n = 8; n <= 12; ++n) {
            const QLabel* beside = s.form->Label[n];
            if (beside->isVisible() && !beside->text().trimmed().isEmpty()) {
                EXPECT_LE(title->geometry().right(), beside->geometry().left())
                    << c.title << " leaves Label" << n << " \"" << beside->text().toStdString() << "\" uncovered";
            }
        }
    }
    // A caption beside it that takes a text takes its room back: the title is cut again to the room left.
    const std::string long_title = "株価と出来高の移動平均乖離率による長期と短期の売買シグナル比較チャート";
    s.app.settings.chartdisplay.original_title = long_title;
    s.form->mnu_chart_Click(chart::kind_original1);
    QApplication::processEvents();
    const int runs_to = title->geometry().right();
    s.form->setlabel(8, "ＩＢＭ　ＣＯＲＰ");
    QApplication::processEvents();
    EXPECT_LT(title->geometry().right(), runs_to) << "the title gives way to Label8's text";
    EXPECT_LE(title->geometry().right(), s.form->Label[8]->geometry().left());
    const auto* caption = qobject_cast<const chart::CaptionLabel*>(title);
    EXPECT_TRUE(caption->showntext().endsWith(kEllipsis)) << caption->showntext().toStdString();
    EXPECT_EQ(title->toolTip().toStdString(), "【" + long_title + "】");
    s.form->setlabel(8, "");
    QApplication::processEvents();
    EXPECT_EQ(title->geometry().right(), runs_to) << "and runs on again when Label8 is emptied";
}

// A caption's tool tip goes with the text that it belonged to: emptied captions and a title that fits carry none.
TEST(Chart2TitleFit, TheToolTipGoesWithItsText)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    QLabel* title = s.form->Label[7];
    const std::string text = "株価と出来高の移動平均乖離率による長期と短期の売買シグナル比較チャート";
    showtitled(s, text);
    ASSERT_EQ(title->toolTip().toStdString(), "【" + text + "】");
    s.form->Form_Resize();
    QApplication::processEvents();
    EXPECT_EQ(title->toolTip().toStdString(), "【" + text + "】") << "drawn again with the same title";
    showtitled(s, "短い");
    EXPECT_TRUE(title->toolTip().isEmpty()) << "a title that fits";
    showtitled(s, text);
    ASSERT_FALSE(title->toolTip().isEmpty());
    s.form->setlabel(7, "");
    EXPECT_TRUE(title->toolTip().isEmpty()) << "an emptied caption";
}

} // namespace chart2_title_fit_form_test
