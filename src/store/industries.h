// The industries that the master's industry codes name, as the stock lists, menus and pickers show them.
#pragma once

#include <array>

namespace store {

// The industry code in memory of a stock of listing code 1 to 3 whose record holds none.
inline constexpr int kNoIndustry = 500;

struct Industry {
    int code;
    const char* name;
};

// The ten industries by code, then the stocks without one; the menus and the picker list them in this order.
inline constexpr std::array<Industry, 11> kIndustries { {
    { 10, "原材料" },
    { 20, "複合企業" },
    { 30, "消費財" },
    { 40, "金融" },
    { 50, "ヘルスケア" },
    { 60, "産業資材" },
    { 70, "サービス" },
    { 80, "テクノロジー" },
    { 90, "公共" },
    { 100, "指数" },
    { kNoIndustry, "未登録" },
} };

// The row of an industry code; nullptr for a code that names none.
constexpr const Industry* findindustry(int code)
{
    for (const Industry& i : kIndustries)
        if (i.code == code)
            return &i;
    return nullptr;
}

} // namespace store
