/*
 * Swaps entries in the running executable's import table so that its calls to ReleaseCapture and
 * SendMessageA reach a recorder first. The constructor puts in the two replacements and keeps the
 * addresses they displaced, the static handlers append to a list, and Take turns that list into
 * text and empties it. The destructor writes the old addresses back. The handlers find their
 * recorder through one static pointer, so recorders must not overlap.
 */
#include "window/win32/testing/move_recorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

namespace pesan::win32::testing {
namespace {

// Points this program's import of the user32 function `name` at `replacement`; returns the
// address it held, or 0 when the program does not import it.
ULONG_PTR ReplaceUser32Import(const char* name, ULONG_PTR replacement) {
    // A null name gives the executable itself, so calls made inside user32 or another DLL are not
    // redirected.
    auto* const base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* const headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* dll =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         dll->Name; ++dll) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + dll->Name), "user32.dll") != 0) {
            continue;
        }
        // The two arrays run in parallel: one keeps the names, the other holds the addresses the
        // loader filled in, so a name found at index 3 gives the slot to patch at index 3.
        const auto* names =
            reinterpret_cast<const IMAGE_THUNK_DATA*>(base + dll->OriginalFirstThunk);
        auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++addresses) {
            // An import by ordinal has no name, so this test must come before the entry is read as
            // an offset to one.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal) ||
                lstrcmpA(
                    reinterpret_cast<const char*>(reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(
                                                      base + names->u1.AddressOfData)
                                                      ->Name),
                    name) != 0) {
                continue;
            }
            // The slot may lie on a read-only page, where the store would fault; the page gets its
            // former protection back afterwards.
            DWORD protection = 0;
            VirtualProtect(&addresses->u1.Function, sizeof(addresses->u1.Function), PAGE_READWRITE,
                           &protection);
            const ULONG_PTR previous = addresses->u1.Function;
            addresses->u1.Function = replacement;
            VirtualProtect(&addresses->u1.Function, sizeof(addresses->u1.Function), protection,
                           &protection);
            return previous;
        }
    }
    return 0;
}

}  // namespace

MoveRecorder::MoveRecorder() {
    // Set before the imports change, as both handlers use it without a null check.
    current_ = this;
    release_capture_ =
        ReplaceUser32Import("ReleaseCapture", reinterpret_cast<ULONG_PTR>(&OnReleaseCapture));
    send_message_ =
        ReplaceUser32Import("SendMessageA", reinterpret_cast<ULONG_PTR>(&OnSendMessage));
    EXPECT_NE(release_capture_, 0u);
    EXPECT_NE(send_message_, 0u);
}

MoveRecorder::~MoveRecorder() {
    ReplaceUser32Import("ReleaseCapture", release_capture_);
    ReplaceUser32Import("SendMessageA", send_message_);
    current_ = nullptr;
}

std::string MoveRecorder::Take(HWND window) {
    std::string text;
    for (const Call& call : calls_) {
        if (call.message == 0) {
            text += "ReleaseCapture; ";
            continue;
        }
        char line[128];
        std::snprintf(line, sizeof(line), "SendMessageA(%s, 0x%X, %u, %s); ",
                      call.hwnd == window ? "the window" : "another window", call.message,
                      static_cast<unsigned>(call.wparam),
                      call.lparam_points_at_zero ? "&0" : "something else");
        text += line;
    }
    calls_.clear();
    return text;
}

BOOL WINAPI MoveRecorder::OnReleaseCapture() {
    // An empty Call has message 0, which Take prints as ReleaseCapture.
    current_->calls_.push_back({});
    // Goes through the saved address: a call by name would take the patched import back into this
    // handler without end.
    return reinterpret_cast<decltype(&ReleaseCapture)>(current_->release_capture_)();
}

LRESULT WINAPI MoveRecorder::OnSendMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_NCLBUTTONDOWN) {
        return reinterpret_cast<decltype(&SendMessageA)>(current_->send_message_)(hwnd, message,
                                                                                  wparam, lparam);
    }
    const auto* const zero = reinterpret_cast<const std::int32_t*>(lparam);
    current_->calls_.push_back({message, hwnd, wparam, zero != nullptr && *zero == 0});
    return 0;
}

}  // namespace pesan::win32::testing
