// An App for chart logic tests: a scripted prompter, a fixed clock, a registry in a temporary folder, and a
// stand-in chart window of recording canvases.
#pragma once

#include <string>
#include <vector>

#include "app/app.h"
#include "chart/fake_surface.h"
#include "support/fixed_clock.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"

namespace testing_support {

struct TestApp {
    TempDir dir;
    ScriptedPrompter prompter;
    FixedClock clock;
    platform::CurlHttp http;
    platform::RegistryStore registry { dir / "registry.ini" };
    ScriptedWindows windows;
    App app { prompter, http, clock, registry, windows };
    FakeSurface surface;

    TestApp()
    {
        app.chart_window.surface = [this]() -> chart::ChartSurface& { return surface; };
    }

    // A master of the given codes (sorted, 8 characters each) with names, markets 1 and records 1, 2, …
    void master(const std::vector<std::pair<std::string, std::string>>& stocks)
    {
        store::Database& db = app.db;
        db.stock_table.assign(2, store::StockRec {}); // element 0 unused, element 1 the header
        int record = 0;
        for (const auto& [code, name] : stocks) {
            store::StockRec r;
            r.code = code + std::string(code.size() < 8 ? 8 - code.size() : 0, ' ');
            r.name = name + std::string(name.size() < 16 ? 16 - name.size() : 0, ' ');
            r.data_record = ++record;
            r.market = 1;
            r.kind = 1;
            db.stock_table.push_back(r);
        }
        db.stock_count = static_cast<int>(db.stock_table.size()) - 1;
    }
};

} // namespace testing_support
