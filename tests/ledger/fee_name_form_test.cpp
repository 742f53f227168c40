// The commission dialog headless over the real main window: a plan's name that vemo.fee cannot hold is refused.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "chart/chart_form.h"
#include "config/folders.h"
#include "ledger/fee_form.h"
#include "platform/text.h"
#include "store/fee_file.h"
#include "support/db_builder.h"
#include "support/main_window_fixture.h"
#include "support/temp_dir.h"

namespace fee_name_form_test {

// A name typed with an emoji: 登録 and 終了 say which character vemo.fee cannot hold and change nothing; the name
// put right, 終了 closes.
TEST(FeeDialog, APlanNameThatTheFeeFileCannotHoldIsRefused)
{
    testing_support::MainWindowProgram p;
    p.app.folders.program_dir = config::asfolder(p.dir.path());
    testing_support::DbBuilder data;
    data.days(10);
    data.stock("IBM", "IBM Inc.");
    data.write(p.dir.path());
    p.start({ chart::registerchartform, ledger::registerfeeform });
    const std::filesystem::path fee = std::filesystem::path(p.app.settings.bus.system_dir) / store::kFeeFileName;
    const std::string before = testing_support::read_bytes(fee);
    bool ran = false;
    bool closed = false;
    testing_support::whenopen<fee_Form>(
        [&](fee_Form& f) {
            const int items = f.Combo1->count();
            f.Combo1->lineEdit()->setText(QString::fromUtf8("新プラン😀"));
            emit f.Combo1->lineEdit()->textEdited(f.Combo1->lineEdit()->text());
            f.Command1->click();
            EXPECT_EQ(f.Combo1->count(), items) << "no plan added";
            f.Command2->click();
            EXPECT_TRUE(f.isVisible()) << "the name is still there to put right";
            EXPECT_EQ(testing_support::read_bytes(fee), before);
            f.Combo1->lineEdit()->setText(QString::fromUtf8("新プラン"));
            f.Command2->click();
            closed = !f.isVisible();
        },
        &ran);
    p.app.windows.show_modal("fee_Form");
    QApplication::processEvents();
    ASSERT_TRUE(ran);
    EXPECT_TRUE(closed);
    const std::string refused = platform::not_cp932_text("😀");
    EXPECT_EQ(p.prompter.texts(), (std::vector<std::string> { refused, refused }));
    EXPECT_EQ(platform::cp932_to_utf8(testing_support::read_bytes(fee)).find("新プラン?"), std::string::npos);
}

} // namespace fee_name_form_test
