// The bulk price import (ファイルで一括修正 with brandfile.txt), for the kill tests to stop at each of its file
// changes. Usage: price_import_kill_driver DATA, where DATA holds the master, the price files, brandfile.txt and
// export/. Exits 0 when every stock was imported, 3 when the import failed and said so (on stderr), and another code
// otherwise.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "maintenance/price_csv.h"
#include "store/database.h"
#include "support/db_builder.h"
#include "support/quiet_display.h"
#include "support/scripted_prompter.h"
#include "update/update_run.h"

namespace {

int run(const std::filesystem::path& data, const std::string& text)
{
    store::StoreOptions options;
    options.system_dir = options.random_dir = data;
    store::Database db;
    if (testing_support::loaddatafolder(db, options) != store::LoadOutcome::Loaded)
        return 5;
    testing_support::ScriptedPrompter prompter;
    testing_support::QuietDisplay display;
    if (maintenance::importpricecsv({ db, options, prompter }, display, text))
        return 0;
    std::fprintf(stderr, "failed: %s\n", prompter.texts().empty() ? "" : prompter.texts().back().c_str());
    return prompter.texts().empty() ? 4 : 3;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: price_import_kill_driver DATA TEXT\n");
        return 2;
    }
    try {
        return run(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "escaped: %s\n", e.what());
        return 6;
    }
}
