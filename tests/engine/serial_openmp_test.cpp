// Tesseract's OpenMP regions on the engine's one thread.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <vector>

extern "C" void GOMP_parallel_sections(void (*)(void*), void*, unsigned, unsigned, unsigned);

namespace engine_test {
namespace {

// The engine runs Tesseract's OpenMP regions on its own thread: every section and iteration
// once and in order, nested regions too, and the process binds libgomp's names to it.
TEST(SerialOpenMpTest, RunsEveryRegionWholeInOrder) {
    std::vector<int> done;
    done.reserve(16);  // a real team would race here, not reallocate
    std::array<int, 100> hits{};
#pragma omp parallel sections num_threads(4)
    {
#pragma omp section
        {
            done.push_back(1);
#pragma omp parallel sections num_threads(2)
            {
#pragma omp section
                done.push_back(11);
#pragma omp section
                done.push_back(12);
            }
        }
#pragma omp section
        {
            done.push_back(2);
#pragma omp parallel for num_threads(4)
            for (int i = 0; i < 100; ++i) hits[i] += omp_get_num_threads();
        }
#pragma omp section
        done.push_back(3);
    }
    EXPECT_EQ(done, (std::vector<int>{1, 11, 12, 2, 3}));
    EXPECT_TRUE(std::all_of(hits.begin(), hits.end(), [](int hit) { return hit == 1; }));
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "GOMP_parallel_sections"),
              reinterpret_cast<void*>(&GOMP_parallel_sections));
}

}  // namespace
}  // namespace engine_test
