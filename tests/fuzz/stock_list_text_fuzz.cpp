// Fuzz target: the stock list text read as stocks and as pairs against a small master. Input: the text file.
#include "fuzz_support.h"
#include "store/stock_list_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 1);
    const auto& dir = fuzzing::Scratch::fresh();
    fuzzing::Scratch::put("list.txt", files[0]);
    store::Database db;
    db.stock_table.assign(2, store::StockRec {});
    for (const char* code : { "AAPL    ", "IBM     ", "^DJI    " }) {
        store::StockRec r;
        r.code = code;
        db.stock_table.push_back(r);
    }
    db.stock_count = static_cast<int>(db.stock_table.size()) - 1;
    for (store::StockListShape shape : { store::StockListShape::Stocks, store::StockListShape::Pairs }) {
        const store::StockListFile read = store::readstocklist(db, dir / "list.txt", shape);
        for (const store::StockListEntry& e : read.text.entries)
            if (e.code.empty() || (shape == store::StockListShape::Pairs && e.code2.empty()))
                __builtin_trap();
    }
    return 0;
}
