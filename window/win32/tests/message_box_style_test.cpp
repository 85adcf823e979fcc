#include <gtest/gtest.h>

#include "window/win32/message_box.h"

namespace {

using pesan::BoxIcon;
using pesan::win32::MessageBoxStyle;

// Shown over the window, a box has its OK button and the stop (16) or information (64) icon;
// for a hidden window it is also kept on top (0x40000) and brought to the front (0x10000).
TEST(MessageBoxStyle, IsOkWithTheIconAndComesForwardForAHiddenWindow) {
    struct Case {
        BoxIcon icon;
        bool window_shown;
        UINT style;
    };
    const Case cases[] = {
        {BoxIcon::Critical, true, 0x10},
        {BoxIcon::Information, true, 0x40},
        {BoxIcon::Critical, false, 0x10 | 0x40000 | 0x10000},
        {BoxIcon::Information, false, 0x40 | 0x40000 | 0x10000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageBoxStyle(c.icon, c.window_shown), c.style)
            << (c.icon == BoxIcon::Critical ? "critical" : "information") << " icon, window "
            << (c.window_shown ? "shown" : "hidden");
    }
}

}  // namespace
