#pragma once
// The yardstick of the "_vs_raw" goals: a bare connection to an emulated keyboard's
// socket, one blocking send and one blocking receive per exchange, nothing else.

#include <array>
#include <cstdint>
#include <string>

namespace tr70::bench {

class RawHandle {
public:
    // Connects to the socket and takes the bus's greeting; aborts when it cannot.
    explicit RawHandle(const std::string& socketPath);
    ~RawHandle();
    RawHandle(const RawHandle&) = delete;
    RawHandle& operator=(const RawHandle&) = delete;

    bool Exchange(const std::array<uint8_t, 64>& request, std::array<uint8_t, 64>& reply);

private:
    int fd_ = -1;
};

}  // namespace tr70::bench
