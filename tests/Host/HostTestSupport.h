#pragma once

#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline const std::string bundlePath = PARLOTTA_BUNDLE_PATH;
constexpr double testSampleRate = 48000.0;
constexpr int testBlockSize = 512;

// One instance of the built plug-in shared by the tests of a fixture, because loading the bundle is slow.
// Fixtures whose tests change the instance set everything they depend on.
class LoadedPluginTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        plugin = std::make_unique<HostedPlugin> (bundlePath, testSampleRate, testBlockSize);
    }
    static void TearDownTestSuite() { plugin.reset(); }

    void SetUp() override { ASSERT_NE (plugin, nullptr) << "the bundle did not load: " << bundlePath; }

    static inline std::unique_ptr<HostedPlugin> plugin;
};
