// The small curves derived per wheel from a tyre compound's values: the load
// sensitivity, the peak slip records and the simpler model's load sensitivity.
#pragma once

namespace qorv
{

// A cubic in tyre load: 1 at no load, falling with the given slope, flat at the
// final load where it reaches the final factor; loads beyond the final load
// count as the final load.
struct TireLoadSensCurve
{
    double coefficient[4] = {0.0, 0.0, 0.0, 1.0}; // of x^3, x^2, x and 1
    double finalLoad = 0.0;

    void Init(double slope, double finalFactor, double finalLoad);
    double Evaluate(double load) const;
};

// Peak slip a at no load blending to b with load (through the load factor).
struct TirePeakCurve
{
    double mid = 0.0;      // (a + b) / 2
    double halfDiff = 0.0; // (a - b) / 2
    double loadFactor = 0.0;
    double inverseLoadFactor = 0.0;

    void Init(double a, double b, double loadFactor);
    // The peak slip at a load: a half cosine from a at no load to b at the load factor and
    // beyond.
    double Evaluate(double tireLoad) const;
    // Evaluate of two curves at one load, with one cosine where their load factors are one.
    static void EvaluatePair(const TirePeakCurve& first, const TirePeakCurve& second, double tireLoad,
                             double& firstPeak, double& secondPeak);
};

// Grip factor 1 + slope × min(load, scale): reaches a at the load b.
struct TireAISens
{
    float slope = 0.0f;
    float scale = 0.0f;

    void Set(double a, double b);
};

} // namespace qorv
