#pragma once
// Sets or unsets an environment variable for one scope and puts back what was there before, so a
// test that points the program at its own folders leaves the next test the environment it found.
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

class ScopedEnv {
public:
    // A null `value` unsets the variable for the scope.
    ScopedEnv(std::string name, const char* value) : Name(std::move(name)) {
        if (const char* old = std::getenv(Name.c_str()))
            Old = old;
        Set(value);
    }
    ScopedEnv(std::string name, const std::string& value)
        : ScopedEnv(std::move(name), value.c_str()) {}
    ScopedEnv(std::string name, std::nullopt_t) : ScopedEnv(std::move(name), nullptr) {}
    ~ScopedEnv() { Set(Old ? Old->c_str() : nullptr); }

    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Set(const char* value) const {
        if (value)
            ::setenv(Name.c_str(), value, 1);
        else
            ::unsetenv(Name.c_str());
    }

    std::string Name;
    std::optional<std::string> Old;
};
