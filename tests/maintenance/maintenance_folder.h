// A data folder written by DbBuilder and loaded as the program loads it at start-up: the master, the deleted and
// added lists and the name index, for the maintenance tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/window_services.h"
#include "store/database.h"
#include "store/lists.h"
#include "store/master.h"
#include "store/store_options.h"
#include "support/db_builder.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace maintenance_testing {

struct LoadedFolder {
    explicit LoadedFolder(const std::function<void(testing_support::DbBuilder&)>& stocks, int days = 10)
    {
        builder.days(days);
        stocks(builder);
        builder.write(dir.path() / "data");
        options.system_dir = options.random_dir = dir.path() / "data";
        EXPECT_EQ(testing_support::loaddatafolder(db, options), store::LoadOutcome::Loaded);
        store::loadaddfile(db, options.system_dir);
        testing_support::ScriptedPrompter quiet;
        platform::NoWindows windows;
        store::loadindfile(
            db, 0, [this] { return options; }, quiet, windows);
    }

    testing_support::TempDir dir;
    testing_support::DbBuilder builder;
    store::StoreOptions options;
    store::Database db;
};

// "S001", "S002", …: codes that sort in the order of their numbers.
inline std::string numbered(char letter, int n)
{
    std::string digits = std::to_string(n);
    return std::string(1, letter) + std::string(3 - digits.size(), '0') + digits;
}

} // namespace maintenance_testing
