#include "window/win32/message_box.h"

#include <gtest/gtest.h>

#include "window/win32/testing/case_name.h"

namespace {

using pesan::BoxIcon;
using pesan::win32::MessageBoxStyle;
using pesan::win32::testing::CaseName;

struct StyleCase {
    const char* name;
    BoxIcon icon;
    bool window_shown;
    UINT style;
};

class MessageBoxStyleFor : public ::testing::TestWithParam<StyleCase> {};

// Shown over the window, a box has its OK button and the stop (16) or information (64) icon;
// for a hidden window it is also kept on top (0x40000) and brought to the front (0x10000).
TEST_P(MessageBoxStyleFor, IsOkWithTheIconAndComesForwardForAHiddenWindow) {
    EXPECT_EQ(MessageBoxStyle(GetParam().icon, GetParam().window_shown), GetParam().style);
}

INSTANTIATE_TEST_SUITE_P(
    , MessageBoxStyleFor,
    ::testing::Values(StyleCase{"CriticalOverTheWindow", BoxIcon::Critical, true, 0x10},
                      StyleCase{"InformationOverTheWindow", BoxIcon::Information, true, 0x40},
                      StyleCase{"CriticalForAHiddenWindow", BoxIcon::Critical, false,
                                0x10 | 0x40000 | 0x10000},
                      StyleCase{"InformationForAHiddenWindow", BoxIcon::Information, false,
                                0x40 | 0x40000 | 0x10000}),
    CaseName());

}  // namespace
