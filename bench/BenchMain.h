#pragma once
// The main of a benchmark program: offscreen Qt (unless a platform is set),
// the application object, then every registered benchmark between the
// optional set-up and clean-up.
#include <benchmark/benchmark.h>

#include <cstdlib>

template <class Application>
int RunBenchmarks(int argc, char** argv, void (*setUp)() = nullptr, void (*cleanUp)() = nullptr)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application app(argc, argv);
    if (setUp)
        setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (cleanUp)
        cleanUp();
    return 0;
}
