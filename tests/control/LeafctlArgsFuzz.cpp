// Fuzzes leafctl's command-line parsing: the input is the words of a command line, NUL-separated.
#include "control/LeafctlCommand.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            words.emplace_back();
        else if (words.back().size() < 255)
            words.back() += static_cast<char>(data[i]);
    }
    const LeafctlRequest request = ParseLeafctl(words);
    // The request must fit the block it is written into.
    if (request.noteNumber < 0 || request.noteNumber > 65535 || request.text1.size() > 255 ||
        request.text2.size() > 255)
        std::abort();
    if (request.kind == LeafctlRequest::Command && !request.command) std::abort();
    return 0;
}
