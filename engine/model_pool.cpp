// A recognizer's models, loaded at once on threads of their own while the caller goes on.
#include <tesseract/baseapi.h>

#include <clocale>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "band_pool.h"
#include "messages.h"
#include "models.h"
#include "recognition.h"
#include "serial_openmp.h"

namespace ocroscript {

Recognizer::Recognizer() = default;

Recognizer::~Recognizer() {
    if (loader_.joinable()) loader_.join();
}

bool Recognizer::Start(const std::string& tesslanguage, const ReadingPolicy& policy, int threads,
                       std::string* error) {
    const std::string model = ModelLanguage(tesslanguage);
    std::string folder;
    if (!FindModelFolder(model, &folder)) {
        *error = NoModel(tesslanguage, model);
        return false;
    }
    if (loader_.joinable()) loader_.join();
    // Tesseract parses its numeric parameters with the C locale, which is the process's: set
    // here, before the loader runs, and only read once set, as other recognizers may be
    // loading.
    if (std::strcmp(std::setlocale(LC_ALL, nullptr), "C") != 0) std::setlocale(LC_ALL, "C");
    apis_.clear();
    policy_ = policy;
    language_ = tesslanguage;
    threads_ = std::max(1, threads);
    loader_ = std::thread([this, folder, model] {
        // The models load at once, each on a thread: in little more than the time of one.
        std::vector<std::unique_ptr<tesseract::TessBaseAPI>> apis(static_cast<size_t>(threads_));
        for (auto& api : apis) api = std::make_unique<tesseract::TessBaseAPI>();
        // One of the process's variables: set once, before any model loads.
        static std::once_flag quiet;
        std::call_once(quiet, [&apis] { apis.front()->SetVariable("debug_file", "/dev/null"); });
        const auto load = [&](size_t i) {
            SerialiseOpenMp();
            if (apis[i]->Init(folder.c_str(), model.c_str(), tesseract::OEM_LSTM_ONLY) != 0)
                apis[i].reset();
        };
        std::vector<std::thread> others;
        for (size_t i = 1; i < apis.size(); ++i) others.emplace_back(load, i);
        load(0);
        for (std::thread& thread : others) thread.join();
        // Beside the model, where the build puts them; a model without them merges without.
        counts_.Load(folder + "/" + model + ".word-counts");
        for (auto& api : apis)
            if (api) apis_.push_back(std::move(api));
    });
    return true;
}

bool Recognizer::Loaded(std::string* error) {
    if (loader_.joinable()) loader_.join();
    if (!apis_.empty()) return true;
    *error = ModelNotLoaded(language_);
    return false;
}

bool Recognizer::Models() {
    // A document's models are waited for by its first reader, all of them before any reads.
    if (pool_)
        pool_->WaitForModels();
    else if (loader_.joinable())
        loader_.join();
    return !apis_.empty();
}

}  // namespace ocroscript
