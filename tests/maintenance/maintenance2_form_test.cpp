// The system-maintenance window opened from the real main window's menu システム保守: its frame and tabs, the file
// fields and their choosers, the viewer, the code and date fields with the restored last entry, the run displays of
// the tools, and a fresh window at each opening.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "chart/main_window_app.h"
#include "lists/calendar_form.h"
#include "lists/input_brand_form.h"
#include "lists/meigaraselect2_form.h"
#include "maintenance/build_testing.h"
#include "maintenance/maintenance2_form.h"
#include "platform/files.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/text_helpers.h"
#include "support/mouse_events.h"
#include "support/text_shown.h"

namespace maintenance2_form_test {

using testing_support::Started;

namespace {

void registerwindows(App& app, platform::WindowRegistry& windows)
{
    maintenance::registermaintenance2form(app, windows);
    lists::registerpickerforms(app, windows);
    lists::registercalendarform(app, windows);
}

QString qtext(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string text(const QTableWidget* t, int row, int col)
{
    const QTableWidgetItem* item = t->item(row, col);
    return item ? item->text().toStdString() : std::string();
}
// The table's column `col` from grid row `first` to `last` (grid row r is the table's row r − 1).
std::vector<std::string> column(const QTableWidget* t, int col, int first, int last)
{
    std::vector<std::string> texts;
    for (int r = first; r <= last; ++r)
        texts.push_back(text(t, r - 1, col));
    return texts;
}

struct Window {
    // `ibm` gives IBM's entries in the data folder (a deleted-list entry, a rank) before it is written.
    explicit Window(const std::function<void(testing_support::StockBuilder&)>& ibm = {})
        : s(registerwindows, ibm)
    {
    }
    Started s;

    QAction* menuitem() const { return testing_support::mainitem(s.main, "system_maintenance_2"); }
    void open(const std::function<void(maintenance2_Form&)>& steps)
    {
        testing_support::openmodal(menuitem(), steps, &maintenance2_Form::Command12_Click);
    }
    std::filesystem::path program() const { return s.dir.path(); }
    // A file that a chooser can pick, in a folder of its own under the program folder.
    std::filesystem::path file(const std::string& folder, const std::string& name) const
    {
        const std::filesystem::path path = program() / folder / name;
        std::filesystem::create_directories(path.parent_path());
        platform::write_text_lines(path, { "x" });
        return path;
    }
    // Seventeen more stocks of the master in memory only, after the data folder's three: twenty stocks in records
    // 2 to 21. The viewer shows the tables the program holds.
    void twentystocks()
    {
        store::Database& db = s.app.db;
        for (int i = 1; i <= 17; ++i) {
            store::StockRec r;
            r.code = "z0" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "    ";
            r.data_record = 3 + i;
            r.market = 1;
            r.name = "ZED" + std::to_string(i) + " CO         ";
            db.stock_table.push_back(r);
        }
        db.stock_count = static_cast<int>(db.stock_table.size()) - 1;
    }
};

// The choosers' dialog as the user would see it: its folder and filter, then answered with a path or cancelled.
struct DialogSeen {
    std::string folder;
    QStringList filters;
};
void answer(DialogSeen& seen, const std::filesystem::path& pick)
{
    testing_support::whenopen<QFileDialog>([&seen, pick](QFileDialog& d) {
        seen.folder = d.directory().absolutePath().toStdString();
        seen.filters = d.nameFilters();
        if (pick.empty()) {
            d.reject();
            return;
        }
        d.selectFile(QString::fromStdString(pick.string()));
        static_cast<QDialog&>(d).accept();
    });
}

void doubleclick(QWidget* widget)
{
    const QPointF at(4, 4);
    QMouseEvent press(
        QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

} // namespace

// システム保守 opens the window modally on tab システムファイル表示 with the master of memory; the file fields hold
// their first paths and every other field is empty; the tools still to come are off.
TEST(SystemMaintenanceWindow, OpensOnTheViewerTabWithTheMasterAndTheFirstPaths)
{
    Window w;
    ASSERT_NE(w.s.form, nullptr);
    w.open([&](maintenance2_Form& f) {
        EXPECT_EQ(f.windowTitle().toStdString(), "ポルカナ（メンテナンス２）");
        EXPECT_TRUE(f.isModal());
        EXPECT_EQ(QApplication::activeModalWidget(), &f);
        EXPECT_EQ(f.SSTab1->count(), 6);
        EXPECT_EQ(f.SSTab1->currentIndex(), 3);
        EXPECT_TRUE(f.SSTab1->tab(3)->isChecked());
        EXPECT_EQ(f.showtext->text().toStdString(), (w.program() / "vemo.sys").string());
        EXPECT_EQ(f.sysfiletext->text().toStdString(), (w.program() / "sysdata" / "").string());
        EXPECT_EQ(f.transtxt->text().toStdString(), (w.program() / "option" / "").string());
        EXPECT_EQ(f.sysfiletext2->text().toStdString(), "");
        for (QLineEdit* empty : { f.Text1, f.Text2, f.Text3, f.Text4, f.Text5 })
            EXPECT_EQ(empty->text().toStdString(), "") << empty->objectName().toStdString();
        for (QLineEdit* box : f.kabudata2)
            EXPECT_EQ(box->text().toStdString(), "");
        EXPECT_EQ(f.gyousyucombo->currentIndex(), -1);
        EXPECT_EQ(f.jyoujyoucombo->currentIndex(), -1);
        EXPECT_TRUE(f.grid_fitted());
        EXPECT_EQ(f.MSFlexGrid1->columnCount(), 7);
        EXPECT_EQ(f.MSFlexGrid1->horizontalHeaderItem(0)->text().toStdString(), "日付ｺｰﾄﾞ");
        EXPECT_EQ(
            column(f.MSFlexGrid1, 0, 1, 6), (std::vector<std::string> { "銘柄ｺｰﾄﾞ", "", "IBM", "KO", "^DJI", "" }));
        EXPECT_EQ(f.VScroll1->pageStep(), 7);
        EXPECT_TRUE(f.deloptioncmb->isHidden());
        EXPECT_TRUE(f.ProgressBar1->isHidden());
        EXPECT_TRUE(f.ProgressBar2->isHidden());
        for (std::string_view name : kSystemMaintenanceToolsToCome) {
            auto* control = f.findChild<QWidget*>(qtext(name));
            ASSERT_NE(control, nullptr) << name;
            EXPECT_FALSE(control->isEnabled()) << name;
        }
        for (QPushButton* built : { f.Command3, f.Command11, f.Command24, f.transsearchcmd, f.Command12 })
            EXPECT_TRUE(built->isEnabled()) << built->objectName().toStdString();
    });
    EXPECT_TRUE(w.s.prompter.texts().empty()) << testing::PrintToString(w.s.prompter.texts());
}

// The frame in twips at 15 to the pixel: the client area, the tab control with its six tabs in two rows of three,
// the grid with its scroll bar at its right and of its height, 終了 below the tabs at the right.
TEST(SystemMaintenanceWindow, TheFrameHasItsSizeAndTheTabsStandInTwoRows)
{
    Window w;
    w.open([&](maintenance2_Form& f) {
        EXPECT_EQ(f.size(), QSize(493, 292)) << "7,395 × 4,380 twips";
        EXPECT_EQ(f.SSTab1->geometry(), QRect(8, 8, 481, 253)) << "7,212 × 3,792 at 120, 120";
        const std::vector<std::string> captions { "株価修正", "システムファイル作成", "銘柄情報修正",
            "システムファイル表示", "ツール", "ツール２" };
        for (int i = 0; i < 6; ++i) {
            QToolButton* tab = f.SSTab1->tab(i);
            EXPECT_EQ(tab->text().toStdString(), captions[static_cast<std::size_t>(i)]);
            EXPECT_EQ(tab->y(), f.SSTab1->tab(i < 3 ? 0 : 3)->y()) << "tab " << i << " in its row";
            EXPECT_EQ(tab->x(), f.SSTab1->tab(i % 3)->x()) << "tab " << i << " in its column";
        }
        EXPECT_LT(f.SSTab1->tab(0)->y(), f.SSTab1->tab(3)->y());
        EXPECT_LT(f.SSTab1->tab(0)->x(), f.SSTab1->tab(1)->x());
        EXPECT_LT(f.SSTab1->tab(1)->x(), f.SSTab1->tab(2)->x());

        f.SSTab1->tab(1)->click();
        EXPECT_EQ(f.SSTab1->currentIndex(), 1);
        EXPECT_TRUE(f.sysfiletext->isVisible());
        f.SSTab1->setCurrentIndex(3);
        EXPECT_TRUE(f.SSTab1->tab(3)->isChecked());
        EXPECT_FALSE(f.SSTab1->tab(1)->isChecked());
        QApplication::processEvents();

        EXPECT_GE(f.MSFlexGrid1->width(), 425) << "6,375 twips at least, wider where the columns' texts need it";
        EXPECT_LE(f.VScroll1->geometry().right(), f.SSTab1->widget(3)->width())
            << "the grid and its scroll bar stay within the tab";
        EXPECT_EQ(f.MSFlexGrid1->height(), 10 * 16 + 5) << "ten rows of a tenth of 2,415 twips and five pixels";
        EXPECT_EQ(f.VScroll1->height(), f.MSFlexGrid1->height());
        EXPECT_EQ(f.VScroll1->y(), f.MSFlexGrid1->y());
        EXPECT_EQ(f.VScroll1->x(), f.MSFlexGrid1->geometry().right() + 1);

        EXPECT_EQ(f.Command12->text().toStdString(), "終了");
        EXPECT_GE(f.Command12->y(), f.SSTab1->geometry().bottom());
        EXPECT_EQ(f.Command12->geometry().right(), f.SSTab1->geometry().right());
    });
}

// On every tab, ツール２'s システム作成用ファイル： among them, each caption shows its whole text where the window
// opened from the main menu paints it; a stock's name looked up shows whole too.
TEST(SystemMaintenanceWindow, EveryCaptionShowsWhole)
{
    Window w;
    w.open([&](maintenance2_Form& f) {
        for (int tab = 0; tab < f.SSTab1->count(); ++tab) {
            f.SSTab1->setCurrentIndex(tab);
            QApplication::processEvents();
            int seen = 0;
            for (const QLabel* label : f.SSTab1->widget(tab)->findChildren<QLabel*>()) {
                if (!label->isVisible() || label->text().isEmpty())
                    continue;
                ++seen;
                EXPECT_TRUE(testing_support::labelshownwhole(label)) << "tab " << tab;
            }
            EXPECT_GT(seen, 0) << "tab " << tab;
        }
        f.SSTab1->setCurrentIndex(5);
        QApplication::processEvents();
        EXPECT_EQ(f.Label18->text().toStdString(), "システム作成用ファイル：");
        EXPECT_TRUE(testing_support::labelshownwhole(f.Label18));
    });
}

// Every control of the tab table with its exact caption and tooltip.
TEST(SystemMaintenanceWindow, EveryButtonHasItsCaptionAndTooltip)
{
    struct Case {
        const char* name;
        const char* caption;
        const char* tip;
    } cases[] = {
        { "Command1", "ＯＫ", "" },
        { "Command31", "直前データ", "" },
        { "Command36", "修正前データコピー", "" },
        { "Command3", "検索...", "" },
        { "Command6", "システムファイル作成", "システム作成用ファイルにaddind.txtを指定" },
        { "Command5", "システムファイル修正", "システム作成用ファイルにシステムファイル修正ファイルを指定" },
        { "Command16", "システム初期ファイル", "システム作成用ファイルに先頭ファイルＮＯを指定する" },
        { "Command7", "Ｖｅｍｏファイル作成", "システム作成用ファイルに6501.csvを指定" },
        { "Command10", "Ｖｅｍｏファイル修正", "修正する銘柄ファイルXXXX.csvを指定" },
        { "Command18", "銘柄ランククリア", "システム作成用ファイルになにも指定しない" },
        { "Command2", "銘柄ランク修正", "システム作成用ファイルに銘柄ランク修正ファイルを指定" },
        { "Command4", "50音順ファイル作成", "システム作成用ファイルにaddind.txtを指定" },
        { "Command8", "50音順ファイル修正", "システム作成用ファイルに50音順ファイル修正ファイルを指定" },
        { "Command17", "50音順テキスト作成", "コードファイルを指定（全銘柄のとき指定しない）" },
        { "Command13", "信用データファイル作成", "信用データ作成用日付ファイル.txtをシステム作成用ファイルにセット" },
        { "Command19", "KＡBUCODE．ＤＡＴの修正", "システム作成用ファイルにKBXXXX.ERRを指定" },
        { "Command21", "UPDATEFILE..TXT作成", "" },
        { "Command22", "ＣＳＶテキストソート", "システムファイルにソートするＣＳＶファイルを指定する。" },
        { "Command23", "全データ用インデックス", "システムファイルには何も指定しなくてよい" },
        { "Command33", "日中足ファイル作成", "" },
        { "Command41", "東証大証貸借銘柄", "大証の貸借銘柄は現在有効としないため、この機能は無視" },
        { "Command40", "貸借銘柄情報の修正", "東証貸借銘柄ファイルを指定" },
        { "Command39", "全信用残データ再取得", "システムファイルには何も指定しなくてよい" },
        { "Command9", "ＯＫ", "" },
        { "Command11", "検索...", "" },
        { "transsearchcmd", "検索...", "" },
        { "transcmd", "変換", "" },
        { "Command24", "検索...", "" },
        { "Command26", "投資ﾚｰﾀﾞｰ", "" },
        { "Command27", "東洋経済", "urlなし企業.txtのurlを求める。" },
        { "Command29", "二重銘柄", "" },
        { "Command15", "Command15", "" },
        { "Command32", "ヤフー変換", "" },
        { "Command25", "最後を削除", "ＣＳＶテキストの最後の行を削除" },
        { "Command28", "vemo.add印刷", "vemo.addをテキスト出力" },
        { "Command37", "売買単位", "" },
        { "Command30", "ｈａｈａｈａ＋", "" },
        { "Command38", "今日の日足", "" },
        { "Command42", "中国web取得", "" },
        { "Command43", "米国分割取得", "" },
        { "Command44", "Command44", "" },
        { "Command45", "Command45", "" },
        { "Command35", "Command35", "" },
        { "Command12", "終了", "" },
    };
    Window w;
    w.open([&](maintenance2_Form& f) {
        for (const Case& c : cases) {
            auto* b = f.findChild<QPushButton*>(c.name);
            ASSERT_NE(b, nullptr) << c.name;
            EXPECT_EQ(b->text().toStdString(), c.caption) << c.name;
            EXPECT_EQ(b->toolTip().toStdString(), c.tip) << c.name;
        }
        // The buttons of システムファイル作成 stand in its grid: one row's buttons level, one column's aligned.
        auto at = [&f](const char* name) { return f.findChild<QPushButton*>(name)->geometry(); };
        f.SSTab1->setCurrentIndex(1);
        QApplication::processEvents();
        EXPECT_EQ(at("Command6").y(), at("Command16").y());
        EXPECT_EQ(at("Command6").x(), at("Command41").x());
        EXPECT_EQ(at("Command22").x(), at("Command5").x());
        EXPECT_EQ(at("Command23").x(), at("Command39").x());
        EXPECT_LT(at("Command33").y(), at("Command41").y());
        const std::vector<std::string> options { "信用残ファイル変換(TXT->CSV)", "オプションファイル変換(TXT->CSV)",
            "明日の朝刊ファイル変換(TXT->CSV)", "株勝ファイル変換(TXT->CSV)" };
        for (std::size_t i = 0; i < options.size(); ++i)
            EXPECT_EQ(f.transopt[i]->text().toStdString(), options[i]);
        EXPECT_EQ(f.Frame3->title().toStdString(), "企業ｕｒｌ作成");
        EXPECT_EQ(f.Frame4->title().toStdString(), "一時的ツール");
        EXPECT_EQ(f.findChild<QPushButton*>("Command26")->parentWidget(), f.Frame3);
        EXPECT_EQ(f.findChild<QPushButton*>("Command32")->parentWidget(), f.Frame4);
    });
}

// Each chooser: the folder it starts in, its filter and the field it fills; a cancel leaves its field even after
// another chooser's pick.
TEST(SystemMaintenanceWindow, TheChoosersStartFilterAndFill)
{
    Window w;
    const std::filesystem::path sysdata = w.file("sysdata", "addind.txt");
    const std::filesystem::path other = w.file("other", "6501.csv");
    const std::filesystem::path day = w.file("sysdata", "20200107.day");
    const std::filesystem::path trans = w.file("option", "opt.txt");
    using Fill = void (maintenance2_Form::*)();
    struct Case {
        const char* name;
        Fill open;
        QLineEdit* maintenance2_Form::*field;
        std::filesystem::path pick;
        const char* filter;
    } cases[] = {
        { "Command3", &maintenance2_Form::Command3_Click, &maintenance2_Form::sysfiletext, sysdata,
            "システム作成用のファイル (*.txt *.csv *.err)" },
        { "sysfiletext_DblClick", &maintenance2_Form::sysfiletext_DblClick, &maintenance2_Form::sysfiletext, sysdata,
            "システム作成用のファイル (*.txt *.csv *.err)" },
        { "sysfiletext2_DblClick", &maintenance2_Form::sysfiletext2_DblClick, &maintenance2_Form::sysfiletext2, other,
            "システム作成用のファイル (*.txt *.csv *.err)" },
        { "Command24", &maintenance2_Form::Command24_Click, &maintenance2_Form::sysfiletext2, day,
            "システム作成用のファイル (*.txt *.csv *.err *.day)" },
        { "transsearchcmd", &maintenance2_Form::transsearchcmd_Click, &maintenance2_Form::transtxt, trans,
            "データ変換ファイル (*.txt)" },
        { "transtxt_DblClick", &maintenance2_Form::transtxt_DblClick, &maintenance2_Form::transtxt, trans,
            "データ変換ファイル (*.txt)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.open([&](maintenance2_Form& f) {
            QLineEdit* field = f.*c.field;
            // The two fields of ツール２ start from the folder in sysfiletext, never from their own text.
            const bool second = field == f.sysfiletext2;
            if (second)
                f.sysfiletext2->setText(qtext((w.program() / "other" / "").string()));
            const std::string before = field->text().toStdString();
            const std::string start = (w.program() / (field == f.transtxt ? "option" : "sysdata")).string();
            DialogSeen seen;
            answer(seen, {});
            (f.*c.open)();
            EXPECT_EQ(seen.folder, start);
            EXPECT_EQ(seen.filters, QStringList { QString::fromUtf8(c.filter) });
            EXPECT_EQ(field->text().toStdString(), before) << "a cancel leaves the field";

            answer(seen, c.pick);
            (f.*c.open)();
            EXPECT_EQ(field->text().toStdString(), c.pick.string());
            EXPECT_EQ(f.showtext->text().toStdString(), (w.program() / "vemo.sys").string());
        });
    }

    // A cancel after another chooser's pick leaves its own field as it was.
    w.open([&](maintenance2_Form& f) {
        DialogSeen seen;
        answer(seen, other);
        f.Command24_Click();
        ASSERT_EQ(f.sysfiletext2->text().toStdString(), other.string());
        answer(seen, {});
        f.Command3_Click();
        EXPECT_EQ(f.sysfiletext->text().toStdString(), (w.program() / "sysdata" / "").string());
        answer(seen, {});
        f.Command24_Click();
        EXPECT_EQ(f.sysfiletext2->text().toStdString(), other.string());
        EXPECT_TRUE(w.s.prompter.texts().empty());

        // A real double-click on a field opens its chooser.
        f.SSTab1->setCurrentIndex(5);
        answer(seen, day);
        doubleclick(f.sysfiletext2);
        EXPECT_EQ(seen.folder, (w.program() / "sysdata").string());
        EXPECT_EQ(f.sysfiletext2->text().toStdString(), day.string());
        f.SSTab1->setCurrentIndex(4);
        answer(seen, trans);
        doubleclick(f.transtxt);
        EXPECT_EQ(f.transtxt->text().toStdString(), trans.string());
    });
}

// The viewer's chooser: a picked vemo.ind shows the name index of memory, whatever folder it was picked in; the
// master pages to its last seven stocks; closing and reopening puts back every first path.
TEST(SystemMaintenanceWindow, TheViewerShowsAPickedIndexAndPagesTheMaster)
{
    Window w;
    w.twentystocks();
    const std::filesystem::path ind = w.file("elsewhere", "vemo.ind");
    const std::filesystem::path chosen = w.file("sysdata", "addind.txt");
    w.open([&](maintenance2_Form& f) {
        EXPECT_EQ(f.VScroll1->maximum(), 14) << "20 stocks, 7 a page";
        f.VScroll1->triggerAction(QAbstractSlider::SliderToMaximum);
        QApplication::processEvents();
        EXPECT_EQ(f.VScroll1->value(), 14);
        EXPECT_EQ(column(f.MSFlexGrid1, 0, 3, 9),
            (std::vector<std::string> { "z011", "z012", "z013", "z014", "z015", "z016", "z017" }));
        EXPECT_EQ(text(f.MSFlexGrid1, 8, 6), "ZED17");

        DialogSeen seen;
        answer(seen, ind);
        f.showtext_DblClick();
        EXPECT_EQ(seen.filters, QStringList { "表示用システムファイル (*.sys *.ind *.del *.add)" });
        EXPECT_EQ(seen.folder, w.program().string()) << "the folder of showtext's vemo.sys";
        EXPECT_EQ(f.showtext->text().toStdString(), ind.string());
        EXPECT_EQ(f.MSFlexGrid1->columnCount(), 4);
        EXPECT_EQ(f.MSFlexGrid1->horizontalHeaderItem(0)->text().toStdString(), "登記社名");
        EXPECT_EQ(f.VScroll1->value(), 1);
        EXPECT_EQ(f.VScroll1->pageStep(), 9);
        const store::Database& db = w.s.app.db;
        EXPECT_EQ(column(f.MSFlexGrid1, 2, 1, 3),
            (std::vector<std::string> { store::removeblanks(db.index_table[1].code),
                store::removeblanks(db.index_table[2].code), store::removeblanks(db.index_table[3].code) }))
            << "the name index of memory in its order";

        answer(seen, chosen);
        f.Command3_Click();
        ASSERT_EQ(f.sysfiletext->text().toStdString(), chosen.string());
    });
    QApplication::processEvents();
    w.open([&](maintenance2_Form& f) {
        EXPECT_EQ(f.sysfiletext->text().toStdString(), (w.program() / "sysdata" / "").string());
        EXPECT_EQ(f.showtext->text().toStdString(), (w.program() / "vemo.sys").string());
        EXPECT_EQ(f.MSFlexGrid1->columnCount(), 7);
        EXPECT_EQ(f.VScroll1->value(), 1);
        EXPECT_EQ(f.SSTab1->currentIndex(), 3);
    });
}

// The fields: a keyword is a code here and, not found, empties the field; a code then a date show the stored
// values; the restored last entry keeps the date and the corrections through the date's double-click and look-up,
// and without it both go. The stock-information field leaves the code field's stock alone.
TEST(SystemMaintenanceWindow, TheFieldsLookUpWithoutKeywordsAndKeepARestoredEntry)
{
    Window w;
    const int chart_count = w.s.app.db.chart.daily_count;
    const std::string chart_code = w.s.app.db.cur_slot.code;
    w.open([&](maintenance2_Form& f) {
        f.SSTab1->setCurrentIndex(0);
        f.Text1->setText("brandfile");
        f.fields().Text1_LostFocus();
        EXPECT_EQ(f.Text1->text().toStdString(), "");
        EXPECT_EQ(f.Label3[0]->text().toStdString(), "");
        EXPECT_EQ(f.fieldstate().correction_record, store::kNoValue);

        f.Text1->setText("ko");
        f.fields().Text1_LostFocus();
        EXPECT_EQ(f.Text1->text().toStdString(), "KO");
        EXPECT_EQ(store::trimtrailblanks(f.Label3[0]->text().toStdString()), "COCA COLA");
        EXPECT_EQ(f.fieldstate().bars.chart.daily_count, 400);
        f.Text2->setText("2020/1/7");
        f.fields().Text2_LostFocus();
        EXPECT_EQ(f.Text2->text().toStdString(), "2020/01/07");
        const std::string close = f.kabudata1[3]->text().toStdString();
        EXPECT_FALSE(close.empty());

        struct Case {
            bool restored;
            const char* after_click; // the date after a cancelled calendar
            const char* correction; // kabudata2(0) after the click and after a found date
        } cases[] = { { true, "2020/01/07", "99.5" }, { false, "", "" } };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.restored);
            f.setlastentryrestored(c.restored);
            f.Text2->setText("2020/01/07");
            f.fields().Text2_LostFocus();
            f.kabudata2[0]->setText("99.5");
            testing_support::whenopen<calendar_Form>([](calendar_Form& cal) { cal.Command2_Click(); });
            f.fields().Text2_DblClick();
            EXPECT_EQ(f.Text2->text().toStdString(), c.after_click);
            EXPECT_EQ(f.kabudata1[3]->text().toStdString(), "");
            EXPECT_EQ(f.kabudata2[0]->text().toStdString(), c.correction);

            f.Text2->setText("2020/01/07");
            f.kabudata2[0]->setText("99.5");
            f.fields().Text2_LostFocus();
            EXPECT_EQ(f.kabudata1[3]->text().toStdString(), close);
            EXPECT_EQ(f.kabudata2[0]->text().toStdString(), c.correction);
        }

        const int record = f.fieldstate().correction_record;
        f.SSTab1->setCurrentIndex(2);
        f.Text3->setText("ibm");
        f.fields().Text3_LostFocus();
        EXPECT_EQ(f.Label11->text().toStdString(), "IBM");
        EXPECT_EQ(f.fieldstate().correction_record, record) << "the stock-information look-up keeps the code's";
        EXPECT_EQ(store::removeblanks(f.fieldstate().stock.code), "KO");
    });
    EXPECT_EQ(w.s.app.db.chart.daily_count, chart_count);
    EXPECT_EQ(w.s.app.db.cur_slot.code, chart_code);
}

// The run displays: システムファイル作成 with ProgressBar1 and meigaralabel, ツール２ with ProgressBar2 and
// meigaralabel2; 中止 stops the run at its next item; the window's caption comes back at the end.
TEST(SystemMaintenanceWindow, EachToolTabShowsItsRunAndStops)
{
    Window w;
    w.open([&](maintenance2_Form& f) {
        struct Case {
            maintenance2_Form::Panel panel;
            QProgressBar* bar;
            QLabel* code;
            QPushButton* stop;
        } cases[] = {
            { maintenance2_Form::Panel::SystemFiles, f.ProgressBar1, f.meigaralabel, f.stop_cmd[0] },
            { maintenance2_Form::Panel::Tools2, f.ProgressBar2, f.meigaralabel2, f.stop_cmd[1] },
        };
        for (const Case& c : cases) {
            int items = 0;
            EXPECT_THROW(
                {
                    maintenance::ToolRunner run = f.toolrun(c.panel, "システムファイル作成");
                    ASSERT_FALSE(run.refused());
                    EXPECT_EQ(f.windowTitle().toStdString(), "ポルカナ（メンテナンス：システムファイル作成）");
                    EXPECT_FALSE(c.bar->isHidden());
                    EXPECT_TRUE(c.stop->isEnabled());
                    EXPECT_FALSE(f.Command3->isEnabled());
                    EXPECT_TRUE(f.Command12->isEnabled());
                    run.line("IBM", 30);
                    ++items;
                    EXPECT_EQ(c.code->text().toStdString(), "IBM");
                    EXPECT_EQ(c.bar->value(), 30);
                    EXPECT_TRUE(f.toolrun(maintenance2_Form::Panel::Tools2, "二つ目").refused());
                    c.stop->click();
                    run.line("KO", 60);
                    ++items;
                },
                update::RunStopped);
            EXPECT_EQ(items, 1);
            EXPECT_EQ(f.windowTitle().toStdString(), "ポルカナ（メンテナンス２）");
            EXPECT_TRUE(c.bar->isHidden());
            EXPECT_FALSE(c.stop->isEnabled());
            EXPECT_TRUE(f.Command3->isEnabled());
            EXPECT_TRUE(f.findChild<QPushButton*>("Command37")->isEnabled()) << "every tool is on again after the run";
        }
    });
}

// A close asked while a tool runs stops the run; the window closes once the run has ended.
TEST(SystemMaintenanceWindow, ACloseDuringARunWaitsForItsEnd)
{
    Window w;
    QPointer<maintenance2_Form> form;
    bool stopped = false;
    w.open([&](maintenance2_Form& f) {
        form = &f;
        try {
            maintenance::ToolRunner run = f.toolrun(maintenance2_Form::Panel::Tools2, "最後を削除");
            run.line("IBM", 10);
            f.Command12_Click();
            EXPECT_TRUE(f.isVisible()) << "the window stays while the run works";
            run.line("KO", 20);
        } catch (const update::RunStopped&) {
            stopped = true;
        }
        EXPECT_TRUE(f.isVisible());
        QApplication::processEvents();
        EXPECT_FALSE(f.isVisible()) << "the close asked during the run is carried out after it";
    });
    EXPECT_TRUE(stopped);
    QApplication::processEvents();
    EXPECT_TRUE(form.isNull());
}

// Through the real main window: システム保守 opens the window, 検索... answered by the dialog fills sysfiletext, a
// code then a date show the stored values, and 終了 closes it, deletes it and gives the main window back.
TEST(SystemMaintenanceWindow, OpensFromTheMenuAndClosesBackToTheMainWindow)
{
    Window w;
    const std::filesystem::path chosen = w.file("sysdata", "addind.txt");
    QPointer<maintenance2_Form> form;
    bool ran = false;
    testing_support::whenopen<maintenance2_Form>(
        [&](maintenance2_Form& f) {
            form = &f;
            testing_support::answerfiledialog(chosen);
            f.Command3->click();
            EXPECT_EQ(f.sysfiletext->text().toStdString(), chosen.string());
            f.Text1->setText("IBM");
            f.fields().Text1_LostFocus();
            f.Text2->setText("2020/01/07");
            f.fields().Text2_LostFocus();
            EXPECT_EQ(f.Text2->text().toStdString(), "2020/01/07");
            EXPECT_NE(f.kabudata1[0]->text().toStdString(), "");
            f.Command12->click();
        },
        &ran);
    w.menuitem()->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(form.isNull()) << "a closed window is deleted";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::activeWindow(), &w.s.main);
}

// The same edit logic as the user-maintenance window: vemo.del's flag through the list over the cell; the header
// offers 先頭ﾌｧｲﾙ but not ｶﾚﾝﾄﾚｺｰﾄﾞ.
TEST(SystemMaintenanceWindow, TheViewerEditsTheFlagButNotTheCurrentRecord)
{
    Window w([](testing_support::StockBuilder& ibm) { ibm.deleted(1, -1); });
    const std::filesystem::path data = w.program() / "data";
    w.open([&](maintenance2_Form& f) {
        f.showtext->setText(QString::fromStdString((data / "vemo.sys").string()));
        f.showselect();
        f.viewer().MSFlexGrid1_MouseDown(1, 2, 4);
        EXPECT_TRUE(f.deloptioncmb->isHidden());
        f.viewer().MSFlexGrid1_MouseDown(1, 2, 2);
        EXPECT_FALSE(f.deloptioncmb->isHidden());
        EXPECT_EQ(f.deloptioncmb->count(), 4);

        f.showtext->setText(QString::fromStdString((data / "vemo.del").string()));
        f.showselect();
        EXPECT_TRUE(f.deloptioncmb->isHidden()) << "a new view hides the list";
        f.viewer().MSFlexGrid1_MouseDown(1, 3, 3);
        ASSERT_FALSE(f.deloptioncmb->isHidden());
        f.deloptioncmb->setCurrentIndex(1);
        emit f.deloptioncmb->activated(1);
        EXPECT_EQ(text(f.MSFlexGrid1, 2, 3), "False");
    });
    store::Database after;
    store::loaddelfile(after, data);
    ASSERT_EQ(after.deleted_header.count, 1);
    EXPECT_EQ(after.deleted_table[1].mark, 0);
    EXPECT_TRUE(w.s.prompter.texts().empty()) << testing::PrintToString(w.s.prompter.texts());
}

// The viewer's columns are as wide as their texts, the last taking the rest of the grid: the captions and the
// names of the master show whole, on the first page and the last. A left press on an editable cell opens the list
// over that cell as the grid shows it: the header's 先頭ﾌｧｲﾙ (a middle column) and the deleted list's flag (the
// last column). The first column of no view has a list.
TEST(SystemMaintenanceWindow, TheViewerShowsWholeTextsAndOpensItsListOverTheCell)
{
    Window w([](testing_support::StockBuilder& ibm) { ibm.deleted(1, -1); });
    w.twentystocks();
    store::Database& db = w.s.app.db;
    db.stock_table[4].name = "ＡＰＰＬＥ INC";
    db.stock_table[static_cast<std::size_t>(db.stock_count)].name = "マイクロソフト CORP";
    const std::filesystem::path data = w.program() / "data";
    w.open([&](maintenance2_Form& f) {
        QApplication::processEvents();
        QTableWidget* grid = f.MSFlexGrid1;
        const auto wholepage = [&](const char* page) {
            for (int c = 0; c < grid->columnCount(); ++c) {
                EXPECT_TRUE(testing_support::cellshownwhole(grid, grid->model()->index(0, c))) << page;
                for (int r = 1; r < grid->rowCount(); ++r) {
                    if (!text(grid, r, c).empty()) {
                        EXPECT_TRUE(testing_support::cellshownwhole(grid, grid->model()->index(r, c))) << page;
                    }
                }
            }
            const QHeaderView* header = grid->horizontalHeader();
            for (int c = 0; c < grid->columnCount(); ++c)
                EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
                    << page << ": caption \"" << grid->horizontalHeaderItem(c)->text().toStdString() << "\"";
            int total = 0;
            for (int c = 0; c < grid->columnCount(); ++c)
                total += grid->columnWidth(c);
            EXPECT_EQ(total, grid->viewport()->width()) << page << ": the last column takes the rest";
        };
        ASSERT_EQ(text(grid, 0, 1), "銘柄ﾚｺｰﾄﾞ");
        ASSERT_EQ(text(grid, 4, 6), "ＡＰＰＬＥ");
        wholepage("first page");
        f.VScroll1->triggerAction(QAbstractSlider::SliderToMaximum);
        QApplication::processEvents();
        ASSERT_EQ(text(grid, 8, 6), "マイクロソフト");
        wholepage("last page");

        // The list lies over the cell it was opened on, as wide as its column.
        const auto pressed = [&](int row, int col) {
            const QRect cell = grid->visualRect(grid->model()->index(row - 1, col));
            testing_support::mouse(
                grid->viewport(), QEvent::MouseButtonPress, cell.center(), Qt::LeftButton, Qt::LeftButton);
            testing_support::mouse(
                grid->viewport(), QEvent::MouseButtonRelease, cell.center(), Qt::LeftButton, Qt::NoButton);
            QApplication::processEvents();
            ASSERT_TRUE(f.deloptioncmb->isVisible()) << row << "," << col;
            const QRect list(grid->viewport()->mapFrom(f.deloptioncmb->parentWidget(), f.deloptioncmb->pos()),
                f.deloptioncmb->size());
            EXPECT_EQ(list.left(), grid->columnViewportPosition(col)) << row << "," << col;
            EXPECT_EQ(list.width(), grid->columnWidth(col)) << row << "," << col;
            EXPECT_EQ(list.top(), grid->rowViewportPosition(row - 1)) << row << "," << col;
        };
        f.VScroll1->setValue(1);
        pressed(2, 2);
        f.showtext->setText(QString::fromStdString((data / "vemo.del").string()));
        f.showselect();
        wholepage("deleted list");
        pressed(3, 3);
        EXPECT_EQ(f.deloptioncmb->geometry().right(), grid->geometry().right() - grid->frameWidth())
            << "the last column's list ends where the grid's cells end";
    });
}

// 銘柄ランク修正 with the rank file in sysfiletext, 銘柄ランククリア, and システム初期ファイル with a number typed
// there: each writes vemo.sys; the caption returns to the window's own.
TEST(SystemMaintenanceWindow, TheRankToolsAndTheFirstFileWriteTheMaster)
{
    Window w([](testing_support::StockBuilder& ibm) { ibm.rank(5); });
    const std::filesystem::path data = w.program() / "data";
    const std::filesystem::path ranks = w.program() / "sysdata" / "ranks.txt";
    std::filesystem::create_directories(ranks.parent_path());
    platform::write_text_lines(ranks, { "IBM,7" });
    const store::Database& db = w.s.app.db;
    const auto rank = [&db](const char* code) {
        return db.stock_table[static_cast<std::size_t>(store::findstockrecord(db, code))].rank;
    };
    w.open([&](maintenance2_Form& f) {
        f.sysfiletext->setText(QString::fromStdString(ranks.string()));
        f.findChild<QPushButton*>("Command2")->click();
        EXPECT_EQ(rank("IBM"), 7);
        EXPECT_EQ(f.windowTitle().toStdString(), "ポルカナ（メンテナンス２）");
        EXPECT_TRUE(f.ProgressBar1->isHidden());

        // 銘柄ランククリア asks first: いいえ (the default) leaves vemo.sys byte for byte, はい clears every rank.
        const auto before = maintenance_testing::folderbytes(data);
        int ranked = 0;
        for (int i = 2; i <= db.stock_count; ++i)
            ranked += db.stock_table[static_cast<std::size_t>(i)].rank != 0 ? 1 : 0;
        ASSERT_GE(ranked, 1);
        w.s.prompter.answer(platform::Answer::No);
        f.findChild<QPushButton*>("Command18")->click();
        ASSERT_EQ(w.s.prompter.shown().size(), 1u);
        const testing_support::ShownMessage asked = w.s.prompter.shown()[0];
        EXPECT_EQ(asked.text,
            "全銘柄（" + std::to_string(db.stock_count - 1) + "銘柄）の銘柄ランクを0にします。今ランクのある銘柄："
                + std::to_string(ranked) + "銘柄。元に戻すことはできません。\r\n\r\nクリアしてもいいですか？");
        EXPECT_EQ(asked.title, "ポルカナ");
        EXPECT_EQ(asked.style.buttons, platform::Buttons::YesNo);
        EXPECT_EQ(asked.style.icon, platform::Icon::Question);
        EXPECT_EQ(asked.style.default_button, 2);
        EXPECT_EQ(maintenance_testing::changedfiles(before, maintenance_testing::folderbytes(data)),
            std::vector<std::string> {});
        EXPECT_EQ(rank("IBM"), 7);
        w.s.prompter.answer(platform::Answer::Yes);
        f.findChild<QPushButton*>("Command18")->click();
        EXPECT_EQ(rank("IBM"), 0);
        EXPECT_EQ(f.windowTitle().toStdString(), "ポルカナ（メンテナンス２）");
        w.s.prompter.clear();

        f.sysfiletext->setText("5");
        f.findChild<QPushButton*>("Command16")->click();
        EXPECT_EQ(w.s.prompter.texts(),
            std::vector<std::string> { "先頭ファイルＮＯは１から4までの整数で指定してください。" });
        f.sysfiletext->setText("3");
        f.findChild<QPushButton*>("Command16")->click();
        EXPECT_EQ(w.s.prompter.texts().size(), 1u);
    });
    store::Database reread;
    store::StoreOptions options;
    options.system_dir = options.random_dir = data;
    ASSERT_EQ(testing_support::loaddatafolder(reread, options), store::LoadOutcome::Loaded);
    EXPECT_EQ(reread.sys_header.first_price_file, 3);
    EXPECT_EQ(reread.stock_table[static_cast<std::size_t>(store::findstockrecord(reread, "IBM"))].rank, 0);
}

// 株価修正: 修正前データコピー, the volume changed and ＯＫ write the day; 直前データ brings the correction back and
// ＯＫ writes it again to the same bytes.
TEST(SystemMaintenanceWindow, ADayIsCorrectedAndTheLastCorrectionComesBack)
{
    Window w;
    const std::filesystem::path file = w.program() / "data" / "vemo001.dat";
    const std::string before = platform::read_file_bytes(file).value_or("");
    w.open([&](maintenance2_Form& f) {
        f.SSTab1->setCurrentIndex(0);
        f.Text1->setText("ibm");
        f.fields().Text1_LostFocus();
        f.Text2->setText("2020/01/08");
        f.fields().Text2_LostFocus();
        f.Command36->click();
        f.kabudata2[4]->setText("12345");
        f.Command1->click();
        EXPECT_TRUE(w.s.prompter.texts().empty()) << testing::PrintToString(w.s.prompter.texts());
        EXPECT_EQ(f.Text1->text().toStdString(), "");
        const std::string written = platform::read_file_bytes(file).value_or("");
        EXPECT_NE(written, before);

        f.Command31->click();
        EXPECT_EQ(f.Text1->text().toStdString(), "IBM");
        EXPECT_EQ(f.Text2->text().toStdString(), "2020/01/08");
        EXPECT_EQ(f.kabudata2[4]->text().toStdString(), "12345");
        EXPECT_TRUE(f.fieldstate().lastentryrestored);
        f.Command1->click();
        EXPECT_EQ(platform::read_file_bytes(file).value_or(""), written);
        EXPECT_FALSE(f.fieldstate().lastentryrestored);
    });
    const int record
        = w.s.app.db.stock_table[static_cast<std::size_t>(store::findstockrecord(w.s.app.db, "IBM"))].data_record;
    const std::size_t at
        = static_cast<std::size_t>(record - 1) * store::kPriceRecordLength + 2 * store::kPriceDayLength;
    store::Bar day = store::decodepriceday(before.data() + at);
    day.volume = platform::Currency(12345);
    std::string expected = before;
    store::encodepriceday(day, expected.data() + at);
    EXPECT_EQ(platform::read_file_bytes(file).value_or(""), expected);
}

} // namespace maintenance2_form_test
