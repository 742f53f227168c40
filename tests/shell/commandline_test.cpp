// The command line's stock code and settings folder.
#include <gtest/gtest.h>

#include "shell/commandline.h"
#include "support/temp_dir.h"

namespace commandline_test {

// Text before the first "/" is dropped, so "x/BRK.B/" gives BRK.B while "AAPL" gives nothing.
// Blanks in the code are removed without changing case, and "/12A4" gives no code. A folder counts
// only if it ends in "/" and holds vemo.ini.
TEST(CommandLine, CodeAndSettingsFolder)
{
    testing_support::TempDir dir;
    const std::string data = (dir / "data").string() + "/";
    const std::string deep = (dir / "a" / "b" / "c" / "d" / "e" / "f" / "g" / "h" / "i" / "j").string() + "/";
    testing_support::write_bytes(dir / "data" / "vemo.ini", "");
    testing_support::write_bytes(dir / "a" / "b" / "c" / "d" / "e" / "f" / "g" / "h" / "i" / "j" / "vemo.ini", "");
    // This file sits beside data under the name that "…/data" plus "vemo.ini" would form by plain
    // joining. The case whose folder lacks its last "/" still expects no folder.
    testing_support::write_bytes(dir / "datavemo.ini", "");
    struct Case {
        std::string text;
        std::string code;
        std::string inidir;
    };
    const Case cases[] = {
        { "", "", "" },
        { "/AAPL", "AAPL", "" },
        { "AAPL", "", "" },
        { "/12A4", "", "" },
        { "/ a a p l ", "aapl", "" },
        { "/^DJI/" + data, "^DJI", data },
        { "/AAPL/" + data.substr(0, data.size() - 1), "AAPL", "" },
        { "//" + data, "", data },
        // The settings-folder form without a stock: the "/" before the folder is its root.
        { "/" + data, "", data },
        { "/AAPL" + data, "AAPL", data },
        { "/AAPL/" + data, "AAPL", data },
        { "/" + data.substr(0, data.size() - 1), "", "" },
        { "/AAPL/", "AAPL", "" },
        { "//", "", "" },
        { "/AAPL/" + (dir / "missing").string() + "/", "AAPL", "" },
        { "/AAPL/" + deep, "AAPL", deep },
        { "x/BRK.B/", "BRK.B", "" },
    };
    for (const Case& c : cases) {
        shell::CommandLine got = shell::readcommandline(c.text);
        EXPECT_EQ(got.code, c.code) << c.text;
        EXPECT_EQ(got.inidir, c.inidir) << c.text;
    }
}

} // namespace commandline_test
