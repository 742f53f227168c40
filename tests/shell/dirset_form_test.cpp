// The folder chooser on Qt: it starts at the program folder, follows the folder list, and hands back a
// folder only through OK.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "menu_fixture.h"
#include "shell/dirset_form.h"

namespace dirset_form_test {

using menu_testing::MenuFixture;

namespace {

QListWidgetItem* itemnamed(QListWidget* list, const QString& name)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().trimmed() == name)
            return list->item(i);
    return nullptr;
}

} // namespace

TEST(DirsetForm, OkHandsBackTheFolderAndCancelHandsBackNothing)
{
    MenuFixture f;
    std::filesystem::create_directories(f.dir / "data" / "prices");
    const std::string base = f.dir.path().string();

    dirset_Form form(f.app);
    form.show();
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("ポルカナ（フォルダ作成）"));
    EXPECT_EQ(form.Text1->text().toStdString(), base + "/");
    EXPECT_TRUE(form.dirset_path.empty());

    // Moving the folder list fills the text box; キャンセル still hands back nothing.
    ASSERT_TRUE(form.setdirpath(base));
    QListWidgetItem* data = itemnamed(form.Dir1, "data");
    ASSERT_NE(data, nullptr);
    emit form.Dir1->itemActivated(data);
    EXPECT_EQ(form.dirpath(), base + "/data");
    EXPECT_EQ(form.Text1->text().toStdString(), base + "/data/");
    ASSERT_NE(itemnamed(form.Dir1, "prices"), nullptr);
    form.Command2->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.dirset_path.empty());

    // Escape does not close it; OK with a typed folder does.
    form.show();
    EXPECT_EQ(form.Text1->text().toStdString(), base + "/");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&form, &escape);
    EXPECT_TRUE(form.isVisible());
    form.Text1->setText(QString::fromStdString(base + "/data/prices"));
    form.Command1->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.dirset_path, base + "/data/prices/");

    // A folder that cannot be created keeps the dialog open with nothing handed back.
    form.show();
    form.Text1->setText(QString::fromStdString(base + "/x/y"));
    f.prompter.answer(platform::Answer::Yes);
    form.Command1->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.dirset_path.empty());
    EXPECT_EQ(f.prompter.shown().size(), 2u);
    form.Command2->click();
    EXPECT_TRUE(form.dirset_path.empty());
}

} // namespace dirset_form_test
