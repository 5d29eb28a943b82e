#pragma once
// Desktop entry files read back as a desktop reads them.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Text.h"

namespace viewertest {

// The arguments of an Exec value, parsed back by the Desktop Entry rules.
inline std::vector<std::string> ParseExec(const std::string& value) {
    std::string unescaped;  // the desktop-file string level, then %%
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char n = value[++i];
            unescaped += n == 's' ? ' ' : n == 'n' ? '\n' : n == 't' ? '\t' : n == 'r' ? '\r' : n;
        } else if (value[i] == '%' && i + 1 < value.size() && value[i + 1] == '%') {
            unescaped += '%';
            ++i;
        } else {
            unescaped += value[i];
        }
    }
    std::vector<std::string> args;
    std::string current;
    bool inQuotes = false, any = false;
    for (std::size_t i = 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        if (inQuotes) {
            if (c == '\\' && i + 1 < unescaped.size()) {
                current += unescaped[++i];
            } else if (c == '"') {
                inQuotes = false;
            } else {
                current += c;
            }
        } else if (c == '"') {
            inQuotes = any = true;
        } else if (c == ' ') {
            if (any) args.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any) args.push_back(current);
    return args;
}

// The arguments of a desktop entry file's Exec line (empty when it has none).
inline std::vector<std::string> EntryArguments(const std::filesystem::path& entry) {
    for (const std::string& line : platform::ReadTextLines(entry))
        if (line.starts_with("Exec=")) return ParseExec(line.substr(5));
    return {};
}

}  // namespace viewertest
