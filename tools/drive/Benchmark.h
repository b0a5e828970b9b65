#pragma once

#include "engine/base/Fields.h"

namespace tillwave
{

class Driver;

/// What frames cost on this machine, over a stretch of automatic play in which every one is drawn.
struct Benchmark
{
    /// Milliseconds.
    struct Spread
    {
        double Median = 0;
        double P99 = 0;
        double Max = 0;

        static Spread Of(std::vector<double> seconds);
        static void Describe(Fields<Spread>& fields);
    };

    static Benchmark Run(Driver& driver, float seconds);
    static void Describe(Fields<Benchmark>& fields);

    static double SecondsOf(const std::function<void()>& work);
    static int ResidentSetMegabytes();

    Spread Logic;
    Spread Draw;

    /// The median of a frame that is only cleared.
    double EmptyDraw = 0;

    // The highest of any frame.
    int DrawCalls = 0;
    int Triangles = 0;
    int Characters = 0;

    int ResidentMegabytes = 0;
};

}
