// The lines of a program's standard error that report an error or a warning. Process-level tests
// fail on them: a program that complains while the test passes hides a fault. Toolkit messages
// carry their kind when the program runs with QT_MESSAGE_PATTERN="%{type}: %{message}";
// sanitizers write ERROR or "runtime error".
#pragma once

#include <regex>
#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> ErrorLines(const std::string& text) {
    static const std::regex problem(R"(\b(error|warning|critical|fatal)\b)", std::regex::icase);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, problem)) lines.push_back(line);
    return lines;
}
