#pragma once
// Command-line parsing: the global options, and the options and operands of a verb.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tr70::ctl {

struct GlobalOptions {
    std::string devicePath;  // --device PATH: use this interface, no search
    bool json = false;       // --json: machine-readable output
    bool trace = false;      // --trace: protocol trace to stderr
    bool help = false;       // --help / -h
};

// Takes the global options out of `args` wherever they stand. Nullopt with a reason
// in *error when one lacks its value.
std::optional<GlobalOptions> TakeGlobalOptions(std::vector<std::string>& args, std::string* error);

// The arguments after a verb's words. Options are taken by name ("--offset N" or
// "--offset=N"); what remains are operands. The first problem is kept in Error().
class ArgList {
public:
    explicit ArgList(std::vector<std::string> args) : args_(std::move(args)) {}

    bool TakeFlag(const std::string& name);
    std::optional<std::string> TakeValue(const std::string& name);
    // A decimal or 0x-prefixed number within [min, max].
    std::optional<int64_t> TakeNumber(const std::string& name, int64_t min, int64_t max);
    // The operands left once every option was taken; fails on an unknown option or a
    // count outside [min, max].
    bool Finish(size_t minOperands, size_t maxOperands);
    const std::vector<std::string>& Operands() const { return args_; }

    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }

private:
    void Fail(const std::string& error) {
        if (error_.empty()) error_ = error;
    }

    std::vector<std::string> args_;
    std::string error_;
};

std::optional<int64_t> ParseNumber(const std::string& text);

}  // namespace tr70::ctl
