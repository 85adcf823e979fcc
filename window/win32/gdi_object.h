#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace pesan::win32 {

struct DeleteGdiObject {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};

// A font, bitmap or brush that is deleted with its owner.
template <typename Handle>
using GdiObject = std::unique_ptr<std::remove_pointer_t<Handle>, DeleteGdiObject>;

}  // namespace pesan::win32
