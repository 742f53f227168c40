// An App for chart logic tests: a scripted prompter, a fixed clock, a registry in a temporary folder, and a
// stand-in chart window of recording canvases.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/app.h"
#include "chart/fake_surface.h"
#include "support/fixed_clock.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"

namespace testing_support {

// What chart 2's renderers were asked to draw: the kind stored, the position and the fitted bars per screen.
struct Drawn {
    int kind;
    int position;
    int shown;
    friend bool operator==(const Drawn&, const Drawn&) = default;
};
inline std::ostream& operator<<(std::ostream& os, const Drawn& d)
{
    return os << "{kind " << d.kind << ", position " << d.position << ", shown " << d.shown << "}";
}
inline std::vector<Drawn>& drawnlog()
{
    static std::vector<Drawn> log;
    return log;
}
inline void recordchart2(const chart::Context& c, chart::ChartSurface&, int position, int shown)
{
    drawnlog().push_back({ c.view.chart_kind, position, shown });
}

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
    // Every view of chart 2 records what it is asked to draw, from an empty log.
    void recordchart2()
    {
        for (auto& r : app.chart_window.renderers.draw)
            r = &testing_support::recordchart2;
        drawnlog().clear();
    }
    int chart1draws() const { return static_cast<int>(surface.pictures[0].calls_of(DrawCall::Op::Cls).size()); }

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
