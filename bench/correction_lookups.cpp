#include "correction_lookups.h"

#include <hunspell.hxx>
#include <string>

namespace correction_bench {

size_t& Lookups() {
    static size_t count = 0;
    return count;
}

std::vector<std::chrono::steady_clock::time_point>*& Stamps() {
    static std::vector<std::chrono::steady_clock::time_point>* stamps = nullptr;
    return stamps;
}

}  // namespace correction_bench

// Hunspell::spell(const std::string&, int*, std::string*) by its mangled name, `this` first as
// the Itanium C++ ABI passes it; the linker sends every call here and keeps the original as
// __real_.
extern "C" bool
__real__ZN8Hunspell5spellERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEPiPS5_(
    Hunspell* self, const std::string& word, int* info, std::string* root);

extern "C" bool
__wrap__ZN8Hunspell5spellERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEPiPS5_(
    Hunspell* self, const std::string& word, int* info, std::string* root) {
    ++correction_bench::Lookups();
    const bool accepted =
        __real__ZN8Hunspell5spellERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEPiPS5_(
            self, word, info, root);
    if (correction_bench::Stamps() != nullptr)
        correction_bench::Stamps()->push_back(std::chrono::steady_clock::now());
    return accepted;
}
