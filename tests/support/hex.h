// Bytes of the wire, written out by hand.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

/// Groups of hexadecimal bytes with blanks between them; "AB*3" stands for "ABABAB".
inline std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> bytes;
    std::istringstream groups(text);
    for (std::string group; groups >> group;) {
        const size_t star = group.find('*');
        const std::string digits = group.substr(0, star);
        for (int times = star == std::string::npos ? 1 : std::stoi(group.substr(star + 1)); times > 0; --times) {
            for (size_t i = 0; i < digits.size(); i += 2) bytes.push_back(std::stoi(digits.substr(i, 2), nullptr, 16));
        }
    }
    return bytes;
}
