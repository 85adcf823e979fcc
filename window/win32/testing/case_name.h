#pragma once

#include <gtest/gtest.h>

#include <string>

namespace pesan::win32::testing {

// Names each case of a table by its `name`, so that a test's name says which case failed.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

}  // namespace pesan::win32::testing
