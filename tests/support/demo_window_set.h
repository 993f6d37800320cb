#pragma once
// The whole window set on the demo data, as corvina starts it, for the window tests: a
// settings profile of the test's own (removed afterwards), the services, then the windows.
// Made before the fixture's first look at a window and gone before the services.
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "gui/window_set.h"
#include "platform/os/user_profile.h"
#include "support/demo_services.h"

namespace corvina::testing {

class DemoWindowSet {
public:
    // `name` keeps the profile apart from other test programs running at the same time.
    DemoWindowSet(const std::string& base, const std::string& name) {
        os::SetUserProfilePath(std::filesystem::temp_directory_path() /
                               ("corvina-" + name + "-test-" + std::to_string(::getpid()) + ".ini"));
        m_set.emplace(m_services.emplace(base).Comm());
    }
    ~DemoWindowSet() {
        m_set.reset();
        m_services.reset();
        std::filesystem::remove(os::GetUserProfile().GetPath());
    }
    DemoWindowSet(const DemoWindowSet&) = delete;
    DemoWindowSet& operator=(const DemoWindowSet&) = delete;

    gui::WindowSet& Set() { return *m_set; }

private:
    std::optional<DemoServices> m_services;
    std::optional<gui::WindowSet> m_set;
};

}  // namespace corvina::testing
