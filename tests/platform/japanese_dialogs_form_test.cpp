// Qt's dialogs take their words from the Japanese translation that the setup installs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>

#include "platform/qt/japanese_dialogs.h"

namespace japanese_dialogs_form_test {

TEST(JapaneseDialogs, QtsOwnWordsAreJapaneseOnceInstalled)
{
    const QString english = QCoreApplication::translate("QFileDialog", "Look in:");
    QTranslator* japanese = platform::installjapanesedialogs(*QCoreApplication::instance());
    ASSERT_NE(japanese, nullptr);
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), english);
    EXPECT_NE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Print"));

    // What a user sees: the standard buttons of a dialog.
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    const QString cancel = buttons.button(QDialogButtonBox::Cancel)->text();
    EXPECT_NE(cancel, QStringLiteral("Cancel"));
    EXPECT_NE(cancel, QStringLiteral("&Cancel"));

    // The other tests of this program read Qt's English words.
    QCoreApplication::removeTranslator(japanese);
    delete japanese;
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), english);
}

} // namespace japanese_dialogs_form_test
