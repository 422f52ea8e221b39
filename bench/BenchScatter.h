#pragma once
#include <cstdint>

// A fixed sequence of numbers in [0, 1), so that every run places the same scene.
class Scatter {
public:
    float Next() {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>(m_state >> 40) / static_cast<float>(1ull << 24);
    }

private:
    uint64_t m_state = 12345;
};
