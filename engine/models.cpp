// Which model reads a language, and where it is found.
#include "models.h"

#include <unistd.h>

#include <climits>
#include <iterator>

namespace ocroscript {

namespace {

// Models that read a language better than the one named after it, chosen by measurement on
// rendered Basque pages (bench/engine_wer.py; figures in the README), the first one found.
// Latin_eus is Latin with a Basque word list, made by the build (tools/basque-model.cmake).
struct ModelChoice {
    const char* tesslanguage;
    const char* models[2];
};
constexpr ModelChoice kModelChoices[] = {
    {"eus", {"Latin_eus", "Latin"}},
};

std::string ExecutableFolder() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    std::string exe(path, static_cast<size_t>(length));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

// Whether `folder` has a readable model for every part of e.g. "eus+eng" or "Latin+~eng".
bool HoldsModels(const std::string& folder, const std::string& model) {
    size_t start = 0;
    while (start <= model.size()) {
        size_t end = model.find('+', start);
        if (end == std::string::npos) end = model.size();
        std::string part = model.substr(start, end - start);
        if (!part.empty() && part[0] == '~') part.erase(0, 1);
        if (part.empty() || part.find('/') != std::string::npos) return false;
        if (access((folder + "/" + part + ".traineddata").c_str(), R_OK) != 0) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

std::string ModelLanguage(const std::string& tesslanguage) {
    for (const ModelChoice& choice : kModelChoices) {
        if (tesslanguage != choice.tesslanguage) continue;
        std::string folder;
        for (const char* model : choice.models) {
            if (FindModelFolder(model, &folder)) return model;
        }
        return std::end(choice.models)[-1];
    }
    return tesslanguage;
}

bool FindModelFolder(const std::string& model, std::string* folder) {
    // Never TESSDATA_PREFIX: the dialog keeps its spelling data there. The system's folder is
    // the build's (OCROSCRIPT_SYSTEM_TESSDATA).
    const std::string candidates[] = {ExecutableFolder() + "/tessdata", OCROSCRIPT_SYSTEM_TESSDATA};
    for (const std::string& candidate : candidates) {
        if (HoldsModels(candidate, model)) {
            *folder = candidate;
            return true;
        }
    }
    return false;
}

}  // namespace ocroscript
