/*
 * Splits a path into names in one pass, taking the closing null as one more separator:
 * `A\.\B\..\\C` gives A and C, as doubled separators add no name.
 */
#include "host/dos_names.h"

std::vector<std::string> dos_path_names(const char* path_after_drive) {
    std::vector<std::string> names;
    std::string name;
    for (const char* p = path_after_drive;; ++p) {
        if (*p == '\\' || *p == '/' || *p == '\0') {
            if (name == "..") {
                if (!names.empty()) names.pop_back();
            } else if (!name.empty() && name != ".") {
                names.push_back(name);
            }
            name.clear();
            if (*p == '\0') break;
        } else {
            name += *p;
        }
    }
    return names;
}
