// What the year lists (the per-partner ledger, the purchases or sales by date) share: a year of lines
// read in parts side by side, split by counterpart code into ranges, and each range sorted and laid
// out on a thread of its own.
#pragma once

#include "core/ModCommon.h"

#include <QString>
#include <new>
#include <optional>
#include <stdexcept>

// A list made by make(), or nullopt once the operator has been told why it could not be: a part
// that ran out of memory or failed on its thread fails the whole search, never the program.
template <class Make> auto ListOrRefusal(Make&& make) -> decltype(make())
{
    try {
        return make();
    } catch (const std::bad_alloc&) {
        ShowError(QStringLiteral("메모리가 부족합니다."));
    } catch (const std::exception&) {
        ShowError(QStringLiteral("목록을 만드는 중 오류가 발생했습니다."));
    }
    return std::nullopt;
}
