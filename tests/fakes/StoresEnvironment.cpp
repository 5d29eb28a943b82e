// Installs the stores as the model's storage before the first test runs, as a program does at
// start.
#include <gtest/gtest.h>

#include "stores/StoresStorage.h"

namespace {

class StoresEnvironment : public ::testing::Environment {
public:
    void SetUp() override { orv::InstallStores(); }
    void TearDown() override { orv::UninstallStores(); }
};

[[maybe_unused]] auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new StoresEnvironment);

}  // namespace
