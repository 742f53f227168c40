// A chart test App on a data folder: IBM, MSFT (with days without data where asked) and, unless left out,
// the Dow index, loaded as the start-up loads them; every chart-2 view records what it is asked to draw.
#pragma once

#include <string>
#include <vector>

#include "chart/show_chart.h"
#include "chart/test_app.h"
#include "store/lists.h"
#include "store/master.h"
#include "store/split_list.h"
#include "support/db_builder.h"

namespace testing_support {

struct FolderApp : TestApp {
    struct Options {
        int days = 300; // weekdays from Monday 2020/01/06
        bool with_dow = true;
        int msft_gap_first = 0; // MSFT has no data on these days (none when 0)
        int msft_gap_last = 0;
    };
    FolderApp()
        : FolderApp(Options {})
    {
    }
    explicit FolderApp(const Options& o)
    {
        DbBuilder b;
        b.days(o.days);
        b.stock("IBM", "IBM CORP");
        StockBuilder& msft = b.stock("MSFT", "MICROSOFT").market(2);
        if (o.msft_gap_first > 0)
            msft.nodata(o.msft_gap_first, o.msft_gap_last);
        if (o.with_dow)
            b.stock("^DJI", "DOW").market(3);
        std::filesystem::path folder = dir.path() / "data";
        b.write(folder);
        config::Settings& s = app.settings;
        s.bus.system_dir = s.bus.random_dir = s.bus.daily_random_dir = folder.string() + "/";
        s.chartaction.veawday = 120;
        s.chartaction.moveday = 60;
        app.folders.program_dir = dir.path();
        store::loaddelfile(app.db, folder);
        ScriptedWindows none;
        store::StoreOptions so;
        so.system_dir = so.random_dir = folder;
        EXPECT_EQ(store::loadsysfile(
                      app.db, [so] { return so; }, prompter, none),
            store::LoadOutcome::Loaded);
        store::loadsplitlist(app.db, folder);
        app.registry_values.SearchMeigaraCode2Default = "MSFT";
        app.view.chart2_sync = true;
    }
    // IBM shown with chart 2 of `kind`, then the log, the surface and the prompter emptied.
    void showibm(int kind = 40)
    {
        app.view.chart_kind = kind;
        std::string code = "IBM";
        chart::showchart(app.chartcontext(), code);
        surface = FakeSurface {};
        recordchart2();
        prompter.clear();
    }
};

} // namespace testing_support
