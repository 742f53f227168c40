// The window registry headless: one instance per class, forgotten when it goes, and every window that has no
// parent deleted exactly once with the registry.
#include <gtest/gtest.h>

#include <QPointer>
#include <QWidget>
#include <vector>

#include "platform/qt/window_registry.h"

namespace window_registry_form_test {

namespace {

// Several parentless windows alive at once, one of them with a registered window inside it: the registry's
// destruction deletes each of them once (an optimised build crashed here while the map was walked).
TEST(WindowRegistry, DestructionWithSeveralParentlessWindowsAlive)
{
    std::vector<QPointer<QWidget>> made;
    QPointer<QWidget> inner;
    {
        platform::WindowRegistry windows;
        for (const char* form : { "a_Form", "b_Form", "c_Form", "d_Form", "e_Form", "f_Form", "g_Form" })
            windows.add(form, [&made] {
                auto* w = new QWidget;
                made.emplace_back(w);
                return w;
            });
        windows.add("inner_Form", [&windows, &inner] { return inner = new QWidget(windows.get("c_Form")); });
        for (const char* form : { "g_Form", "a_Form", "c_Form", "inner_Form", "e_Form", "b_Form", "d_Form", "f_Form" })
            ASSERT_NE(windows.get(form), nullptr) << form;
        EXPECT_EQ(windows.get("a_Form"), made[1].data()) << "one instance per class";
        ASSERT_EQ(made.size(), 7u);
    }
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_TRUE(made[i].isNull()) << "window " << i;
    EXPECT_TRUE(inner.isNull()) << "deleted with its parent, not twice";
}

// A window deleted elsewhere is forgotten and built again on its next use; the deletion of a window that was
// forgotten and replaced leaves its successor registered.
TEST(WindowRegistry, AWindowThatGoesIsForgottenAndItsSuccessorKept)
{
    platform::WindowRegistry windows;
    int built = 0;
    windows.add("x_Form", [&built] {
        ++built;
        return new QWidget;
    });
    QWidget* first = windows.get("x_Form");
    delete first;
    EXPECT_EQ(windows.existing("x_Form"), nullptr);
    QWidget* second = windows.get("x_Form");
    EXPECT_EQ(built, 2);

    windows.forget("x_Form");
    QWidget* third = windows.get("x_Form");
    delete second;
    EXPECT_EQ(windows.existing("x_Form"), third);
    EXPECT_EQ(windows.get("unknown_Form"), nullptr);
}

} // namespace

} // namespace window_registry_form_test
