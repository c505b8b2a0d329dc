#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/http/HttpProxy.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

// Sets an environment variable for a scope and puts the old value back.
class ScopedEnvVar {
public:
    ScopedEnvVar(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvVar() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnvVar(const ScopedEnvVar&) = delete;
    ScopedEnvVar& operator=(const ScopedEnvVar&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A test against the local test service: a fresh folder, the service on 127.0.0.1 as the
// program's service address, temporary files inside the folder, and no proxy afterwards.
class ServiceTest : public ::testing::Test {
protected:
    explicit ServiceTest(TestService::Options options = {})
        : service_(dir_.path(), options),
          apiBase_("KELVARO_API_BASE", service_.base()),
          tmp_("TMPDIR", dir_.path() + "tmp") {
        std::filesystem::create_directories(dir_.path() + "tmp");
    }
    void SetUp() override { ASSERT_TRUE(service_.running()); }
    void TearDown() override { SetHttpProxy(nullptr); }

    // The address of a path on the service ("/0.4/...").
    std::string Url(const std::string& path) const { return service_.base() + path; }
    std::vector<ServiceRequest> Requests() const { return service_.ParsedRequests(); }
    // How many requests asked for this path.
    int CountRequests(const std::string& path) const {
        int n = 0;
        for (const auto& r : Requests()) n += r.path == path;
        return n;
    }

    TempDir dir_;
    TestService service_;
    ScopedEnvVar apiBase_;
    ScopedEnvVar tmp_;
};
